#include <gtest/gtest.h>

#include <ebur128.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripController.h"
#include "strip/ChannelStrip.h"
#include "support/ChannelRecord.h"
#include "support/CountedLayout.h"
#include "support/DocksSettingsFrame.h"
#include "support/X11Support.h"
#include "support/Artefacts.h"
#include "support/LoudnessSignals.h"
#include "support/Signals.h"
#include "support/StripMixer.h"

#include <algorithm>
#include <cmath>

using MeterStripUi::Content;

namespace
{
/** The engine with three audio strips (1 and 2 on input pairs 1 and 2, 3 silent) and the master, a
    Meter Suite as the engine's meter-source effect, and a host as the main window would fill it: the
    strips sorted by their x position, the suite measuring the chosen channel after its fader. */
struct LiveMixer
{
    LiveMixer()
    {
        for (int i = 1; i <= 3; ++i)
        {
            audio.push_back(std::make_unique<ChannelStrip>(model, ChannelType::audio, i));
            auto s = StripMixer::onPairOne();
            s.inputId = i == 3 ? IoRouting::noInputId : IoRouting::inputPairId(i);
            audio.back()->applySettings(s);
        }
        // Placed in the mixer in the order Audio 2, Audio 1, Audio 3, Master.
        const int x[] = {100, 0, 200};
        for (size_t i = 0; i < audio.size(); ++i)
        {
            audio[i]->setBounds(x[i], 0, 90, 600);
            audio[i]->setVisible(true);
        }
        mix.master.setBounds(300, 0, 90, 600);
        mix.master.setVisible(true);

        auto made = makeMeterSuite();
        suite = dynamic_cast<MeterSuite*>(made.get());
        mix.rig.engine.setMonitorEffect(std::move(made));
        mix.rig.engine.setMonitorChannel(&mix.master.engineChannel());

        host.channels = [this]
        {
            std::vector<ChannelStrip*> all{&mix.master};
            for (auto& a : audio)
                all.push_back(a.get());
            std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
            std::vector<MeterStripUi::ChannelKey> keys;
            for (auto* s : all)
                keys.emplace_back((int) s->getType(), s->getNumber());
            return keys;
        };
        host.mixer = &model.model();
        host.meterSuite = [this] { return suite; };
        host.meterSuites = &mix.rig.engine.meterSuites();
        host.inputChannel = [this]() -> std::optional<MeterStripUi::ChannelKey>
        {
            for (const auto& key : host.channels())
                if (auto* s = model.findStrip(key.first, key.second);
                    s != nullptr && &s->engineChannel() == mix.rig.engine.getMonitorChannel())
                    return key;
            return std::nullopt;
        };
        host.setInputChannel = [this](std::optional<MeterStripUi::ChannelKey> key)
        {
            auto* s = key ? model.findStrip(key->first, key->second) : nullptr;
            mix.rig.engine.setMonitorChannel(s != nullptr ? &s->engineChannel() : nullptr);
        };
        host.loadPanels = [] { return juce::String("open,num,level,field,"); };
        host.loadLarge = [] { return true; };
        tickStrips();
    }

    ~LiveMixer()
    {
        mix.rig.engine.setMonitorChannel(nullptr);
        mix.rig.engine.setMonitorEffect(nullptr);
    }

    void tickStrips() { mix.tick({audio[0].get(), audio[1].get(), audio[2].get()}); }

    /** Plays stereo signals on input pairs 1 and 2 (empty: silence) through the engine; every 33 ms the
        strips and the Meter Strip tick as the main window's timer and the strip's own would. The master's
        left output is kept for the reference meter. */
    void play(const std::vector<float>& one, const std::vector<float>& two, Content* strip)
    {
        play({one, one, two, two}, strip);
    }

    /** The same with both channels of both pairs given; `perTick` runs after the Meter Strip's tick, as
        the timers of its other views would. */
    void play(const std::vector<EngineRig::Signal>& inputs, Content* strip,
              const std::function<void()>& perTick = {})
    {
        size_t longest = 0;
        for (const auto& i : inputs)
            longest = std::max(longest, i.size());
        const int total = (int) longest;
        const int block = mix.rig.block, tick = 1600;
        std::vector<EngineRig::Signal> out;
        for (int at = 0, next = tick; at < total; at += block)
        {
            const int n = std::min(block, total - at);
            mix.rig.runBlock(n, inputs, at, &out);
            if (at + n >= next)
            {
                next += tick;
                tickStrips();
                if (strip != nullptr)
                    strip->timerCallback();
                if (perTick)
                    perTick();
            }
        }
        masterLeft.insert(masterLeft.end(), out[0].begin(), out[0].end());
        masterRight.insert(masterRight.end(), out[1].begin(), out[1].end());
    }

    MixerStrips model;
    StripMixer mix{model};
    std::vector<std::unique_ptr<ChannelStrip>> audio;
    MeterSuite* suite = nullptr;
    MeterStripUi::Host host;
    std::vector<float> masterLeft, masterRight;
};

/** The window the Meter Strip's controller sits in, with nothing around it but its settings. */
struct MeterFrame : PlainDocksFrame
{
    juce::TextButton metersButton;
    CountedLayout layout;
    DocksController docks{windowSettings, window, docksLayout};
};

/** The column whose name reads so, or null. */
Content::Column* columnNamed(Content& content, const juce::String& name)
{
    for (auto& column : content.columns)
        if (column->name.getText() == name)
            return column.get();
    return nullptr;
}

double referenceLoudness(const std::vector<float>& left, const std::vector<float>& right, int mode)
{
    auto* st = ebur128_init(2, 48000, mode);
    std::vector<float> frames(left.size() * 2);
    for (size_t i = 0; i < left.size(); ++i)
    {
        frames[2 * i] = left[i];
        frames[2 * i + 1] = right[i];
    }
    ebur128_add_frames_float(st, frames.data(), left.size());
    double value = 0.0;
    if (mode == EBUR128_MODE_I)
        ebur128_loudness_global(st, &value);
    else
        ebur128_loudness_shortterm(st, &value);
    ebur128_destroy(&st);
    return value;
}
} // namespace

TEST(MeterStripLive, OneColumnPerChannelInMixerOrderWithPeakHoldFromTheRunningEngine)
{
    LiveMixer live;
    Content content(live.host);
    content.setSize(1200, 600);
    ASSERT_EQ(content.columns.size(), 4u);
    const juce::String order[] = {live.audio[0]->getName(), live.audio[1]->getName(),
                                  live.audio[2]->getName(), live.mix.master.getName()};
    EXPECT_EQ(content.columns[0]->name.getText(), live.audio[1]->getName()) << "Audio 2 sits leftmost";
    EXPECT_EQ(content.columns[1]->name.getText(), live.audio[0]->getName());
    EXPECT_EQ(content.columns[3]->name.getText(), live.mix.master.getName());

    // -12 dBFS on Audio 2, -30 dBFS on Audio 1, then silence: the readouts keep the peaks.
    const int second = 48000;
    const auto loud = Signals::sine(997.0, 48000.0, second, std::pow(10.0f, -12.0f / 20.0f));
    const auto soft = Signals::sine(997.0, 48000.0, second, std::pow(10.0f, -30.0f / 20.0f));
    live.play(soft, loud, &content);
    auto& audio2 = *content.columns[0];
    auto& audio1 = *content.columns[1];
    EXPECT_NEAR(audio2.left, -12.0f, 0.5f);
    EXPECT_NEAR(audio1.right, -30.0f, 0.5f);
    EXPECT_EQ(content.columns[2]->left, -100.0f) << "the silent channel";
    live.play(std::vector<float>((size_t) (2 * second), 0.0f), {}, &content);
    EXPECT_LT(audio2.left, -60.0f) << "the bar falls in silence";
    EXPECT_NEAR(audio2.readout.getText().getFloatValue(), -12.0f, 0.5f) << audio2.readout.getText();
    EXPECT_NEAR(audio1.readout.getText().getFloatValue(), -30.0f, 0.5f) << audio1.readout.getText();
    EXPECT_EQ(content.columns[2]->readout.getText(), "-inf");
    EXPECT_TRUE(audio2.getDescription().startsWith("Level in dB, peak -1")) << audio2.getDescription();

    // A click on the readout forgets the peak; the next readout tick shows it.
    const auto r = audio2.readout.getBounds().getCentre().toFloat();
    audio2.mouseDown(juce::MouseEvent(
        juce::Desktop::getInstance().getMainMouseSource(), r, juce::ModifierKeys::leftButtonModifier, 1.0f, 0,
        0, 0, 0, &audio2, &audio2, juce::Time::getCurrentTime(), r, juce::Time::getCurrentTime(), 1, false));
    for (int i = 0; i < 8; ++i)
        content.timerCallback();
    EXPECT_EQ(audio2.readout.getText(), "-inf");
}

TEST(MeterStripLive, TheLoudnessPanelReadsTheTech3341TonesAsTheStandardSays)
{
    LiveMixer live;
    Content content(live.host);
    content.setSize(1400, 700);
    auto* loudness = dynamic_cast<MeterStripUi::PartBody*>(content.boxes[0]->body.get());
    ASSERT_NE(loudness, nullptr);
    ASSERT_EQ(loudness->compact.pinnedSuite(), live.suite)
        << "the panel shows the engine's meter-source suite";
    ASSERT_EQ(content.inputList.getText(), live.mix.master.getName());

    // Case 1: a stereo 1 kHz sine at -23 dBFS for 20 s reads -23.0 LUFS integrated and short-term.
    const auto tone = LoudnessSignals::tones({{-23.0, 20.0}}, 48000.0);
    live.play(tone, {}, &content);
    auto* shown = loudness->compact.pinnedSuite();
    EXPECT_NEAR(shown->integratedLufs.load(), -23.0f, 0.1f);
    EXPECT_NEAR(shown->shortTermLufs.load(), -23.0f, 0.1f);
    const double reference = referenceLoudness(live.masterLeft, live.masterRight, EBUR128_MODE_I);
    EXPECT_NEAR(shown->integratedLufs.load(), reference, 0.1) << "libebur128 on what the master played";
    EXPECT_NEAR(shown->shortTermLufs.load(),
                referenceLoudness(live.masterLeft, live.masterRight, EBUR128_MODE_S), 0.1);

    // Case 3: -36, -23, -36 dBFS for 10, 60 and 10 s is gated to -23.0 LUFS.
    live.suite->resetRequest.store(1);
    live.masterLeft.clear();
    live.masterRight.clear();
    live.play(LoudnessSignals::tones({{-36.0, 10.0}, {-23.0, 60.0}, {-36.0, 10.0}}, 48000.0), {}, &content);
    EXPECT_NEAR(shown->integratedLufs.load(), -23.0f, 0.1f);
    EXPECT_NEAR(shown->integratedLufs.load(),
                referenceLoudness(live.masterLeft, live.masterRight, EBUR128_MODE_I), 0.1);
}

TEST(MeterStripLive, PicturesOfTheMeterStripAsAWindowAndDockedForPeopleToLookAt)
{
    LiveMixer live;
    // Music-like material near -16 LUFS: a bass and a high tone on Audio 2, wider on the right, and a
    // softer tone on Audio 1's left only, which the stereo field shows off the mid axis.
    const int n = 48000 * 4;
    const auto bass = Signals::sine(110.0, 48000.0, n, 0.16f),
               high = Signals::sine(2500.0, 48000.0, n, 0.05f);
    const auto mid = Signals::sine(660.0, 48000.0, n, 0.05f), silence = std::vector<float>((size_t) n, 0.0f);
    std::vector<float> left(bass), right(bass);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] += 0.5f * high[(size_t) i];
        right[(size_t) i] += high[(size_t) i];
    }
    auto viewsTick = [](Content& content)
    {
        for (auto& box : content.boxes)
            if (auto* body = dynamic_cast<MeterStripUi::PartBody*>(box->body.get()))
                body->compact.timerCallback();
        if (content.largeView != nullptr)
            content.largeView->timerCallback();
    };
    live.suite->setParam(MeterSuite::meter, 0.0f);
    {
        // The framework's windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        MeterStripUi::Window window(live.host, "40 40 1400 620");
        window.setVisible(true);
        auto* content = window.content();
        ASSERT_NE(content, nullptr);
        ASSERT_TRUE(content->largeView != nullptr && content->largeView->isShowing());
        live.play({mid, silence, left, right}, content, [&] { viewsTick(*content); });
        EXPECT_GT(*std::max_element(content->largeView->bands.begin(), content->largeView->bands.end()),
                  -30.0f);
        EXPECT_FALSE(saveArtefact(content->createComponentSnapshot(content->getLocalBounds()),
                                  "meters/meter-strip-window")
                         .getFullPathName()
                         .isEmpty());
    }
    live.host.loadLarge = [] { return false; };
    live.host.loadPanels = [] { return juce::String("open,num,level,spec,field,"); };
    Content docked(live.host);
    docked.setDocked(true);
    docked.setBounds(0, 0, 1400, 420);
    docked.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    docked.setVisible(true);
    live.suite->setParam(MeterSuite::meter, 1.0f);
    live.play({mid, silence, left, right}, &docked, [&] { viewsTick(docked); });
    EXPECT_FALSE(
        saveArtefact(docked.createComponentSnapshot(docked.getLocalBounds()), "meters/meter-strip-docked")
            .getFullPathName()
            .isEmpty());
    docked.removeFromDesktop();
}

// Guards against columns made from the window's strips: a channel the mixer's model holds without a strip
// plays all the same, so the Meter Strip the controller hosts gives it a column that meters what it plays
// and names it as the model does.
TEST(MeterStripLive, AChannelHeldWithoutAStripHasAColumnThatMetersItAndFollowsItsName)
{
    LiveMixer live;
    auto& model = live.model.model();
    auto held = StripMixer::onPairOne();
    held.inputId = IoRouting::inputPairId(2);
    ASSERT_TRUE(model.setChannelRecord(channelRecord((int) ChannelType::audio, 4, "Held", held)));
    ASSERT_EQ(live.model.findStrip((int) ChannelType::audio, 4), nullptr) << "no strip shows it";

    MeterFrame frame;
    MeterStripController meters(live.mix.rig.engine, model, frame.docks, frame.windowSettings, frame.window,
                                frame.metersButton, frame.layout);
    Content content(meters.makeMeterHost());
    content.setSize(1200, 600);
    auto* column = columnNamed(content, "Held");
    ASSERT_NE(column, nullptr);
    auto* beside = columnNamed(content, live.audio[1]->getName());
    ASSERT_NE(beside, nullptr) << "Audio 2 plays the same input pair through its strip";

    // -12 dBFS on input pair 2; the session's timer reads the held channel's meter as a strip's tick
    // reads its own.
    const auto loud = Signals::sine(997.0, 48000.0, 48000, std::pow(10.0f, -12.0f / 20.0f));
    live.play({{}, {}, loud, loud}, &content, [&] { model.publishChannels(); });
    EXPECT_NEAR(column->left, -12.0f, 0.5f);
    EXPECT_NEAR(column->right, -12.0f, 0.5f);
    EXPECT_NEAR(column->left, beside->left, 0.1f);
    saveArtefact(content.createComponentSnapshot(content.getLocalBounds()),
                 "meters/meter-strip-held-channel");

    ASSERT_TRUE(model.setChannelName((int) ChannelType::audio, 4, "Held Two"));
    for (int i = 0; i < 10; ++i)
        content.timerCallback();
    EXPECT_EQ(columnNamed(content, "Held"), nullptr);
    ASSERT_NE(columnNamed(content, "Held Two"), nullptr) << "the column follows the model's rename";
}
