// The web-remote host over a mixer model and sample pads of the test's own, with no main window: the
// phones' commands act on the model, and the documents the pages read come from it and from the frame.
#include <gtest/gtest.h>

#include "pads/SamplePads.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "support/ChannelRecord.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"
#include "webremote/WebRemoteTestClient.h"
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
    juce::Component& remoteDialogParent() override { return window; }
    CommandRegistry& remoteCommands() override { return keys; }

    std::vector<int> recalled;
    juce::StringArray commands;
    int padKeyChanges = 0, mixerEdits = 0;
    juce::Component window;
    CommandRegistry keys;
};

struct HostRig
{
    HostRig() { holdChannels(mixer); }

    void send(const juce::String& json) { host.handleCommand(juce::JSON::parse(json)); }

    MixerModel mixer;
    SamplePads pads;
    TestFrame frame;
    WebRemoteHost host{mixer, pads, frame};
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
    EXPECT_EQ(rig.frame.mixerEdits, 1);
    EXPECT_FALSE(rig.host.setChannelFader(ChannelType::audio, 9, -6.0));
    EXPECT_EQ(rig.frame.mixerEdits, 1);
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
    HeldPort held;
    const auto settings = home.file("remote/webremote.json");
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText("{\"enabled\": true, \"port\": " + juce::String(held.port) + "}");
    rig.host.setup(settings.getFullPathName());
    auto* server = rig.host.server();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->isRunning());
    const auto token = tokenOf(signIn(held.port, server->getPin()));
    ASSERT_EQ(request(held.port, "POST", "/api/cmd", R"({"c":"fader","t":0,"i":1,"db":-6})",
                      {{"X-Token", token.toStdString()}})
                  .status,
              200);
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.mixer.channelState(audio, 1)->faderDb == -6.0; }, 5000));
    const auto state = juce::JSON::parse(
        request(held.port, "GET", "/api/state", {}, {{"X-Token", token.toStdString()}}).body);
    EXPECT_EQ((double) state["ch"][0]["fader"], -6.0) << "the command pushed the fresh state";
    rig.host.close();
    EXPECT_EQ(rig.host.server(), nullptr);
}
