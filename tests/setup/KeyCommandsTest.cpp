/*
 * Checks how key presses become text, which command a key finds, and how user, pad and learned
 * keys are stored and clash. The first two tests need only KeyCommands; the others share a fixture
 * that gives each test its own registry. Keys go in through setKey and are read back through
 * commandForKey, keyTextFor, hasConflict and toJson, so storage and lookup are checked together.
 * Pad and learned keys live outside the user keys: the test that needs them first hands the
 * registry callbacks onto its own local data.
 */
#include "setup/KeyCommands.h"

#include "setup/CommandRegistry.h"

#include <gtest/gtest.h>

#include "support/KeyPresses.h"

#include <set>

TEST(KeyCommands, KeyPressTextNamesModifiersInAFixedOrderThenTheKey)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const int ctrl = ModifierKeys::ctrlModifier, alt = ModifierKeys::altModifier,
              shift = ModifierKeys::shiftModifier;

    // Flags joined with | carry no order, so the order Ctrl, Alt, Shift must come from
    // keyPressText itself. Letters come out as capitals. A key code of 0 gives empty text even
    // with Ctrl held, so a modifier alone never shows as a dangling "Ctrl+".
    const std::pair<KeyPress, const char*> cases[] = {
        {KeyPress('s', ModifierKeys(shift | ctrl), 0), "Ctrl+Shift+S"},
        {KeyPress('a', ModifierKeys(alt | shift | ctrl), 0), "Ctrl+Alt+Shift+A"},
        {KeyPress(KeyPress::returnKey), "Enter"},
        {KeyPress(KeyPress::F5Key, ModifierKeys(alt), 0), "Alt+F5"},
        {KeyPress(KeyPress::F24Key), "F24"},
        {KeyPress(KeyPress::spaceKey, ModifierKeys(ctrl), 0), "Ctrl+Space"},
        {KeyPress(KeyPress::pageDownKey), "PgDn"},
        {KeyPress(KeyPress::escapeKey), "Esc"},
        {KeyPress(KeyPress::deleteKey), "Del"},
        {KeyPress(KeyPress::backspaceKey), "Backspace"},
        {KeyPress(KeyPress::leftKey, ModifierKeys(shift), 0), "Shift+Left"},
        {KeyPress('/'), "/"},
        {KeyPress('~'), "~"},
        {KeyPress(0), ""},
        {KeyPress(0, ModifierKeys(ctrl), 0), ""},
    };
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(KeyCommands::keyPressText(key), expected) << expected;
}

TEST(KeyCommands, KeyPressTextOfOtherKeysUsesTheFrameworkNameWithACapital)
{
    const auto text = KeyCommands::keyPressText(juce::KeyPress(juce::KeyPress::numberPad5));
    const auto framework = juce::KeyPress(juce::KeyPress::numberPad5).getTextDescription();
    // With an empty description both comparisons below would hold for an empty result and prove
    // nothing.
    ASSERT_TRUE(framework.isNotEmpty());
    // Compared with JUCE's own wording instead of a literal, so only the first letter's case is
    // fixed here.
    EXPECT_EQ(text.substring(1), framework.substring(1));
    EXPECT_EQ(text.substring(0, 1), framework.substring(0, 1).toUpperCase());
}

namespace
{
/** JSON text in one canonical form, for comparing stored objects. */
juce::String sameJson(const juce::String& text)
{
    // Both sides of a comparison pass through the same parse and print, which removes differences
    // in spacing and line breaks.
    return juce::JSON::toString(juce::JSON::parse(text), true);
}

using juce::KeyPress;
using namespace KeyPresses;

/** The user's keys emptied around each test, and a registry of the test's own whose owners answer
    nothing until the test says. */
struct CleanRegistry : ::testing::Test
{
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    void clear() { KeyCommands::userKeys(registry).clear(); }

    CommandRegistry registry;
};
} // namespace

TEST_F(CleanRegistry, TheListHoldsEveryCommandOnceInItsOrder)
{
    const auto& all = KeyCommands::allCommands();
    EXPECT_EQ(KeyCommands::builtInCommands().size(), 54u);
    // An ASSERT, as the fixed indices below would read past the end of a shorter list.
    ASSERT_EQ(all.size(), 158u);
    std::set<juce::String> ids;
    for (const auto& row : all)
        EXPECT_TRUE(ids.insert(row.id).second) << row.id;
    // The built-in commands fill indices 0 to 53, so 54 is the first row after them. The 64 pads
    // run from 57 to 120 in banks of 16: B1 is at 57 + 16 = 73 and D16 at 57 + 63 = 120. The
    // channel commands follow at 121, and the two bypass rows lie four apart, at 138 and 142. A
    // command inserted earlier in the list shifts all of these.
    EXPECT_EQ(all[54].id, "window.meters");
    EXPECT_EQ(all[57].id, "pad.1");
    EXPECT_EQ(all[57].description, "Sample Pad A1 (play)");
    EXPECT_EQ(all[57 + 16].description, "Sample Pad B1 (play)");
    EXPECT_EQ(all[57 + 63].description, "Sample Pad D16 (play)");
    EXPECT_EQ(all[57 + 64].id, "channel.moveInserts");
    EXPECT_EQ(all[57 + 64 + 17].id, "channel.bypass1");
    EXPECT_EQ(all[57 + 64 + 17 + 4].id, "channel.bypass2");
    EXPECT_EQ(all.back().id, "master.faderZero");
}

TEST_F(CleanRegistry, KeysFindTheirCommandsWithTheKeyboardsVariantsFolded)
{
    struct Case
    {
        KeyPress key;
        const char* expected;
    };
    // Shifted symbols still find their zoom commands, but Shift is not simply ignored: 'm' mutes
    // while Shift+M finds nothing, and Ctrl+S and Ctrl+Shift+S are different commands. A key
    // without a command gives an empty id.
    const Case cases[] = {
        {press('s', ctrl), "file.save"},
        {press('S', ctrl | shift), "file.saveAs"},
        {press(19, ctrl), "file.save"}, // Ctrl+S as a control character
        {press(KeyPress::spaceKey), "media.play"},
        {press(KeyPress::backspaceKey), "edit.delete"},
        {press(KeyPress::deleteKey), "edit.delete"},
        {press('m'), "channel.mute"},
        {press('M', shift), ""},
        {press('m', alt), ""},
        {press('_', ctrl | shift), "view.uiZoomOut"},
        {press('+', ctrl | shift), "view.uiZoomIn"},
        {press(')', ctrl | shift), "view.uiZoomReset"},
        {press('=', ctrl | alt | shift), "mixer.zoomMax"},
        {press(0x2013, ctrl | alt), "mixer.zoomMin"},
        {press(KeyPress::leftKey, shift), "mixer.extPrev"},
        {press(KeyPress::rightKey, ctrl), "mixer.presetNext"},
        {press('/'), "tempo.tap"},
        {press('q'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyCommands::commandForKey(registry, c.key), c.expected) << c.key.getTextDescription();
}

TEST_F(CleanRegistry, UserKeysOverrideDefaultsAndOnlyDifferencesAreStored)
{
    KeyCommands::setKey(registry, "file.save", "command + S");
    EXPECT_TRUE(KeyCommands::userKeys(registry).empty()) << "the default is no user key";
    EXPECT_EQ(KeyCommands::toJson(registry), "{}");

    // An empty key is stored as an override of its own. Dropping the entry instead would bring the
    // default Ctrl+S back.
    KeyCommands::setKey(registry, "file.save", "");
    EXPECT_EQ(KeyCommands::keyTextFor(registry, "file.save"), "");
    EXPECT_EQ(KeyCommands::commandForKey(registry, press('s', ctrl)), "");

    KeyCommands::setKey(registry, "scene.next", "F5");
    EXPECT_EQ(KeyCommands::commandForKey(registry, press(KeyPress::F5Key)), "scene.next");
    EXPECT_EQ(sameJson(KeyCommands::toJson(registry)), sameJson(R"({"file.save": "", "scene.next": "F5"})"));
    EXPECT_EQ(KeyCommands::toJson(registry).indexOfChar('\n'), -1) << "one line";
}

TEST_F(CleanRegistry, PadKeysWinAndConflictsAreSeenFromEverySide)
{
    juce::String pads[64];
    // The callbacks use pad indices from 0, so "pad.1" reads and writes pads[0]. The getter
    // answers an empty key for an index outside 0 to 63; the setter indexes directly and relies on
    // getting one in range.
    registry.setPadKeys([&pads](int pad) { return pad >= 0 && pad < 64 ? pads[pad] : juce::String(); },
                        [&pads](int pad, const juce::String& key) { pads[pad] = key; });
    std::vector<KeyCommands::Learned> learned;
    // The getter returns the vector as it stands at each call, so the entry pushed further down is
    // seen without registering again. No setter is given, as this test sets no learned key through
    // the registry.
    registry.setLearnedKeys([&learned] { return learned; }, {});

    KeyCommands::setKey(registry, "pad.1", "Q");
    KeyCommands::setKey(registry, "scene.next", "Q");
    EXPECT_EQ(pads[0], "Q");
    // The pad's key went to the pad callback and left no copy among the user keys.
    EXPECT_TRUE(KeyCommands::userKeys(registry).count("pad.1") == 0);
    EXPECT_EQ(KeyCommands::commandForKey(registry, press('q')), "pad.1") << "a pad key beats every command";
    EXPECT_TRUE(KeyCommands::hasConflict(registry, "pad.1"));
    EXPECT_TRUE(KeyCommands::hasConflict(registry, "scene.next"));
    EXPECT_FALSE(KeyCommands::hasConflict(registry, "file.save"));

    learned.push_back({"0:1/mute", "Audio 1 - mute", "ctrl + S"});
    EXPECT_TRUE(KeyCommands::hasConflict(registry, "file.save")) << "a learned key takes part";
    // A learned key is addressed by its target with "learn:" in front; an unknown target has empty
    // key text.
    EXPECT_TRUE(KeyCommands::hasConflict(registry, "learn:0:1/mute"));
    EXPECT_EQ(KeyCommands::keyTextFor(registry, "learn:0:1/mute"), "ctrl + S");
    EXPECT_EQ(KeyCommands::keyTextFor(registry, "learn:0:2/mute"), "");
    EXPECT_EQ(KeyCommands::commandForKey(registry, press('s', ctrl)), "file.save")
        << "learned keys are no commands";

    // Ids count from 1 and indices from 0, so "pad.12" is 11; a suffix that is no number gives -1.
    EXPECT_EQ(KeyCommands::padIndexOf("pad.12"), 11);
    EXPECT_EQ(KeyCommands::padIndexOf("pad.xy"), -1);
}
