/*
 * Checks the learning of keys for mixer controls, the names given to targets and codes, the stored
 * MIDI and key maps, and the learn menu. A learn goes from startLearn or a menu result to
 * learnKey, which stores the key, cancels, warns, or waits for a confirmation. The learn in
 * progress and both maps are reached through the CommandRegistry passed to each call, so a test
 * works on the state of its own registry. Recorder callbacks stand in for the user and for the
 * other holders of a key.
 */
#include "setup/FaderMidi.h"

#include "setup/CommandRegistry.h"

#include <gtest/gtest.h>

#include "support/KeyPresses.h"

namespace
{
using juce::KeyPress;
using namespace KeyPresses;

/** Key learn in a registry of its own whose key holders are recorders; the learn maps are emptied
    afterwards. */
struct KeyLearn : ::testing::Test
{
    void SetUp() override
    {
        // Ends a learn and empties the key map before the alert recorder is installed. It relies
        // on endLearn accepting a registry in which no learn runs.
        clear();
        // Joins both arguments with a bar, so one string comparison covers the key and its owner,
        // as in "Q|Sample Pad key".
        registry.setConflictAlert([this](const juce::String& key, const juce::String& owner)
                                  { alerts.push_back(key + "|" + owner); });
    }
    void TearDown() override { clear(); }
    void clear()
    {
        FaderMidi::endLearn(registry);
        FaderMidi::keyMap(registry).clear();
    }
    /** Hands the key holders set so far to the registry. */
    void hold() { registry.setKeyHolders(holders); }
    void learn(const juce::String& target, const KeyPress& key)
    {
        // Holders assigned in a test body sit in the fixture until this call, so it has to come
        // before learnKey looks for the key's owner.
        hold();
        FaderMidi::startLearn(registry, target, {});
        FaderMidi::learnKey(registry, key);
    }

    CommandRegistry registry;
    CommandRegistry::KeyHolders holders;
    std::vector<juce::String> alerts;
};
} // namespace

TEST_F(KeyLearn, AContinuousTargetLearnsTheBareKeyAndStepsWithShiftAndAlt)
{
    learn("0:1/fader", press('f', shift | alt));
    EXPECT_TRUE(FaderMidi::learningTarget(registry).isEmpty());
    // The count is asserted first because at() throws when the entry is missing.
    ASSERT_EQ(FaderMidi::keyMap(registry).count("0:1/fader"), 1u);
    EXPECT_EQ(FaderMidi::keyMap(registry).at("0:1/fader"), press('f').getTextDescription());

    learn("0:1/mute", press('m', shift));
    EXPECT_EQ(FaderMidi::keyMap(registry).at("0:1/mute"), press('m', shift).getTextDescription())
        << "an on/off target keeps its modifiers";

    struct Case
    {
        KeyPress key;
        juce::StringArray expected;
    };
    // Folding covers Shift and Alt alone: Ctrl+F finds nothing although F is bound. The mute
    // target was learned as Shift+M, so a bare M finds nothing either.
    const Case cases[] = {
        {press('f'), {"0:1/fader"}}, {press('f', shift), {"0:1/fader"}}, {press('f', alt), {"0:1/fader"}},
        {press('f', ctrl), {}},      {press('m', shift), {"0:1/mute"}},  {press('m'), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FaderMidi::targetsForKey(registry, c.key), c.expected) << c.key.getTextDescription();
}

TEST_F(KeyLearn, EscapeCancelsAndAPadKeyGetsThePlainMessageWhileLearningGoesOn)
{
    // Shift is held on purpose: Escape with a modifier still cancels and is not stored as a key.
    learn("0:1/mute", press(KeyPress::escapeKey, shift));
    EXPECT_TRUE(FaderMidi::learningTarget(registry).isEmpty());
    EXPECT_TRUE(FaderMidi::keyMap(registry).empty());

    holders.ownerOf = [](const KeyPress&) { return juce::String("Sample Pad key"); };
    // An empty command marks the owner as something other than a key command. This decides the
    // outcome, since release below would agree to give the key up.
    holders.commandOf = [](const KeyPress&) { return juce::String(); };
    holders.release = [](const KeyPress&) { return true; };
    bool asked = false;
    holders.confirmReplace = [&asked](const juce::String&, const juce::String&, std::function<void()>)
    { asked = true; };
    learn("0:1/mute", press('q'));
    EXPECT_FALSE(asked) << "a pad cannot give its key up from here";
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Q|Sample Pad key");
    // A refused key leaves the learn running, so the user can press another one without starting
    // again.
    EXPECT_EQ(FaderMidi::learningTarget(registry), "0:1/mute");
    EXPECT_TRUE(FaderMidi::keyMap(registry).empty());
}

TEST_F(KeyLearn, AKeyOfAnotherControlOrAKeyCommandMovesOnlyAfterYes)
{
    // Binds K directly, without a learn, so that the learn below meets a key already in use.
    FaderMidi::setKey(registry, "0:2/solo", press('k').getTextDescription());
    registry.setTargetNames(
        [](const juce::String& id) { return "Bass - " + id.fromFirstOccurrenceOf("/", false, false); }, {});
    // Holds the continuation handed to confirmReplace. Calling it plays the user's Yes, and until
    // then the learn stays open.
    std::function<void()> answer;
    juce::String askedOwner;
    holders.confirmReplace = [&](const juce::String&, const juce::String& owner, std::function<void()> then)
    {
        askedOwner = owner;
        answer = std::move(then);
    };
    learn("0:1/mute", press('k'));
    EXPECT_EQ(askedOwner, "Bass - solo");
    EXPECT_EQ(FaderMidi::learningTarget(registry), "0:1/mute") << "waits for the answer";
    ASSERT_TRUE(answer != nullptr);
    answer();
    // The key is moved, not shared: the former target loses its entry as the new one gains it.
    EXPECT_EQ(FaderMidi::keyMap(registry).count("0:2/solo"), 0u);
    EXPECT_EQ(FaderMidi::keyMap(registry).at("0:1/mute"), press('k').getTextDescription());
    EXPECT_TRUE(FaderMidi::learningTarget(registry).isEmpty());

    // A key command's key: the owner text may be in any language; what counts is that a command has it.
    int released = 0;
    holders.ownerOf = [](const KeyPress&) { return juce::String("Perintah Tombol: file.save"); };
    // A non-empty command is what leads to the Replace question here, where the pad key above got
    // an alert.
    holders.commandOf = [](const KeyPress&) { return juce::String("file.save"); };
    holders.release = [&released](const KeyPress&)
    {
        ++released;
        return true;
    };
    // Drops the continuation of the first question; otherwise the assertion below would pass even
    // if no second question came.
    answer = nullptr;
    learn("0:3/mute", press('s', ctrl));
    EXPECT_TRUE(alerts.empty());
    ASSERT_TRUE(answer != nullptr) << "the Replace question, not the plain message";
    EXPECT_EQ(askedOwner, "Perintah Tombol: file.save");
    answer();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(FaderMidi::keyMap(registry).at("0:3/mute"), press('s', ctrl).getTextDescription());
}

TEST(FaderMidiNames, TargetsAreNamedForPeople)
{
    CommandRegistry registry;
    // Ids outside "0:1/" come back unchanged, which stands for a channel without a name. That is
    // why "0:9/hpf" is described as "high pass" with nothing in front.
    registry.setTargetNames(
        [](const juce::String& id)
        { return id.startsWith("0:1/") ? "Vocal - " + id.fromFirstOccurrenceOf("/", false, false) : id; },
        {});
    // Pad numbers count from zero in banks of 16: 17 is bank 1, pad 1, shown as B2. A number past
    // the end is held at the last pad, so 99 reads as 63, shown as D16.
    const std::pair<const char*, const char*> cases[] = {
        {"app/ducking", "Ducking"},
        {"app/scene4", "Scene 4"},
        {"pads/gain17", "Sample Pad B2 gain"},
        {"pads/gain99", "Sample Pad D16 gain"},
        {"0:1/fx2/Threshold", "Vocal insert 2 Threshold"},
        {"0:1/fx2/__bypass", "Vocal insert 2 bypass"},
        {"0:1/sendmute3", "Vocal send 3 mute"},
        {"0:1/send3", "Vocal send 3"},
        {"0:1/gain", "Vocal input gain"},
        {"0:9/hpf", "high pass"},
    };
    for (const auto& [target, name] : cases)
        EXPECT_EQ(FaderMidi::describeTarget(registry, target), name) << target;
}

TEST(FaderMidiNames, TheStoredMidiMapClampsCodesAndSkipsValuesThatAreNotNumbers)
{
    // Guards against a stored code above 255 dropping its binding instead of keeping the nearest code.
    CommandRegistry registry;
    // A key without a slash means the channel's fader, so "0:1" becomes "0:1/fader". 300 is held
    // at 255 and -4 at 0, the double 130.0 counts as a number, and the string "12" is skipped.
    FaderMidi::midiMapFromVar(registry,
                              juce::JSON::parse(R"({"0:1": 7, "app/ducking": 300, "app/tapTempo": -4,)"
                                                R"( "app/scenePrev": "12", "app/sceneNext": 130.0})"));
    const std::map<juce::String, int> expected{
        {"0:1/fader", 7}, {"app/ducking", 255}, {"app/tapTempo", 0}, {"app/sceneNext", 130}};
    EXPECT_EQ(FaderMidi::midiMap(registry), expected);
    // Valid JSON that is not an object empties the map; the entries loaded before do not survive.
    FaderMidi::midiMapFromVar(registry, juce::JSON::parse("[7]"));
    EXPECT_TRUE(FaderMidi::midiMap(registry).empty());
    FaderMidi::mapsChanged(registry).store(false);
}

TEST(FaderMidiNames, TheStoredKeyMapKeepsOnlyKeysWithText)
{
    CommandRegistry registry;
    // The empty text for mute is dropped on loading, which leaves two of the three entries.
    FaderMidi::keyMapFromVar(
        registry, juce::JSON::parse(R"({"0:1/fader": "F", "0:1/mute": "", "app/ducking": "ctrl + D"})"));
    EXPECT_EQ(FaderMidi::keyMap(registry).size(), 2u);
    EXPECT_EQ(juce::JSON::toString(FaderMidi::keyMapToVar(registry), true),
              R"({"0:1/fader": "F", "app/ducking": "ctrl + D"})");
    FaderMidi::keyMap(registry).clear();
    FaderMidi::mapsChanged(registry).store(false);
}

TEST(FaderMidiNames, CodesReadAsControllersOrNotesWithMiddleCAsC3)
{
    // Codes below 128 are controller numbers; from 128 on, the note number is the code less 128.
    // The octave is the note divided by 12, less 2: 188 is note 60, so C3, and 255 is note 127, so
    // G8.
    const std::pair<int, const char*> cases[] = {
        {7, "CC 7"},       {127, "CC 127"},        {128 + 60, "Note C3"},
        {128, "Note C-2"}, {128 + 61, "Note C#3"}, {255, "Note G8"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(FaderMidi::describeCode(code), text) << code;
}

TEST(FaderMidiNames, OnlyAContinuousTargetsLearnMenuHintsAtItsStepKeys)
{
    // Guards against the application actions counting as continuous, which offered them up, down and
    // reset keys and stripped Shift and Alt from the key they learned.
    const std::pair<const char*, bool> cases[] = {
        {"0:1/fader", true},      {"pads/gain3", true}, {"app/tapTempo", false},
        {"app/mediaPlay", false}, {"0:1/arm", false},
    };
    const CommandRegistry registry;
    for (const auto& [target, hint] : cases)
    {
        juce::PopupMenu menu;
        // The hint is recognised by its item id, 160, which is 60 above the 100 passed here. The
        // iterator stays at the top level, so a hint inside a submenu would not be found.
        FaderMidi::addLearnItems(registry, menu, target, 100);
        bool hasHint = false;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            hasHint = hasHint || it.getItem().itemID == 160;
        EXPECT_EQ(hasHint, hint) << target;
    }
}

// Guards against a control that started a learn never hearing that it ended, or hearing it twice.
TEST_F(KeyLearn, TheControlThatStartedALearnIsToldOnceWhenItEndsWhicheverWay)
{
    std::function<void()> answer;
    holders.confirmReplace = [&answer](const juce::String&, const juce::String&, std::function<void()> then)
    { answer = std::move(then); };
    hold();
    // Gives K an owner, so that the confirmed replacement has something to ask about.
    FaderMidi::setKey(registry, "0:9/solo", press('k').getTextDescription());

    struct Way
    {
        const char* name;
        std::function<void()> end;
    };
    // The order matters for the last check: the free key stores U for the mute target and the
    // later replacement overwrites it with K. A menu result equal to its base id toggles the
    // learn: for the learning target it ends it, for another target it moves the learn there.
    const Way ways[] = {
        {"a free key", [this] { FaderMidi::learnKey(registry, press('u')); }},
        {"Escape", [this] { FaderMidi::learnKey(registry, press(KeyPress::escapeKey)); }},
        {"its menu item again", [this] { FaderMidi::handleLearnMenuResult(registry, "0:1/mute", 5, 5, {}); }},
        {"a learn for another control",
         [this] { FaderMidi::handleLearnMenuResult(registry, "0:2/mute", 5, 5, {}); }},
        {"a confirmed replacement",
         [this, &answer]
         {
             FaderMidi::learnKey(registry, press('k'));
             // A failed ASSERT leaves just this lambda, and the loop goes on with its own checks.
             ASSERT_TRUE(answer != nullptr);
             EXPECT_EQ(FaderMidi::learningTarget(registry), "0:1/mute") << "still waits for the answer";
             answer();
         }},
        {"cancelLearn", [this] { FaderMidi::cancelLearn(registry, false); }},
    };
    for (const auto& way : ways)
    {
        // The callback refers to these two locals, so the learn must have ended before the loop
        // body does.
        std::vector<bool> told;
        bool runningWhenTold = false;
        ASSERT_TRUE(FaderMidi::handleLearnMenuResult(registry, "0:1/mute", 5, 5,
                                                     [&](bool learning)
                                                     {
                                                         told.push_back(learning);
                                                         // Overwritten at each call: true after the start,
                                                         // false after the end, which shows that the learning
                                                         // target is set before the first notice and cleared
                                                         // before the second.
                                                         runningWhenTold = FaderMidi::learningTarget(
                                                                               registry) == "0:1/mute";
                                                     }));
        EXPECT_EQ(told, std::vector<bool>{true}) << way.name;
        EXPECT_TRUE(runningWhenTold) << way.name << ": the control already sees its learn";
        way.end();
        EXPECT_EQ(told, (std::vector<bool>{true, false})) << way.name;
        EXPECT_FALSE(runningWhenTold) << way.name << ": told after the learn was taken away";
        // After "a learn for another control" a learn for 0:2/mute is still running. This call
        // ends it, so the next way starts with none; the second call covers ending when nothing
        // runs.
        FaderMidi::endLearn(registry);
        FaderMidi::endLearn(registry);
        EXPECT_EQ(told.size(), 2u) << way.name << ": told only once";
    }
    // Escape and cancelLearn end a learn without touching the key already stored, so K from the
    // replacement is still there.
    EXPECT_EQ(FaderMidi::keyMap(registry).at("0:1/mute"), press('k').getTextDescription());
}
