// An insert slot's choice made by the mixer model's operation, as the web remote or a scene makes it, and
// a copy between strips by the strip's key command, on the real main window: the strip shows it, the
// engine plays through it, and Undo takes it back. A value moved in the effect's window is the model's at
// once, so a scene stored right after holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "mainwindow/MainComponent.h"
#include "setup/KeyCommands.h"
#include "strip/ChannelStrip.h"
#include "strip/InsertChooser.h"
#include "strip/StripButtons.h"
#include "support/BlockDriver.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/NoAudioDevice.h"
#include "support/EngineOrder.h"
#include "support/Signals.h"

namespace
{
constexpr int audio = (int) ChannelType::audio;

/** The peak of output 1 over the last 50 ms that the driver recorded after waiting for 100 ms more:
    long enough for a glide to settle. */
float settledPeak(const BlockDriver& driver)
{
    const auto from = driver.written();
    if (!pumpMessagesUntil([&] { return driver.written() > from + 4800 + 2400; }, 5000))
        return -1.0f;
    const auto out = driver.output();
    return Signals::peak(out, (int) out.size() - 2400, 2400);
}

/** Whether the channel, silenced while an undo replaced its inserts, is heard again within the time: the
    delayed release ran and the audio thread's ramp reached full level. Until then the output holds the
    fade's silence, however long a fixed wait would have been. */
bool releasedAfterChainChange(MainComponent& main, const AudioEngine::Channel& channel)
{
    const auto& releases = main.mixerStateControl().stripReleases();
    return pumpMessagesUntil(
        [&]
        {
            return releases.pendingCount() == 0 && channel.fadeTarget.load() == 1.0f &&
                   channel.fadeAcknowledged.load() == channel.fadeRequested.load();
        },
        5000);
}

/** A Utility at -12 dB with its stored values, the way a scene or the remote hands a slot's choice over. */
MixerModel::InsertChoice utilityAtMinus12()
{
    MixerModel::InsertChoice utility;
    utility.id = EffectTypeId::utility;
    utility.params = {-12.0, 0.0, 100.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    utility.np = (int) utility.params.size();
    return utility;
}

/** The main window, its engine started at 64 samples and 48 kHz and played by the test's own driver
    instead of a device; stopped as the test ends, however it ends. */
class MainComponentInsertChoice : public ::testing::Test
{
protected:
    MainComponentInsertChoice()
    {
        runWithoutAudioDevice(main);
        engine.audioDeviceAboutToStart(&device);
    }
    ~MainComponentInsertChoice() override { engine.audioDeviceStopped(); }

    MainWindowRig rig;
    MainComponent& main = *rig.main;
    FakeAudioDevice device{64, 48000.0, 2, 2};
    AudioEngine& engine = main.getEngine();
};
} // namespace

TEST_F(MainComponentInsertChoice, AModelsChoiceShowsInTheStripSoundsInTheEngineAndUndoTakesItBack)
{
    auto* strip = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    auto* voice = &strip->engineChannel();
    ASSERT_TRUE(joinsEngineOrder(engine, voice));
    main.noteMixerChange();

    BlockDriver driver(engine, Signals::sine(500.0, 48000.0, 96, 0.5f));
    const float open = settledPeak(driver);
    ASSERT_GT(open, 0.1f) << "the tone reaches the output";

    const auto utility = utilityAtMinus12();
    ASSERT_TRUE(main.mixerModel().setChannelInsert(audio, 1, 0, utility));
    EXPECT_EQ(strip->insertBox(0).getSelectedId(), EffectTypeId::utility) << "the slot shows the choice";
    auto* made = strip->insertEffect(0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeId(), EffectTypeId::utility);
    EXPECT_FLOAT_EQ(made->getParam(0), -12.0f) << "with its stored gain";
    EXPECT_EQ(strip->engineChannel().inserts[0].load(), made) << "published to the audio thread";
    EXPECT_EQ(strip->insertEditorWindow(0), nullptr) << "a choice made elsewhere opens no editor";
    EXPECT_EQ(main.mixerModel().channelInsert(audio, 1, 0)->id, EffectTypeId::utility);

    const float through = settledPeak(driver);
    EXPECT_NEAR(through / open, 0.2512f, 0.01f) << "the tone comes out 12 dB down";

    // A fresh choice without values is made on the strip's tick, with the effect's defaults.
    MixerModel::InsertChoice fresh;
    fresh.id = EffectTypeId::utility;
    fresh.bypassed = true;
    ASSERT_TRUE(main.mixerModel().setChannelInsert(audio, 1, 1, fresh));
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip->insertEffect(1) != nullptr; }, 5000));
    EXPECT_EQ(strip->engineChannel().inserts[1].load(), strip->insertEffect(1));
    EXPECT_TRUE(strip->engineChannel().insertBypassed[1].load());
    EXPECT_EQ(strip->insertEditorWindow(1), nullptr);

    main.noteMixerChange();
    main.undoMixer();
    ASSERT_TRUE(pumpMessagesUntil([&] { return strip->insertEffect(0) == nullptr; }, 5000));
    EXPECT_EQ(strip->insertBox(0).getSelectedId(), InsertChooser::emptyId);
    EXPECT_EQ(strip->insertEffect(1), nullptr);
    EXPECT_EQ(strip->engineChannel().inserts[0].load(), nullptr);
    ASSERT_TRUE(releasedAfterChainChange(main, strip->engineChannel())) << "the channel is heard again";
    const float undone = settledPeak(driver);
    EXPECT_NEAR(undone / open, 1.0f, 0.01f) << "the tone is back at its level";

    driver.stop();
}

TEST_F(MainComponentInsertChoice, AnInsertCopiedToAnotherStripByTheKeyCommandIsHeardThereAndUndoTakesItBack)
{
    auto* source = main.findStrip(ChannelType::audio, 1);
    auto* target = main.findStrip(ChannelType::audio, 2);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    auto& model = main.mixerModel();

    // The tone reaches the output through the second channel alone; the first, muted, holds the
    // Utility at -12 dB that is copied.
    auto routed = target->captureSettings();
    routed.inputId = source->inputId();
    routed.outputId = source->outputId();
    target->applySettings(routed);
    ASSERT_TRUE(model.setChannelMute(audio, 1, true));
    const auto utility = utilityAtMinus12();
    ASSERT_TRUE(model.setChannelInsert(audio, 1, 0, utility));
    auto* voice = &target->engineChannel();
    ASSERT_TRUE(joinsEngineOrder(engine, voice));
    main.noteMixerChange();

    BlockDriver driver(engine, Signals::sine(500.0, 48000.0, 96, 0.5f));
    const float open = settledPeak(driver);
    ASSERT_GT(open, 0.1f) << "the tone reaches the output";

    // The first selected strip's inserts go to the next shown one by the key given to the command.
    main.loadKeyCommands();
    model.deselectAll();
    source->setSelected(true);
    KeyCommands::setKey(main.commandRegistry(), "channel.copyInserts",
                        juce::KeyPress(juce::KeyPress::F6Key).getTextDescription());
    ASSERT_TRUE(main.keyPressed(juce::KeyPress(juce::KeyPress::F6Key)));
    EXPECT_EQ(target->insertBox(0).getSelectedId(), EffectTypeId::utility) << "the slot shows the copy";
    auto* copy = target->insertEffect(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source->insertEffect(0)) << "an effect of its own";
    EXPECT_FLOAT_EQ(copy->getParam(0), -12.0f) << "with its source's gain";
    EXPECT_EQ(target->engineChannel().inserts[0].load(), copy) << "published to the audio thread";
    EXPECT_EQ(model.channelInsert(audio, 2, 0)->id, EffectTypeId::utility);
    EXPECT_EQ(source->insertEffect(0)->typeId(), EffectTypeId::utility) << "a copy keeps the source";
    const float through = settledPeak(driver);
    EXPECT_NEAR(through / open, 0.2512f, 0.01f) << "the tone comes out 12 dB down";

    main.noteMixerChange();
    main.undoMixer();
    ASSERT_TRUE(pumpMessagesUntil([&] { return target->insertEffect(0) == nullptr; }, 5000));
    EXPECT_EQ(target->insertBox(0).getSelectedId(), InsertChooser::emptyId);
    EXPECT_EQ(target->engineChannel().inserts[0].load(), nullptr);
    EXPECT_EQ(source->insertEffect(0)->typeId(), EffectTypeId::utility) << "the source keeps its own";
    ASSERT_TRUE(releasedAfterChainChange(main, target->engineChannel())) << "the channel is heard again";
    const float undone = settledPeak(driver);
    EXPECT_NEAR(undone / open, 1.0f, 0.01f) << "the tone is back at its level";

    model.deselectAll();
    driver.stop();
}

TEST_F(MainComponentInsertChoice,
       AParameterMovedInAnEffectWindowIsInASceneStoredRightAfterWithoutAskingTheStrip)
{
    auto* strip = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    auto& model = main.mixerModel();
    ASSERT_TRUE(model.setChannelInsert(audio, 1, 0, utilityAtMinus12()));
    auto* effect = strip->insertEffect(0);
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(strip->openInsertEditor(0));
    auto* window = strip->insertEditorWindow(0);
    ASSERT_NE(window, nullptr);
    // The first knob or fader of the editor that moves a parameter of the effect when it is dragged.
    std::vector<juce::Slider*> knobs;
    std::function<void(juce::Component&)> collect = [&](juce::Component& c)
    {
        if (auto* slider = dynamic_cast<juce::Slider*>(&c); slider != nullptr && slider->isEnabled())
            knobs.push_back(slider);
        for (auto* child : c.getChildren())
            collect(*child);
    };
    collect(*window);
    ASSERT_FALSE(knobs.empty()) << "the editor shows its parameters";
    ASSERT_TRUE(pumpPostedMessages());
    model.deliverChannelChanges();
    model.channelRecords();
    const int reads = model.viewRecordReads();

    std::vector<float> before;
    for (int j = 0; j < effect->numParams(); ++j)
        before.push_back(effect->getParam(j));
    int moved = -1;
    for (auto* knob : knobs)
    {
        const double target = knob->getValue() > knob->getMinimum() ? knob->getMinimum() : knob->getMaximum();
        knob->setValue(target, juce::sendNotificationSync);
        for (int j = 0; j < effect->numParams() && moved < 0; ++j)
            if (effect->getParam(j) != before[(size_t) j])
                moved = j;
        if (moved >= 0)
            break;
    }
    ASSERT_GE(moved, 0) << "a control of the window moved a parameter";

    main.storeActiveScene();
    ASSERT_GE(main.getActiveScene(), 0);
    const auto& scene = main.getScenes()[(size_t) main.getActiveScene()].state;
    const auto* strips = scene["strips"].getArray();
    ASSERT_NE(strips, nullptr);
    bool found = false;
    for (const auto& record : *strips)
        if ((int) record["type"] == audio && (int) record["index"] == 1)
        {
            found = true;
            const auto stored = ChannelSettings::fromVar(record["settings"]);
            ASSERT_GT((int) stored.insertParams[0].size(), moved);
            EXPECT_EQ((float) stored.insertParams[0][(size_t) moved], effect->getParam(moved))
                << "the scene holds the value the window moved";
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(model.viewRecordReads(), reads) << "the record came from the model, not from the strip";
    strip->closeInsertEditor(0);
}
