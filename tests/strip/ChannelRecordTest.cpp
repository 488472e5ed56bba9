/*
 * Drives real ChannelStrip objects through the record that carries a strip: toChannelVar writes
 * it, applyChannelVar reads it, and copy and paste move it through the mixer's clipboard. Apart
 * from the key-reading test, each test makes its own MixerStrips and a Guard on it, and only then
 * the strips, so the strips go before the mixer they refer to. giveEverything moves a strip's
 * fields off their defaults, so that a key lost on the way shows as a difference. The last two
 * tests turn from records to the selection: its order, what is announced, and which strips a
 * change on one of them reaches.
 */
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "support/MixerEvents.h"
#include "strip/PresetParts.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "support/ScreenReaderRunning.h"
#include "support/SpreadStrips.h"

using Toggle = ChannelStrip::Toggle;

namespace
{
/** Keeps the clipboard, the selection and the channel groups inside the test. */
struct Guard
{
    // Holds a reference, so the mixer has to be declared before the guard. Strips declared after
    // the guard are already destroyed when its destructor runs.
    explicit Guard(MixerStrips& model) : mixer(model) {}
    MixerStrips& mixer;
    // Runs on an early exit too: a failed ASSERT returns from the test body, and the destructor
    // still puts the model back.
    ~Guard()
    {
        mixer.model().channelClipboard().record = juce::var();
        mixer.model().channelClipboard().type = 0;
        mixer.model().channelClipboard().filled = false;
        mixer.model().deselectAll();
        mixer.model().trackGroupsFromVar({});
    }
};

/** A strip with everything the record carries set away from its defaults. */
void giveEverything(ChannelStrip& s)
{
    s.setName("Vox");
    // The leading 0x80 is the alpha, so a reader or a paste that kept only red, green and blue
    // would fail the colour comparison in the paste test.
    s.setColour(juce::Colour(0x80123456u));
    s.setIcon(44);
    s.trackGroup = 3;
    s.hiddenInView = true;
    s.stackOf = 4;
    // The head flag is needed for the round trip: the reader sets stackParent to 0 when a record
    // has no stackHead. vcaHead does the same for vcaNum and vcaFolder.
    s.stackHead = true;
    s.stackParent = 2;
    s.stackCollapsed = true;
    s.vstiCollapsed = true;
    s.stackPrevOut = 7;
    s.padsChannel = s.mediaChannel = s.linkChannel = true;
    s.vcaHead = true;
    s.vcaNum = 5;
    s.vcaOf = 6;
    s.vcaCollapsed = true;
    s.vcaFolder = true;
    // Zeros stand between the two groups of numbers, so an entry restored at the wrong index is
    // noticed.
    s.fxWindowSizes = {400, 300, 0, 0, 500, 200, 0, 0};
    // With a synchronous notification the button's listeners have run before the call returns, so
    // the strip is settled when a record is taken from it.
    s.toggle(Toggle::solo).setToggleState(true, juce::sendNotificationSync);
    s.toggle(Toggle::arm).setToggleState(true, juce::sendNotificationSync);
    // Starts from default settings and changes three of them. Applying them leaves the solo and
    // arm toggles set above as they are, which the tests rely on.
    ChannelStrip::Settings settings;
    settings.fader = -7.5;
    settings.panValue = 30.0;
    settings.sendLevel[1] = -12.0;
    s.applySettings(settings);
}

// Two juce::var values that hold objects are equal only if they share the same object, so records
// are compared as text. The order of the properties counts in this comparison. Passing true puts
// the text on one line.
juce::String json(const juce::var& v)
{
    return juce::JSON::toString(v, true);
}
} // namespace

TEST(ChannelRecord, RoundTripKeepsEverythingTheRecordCarries)
{
    MixerStrips mixer;
    Guard guard{mixer};
    ChannelStrip source(mixer, ChannelType::audio, 2), copy(mixer, ChannelType::audio, 2);
    giveEverything(source);
    const auto record = source.toChannelVar();
    copy.applyChannelVar(record);
    // Writing the copy out again covers each key the writer knows without listing them here. The
    // direct checks below are for what both texts could lack without differing.
    EXPECT_EQ(json(copy.toChannelVar()), json(record));
    EXPECT_EQ(copy.getName(), "Vox");
    EXPECT_EQ(copy.fxWindowSizes, source.fxWindowSizes);
    EXPECT_TRUE(copy.toggle(Toggle::arm).getToggleState());

    // A fresh strip writes only the keys it has, and reading that back clears what was there.
    ChannelStrip fresh(mixer, ChannelType::aux, 1);
    const auto plain = fresh.toChannelVar();
    for (const char* key : {"hidden", "stackOf", "stackHead", "vcaHead", "vcaFolder", "fxWin"})
        EXPECT_FALSE(plain.hasProperty(key)) << key;
    // In a whole record a missing key means the default, so stackOf falls from 4 to 0. In a
    // partial record, tested below, a missing key leaves the field alone.
    copy.applyChannelVar(plain);
    EXPECT_FALSE(copy.hiddenInView);
    EXPECT_EQ(copy.stackOf, 0);
    EXPECT_EQ(copy.fxWindowSizes, (std::array<int, 8>{}));
    EXPECT_EQ(copy.getName(), "Aux 1") << "a whole record carries its name";
}

// One strip passes through a whole record, two partial ones, a partial settings object and a value
// that is no object. Each step starts from what the previous one left, so the blocks cannot be
// reordered freely: the 10 checked after the partial record comes from the first record's fxWin.
TEST(ChannelRecord, ReaderRules)
{
    MixerStrips mixer;
    Guard guard{mixer};
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    giveEverything(strip);

    // Links that only a head has are ignored without the head flag.
    auto* raw = new juce::DynamicObject();
    raw->setProperty("name", "");
    raw->setProperty("stackParent", 9);
    raw->setProperty("vcaNum", 9);
    raw->setProperty("vcaFolder", true);
    raw->setProperty("fxWin", juce::Array<juce::var>{10, 20, 30, 40});
    // The temporary var takes over the reference-counted object, so raw must not be used after
    // this line.
    strip.applyChannelVar(juce::var(raw));
    EXPECT_EQ(strip.getName(), "Vox") << "an empty name keeps the strip's";
    EXPECT_EQ(strip.stackParent, 0);
    EXPECT_EQ(strip.vcaNum, 0);
    EXPECT_FALSE(strip.vcaFolder);
    // A list shorter than eight fills from the front and the rest becomes 0; the old 500 and 200
    // do not shine through.
    EXPECT_EQ(strip.fxWindowSizes, (std::array<int, 8>{10, 20, 30, 40, 0, 0, 0, 0}));
    EXPECT_FALSE(strip.toggle(Toggle::solo).getToggleState()) << "a whole record sets the toggles";

    // A partial record without "mute" leaves the toggles; with it all four are set.
    strip.toggle(Toggle::mute).setToggleState(true, juce::sendNotificationSync);
    auto* partial = new juce::DynamicObject();
    // This var keeps the object alive over both calls. It shares the object with the raw pointer,
    // so keys set through partial later are seen in the second call.
    const juce::var partialRecord(partial);
    partial->setProperty("partial", true);
    strip.applyChannelVar(partialRecord);
    EXPECT_TRUE(strip.toggle(Toggle::mute).getToggleState());
    EXPECT_EQ(strip.fxWindowSizes[0], 10) << "a partial record without fxWin keeps the sizes";
    partial->setProperty("solo", true);
    // The presence of the key is what counts, not its value: false still makes the reader set the
    // toggles.
    partial->setProperty("mute", false);
    strip.applyChannelVar(partialRecord);
    EXPECT_FALSE(strip.toggle(Toggle::mute).getToggleState());
    EXPECT_TRUE(strip.toggle(Toggle::solo).getToggleState());

    // A partial settings object changes only its own keys.
    auto* settings = new juce::DynamicObject();
    // The two levels each need their own flag: the wrapper's protects the strip's fields, the
    // inner one protects settings such as the fader.
    settings->setProperty("partial", true);
    settings->setProperty("panValue", -40.0);
    auto* wrapper = new juce::DynamicObject();
    wrapper->setProperty("partial", true);
    wrapper->setProperty("settings", juce::var(settings));
    const double faderBefore = strip.faderLevelDb();
    strip.applyChannelVar(juce::var(wrapper));
    EXPECT_DOUBLE_EQ(strip.panKnob().getPan(), -40.0);
    EXPECT_DOUBLE_EQ(strip.faderLevelDb(), faderBefore);

    strip.applyChannelVar(juce::var("not a record"));
    EXPECT_DOUBLE_EQ(strip.panKnob().getPan(), -40.0) << "a value that is not an object changes nothing";
}

TEST(ChannelRecord, ChannelKeys)
{
    struct Case
    {
        const char* json;
        bool found;
        int type, index;
    };
    // The cases mark the borders: types 0 and 4 are accepted and 5 is not, an index of 0 is
    // refused, and so are a record without a type and an array.
    const Case cases[] = {
        {R"({"type": 4, "index": 1})", true, 4, 1},    {R"({"type": 0, "index": 12})", true, 0, 12},
        {R"({"type": 5, "index": 1})", false, -7, -7}, {R"({"index": 1})", false, -7, -7},
        {R"({"type": 2, "index": 0})", false, -7, -7}, {R"([1, 2])", false, -7, -7},
    };
    for (const auto& c : cases)
    {
        // The value -7 shows whether an output was touched. A refused key must leave both as they
        // were, even with type 2 and index 0, where the type alone would pass.
        int type = -7, index = -7;
        EXPECT_EQ(ChannelStrip::readChannelKey(juce::JSON::parse(c.json), type, index), c.found) << c.json;
        EXPECT_EQ(type, c.type) << c.json;
        EXPECT_EQ(index, c.index) << c.json;
    }
}

TEST(ChannelRecord, PasteKeepsTheTargetsIdentityAndReachesTheSelection)
{
    MixerStrips mixer;
    Guard guard{mixer};
    ChannelStrip source(mixer, ChannelType::audio, 1), a(mixer, ChannelType::audio, 2),
        b(mixer, ChannelType::audio, 3);
    giveEverything(source);
    // Only b gets a group and a VCA link of its own, while a stays at 0. The source's 3 and 6
    // would therefore show on either target if the paste carried them.
    b.trackGroup = 8;
    b.vcaOf = 2;
    source.copyToClipboard(PresetParts::allParts);

    a.setSelected(true);
    b.setSelected(true);
    ChannelStrip::pasteToSelection(mixer);
    for (auto* target : {&a, &b})
    {
        EXPECT_EQ(target->getColour(), juce::Colour(0x80123456u));
        EXPECT_EQ(target->getIcon(), 44);
        EXPECT_DOUBLE_EQ(target->faderLevelDb(), -7.5);
        EXPECT_TRUE(target->toggle(Toggle::solo).getToggleState());
        // The source is a stack head and a pads channel; such roles belong to the strip itself and
        // must not be doubled by a paste.
        EXPECT_FALSE(target->stackHead);
        EXPECT_FALSE(target->padsChannel);
    }
    EXPECT_EQ(a.getName(), "Audio 2");
    EXPECT_EQ(b.getName(), "Audio 3");
    EXPECT_EQ(a.trackGroup, 0);
    EXPECT_EQ(b.trackGroup, 8);
    EXPECT_EQ(b.vcaOf, 2);
    EXPECT_EQ(a.vcaOf, 0);
    // The inserts come along whole: each slot's choice, bypass and built-in values.
    const auto pasted = a.captureSettings(), copied = source.captureSettings();
    for (size_t slot = 0; slot < (size_t) ChannelStrip::numInsertSlots; ++slot)
    {
        EXPECT_EQ(pasted.insertId[slot], copied.insertId[slot]) << slot;
        EXPECT_EQ(pasted.insertBypassed[slot], copied.insertBypassed[slot]) << slot;
        EXPECT_EQ(pasted.insertParams[slot], copied.insertParams[slot]) << slot;
        EXPECT_EQ(pasted.insertKeys[slot], copied.insertKeys[slot]) << slot;
    }

    // Only the look: colour and icon, never the name.
    ChannelStrip c(mixer, ChannelType::aux, 4);
    source.copyToClipboard(1);
    // This paste goes to c, although a and b are the selected ones, and it crosses types from
    // audio to aux. The fader stays at 0 dB because the second copy left the settings out.
    c.pasteFromClipboard();
    EXPECT_EQ(c.getName(), "Aux 4");
    EXPECT_EQ(c.getIcon(), 44);
    EXPECT_DOUBLE_EQ(c.faderLevelDb(), 0.0);
}

TEST(ChannelStripSelection, SelectionOrderHookAndAnnouncement)
{
    MixerStrips mixer;
    Guard guard{mixer};
    ScreenReaderRunning reader;
    ChannelStrip a(mixer, ChannelType::audio, 1), b(mixer, ChannelType::audio, 2),
        c(mixer, ChannelType::audio, 3);
    for (auto* strip : {&a, &b, &c})
        reader.listensTo(*strip);
    a.setName("Vocals");
    a.setPositionInView(3, 12);
    b.setPositionInView(4, 12);
    std::vector<ChannelStrip*> seen;
    // Declared after seen, so the hook is gone before the vector it writes to.
    MixerEvents events(mixer.model());
    events.onSelection = [&]
    { seen.push_back(mixer.selectedStrips().empty() ? nullptr : mixer.selectedStrips().back()); };
    a.setSelected(true);
    b.setSelected(true);
    c.setSelected(true);
    c.setSelected(true);
    EXPECT_EQ(mixer.selectedStrips(), (std::vector<ChannelStrip*>{&a, &b, &c}));
    EXPECT_EQ(seen.size(), 3u) << "selecting a selected strip calls nobody";
    const auto spoken = reader.spokenTexts(1);
    ASSERT_EQ(spoken.size(), 1u) << "only the first selected strip is announced";
    EXPECT_EQ(spoken[0], "Vocals, channel 3 of 12, selected");

    seen.clear();
    // The strips leave one at a time with a call for each: after c goes b is the last one left,
    // after b it is a, and after a the selection is empty, recorded as nullptr.
    mixer.model().deselectAll();
    EXPECT_EQ(seen, (std::vector<ChannelStrip*>{&b, &a, nullptr})) << "the last selected goes first";
    EXPECT_FALSE(a.isSelected());
}

TEST(ChannelStripSelection, ChangesSpreadToTheOtherSelectedThenTheEnabledGroup)
{
    MixerStrips model;
    Guard guard{model};
    // A common parent for the strips. It is declared before the vector, so the strips are
    // destroyed first.
    juce::Component mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    for (int i = 1; i <= 6; ++i)
    {
        strips.push_back(std::make_unique<ChannelStrip>(model, ChannelType::audio, i));
        mixer.addAndMakeVisible(*strips.back());
    }
    auto& s = strips;
    model.model().addTrackGroup({.id = 2, .name = "Drums"});
    for (int i : {0, 3, 4, 5})
        s[(size_t) i]->trackGroup = 2;
    s[0]->setSelected(true);
    EXPECT_TRUE(spreadStrips(model, *s[1]).empty()) << "unselected, no group";
    for (int i : {1, 2, 3})
        s[(size_t) i]->setSelected(true);
    // For a change on s[0] the selection gives 1, 2 and 3, then group 2 adds 4 and 5. s[3] is in
    // both and is listed once, and s[0] itself is left out.
    const std::vector<ChannelStrip*> expected{s[1].get(), s[2].get(), s[3].get(), s[4].get(), s[5].get()};
    EXPECT_EQ(spreadStrips(model, *s[0]), expected) << "the selection first, then the rest of the group";

    model.model().deselectAll();
    model.model().toggleTrackGroups({model.model().trackGroups()[0].id});
    EXPECT_TRUE(spreadStrips(model, *s[0]).empty()) << "a disabled group reaches nobody";
    s[0]->trackGroup = 9;
    // Enables the group again, so that the empty result below comes from the unknown id 9 and not
    // from a disabled group.
    model.model().toggleTrackGroups({model.model().trackGroups()[0].id});
    EXPECT_TRUE(spreadStrips(model, *s[0]).empty()) << "a group id that names no group";
}
