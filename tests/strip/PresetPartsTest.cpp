/*
 * Covers both sides of choosing preset parts by bit mask: keepParts, which takes the keys of
 * unchosen parts out of a channel record, and the Chooser, whose toggles yield such a mask. Bit i
 * stands for part i, so six parts give masks from 0 to 63. The record tests compare sorted key
 * lists, since in the sample only the presence of a key matters. The chooser tests set toggles
 * directly or click them, and a click takes effect only once messages are pumped.
 */
#include <gtest/gtest.h>

#include "strip/PresetParts.h"
#include "support/ScreenReaderRunning.h"

namespace
{
/** A channel record with one key of every part at both levels, and keys of no part. */
juce::var sampleRecord()
{
    // Reference counted: each raw object is owned from the moment a juce::var wraps it.
    auto* settings = new juce::DynamicObject();
    for (const char* key :
         {"version", "noteOrder", "fmt", "fader", "panValue", "inputId", "extraInputIds", "outputExtra",
          "hpf", "insertId", "insertParams", "sendId", "sendLevel", "meterSrc"})
        settings->setProperty(key, 1);
    auto* record = new juce::DynamicObject();
    for (const char* key : {"type", "index", "group", "arm", "name", "colour", "icon", "mute", "solo", "safe",
                            "fxWin", "preset"})
        record->setProperty(key, 1);
    record->setProperty("settings", juce::var(settings));
    return juce::var(record);
}

// Gives an empty list for a value that is not an object.
juce::StringArray keysOf(const juce::var& v)
{
    juce::StringArray keys;
    if (auto* o = v.getDynamicObject())
        for (const auto& p : o->getProperties())
            keys.add(p.name.toString());
    // Sorted so that the order in which properties were set plays no part in a comparison.
    keys.sort(false);
    return keys;
}

juce::StringArray sorted(juce::StringArray keys)
{
    keys.sort(false);
    return keys;
}
} // namespace

TEST(PresetParts, KeepPartsRemovesTheUnchosenPartsAtBothLevels)
{
    struct Case
    {
        int mask;
        juce::StringArray top, settings;
    };
    // 62 is 63 without bit 0, so name, colour and icon go; 4 is bit 2 alone; 59 is 63 without bit
    // 2. The keys left under mask 0 belong to no part and survive each of these masks, whereas
    // "preset" is dropped even when the name part is kept.
    const Case cases[] = {
        {62,
         {"type", "index", "group", "arm", "mute", "solo", "safe", "fxWin", "settings", "partial"},
         {"version", "noteOrder", "fmt", "fader", "panValue", "inputId", "extraInputIds", "outputExtra",
          "hpf", "insertId", "insertParams", "sendId", "sendLevel", "meterSrc", "partial"}},
        {4,
         {"type", "index", "group", "arm", "settings", "partial"},
         {"version", "noteOrder", "fmt", "inputId", "extraInputIds", "outputExtra", "hpf", "partial"}},
        // Everything but input and output: pasting it leaves the target's extra inputs alone.
        {59,
         {"type", "index", "group", "arm", "name", "colour", "icon", "mute", "solo", "safe", "fxWin",
          "settings", "partial"},
         {"version", "noteOrder", "fmt", "fader", "panValue", "insertId", "insertParams", "sendId",
          "sendLevel", "meterSrc", "partial"}},
        {0,
         {"type", "index", "group", "arm", "settings", "partial"},
         {"version", "noteOrder", "fmt", "partial"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        const auto record = sampleRecord();
        // The text covers both levels, so a key removed in place from the caller's record or its
        // settings would show.
        const auto before = juce::JSON::toString(record);
        const auto kept = PresetParts::keepParts(record, c.mask);
        EXPECT_EQ(keysOf(kept), sorted(c.top));
        EXPECT_EQ(keysOf(kept["settings"]), sorted(c.settings));
        EXPECT_TRUE((bool) kept["partial"]);
        EXPECT_TRUE((bool) kept["settings"]["partial"]);
        EXPECT_EQ(juce::JSON::toString(record), before) << "the record passed in stays as it was";
        // Copying a juce::var shares the object behind it, so the settings need a copy of their
        // own before keys are taken out.
        EXPECT_NE(kept["settings"].getDynamicObject(), record["settings"].getDynamicObject());
    }

    const auto record = sampleRecord();
    // With every part chosen nothing is copied or marked as partial.
    const auto all = PresetParts::keepParts(record, 63);
    EXPECT_EQ(all.getDynamicObject(), record.getDynamicObject()) << "the same object";
    EXPECT_FALSE(all.hasProperty("partial"));
    for (const juce::var notObject :
         {juce::var(), juce::var(5), juce::var("text"), juce::var(juce::Array<juce::var>{1})})
        for (int mask : {0, 4, 63})
            EXPECT_TRUE(PresetParts::keepParts(notObject, mask) == notObject) << mask;
}

TEST(PresetPartsChooser, ShowsSixPartsWhenCopyingAndFiveForPresets)
{
    PresetParts::Chooser copy(true, 63), preset(false, 63);
    // The heights follow from the grid: 26 for the master row and its gap, 24 for each row of
    // parts and 4 below. Two rows give 26 + 48 + 4 = 78, three give 26 + 72 + 4 = 102.
    EXPECT_EQ(copy.getWidth(), 300);
    EXPECT_EQ(copy.getHeight(), 78);
    EXPECT_EQ(preset.getWidth(), 330);
    EXPECT_EQ(preset.getHeight(), 102);
    EXPECT_EQ(copy.partToggle(1).getButtonText(), "Mix");
    EXPECT_EQ(preset.partToggle(1).getButtonText(), "Fader / pan / mute");
    EXPECT_EQ(copy.partToggle(3).getTitle(), "INSERT (plug-ins, settings, bypass)");
    EXPECT_TRUE(copy.partToggle(0).isVisible());
    EXPECT_FALSE(preset.partToggle(0).isVisible());

    // Copy: 2 rows of 3 under "All"; presets: 3 rows of 2, the name part left out of the grid.
    EXPECT_EQ(copy.masterToggle().getBounds(), juce::Rectangle<int>(0, 0, 300, 24));
    EXPECT_EQ(copy.partToggle(0).getBounds(), juce::Rectangle<int>(0, 26, 100, 24));
    // Part 4 of the three-column grid is in the second row, second column: x 100, y 26 + 24 = 50.
    EXPECT_EQ(copy.partToggle(4).getBounds(), juce::Rectangle<int>(100, 50, 100, 24));
    EXPECT_EQ(preset.partToggle(1).getBounds(), juce::Rectangle<int>(0, 26, 165, 24));
    // With part 0 left out, part 5 is the fifth cell of two columns, so it starts the third row: y
    // 26 + 48 = 74.
    EXPECT_EQ(preset.partToggle(5).getBounds(), juce::Rectangle<int>(0, 74, 165, 24));

    // The hidden name part always counts as chosen for a preset.
    for (int i = 1; i < PresetParts::numParts; ++i)
        preset.partToggle(i).setToggleState(false, juce::dontSendNotification);
    EXPECT_EQ(preset.selectedParts(), 1);
    // Even an empty mask reads back as 1, yet the master stays off because it looks at the visible
    // parts alone.
    PresetParts::Chooser none(false, 0);
    EXPECT_EQ(none.selectedParts(), 1);
    EXPECT_FALSE(none.masterToggle().getToggleState());
    PresetParts::Chooser allButName(false, 62);
    EXPECT_TRUE(allButName.masterToggle().getToggleState()) << "every visible part is ticked";
}

TEST(PresetPartsChooser, TheMasterFollowsThePartsAndSetsThemAndTheCountIsSpoken)
{
    ScreenReaderRunning reader;
    // 63 without bit 3 is 55: every part but the fourth starts ticked.
    PresetParts::Chooser copy(true, 63 & ~8);
    reader.listensTo(copy);
    EXPECT_FALSE(copy.masterToggle().getToggleState());
    copy.partToggle(3).triggerClick();
    // triggerClick only posts the click, so the new state must be awaited before anything is read.
    ASSERT_TRUE(pumpMessagesUntil([&] { return copy.partToggle(3).getToggleState(); }));
    EXPECT_TRUE(copy.masterToggle().getToggleState()) << "ticking the last unticked part ticks All";
    copy.partToggle(0).triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !copy.partToggle(0).getToggleState(); }));
    EXPECT_FALSE(copy.masterToggle().getToggleState());
    // An unticked master ticks every part; the same click on a ticked one clears them all.
    copy.masterToggle().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return copy.masterToggle().getToggleState(); }));
    for (int i = 0; i < PresetParts::numParts; ++i)
        EXPECT_TRUE(copy.partToggle(i).getToggleState()) << i;
    EXPECT_EQ(copy.selectedParts(), 63);
    copy.masterToggle().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !copy.masterToggle().getToggleState(); }));
    // A copy can end up with no parts, unlike a preset, whose hidden name part keeps bit 0 set.
    EXPECT_EQ(copy.selectedParts(), 0);

    const auto spoken = reader.spokenTexts(4);
    // Four clicks, four announcements: five ticked plus part 3 is 6, less part 0 is 5, then All on
    // and All off. The master speaks once for the whole change, not once for each toggle it moves.
    EXPECT_EQ(spoken, (std::vector<std::string>{"6 of 6 selected", "5 of 6 selected", "6 of 6 selected",
                                                "0 of 6 selected"}));
}
