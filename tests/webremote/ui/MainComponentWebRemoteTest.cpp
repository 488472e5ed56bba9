// The web remote with the real main window behind it: phone commands over HTTP on 127.0.0.1 work the
// strips, the pads and the scenes, and the state goes back to the pages.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "docks/MediaCompact.h"
#include "player/PlayerModel.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoRouting.h"
#include "mixer/MixerHistory.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "strip/ChannelStrip.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripButtons.h"
#include "support/MainWindowRig.h"
#include "support/PadChanges.h"
#include "support/ScopedEnvironment.h"
#include "support/TestAudio.h"
#include "webremote/WebRemoteTestClient.h"
#include "webremote/ui/QrView.h"
#include "webremote/ui/RemoteStateDocument.h"

using namespace WebRemoteTestClient;

namespace
{
/** A fresh folder of a short name in the system's temporary folder, gone at the end with what it holds. A
    browser keeps a socket in a folder it makes below it, and a socket's path has room for little more
    than a hundred characters. */
struct ShortTempFolder
{
    // When mkdtemp fails, path stays empty and the object holds no folder. Callers test path
    // before they use it.
    explicit ShortTempFolder(const juce::String& prefix)
    {
        // mkdtemp wants its pattern to end in six X characters, which it replaces with letters or
        // digits of its choice: the prefix "tb-" may become "tb-a1B2c3" in the temporary folder.
        // The pattern is a std::string because the call writes into it.
        auto pattern = juce::File::getSpecialLocation(juce::File::tempDirectory)
                           .getChildFile(prefix + "XXXXXX")
                           .getFullPathName()
                           .toStdString();
        // The chosen name is written into pattern itself, so it is copied to path only after
        // success.
        if (::mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~ShortTempFolder()
    {
        // Sockets too, which the framework's file calls do not see.
        std::error_code ignored;
        // An empty path means that no folder was made, so nothing may be removed. The error code
        // form keeps a failed removal from throwing out of the destructor.
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    // A copy would be a second owner of the same folder, and the first of the two to end would
    // delete it under the other.
    ShortTempFolder(const ShortTempFolder&) = delete;
    ShortTempFolder& operator=(const ShortTempFolder&) = delete;

    /** What the folder holds, by name. */
    juce::StringArray entries() const
    {
        // A folder that cannot be opened gives an empty list, the same answer as an empty folder.
        // A test that takes the empty list as proof has to check path first.
        juce::StringArray names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
            names.add(entry.path().filename().string());
        return names;
    }

    // Full path of the folder, or empty when it could not be made.
    std::string path;
};

/** Whether a process runs that was started with this temporary folder: the browser and its helpers
    take it from the phone script, and may end a moment after it. */
bool runsWithTemporaryFolder(const std::string& folder)
{
    // The whole entry is compared, so a folder whose name merely begins with the same characters
    // does not match.
    const auto wanted = "TMPDIR=" + folder;
    std::error_code ignored;
    // On a system without /proc the iterator starts at its end, and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored))
    {
        // Processes appear in /proc as folders named by their number. Entries such as "meminfo" or
        // "self" hold a character that is no digit and are passed over.
        const auto name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process may end between the listing and this read, or belong to another user. The file
        // then gives no text, the loop below has nothing to walk, and the search goes on with the
        // next process.
        std::ifstream file(entry.path() / "environ", std::ios::binary);
        const std::string environment{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // The entries of environ are separated by zero bytes. For "A=1", zero, "TMPDIR=/x", zero,
        // the first pass compares characters 0 to 3, the second 4 to 13, and start then becomes
        // 14, the size, which ends the loop.
        for (size_t start = 0; start < environment.size();)
        {
            // A last entry without a closing zero byte makes find return npos, which min brings
            // down to the size of the text.
            const auto end = std::min(environment.find('\0', start), environment.size());
            if (environment.compare(start, end - start, wanted) == 0)
                return true;
            start = end + 1;
        }
    }
    return false;
}

/** A main window whose web remote runs on a free port, and a phone signed in to it. */
struct RemoteRig : MainWindowRig
{
    /** The port the system picked for the server. */
    int port = 0;
    // The base class is built before this member, so its home folder is there to name the file in.
    // The "remote" folder itself is made in the constructor.
    juce::File settings = home.file("remote/webremote.json");
    // Goes up by one after the window has carried out a command, whether that came over HTTP or
    // over a Link. Tests note the value before they send and wait for it to pass that.
    int handled = 0;
    // Proof of the sign-in, sent as the X-Token header of requests and in the address of a Link.
    // Empty when the sign-in failed.
    juce::String token;

    // The order matters: the settings file is written before setup gets its path, the port is read
    // from the server that setup made, and the counting handler is in place before the phone signs
    // in, so that no command of a test goes uncounted.
    RemoteRig()
    {
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText("{\"enabled\": true}");
        main->webRemoteHost().setup(settings.getFullPathName(), true);
        port = main->webRemoteHost().server()->getPort();
        // Counts the commands the window carried out, so a test waits for exactly that.
        auto window = main->webRemoteHost().server()->onCommand;
        // The window's own handler is captured as a copy, because this assignment replaces the
        // member it was read from. Calling onCommand through the server in here would call this
        // lambda again without end.
        main->webRemoteHost().server()->onCommand = [this, window](const juce::var& c)
        {
            // The count goes up after the handler returns, so a test that sees the new count also
            // finds the work of the handler done.
            window(c);
            ++handled;
        };
        // The request blocks this thread and no messages are pumped meanwhile. A failed sign-in
        // does not stop the rig: the reply's body has no token then, and token becomes an empty
        // string.
        token = tokenOf(signIn(port, main->webRemoteHost().server()->getPin()));
    }

    /** Sends the command as the page does and waits until the window carried it out. */
    bool command(const juce::String& json)
    {
        // Read before the request goes out, so a command carried out before the reply is read
        // still counts as new.
        const int before = handled;
        // A command the server refuses gives false here at once, without the wait below. A command
        // the server takes but the window then turns down, such as a pad key that clashes, still
        // gives true.
        if (request(port, "POST", "/api/cmd", json, {{"X-Token", token.toStdString()}}).status != 200)
            return false;
        // One command more is enough, whichever it was. A command sent over a Link just before has
        // to be waited for first, or it would end this wait too early.
        return pumpMessagesUntil([&] { return handled > before; }, 5000);
    }

    // Fetches the state document as a page would. No messages run while the request blocks, so the
    // answer shows what the server can give at that moment. When the request fails the result is
    // void, and so is each property read from it.
    juce::var state()
    {
        return juce::JSON::parse(
            request(port, "GET", "/api/state", {}, {{"X-Token", token.toStdString()}}).body);
    }

    /** Runs a phone script of this folder against the page with these arguments after the address and the
        PIN, serving the phone's commands meanwhile; the script's output when it failed, else empty. When
        the script makes the file signal, onSignal runs once on the message thread. */
    juce::String runPhone(const juce::String& script, const juce::StringArray& more,
                          const juce::File& signal = {}, std::function<void()> onSignal = {})
    {
        // The browser leaves folders in its temporary folder (its sockets' among them): this one goes
        // once the browser has ended, so that a run leaves none of them behind.
        const ShortTempFolder browserTemporary("tb-");
        // An empty string means success to the caller, so this failure, like the ones below, is
        // told in words.
        if (browserTemporary.path.empty())
            return "no temporary folder for the browser";
        // env sets TMPDIR for the script and what it starts, not for the test's own process. The
        // value is also the mark by which runsWithTemporaryFolder finds the browser later. The
        // script gets the page's address, the PIN and then the caller's arguments, in that order.
        juce::StringArray command{"/usr/bin/env",
                                  juce::String("TMPDIR=") + browserTemporary.path,
                                  "/usr/bin/python3",
                                  TESSARO_SOURCE_DIR "/tests/webremote/ui/" + script,
                                  "http://127.0.0.1:" + juce::String(port) + "/",
                                  main->webRemoteHost().server()->getPin()};
        command.addArray(more);
        juce::ChildProcess phone;
        if (!phone.start(command))
            return "the browser did not start";
        // The window serves the phone's commands while the browser runs.
        if (!pumpMessagesUntil(
                [&]
                {
                    // This runs at each poll, and the signal file stays on the disk once made.
                    // Exchange therefore empties onSignal before the callback is called, and later
                    // polls find nothing to call.
                    if (onSignal && signal.existsAsFile())
                        std::exchange(onSignal, nullptr)();
                    return !phone.isRunning();
                },
                180000))
            return "the browser did not end";
        // The end of the script is not the end of the browser, whose helpers may still write into
        // the folder. Waiting for them lets the removal at the end of this function be the last
        // thing that happens to it.
        if (!pumpMessagesUntil([&] { return !runsWithTemporaryFolder(browserTemporary.path); }, 30000))
            return "the browser outlived its script";
        const auto log = phone.readAllProcessOutput();
        // Tests compare the result with "", so a failing script puts its exit code and its output
        // into the test's message.
        return phone.getExitCode() == 0 ? juce::String()
                                        : "exit " + juce::String(phone.getExitCode()) + "\n" + log;
    }
};

/** A letter no command, pad or learned key holds, after the ones given. */
juce::String freeLetter(const CommandRegistry& keys, const juce::StringArray& taken)
{
    // Letters are tried from A upwards, so the same keys in use give the same answer. To get two
    // different letters, a caller passes the first one in taken for the second call.
    for (int c = 'A'; c <= 'Z'; ++c)
    {
        const auto letter = juce::String::charToString((juce::juce_wchar) c);
        if (!taken.contains(letter) && KeyCommands::commandForKey(keys, juce::KeyPress(c)).isEmpty())
            return letter;
    }
    // All 26 letters are in use. Callers check for the empty string before they take its first
    // character.
    return {};
}

// Names a file for a test's results and deletes what an earlier run left under that name. Without
// this, a script that wrote nothing could pass on old results, and a file that serves as a signal
// would be found at once.
juce::File artefactFile(const juce::String& name)
{
    const auto artefacts = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("webremote");
    artefacts.createDirectory();
    auto file = artefacts.getChildFile(name);
    file.deleteFile();
    return file;
}
} // namespace

// The rig's constructor does the work here: it writes the settings, starts the server and signs
// in.
TEST(MainComponentWebRemote, StartsFromItsSettingsAndSignsAPhoneIn)
{
    RemoteRig r;
    ASSERT_NE(r.main->webRemoteHost().server(), nullptr);
    EXPECT_TRUE(r.main->webRemoteHost().server()->isRunning());
    // A failed sign-in leaves the token empty, so the length tells of that too.
    EXPECT_EQ(r.token.length(), 40);
}

// Follows a level from the phone to the strip and on to the gain the engine works with.
TEST(MainComponentWebRemote, AFaderCommandSetsTheStripAndTheEnginesGain)
{
    RemoteRig r;
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    struct Case
    {
        // The level sent and the level the strip must hold. Levels go in steps of 0.1 dB, halves
        // away from zero: -3.14 becomes -3.1 and -3.15 becomes -3.2. Levels beyond the range stop
        // at its ends, so 12 gives 6 and -200 gives -96.
        double sent, set;
    };
    for (auto c : {Case{-3.14, -3.1}, Case{-3.15, -3.2}, Case{12.0, 6.0}, Case{-200.0, -96.0}})
    {
        ASSERT_TRUE(r.command(R"({"c":"fader","t":0,"i":1,"db":)" + juce::String(c.sent) + "}"));
        ASSERT_TRUE(pumpMessagesUntil([&] { return std::abs(strip->faderLevelDb() - c.set) < 1e-6; }, 5000))
            << c.sent << " gave " << strip->faderLevelDb();
        // The engine's target follows at the strip's next update.
        const float expected = c.set <= -96.0 ? 0.0f : juce::Decibels::decibelsToGain((float) c.set);
        // The tolerance grows with the gain: -3.1 dB is a gain of about 0.7 and allows about
        // 0.0007. The added 0.01 leaves 0.00001 for silence, where a purely relative limit would
        // be zero and nothing could be less than it. The bottom, -96 dB, has to reach the engine
        // as 0, and not as the small gain that the conversion gives for it.
        EXPECT_TRUE(pumpMessagesUntil(
            [&] {
                return std::abs(strip->engineChannel().faderGain.load() - expected) <
                       1e-3f * (expected + 0.01f);
            },
            5000))
            << c.sent << " engine gain " << strip->engineChannel().faderGain.load();
    }
}

// Sends one command per case and looks for it in the model, on the strip, in the engine, in the
// record and in the phones' document, then undoes it. The same three checks have to fail again
// after the undo, so the value a case sends must differ from what a new channel holds.
TEST(MainComponentWebRemote, APhoneCommandChangesTheModelTheStripAndTheEngineAndUndoTakesItBack)
{
    using State = MixerModel::ChannelState;
    using Channel = AudioEngine::Channel;
    struct Case
    {
        const char* command;
        /** Read from the model: its channel state, or the effect it finds in the slot. */
        std::function<bool(MixerModel&, const State&)> inModel;
        // The strip is looked at straight after the command, without a wait, whereas the engine is
        // given time to follow.
        std::function<bool(ChannelStrip&)> onStrip;
        std::function<bool(Channel&)> inEngine;
    };
    // For gains in the engine, which come from a conversion to float. Model and strip are compared
    // exactly, as they hold the rounded level itself.
    const auto near = [](float a, float b) { return std::abs(a - b) < 1e-4f; };
    // The levels lie off the 0.1 dB steps on purpose: -12.04 has to arrive as -12.0, -6.04 as -6.0
    // and -9.96 as -10.0 in model, strip and engine alike.
    const Case cases[] = {
        {R"({"c":"set","t":0,"i":1,"p":"mute","v":1})", [](MixerModel&, const State& s) { return s.mute; },
         [](ChannelStrip& s) { return s.toggle(ChannelStrip::Toggle::mute).getToggleState(); },
         [](Channel& c) { return c.mute.load(); }},
        {R"({"c":"set","t":0,"i":1,"p":"safe","v":1})", [](MixerModel&, const State& s) { return s.safe; },
         [](ChannelStrip& s) { return s.toggle(ChannelStrip::Toggle::safe).getToggleState(); },
         [](Channel& c) { return c.soloSafe.load(); }},
        {R"({"c":"set","t":0,"i":1,"p":"inv","v":1})", [](MixerModel&, const State& s) { return s.phase; },
         [](ChannelStrip& s) { return s.phaseButton().getToggleState(); },
         [](Channel& c) { return c.polarity.load(); }},
        {R"({"c":"set","t":0,"i":1,"p":"bypass0","v":1})",
         [](MixerModel&, const State& s) { return !s.inserts.empty() && s.inserts[0].bypassed; },
         [](ChannelStrip& s) { return s.bypassButton(0).getToggleState(); },
         [](Channel& c) { return c.insertBypassed[0].load(); }},
        {R"({"c":"fader","t":0,"i":1,"db":-12.04})",
         [](MixerModel&, const State& s) { return s.faderDb == -12.0; },
         [](ChannelStrip& s) { return s.faderLevelDb() == -12.0; },
         [&](Channel& c) { return near(c.faderGain.load(), juce::Decibels::decibelsToGain(-12.0f)); }},
        {R"({"c":"gain","t":0,"i":1,"db":-6.04})",
         [](MixerModel&, const State& s) { return s.inputGainDb == -6.0; },
         [](ChannelStrip& s) { return s.gainKnob().getValue() == -6.0f; },
         [&](Channel& c) { return near(c.inputGainTarget.load(), juce::Decibels::decibelsToGain(-6.0f)); }},
        {R"({"c":"send","t":0,"i":1,"s":0,"db":-9.96})",
         [](MixerModel&, const State& s) { return !s.sends.empty() && s.sends[0].levelDb == -10.0; },
         [](ChannelStrip& s) { return s.sendKnob(0).getValue() == -10.0f; },
         [&](Channel& c) { return near(c.sendGains[0].load(), juce::Decibels::decibelsToGain(-10.0f)); }},
        {R"({"c":"fxp","t":0,"i":1,"s":0,"p":0,"v":-33})",
         [](MixerModel& m, const State&)
         {
             auto* effect = m.channelInsertEffect((int) ChannelType::audio, 1, 0);
             return effect != nullptr && effect->getParam(0) == -33.0f;
         },
         [](ChannelStrip& s)
         { return s.insertEffect(0) != nullptr && s.insertEffect(0)->getParam(0) == -33.0f; },
         [](Channel& c)
         { return c.inserts[0].load() != nullptr && c.inserts[0].load()->getParam(0) == -33.0f; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.command);
        // A new window for each case, so that no case starts from what another one changed.
        RemoteRig r;
        // The history's time in this test. It stands still except in checkFor, so the outcome does
        // not hang on how fast the machine runs.
        juce::uint32 now = 50'000;
        auto& history = r.main->getMixerHistory();
        // Both clocks are replaced with the same time, since the history can read either of them.
        history.clock.millis = [&now] { return now; };
        history.clock.preciseMillis = [&now] { return (double) now; };
        auto* strip = r.main->findStrip(ChannelType::audio, 1);
        ASSERT_NE(strip, nullptr);
        // An insert and a send for the commands that need them.
        auto settings = strip->captureSettings();
        // The gate in the first slot serves the bypass and the effect parameter cases, the send to
        // bus 1 the send case. They are set for the other cases as well, so that all start alike.
        settings.insertId[0] = EffectTypeId::gate;
        settings.sendId[0] = IoRouting::sendIdForBus(1);
        strip->applySettings(settings);
        // Comes after the insert and the send are set, which makes them part of the history's
        // first entry. An undo then takes back the phone's command and leaves them in place.
        r.main->resetMixerHistory();
        // Moves the history's time on in steps of 100 ms and runs the change check after each.
        // checkFor(1000) from 50000 runs ten checks and ends at 51000, with no real waiting.
        const auto checkFor = [&](juce::uint32 ms)
        {
            for (const auto end = now + ms; now < end;)
            {
                now += 100;
                r.main->checkMixerChanges();
            }
        };
        // Takes the history past its settling time, so that the command below becomes an entry of
        // its own.
        checkFor(MixerHistory::settleWindowMs + 100);
        auto& model = r.main->mixerModel();
        auto& engine = strip->engineChannel();
        const auto before = model.channelState((int) ChannelType::audio, 1);
        ASSERT_TRUE(before.has_value());
        // If the engine already met the condition, the check after the command would prove
        // nothing.
        ASSERT_TRUE(pumpMessagesUntil([&] { return !c.inEngine(engine); }, 5000))
            << "the engine starts plain";

        // The channel's record as one line of text, so that a change anywhere in it shows as a
        // difference.
        const auto recordText = [&]
        { return juce::JSON::toString(model.channelRecord((int) ChannelType::audio, 1), true); };
        const auto recordBefore = recordText();
        ASSERT_TRUE(r.command(c.command));
        // Read anew after the command, because the state is a snapshot of the channel.
        const auto after = model.channelState((int) ChannelType::audio, 1);
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(c.inModel(model, *after)) << "the model holds the change";
        EXPECT_TRUE(c.onStrip(*strip)) << "the strip shows it";
        EXPECT_TRUE(pumpMessagesUntil([&] { return c.inEngine(engine); }, 5000)) << "the engine follows";
        // Polled, as the record may follow the model a little later.
        EXPECT_TRUE(pumpMessagesUntil([&] { return recordText() != recordBefore; }, 5000))
            << "the record that undo and scenes read holds it";
        // The document is searched for the channel by type and number, not by position. If the
        // channel is not there, shown stays empty and the comparison below fails.
        const auto document = juce::JSON::parse(r.main->webRemoteHost().stateJson());
        juce::String shown;
        for (const auto& channel : *document["ch"].getArray())
            if ((int) channel["t"] == (int) ChannelType::audio && (int) channel["i"] == 1)
                shown = juce::JSON::toString(channel, true);
        EXPECT_EQ(shown, juce::JSON::toString(RemoteStateDocument::channelObject(
                                                  *model.channelState((int) ChannelType::audio, 1)),
                                              true))
            << "the phones read the model";

        // Ten checks, in which the history sees the change and takes it as an entry. Before that
        // there would be nothing to undo.
        checkFor(1000);
        ASSERT_TRUE(r.main->canUndoMixer());
        r.main->undoMixer();
        EXPECT_FALSE(c.onStrip(*strip)) << "undo takes it back on the strip";
        const auto undone = model.channelState((int) ChannelType::audio, 1);
        ASSERT_TRUE(undone.has_value());
        EXPECT_FALSE(c.inModel(model, *undone)) << "and in the model";
        EXPECT_TRUE(pumpMessagesUntil([&] { return !c.inEngine(engine); }, 5000)) << "and in the engine";
    }
}

// The command carries the state wanted, not a request to switch over, so sending it a second time
// must leave mute on.
TEST(MainComponentWebRemote, SetSwitchesMuteOnceAndTheStateShowsIt)
{
    RemoteRig r;
    auto& mute = r.main->findStrip(ChannelType::audio, 1)->toggle(ChannelStrip::Toggle::mute);
    ASSERT_FALSE(mute.getToggleState());
    EXPECT_TRUE(r.command(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})"));
    EXPECT_TRUE(r.command(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})"));
    EXPECT_TRUE(mute.getToggleState()) << "the same value twice switches once";
    auto state = r.state();
    ASSERT_TRUE(state["ch"].isArray());
    bool shown = false;
    for (auto& ch : *state["ch"].getArray())
        shown = shown || ((int) ch["t"] == 0 && (int) ch["i"] == 1 && (bool) ch["mute"]);
    EXPECT_TRUE(shown);
    // The result is not looked at here, since the wait below fails if the command did not work.
    r.command(R"({"c":"set","t":0,"i":1,"p":"mute","v":0})");
    EXPECT_TRUE(pumpMessagesUntil([&] { return !mute.getToggleState(); }, 5000));
}

TEST(MainComponentWebRemote, ASceneCommandRecallsThatScene)
{
    RemoteRig r;
    // A copy of the first scene under another name, so the two can be told apart by name and
    // index.
    auto second = r.main->getScenes()[0];
    second.name = "Second";
    r.main->setScenes({r.main->getScenes()[0], second}, 0);
    // The list has two scenes, so 5 lies outside it. What counts is the active scene, not whether
    // the command was refused on the way.
    r.command(R"({"c":"scene","i":5})");
    EXPECT_EQ(r.main->getActiveScene(), 0) << "an index outside the list does nothing";
    r.command(R"({"c":"scene","i":1})");
    EXPECT_TRUE(pumpMessagesUntil([&] { return r.main->getActiveScene() == 1; }, 5000));
    auto state = r.state();
    EXPECT_EQ((int) state["scene"], 1);
    EXPECT_EQ(state["scenes"][1].toString(), "Second");
}

TEST(MainComponentWebRemote, ARefusedPadKeyLeavesTheOtherPadsKeyInPlace)
{
    // Guards against a pad key refused for a clash that still took the key away from another pad.
    RemoteRig r;
    auto& pads = r.main->getEngine().samplePads();
    // Q now belongs to a command. The next line gives pad 5 the same key straight through the
    // model, which sets up the state where a phone's request for Q clashes with both.
    KeyCommands::setKey(r.main->commandRegistry(), "tempo.tap", "Q");
    pads.setPadKey(5, 'Q');
    // The command returns true although the key is refused: the server took it, and the window
    // turned it down.
    EXPECT_TRUE(r.command(R"({"c":"padkey","i":0,"key":"q"})"));
    // Zero stands for a pad without a key.
    EXPECT_EQ(pads.pad(0).key, 0);
    EXPECT_EQ(pads.pad(5).key, 'Q');

    // A letter that no command uses.
    int freeKey = 'A';
    // Stops at the first letter for which no command is found, or at Z. Q is passed over, as
    // tempo.tap holds it.
    while (freeKey < 'Z' &&
           KeyCommands::commandForKey(r.main->commandRegistry(), juce::KeyPress(freeKey)).isNotEmpty())
        ++freeKey;
    const auto letter = juce::String::charToString((juce::juce_wchar) freeKey);
    // Sent in lower case, stored as the code of the capital letter, which is what the pads compare
    // with.
    EXPECT_TRUE(r.command(R"({"c":"padkey","i":0,"key":")" + letter.toLowerCase() + "\"}"));
    EXPECT_EQ(pads.pad(0).key, freeKey) << letter;
    EXPECT_TRUE(r.command(R"({"c":"padkey","i":0,"key":"zx"})"));
    EXPECT_EQ(pads.pad(0).key, freeKey) << "a longer key is ignored";
}

TEST(MainComponentWebRemote, PadCommandsTriggerAndStop)
{
    RemoteRig r;
    auto& model = r.main->getEngine().samplePads();
    // Pads are numbered from 1 in command ids and from 0 in the model, so pad.64 is pad(63), the
    // last of the 64, and pad.65 names none.
    EXPECT_TRUE(r.command(R"({"c":"cmd","id":"pad.64"})"));
    EXPECT_EQ(model.pad(63).pendingVelocity.load(), 1.0f) << "full velocity, taken at the next block";
    // Refused with a status other than 200, so command() gives up without waiting for the window.
    ASSERT_TRUE(r.command(R"({"c":"cmd","id":"pad.65"})") == false) << "refused by the server";
    EXPECT_TRUE(r.command(R"({"c":"cmd","id":"pad.stop"})"));
    EXPECT_TRUE(model.isStopPending());
}

TEST(MainComponentWebRemote, TheTargetsListEveryStripControlSceneAndCommand)
{
    RemoteRig r;
    const auto targets = juce::JSON::parse(r.main->webRemoteHost().targetsJson());
    auto* groups = targets["groups"].getArray();
    ASSERT_NE(groups, nullptr);
    // The checks below read the first group and the last two, which are different groups only when
    // there are three or more.
    ASSERT_GE(groups->size(), 3);
    EXPECT_EQ((*groups)[0]["items"][0]["l"].toString(), "Mute");
    EXPECT_EQ((*groups)[0]["items"][2]["r"]["p"].toString(), "fader");
    // Scenes and key commands are counted from the end, because the number of groups before them
    // depends on the strips.
    EXPECT_EQ((*groups)[groups->size() - 2]["g"].toString(), "Scenes");
    EXPECT_EQ((*groups)[groups->size() - 1]["g"].toString(), "Key Commands");
    const auto state = juce::JSON::parse(r.main->webRemoteHost().stateJson());
    EXPECT_EQ(state["sp"].size(), 64);
    EXPECT_EQ(state["sp"][17]["c"].toString(), "#E67E22");
}

TEST(MainComponentWebRemote, APhonesEditRightAfterAProjectOpensCanBeUndone)
{
    // Guards against a phone's edit in the first seconds of a project folded into the history's first
    // entry, as if the project had still been settling: only a mouse press counted as the user's.
    RemoteRig r;
    auto& history = r.main->getMixerHistory();
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    // The constructor finishes the handshake before it returns, so open can be checked at once.
    Link link(r.port, r.token);
    ASSERT_TRUE(link.open);
    struct Case
    {
        const char* how;
        std::function<bool()> send, done;
    };
    // Both ways a phone can send a command are tried. The WebSocket gives no reply to wait for, so
    // that case watches the count of handled commands itself.
    const Case cases[] = {
        {"a fader over HTTP", [&] { return r.command(R"({"c":"fader","t":0,"i":1,"db":-12})"); },
         [&] { return std::abs(strip->faderLevelDb() + 12.0) < 1e-6; }},
        {"a mute over the WebSocket",
         [&]
         {
             const int before = r.handled;
             link.send(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})");
             return pumpMessagesUntil([&] { return r.handled > before; }, 5000);
         },
         [&] { return strip->toggle(ChannelStrip::Toggle::mute).getToggleState(); }},
    };
    for (const auto& c : cases)
    {
        // As New and Open leave it: a fresh history, and no edit without the mouse since.
        r.main->resetMixerHistory();
        // Takes back the mark of an edit, which the case before may have left. Otherwise the
        // second case could pass on the strength of the first one's command.
        history.noteEditWithoutMouse(0);
        // Kept as text, to show later that the first entry was not rewritten by the phone's edit.
        const auto opened = juce::JSON::toString(history.entry(0), true);
        ASSERT_TRUE(c.send()) << c.how;
        ASSERT_TRUE(pumpMessagesUntil(c.done, 5000)) << c.how;
        // The change check first sees the change, then has taken it one way or the other.
        ASSERT_TRUE(pumpMessagesUntil([&] { return history.lastCheckDiffered(); }, 20000)) << c.how;
        // The first wait makes sure that the check has seen the change. Waiting for this state
        // alone would pass before the check had run.
        ASSERT_TRUE(pumpMessagesUntil([&] { return !history.lastCheckDiffered(); }, 20000)) << c.how;
        // Index 1 means that the edit stands as a second entry, after the one the project opened
        // with.
        EXPECT_EQ(history.index(), 1) << c.how << " was folded into the first entry";
        EXPECT_EQ(juce::JSON::toString(history.entry(0), true), opened) << c.how;
        r.main->undoMixer();
        // Both controls are checked in both cases. This also shows that the next case starts from
        // 0 dB and unmuted again.
        EXPECT_DOUBLE_EQ(strip->faderLevelDb(), 0.0) << c.how;
        EXPECT_FALSE(strip->toggle(ChannelStrip::Toggle::mute).getToggleState()) << c.how;
    }
}

TEST(MainComponentWebRemote, APhoneRunsThePlayersKeyCommands)
{
    // Guards against "cmd" refused for every key command but a short list of the page's own.
    RemoteRig r;
    auto* model = r.main->getRightBar().getMedia().getModel();
    ASSERT_NE(model, nullptr);
    // The starting values are read, not assumed, as the commands switch over whatever is set.
    const bool loop = model->loop(), shuffle = model->shuffle();
    ASSERT_TRUE(r.command(R"({"c":"cmd","id":"media.loop"})"));
    EXPECT_NE(model->loop(), loop) << "over HTTP";
    Link link(r.port, r.token);
    ASSERT_TRUE(link.open);
    const int before = r.handled;
    link.send(R"({"c":"cmd","id":"media.shuffle"})");
    ASSERT_TRUE(pumpMessagesUntil([&] { return r.handled > before; }, 5000));
    EXPECT_NE(model->shuffle(), shuffle) << "over the WebSocket";
}

TEST(MainComponentWebRemote, TheDialogShowsTheStateAndItsButtonsSteerTheServer)
{
    RemoteRig r;
    auto* server = r.main->webRemoteHost().server();
    // A copy, to compare with after the New PIN button has replaced the server's own.
    const auto pin = server->getPin();
    r.main->webRemoteWindow().showDialog();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), "Web Remote");
    const auto text = Alerts::message(*alert);
    EXPECT_TRUE(text.contains("Web Remote is ON\n\n")) << text;
    EXPECT_TRUE(text.contains("PIN: " + pin + "\n"));
    // The one phone is the rig itself, signed in by its constructor.
    EXPECT_TRUE(text.contains("Phones signed in: 1\n"));
    // Depends on the machine that runs the test, so the text is looked for only when the server
    // finds no address.
    if (server->lanAddresses().isEmpty())
        EXPECT_TRUE(text.contains("(no network address found)"));
    EXPECT_TRUE(Alerts::buttons(*alert).contains("Turn off"));

    EXPECT_TRUE(Alerts::press(*alert, "New PIN"));
    // New PIN leads to a dialog with fresh text, so the tests ask for the top one again and do not
    // use the earlier pointer past the press.
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_NE(server->getPin(), pin);
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Phones signed in: 0\n"));
    // A new PIN also signs out the phones that came in with the old one.
    EXPECT_FALSE(server->isTokenValid(r.token));

    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Turn off"));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_FALSE(server->isRunning());
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Web Remote is OFF\n\nTurn it on"));
    // Turning the server off is saved: the rig wrote true to this file, and it must hold false
    // now.
    EXPECT_FALSE((bool) juce::JSON::parse(r.settings.loadFileAsString())["enabled"]);
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Close"));
    // Gives a dialog that wrongly came back the time to appear before the count is taken.
    pumpMessages(50);
    EXPECT_EQ(Alerts::count(), 0) << "Close does not open the dialog again";
}

TEST(MainComponentWebRemote, TheSetupMenusEntryOpensTheDialog)
{
    // The plain rig is used, without settings that enable the remote. The dialog therefore offers
    // "Turn on" where the running server's dialog has "Turn off".
    MainWindowRig r;
    r.main->handleSetupMenuResult(MainComponent::setupWebRemoteItem);
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Web Remote");
    EXPECT_TRUE(Alerts::message(*Alerts::top()).contains("Web Remote is OFF")) << "off in a fresh home";
    EXPECT_EQ(Alerts::buttons(*Alerts::top()),
              juce::StringArray({"Close", "Turn on", "New PIN", "Forget phones"}));
}

TEST(QrView, DrawsACodeThatAReaderTurnsBackIntoTheAddress)
{
    const juce::String address = "http://192.168.1.20:8787/?pair=0123456789abcdef0123";
    QrView view(address);
    EXPECT_EQ(view.getWidth(), 240);
    // A QR code has 17 + 4 × version modules on a side, so version 4 gives 33.
    EXPECT_EQ(view.code().side, 33) << "version 4";
    auto image = view.createComponentSnapshot(view.getLocalBounds(), true, 1.0f);
    auto folder = juce::File(TESSARO_ARTEFACT_DIR).getChildFile("webremote");
    folder.createDirectory();
    auto file = folder.getChildFile("qr-view.png");
    // A JUCE file stream writes on at the end of an existing file, so an old picture has to go
    // first.
    file.deleteFile();
    {
        // The stream lives in a block of its own, so that it is flushed and closed before zbarimg
        // opens the file.
        juce::FileOutputStream out(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
    }
    juce::ChildProcess zbar;
    // With --raw the reader prints the text without the kind of code in front. Taking standard
    // output alone keeps its warnings out of the comparison.
    ASSERT_TRUE(zbar.start(juce::StringArray{"zbarimg", "--raw", "-q", file.getFullPathName()},
                           juce::ChildProcess::wantStdOut));
    // The reader ends its output with a line break, which trim removes.
    EXPECT_EQ(zbar.readAllProcessOutput().trim(), address);
}

TEST(MainComponentWebRemote, APhoneBrowserSignsInAndDrivesTheMixer)
{
    RemoteRig r;
    auto second = r.main->getScenes()[0];
    second.name = "Second";
    r.main->setScenes({r.main->getScenes()[0], second}, 0);
    // In place before the browser starts. The first label is markup that would set
    // window.stored_script_ran if a page inserted it as HTML; as text it is just an odd name.
    r.main->webRemoteHost().server()->layoutFile().replaceWithText(
        R"({"buttons":[{"l":"<img src=x onerror=\"window.stored_script_ran=true\">","r":{"k":"ch","t":0,"i":1,"p":"mute"}},)"
        R"({"l":"Second","r":{"k":"scene","i":1}}],"f1":{"r":{"k":"ch","t":0,"i":1,"p":"fader"}}})");
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);

    const auto result = artefactFile("control-page.json");
    ASSERT_EQ(r.runPhone("control_page_phone.py", {result.getFullPathName()}), "");

    // How far the drag goes is up to the script, so it reports the level the page showed, and
    // strip and engine are held against that.
    const double shown = (double) juce::JSON::parse(result.loadFileAsString())["fader"];
    EXPECT_LT(shown, 0.0) << "dragged down from 0 dB";
    // Half of a 0.1 dB step, the most by which a rounded level may differ.
    EXPECT_NEAR(strip->faderLevelDb(), shown, 0.05);
    const float expected = juce::Decibels::decibelsToGain((float) shown);
    EXPECT_TRUE(pumpMessagesUntil(
        [&] { return std::abs(strip->engineChannel().faderGain.load() - expected) < 1e-3f; }, 5000))
        << strip->engineChannel().faderGain.load() << " for " << expected;
    EXPECT_TRUE(strip->toggle(ChannelStrip::Toggle::mute).getToggleState());
    EXPECT_EQ(r.main->getActiveScene(), 1);
    EXPECT_TRUE(strip->toggle(ChannelStrip::Toggle::solo).getToggleState()) << "the button made on the phone";
    const auto saved = juce::JSON::parse(r.main->webRemoteHost().server()->layoutFile().loadFileAsString());
    // The layout began with buttons 0 and 1, so the one made on the phone is number 2.
    EXPECT_EQ(saved["buttons"][2]["r"]["p"].toString(), "solo");
    // The markup label comes back character for character after the page has saved the layout.
    EXPECT_EQ(saved["buttons"][0]["l"].toString(), R"(<img src=x onerror="window.stored_script_ran=true">)");
}

TEST(MainComponentWebRemote, OnAPhone390PixelsWideThePageFitsAndLogsNothing)
{
    // Guards against a title wrapped onto three lines, a long pad name widening its column in every row,
    // and a request for an icon the page never had, refused with 401 at every load.
    RemoteRig r;
    auto& pads = r.main->getEngine().samplePads();
    // A hundredth of a second of silence is enough, as the length of the file's name is what the
    // page has to cope with. A new buffer is not zeroed, hence the clear.
    juce::AudioBuffer<float> tone(2, 480);
    tone.clear();
    const auto file = r.home.file("LongCrashCymbalHitFromTheSecondVerse_TakeThree.wav");
    ASSERT_TRUE(writeWav(file, tone, 48000.0));
    ASSERT_TRUE(pads.loadSample(5, file));
    const auto result = artefactFile("control-layout.json");
    // Guards the system's temporary folder too: the browser leaves nothing in the one it is started in.
    const ShortTempFolder temporary("tn-");
    // Without the folder, entries() would be empty for the wrong reason.
    ASSERT_FALSE(temporary.path.empty());
    {
        // Set for the run alone and put back at the end of the block. What the run makes in the
        // temporary folder and does not remove is then found by entries() below.
        const ScopedEnvironment tmp("TMPDIR", temporary.path.c_str());
        EXPECT_EQ(r.runPhone("control_page_layout.py", {result.getFullPathName()}), "");
    }
    EXPECT_EQ((int) juce::JSON::parse(result.loadFileAsString())["width"], 390);
    EXPECT_TRUE(temporary.entries().isEmpty()) << "left behind: " << temporary.entries().joinIntoString(", ");
}

TEST(MainComponentWebRemote, APhoneEditsTheFaderPadKeysAndOrderAndAReloadKeepsThem)
{
    RemoteRig r;
    auto second = r.main->getScenes()[0];
    second.name = "Second";
    r.main->setScenes({r.main->getScenes()[0], second}, 0);
    // Three buttons and one fader column. The script moves and edits the buttons, while the column
    // is there to show that saving does not lose what was not edited.
    r.main->webRemoteHost().server()->layoutFile().replaceWithText(
        R"({"buttons":[{"l":"Mute A1","r":{"k":"ch","t":0,"i":1,"p":"mute"}},)"
        R"({"l":"Second","r":{"k":"scene","i":1}},)"
        R"({"l":"Vox","r":{"k":"ch","t":0,"i":1,"p":"fader"},"v":-6}],)"
        R"("fcols":[{"r":{"k":"ch","t":0,"i":2,"p":"fader"}}]})");
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    // The synchronous notification runs the box's handlers before the call returns.
    strip->sendBox(0).setSelectedId(IoRouting::sendIdForBus(1), juce::sendNotificationSync);
    // The state is pushed again at each poll, until the document shows one send on the first
    // strip.
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            r.main->webRemoteHost().pushState();
            return r.state()["ch"][0]["sd"].size() == 1;
        },
        5000))
        << "the first strip sends to a bus";

    // Two pads with sound, so the pictures show which pad went where.
    auto& model = r.main->getEngine().samplePads();
    juce::AudioBuffer<float> tone(2, 4800);
    // A sine of about 458 Hz at half level (0.06 × 48000 / 2π), the same in both channels.
    for (int i = 0; i < tone.getNumSamples(); ++i)
        tone.setSample(0, i, 0.5f * std::sin(0.06f * (float) i)), tone.setSample(1, i, tone.getSample(0, i));
    const auto sampleFile = r.home.file("tone.wav");
    ASSERT_TRUE(writeWav(sampleFile, tone, 48000.0));
    ASSERT_TRUE(model.loadSample(0, sampleFile) && model.loadSample(1, sampleFile));
    auto& pads = model;
    KeyCommands::setKey(r.main->commandRegistry(), "tempo.tap", "Q");
    // Two different letters: the first goes to pad 1 beforehand, the second is the one the phone
    // gives out. Passing held in the second call keeps them apart.
    const auto held = freeLetter(r.main->commandRegistry(), {"Q"}),
               free = freeLetter(r.main->commandRegistry(), {"Q", held});
    ASSERT_TRUE(held.isNotEmpty() && free.isNotEmpty());
    // Set through the key commands, yet it must show up in the pad model: pad.1 there is pad(0)
    // here.
    KeyCommands::setKey(r.main->commandRegistry(), "pad.1", held);
    ASSERT_EQ(pads.pad(0).key, held[0]);
    // State and targets are both handed over before the browser starts, so that its first load
    // shows the new keys, sounds and send.
    r.main->webRemoteHost().pushState();
    r.main->webRemoteHost().server()->setTargetsJson(r.main->webRemoteHost().targetsJson());

    const auto result = artefactFile("control-edit.json");
    const auto forget = artefactFile("control-edit.json.forget");
    // The script makes the forget file when it is ready for its phone to be signed out, and
    // runPhone then calls forgetPhones once while the script goes on. The arguments after the
    // result file are the key pad 1 holds, a free key, and "q", which belongs to tempo.tap.
    ASSERT_EQ(r.runPhone("control_page_edit.py", {result.getFullPathName(), held, free, "q"}, forget,
                         [&] { r.main->webRemoteHost().server()->forgetPhones(); }),
              "");

    const auto saved = juce::JSON::parse(r.main->webRemoteHost().server()->layoutFile().loadFileAsString());
    // A label with tags in it is saved as typed.
    EXPECT_EQ(juce::JSON::toString(saved["f1"], true),
              R"({"r": {"k": "send", "t": 0, "i": 1, "s": 0}, "l": "<i>Vox</i> send"})");
    EXPECT_TRUE(saved["buttons"][0].isVoid()) << "the moved place is empty";
    EXPECT_EQ(saved["buttons"][1]["l"].toString(), "Mute A1");
    EXPECT_EQ(saved["buttons"][4]["l"].toString(), "Second");
    EXPECT_EQ((double) saved["buttons"][2]["v"], -4.5) << "the level set in the button's sheet";
    EXPECT_EQ(saved["buttons"].size(), 5) << "no empty places after the last button";
    ASSERT_EQ(saved["padOrder"].size(), 64);
    // Pad 0 was moved to place 5. Place 0 therefore shows pad 1, and from place 6 on the order is
    // as before.
    for (int place : {0, 5, 6, 16, 63})
        EXPECT_EQ((int) saved["padOrder"][place], place == 0 ? 1 : place == 5 ? 0 : place) << place;
    EXPECT_EQ(juce::JSON::toString(saved["fcols"], true),
              R"([{"r": {"k": "ch", "t": 0, "i": 2, "p": "fader"}}])")
        << "the fader columns are written back unchanged";

    EXPECT_EQ(pads.pad(0).key, 0) << "cleared";
    // The model stores the capital letter's code, which the string's first character is compared
    // with.
    EXPECT_EQ(pads.pad(2).key, free[0]);
    EXPECT_EQ(pads.pad(3).key, 0) << "the key a command holds is refused";
    EXPECT_EQ(KeyCommands::keyTextFor(r.main->commandRegistry(), "tempo.tap"), "Q");
}

TEST(MainComponentWebRemote, NumbersNoControlCouldMeanChangeNothing)
{
    // Guards against an infinite level limited to +6 dB and whole numbers above 2^31 that wrapped onto
    // Audio 1 or scene 0.
    RemoteRig r;
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    // A level that is neither 0 nor an end of the range, so that a reset or a limit would show.
    ASSERT_TRUE(r.command(R"({"c":"fader","t":0,"i":1,"db":-10})"));
    // 1e999 is too large for a double and becomes infinite, whereas 1e300 is finite. Both must be
    // dropped, unlike a plain overshoot such as 12, which is limited to 6.
    for (const char* db : {"1e999", "-1e999", "1e300", "-1e300"})
    {
        ASSERT_TRUE(r.command(R"({"c":"fader","t":0,"i":1,"db":)" + juce::String(db) + "}"));
        EXPECT_DOUBLE_EQ(strip->faderLevelDb(), -10.0) << db;
    }
    // Cut to 32 bits, 4294967297 (2^32 + 1) and -4294967295 (-2^32 + 1) both become 1, the strip
    // looked at here. A wrapped index would set it to 3 dB.
    for (const char* index : {"4294967297", "-4294967295", "1e300"})
    {
        ASSERT_TRUE(r.command(R"({"c":"fader","t":0,"i":)" + juce::String(index) + R"(,"db":3})"));
        EXPECT_DOUBLE_EQ(strip->faderLevelDb(), -10.0) << index;
    }
    ASSERT_TRUE(r.command(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})"));
    // 2^32 cut to 32 bits is 0 and would switch mute off.
    ASSERT_TRUE(r.command(R"({"c":"set","t":0,"i":1,"p":"mute","v":4294967296})"));
    EXPECT_TRUE(strip->toggle(ChannelStrip::Toggle::mute).getToggleState())
        << "a switch value that wraps to 0";

    auto second = r.main->getScenes()[0];
    second.name = "Second";
    // The second scene is the active one, so an index that wrapped to 0 would change it.
    r.main->setScenes({r.main->getScenes()[0], second}, 1);
    ASSERT_TRUE(r.command(R"({"c":"scene","i":4294967296})"));
    EXPECT_EQ(r.main->getActiveScene(), 1);
}

TEST(MainComponentWebRemote, APadKeyThatClashesIsRefusedBeforeAnythingChanges)
{
    // Guards against a key stored first and taken back after the clash, and a clash with the user's key
    // table that was never looked for.
    RemoteRig r;
    auto& pads = r.main->getEngine().samplePads();
    const auto letter = freeLetter(r.main->commandRegistry(), {});
    ASSERT_TRUE(letter.isNotEmpty());
    // The letter is free as far as the registered commands go, but this row of the user's table
    // holds it. That must be enough for a refusal.
    KeyCommands::userKeys(r.main->commandRegistry())["window.retired"] =
        letter; // a row this version no longer has
    int stored = 0;
    auto& registry = r.main->commandRegistry();
    // Copies of the registry's functions, taken before they are replaced, so that the counting
    // writer can pass its calls on.
    const auto keyOf = registry.padKeyReader();
    const auto store = registry.padKeyWriter();
    registry.setPadKeys(keyOf,
                        [&](int pad, const juce::String& key)
                        {
                            // Counts before it stores, so a key stored and then taken back would
                            // count twice although the pad looked untouched.
                            ++stored;
                            store(pad, key);
                        });
    EXPECT_TRUE(r.command(R"({"c":"padkey","i":0,"key":")" + letter + "\"}"));
    KeyCommands::setKey(r.main->commandRegistry(), "tempo.tap", "Q");
    EXPECT_TRUE(r.command(R"({"c":"padkey","i":0,"key":"q"})"));
    EXPECT_EQ(stored, 0) << "nothing was stored and taken back";
    EXPECT_EQ(pads.pad(0).key, 0);
    // The counting writer refers to local variables that end before the rig does, so the registry
    // gets its own writer back.
    registry.setPadKeys(keyOf, store);
}

TEST(MainComponentWebRemote, PadsShowTheirOwnNames)
{
    RemoteRig r;
    auto& model = r.main->getEngine().samplePads();
    juce::AudioBuffer<float> tone(2, 480);
    tone.clear();
    const auto file = r.home.file("Kick Deep.wav");
    ASSERT_TRUE(writeWav(file, tone, 48000.0));
    ASSERT_TRUE(model.loadSample(17, file));
    // The name shown is the file's name without its extension.
    const auto pads = juce::JSON::parse(r.main->webRemoteHost().stateJson())["sp"];
    EXPECT_EQ(pads[17]["n"].toString(), "Kick Deep");
    EXPECT_EQ(pads[16]["n"].toString(), "") << "an empty pad";
}

TEST(MainComponentWebRemote, TheWindowTellsOfWrongPinsPilingUpAndOffersANewOne)
{
    RemoteRig r;
    auto* server = r.main->webRemoteHost().server();
    juce::uint32 now = 1000;
    server->clock = [&now] { return now += 61000; }; // no try waits here
    const auto pin = server->getPin();
    ASSERT_TRUE(guessWrongPins(*server, r.port, 10));
    ASSERT_TRUE(Alerts::waitForCount(1));
    const auto text = Alerts::message(*Alerts::top());
    EXPECT_TRUE(text.contains("10 wrong PINs were typed on the Web Remote")) << text;
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "New PIN"));
    // Polled, because the new PIN may be made a little after the button is pressed.
    EXPECT_TRUE(pumpMessagesUntil([&] { return server->getPin() != pin; }, 5000));
    EXPECT_EQ(server->wrongPinTries(), 0);
    // Time for a second message to appear, if the window were to tell of the same tries again.
    pumpMessages(100);
    EXPECT_EQ(Alerts::count(), 0) << "told once";
}

TEST(MainComponentWebRemote, ABrowserWithoutPointerEventsOrFlexGapsWorksThePage)
{
    // Guards against a page that only pointer events could work, whose controls touched without flex
    // gaps, that threw while no channel had come yet, and whose meter stood on a scale of its own.
    RemoteRig r;
    r.main->webRemoteHost().server()->layoutFile().replaceWithText(
        R"({"buttons":[{"l":"Mute A1","r":{"k":"ch","t":0,"i":1,"p":"mute"}}]})");
    auto* strip = r.main->findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    const auto result = artefactFile("control-old-browser.json");
    ASSERT_EQ(r.runPhone("control_page_old_browser.py", {result.getFullPathName()}), "");
    // Again the script reports the level its page showed, and the strip has to agree to half a
    // step.
    const double shown = (double) juce::JSON::parse(result.loadFileAsString())["fader"];
    EXPECT_LT(shown, 0.0) << "dragged down from 0 dB";
    EXPECT_NEAR(strip->faderLevelDb(), shown, 0.05);
    EXPECT_TRUE(strip->toggle(ChannelStrip::Toggle::mute).getToggleState());
}

TEST(MainComponentWebRemote, WithoutANetworkAddressTheDialogSaysHowToReachTheRemote)
{
    // Guards against a dialog that said only "(no network address found)", with no port, and against a
    // code for the loopback address, which no phone can open.
    RemoteRig r;
    auto* server = r.main->webRemoteHost().server();
    // One loopback address and one that is no private address of a local network. The dialog has
    // to count neither as an address for phones.
    server->interfaceAddresses = [] { return juce::StringArray{"127.0.0.1", "203.0.113.5"}; };
    r.main->webRemoteWindow().showDialog();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    const auto text = Alerts::message(*alert);
    const auto loopback = "http://127.0.0.1:" + juce::String(r.port) + "/";
    EXPECT_TRUE(text.contains("(no network address found)")) << text;
    EXPECT_TRUE(text.contains("listens on port " + juce::String(r.port) + " of every network address"))
        << text;
    EXPECT_TRUE(text.contains("In a browser on this computer, open:\n" + loopback + "\n")) << text;
    EXPECT_FALSE(text.contains("scan the QR code")) << text;
    EXPECT_EQ(alert->getNumCustomComponents(), 0) << "no QR view";
    EXPECT_EQ(Alerts::buttons(*alert), juce::StringArray({"Close", "Turn off", "New PIN", "Forget phones"}));
    EXPECT_TRUE(Alerts::press(*alert, "Close"));
}

TEST(MainComponentWebRemote, TheDialogsCodeStandsUnderTheTextWithNoLabelOfItsOwn)
{
    // Guards against the view's component name written above the code, where the dialog draws a custom
    // component's name.
    RemoteRig r;
    auto* server = r.main->webRemoteHost().server();
    // One loopback and one local address: the code has to name the second.
    server->interfaceAddresses = [] { return juce::StringArray{"127.0.0.1", "192.168.1.20"}; };
    r.main->webRemoteWindow().showDialog();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    ASSERT_EQ(alert->getNumCustomComponents(), 1);
    // The dialog gives its custom parts as plain components, so the cast also shows that this one
    // is the QR view.
    auto* view = dynamic_cast<QrView*>(alert->getCustomComponent(0));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Alerts::buttons(*alert).contains("New code"));
    const auto picture = alert->createComponentSnapshot(alert->getLocalBounds(), true, 1.0f);
    const auto file = artefactFile("dialog-with-code.png");
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    }
    // The band the dialog would write a name into, just above the view, holds only the background (whose
    // shade may drift by a step from row to row), no letters.
    int inked = 0;
    // Each of the 14 rows is compared with a pixel of its own, 4 to the left of the view. A
    // background that changes from row to row is therefore not counted as ink.
    for (int y = view->getY() - 14; y < view->getY(); ++y)
    {
        const auto background = picture.getPixelAt(view->getX() - 4, y).getBrightness();
        for (int x = view->getX(); x < view->getRight(); ++x)
            inked += std::abs(picture.getPixelAt(x, y).getBrightness() - background) > 0.1f ? 1 : 0;
    }
    EXPECT_EQ(inked, 0) << "something is written above the code: " << file.getFullPathName();
    // Cut to the view's own bounds, so the reader has to manage with the margin that the view
    // itself draws.
    const auto code = picture.getClippedImage(view->getBounds());
    const auto codeFile = artefactFile("dialog-code.png");
    {
        juce::FileOutputStream out(codeFile);
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(code, out));
    }
    juce::ChildProcess zbar;
    ASSERT_TRUE(zbar.start(juce::StringArray{"zbarimg", "--raw", "-q", codeFile.getFullPathName()},
                           juce::ChildProcess::wantStdOut));
    // The pairing code after the address is not known to the test, so the start of the text is
    // compared.
    EXPECT_TRUE(zbar.readAllProcessOutput().trim().startsWith("http://192.168.1.20:" + juce::String(r.port) +
                                                              "/?pair="));
    EXPECT_TRUE(Alerts::press(*alert, "Close"));
}

// Guards against a phone's pad key that changed the pads behind the views' backs, and pad changes the pages
// learnt of only at a later tick.
TEST(MainComponentWebRemote, APadChangeReachesTheViewsAndThePagesAtOnce)
{
    RemoteRig r;
    auto& pads = r.main->getEngine().samplePads();
    int told = 0;
    // Counts into told for as long as it lives, so it has to be in place before the command.
    const PadChanges counted(pads, told);
    const auto letter = freeLetter(r.main->commandRegistry(), {});
    ASSERT_TRUE(letter.isNotEmpty());
    ASSERT_TRUE(r.command(R"({"c":"padkey","i":2,"key":")" + letter.toLowerCase() + "\"}"));
    EXPECT_EQ(pads.pad(2).key, (int) letter[0]);
    // More than one notice is allowed, as the test asks whether the views were told and not how
    // often.
    EXPECT_GE(told, 1) << "the phone's key reached the registered views";

    // Made in the window, read by a phone before any message (and so any tick) ran.
    pads.setPadKey(3, letter[0]);
    // The request blocks this thread, so no message can run between the change and the answer: the
    // document must already hold the new key. The letter was on pad 2, and giving it to pad 3
    // takes it away there.
    const auto state = r.state();
    ASSERT_TRUE(state["sp"].isArray());
    EXPECT_EQ(state["sp"][3]["k"].toString(), letter);
    EXPECT_EQ(state["sp"][2]["k"].toString(), "");
}

// Guards against the web remote's host going with its window, or its server outliving the window that
// made it: the session keeps the host, the window's going closes the server and leaves no frame behind,
// and a window made later starts a server on the same host that acts on the model.
TEST(MainComponentWebRemote, TheHostIsTheSessionsAndItsServerGoesWithTheWindow)
{
    // Declared before the session, so the folder outlives the session and its windows.
    TempHome home;
    AppSession session([] {});
    auto& host = session.webRemote();
    const juce::File settings = home.file("remote/webremote.json");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText("{\"enabled\": true}");

    // Held by pointer, as the test ends this window and makes another while the session goes on.
    auto main = std::make_unique<MainComponent>(session);
    ASSERT_EQ(&main->webRemoteHost(), &host);
    host.setup(settings.getFullPathName(), true);
    ASSERT_TRUE(host.server() != nullptr && host.server()->isRunning());
    ASSERT_NE(host.server(), nullptr);
    ASSERT_FALSE(main->getScenes().empty());
    EXPECT_EQ(juce::JSON::parse(host.stateJson())["scenes"].size(), (int) main->getScenes().size());

    main.reset();
    EXPECT_EQ(host.server(), nullptr) << "the server goes with the window that made it";
    // The host still answers without a window, with a document that holds no scenes.
    EXPECT_EQ(juce::JSON::parse(host.stateJson())["scenes"].size(), 0) << "no frame of the gone window";

    // No setup call this time: the host still has the settings from before, and making the window
    // is enough to start a server.
    main = std::make_unique<MainComponent>(session);
    ASSERT_EQ(&main->webRemoteHost(), &host);
    EXPECT_NE(host.server(), nullptr) << "the later window makes its server on the session's host";
    auto* master = main->findStrip(ChannelType::master, 1);
    ASSERT_NE(master, nullptr);
    // Set through the host and read back from the session's model, which shows that the host is
    // joined to the new window and not to the one that went.
    ASSERT_TRUE(host.setChannelFader(ChannelType::master, 1, -12.0));
    EXPECT_NEAR(session.mixerModel().channelState(4, 1)->faderDb, -12.0, 1.0e-6);
    main.reset();
}
