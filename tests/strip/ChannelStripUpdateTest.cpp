#include <gtest/gtest.h>

#include "engine/AudioEngineChannel.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelEngine.h"
#include "strip/ChannelStrip.h"
#include "strip/StripButtons.h"
#include "strip/StripControls.h"
#include "strip/StripMeter.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/RepaintMarks.h"
#include "support/Signals.h"

#include <cmath>
#include <functional>

using Settings = ChannelStrip::Settings;
using Toggle = ChannelStrip::Toggle;

namespace
{
constexpr double toneHz = 750.0; // whole cycles in every 128-sample block
constexpr int runLength = 9600;  // 200 ms: every glide of the engine has settled

/** A headless engine with master 1 on output pair 1; the mixer is published and strips are updated as
    the session's and the main window's timers would, then a tone of 0.5 plays on inputs 1 and 2. */
struct Mix
{
    MixerStrips& mixer;
    explicit Mix(MixerStrips& model) : mixer(model)
    {
        mixer.useEngine(&rig.engine);
        mixer.ioNames().hardwareInputNames = {"In 1", "In 2", "In 3", "In 4"};
        mixer.ioNames().hardwareOutputNames = {"Out 1", "Out 2", "Out 3", "Out 4"};
        Settings m;
        m.outputId = IoRouting::outputPairId(1);
        master.applySettings(m);
    }
    ~Mix()
    {
        mixer.model().deselectAll();
        mixer.useEngine(nullptr);
    }

    /** The level in dB of each device output relative to the input tone, over the last 50 ms. */
    std::vector<double> play(std::initializer_list<ChannelStrip*> strips)
    {
        mixer.model().publishChannels();
        for (auto* s : strips)
            s->periodicUpdate();
        master.periodicUpdate();
        return listen();
    }

    /** The same levels without updating any strip first: what the engine's channels hold now. */
    std::vector<double> listen()
    {
        rig.order();
        const auto tone = Signals::sine(toneHz, rig.sampleRate, runLength, 0.5f);
        const auto out = rig.render({tone, tone}, runLength);
        std::vector<double> levels;
        for (const auto& o : out)
        {
            const double a = Signals::amplitudeAt(o, toneHz, rig.sampleRate, runLength - 2400, 2400);
            levels.push_back(20.0 * std::log10(std::max(a, 1e-12) / 0.5));
        }
        return levels;
    }

    EngineRig rig;
    ChannelStrip master{mixer, ChannelType::master, 1};
};

Settings onInput(int inputId)
{
    Settings s;
    s.inputId = inputId;
    s.outputId = IoRouting::masterId(1);
    return s;
}

/** One tick as the program has it for the strip's channel: the session's publish of the mixer, then the
    strip's own tick, which shows what came of it. */
void tickOf(ChannelStrip& strip)
{
    strip.mixerModel().publishChannels();
    strip.periodicUpdate();
}

bool registered(ChannelStrip& strip)
{
    const auto& channels = strip.mixerScreen().engine()->getChannels();
    return std::find(channels.begin(), channels.end(), &strip.engineChannel()) != channels.end();
}
} // namespace

TEST(ChannelStripUpdate, StripsOfEveryTypeRegisterAndOneMadeBeforeTheEngineIsHeardOnceItExists)
{
    MixerStrips mixer;
    ASSERT_EQ(mixer.engine(), nullptr);
    ChannelStrip early(mixer, ChannelType::audio, 7);

    Mix mix{mixer};
    EXPECT_TRUE(registered(early)) << "registered when the mixer was handed the engine";
    EXPECT_TRUE(registered(mix.master));
    for (auto type : {ChannelType::audio, ChannelType::instrument, ChannelType::aux, ChannelType::group,
                      ChannelType::master})
    {
        ChannelStrip strip(mixer, type, 2);
        EXPECT_TRUE(registered(strip)) << (int) type;
    }

    early.applySettings(onInput(IoRouting::inputPairId(1)));
    const auto levels = mix.play({&early});
    EXPECT_NEAR(levels[0], 0.0, 0.05) << "the early strip's channel is processed";
    EXPECT_NEAR(levels[1], 0.0, 0.05);
}

TEST(ChannelStripUpdate, FaderPanAndPanLawDecideTheLevelsAtTheMaster)
{
    MixerStrips mixer;
    struct Case
    {
        const char* what;
        bool monoSource;
        float law;
        bool stereoPan;
        double pan, width, fader;
        double left, right; // dB at the master; below -60 means silent
    };
    const Case cases[] = {
        {"stereo, centre", false, -6.0f, false, 0.0, 100.0, 0.0, 0.0, 0.0},
        {"stereo, fader -12", false, -6.0f, false, 0.0, 100.0, -12.0, -12.0, -12.0},
        {"stereo, balance right", false, -6.0f, false, 100.0, 100.0, 0.0, -200.0, 0.0},
        {"stereo, balance half left", false, -6.0f, false, -50.0, 100.0, 0.0, 0.0, -3.01},
        {"stereo pan, full width, centre", false, -6.0f, true, 0.0, 100.0, 0.0, 0.0, 0.0},
        {"mono, law -3, centre", true, -3.0f, false, 0.0, 100.0, 0.0, -3.0, -3.0},
        {"mono, law -6, centre", true, -6.0f, false, 0.0, 100.0, 0.0, -6.0, -6.0},
        {"mono, hard left", true, -3.0f, false, -100.0, 100.0, 0.0, 0.0, -200.0},
        {"mono, fader off", true, -3.0f, false, 0.0, 100.0, -96.0, -200.0, -200.0},
    };
    for (const auto& c : cases)
    {
        Mix mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1);
        voice.applySettings(onInput(c.monoSource ? IoRouting::inputMonoId(1) : IoRouting::inputPairId(1)));
        mix.rig.engine.effectSwitches().panLawDb.store(c.law);
        voice.panKnob().setStereoPanMode(c.stereoPan);
        voice.panKnob().setPan(c.pan);
        voice.panKnob().setWidth(c.width);
        voice.faderSlider().setValue(c.fader, juce::sendNotificationSync);
        const auto levels = mix.play({&voice});
        for (int side = 0; side < 2; ++side)
        {
            const double expected = side == 0 ? c.left : c.right;
            if (expected < -60.0)
                EXPECT_LT(levels[(size_t) side], -60.0) << c.what << " side " << side;
            else
                EXPECT_NEAR(levels[(size_t) side], expected, 0.05) << c.what << " side " << side;
        }
    }
}

TEST(ChannelStripUpdate, VcaHeadsMoveMuteAndFoldTheirMembers)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip member(mixer, ChannelType::audio, 1), head(mixer, ChannelType::aux, 1),
        outer(mixer, ChannelType::aux, 2);
    member.applySettings(onInput(IoRouting::inputPairId(1)));
    // The heads carry no signal of their own.
    head.applySettings(onInput(IoRouting::noInputId));
    outer.applySettings(onInput(IoRouting::noInputId));
    head.vcaHead = outer.vcaHead = true;
    head.vcaNum = 1;
    outer.vcaNum = 2;
    member.vcaOf = 1;

    const double unity = mix.play({&member, &head})[0];
    EXPECT_NEAR(unity, 0.0, 0.05);
    EXPECT_EQ(member.getVcaOffsetDb(), 0.0);

    head.faderSlider().setValue(-6.0, juce::sendNotificationSync);
    EXPECT_NEAR(mix.play({&member, &head})[0], -6.0, 0.05);
    EXPECT_NEAR(member.getVcaOffsetDb(), -6.0, 1e-9);

    // A head inside another VCA: the member hears both heads.
    head.vcaOf = 2;
    outer.faderSlider().setValue(-4.0, juce::sendNotificationSync);
    EXPECT_NEAR(mix.play({&member, &head, &outer})[0], -10.0, 0.05);
    EXPECT_EQ(member.collectVcaChain(), (std::vector<ChannelStrip*>{&head, &outer}));

    // Two heads naming each other end the walk instead of looping.
    outer.vcaOf = 1;
    EXPECT_EQ(member.collectVcaChain().size(), 2u);
    outer.vcaOf = 0;

    head.vcaFolder = true;
    EXPECT_NEAR(mix.play({&member, &head, &outer})[0], -4.0, 0.05) << "a folder's fader adds nothing";
    head.toggle(Toggle::mute).setToggleState(true, juce::sendNotificationSync);
    EXPECT_LT(mix.play({&member, &head, &outer})[0], -60.0) << "a folder's mute reaches its members";
    head.toggle(Toggle::mute).setToggleState(false, juce::sendNotificationSync);

    head.vcaFolder = false;
    head.faderSlider().setValue(-96.0, juce::sendNotificationSync);
    EXPECT_LT(mix.play({&member, &head, &outer})[0], -60.0) << "a head at -96 dB silences its members";

    member.vcaOf = 0;
    mix.play({&member});
    EXPECT_EQ(member.getVcaOffsetDb(), 1000.0) << "no head above: no offset";
}

TEST(ChannelStripUpdate, SendsSoloAndSafeReachTheEngine)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1), other(mixer, ChannelType::audio, 2);
    ChannelStrip bus(mixer, ChannelType::aux, 1);
    auto s = onInput(IoRouting::inputPairId(1));
    s.outputId = IoRouting::noOutputId;
    s.sendId[0] = IoRouting::sendIdForBus(1);
    s.sendLevel[0] = -6.0;
    voice.applySettings(s);
    other.applySettings(onInput(IoRouting::inputPairId(1)));
    Settings b;
    b.inputId = IoRouting::busSourceId(1);
    b.outputId = IoRouting::outputPairId(2);
    bus.applySettings(b);

    auto levels = mix.play({&voice, &other, &bus});
    EXPECT_NEAR(levels[2], -6.0, 0.05) << "the send feeds the bus at its level";
    EXPECT_NEAR(levels[0], 0.0, 0.05) << "only the other strip reaches master 1";

    s.sendMuted[0] = true;
    voice.applySettings(s);
    levels = mix.play({&voice, &other, &bus});
    EXPECT_LT(levels[2], -60.0) << "a muted send";
    EXPECT_EQ((int) voice.sendBox(0).getProperties()["slotOff"], 2);

    s.sendMuted[0] = false;
    s.sendLevel[0] = -96.0;
    voice.applySettings(s);
    EXPECT_LT(mix.play({&voice, &other, &bus})[2], -60.0) << "a send at its floor is off";

    // Soloing the bus's source silences the other strip; solo safe keeps it.
    s.sendLevel[0] = 0.0;
    voice.applySettings(s);
    voice.toggle(Toggle::solo).setToggleState(true, juce::sendNotificationSync);
    levels = mix.play({&voice, &other, &bus});
    EXPECT_LT(levels[0], -60.0);
    other.toggle(Toggle::safe).setToggleState(true, juce::sendNotificationSync);
    levels = mix.play({&voice, &other, &bus});
    EXPECT_NEAR(levels[0], 0.0, 0.05);
    EXPECT_TRUE((bool) other.toggle(Toggle::solo).getProperties()["safeMark"]);
}

TEST(ChannelStripUpdate, MetersAndPeakHoldFollowTheEngine)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(onInput(IoRouting::inputMonoId(1)));
    voice.setMeterSource(0);
    mix.play({&voice});
    tickOf(voice);
    // The input meter sees the 0.5 tone itself: -6.02 dB.
    EXPECT_NEAR(voice.displayedLevel(0), -6.02, 0.05);
    EXPECT_EQ(voice.peakText().getText(), "-6.0");

    // Silence: the meter falls 1.5 dB per tick and the peak is held until a reset.
    auto silentTick = [&]
    {
        mix.rig.render({}, 128);
        tickOf(voice);
    };
    for (int i = 0; i < 10; ++i)
        silentTick();
    EXPECT_NEAR(voice.displayedLevel(0), -6.02 - 15.0, 0.05);
    EXPECT_EQ(voice.peakText().getText(), "-6.0");
    voice.resetPeakHold();
    EXPECT_EQ(voice.peakText().getText(), "-inf");

    // With a hold time of 2 s the label falls back after 61 ticks without a higher peak.
    mixer.model().setPeakHoldSeconds(2);
    mix.play({&voice});
    tickOf(voice);
    for (int i = 0; i < 60; ++i)
        silentTick();
    EXPECT_EQ(voice.peakText().getText(), "-6.0");
    silentTick();
    EXPECT_EQ(voice.peakText().getText(), "-inf");
    mixer.model().setPeakHoldSeconds(0);

    // A VCA head's meter follows its loudest member while its own channel is silent.
    ChannelStrip head(mixer, ChannelType::aux, 1);
    head.applySettings(onInput(IoRouting::noInputId));
    head.vcaHead = true;
    head.vcaNum = 1;
    voice.vcaOf = 1;
    mix.play({&voice, &head});
    tickOf(voice);
    tickOf(head);
    EXPECT_NEAR(head.displayedLevel(0), voice.displayedLevel(0), 1e-6);
    EXPECT_GT(head.displayedLevel(0), -10.0);
}

TEST(ChannelStripUpdate, LatencyReadOutShowsInsertLatencyAndCompensation)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    auto& channel = voice.engineChannel();
    channel.insertLatency = 128;
    tickOf(voice);
    EXPECT_EQ(voice.latencyText().getText(), "2.7 ms");
    channel.setInputDelay(512);
    tickOf(voice);
    EXPECT_EQ(voice.latencyText().getText(), "2.7 +10.7 ms");
    EXPECT_TRUE(voice.latencyText().getTooltip().endsWith("PDC delay added: 10.7 ms"));
}

TEST(ChannelStripUpdate, DeletingAGroupLeavesTheOtherOutputsOrMasterOne)
{
    MixerStrips mixer;
    ChannelStrip strip(mixer, ChannelType::audio, 1);
    Settings s;
    s.outputId = IoRouting::groupId(5);
    s.outputExtra[0] = IoRouting::masterId(1);
    strip.applySettings(s);
    strip.removeGroupOutput(5);
    EXPECT_EQ(strip.outputIds(), (std::vector<int>{IoRouting::masterId(1)}));

    s.outputExtra[0] = 0;
    strip.applySettings(s);
    strip.removeGroupOutput(4);
    EXPECT_EQ(strip.outputIds(), (std::vector<int>{IoRouting::groupId(5)})) << "another group stays";
    strip.removeGroupOutput(5);
    EXPECT_EQ(strip.outputIds(), (std::vector<int>{IoRouting::masterId(1)}));
}

// Guards against idle strips repainting on every tick: with 64 strips at rest the meters' repaints were
// a good part of the idle mixer's cost.
TEST(ChannelStripUpdate, AnIdleStripMarksNothingForRepaintAndASignalMarksItsMeterAtTheNextTick)
{
    MixerStrips mixer;
    Mix mix{mixer};
    juce::Component parent;
    parent.setBounds(0, 0, 400, 900);
    parent.setVisible(true);
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(onInput(IoRouting::inputMonoId(1)));
    parent.addAndMakeVisible(voice);
    voice.setBounds(10, 0, voice.getWidth() > 0 ? voice.getWidth() : 100, 860);
    // The parent owns the collector from here.
    auto& marks = *new RepaintMarks(parent);
    parent.setCachedComponentImage(&marks);
    auto tick = [&](const std::vector<float>& input)
    {
        mix.rig.render({input}, 128);
        tickOf(voice);
        tickOf(mix.master);
    };
    const std::vector<float> silence(128, 0.0f);
    // The strip settles: its first ticks publish its controls and may redraw what they show.
    tickOf(voice);
    mix.rig.order();
    for (int i = 0; i < 10; ++i)
        tick(silence);
    marks.marks.clear();
    for (int i = 0; i < 60; ++i)
        tick(silence);
    EXPECT_TRUE(marks.marks.isEmpty()) << "marked at rest: " << marks.marks.getBounds().toString();

    // A tone arrives: the meter moves at the next tick, and only the meter's overlay is marked.
    const auto overlay = voice.meterOverlay().getBoundsInParent();
    ASSERT_FALSE(overlay.isEmpty());
    tick(Signals::sine(toneHz, mix.rig.sampleRate, 128, 0.5f));
    EXPECT_GT(voice.displayedLevel(0), -20.0);
    EXPECT_FALSE(marks.marks.isEmpty());
    EXPECT_TRUE(overlay.contains(marks.marks.getBounds())) << marks.marks.getBounds().toString();

    // Back at rest: the meter falls (one repaint a tick) until it is empty, then nothing more.
    marks.marks.clear();
    tick(silence);
    EXPECT_FALSE(marks.marks.isEmpty()) << "the falling meter";
    for (int i = 0; i < 90; ++i)
        tick(silence);
    marks.marks.clear();
    for (int i = 0; i < 30; ++i)
        tick(silence);
    EXPECT_TRUE(marks.marks.isEmpty()) << marks.marks.getBounds().toString();
    parent.setCachedComponentImage(nullptr);
}

TEST(ChannelStripUpdate, AFaderSetThroughTheModelOrDraggedIsHeardAndHeldByTheModelBeforeTheNextTick)
{
    struct Case
    {
        const char* what;
        /** Moves audio 1's fader to -12 dB; no strip's periodic update runs after it. */
        std::function<void(MixerStrips&, ChannelStrip&)> move;
        /** Whether the other selected strip moves with it: a drag's does, a remote moves one channel. */
        bool spreads;
    };
    const Case cases[] = {
        {"the model's edit (web remote, scene, MIDI)",
         [](MixerStrips& m, ChannelStrip&)
         { ASSERT_TRUE(m.model().setChannelFader((int) ChannelType::audio, 1, -12.0)); },
         false},
        {"a drag of the strip's fader",
         [](MixerStrips&, ChannelStrip& s) { s.faderSlider().setValue(-12.0, juce::sendNotificationSync); },
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        Mix mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1), follower(mixer, ChannelType::audio, 2);
        voice.applySettings(onInput(IoRouting::inputPairId(1)));
        follower.applySettings(onInput(IoRouting::inputPairId(2)));
        voice.setSelected(true);
        follower.setSelected(true);
        ASSERT_NEAR(mix.play({&voice, &follower})[0], 0.0, 0.05);

        c.move(mixer, voice);
        EXPECT_DOUBLE_EQ(voice.faderSlider().getValue(), -12.0) << "the control shows it";
        const auto state = mixer.model().channelState((int) ChannelType::audio, 1);
        ASSERT_TRUE(state.has_value());
        EXPECT_DOUBLE_EQ(state->faderDb, -12.0) << "the model holds it";
        const auto levels = mix.listen();
        EXPECT_NEAR(levels[0], -12.0, 0.05) << "the engine plays it";
        EXPECT_NEAR(levels[1], -12.0, 0.05);
        // Input pair 2 is silent here: the follower's engine channel shows what it would play.
        EXPECT_NEAR(20.0 * std::log10(std::max(1e-12, (double) follower.engineChannel().faderGain.load())),
                    c.spreads ? -12.0 : 0.0, 0.01);
    }
}

// Eight strips at rest tick 30 times a second on the main thread: a resting tick must cost next to
// nothing, yet whatever moves afterwards is still in the engine's channel after the next tick.
TEST(ChannelStripUpdate, ARestingTickAllocatesNothingAndAChangeAfterRestReachesTheEngineAtTheNextTick)
{
    struct Case
    {
        const char* what;
        /** Moves a control of the member or of its head without any listener publishing it. */
        std::function<void(ChannelStrip& member, ChannelStrip& head)> move;
        /** Reads the member's engine channel; the expected value after the next tick. */
        std::function<float(AudioEngine::Channel&)> read;
        float expected;
    };
    const Case cases[] = {
        {"input gain +6 dB", [](ChannelStrip& m, ChannelStrip&) { m.gainKnob().setValue(6.0f); },
         [](AudioEngine::Channel& c) { return c.inputGainTarget.load(); }, 1.99526f},
        {"high pass 120 Hz",
         [](ChannelStrip& m, ChannelStrip&) { m.highPassKnob().setValue(120.0, juce::sendNotificationSync); },
         [](AudioEngine::Channel& c) { return c.highPassHz.load(); }, 120.0f},
        {"low pass 8 kHz",
         [](ChannelStrip& m, ChannelStrip&) { m.lowPassKnob().setValue(8000.0, juce::sendNotificationSync); },
         [](AudioEngine::Channel& c) { return c.lowPassHz.load(); }, 8000.0f},
        {"send 1 at -12 dB", [](ChannelStrip& m, ChannelStrip&) { m.sendKnob(0).setValue(-12.0f); },
         [](AudioEngine::Channel& c) { return c.sendGains[0].load(); }, 0.251189f},
        {"the VCA head's fader at -6 dB",
         [](ChannelStrip&, ChannelStrip& h) { h.faderSlider().setValue(-6.0, juce::sendNotificationSync); },
         [](AudioEngine::Channel& c) { return c.faderGain.load(); }, 0.501187f},
        {"the VCA head muted",
         [](ChannelStrip&, ChannelStrip& h)
         { h.toggle(Toggle::mute).setToggleState(true, juce::sendNotificationSync); },
         [](AudioEngine::Channel& c) { return c.mute.load() ? 1.0f : 0.0f; }, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        Mix mix{mixer};
        ChannelStrip member(mixer, ChannelType::audio, 1), head(mixer, ChannelType::aux, 1);
        ChannelStrip bus(mixer, ChannelType::aux, 2);
        auto s = onInput(IoRouting::inputPairId(1));
        s.sendId[0] = IoRouting::sendIdForBus(1);
        s.sendLevel[0] = -6.0;
        member.applySettings(s);
        head.applySettings(onInput(IoRouting::noInputId));
        head.vcaHead = true;
        head.vcaNum = 1;
        member.vcaOf = 1;
        auto tick = [&]
        {
            tickOf(member);
            tickOf(head);
            tickOf(bus);
            tickOf(mix.master);
        };
        // The first ticks publish the controls and settle what the strips show.
        for (int i = 0; i < 5; ++i)
            tick();
        {
            AllocationCounter counter;
            for (int i = 0; i < 30; ++i)
                tick();
            if (AllocationCounter::available())
                EXPECT_EQ(counter.count(), 0) << "allocations in 30 resting ticks";
        }
        auto& channel = member.engineChannel();
        EXPECT_NE(c.read(channel), c.expected) << "the channel holds something else before the move";
        c.move(member, head);
        tick();
        EXPECT_NEAR(c.read(channel), c.expected, 1e-4f);
    }
}

namespace
{
/** Changes one value of the strip's channel in the model alone, as an operation of the model would
    before any control shows it, and tells the model. */
void editInModel(ChannelStrip& strip, const std::function<void(ChannelSettings&)>& edit)
{
    auto& model = strip.mixerModel();
    edit(model.editShownValues(strip).settings);
    model.viewRecordEdited(strip);
}
} // namespace

// The engine's channel plays the model's record of the channel: a value the model holds reaches it at
// the next tick whatever the controls show.
TEST(ChannelStripUpdate, TheEngineTakesTheModelsRecordOfTheChannelNotWhatTheControlsShow)
{
    struct Case
    {
        const char* what;
        std::function<void(ChannelSettings&)> edit;
        std::function<float(AudioEngine::Channel&)> read;
        float expected;
    };
    const Case cases[] = {
        {"input gain -12 dB", [](ChannelSettings& s) { s.inputGain = -12.0; },
         [](AudioEngine::Channel& c) { return c.inputGainTarget.load(); }, 0.251189f},
        {"high pass 200 Hz", [](ChannelSettings& s) { s.hpf = 200.0; },
         [](AudioEngine::Channel& c) { return c.highPassHz.load(); }, 200.0f},
        {"low pass 5 kHz", [](ChannelSettings& s) { s.lpf = 5000.0; },
         [](AudioEngine::Channel& c) { return c.lowPassHz.load(); }, 5000.0f},
        {"send 1 at -20 dB", [](ChannelSettings& s) { s.sendLevel[0] = -20.0; },
         [](AudioEngine::Channel& c) { return c.sendGains[0].load(); }, 0.1f},
        {"send 2 to bus 2", [](ChannelSettings& s) { s.sendId[1] = IoRouting::sendIdForBus(2); },
         [](AudioEngine::Channel& c) { return (float) c.sendTargets[1].load(); },
         (float) IoRouting::sendIdForBus(2)},
        {"send 1 pre fader", [](ChannelSettings& s) { s.sendPre[0] = true; },
         [](AudioEngine::Channel& c) { return c.sendPre[0].load() ? 1.0f : 0.0f; }, 1.0f},
        {"input pair 2", [](ChannelSettings& s) { s.inputId = IoRouting::inputPairId(2); },
         [](AudioEngine::Channel& c) { return (float) c.inputId.load(); }, (float) IoRouting::inputPairId(2)},
        {"output to output pair 2", [](ChannelSettings& s) { s.outputId = IoRouting::outputPairId(2); },
         [](AudioEngine::Channel& c) { return (float) c.outputId.load(); },
         (float) IoRouting::outputPairId(2)},
        {"polarity inverted", [](ChannelSettings& s) { s.phase = true; },
         [](AudioEngine::Channel& c) { return c.polarity.load() ? 1.0f : 0.0f; }, 1.0f},
        {"balance hard right", [](ChannelSettings& s) { s.panValue = 100.0; },
         [](AudioEngine::Channel& c) { return c.panMatrixA[0].load(); }, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        Mix mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1);
        auto s = onInput(IoRouting::inputPairId(1));
        s.sendId[0] = IoRouting::sendIdForBus(1);
        s.sendLevel[0] = -6.0;
        voice.applySettings(s);
        tickOf(voice);
        auto& channel = voice.engineChannel();
        ASSERT_GT(std::abs(c.read(channel) - c.expected), 1e-3f) << "the channel holds something else before";

        editInModel(voice, c.edit);
        tickOf(voice);
        EXPECT_NEAR(c.read(channel), c.expected, 1e-4f);
    }
}

// At rest the tick hands the engine's channel nothing of the record; a control the user turns reaches
// the model, and the whole record the engine at the next tick.
TEST(ChannelStripUpdate, ARestingTickHandsTheEngineNothingAndATurnedKnobReachesTheModelAndTheEngine)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    auto s = onInput(IoRouting::inputPairId(1));
    s.sendId[0] = IoRouting::sendIdForBus(1);
    s.sendLevel[0] = -6.0;
    s.hpf = 80.0;
    voice.applySettings(s);
    for (int i = 0; i < 3; ++i)
        tickOf(voice);

    // Marks the tick would overwrite if it handed the record over again.
    auto& channel = voice.engineChannel();
    channel.setInputGainTarget(0.125f);
    channel.setHighPassHz(1234.0f);
    channel.setSendGain(0, 0.375f);
    channel.setInputId(IoRouting::inputPairId(3));
    channel.setPanMatrixB(0, 0.5f);
    for (int i = 0; i < 3; ++i)
        tickOf(voice);
    EXPECT_EQ(channel.inputGainTarget.load(), 0.125f);
    EXPECT_EQ(channel.highPassHz.load(), 1234.0f);
    EXPECT_EQ(channel.sendGains[0].load(), 0.375f);
    EXPECT_EQ(channel.inputId.load(), IoRouting::inputPairId(3));
    EXPECT_EQ(channel.panMatrixB[0].load(), 0.5f);

    // Another pan law hands over the pan alone; a centred stereo source keeps both sides whole.
    mix.rig.engine.effectSwitches().panLawDb.store(-4.5f);
    tickOf(voice);
    EXPECT_EQ(channel.panMatrixB[0].load(), 1.0f);
    EXPECT_EQ(channel.inputGainTarget.load(), 0.125f);

    voice.gainKnob().setValueNotifying(-3.0f);
    const auto held = mixer.model().channelSettings((int) ChannelType::audio, 1);
    ASSERT_TRUE(held.has_value());
    EXPECT_DOUBLE_EQ(held->inputGain, -3.0) << "the model holds the knob's value";
    tickOf(voice);
    EXPECT_NEAR(channel.inputGainTarget.load(), 0.707946f, 1e-5f);
    EXPECT_EQ(channel.highPassHz.load(), 80.0f) << "the whole record is handed over";
    EXPECT_NEAR(channel.sendGains[0].load(), 0.501187f, 1e-5f);
    EXPECT_EQ(channel.inputId.load(), IoRouting::inputPairId(1));

    // A value the model's own operation sets, as the web remote does: the knob shows it, the engine
    // plays it.
    ASSERT_TRUE(mixer.model().setChannelSendLevel((int) ChannelType::audio, 1, 0, -20.0));
    EXPECT_FLOAT_EQ(voice.sendKnob(0).getValue(), -20.0f);
    tickOf(voice);
    EXPECT_NEAR(channel.sendGains[0].load(), 0.1f, 1e-5f);
}

// Guards against a tick that, handing the engine its slot bypasses only when they differ, misses one
// changed after a rest, or leaves a value something else wrote in place of the strip's.
TEST(ChannelStripUpdate, AnInsertBypassChangedAfterRestReachesTheEngineAtTheNextTick)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    auto s = onInput(IoRouting::inputPairId(1));
    constexpr int gateType = 2;
    s.insertId[2] = gateType;
    voice.applySettings(s);
    auto& channel = voice.engineChannel();
    for (int i = 0; i < 3; ++i)
        tickOf(voice);
    ASSERT_NE(channel.inserts[2].load(), nullptr);
    ASSERT_FALSE(channel.insertBypassed[2].load());
    ASSERT_TRUE(channel.ready.load());

    for (const bool bypassed : {true, false, true})
    {
        ASSERT_TRUE(mixer.model().setChannelInsertBypass((int) ChannelType::audio, 1, 2, bypassed));
        tickOf(voice);
        EXPECT_EQ(channel.insertBypassed[2].load(), bypassed);
        EXPECT_FALSE(channel.insertBypassed[1].load()) << "its neighbour stays";
        tickOf(voice);
        EXPECT_EQ(channel.insertBypassed[2].load(), bypassed) << "and stays at rest";
    }

    // The slot's bypass is the model's at every tick, whoever wrote the engine's.
    channel.setInsertBypassed(2, false);
    tickOf(voice);
    EXPECT_TRUE(channel.insertBypassed[2].load());
}

// What the strip tells from outside (the web remote's readings, its setters, key commands) is the
// model's record of the channel, not what its controls show.
TEST(ChannelStripUpdate, TheRemoteReadingsAndSettersGoByTheModelsRecord)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(onInput(IoRouting::inputPairId(1)));
    editInModel(voice,
                [](ChannelSettings& s)
                {
                    s.inputGain = -9.0;
                    s.phase = true;
                    s.sendId[2] = IoRouting::sendIdForBus(1);
                    s.sendLevel[2] = -30.0;
                });

    const auto state = mixer.model().channelState((int) ChannelType::audio, 1);
    ASSERT_TRUE(state.has_value());
    EXPECT_DOUBLE_EQ(state->inputGainDb, -9.0);
    EXPECT_TRUE(state->phase);
    ASSERT_EQ(state->sends.size(), 1u);
    EXPECT_EQ(state->sends[0].slot, 2);
    EXPECT_DOUBLE_EQ(state->sends[0].levelDb, -30.0);

    voice.remoteSetSend(2, -10.0);
    EXPECT_DOUBLE_EQ(voice.engineSettings().sendLevel[2], -10.0) << "a used send takes the level";

    ASSERT_TRUE(ChannelStrip::runCommandOn({&voice}, "gainUp"));
    EXPECT_DOUBLE_EQ(voice.engineSettings().inputGain, -8.0) << "one step up from the model's level";
}

// The fader is bound to the model's level of the channel: a level set in the model from elsewhere
// plays and shows, and what the strip does with its fader starts from the model's level.
TEST(ChannelStripUpdate, TheFaderShowsTheModelsLevelAndEveryLevelItTakesIsTheModels)
{
    struct Case
    {
        const char* what;
        std::function<void(ChannelStrip&)> act;
        double expected;
    };
    const Case cases[] = {
        {"the tick alone", [](ChannelStrip&) {}, -12.0},
        {"a step up", [](ChannelStrip& s) { s.stepFader(1.0); }, -11.0},
        {"a learned control stepped", [](ChannelStrip& s) { s.stepLearnedControl("fader", 1); },
         ChannelStrip::FaderSlider::taperLevel(ChannelStrip::FaderSlider::taperProportion(-12.0) + 0.02)},
        {"the value copied and pasted",
         [](ChannelStrip& s)
         {
             s.faderMenuResult(2);
             s.faderSlider().setValue(3.0, juce::dontSendNotification);
             s.faderMenuResult(3);
         },
         -12.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        MixerStrips mixer;
        Mix mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1);
        voice.applySettings(onInput(IoRouting::inputPairId(1)));
        tickOf(voice);
        ASSERT_DOUBLE_EQ(voice.faderSlider().getValue(), 0.0);

        editInModel(voice, [](ChannelSettings& s) { s.fader = -12.0; });
        c.act(voice);
        tickOf(voice);
        EXPECT_NEAR(voice.faderSlider().getValue(), c.expected, 1e-6) << "the fader shows the model";
        const auto held = mixer.model().channelSettings((int) ChannelType::audio, 1);
        ASSERT_TRUE(held.has_value());
        EXPECT_NEAR(held->fader, c.expected, 1e-6);
        EXPECT_NEAR(voice.engineChannel().faderGain.load(),
                    juce::Decibels::decibelsToGain((float) c.expected), 1e-4f);
    }
}

// The strip's tick only shows: the engine takes the model's values from the session's publish alone, so a
// strip whose window's timer stalls neither keeps them from the engine nor writes them itself.
TEST(ChannelStripUpdate, TheStripsTickShowsTheModelAndWritesNothingToTheEngine)
{
    constexpr int audio = (int) ChannelType::audio;
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(onInput(IoRouting::inputPairId(1)));
    tickOf(voice);
    auto& channel = voice.engineChannel();
    const float gainBefore = channel.inputGainTarget.load();
    ASSERT_FALSE(channel.mute.load());

    ASSERT_TRUE(mixer.model().setChannelMute(audio, 1, true));
    ASSERT_TRUE(mixer.model().setChannelInputGain(audio, 1, -6.0));
    editInModel(voice, [](ChannelSettings& s) { s.fader = -12.0; });
    voice.periodicUpdate();
    EXPECT_TRUE(voice.toggle(Toggle::mute).getToggleState()) << "the strip shows the model's mute";
    EXPECT_NEAR(voice.faderSlider().getValue(), -12.0, 1e-6) << "and its level";
    EXPECT_FALSE(channel.mute.load()) << "the strip's tick writes nothing to the engine";
    EXPECT_EQ(channel.inputGainTarget.load(), gainBefore);

    mixer.model().publishChannels();
    EXPECT_TRUE(channel.mute.load()) << "the model's publish does";
    EXPECT_NEAR(channel.inputGainTarget.load(), 0.501187f, 1e-5f);
    EXPECT_NEAR(channel.faderGain.load(), juce::Decibels::decibelsToGain(-12.0f), 1e-4f);
}

// A level between the fader's 0.1 dB steps, from a record (a preset, a scene, a project, undo), is
// the model's and the engine's as stored: the fader only shows it at its nearest step.
TEST(ChannelStripUpdate, AnAppliedLevelBetweenTheFadersStepsComesBackAsStored)
{
    for (const double level : {-19.25, -0.05, -47.37, 5.96})
    {
        SCOPED_TRACE(level);
        MixerStrips mixer;
        Mix mix{mixer};
        ChannelStrip voice(mixer, ChannelType::audio, 1);
        auto settings = onInput(IoRouting::inputPairId(1));
        settings.fader = level;
        voice.applySettings(settings);
        for (int tick = 0; tick < 3; ++tick)
            tickOf(voice);
        EXPECT_EQ(voice.faderLevelDb(), level);
        const auto held = mixer.model().channelSettings((int) ChannelType::audio, 1);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->fader, level);
        EXPECT_EQ(voice.captureSettings().fader, level);
        EXPECT_EQ(voice.engineChannel().faderGain.load(), ChannelEngine::gainOf(level));
        EXPECT_NEAR(voice.faderSlider().getValue(), level, 0.05 + 1e-9) << "the fader shows a step beside it";
    }
}

// A program that sets the fader without a notice only changes what it shows; the model's level, and
// with it the record and the engine, stays.
TEST(ChannelStripUpdate, AQuietSetOfTheFaderWritesNothingToTheModel)
{
    MixerStrips mixer;
    Mix mix{mixer};
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.applySettings(onInput(IoRouting::inputPairId(1)));
    tickOf(voice);
    const auto changes = mixer.model().channelChangeCount(voice);
    voice.faderSlider().setValue(-7.5, juce::dontSendNotification);
    EXPECT_EQ(voice.faderLevelDb(), 0.0);
    EXPECT_EQ(mixer.model().channelChangeCount(voice), changes) << "the model heard of no change";
    tickOf(voice);
    EXPECT_EQ(voice.engineChannel().faderGain.load(), 1.0f);
    EXPECT_EQ(mixer.model().channelSettings((int) ChannelType::audio, 1)->fader, 0.0);

    voice.faderSlider().setValue(-9.0, juce::sendNotificationSync);
    EXPECT_EQ(voice.faderLevelDb(), -9.0) << "a set with a notice is the model's";
    tickOf(voice);
    EXPECT_EQ(voice.engineChannel().faderGain.load(), ChannelEngine::gainOf(-9.0));
}
