/*
 * Checks how a command registry finds the owner of an id, passes media commands and learned
 * controls to the registered player, and keeps its keys and learned codes apart from another
 * registry's. Handlers and the test player write into vectors that the tests own, so the checks
 * can compare what was called as well as what was returned. KeyCommands and FaderMidi take the
 * registry as their first argument and work on that one's state, which lets two registries be set
 * up side by side.
 */
#include "setup/CommandRegistry.h"

#include <gtest/gtest.h>

#include "setup/FaderMidi.h"
#include "setup/KeyCommands.h"

namespace
{
/** A player that writes down every control it is given. */
struct RecordingPlayer : CommandRegistry::Media
{
    explicit RecordingPlayer(std::vector<juce::String>& out) : calls(out) {}
    void playPause() override { calls.push_back("playPause"); }
    void stop() override { calls.push_back("stop"); }
    void record() override { calls.push_back("record"); }
    void previousSong() override { calls.push_back("previousSong"); }
    void nextSong() override { calls.push_back("nextSong"); }
    void toggleLoop() override { calls.push_back("toggleLoop"); }
    void toggleShuffle() override { calls.push_back("toggleShuffle"); }

    // A reference, because setMedia takes the player over: the test can go on reading the vector
    // after it has given the player up. The vector must outlive any control call.
    std::vector<juce::String>& calls;
};
} // namespace

TEST(CommandRegistry, AnIdGoesToItsOwnOrTheLongestStartThatOwnsIt)
{
    CommandRegistry registry;
    std::vector<juce::String> ran;
    const auto owner = [&ran](const char* name)
    {
        // The registry keeps this handler after owner has returned, so name is copied in, while
        // ran refers to the test's vector. The handler's result is what runCommand hands back.
        return [&ran, name](const juce::String& id)
        {
            ran.push_back(juce::String(name) + ":" + id);
            return true;
        };
    };
    // A trailing star claims the ids with that start. channel.sendMute2 fits both channel.* and
    // channel.send*, and the longer start wins; plain channel lacks the dot, so neither claims it.
    registry.addCommand("channel.*", owner("strips"));
    registry.addCommand("channel.moveInserts", owner("slots"));
    registry.addCommand("channel.send*", owner("sends"));
    registry.addCommand("edit.find", [](const juce::String&) { return false; });

    struct Case
    {
        const char* id;
        // The two differ for edit.find: it has an owner, so hasCommand is true, but its handler
        // returns false and so does runCommand.
        bool owned, done;
        const char* ran;
    };
    const Case cases[] = {
        {"channel.mute", true, true, "strips:channel.mute"},
        {"channel.moveInserts", true, true, "slots:channel.moveInserts"},
        {"channel.sendMute2", true, true, "sends:channel.sendMute2"},
        {"edit.find", true, false, ""},
        {"channel", false, false, ""},
        {"file.save", false, false, ""},
    };
    for (const auto& c : cases)
    {
        ran.clear();
        EXPECT_EQ(registry.hasCommand(c.id), c.owned) << c.id;
        EXPECT_EQ(registry.runCommand(c.id), c.done) << c.id;
        // Calling front() on an empty vector is undefined, so a case in which nothing ran is
        // compared as an empty string.
        EXPECT_EQ(ran.empty() ? juce::String() : ran.front(), c.ran) << c.id;
    }
}

// Guards against the media keys and the learned player controls doing nothing unless the Media window's
// view exists: they belong to whatever player is registered.
TEST(CommandRegistry, MediaCommandsAndLearnedPlayerTargetsReachTheRegisteredPlayer)
{
    CommandRegistry registry;
    // The media ids have an owner from construction on; until a player is set they are known, yet
    // running them returns false.
    for (const auto* id : {"media.play", "media.loop", "media.shuffle"})
    {
        EXPECT_TRUE(registry.hasCommand(id)) << id;
        EXPECT_FALSE(registry.runCommand(id)) << "no player yet: " << id;
    }

    std::vector<juce::String> calls;
    registry.setMedia(std::make_unique<RecordingPlayer>(calls));
    EXPECT_TRUE(registry.runCommand("media.play"));
    EXPECT_TRUE(registry.runCommand("media.loop"));
    EXPECT_TRUE(registry.runCommand("media.shuffle"));
    EXPECT_EQ(calls, (std::vector<juce::String>{"playPause", "toggleLoop", "toggleShuffle"}));

    const std::pair<const char*, const char*> learned[] = {
        {"app/mediaPrev", "previousSong"},
        {"app/mediaPlay", "playPause"},
        {"app/mediaStop", "stop"},
        {"app/mediaRec", "record"},
        {"app/mediaNext", "nextSong"},
        {"app/mediaLoop", "toggleLoop"},
        {"app/mediaShuffle", "toggleShuffle"},
    };
    for (const auto& [target, control] : learned)
    {
        calls.clear();
        // applyTarget returns true for a release as well, because the target is known. The result
        // does not tell whether the player was called, so the calls are checked separately.
        EXPECT_TRUE(registry.applyTarget(target, 0, false));
        EXPECT_TRUE(calls.empty()) << "a release does nothing: " << target;
        EXPECT_TRUE(registry.applyTarget(target, 127, true));
        EXPECT_EQ(calls, (std::vector<juce::String>{control})) << target;
    }

    registry.setMedia(nullptr);
    calls.clear();
    EXPECT_FALSE(registry.runCommand("media.play"));
    EXPECT_TRUE(calls.empty());
}

// Guards against one set of keys, learned codes and one running learn for every window: two registries
// side by side (two sessions) each answer with their own owners and keep their own state, and one that
// goes leaves the other as it was.
TEST(CommandRegistry, TwoRegistriesKeepTheirOwnKeysLearnedMapsAndLearn)
{
    CommandRegistry first;
    // Pads count from 0 here and from 1 in command ids: the Q given for pad 0 is read back below
    // as the key of pad.1.
    first.setPadKeys([](int pad) { return pad == 0 ? juce::String("Q") : juce::String(); }, {});
    // For 0:1/mute this gives "Vocal - mute", which describeTarget shows as "Vocal mute"; a
    // registry without such names shows just "mute".
    first.setTargetNames(
        [](const juce::String& id) { return "Vocal - " + id.fromFirstOccurrenceOf("/", false, false); }, {});
    KeyCommands::setKey(first, "file.save", "ctrl + W");
    FaderMidi::setMidiCode(first, "0:1/mute", 7);
    FaderMidi::setKey(first, "0:1/solo", "D");
    std::vector<bool> firstTold;
    FaderMidi::startLearn(first, "0:1/fader", [&firstTold](bool on) { firstTold.push_back(on); });
    first.midiActivity().record(juce::MidiMessage::controllerEvent(1, 7, 100));
    {
        CommandRegistry second;
        // The first registry's own changes above may have raised this flag. Cleared here, it can
        // show below whether a change in the second one reaches it.
        first.learnedMapsChanged().store(false);
        EXPECT_EQ(KeyCommands::keyTextFor(second, "pad.1"), "") << "its pads have no keys";
        EXPECT_EQ(FaderMidi::describeTarget(second, "0:1/mute"), "mute");
        EXPECT_EQ(KeyCommands::keyTextFor(second, "file.save"), "command + S") << "the default key";
        EXPECT_TRUE(FaderMidi::midiMap(second).empty());
        EXPECT_TRUE(FaderMidi::targetsForKey(second, juce::KeyPress('d')).isEmpty());
        EXPECT_TRUE(FaderMidi::learningTarget(second).isEmpty());
        EXPECT_EQ(second.midiActivity().total.load(), 0) << "the first one's MIDI input";

        std::vector<bool> secondTold;
        FaderMidi::startLearn(second, "0:2/fader", [&secondTold](bool on) { secondTold.push_back(on); });
        KeyCommands::setKey(second, "file.save", "F2");
        FaderMidi::setMidiCode(second, "0:2/mute", 9);
        EXPECT_EQ(FaderMidi::learningTarget(first), "0:1/fader") << "a learn in the other does not end this";
        EXPECT_EQ(firstTold, std::vector<bool>{true});
        EXPECT_FALSE(first.learnedMapsChanged().load()) << "the other's change";
        EXPECT_EQ(KeyCommands::keyTextFor(first, "file.save"), "ctrl + W");
        EXPECT_EQ(FaderMidi::midiMap(first), (std::map<juce::String, int>{{"0:1/mute", 7}}));
        EXPECT_EQ(secondTold, std::vector<bool>{true});
    }
    // The one that went took its learn along; this one works on.
    EXPECT_EQ(KeyCommands::keyTextFor(first, "pad.1"), "Q");
    EXPECT_EQ(FaderMidi::describeTarget(first, "0:1/mute"), "Vocal mute");
    // Letter case does not matter for a learned key: it was stored as D and is found by d.
    EXPECT_EQ(FaderMidi::targetsForKey(first, juce::KeyPress('d')), juce::StringArray("0:1/solo"));
    EXPECT_EQ(KeyCommands::commandForKey(first, juce::KeyPress('w', juce::ModifierKeys::ctrlModifier, 0)),
              "file.save");
    EXPECT_EQ(first.midiActivity().total.load(), 1);
    // endLearn returns the target that was being learned and tells the callback false, which
    // completes the sequence of true at the start and false at the end.
    EXPECT_EQ(FaderMidi::endLearn(first), "0:1/fader");
    EXPECT_EQ(firstTold, (std::vector<bool>{true, false}));
}
