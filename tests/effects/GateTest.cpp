#include <gtest/gtest.h>

#include "effects/framework/EffectSwitches.h"
#include "effects/dynamics-eq/Gate.h"
#include "effects/framework/OnePole.h"
#include "support/KernelForms.h"
#include "support/Signals.h"

#include <cmath>
#include <functional>

namespace
{
constexpr int block = 128;

struct Output
{
    std::vector<float> left, right;
    std::vector<float> meter; // gainReductionDb after each block
};

Output runBlocks(InsertEffect& fx, std::vector<float> left, std::vector<float> right,
                 const std::vector<float>* key = nullptr)
{
    Output out;
    for (int i = 0; i < (int) left.size(); i += block)
    {
        const int n = std::min(block, (int) left.size() - i);
        fx.run(left.data() + i, right.data() + i, key ? key->data() + i : nullptr,
               key ? key->data() + i : nullptr, n);
        out.meter.push_back(fx.gainReductionDb.load());
    }
    out.left = std::move(left);
    out.right = std::move(right);
    return out;
}

Output runBlocks(InsertEffect& fx, const std::vector<float>& mono, const std::vector<float>* key = nullptr)
{
    return runBlocks(fx, mono, mono, key);
}

std::unique_ptr<InsertEffect> preparedGate(double rate)
{
    auto fx = makeGate();
    fx->prepare(rate, block);
    return fx;
}

/** Gain of the gate per one-cycle window of a 1 kHz tone of known amplitude at 48 kHz. */
std::vector<double> gainPerMillisecond(const std::vector<float>& out, float amplitude, int from, int to)
{
    std::vector<double> g;
    for (int i = from; i + 48 <= to; i += 48)
        g.push_back(Signals::amplitudeAt(out, 1000.0, 48000.0, i, 48) / amplitude);
    return g;
}
} // namespace

TEST(Gate, UnpreparedGatePassesAudioAndReportsNoLatency)
{
    auto fx = makeGate();
    EXPECT_EQ(fx->latencySamples(), 0);
    const auto tone = Signals::sine(1000.0, 48000.0, 512, 0.001f); // far below the threshold
    const auto out = runBlocks(*fx, tone);
    EXPECT_EQ(out.left, tone);
}

TEST(Gate, OpenGateDelaysTheSignalByExactlyItsLookAhead)
{
    struct Case
    {
        double rate;
        float lookaheadMs;
        bool liveMode;
        float liveModeParam;
        int expectedDelay;
    };
    for (const Case c :
         {Case{48000, 1, false, 0, 48}, Case{48000, 0, false, 0, 0}, Case{48000, 10, false, 0, 480},
          Case{44100, 1, false, 0, 44}, Case{192000, 10, false, 0, 1920}, Case{48000, 10, true, 0, 0},
          Case{48000, 10, true, 1, 480}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.lookaheadMs << " ms, live mode "
                                        << c.liveMode << ", param " << c.liveModeParam);
        EffectSwitches switches;
        switches.liveMode = c.liveMode;
        auto fx = preparedGate(c.rate);
        fx->followSwitches(&switches);
        fx->setParam(Gate::lookahead, c.lookaheadMs);
        fx->setParam(Gate::liveMode, c.liveModeParam);
        EXPECT_EQ(fx->latencySamples(), c.expectedDelay);

        // Noise at -12 dB keeps the gate open; once the attack has settled the output is the input
        // delayed by the look-ahead, sample for sample.
        const int n = (int) c.rate / 2;
        const auto in = Signals::noise(n, 0.25f);
        const auto out = runBlocks(*fx, in);
        int worstDelayMatch = 0;
        for (int i = n / 2; i < n; ++i)
            if (std::abs(out.left[(size_t) i] - in[(size_t) (i - c.expectedDelay)]) > 1e-5f)
                ++worstDelayMatch;
        EXPECT_EQ(worstDelayMatch, 0);
    }
}

TEST(Gate, ClosesAfterItsHoldToTheRangeWithItsRelease)
{
    struct Case
    {
        float holdMs, releaseMs, rangeDb;
    };
    for (const auto form : KernelForms::available())
        for (const Case c : {Case{50, 150, -30}, Case{0, 50, -20}, Case{200, 300, -40}})
        {
            SCOPED_TRACE(testing::Message() << form.name << ": hold " << c.holdMs << " release "
                                            << c.releaseMs << " range " << c.rangeDb);
            const KernelForms::Use use(form.wide);
            auto fx = preparedGate(48000.0);
            fx->setParam(Gate::lookahead, 0.0f);
            fx->setParam(Gate::hold, c.holdMs);
            fx->setParam(Gate::release, c.releaseMs);
            fx->setParam(Gate::range, c.rangeDb);

            // 300 ms at -20 dB opens the gate, then a -60 dB tone sits below the close level (-44 dB).
            const int drop = 14400, n = drop + 48000 * 4;
            auto tone = Signals::sine(1000.0, 48000.0, n, 1.0f);
            for (int i = 0; i < n; ++i)
                tone[(size_t) i] *= i < drop ? 0.1f : 0.001f;
            const auto out = runBlocks(*fx, tone);

            const double floorGain = std::pow(10.0, c.rangeDb / 20.0);
            const auto g = gainPerMillisecond(out.left, 0.001f, drop, n);
            auto normalised = [&](size_t ms) { return (g[ms] - floorGain) / (1.0 - floorGain); };
            size_t closing = 0;
            while (normalised(closing) > 0.9)
                ++closing;
            size_t released = closing;
            while (normalised(released) > 0.9 * std::exp(-1.0))
                ++released;

            // The 5 ms detector needs about 14 ms to fall from -20 to -44 dB; then the hold runs, then
            // the release takes 10 % off in 0.105 release times and 1/e of the rest in one more.
            const double detectorFallMs = 5.0 * std::log(0.1 / std::pow(10.0, -44.0 / 20.0));
            EXPECT_NEAR((double) closing, detectorFallMs + c.holdMs + 0.105 * c.releaseMs, 2.5);
            EXPECT_NEAR((double) (released - closing), c.releaseMs, c.releaseMs * 0.02 + 1.5);
            EXPECT_NEAR(Signals::db(g.back()), c.rangeDb, 0.1) << "closed to the depth of the range";

            // The meter follows: 0 dB while open, down to the range once closed.
            EXPECT_GT(out.meter[drop / block - 2], -0.01f);
            EXPECT_NEAR(out.meter.back(), c.rangeDb, 0.1f);
            for (size_t b = (size_t) drop / block + 1; b < out.meter.size(); ++b)
                ASSERT_LE(out.meter[b], out.meter[b - 1] + 1e-6f) << "falls steadily while closing";
        }
}

TEST(Gate, FullRangeClosesToSilenceWhileJustAboveKeepsAFloor)
{
    struct Case
    {
        float rangeDb;
        double maxGainDb, minGainDb;
    };
    for (const Case c : {Case{-80.0f, -140.0, -1000.0}, Case{-79.8f, -79.7, -79.9}})
    {
        SCOPED_TRACE(c.rangeDb);
        auto fx = preparedGate(48000.0);
        fx->setParam(Gate::range, c.rangeDb);
        fx->setParam(Gate::release, 5.0f);
        fx->setParam(Gate::hold, 0.0f);
        const auto tone = Signals::sine(1000.0, 48000.0, 48000, 0.001f);
        const auto out = runBlocks(*fx, tone);
        const double gain = Signals::amplitudeAt(out.left, 1000.0, 48000.0, 24000, 24000) / 0.001;
        const double gainDb = gain > 0.0 ? Signals::db(gain) : -1000.0;
        EXPECT_LE(gainDb, c.maxGainDb);
        EXPECT_GE(gainDb, c.minGainDb);
    }
}

TEST(Gate, FadesInWithItsAttackAfterAReset)
{
    for (const auto form : KernelForms::available())
        for (const float attackMs : {5.0f, 20.0f})
        {
            SCOPED_TRACE(testing::Message() << form.name << ": attack " << attackMs);
            const KernelForms::Use use(form.wide);
            auto fx = preparedGate(48000.0);
            fx->setParam(Gate::lookahead, 0.0f);
            fx->setParam(Gate::attack, attackMs);
            runBlocks(*fx, Signals::sine(1000.0, 48000.0, 4800, 0.5f));
            fx->reset();
            const auto out = runBlocks(*fx, Signals::sine(1000.0, 48000.0, 9600, 0.5f));
            const auto g = gainPerMillisecond(out.left, 0.5f, 0, 9600);
            // Gain over the window of millisecond k is the mean of 1 - exp(-t / attack) over it.
            size_t k = 0;
            while (g[k] < 1.0 - std::exp(-1.0))
                ++k;
            EXPECT_NEAR((double) k + 0.5, attackMs, 1.0);
        }
}

TEST(Gate, SideChainKeyOpensAndClosesTheGate)
{
    const auto quietInput = Signals::sine(1000.0, 48000.0, 24000, 0.001f);
    const auto loudKey = Signals::sine(200.0, 48000.0, 24000, 0.5f);
    auto keyed = preparedGate(48000.0);
    keyed->setParam(Gate::lookahead, 0.0f);
    const auto opened = runBlocks(*keyed, quietInput, &loudKey);
    EXPECT_NEAR(Signals::amplitudeAt(opened.left, 1000.0, 48000.0, 12000, 12000), 0.001, 1e-5);

    const auto loudInput = Signals::sine(1000.0, 48000.0, 24000, 0.5f);
    const std::vector<float> silentKey(24000, 0.0f);
    auto closed = preparedGate(48000.0);
    const auto shut = runBlocks(*closed, loudInput, &silentKey);
    EXPECT_LT(Signals::peak(shut.left, 12000, 12000), 1e-6f);
}

TEST(Gate, KeyListenPlaysTheKeyThroughItsFilters)
{
    // Second-order Butterworth after the bilinear transform: 10 log10(1 + r^4) down, r the warped
    // frequency ratio beyond the corner.
    auto butterworthDb = [](double f, double corner, bool highPass)
    {
        const double ratio =
            std::tan(std::numbers::pi * f / 48000.0) / std::tan(std::numbers::pi * corner / 48000.0);
        const double r = highPass ? 1.0 / ratio : ratio;
        return -10.0 * std::log10(1.0 + std::pow(r, 4.0));
    };
    struct Case
    {
        float hp, lp;
        double frequency, expectedDb, tolerance;
    };
    for (const Case c : {Case{20, 20000, 30, 0.0, 1e-6}, Case{20, 20000, 18000, 0.0, 1e-6},
                         Case{1000, 20000, 100, butterworthDb(100, 1000, true), 0.05},
                         Case{20, 1000, 10000, butterworthDb(10000, 1000, false), 0.05},
                         Case{21, 20000, 21, -3.01, 0.05}, Case{20, 19949, 19949, -3.01, 0.1}})
    {
        SCOPED_TRACE(testing::Message() << "HP " << c.hp << " LP " << c.lp << " at " << c.frequency);
        auto fx = preparedGate(48000.0);
        fx->setParam(Gate::keyListen, 1.0f);
        fx->setParam(Gate::keyHp, c.hp);
        fx->setParam(Gate::keyLp, c.lp);
        const auto in = Signals::sine(c.frequency, 48000.0, 96000, 0.5f);
        const auto out = runBlocks(*fx, in);
        EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out.left, c.frequency, 48000.0, 48000, 48000) / 0.5),
                    c.expectedDb, c.tolerance);
    }
}

TEST(Gate, EmptyBlockWritesAZeroMeter)
{
    auto fx = preparedGate(48000.0);
    runBlocks(*fx, Signals::sine(1000.0, 48000.0, 4800, 0.0001f));
    ASSERT_LT(fx->gainReductionDb.load(), -60.0f);
    float l = 0, r = 0;
    fx->run(&l, &r, nullptr, nullptr, 0);
    EXPECT_EQ(fx->gainReductionDb.load(), 0.0f);
}

namespace
{
/** Noise in bursts of changing level, loud and quiet, so the gate opens, holds and closes. */
std::vector<float> bursts(int numSamples, uint32_t seed)
{
    return Signals::noiseBursts(numSamples, {0.3f, 0.001f, 0.05f, 0.0f, 0.02f, 0.5f, 0.004f, 0.01f}, 2400,
                                seed);
}

/** The gate over a stereo signal (the right channel at half the left's level) in blocks of the given
    sizes, in turn, under one kernel form. */
Output runUnder(bool wide, const std::function<void(InsertEffect&)>& set, const std::vector<float>& signal,
                std::initializer_list<int> sizes = {128}, const std::vector<float>* key = nullptr)
{
    const KernelForms::Use use(wide);
    auto fx = preparedGate(48000.0);
    set(*fx);
    Output out{signal, signal, {}};
    for (auto& v : out.right)
        v *= 0.5f;
    const std::vector<int> cuts(sizes);
    for (int i = 0, k = 0; i < (int) signal.size(); ++k)
    {
        const int n = std::min(cuts[(size_t) k % cuts.size()], (int) signal.size() - i);
        fx->run(out.left.data() + i, out.right.data() + i, key ? key->data() + i : nullptr,
                key ? key->data() + i : nullptr, n);
        out.meter.push_back(fx->gainReductionDb.load());
        i += n;
    }
    return out;
}

} // namespace

// Guards against the wide form's chunks showing at chunk or block edges.
TEST(Gate, OutputDoesNotDependOnHowTheSignalIsCutIntoBlocks)
{
    const auto signal = bursts(24000, 11u);
    auto set = [](InsertEffect& fx)
    {
        fx.setParam(Gate::threshold, -30.0f);
        fx.setParam(Gate::hold, 5.0f);
        fx.setParam(Gate::release, 20.0f);
        fx.setParam(Gate::range, -40.0f);
        fx.setParam(Gate::lookahead, 1.5f);
    };
    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        const auto whole = runUnder(form.wide, set, signal);
        ASSERT_LT(*std::min_element(whole.meter.begin(), whole.meter.end()), -30.0f) << "the gate closes";
        ASSERT_GT(*std::max_element(whole.meter.begin(), whole.meter.end()), -0.01f) << "and opens";
        for (const auto sizes : {std::initializer_list<int>{1}, {37}, {64}, {65}, {200}, {7, 9, 3, 130}})
        {
            const auto cut = runUnder(form.wide, set, signal, sizes);
            EXPECT_EQ(cut.left, whole.left) << "first block size " << *sizes.begin();
            EXPECT_EQ(cut.right, whole.right) << "first block size " << *sizes.begin();
        }
    }
}

// The AVX2/FMA form rounds the gain's smoothing differently from the baseline one but must measure the
// same: levels within 0.01 dB sample by sample, the meter within 0.01 dB, and opening and closing within
// a sample.
TEST(Gate, WideFormMeasuresTheSameAsThePlainForm)
{
    if (!CpuFeatures::processorHasWideKernels())
        GTEST_SKIP() << "the processor has no AVX2 and FMA";

    // A 1 kHz tone at -20 dB between stretches at -60 dB, below the closing level.
    const int open = 4800, close = open + 14400, total = close + 48000;
    auto burst = Signals::sine(1000.0, 48000.0, total, 1.0f);
    for (int i = 0; i < total; ++i)
        burst[(size_t) i] *= i >= open && i < close ? 0.1f : 0.001f;
    const auto noise = bursts(48000, 5u);
    const auto bassKey = Signals::sine(80.0, 48000.0, 48000, 0.5f);

    struct Case
    {
        const char* what;
        std::function<void(InsertEffect&)> set;
        const std::vector<float>& signal;
        const std::vector<float>* key;
    };
    const std::vector<Case> cases{
        {"defaults, tone burst", [](InsertEffect& fx) { fx.setParam(Gate::lookahead, 0.0f); }, burst,
         nullptr},
        {"short hold, fast release, shallow range, look-ahead, tone burst",
         [](InsertEffect& fx)
         {
             fx.setParam(Gate::hold, 2.0f);
             fx.setParam(Gate::release, 20.0f);
             fx.setParam(Gate::range, -30.0f);
             fx.setParam(Gate::attack, 5.0f);
             fx.setParam(Gate::lookahead, 2.0f);
         },
         burst, nullptr},
        {"noise bursts, hysteresis",
         [](InsertEffect& fx)
         {
             fx.setParam(Gate::threshold, -30.0f);
             fx.setParam(Gate::hysteresis, 8.0f);
             fx.setParam(Gate::hold, 5.0f);
         },
         noise, nullptr},
        {"key filters on noise bursts",
         [](InsertEffect& fx)
         {
             fx.setParam(Gate::threshold, -35.0f);
             fx.setParam(Gate::keyHp, 300.0f);
             fx.setParam(Gate::keyLp, 4000.0f);
         },
         noise, nullptr},
        {"side-chain key, key high-pass", [](InsertEffect& fx) { fx.setParam(Gate::keyHp, 200.0f); }, noise,
         &bassKey},
        {"key listen",
         [](InsertEffect& fx)
         {
             fx.setParam(Gate::keyHp, 500.0f);
             fx.setParam(Gate::keyListen, 1.0f);
         },
         noise, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto plain = runUnder(false, c.set, c.signal, {128}, c.key);
        const auto wide = runUnder(true, c.set, c.signal, {128}, c.key);
        KernelForms::expectAlike(plain, wide);
        EXPECT_GT(Signals::rms(wide.left, 0, (int) wide.left.size()), 1.0e-3) << "not silenced";
    }

    // The burst's measured response: the gain per sample (output over input) crosses its marks on the way
    // up and on the way down within a sample of each other.
    const auto plain = runUnder(false, cases[0].set, burst);
    const auto wide = runUnder(true, cases[0].set, burst);
    auto crossing = [&](const std::vector<float>& out, int from, double mark, bool rising)
    {
        for (int i = from; i < total; ++i)
        {
            // Near the zero crossings the ratio says little.
            if (std::abs(burst[(size_t) i]) < 1.0e-5f)
                continue;
            const double g = out[(size_t) i] / burst[(size_t) i];
            if (rising ? g >= mark : g <= mark)
                return i;
        }
        return -1;
    };
    for (const double mark : {0.5, 1.0 - std::exp(-1.0), 0.9})
    {
        SCOPED_TRACE(mark);
        const int plainOpen = crossing(plain.left, open - 48, mark, true);
        ASSERT_GE(plainOpen, open);
        EXPECT_NEAR(crossing(wide.left, open - 48, mark, true), plainOpen, 1);
        const int plainClose = crossing(plain.left, close, 1.0 - mark, false);
        ASSERT_GT(plainClose, close);
        EXPECT_NEAR(crossing(wide.left, close, 1.0 - mark, false), plainClose, 1);
    }
}

// A mono stretch shorter than the look-ahead between two stereo ones: the stereo run after it reads right
// samples from before the stretch and from within it, and must find both as a gate fed the stretch's left
// on both channels would.
TEST(Gate, ShortMonoStretchKeepsTheLookAheadOfBothChannels)
{
    const auto left = bursts(6000, 21u), right = bursts(6000, 22u);
    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        const KernelForms::Use use(form.wide);
        auto viaStereo = preparedGate(48000.0);
        auto viaMono = preparedGate(48000.0);
        for (auto* fx : {viaStereo.get(), viaMono.get()})
        {
            fx->setParam(Gate::threshold, -40.0f);
            fx->setParam(Gate::lookahead, 3.0f); // 144 samples
        }
        auto a = left, b = right, c = left, d = right;
        int differing = 0;
        // Stereo, 100 samples of mono, stereo again.
        for (int at = 0, k = 0; at < 6000; ++k)
        {
            const int n = std::min(k == 20 ? 100 : 128, 6000 - at);
            if (k == 20)
            {
                std::copy_n(a.begin() + at, n, b.begin() + at);
                std::copy_n(a.begin() + at, n, c.begin() + at);
                viaStereo->run(a.data() + at, b.data() + at, nullptr, nullptr, n);
                viaMono->runMono(c.data() + at, n);
                std::copy_n(c.begin() + at, n, d.begin() + at);
            }
            else
            {
                viaStereo->run(a.data() + at, b.data() + at, nullptr, nullptr, n);
                viaMono->run(c.data() + at, d.data() + at, nullptr, nullptr, n);
            }
            // Within the stretch the right output is the mono one; its look-ahead still holds the right
            // channel from before, which only a pair shows.
            for (int i = at; i < at + n; ++i)
                differing += (a[(size_t) i] != c[(size_t) i] ? 1 : 0) +
                             (k != 20 && b[(size_t) i] != d[(size_t) i] ? 1 : 0);
            at += n;
        }
        EXPECT_EQ(differing, 0);
        EXPECT_NE(a, left) << "the gate works on the signal";
    }
}

// The gate works out its levels and coefficients again only when a parameter changes: a threshold
// raised above the signal while it plays closes the gate, and lowered again opens it.
TEST(Gate, AThresholdChangedWhileRunningTakesEffect)
{
    const auto tone = Signals::sine(1000.0, 48000.0, 48000, 0.1f); // -20 dB
    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        const KernelForms::Use use(form.wide);
        auto fx = preparedGate(48000.0);
        fx->setParam(Gate::threshold, -40.0f);
        fx->setParam(Gate::range, -60.0f);
        auto left = tone, right = tone;
        std::vector<float> meter;
        for (int i = 0, b = 0; i < (int) tone.size(); i += block, ++b)
        {
            if (b == 125)
                fx->setParam(Gate::threshold, -10.0f);
            if (b == 250)
                fx->setParam(Gate::threshold, -40.0f);
            fx->run(left.data() + i, right.data() + i, nullptr, nullptr,
                    std::min(block, (int) tone.size() - i));
            meter.push_back(fx->gainReductionDb.load());
        }
        EXPECT_GT(meter[120], -0.1f) << "open below the signal";
        EXPECT_LT(meter[245], -10.0f) << "closing once the threshold is above it";
        EXPECT_GT(meter[370], -0.1f) << "open again";
    }
}

TEST(Gate, MeterFollowsTheGateOpenAndShutAgainAndAgain)
{
    // A meter that kept a block's reading for a later block with another least gain would stay at the
    // first open or closed reading.
    auto fx = preparedGate(48000.0);
    fx->setParam(Gate::lookahead, 0.0f);
    fx->setParam(Gate::hold, 0.0f);
    fx->setParam(Gate::release, 20.0f);
    fx->setParam(Gate::range, -30.0f);
    constexpr int phase = 24000;
    auto tone = Signals::sine(1000.0, 48000.0, 4 * phase, 1.0f);
    for (int i = 0; i < 4 * phase; ++i)
        tone[(size_t) i] *= (i / phase) % 2 == 0 ? 0.1f : 0.001f;
    const auto out = runBlocks(*fx, tone);
    for (int p = 0; p < 4; ++p)
    {
        SCOPED_TRACE(p);
        const float last = out.meter[(size_t) ((p + 1) * phase / block - 1)];
        if (p % 2 == 0)
            EXPECT_GT(last, -0.01f) << "open";
        else
            EXPECT_NEAR(last, -30.0f, 0.1f) << "shut to the range";
    }
}

namespace
{
/** A gate whose detector a test can read. */
class DetectorProbe : public Gate
{
public:
    float envelope() const { return detectorState.envelope; }
};
} // namespace

// Guards against the detector's whole-run forms leaving its recursion: after every block the envelope is,
// to the bit, the larger of the decayed envelope and the key's level, sample after sample. The signals
// give decayed peaks that tie within a few roundings, long decays across chunks and blocks, silence, and
// levels too small for the estimates, with the gate open and shut.
TEST(Gate, DetectorFollowsItsRecursionToTheBit)
{
    auto signalFor = [](float coef)
    {
        std::vector<float> signal;
        // Peaks each decaying at the detector's own rate, rounded once from the exact power rather than once
        // a sample, so each one's decayed terms come within a few roundings of the others.
        for (int peak = 0; peak < 60; ++peak)
        {
            const double height = 0.9 * std::pow(0.93, peak % 30);
            for (int j = 0; j < 70 + 13 * (peak % 7); ++j)
                signal.push_back((float) (height * std::pow((double) coef, j)) * (j % 2 == 0 ? 1.0f : -1.0f));
        }
        // A lone click into silence, then a level far below the estimates' range, then noise bursts.
        signal.push_back(0.7f);
        signal.insert(signal.end(), 3000, 0.0f);
        signal.insert(signal.end(), 500, 1.0e-33f);
        const auto noise = bursts(12000, 3u);
        signal.insert(signal.end(), noise.begin(), noise.end());
        return signal;
    };

    for (const auto form : KernelForms::available())
    {
        SCOPED_TRACE(form.name);
        const KernelForms::Use use(form.wide);
        for (const int size : {128, 64, 37, 200, 1})
        {
            SCOPED_TRACE(size);
            DetectorProbe probe;
            probe.setParam(Gate::threshold, -30.0f);
            probe.setParam(Gate::hold, 2.0f);
            // The same gate prepared again at another rate: its detector's coefficient changes with it.
            for (const double rate : {48000.0, 96000.0})
            {
                SCOPED_TRACE(rate);
                probe.prepare(rate, size);
                const float coef = onePoleCoefficient(5.0, rate);
                auto left = signalFor(coef), right = left;
                for (auto& v : right)
                    v *= 0.5f;
                float envelope = 0.0f;
                int differing = 0;
                for (int at = 0; at < (int) left.size(); at += size)
                {
                    const int n = std::min(size, (int) left.size() - at);
                    for (int i = at; i < at + n; ++i)
                        envelope = std::max(coef * envelope, std::max(std::abs(left[(size_t) i]),
                                                                      std::abs(right[(size_t) i])));
                    probe.run(left.data() + at, right.data() + at, nullptr, nullptr, n);
                    differing += probe.envelope() != envelope ? 1 : 0;
                }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}
