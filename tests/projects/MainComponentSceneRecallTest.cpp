#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/VellCables.h"
#include "mainwindow/MainComponent.h"
#include "projects/StripMutes.h"
#include "strip/ChannelStrip.h"
#include "app/PlistFile.h"
#include "support/Alerts.h"
#include "support/BlockDriver.h"
#include "support/FakeAudioDevice.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/Signals.h"
#include "support/TempHome.h"
#include "support/X11Support.h"
#include "support/NoAudioDevice.h"

#include <numbers>

namespace
{
constexpr float amplitude = 0.5f;
constexpr double toneHz = 500.0;
const float toneSlope = (float) (2.0 * std::numbers::pi * toneHz / 48000.0 * amplitude);

/** Lists a device of that name as the main window's one present device, in place of its open one. */
void listDevice(MainComponent& main, const juce::String& name)
{
    main.hardwareControl().listPresentDevicesWith(
        [name]
        {
            VellCables::Device device;
            device.name = name;
            device.numInputs = device.numOutputs = 2;
            return std::vector<VellCables::Device>{device};
        });
}
} // namespace

// A recall while a tone plays: the mixer is rebuilt inside the fade, so the output never jumps.
TEST(MainComponentSceneRecall, ARecallWhileATonePlaysHasNoClickBeyondTheFade)
{
    X11Support::tolerateXErrors();
    TempHome home;
    auto main = std::make_unique<SessionMain>();
    runWithoutAudioDevice(*main);
    // The main window lists its open device; the test's list of present devices replaces that one.
    listDevice(*main, "Scene Device");

    // Scene 2: Audio 1 gets a gate that stays open for the tone and its fader 6 dB down, and the scene
    // names audio hardware of its own, so the recall runs inside the scene fade.
    auto sceneA = main->getMixerState(true);
    auto sceneB = sceneA.clone();
    for (auto& record : *sceneB["strips"].getArray())
        if ((int) record["type"] == 0 && (int) record["index"] == 1)
        {
            auto* settings = record["settings"].getDynamicObject();
            ASSERT_NE(settings, nullptr);
            auto* voice = main->findStrip(ChannelType::audio, 1);
            auto s = voice->captureSettings();
            s.insertId[0] = 2;
            s.insertParams[0] = {-90.0, -40.0};
            s.fader = -6.0;
            voice->applySettings(s);
            record = voice->toChannelVar();
        }
    sceneB.getDynamicObject()->setProperty(
        "hardware", juce::JSON::parse(R"({"devices": [{"name": "Scene Device", "ins": 2,
                                               "outs": 2}], "master": "Scene Device"})"));
    auto* root = new juce::DynamicObject();
    juce::Array<juce::var> scenes;
    for (auto [name, state] : {std::pair{"A", sceneA}, std::pair{"B", sceneB}})
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("name", name);
        entry->setProperty("state", state);
        scenes.add(juce::var(entry));
    }
    root->setProperty("scenes", scenes);
    const auto file = home.file("Recall.vellnomi");
    ASSERT_TRUE(PlistFile::write(file, juce::var(root)));
    main->loadProject(file);
    ASSERT_EQ(main->getScenes().size(), 2u);
    ASSERT_TRUE(main->sceneChangesHardware(sceneB));
    ASSERT_EQ(main->findStrip(ChannelType::audio, 1)->insertEffect(0), nullptr);

    FakeAudioDevice device(64, 48000.0, 2, 2);
    auto& engine = main->getEngine();
    engine.audioDeviceAboutToStart(&device);
    auto* voiceChannel = &main->findStrip(ChannelType::audio, 1)->engineChannel();
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            const auto& order = engine.getOrderList();
            return std::find(order.begin(), order.end(), voiceChannel) != order.end();
        },
        5000));

    BlockDriver driver(engine, Signals::sine(toneHz, 48000.0, 96, amplitude));
    ASSERT_TRUE(pumpMessagesUntil([&] { return driver.written() > 9600; }, 5000));
    const auto recallAt = driver.written();
    main->recallScene(1);
    ASSERT_NE(main->findStrip(ChannelType::audio, 1)->insertEffect(0), nullptr);
    ASSERT_TRUE(pumpMessagesUntil(
        [&] {
            return engine.outputFadeGain() == 1.0f &&
                   main->mixerStateControl().stripReleases().pendingCount() == 0;
        },
        5000));
    const auto backAt = driver.written();
    ASSERT_TRUE(pumpMessagesUntil([&] { return driver.written() > backAt + 9600; }, 5000));
    driver.stop();
    const auto out = driver.output();
    // The master's pan law takes the centred tone 6 dB down; the scene's fader another 6 dB.
    const float before = Signals::peak(out, (int) recallAt - 2400, 2400);
    EXPECT_NEAR(before, amplitude / 2.0f, 0.02) << "the tone played before";
    EXPECT_NEAR(Signals::peak(out, (int) out.size() - 2400, 2400), before / 2.0f, 0.01)
        << "the scene's fader is heard afterwards";
    // Somewhere after the recall the output was silent: the fade, not luck, kept the change inaudible.
    int silentRun = 0, longest = 0;
    for (size_t i = recallAt; i < out.size(); ++i)
    {
        silentRun = out[i] == 0.0f ? silentRun + 1 : 0;
        longest = std::max(longest, silentRun);
    }
    EXPECT_GT(longest, 48 * 20) << "the recall ran inside the scene fade";
    EXPECT_LE(largestStep(out), toneSlope / 2.0f * 1.05f) << "no click anywhere";
    // The listed device does not open, which the recall says in an alert drawn by the window's
    // look-and-feel: it goes before the window does.
    Alerts::closeAll();
    main.reset();
}
