// The web-remote host over a mixer model and sample pads of the test's own, with no main window: the
// phones' commands act on the model, and the documents the pages read come from it and from the frame a
// window attaches, or from the model alone while none is attached.
#include <gtest/gtest.h>

#include "pads/SamplePads.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "webremote/WebRemoteTestClient.h"
#include "webremote/ui/WebRemoteController.h"
#include "webremote/ui/WebRemoteHost.h"

#include <map>
#include <vector>

namespace
{
constexpr int audio = 0, aux = 2;

/** A model holding two audio channels and an aux, as a project opens before any strip shows it. */
void holdChannels(MixerModel& mixer)
{
    juce::Array<juce::var> list{channelRecord(audio, 1, "Vocal"), channelRecord(audio, 2, "Guitar"),
                                channelRecord(aux, 1, "Reverb")};
    auto* state = new juce::DynamicObject();
    state->setProperty("strips", list);
    mixer.applyState(juce::var(state));
}

/** The window's side as the host sees it: two scenes, an undo step and a record of what was asked. */
struct TestFrame : WebRemoteHost::Frame
{
    juce::StringArray remoteSceneNames() override { return {"Verse", "Chorus"}; }
    int remoteActiveScene() override { return 1; }
    void remoteRecallScene(int index) override { recalled.push_back(index); }
    void remoteRunKeyCommand(const juce::String& id) override { commands.add(id); }
    bool remoteCanUndo() override { return true; }
    bool remoteCanRedo() override { return false; }
    void remotePadKeysChanged() override { ++padKeyChanges; }
    void remoteEditedMixer() override { ++mixerEdits; }
    TestFrame()
    {
        keys.setPadKeys([this](int pad) { return padKeys[pad]; },
                        [this](int pad, const juce::String& key) { padKeys[pad] = key; });
    }

    CommandRegistry& remoteCommands() override { return keys; }
    void remoteWrongPinsPiledUp(int count) override { wrongPinsTold.push_back(count); }

    /** Everything asked of the frame so far, counted. */
    juce::String asked() const
    {
        return juce::String((int) recalled.size()) + " scenes, " + juce::String(commands.size()) +
               " commands, " + juce::String(padKeyChanges) + " pad keys, " + juce::String(mixerEdits) +
               " edits, " + juce::String((int) wrongPinsTold.size()) + " warnings";
    }

    std::vector<int> recalled, wrongPinsTold;
    juce::StringArray commands;
    int padKeyChanges = 0, mixerEdits = 0;
    /** The pad keys the window's registry holds. */
    std::map<int, juce::String> padKeys;
    CommandRegistry keys;
};

/** A host over a model and pads of its own, with the test frame attached unless told otherwise. */
struct HostRig
{
    explicit HostRig(bool attachFrame = true)
    {
        holdChannels(mixer);
        if (attachFrame)
            host.attach(frame);
    }

    void send(const juce::String& json) { host.handleCommand(juce::JSON::parse(json)); }

    MixerModel mixer;
    SamplePads pads;
    TestFrame frame;
    WebRemoteHost host{mixer, pads};
};

/** A host's server running on a free port of 127.0.0.1 from settings of its own, and a phone signed in. */
struct Phone
{
    explicit Phone(WebRemoteHost& host)
    {
        using namespace WebRemoteTestClient;
        const auto settings = home.file("remote/webremote.json");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText("{\"enabled\": true}");
        host.setup(settings.getFullPathName(), true);
        if (host.server() != nullptr && host.server()->isRunning())
        {
            port = host.server()->getPort();
            token = tokenOf(signIn(port, host.server()->getPin()));
        }
    }

    /** Posts the command as the page does; false when the server did not take it. */
    bool command(const juce::String& json)
    {
        return WebRemoteTestClient::request(port, "POST", "/api/cmd", json,
                                            {{"X-Token", token.toStdString()}})
                   .status == 200;
    }

    /** Whether the state a page reads now has the channel at this place soloed. */
    bool soloShown(int place)
    {
        const auto channels = get("/api/state")["ch"];
        return place < channels.size() && (bool) channels[place]["solo"];
    }

    juce::var get(const juce::String& path)
    {
        return juce::JSON::parse(
            WebRemoteTestClient::request(port, "GET", path, {}, {{"X-Token", token.toStdString()}}).body);
    }

    TempHome home;
    /** The port the system picked for the server. */
    int port = 0;
    juce::String token;
};

} // namespace

TEST(WebRemoteHost, CommandsActOnTheModelAndTheFrameWithoutAWindow)
{
    HostRig rig;
    rig.send(R"({"c":"fader","t":0,"i":2,"db":-12.34})");
    rig.send(R"({"c":"set","t":0,"i":1,"p":"mute","v":1})");
    rig.send(R"({"c":"pan","t":2,"i":1,"v":-40})");
    EXPECT_DOUBLE_EQ(rig.mixer.channelState(audio, 2)->faderDb, -12.3);
    EXPECT_TRUE(rig.mixer.channelState(audio, 1)->mute);
    EXPECT_DOUBLE_EQ(rig.mixer.channelState(aux, 1)->pan, -40.0);
    // Each is an edit without the mouse for the window's undo history; one that changes nothing is none.
    EXPECT_EQ(rig.frame.mixerEdits, 3);
    rig.send(R"({"c":"fader","t":0,"i":99,"db":-6})");
    rig.send(R"({"c":"watchfx","t":0,"i":1,"s":0})");
    EXPECT_EQ(rig.frame.mixerEdits, 3);

    // Scenes and key commands are the window's; the pads' own keys act on the pads.
    rig.send(R"({"c":"scene","i":1})");
    rig.send(R"({"c":"scene","i":1e12})");
    EXPECT_EQ(rig.frame.recalled, std::vector<int>{1}) << "a number that would wrap is refused whole";
    rig.send(R"({"c":"cmd","id":"mixer.zoomIn"})");
    EXPECT_EQ(rig.frame.commands, juce::StringArray{"mixer.zoomIn"});
    rig.send(R"({"c":"cmd","id":"pad.stop"})");
    EXPECT_TRUE(rig.pads.isStopPending());
    EXPECT_TRUE(rig.frame.commands.size() == 1) << "the pads' stop never reaches the window";

    // A fader moved by a phone is the user's edit for the window's undo history; a refused one is none.
    EXPECT_TRUE(rig.host.setChannelFader(ChannelType::audio, 1, -6.0));
    EXPECT_EQ(rig.frame.mixerEdits, 4);
    EXPECT_FALSE(rig.host.setChannelFader(ChannelType::audio, 9, -6.0));
    EXPECT_EQ(rig.frame.mixerEdits, 4);
}

TEST(WebRemoteHost, StateAndTargetsComeFromTheModelAndTheFrame)
{
    HostRig rig;
    rig.mixer.setChannelSolo(audio, 2, true);
    const auto state = juce::JSON::parse(rig.host.stateJson());
    const auto* channels = state["ch"].getArray();
    ASSERT_NE(channels, nullptr);
    ASSERT_EQ(channels->size(), 3);
    EXPECT_EQ((*channels)[1]["n"].toString(), "Guitar");
    EXPECT_TRUE((bool) (*channels)[1]["solo"]);
    EXPECT_EQ(juce::JSON::toString(state["scenes"], true), R"(["Verse", "Chorus"])");
    EXPECT_EQ((int) state["scene"], 1);
    EXPECT_EQ(state["sp"].getArray()->size(), SamplePads::numPads);
    EXPECT_EQ((int) state["ud"], 1);
    EXPECT_EQ((int) state["rd"], 0);

    const auto targets = juce::JSON::parse(rig.host.targetsJson());
    juce::StringArray groups;
    for (const auto& group : *targets["groups"].getArray())
        groups.add(group["g"].toString());
    EXPECT_EQ(groups, (juce::StringArray{"Vocal", "Guitar", "Reverb", "Scenes", "Key Commands"}));
}

TEST(WebRemoteHost, ARunningServerCarriesAPhonesCommandToTheModelAndTheStateBack)
{
    using namespace WebRemoteTestClient;
    TempHome home;
    HostRig rig;
    const auto settings = home.file("remote/webremote.json");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText("{\"enabled\": true}");
    rig.host.setup(settings.getFullPathName(), true);
    auto* server = rig.host.server();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->isRunning());
    const int port = server->getPort();
    const auto token = tokenOf(signIn(port, server->getPin()));
    ASSERT_EQ(request(port, "POST", "/api/cmd", R"({"c":"fader","t":0,"i":1,"db":-6})",
                      {{"X-Token", token.toStdString()}})
                  .status,
              200);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.mixer.channelState(audio, 1)->faderDb == -6.0; }, 5000));
    const auto state =
        juce::JSON::parse(request(port, "GET", "/api/state", {}, {{"X-Token", token.toStdString()}}).body);
    EXPECT_EQ((double) state["ch"][0]["fader"], -6.0) << "the command pushed the fresh state";
    rig.host.close();
    EXPECT_EQ(rig.host.server(), nullptr);
}

TEST(WebRemoteHost, WithNoWindowAPhoneMovesAFaderFiresAPadAndReadsTheModelsState)
{
    HostRig rig(false);
    Phone phone(rig.host);
    ASSERT_TRUE(phone.token.isNotEmpty());
    ASSERT_TRUE(phone.command(R"({"c":"fader","t":0,"i":2,"db":-9.96})"));
    ASSERT_TRUE(phone.command(R"({"c":"cmd","id":"pad.5"})"));
    // What only a window could do is left alone, and the commands after it still arrive.
    ASSERT_TRUE(phone.command(R"({"c":"scene","i":0})"));
    ASSERT_TRUE(phone.command(R"({"c":"cmd","id":"tempo.tap"})"));
    ASSERT_TRUE(phone.command(R"({"c":"padkey","i":0,"key":"q"})"));
    ASSERT_TRUE(phone.command(R"({"c":"set","t":2,"i":1,"p":"mute","v":1})"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.mixer.channelState(aux, 1)->mute; }, 5000));
    EXPECT_DOUBLE_EQ(rig.mixer.channelState(audio, 2)->faderDb, -10.0);
    EXPECT_FLOAT_EQ(rig.pads.pad(4).pendingVelocity.load(), 1.0f) << "pad 5 fired at full velocity";
    EXPECT_EQ(rig.pads.pad(0).key, 0) << "no pad key without the window's key commands to check it against";

    const auto state = phone.get("/api/state");
    ASSERT_EQ(state["ch"].size(), 3);
    EXPECT_EQ((double) state["ch"][1]["fader"], -10.0);
    EXPECT_TRUE((bool) state["ch"][2]["mute"]);
    EXPECT_EQ(juce::JSON::toString(state["scenes"], true), "[]");
    EXPECT_EQ((int) state["scene"], -1);
    EXPECT_EQ(state["sp"].size(), SamplePads::numPads);
    EXPECT_EQ((int) state["ud"], 0);
    EXPECT_EQ((int) state["rd"], 0);

    // Kept fresh by the host's own pace, with nothing else ticking: a change made on the model, not by a
    // phone, reaches a page that polls, and so do the targets.
    rig.mixer.setChannelSolo(audio, 1, true);
    EXPECT_TRUE(pumpMessagesUntil([&] { return phone.soloShown(0); }, 5000));
    juce::var targets;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            targets = phone.get("/api/targets");
            return targets["groups"].size() > 0;
        },
        10000));
    juce::StringArray groups;
    for (const auto& group : *targets["groups"].getArray())
        groups.add(group["g"].toString());
    EXPECT_EQ(groups, (juce::StringArray{"Vocal", "Guitar", "Reverb", "Scenes", "Key Commands"}));
    EXPECT_EQ(targets["groups"][3]["items"].size(), 0) << "no window, no scenes";
}

TEST(WebRemoteHost, AnAttachedFrameServesTheScenesAndNothingReachesItOnceDetached)
{
    HostRig rig;
    const auto scenesOf = [&rig]
    {
        const auto state = juce::JSON::parse(rig.host.stateJson());
        return juce::JSON::toString(state["scenes"], true) + " " + state["scene"].toString() + " " +
               state["ud"].toString();
    };
    juce::String letter;
    for (int c = 'A'; c <= 'Z' && letter.isEmpty(); ++c)
        if (KeyCommands::commandForKey(rig.frame.keys, juce::KeyPress(c)).isEmpty())
            letter = juce::String::charToString((juce::juce_wchar) c);
    ASSERT_TRUE(letter.isNotEmpty());
    const auto everything = [&rig, &letter]
    {
        rig.send(R"({"c":"scene","i":1})");
        rig.send(R"({"c":"cmd","id":"mixer.zoomIn"})");
        rig.send(R"({"c":"padkey","i":3,"key":")" + letter + "\"}");
        rig.host.setChannelFader(ChannelType::audio, 1, -3.0);
    };
    everything();
    EXPECT_EQ(rig.frame.recalled, std::vector<int>{1});
    EXPECT_EQ(rig.frame.commands, juce::StringArray{"mixer.zoomIn"});
    EXPECT_EQ(rig.frame.padKeyChanges, 1);
    EXPECT_EQ(rig.frame.padKeys[3], letter);
    EXPECT_EQ(rig.frame.mixerEdits, 1);
    EXPECT_EQ(scenesOf(), R"(["Verse", "Chorus"] 1 1)");

    // Another window's going leaves this one attached.
    TestFrame other;
    rig.host.detach(other);
    EXPECT_EQ(rig.host.frame(), &rig.frame);

    rig.host.detach(rig.frame);
    EXPECT_EQ(rig.host.frame(), nullptr);
    rig.send(R"({"c":"padkey","i":3,"key":""})");
    const auto before = rig.frame.asked();
    everything();
    EXPECT_EQ(scenesOf(), "[] -1 0");
    EXPECT_EQ(rig.frame.asked(), before);
    EXPECT_EQ(rig.frame.padKeys[3], letter) << "the pad keys are the window's to change";
    EXPECT_DOUBLE_EQ(rig.mixer.channelState(audio, 1)->faderDb, -3.0) << "the model still moves";
}

TEST(WebRemoteHost, WrongPinsPiledUpWithNoWindowAreToldToTheNextOneAttachedOnce)
{
    HostRig rig(false);
    Phone phone(rig.host);
    auto* server = rig.host.server();
    ASSERT_NE(server, nullptr);
    juce::uint32 now = 1000;
    server->clock = [&now] { return now += 61000; }; // no try waits here
    ASSERT_TRUE(WebRemoteTestClient::guessWrongPins(*server, phone.port, 10));
    rig.host.tick(1);
    rig.host.attach(rig.frame);
    rig.host.tick(2);
    rig.host.tick(3);
    EXPECT_EQ(rig.frame.wrongPinsTold, std::vector<int>{10});
}

TEST(WebRemoteController, AttachesItsWindowWhileItLivesAndTurnsTheServerOnAndOff)
{
    HostRig rig(false);
    Phone phone(rig.host);
    juce::Component window;
    {
        WebRemoteController controller(rig.host, rig.frame, window);
        EXPECT_EQ(rig.host.frame(), &rig.frame);
        EXPECT_TRUE(controller.dialogText().startsWith("Web Remote is ON\n\n"));
        controller.handleDialogResult(1);
        EXPECT_FALSE(rig.host.server()->isRunning());
        EXPECT_FALSE(
            (bool) juce::JSON::parse(phone.home.file("remote/webremote.json").loadFileAsString())["enabled"]);
        EXPECT_TRUE(controller.dialogText().startsWith("Web Remote is OFF\n\n"));
        controller.handleDialogResult(1);
        EXPECT_TRUE(rig.host.server()->isRunning());
    }
    EXPECT_EQ(rig.host.frame(), nullptr);
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0)
        << "a dialog waiting to open again opens no more once its window went";
    // Turned on again, the host keeps the pages fresh on its own pace.
    rig.mixer.setChannelSolo(audio, 2, true);
    EXPECT_TRUE(pumpMessagesUntil([&] { return phone.soloShown(1); }, 5000));
}
