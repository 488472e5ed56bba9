#include <gtest/gtest.h>

#include "effects/dynamics-eq/Compressor.h"
#include "effects/dynamics-eq/EqEffect.h"
#include "engine/EngineRate.h"
#include "engine/IoRouting.h"
#include "support/EngineRig.h"
#include "support/Signals.h"
#include "support/TestEffects.h"

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

namespace
{
using Channel = AudioEngine::Channel;
using Signal = std::vector<float>;
constexpr double rate = 48000.0;
constexpr double toneHz = 750.0;

double level(const Signal& x, int start = 2048, int length = 1536, double hz = toneHz)
{
    if (start + length > (int) x.size())
    {
        ADD_FAILURE() << "measuring past the end of the signal";
        return -1.0;
    }
    return Signals::amplitudeAt(x, hz, rate, start, length);
}

Signal tone(float amplitude, int n = 4096, double hz = toneHz, double phase = 0.0)
{
    return Signals::sine(hz, rate, n, amplitude, phase);
}

/** Output over input, sample by sample, where the input is clearly away from zero (NaN elsewhere). */
std::vector<double> gainCurve(const Signal& out, const Signal& in, int start, int length)
{
    std::vector<double> g((size_t) length, std::nan(""));
    for (int i = 0; i < length; ++i)
        if (std::abs(in[(size_t) (start + i)]) > 0.05f)
            g[(size_t) i] = out[(size_t) (start + i)] / in[(size_t) (start + i)];
    return g;
}

/** Checks a measured gain curve against the expected shape wherever it was measurable. */
void expectCurve(const std::vector<double>& measured, const std::function<double(int)>& expected,
                 double tolerance, const char* what)
{
    int checked = 0;
    for (int i = 0; i < (int) measured.size(); ++i)
        if (!std::isnan(measured[(size_t) i]))
        {
            EXPECT_NEAR(measured[(size_t) i], expected(i), tolerance) << what << ", sample " << i;
            ++checked;
        }
    EXPECT_GT(checked, (int) measured.size() / 2) << what;
}

} // namespace

TEST(ChannelInputStage, InputChangesGlideInsteadOfClicking)
{
    // 256-sample blocks show the whole 256-sample crossfade within one block.
    struct Case
    {
        const char* what;
        std::function<void(Channel&)> change;
        std::function<double(int)> curve; // gain on input 1 during the change block
    };
    const Case cases[] = {
        {"to a silent input", [](Channel& c) { c.setInputId(IoRouting::inputMonoId(2)); },
         [](int i) { return 1.0 - (i + 1) / 256.0; }},
        {"muted", [](Channel& c) { c.setMute(true); }, [](int i) { return 1.0 - (i + 1) / 256.0; }},
    };
    for (const auto& k : cases)
    {
        EngineRig rig(256);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        rig.order();
        const auto in = tone(0.8f, 4096, toneHz, std::numbers::pi / 2);
        std::vector<Signal> out;
        rig.runBlock(256, {in}, 0, &out);
        // A new channel fades its input in over 10 samples while its fader comes up across the block.
        expectCurve(
            gainCurve(out[0], in, 0, 64), [](int i) { return std::min(1.0, (i + 1) / 10.0) * i / 256.0; },
            1e-5, "first block");
        for (int b = 1; b < 4; ++b)
            rig.runBlock(256, {in}, b * 256, &out);
        k.change(c);
        for (int b = 4; b < 6; ++b)
            rig.runBlock(256, {in}, b * 256, &out);
        expectCurve(gainCurve(out[0], in, 1024, 256), k.curve, 1e-5, k.what);
        EXPECT_EQ(Signals::peak(out[0], 1280, 256), 0.0f) << k.what;
    }
}

TEST(ChannelInputStage, UnmutingFadesInOverTenSamples)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    c.setMute(true);
    rig.order();
    const auto in = tone(0.8f, 4096, toneHz, std::numbers::pi / 2);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    EXPECT_EQ(Signals::peak(out[0], 0, 512), 0.0f);
    c.setMute(false);
    rig.runBlock(128, {in}, 512, &out);
    expectCurve(
        gainCurve(out[0], in, 512, 64), [](int i) { return std::min(1.0, (i + 1) / 10.0); }, 1e-5, "unmuted");
}

TEST(ChannelInputStage, InputGainRampsAcrossOneBlock)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    const auto in = tone(0.25f);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    c.setInputGainTarget(2.0f);
    for (int b = 4; b < 6; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    expectCurve(
        gainCurve(out[0], in, 512, 128), [](int i) { return 1.0 + i / 128.0; }, 1e-5, "ramp");
    expectCurve(
        gainCurve(out[0], in, 640, 128), [](int) { return 2.0; }, 1e-5, "after");
    EXPECT_NEAR(c.inPeakLeft.load(), 0.5f, 1e-3f);
}

TEST(ChannelInputStage, InputFiltersAreFourthOrderButterworth)
{
    struct Case
    {
        const char* what;
        float highPassHz, lowPassHz;
        double toneHz, expectedDb;
    };
    const Case cases[] = {
        {"high-pass at its cutoff", 1000.0f, 20000.0f, 1000.0, -3.01},
        {"high-pass an octave below", 1000.0f, 20000.0f, 500.0, -24.1},
        {"high-pass two octaves above", 1000.0f, 20000.0f, 4000.0, 0.0},
        {"low-pass at its cutoff", 20.0f, 2000.0f, 2000.0, -3.01},
        {"low-pass an octave above", 20.0f, 2000.0f, 4000.0, -24.7}, // bilinear: steeper towards Nyquist
        {"low-pass two octaves below", 20.0f, 2000.0f, 500.0, 0.0},
        {"both off at their limits", 20.0f, 20000.0f, 40.0, 0.0},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        c.setHighPassHz(k.highPassHz);
        c.setLowPassHz(k.lowPassHz);
        rig.order();
        const auto in = tone(0.5f, 4096 * 3, k.toneHz);
        auto out = rig.render({in}, (int) in.size());
        const double measured = Signals::db(level(out[0], 4800, 7200, k.toneHz) / 0.5);
        EXPECT_NEAR(measured, k.expectedDb, 0.15) << k.what;
        EXPECT_NEAR(Signals::db(level(out[1], 4800, 7200, k.toneHz) / 0.5), measured, 1e-3) << k.what;
    }
}

// Guards against a device start that reports a rate of 0 designing the input filters for no rate: NaN.
TEST(ChannelInputStage, ADeviceReportingNoRateFiltersAtTheEnginesFallbackRate)
{
    auto render = [](double deviceRate, double& engineRate)
    {
        EngineRig rig(128, deviceRate);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        c.setHighPassHz(1000.0f);
        c.setLowPassHz(8000.0f);
        rig.order();
        engineRate = rig.engine.getSampleRate();
        return rig.render({tone(0.5f, 4096, 500.0)}, 4096);
    };
    double engineRate = 0.0, fallbackRate = 0.0;
    const auto noRate = render(0.0, engineRate);
    const auto atFallback = render(EngineRate::fallback, fallbackRate);
    EXPECT_EQ(engineRate, EngineRate::fallback);
    ASSERT_TRUE(Signals::allFinite(noRate[0]) && Signals::allFinite(noRate[1]));
    // An octave below a 4th-order high-pass.
    EXPECT_NEAR(Signals::db(level(noRate[0], 2048, 1536, 500.0) / 0.5), -24.1, 0.3);
    for (int o = 0; o < 2; ++o)
        EXPECT_TRUE(noRate[(size_t) o] == atFallback[(size_t) o]) << "output " << o + 1;
}

TEST(ChannelInputStage, SwitchingAFilterCrossfadesInsteadOfStepping)
{
    EngineRig rig(256);
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    // A 200 Hz tone is all but gone behind a 5 kHz high-pass.
    const auto in = tone(0.5f, 4096, 200.0, std::numbers::pi / 2);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    c.setHighPassHz(5000.0f);
    for (int b = 4; b < 8; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    expectCurve(
        gainCurve(out[0], in, 1024, 256), [](int i) { return 1.0 - (i + 1) / 256.0; }, 0.01, "on");
    EXPECT_LT(Signals::peak(out[0], 1536, 512), 1e-3f);

    c.setHighPassHz(20.0f);
    for (int b = 8; b < 12; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    expectCurve(
        gainCurve(out[0], in, 2048, 256), [](int i) { return (i + 1) / 256.0; }, 0.01, "off");
}

TEST(ChannelInputStage, FilterSideChainMovesTheCutoffWithTheKey)
{
    struct Case
    {
        const char* what;
        float amount, range, baseHz;
        float expectedCutoff; // 0: the side chain is off
    };
    // The key channel plays at -6 dBFS, 28 dB above the threshold: the envelope goes all the way.
    const Case cases[] = {
        {"amount 0 leaves the base", 0.0f, 6.0f, 100.0f, 0.0f},
        {"six octaves up", 1.0f, 6.0f, 100.0f, 6400.0f},
        {"limited to 20 kHz", 1.0f, 6.0f, 1000.0f, 20000.0f},
        {"two octaves down", -1.0f, 2.0f, 400.0f, 100.0f},
    };
    for (const auto& k : cases)
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
        auto& filtered = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
        filtered.setHighPassHz(k.baseHz);
        auto& sc = filtered.sidechainFilters[0];
        sc.sourceId = IoRouting::recordingChannelId(ChannelType::audio, 1);
        sc.amount = k.amount;
        sc.range = k.range;
        rig.order();
        auto out = rig.render({tone(0.5f, 4096 * 3, 2000.0), tone(0.5f, 4096 * 3)}, 4096 * 3);
        EXPECT_NEAR(sc.cutoffHz.load(), k.expectedCutoff, k.expectedCutoff * 0.01f) << k.what;
        if (k.amount == 0.0f)
            EXPECT_NEAR(level(out[0], 8192, 1536), 0.5, 0.01) << k.what;
        if (k.expectedCutoff > 5000.0f)
            EXPECT_LT(level(out[0], 8192, 1536), 1e-3) << k.what;
        if (k.amount != 0.0f)
            EXPECT_NEAR(sc.keyDb.load(), -6.02f, 0.05f) << k.what;
    }
}

TEST(ChannelInputStage, AFilterSideChainSwitchedOffShowsNothingAndLeavesTheBaseCutoff)
{
    // Either way of switching it off: no key, or no amount.
    struct Case
    {
        const char* what;
        bool dropKey;
    };
    const Case cases[] = {{"key taken away", true}, {"amount set to 0", false}};
    for (const auto& k : cases)
    {
        EngineRig rig;
        rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
        auto& filtered = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
        filtered.setHighPassHz(100.0f);
        auto& sc = filtered.sidechainFilters[0];
        sc.sourceId = IoRouting::recordingChannelId(ChannelType::audio, 1);
        sc.amount = 1.0f;
        sc.range = 6.0f;
        rig.order();
        const int length = 4096 * 3;
        rig.render({tone(0.5f, length, 2000.0), tone(0.5f, length)}, length);
        ASSERT_GT(sc.cutoffHz.load(), 5000.0f) << k.what;
        ASSERT_GT(sc.envelope.load(), 0.5f) << k.what;

        if (k.dropKey)
            sc.sourceId = 0;
        else
            sc.amount = 0.0f;
        // The channel's own tone comes through the 100 Hz base cutoff whole again.
        auto out = rig.render({tone(0.5f, length, 2000.0), tone(0.5f, length)}, length);
        EXPECT_EQ(sc.cutoffHz.load(), 0.0f) << k.what;
        EXPECT_EQ(sc.envelope.load(), 0.0f) << k.what;
        EXPECT_NEAR(level(out[0], 8192, 1536), 0.5, 0.01) << k.what;
    }
}

namespace
{
/** Stands for a strip's write that reaches the engine while a block runs: sets another channel's input
    as this effect's own channel runs, once armed. */
class WritesAnInput : public TestEffects::WithoutParams
{
public:
    int typeId() const override { return 991; }
    juce::String name() const override { return "Test Input Writer"; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override
    {
        if (target != nullptr && armed)
            target->setInputId(value);
        armed = false;
    }

    AudioEngine::Channel* target = nullptr;
    int value = 0;
    bool armed = false;
};
} // namespace

TEST(ChannelInputStage, AnInputChangedWhileTheBlockRunsIsTheOneTheChannelsJobReads)
{
    // The same change made just before the block and while it runs, by a channel whose job comes
    // first: the listened channel's job reads its input after that, and both mixes are the same.
    constexpr int block = 256;
    const std::vector<Signal> inputs = {tone(0.3f, 4096), tone(0.5f, 4096, 300.0), tone(0.4f, 4096, 1200.0)};
    std::array<std::vector<Signal>, 2> mixes;
    for (int whileRunning = 0; whileRunning < 2; ++whileRunning)
    {
        EngineRig rig(block);
        auto& writer = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
        auto& heard = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
        WritesAnInput effect;
        effect.target = &heard;
        effect.value = IoRouting::inputMonoId(3);
        writer.setInsert(0, &effect);
        rig.order();
        auto& out = mixes[(size_t) whileRunning];
        for (int b = 0; b < 16; ++b)
        {
            if (b == 4)
            {
                if (whileRunning != 0)
                    effect.armed = true;
                else
                    heard.setInputId(IoRouting::inputMonoId(3));
            }
            rig.runBlock(block, inputs, b * block, &out);
        }
        writer.setInsert(0, nullptr);
        // The old input was heard before the change, and the new one took its place (what is left
        // at 300 Hz is the measure's own leak from the new tone).
        EXPECT_GT(level(out[0], 0, 1024, 300.0), 0.1) << whileRunning;
        EXPECT_GT(level(out[0], 2048, 1536, 1200.0), 0.1) << whileRunning;
        EXPECT_LT(level(out[0], 2048, 1536, 300.0), 0.01) << whileRunning;
    }
    for (int o = 0; o < 2; ++o)
        EXPECT_TRUE(mixes[0][(size_t) o] == mixes[1][(size_t) o]) << "output " << o + 1;
}

TEST(ChannelInputStage, InsertChangesTheSoundAndEmptyOrBypassedSlotsAreTransparent)
{
    struct Case
    {
        const char* what;
        bool installed, bypassed;
        double gain;
    };
    for (auto k : {Case{"halving insert", true, false, 0.5}, Case{"bypassed", true, true, 1.0},
                   Case{"empty slot", false, false, 1.0}})
    {
        EngineRig rig;
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputPairId(1), IoRouting::masterId(1));
        TestEffects::Gain half(0.5f);
        if (k.installed)
            c.setInsert(3, &half);
        c.setInsertBypassed(3, k.bypassed);
        rig.order();
        auto out = rig.render({tone(0.4f), tone(0.2f)}, 4096);
        EXPECT_NEAR(level(out[0]), 0.4 * k.gain, 1e-4) << k.what;
        EXPECT_NEAR(level(out[1]), 0.2 * k.gain, 1e-4) << k.what;
        EXPECT_EQ(half.runs > 0, k.installed && !k.bypassed) << k.what;
        c.setInsert(3, nullptr);
    }
}

TEST(ChannelInputStage, InsertsFadeInAndOutOver256Samples)
{
    EngineRig rig(256);
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    TestEffects::Gain half(0.5f);
    const auto in = tone(0.8f, 4096, toneHz, std::numbers::pi / 2);
    std::vector<Signal> out;
    for (int b = 0; b < 2; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    c.setInsert(0, &half);
    for (int b = 2; b < 4; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    EXPECT_EQ(half.resets, 1); // a newly inserted effect starts clean
    expectCurve(
        gainCurve(out[0], in, 512, 256), [](int i) { return 1.0 - 0.5 * (i + 1) / 256.0; }, 1e-5, "in");

    c.setInsertBypassed(0, true);
    for (int b = 4; b < 6; ++b)
        rig.runBlock(256, {in}, b * 256, &out);
    expectCurve(
        gainCurve(out[0], in, 1024, 256), [](int i) { return 0.5 + 0.5 * (i + 1) / 256.0; }, 1e-5, "out");
    const int runsAfterFade = half.runs;
    rig.runBlock(256, {in}, 1536, &out);
    EXPECT_EQ(half.runs, runsAfterFade); // a bypassed insert stops running once faded out
    c.setInsert(0, nullptr);
}

namespace
{
/** The key tests' desk: audio 1, heard only as a key, and audio 2 into the master, with a hard-knee
    compressor made for the rig that goes into audio 2's first slot. */
struct KeyDesk
{
    EngineRig::Channel& quiet;
    std::unique_ptr<InsertEffect> compressor;
};

KeyDesk addKeyDesk(EngineRig& rig)
{
    rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::noOutputId);
    auto& quiet = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
    auto compressor = makeCompressor();
    compressor->prepare(rate, rig.engine.getMaxBlock());
    compressor->setParam(Compressor::knee, 0.0f);
    return {quiet, std::move(compressor)};
}
} // namespace

TEST(ChannelInputStage, CompressorKeyedByAnotherChannelDucksIt)
{
    struct Case
    {
        const char* what;
        int key;
        double expectedDb;
    };
    // At 4:1 above -18 dB: the channel itself at -10 dBFS is turned down by 6 dB, the key at -3 dBFS turns
    // it down by 11.25 dB, and a key channel that does not exist gives silence, so nothing at all.
    for (auto k : {Case{"no key", 0, -6.0},
                   Case{"keyed by audio 1", IoRouting::recordingChannelId(ChannelType::audio, 1), -11.25},
                   Case{"keyed by a channel that does not exist",
                        IoRouting::recordingChannelId(ChannelType::audio, 9), 0.0}})
    {
        EngineRig rig;
        auto desk = addKeyDesk(rig);
        auto& quiet = desk.quiet;
        auto& compressor = desk.compressor;
        compressor->setParam(Compressor::keySource, (float) k.key);
        quiet.setInsert(0, compressor.get());
        rig.order();
        const float quietAmp = 0.316f;
        auto out = rig.render({tone(0.708f, 4096 * 3, 2000.0), tone(quietAmp, 4096 * 3)}, 4096 * 3);
        const double measuredDb = Signals::db(level(out[0], 8192, 3072) / quietAmp);
        // The detector follows the waveform, so the reduction sits a little short of the static curve.
        EXPECT_NEAR(measuredDb, k.expectedDb, 1.5) << k.what;
        quiet.setInsert(0, nullptr);
    }
}

// A key set on an insert moves no count of the channel's record: the channel that runs settled must hear
// it, and its clearing, in the stretch it comes in.
TEST(ChannelInputStage, AKeySetOnASettledChannelsCompressorIsHeardUntilCleared)
{
    EngineRig rig;
    auto desk = addKeyDesk(rig);
    auto& quiet = desk.quiet;
    auto& compressor = desk.compressor;
    quiet.setInsert(0, compressor.get());
    rig.order();
    const int audioOne = IoRouting::recordingChannelId(ChannelType::audio, 1);
    const auto storeKey = [&](float key)
    {
        compressor->params[Compressor::keySource].store(key);
        compressor->markParamsChanged();
    };
    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool keyed;
    };
    // As above: keyed on itself at -10 dBFS the channel is turned down by about 6 dB, by audio 1 at -3 dBFS
    // (the key parameter's or an extra source's) by about 11 dB.
    const Step steps[] = {
        {"keyed on itself", [] {}, false},
        {"keyed by audio 1", [&] { compressor->setParam(Compressor::keySource, (float) audioOne); }, true},
        {"the key cleared", [&] { compressor->setParam(Compressor::keySource, 0.0f); }, false},
        {"audio 1 as an extra source", [&] { compressor->extraKeySources[0].store(audioOne); }, true},
        {"the extra source cleared", [&] { compressor->extraKeySources[0].store(-1); }, false},
        {"audio 1 stored past setParam", [&] { storeKey((float) audioOne); }, true},
        {"the stored key cleared", [&] { storeKey(0.0f); }, false},
    };
    const float quietAmp = 0.316f;
    const std::vector<Signal> in = {tone(0.708f, 4096 * 3, 2000.0), tone(quietAmp, 4096 * 3)};
    double ownKeyDb = 0.0;
    for (const auto& step : steps)
    {
        step.change();
        const auto out = rig.render(in, 4096 * 3);
        // Settled by the stretch's end, as the next change finds it.
        EXPECT_TRUE(quiet.hasLeanPlan()) << step.what;
        const double measuredDb = Signals::db(level(out[0], 8192, 3072) / quietAmp);
        if (&step == &steps[0])
        {
            ownKeyDb = measuredDb;
            EXPECT_NEAR(measuredDb, -6.0, 1.5) << step.what;
        }
        else if (step.keyed)
            EXPECT_NEAR(measuredDb, -11.25, 1.5) << step.what;
        else // back where its own key holds it, but for what is left of the release
            EXPECT_NEAR(measuredDb, ownKeyDb, 0.5) << step.what;
    }
    quiet.setInsert(0, nullptr);
}

// Regression: every one of the seven extra key sources was summed into the key, also those beyond the
// ones the effect offers, which its list neither shows nor clears.
TEST(ChannelInputStage, OnlyTheExtraKeySourcesTheEffectOffersReachItsKey)
{
    struct Case
    {
        const char* what;
        int slot;
        bool heard;
    };
    // The channel at -10 dBFS keys itself ("Internal") and, when the extra source is heard, audio 1 at
    // -3 dBFS as well: the louder key turns the channel down further.
    const Case cases[] = {{"no extra source", -1, false},
                          {"audio 1 in the first extra slot", 0, true},
                          {"audio 1 in the second extra slot", 1, true},
                          {"audio 1 in the third slot, which a Compressor does not offer", 2, false},
                          {"audio 1 in the last slot, which a Compressor does not offer", 6, false}};
    double ownKeyDb = 0.0;
    for (const auto& k : cases)
    {
        EngineRig rig;
        auto desk = addKeyDesk(rig);
        auto& quiet = desk.quiet;
        auto& compressor = desk.compressor;
        ASSERT_EQ(compressor->maxExtraKeySources(), 2);
        compressor->setParam(Compressor::keySource, 0.0f);
        if (k.slot >= 0)
            compressor->extraKeySources[k.slot].store(IoRouting::recordingChannelId(ChannelType::audio, 1));
        quiet.setInsert(0, compressor.get());
        rig.order();
        const float quietAmp = 0.316f;
        auto out = rig.render({tone(0.708f, 4096 * 3, 2000.0), tone(quietAmp, 4096 * 3)}, 4096 * 3);
        const double measuredDb = Signals::db(level(out[0], 8192, 3072) / quietAmp);
        if (k.slot < 0)
        {
            ownKeyDb = measuredDb;
            EXPECT_NEAR(measuredDb, -6.0, 1.5) << k.what;
        }
        else if (k.heard)
            EXPECT_LT(measuredDb, ownKeyDb - 4.0) << k.what;
        else
            EXPECT_NEAR(measuredDb, ownKeyDb, 0.05) << k.what;
        quiet.setInsert(0, nullptr);
    }
}

TEST(ChannelInputStage, NonFiniteInsertOutputIsSilencedResetAndCounted)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    TestEffects::Nan broken;
    TestEffects::Gain after(1.0f);
    c.setInsert(0, &broken);
    c.setInsert(1, &after);
    rig.order();
    const auto in = tone(0.5f);
    std::vector<Signal> out;
    for (int b = 0; b < 4; ++b)
        rig.runBlock(128, {in}, b * 128, &out);
    const int resetsBefore = broken.resets;
    broken.breakNext = true;
    for (int b = 4; b < 8; ++b)
        rig.runBlock(128, {in}, b * 128, &out);

    EXPECT_EQ(rig.engine.nanResetCount(), 1);
    EXPECT_EQ(broken.resets, resetsBefore + 1);
    EXPECT_TRUE(Signals::allFinite(out[0]) && Signals::allFinite(out[1]));
    EXPECT_EQ(Signals::peak(out[0], 512, 128), 0.0f);
    EXPECT_EQ(Signals::peak(out[1], 512, 128), 0.0f);
    EXPECT_NEAR(level(out[0], 640, 384), 0.5, 1e-4);
    c.setInsert(0, nullptr);
    c.setInsert(1, nullptr);
}

// Guards against one non-finite input sample staying in a filter's state: the channel and every master
// it reaches would stay NaN for good.
TEST(ChannelInputStage, NonFiniteInputLosesOneSampleAndNeverPoisonsTheFilters)
{
    struct Case
    {
        const char* what;
        float highPassHz, lowPassHz, bad;
        bool stereo;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"NaN into the high-pass", 120.0f, 20000.0f, nan, false},
        {"infinity into the low-pass", 20.0f, 3000.0f, inf, false},
        {"minus infinity into both, stereo", 120.0f, 3000.0f, -inf, true},
        {"NaN into both, stereo", 80.0f, 8000.0f, nan, true},
    };
    constexpr int badAt = 5 * 128 + 37;
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.what);
        // The same mix twice: once with the bad sample, once with plain silence in its place.
        auto render = [&](float sample)
        {
            EngineRig rig;
            auto& filtered = rig.add(ChannelType::audio, 1,
                                     k.stereo ? IoRouting::inputPairId(1) : IoRouting::inputMonoId(1),
                                     IoRouting::masterId(1));
            filtered.setHighPassHz(k.highPassHz);
            filtered.setLowPassHz(k.lowPassHz);
            rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(3), IoRouting::masterId(1));
            rig.add(ChannelType::master, 1, IoRouting::noInputId, IoRouting::outputPairId(1));
            rig.order();
            auto left = tone(0.5f, 4096);
            auto right = tone(0.3f, 4096, 1100.0);
            left[badAt] = sample;
            right[badAt + 3] = sample;
            return rig.render({left, right, tone(0.2f, 4096, 300.0)}, 4096);
        };
        const auto clean = render(0.0f);
        const auto bad = render(k.bad);
        for (int o = 0; o < 2; ++o)
        {
            EXPECT_TRUE(Signals::allFinite(bad[(size_t) o])) << "output " << o + 1;
            EXPECT_GT(Signals::peak(bad[(size_t) o], 2048, 2048), 0.1f)
                << "the mix goes on, output " << o + 1;
            int differing = 0;
            for (size_t i = 0; i < clean[(size_t) o].size(); ++i)
                differing += clean[(size_t) o][i] != bad[(size_t) o][i] ? 1 : 0;
            EXPECT_EQ(differing, 0) << "only the bad sample itself is lost, output " << o + 1;
        }
    }
}

// Guards against the removal crossfade running an effect that left its slot just before a device
// restart, and so was never prepared for the new, larger block.
TEST(ChannelInputStage, AnEffectLeavingItsSlotBeforeARestartIsNotRunUnprepared)
{
    /** Passes sound through and notes every block larger than the one it was prepared for. */
    struct SizedEffect : TestEffects::WithoutParams
    {
        int typeId() const override { return 994; }
        juce::String name() const override { return "Test Sized"; }
        void prepare(double, int maxBlock) override { prepared = maxBlock; }
        void reset() override {}
        void process(float*, float*, int n) override { unprepared += n > prepared ? 1 : 0; }
        int prepared = 0;
        int unprepared = 0;
    };
    for (const bool replaced : {false, true})
    {
        SCOPED_TRACE(replaced ? "replaced by another effect" : "removed");
        EngineRig rig(128);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        SizedEffect leaving, coming;
        leaving.prepare(rate, rig.engine.getMaxBlock());
        c.setInsert(0, &leaving);
        rig.order();
        const auto in = tone(0.5f, 4096);
        for (int b = 0; b < 4; ++b)
            rig.runBlock(128, {in}, b * 128);

        c.setInsert(0, replaced ? &coming : nullptr);
        rig.device.block = 1024;
        rig.engine.audioDeviceAboutToStart(&rig.device);
        ASSERT_GT(rig.engine.getMaxBlock(), leaving.prepared);
        std::vector<Signal> out;
        rig.runBlock(1024, {in}, 512, &out);
        rig.runBlock(1024, {in}, 1536, &out);

        EXPECT_EQ(leaving.unprepared, 0);
        EXPECT_EQ(coming.unprepared, 0);
        EXPECT_NEAR(level(out[0], 256, 1536), 0.5, 1e-3) << "the channel plays on through the restart";
        c.setInsert(0, nullptr);
    }
}

TEST(ChannelInputStage, MissingKeyGivesDuckingSilenceAndOthersTheirOwnInput)
{
    struct Case
    {
        const char* what;
        int typeId;
        bool keyGiven;
    };
    for (auto k :
         {Case{"ducking", 29, true}, Case{"compressor", 4, true}, Case{"other keyed effect", 990, false}})
    {
        EngineRig rig;
        auto& gone = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        auto& c = rig.add(ChannelType::audio, 2, IoRouting::inputMonoId(2), IoRouting::masterId(1));
        TestEffects::Gain keyed(1.0f, true, k.typeId);
        keyed.setParam(TestEffects::Gain::keyParam,
                       (float) IoRouting::recordingChannelId(ChannelType::audio, 1));
        c.setInsert(0, &keyed);
        rig.order();
        rig.render({tone(0.5f), tone(0.5f)}, 512);
        EXPECT_TRUE(keyed.keyGiven) << k.what;
        EXPECT_GT(keyed.keyPeak, 0.4f) << k.what;

        rig.remove(gone);
        rig.order();
        rig.render({tone(0.5f), tone(0.5f)}, 512);
        EXPECT_EQ(keyed.keyGiven, k.keyGiven) << k.what;
        EXPECT_EQ(keyed.keyPeak, 0.0f) << k.what;
        c.setInsert(0, nullptr);
    }
}

TEST(ChannelInputStage, KeysArriveInTheSameBlockUnlessTheyFormALoop)
{
    for (bool loop : {false, true})
    {
        EngineRig rig;
        auto& a = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        auto& b = rig.add(ChannelType::audio, 2, IoRouting::noInputId, IoRouting::masterId(1));
        b.setGeneratesSound(true); // runs its insert without an input of its own
        TestEffects::Gain onA(1.0f, true), onB(1.0f, true);
        onB.setParam(TestEffects::Gain::keyParam,
                     (float) IoRouting::recordingChannelId(ChannelType::audio, 1));
        b.setInsert(0, &onB);
        if (loop)
        {
            onA.setParam(TestEffects::Gain::keyParam,
                         (float) IoRouting::recordingChannelId(ChannelType::audio, 2));
            a.setInsert(0, &onA);
        }
        rig.order();
        EXPECT_EQ(a.keyLoop.load() != 0, loop);
        EXPECT_EQ(a.keyLoop.load(), b.keyLoop.load());
        EXPECT_TRUE(rig.engine.getLoopReport().isEmpty());

        const auto click = Signals::impulse(4096, 300);
        const int seenAt = loop ? 3 : 2; // block that delivers the click to b's key
        for (int block = 0; block < 5; ++block)
        {
            rig.runBlock(128, {click}, block * 128);
            const int position = Signals::firstAbove(onB.keyFirst, 0.5f);
            EXPECT_EQ(position, block == seenAt ? 300 - 256 : -1) << "loop " << loop << ", block " << block;
        }
        a.setInsert(0, nullptr);
        b.setInsert(0, nullptr);
    }
}

TEST(ChannelInputStage, ExtraInputsAreSummedOntoTheMainInput)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    c.setExtraInputId(4, IoRouting::inputPairId(2));
    c.setExtraInputId(9, IoRouting::inputMonoId(2));
    rig.order();
    auto out = rig.render({tone(0.1f), tone(0.05f), tone(0.2f), tone(0.3f)}, 4096);
    EXPECT_NEAR(level(out[0]), 0.1 + 0.2 + 0.05, 1e-4);
    EXPECT_NEAR(level(out[1]), 0.1 + 0.3 + 0.05, 1e-4);
}

TEST(ChannelInputStage, AnExtraInputSetOrClearedBetweenBlocksReachesTheNextBlock)
{
    // Guards against the block going on with its last look at the extra inputs after one was set or
    // cleared, on a live channel and on a silent one that the blocks leave out.
    struct Case
    {
        const char* name;
        int mainInput;
        bool leftOut;
    };
    const Case cases[] = {{"live main input", IoRouting::inputMonoId(1), false},
                          {"silent main input", IoRouting::inputMonoId(3), true}};
    constexpr float extra = 0.25f;
    const std::vector<Signal> in = {tone(0.1f), Signal(4096, extra), Signal(4096, 0.0f)};
    for (const auto& k : cases)
    {
        SCOPED_TRACE(k.name);
        EngineRig rig;
        auto& c = rig.add(ChannelType::audio, 1, k.mainInput, IoRouting::masterId(1));
        rig.order();
        int offset = 0;
        auto next = [&]
        {
            std::vector<Signal> out;
            rig.runBlock(128, in, offset, &out);
            offset += 128;
            return out;
        };
        for (int b = 0; b < 6; ++b)
            next();
        ASSERT_EQ(c.skippedBlocks.load() > 0, k.leftOut);
        const Signal& main = k.mainInput == IoRouting::inputMonoId(1) ? in[0] : in[2];
        for (const bool set : {true, false, true})
        {
            c.setExtraInputId(6, set ? IoRouting::inputMonoId(2) : 0);
            const int at = offset;
            const auto out = next();
            for (int i = 0; i < 128; ++i)
                for (int side = 0; side < 2; ++side)
                    ASSERT_FLOAT_EQ(out[(size_t) side][(size_t) i],
                                    main[(size_t) (at + i)] + (set ? extra : 0.0f))
                        << (set ? "set" : "cleared") << ", sample " << i << ", side " << side;
        }
    }
}

TEST(ChannelInputStage, MonoInputStaysMonoUntilAnInsertMakesItStereo)
{
    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    rig.render({tone(0.5f)}, 256);
    EXPECT_TRUE(c.isMonoSource());
    EXPECT_FALSE(c.isStereo());

    // An insert with a one-channel kernel keeps it mono; one that needs both sides makes it stereo.
    auto eq = makeEqEffect();
    eq->prepare(48000.0, 512);
    TestEffects::Gain unity(1.0f);
    for (InsertEffect* insert : {eq.get(), static_cast<InsertEffect*>(&unity)})
    {
        const bool mono = insert->hasMonoKernel();
        SCOPED_TRACE(mono ? "one-channel kernel" : "two-channel kernel");
        c.setInsert(0, insert);
        auto out = rig.render({tone(0.5f)}, 1024);
        EXPECT_EQ(c.isMonoSource(), mono);
        EXPECT_EQ(c.isStereo(), !mono);
        EXPECT_NEAR(level(out[0], 256, 768), 0.5, 1e-3);
        EXPECT_NEAR(level(out[1], 256, 768), 0.5, 1e-3);
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ(c.postRightData()[i], c.postPair().left[i]);
    }
    c.setInsert(0, nullptr);
}

// Guards against the engine asking each insert, by two virtual calls in every block, whether its
// one-channel kernel may run: the answer is fixed for an effect, and it is asked once.
TEST(ChannelInputStage, AnInsertIsAskedOnceWhetherItsOneChannelKernelMayRun)
{
    struct CountingMono : TestEffects::Gain
    {
        using Gain::Gain;
        bool hasMonoKernel() const override
        {
            asked.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        void processMono(float* data, int n) override
        {
            const float g = getParam(gainParam);
            for (int i = 0; i < n; ++i)
                data[i] *= g;
        }
        mutable std::atomic<int> asked{0};
    };

    EngineRig rig;
    auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    rig.order();
    CountingMono half(0.5f);
    c.setInsert(0, &half);
    // 16 blocks of 128: the kernel's gain is heard, the channel stays mono.
    auto out = rig.render({tone(0.5f)}, 2048);
    EXPECT_TRUE(c.isMonoSource());
    EXPECT_NEAR(level(out[0], 1280, 768), 0.25, 1e-3);
    EXPECT_EQ(half.asked.load(), 1);
    c.setInsert(0, nullptr);
}

TEST(ChannelInputStage, ApplicationCaptureFeedsItsChannelAndCanBeFoldedToMono)
{
    constexpr int code = 0x0123456;
    for (bool mono : {false, true})
    {
        EngineRig rig;
        auto& c =
            rig.add(ChannelType::audio, 1, IoRouting::applicationSourceId(code), IoRouting::masterId(1));
        c.setAppMono(mono);
        auto& capture = rig.engine.appCaptures()[3];
        capture.startStream(rate);
        capture.tag = code;
        rig.order();

        const auto left = tone(0.4f, 48000), right = tone(0.2f, 48000);
        std::vector<float> interleaved(256);
        std::vector<Signal> out;
        for (int b = 0; b < 300; ++b)
        {
            for (int i = 0; i < 128; ++i)
            {
                interleaved[(size_t) (2 * i)] = left[(size_t) (b * 128 + i)];
                interleaved[(size_t) (2 * i + 1)] = right[(size_t) (b * 128 + i)];
            }
            capture.write(interleaved.data(), 128, 2);
            rig.runBlock(128, {}, 0, &out);
        }
        EXPECT_NEAR(level(out[0], 30000, 7680), mono ? 0.3 : 0.4, 0.01) << "mono " << mono;
        EXPECT_NEAR(level(out[1], 30000, 7680), mono ? 0.3 : 0.2, 0.01) << "mono " << mono;

        capture.tag = 0; // the slot freed: the channel has no input any more
        out.clear();
        for (int b = 0; b < 8; ++b)
            rig.runBlock(128, {}, 0, &out);
        EXPECT_EQ(Signals::peak(out[0], 512, 512), 0.0f);
    }
}

// Guards against the idle skips (filters at rest, buffers left clear) changing what a strip gives out: a
// strip that idled for seconds gives an arriving signal and its tail exactly as a strip that just
// started, and a strip whose input goes away is silent in every pair, not left with its last block.
TEST(ChannelInputStage, AStripThatIdledGivesAnArrivingSignalAndItsTailAsAFreshOne)
{
    constexpr int block = 256, idleBlocks = 400, burstBlocks = 20, tailBlocks = 40;
    const auto burst = Signals::noise(burstBlocks * block, 0.5f);
    auto run = [&](int silentBlocks)
    {
        EngineRig rig(block);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        c.setHighPassHz(120.0f);
        c.setLowPassHz(6000.0f);
        rig.order();
        std::vector<Signal> out;
        for (int b = 0; b < silentBlocks; ++b)
            rig.runBlock(block);
        for (int b = 0; b < burstBlocks + tailBlocks; ++b)
            rig.runBlock(block, {burst}, b * block, &out);
        return out;
    };
    // One silent block lets the new strip's fader come up before the signal, as the idled strip's has.
    const auto fresh = run(1);
    const auto idled = run(idleBlocks);
    ASSERT_EQ(fresh.size(), idled.size());
    for (size_t o = 0; o < 2; ++o)
    {
        EXPECT_TRUE(fresh[o] == idled[o]) << "output " << o + 1;
        // The filters ring on after the burst and then fall silent.
        const int end = burstBlocks * block;
        EXPECT_GT(Signals::peak(idled[o], end, 64), 1e-4f) << "output " << o + 1;
        EXPECT_GT(Signals::peak(idled[o], 0, end), 0.1f) << "output " << o + 1;
    }
}

// One audio strip on input 1 into Master 1 that has played eight blocks of a tone.
struct PlayedStrip
{
    static constexpr int block = 128;
    PlayedStrip()
    {
        rig.order();
        std::vector<Signal> out;
        for (int b = 0; b < 8; ++b)
            rig.runBlock(block, {in}, b * block, &out);
    }
    /** The peak of frames [start, start + length) of one of the strip's buffers. */
    static float peakOf(const float* data, int start = 0, int length = block)
    {
        return Signals::peak(std::vector<float>(data + start, data + start + length), 0, length);
    }
    EngineRig rig{block};
    Channel& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
    const Signal in = tone(0.5f, 64 * block);
};

TEST(ChannelInputStage, AStripWhoseInputGoesAwayIsSilentInEveryPairBlockAfterBlock)
{
    PlayedStrip s;
    constexpr int block = PlayedStrip::block;
    ASSERT_GT(s.peakOf(s.c.postPair().left), 0.1f);
    s.c.setInputId(IoRouting::noInputId);
    for (int b = 8; b < 16; ++b)
    {
        std::vector<Signal> blockOut;
        s.rig.runBlock(block, {s.in}, b * block, &blockOut);
        if (b < 10) // the input's crossfade
            continue;
        const auto p = s.c.postPair();
        const auto f = s.c.faderPair();
        for (const float* data : {p.left, p.right, f.left, f.right})
            EXPECT_EQ(s.peakOf(data), 0.0f) << "block " << b;
        EXPECT_EQ(Signals::peak(blockOut[0], 0, block), 0.0f) << "block " << b;
    }
    // And the signal comes back at once.
    s.c.setInputId(IoRouting::inputMonoId(1));
    std::vector<Signal> back;
    for (int b = 16; b < 19; ++b)
        s.rig.runBlock(block, {s.in}, b * block, &back);
    EXPECT_GT(Signals::peak(back[0], block, 2 * block), 0.3f);
}

// Guards the pairs the block no longer copies: the post pair is the signal before a scene fade that
// scales the work pair in place, and a mono strip's fader pair gives each side its own pan.
TEST(ChannelInputStage, ThePostPairIsTheSignalBeforeASceneFadeAndEachFaderSideHasItsPan)
{
    constexpr int block = 128;
    const auto in = tone(0.5f, 24 * block);
    struct Case
    {
        const char* name;
        float fadeTarget;
        std::array<float, 4> pan;
        float leftShare, rightShare; // of the post pair's samples in the fader pair
    };
    const Case cases[] = {
        {"centre", 1.0f, {0.7f, 0.0f, 0.0f, 0.7f}, 0.7f, 0.7f},
        {"to the left", 1.0f, {0.9f, 0.0f, 0.0f, 0.3f}, 0.9f, 0.3f},
        {"fading out", 0.0f, {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f, 0.0f},
    };
    for (const auto& k : cases)
    {
        EngineRig rig(block);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        // Set before the first block, the pan needs no ease.
        for (int m = 0; m < 4; ++m)
            c.setPanMatrixA(m, k.pan[(size_t) m]);
        rig.order();
        int b = 0;
        for (; b < 4; ++b)
            rig.runBlock(block, {in}, b * block);
        // Past the fade, then one block looked at.
        c.fadeTarget = k.fadeTarget;
        for (; b < 20; ++b)
            rig.runBlock(block, {in}, b * block);
        const auto p = c.postPair();
        const auto f = c.faderPair();
        for (int i = 0; i < block; ++i)
        {
            const float x = in[(size_t) ((b - 1) * block + i)];
            ASSERT_EQ(p.left[i], x) << k.name << " sample " << i;
            ASSERT_EQ(p.right[i], x) << k.name << " sample " << i;
            ASSERT_NEAR(f.left[i], k.leftShare * x, 1e-6f) << k.name << " sample " << i;
            ASSERT_NEAR(f.right[i], k.rightShare * x, 1e-6f) << k.name << " sample " << i;
        }
    }
}

// Guards the filters' clearing, done once after they were turned off: one that comes on again starts as
// new, whatever it filtered before, while a strip that had its filters running meanwhile does not.
TEST(ChannelInputStage, AFilterTurnedOnAgainStartsAsNew)
{
    constexpr int block = 128, before = 12, off = 8, after = 12;
    const auto burst = Signals::noise((before + off + after) * block, 0.5f);
    auto run = [&](bool playedBefore, bool filtersStayOn)
    {
        EngineRig rig(block);
        auto& c = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        rig.order();
        auto filters = [&](bool on)
        {
            c.setHighPassHz(on ? 150.0f : 20.0f);
            c.setLowPassHz(on ? 5000.0f : 20000.0f);
        };
        std::vector<Signal> in{burst};
        int b = 0;
        filters(playedBefore);
        for (; b < before; ++b)
            rig.runBlock(block, playedBefore ? in : std::vector<Signal>{}, b * block);
        filters(filtersStayOn);
        for (; b < before + off; ++b)
            rig.runBlock(block, {}, b * block);
        filters(true);
        std::vector<Signal> out;
        for (; b < before + off + after; ++b)
            rig.runBlock(block, in, b * block, &out);
        return out;
    };
    const auto fresh = run(false, false);
    const auto again = run(true, false);
    const auto kept = run(true, true);
    ASSERT_EQ(fresh.size(), again.size());
    for (size_t o = 0; o < 2; ++o)
    {
        EXPECT_TRUE(fresh[o] == again[o]) << "output " << o + 1;
        EXPECT_GT(Signals::peak(again[o], 0, after * block), 0.1f) << "output " << o + 1;
        // Filters that ran on through the silence still ring with the burst when the signal returns.
        EXPECT_FALSE(fresh[o] == kept[o]) << "output " << o + 1;
    }
}

// Guards against a silent block longer than the last clear finding an earlier block's samples past it.
TEST(ChannelInputStage, ASilentBlockLongerThanTheLastOneIsSilentThroughout)
{
    PlayedStrip s;
    constexpr int block = PlayedStrip::block;
    const auto f = s.c.faderPair();
    ASSERT_GT(s.peakOf(f.left, block / 2, block / 2), 0.1f);
    s.c.setInputId(IoRouting::noInputId);
    // Short blocks through the input's crossfade and past it, then one of the full length.
    std::vector<Signal> out;
    for (int b = 0; b < 16; ++b)
        s.rig.runBlock(block / 2, {s.in}, 8 * block + b * block / 2, &out);
    std::vector<Signal> full;
    s.rig.runBlock(block, {s.in}, 16 * block, &full);
    const auto p = s.c.postPair();
    for (const float* data : {p.left, p.right, f.left, f.right})
        EXPECT_EQ(s.peakOf(data), 0.0f);
    EXPECT_EQ(Signals::peak(full[0], 0, block), 0.0f);
}

TEST(ChannelInputStage, SilentStripsLeaveTheSumsTheyJoinAsTheyWere)
{
    const auto in = Signals::noise(32 * 128, 0.5f);
    auto render = [&](int silentStrips, int silentBus)
    {
        EngineRig rig(128);
        auto& voice = rig.add(ChannelType::audio, 1, IoRouting::inputMonoId(1), IoRouting::masterId(1));
        voice.setHighPassHz(80.0f);
        for (int k = 0; k < silentStrips; ++k)
            rig.add(ChannelType::audio, 2 + k, k % 2 == 0 ? IoRouting::noInputId : IoRouting::inputMonoId(2),
                    silentBus);
        rig.order();
        return rig.render({in}, (int) in.size());
    };
    const auto alone = render(0, IoRouting::masterId(1));
    for (const int bus : {IoRouting::masterId(1), IoRouting::outputPairId(1)})
    {
        const auto joined = render(6, bus);
        ASSERT_EQ(joined.size(), alone.size());
        for (size_t o = 0; o < alone.size(); ++o)
            EXPECT_TRUE(joined[o] == alone[o]) << "output " << o + 1 << ", silent strips on " << bus;
    }
    EXPECT_GT(Signals::peak(alone[0], 0, (int) alone[0].size()), 0.1f);
}
