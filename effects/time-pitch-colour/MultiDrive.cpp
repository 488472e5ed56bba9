/*
 * Splits stereo sound into four bands, drives each through a chosen saturation curve at four times
 * the sample rate, and mixes the result with the undriven sum of the bands. process cuts the input
 * into pieces of at most maxBlock, and processChunk takes each through crossover, upsampling,
 * saturation, downsampling, then DC blocking, tone and level. prepare must come first, since it
 * builds the oversampler and sizes the buffers. Parameters are read once per chunk; the drive,
 * band, mix and output gains ramp across it from the values the last chunk left. exactCurves
 * selects the plain per-sample path instead of the SSE2 one.
 */
#include "effects/time-pitch-colour/MultiDrive.h"

#include "effects/framework/ChoiceIndex.h"
#include "effects/time-pitch-colour/RunCurves.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr float pi = std::numbers::pi_v<float>;

/** 10^(dB/20), and 0 at or below -100 dB. */
float dbGain(float db) noexcept
{
    return db <= -100.0f ? 0.0f : std::pow(10.0f, db * 0.05f);
}

int styleOf(float value) noexcept
{
    return choiceIndex(value, 11);
}

/** The Transformer's core: cubic with unit slope at 0, reaching +-1 at +-1.5. */
float transformerCurve(float a) noexcept
{
    // The cubic's slope falls to 0 at 1.5 (1 - 3 x 0.1481481 x 2.25), so holding the input there
    // gives a flat top without a corner. Past that point the bare cubic would turn back down.
    const float c = std::clamp(a, -1.5f, 1.5f);
    return c - 0.1481481f * c * c * c;
}

// Integral of the clamp to +-1, used by the hard clip in saturate. Both pieces give 0.5 at |x| =
// 1, so the integral has no jump there.
double hardClipAntiderivative(double x) noexcept
{
    return std::abs(x) <= 1.0 ? x * x * 0.5 : std::abs(x) - 0.5;
}

double foldbackAntiderivative(double x) noexcept
{
    return -std::cos(x * std::numbers::pi * 0.5) * 2.0 / std::numbers::pi;
}

// The integral that belongs to a previous input of 0: -2/pi for the foldback, 0 for the hard clip.
// The other styles don't use it.
double antiderivativeAtZero(int style) noexcept
{
    return style == MultiDrive::foldback ? foldbackAntiderivative(0.0) : 0.0;
}

/** The one-pole low-pass of the styles: trapezoidal, coefficient G = k / (1 + k). */
float onePole(float in, float g, float& s) noexcept
{
    const float v = (in - s) * g;
    const float out = s + v;
    // The state is the output plus v, not the output itself, so a caller must not read s as the
    // filtered value.
    s = out + v;
    return out;
}

// For 3000 Hz at an oversampled rate of 192000, k is 0.0491 and G is 0.0468. The rate must be the
// one at which onePole is run.
float onePoleCoefficient(double frequency, double oversampledRate) noexcept
{
    const double k = std::numbers::pi * frequency / oversampledRate;
    return (float) (k / (1.0 + k));
}
/** One Biquad section of each channel side by side, left in the low lane: the same steps as
    Biquad::processSample in each lane, the result narrowed to float as it does. */
struct SectionPair
{
    // The coefficients come from the left section alone, so both channels must have been designed
    // with the same frequency and rate; updateCrossovers sees to that. Only the states differ per
    // lane.
    __m128d b0, b1, b2, a1, a2, z1, z2;
    Biquad* sections[2];

    SectionPair() = default;
    SectionPair(Biquad& left, Biquad& right) noexcept
        : b0(_mm_set1_pd(left.b0)), b1(_mm_set1_pd(left.b1)), b2(_mm_set1_pd(left.b2)),
          a1(_mm_set1_pd(left.a1)), a2(_mm_set1_pd(left.a2)), z1(_mm_set_pd(right.z1, left.z1)),
          z2(_mm_set_pd(right.z2, left.z2)), sections{&left, &right}
    {
    }

    __m128 run(__m128 input) noexcept
    {
        const __m128d x = _mm_cvtps_pd(input);
        const __m128d y = _mm_add_pd(_mm_mul_pd(b0, x), z1);
        // z1 needs the old z2, so it is updated first.
        z1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(b1, x), _mm_mul_pd(a1, y)), z2);
        z2 = _mm_sub_pd(_mm_mul_pd(b2, x), _mm_mul_pd(a2, y));
        return _mm_cvtpd_ps(y);
    }

    // Writes the states back to the two Biquads. Until this is called they hold the values from
    // before the run, and a new pair built from them would repeat old state.
    void keep() noexcept
    {
        alignas(16) double one[2], two[2];
        _mm_store_pd(one, z1);
        _mm_store_pd(two, z2);
        for (int ch = 0; ch < 2; ++ch)
        {
            sections[ch]->z1 = one[ch];
            sections[ch]->z2 = two[ch];
        }
    }
};

/** Both channels' crossovers, sample by sample as Crossover::split takes each. */
struct CrossoverPair
{
    // low1, high1, low2, high2, low3, high3, then the all-passes' low and high halves (two sections
    // each): lowBandAt2, lowBandAt3, loMidBandAt3.
    SectionPair s[24];

    static SectionPair* build(SectionPair* at, MultiDrive::LinkwitzRiley4& l,
                              MultiDrive::LinkwitzRiley4& r) noexcept
    {
        at[0] = SectionPair(l.first, r.first);
        at[1] = SectionPair(l.second, r.second);
        return at + 2;
    }

    explicit CrossoverPair(MultiDrive::Crossover& l, MultiDrive::Crossover& r) noexcept
    {
        // The order here fixes the indices split uses: each fourth-order filter takes two places,
        // so low1 is at 0, high1 at 2, and so on to the all-passes at 12, 16 and 20. Moving a line
        // means changing those numbers too.
        SectionPair* at = s;
        at = build(at, l.low1, r.low1);
        at = build(at, l.high1, r.high1);
        at = build(at, l.low2, r.low2);
        at = build(at, l.high2, r.high2);
        at = build(at, l.low3, r.low3);
        at = build(at, l.high3, r.high3);
        for (auto [a, b] : {std::pair{&l.lowBandAt2, &r.lowBandAt2}, std::pair{&l.lowBandAt3, &r.lowBandAt3},
                            std::pair{&l.loMidBandAt3, &r.loMidBandAt3}})
        {
            at = build(at, a->low, b->low);
            at = build(at, a->high, b->high);
        }
    }

    // A fourth-order filter is two sections in series; the all-pass is its low and high filters,
    // four places in all, fed the same input and added.
    __m128 four(int first, __m128 x) noexcept { return s[first + 1].run(s[first].run(x)); }
    __m128 allpass(int first, __m128 x) noexcept { return _mm_add_ps(four(first, x), four(first + 2, x)); }

    // Must keep the same signal path as Crossover::split, or the two settings of exactCurves would
    // give different sound.
    void split(__m128 x, __m128* bands) noexcept
    {
        const __m128 h1 = four(2, x);
        const __m128 h2 = four(6, h1);
        bands[0] = allpass(16, allpass(12, four(0, x)));
        bands[1] = allpass(20, four(4, h1));
        bands[2] = four(8, h2);
        bands[3] = four(10, h2);
    }

    void keep() noexcept
    {
        for (auto& section : s)
            section.keep();
    }
};

template <typename Curve> void runCurve(const float* x, float* out, int n, Curve curve) noexcept
{
    // Each group is loaded before it is stored, so x and out may be the same buffer. The last one
    // to three values are padded with zeros, and only the real ones are written back, so nothing
    // past n is touched.
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(out + i, curve(_mm_loadu_ps(x + i)));
    if (i < n)
    {
        float in[4] = {}, result[4];
        std::copy(x + i, x + n, in);
        _mm_storeu_ps(result, curve(_mm_loadu_ps(in)));
        std::copy(result, result + (n - i), out + i);
    }
}
} // namespace

void MultiDrive::tanhOf(const float* x, float* out, int n) noexcept
{
    runCurve(x, out, n, RunCurves::tanh4);
}

void MultiDrive::atanOf(const float* x, float* out, int n) noexcept
{
    runCurve(x, out, n, RunCurves::atan4);
}

// The styles as plain curves without memory, for autoGainFor to measure. The tubes use the bias
// they have at rest in saturate (0.08 and 0.25). Bit crush has no curve here and comes out
// unchanged.
float driveCurve(int style, float x) noexcept
{
    switch (style)
    {
        case MultiDrive::cleanTube:
            return std::tanh(x + 0.08f) - std::tanh(0.08f);
        case MultiDrive::warmTube:
            return std::tanh(x + 0.25f) - std::tanh(0.25f);
        case MultiDrive::tape:
            return std::atan(x * pi * 0.5f) * 2.0f / pi;
        case MultiDrive::transformer:
            return transformerCurve(x);
        case MultiDrive::softClip:
            return x / std::cbrt(std::abs(x * x * x) + 1.0f);
        case MultiDrive::hardClip:
            return std::clamp(x, -1.0f, 1.0f);
        case MultiDrive::fuzz:
            // 0.379949 is tanh(0.4), the curve's value for silence, so 0 in gives 0 out. The
            // constants 0.099668 and 0.148885 below do the same for offsets of 0.1 and 0.15.
            return (std::tanh(3.0f * x + 0.4f) - 0.379949f) * 0.8f;
        case MultiDrive::foldback:
            return std::sin(x * pi * 0.5f);
        case MultiDrive::rectify:
        {
            const float t = std::tanh(x);
            // Positive input keeps its full t, while negative input comes out positive at a fifth
            // of its size: t = -0.5 gives 0.3 - 0.2 = 0.1.
            return 0.6f * std::abs(t) + 0.4f * t;
        }
        case MultiDrive::ampClean:
            return (std::tanh(0.8f * x + 0.1f) - 0.099668f) * 1.1f;
        case MultiDrive::ampLead:
            return 0.9f * std::tanh((std::tanh(2.0f * x + 0.15f) - 0.148885f) * 2.5f);
        default:
            return x;
    }
}

// Finds the gain that brings a driven sine back to the power it had before the drive. A hard clip
// at 6 dB turns the 0.25 peak into 0.5, below clipping, so the factor is about 0.5.
float autoGainFor(int style, float driveDb) noexcept
{
    if (style == MultiDrive::bitCrush)
        return 1.0f;
    const float g = dbGain(driveDb);
    float in[64], out[64];
    double powerIn = 0.0, mean = 0.0;
    for (int i = 0; i < 64; ++i)
    {
        // One whole cycle in 64 steps, so the mean of the output is its DC offset and not a
        // leftover of a cut cycle.
        in[i] = 0.25f * (float) std::sin(2.0 * std::numbers::pi * (i + 0.5) / 64.0);
        out[i] = driveCurve(style, in[i] * g);
        powerIn += (double) in[i] * in[i];
        mean += out[i];
    }
    mean /= 64.0;
    double powerOut = 0.0;
    for (float v : out)
        powerOut += (v - mean) * (v - mean);
    // An output with next to no movement would make the quotient blow up; the gain is left at 1.
    if (powerOut < 1.0e-12)
        return 1.0f;
    return (float) std::clamp(std::sqrt(powerIn / powerOut), 0.01, 8.0);
}

// Two equal Butterworth sections in series make a Linkwitz-Riley filter. Its low and high halves
// are both 6 dB down at the crossover and add up to an all-pass, which is what lets the bands sum
// flat.
void MultiDrive::LinkwitzRiley4::design(bool highPass, float frequency, double rate) noexcept
{
    BiquadDesign::lowHighPass(first, highPass, frequency, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(second, highPass, frequency, rate, BiquadDesign::butterworthQ);
}

void MultiDrive::LinkwitzRiley4::reset() noexcept
{
    first.reset();
    second.reset();
}

void MultiDrive::LinkwitzRileyAllpass::design(float frequency, double rate) noexcept
{
    low.design(false, frequency, rate);
    high.design(true, frequency, rate);
}

void MultiDrive::LinkwitzRileyAllpass::reset() noexcept
{
    low.reset();
    high.reset();
}

void MultiDrive::Crossover::design(float f1, float f2, float f3, double rate) noexcept
{
    low1.design(false, f1, rate);
    high1.design(true, f1, rate);
    low2.design(false, f2, rate);
    high2.design(true, f2, rate);
    low3.design(false, f3, rate);
    high3.design(true, f3, rate);
    // A band that skips a later crossover gets an all-pass at that frequency instead, so its phase
    // turns like that of the bands that went through it.
    lowBandAt2.design(f2, rate);
    lowBandAt3.design(f3, rate);
    loMidBandAt3.design(f3, rate);
}

// The bands are peeled off from the bottom: the high side of each crossover feeds the next one.
// The lowest band passes two all-passes and the second band one, so the sum of all four has a flat
// level.
void MultiDrive::Crossover::split(float x, float* bands) noexcept
{
    const float h1 = high1.process(x);
    const float h2 = high2.process(h1);
    bands[0] = lowBandAt3.process(lowBandAt2.process(low1.process(x)));
    bands[1] = loMidBandAt3.process(low2.process(h1));
    bands[2] = low3.process(h2);
    bands[3] = high3.process(h2);
}

void MultiDrive::Crossover::reset() noexcept
{
    for (auto* s : {&low1, &high1, &low2, &high2, &low3, &high3})
        s->reset();
    for (auto* a : {&lowBandAt2, &lowBandAt3, &loMidBandAt3})
        a->reset();
}

// Clears only what saturate keeps. The DC blocker, tone and head bump states stay, so a change of
// style doesn't disturb them.
void MultiDrive::BandState::clearSaturation(int newStyle) noexcept
{
    std::fill(std::begin(state), std::end(state), 0.0f);
    envelope = previousInput = heldValue = 0.0f;
    // With 0 the next crushed sample is taken at once, not after an old hold has run out.
    holdCounter = 0;
    previousAntiderivative = antiderivativeAtZero(newStyle);
}

void MultiDrive::prepare(double newRate, int blockSize)
{
    rate = newRate > 0.0 ? newRate : 48000.0;
    sampleRate.store(rate);
    maxBlock = std::max(32, blockSize);
    oversampledRate = 4.0 * rate;

    oversampler = std::make_unique<FourTimesOversampler>();
    // Ten channels: bands of the left (0 to 3), bands of the right (4 to 7) and the two dry sums
    // (8 and 9). The dry sums go through the oversampler too, so they are delayed exactly like the
    // wet bands.
    oversampler->prepare(10, maxBlock);
    latency = (int) std::lround(oversampler->latencyInSamples());

    for (int c = 0; c < 10; ++c)
    {
        bandBuffers[c].assign((size_t) maxBlock, 0.0f);
        // The pointers must be taken again after each assign, which may move the storage.
        bandData[c] = bandBuffers[c].data();
    }
    for (int ch = 0; ch < 2; ++ch)
        for (auto* buffer : {&curveIn[ch], &curveOut[ch], &curveShift[ch]})
            buffer->assign((size_t) (4 * maxBlock), 0.0f);

    // The Tape head bump: a 0 dB band-pass at 90 Hz, Q 0.9, at the base rate.
    const double w = 2.0 * std::numbers::pi * 90.0 / rate;
    // sin(w) / (2 Q), with Q 0.9.
    const double alpha = std::sin(w) / 1.8;
    for (auto& s : bandState)
    {
        s.headBump = Biquad{};
        s.headBump.setCoefficients({alpha / (1.0 + alpha), 0.0, -alpha / (1.0 + alpha),
                                    -2.0 * std::cos(w) / (1.0 + alpha), (1.0 - alpha) / (1.0 + alpha)});
        s.headBump.cachedFrequency = 90.0f;
        s.headBump.cachedQ = 0.9f;
    }

    // The followers run inside saturate, so their times are counted in oversampled samples: 5 ms
    // at 192000 Hz is 960 samples, a coefficient of about 0.00104.
    auto envelopeCoefficient = [this](double seconds)
    { return (float) (1.0 - std::exp(-1.0 / (seconds * oversampledRate))); };
    tubeAttack = envelopeCoefficient(0.005);
    tubeRelease = envelopeCoefficient(0.080);
    fuzzAttack = envelopeCoefficient(0.001);
    fuzzRelease = envelopeCoefficient(0.030);

    // No clamped frequency equals -1, so the next chunk designs the crossovers again for the new
    // rate.
    std::fill(std::begin(crossoverHz), std::end(crossoverHz), -1.0f);
    reset();
}

// Clears all signal memory and sets the smoothed gains straight to their targets, so the first
// chunk afterwards starts without a ramp. It may run before prepare, when there is no oversampler
// yet.
void MultiDrive::reset()
{
    if (oversampler != nullptr)
        oversampler->reset();
    for (auto& c : crossover)
        c.reset();

    // Has to be known before the loop below, because one soloed band silences the others.
    bool anySolo = false;
    for (int b = 0; b < numBands; ++b)
        anySolo = anySolo || getParam(bandParam(b, solo)) > 0.5f;

    for (int b = 0; b < numBands; ++b)
    {
        const int current = styleOf(getParam(bandParam(b, style)));
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = bandState[b + numBands * ch];
            s.clearSaturation(current);
            s.toneLowpass = s.dcIn = s.dcOut = 0.0f;
            s.headBump.z1 = s.headBump.z2 = 0.0;
        }
        appliedStyle[b] = current;
        autoGainCache[b] = AutoGainCache{};
        const auto t = targetsOf(b, anySolo);
        driveGainNow[b] = t.driveGain;
        bandGainNow[b] = t.outputGain;
    }
    std::fill(std::begin(crossoverHz), std::end(crossoverHz), -1.0f);
    mixNow = std::clamp(getParam(mix) * 0.01f, 0.0f, 1.0f);
    outputGainNow = dbGain(getParam(output));
}

// The measurement evaluates the curve 64 times, so it is repeated only when the style or drive of
// the band changes. Exact comparison works because an untouched parameter gives the same float.
float MultiDrive::cachedAutoGain(int band, int bandStyle, float driveDb) noexcept
{
    auto& cache = autoGainCache[band];
    if (cache.style != bandStyle || cache.drive != driveDb)
    {
        cache.style = bandStyle;
        cache.drive = driveDb;
        cache.factor = autoGainFor(bandStyle, driveDb);
    }
    return cache.factor;
}

MultiDrive::BandTargets MultiDrive::targetsOf(int band, bool anySolo) noexcept
{
    BandTargets t;
    t.style = styleOf(getParam(bandParam(band, style)));
    const float driveDb = getParam(bandParam(band, drive));
    // 36 dB is full drive: 18 dB gives 0.5. The tape's dulling and the bit crush settings follow
    // this amount.
    t.driveAmount = std::clamp(driveDb / 36.0f, 0.0f, 1.0f);
    // For the bit crush, drive sets the coarseness of the steps, so the level going in stays as it
    // is.
    t.driveGain = t.style == bitCrush ? 1.0f : dbGain(driveDb);
    const bool muted = getParam(bandParam(band, mute)) > 0.5f;
    const bool soloed = getParam(bandParam(band, solo)) > 0.5f;
    // Mute wins over solo. The gain is exactly 0 here, and processChunk compares with 0 to skip
    // silent bands.
    if (muted || (anySolo && !soloed))
        t.outputGain = 0.0f;
    else
    {
        t.outputGain = dbGain(getParam(bandParam(band, level)));
        if (getParam(autoGain) > 0.5f)
            t.outputGain *= cachedAutoGain(band, t.style, driveDb);
    }
    return t;
}

// Keeps the three frequencies in rising order, each at least 1.2 times the one below, with a
// ceiling of 0.45 of the rate that wins over the spacing. Settings of 500, 400 and 650 Hz at 48000
// Hz become 500, 600 and 720.
void MultiDrive::updateCrossovers() noexcept
{
    const float p0 = getParam(lowLoMid), p1 = getParam(loMidMid), p2 = getParam(midHigh);
    const float top = (float) (0.45 * rate);
    const float f1 = p0 < 20.0f ? 20.0f : std::min(top, p0);
    const float f2raw = 1.2f * f1 > p1 ? 1.2f * f1 : std::min(top, p1);
    float f3 = std::min(1.2f * f2raw, top);
    if (f3 <= p2)
        f3 = std::min(top, p2);
    const float f2 = std::min(top, f2raw);
    // Designing costs far more than comparing, so unchanged frequencies leave the filters alone.
    if (f1 == crossoverHz[0] && f2 == crossoverHz[1] && f3 == crossoverHz[2])
        return;
    crossoverHz[0] = f1;
    crossoverHz[1] = f2;
    crossoverHz[2] = f3;
    for (auto& c : crossover)
        c.design(f1, f2, f3, rate);
}

// Runs one oversampled sample of one channel through a style and updates its state s. u is the
// drive amount and matters to the tape only. Curves that saturatePair also handles must be changed
// in both places.
float MultiDrive::saturate(int bandStyle, float x, BandState& s, float u) noexcept
{
    auto follow = [&s, x](float attack, float release)
    {
        const float a = std::abs(x);
        s.envelope += (a - s.envelope) * (a > s.envelope ? attack : release);
    };
    // Returns the mean of the curve between the last input and this one, which tames aliasing at
    // the corners. For the hard clip going from 0.5 to 1.5 the integral goes from 0.125 to 1, so
    // the result is 0.875.
    auto antiderivativeStep = [&s, x](double (*F)(double), double fallback) -> float
    {
        const double fx = F(x);
        const double dx = (double) x - s.previousInput;
        // With nearly equal inputs the difference quotient loses its precision, so the curve's
        // value at their midpoint is used instead. The caller works out that midpoint before
        // previousInput is overwritten below.
        const double y = std::abs(dx) > 1.0e-5 ? (fx - s.previousAntiderivative) / dx : fallback;
        s.previousInput = x;
        s.previousAntiderivative = fx;
        return (float) y;
    };

    switch (bandStyle)
    {
        case cleanTube:
        case warmTube:
        {
            follow(tubeAttack, tubeRelease);
            const float e = std::min(s.envelope, 1.0f);
            // Louder sound shifts the working point and makes the curve more lopsided: from 0.08
            // up to 0.23 for the clean tube, from 0.25 up to 0.60 for the warm one. Subtracting
            // tanh(c) keeps silence at 0.
            const float c = bandStyle == cleanTube ? 0.15f * e + 0.08f : 0.35f * e + 0.25f;
            return std::tanh(x + c) - std::tanh(c);
        }
        case tape:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            // 2x - l is the input with what lies above the first low-pass doubled, so highs
            // saturate sooner. The next line halves the highs again, and the last one blends in up
            // to half of a duller signal as the drive rises.
            const float sat = std::atan((2.0f * x - l) * pi * 0.5f) * 2.0f / pi;
            const float h = 0.5f * onePole(sat, s.coefficient[1], s.state[1]) + 0.5f * sat;
            return h + (onePole(h, s.coefficient[2], s.state[2]) - h) * u * 0.5f;
        }
        case transformer:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            // The low part of the sound moves the point on the curve at which x is shaped;
            // subtracting the curve at l removes that shift from the output.
            return transformerCurve(l + x) - transformerCurve(l);
        }
        case softClip:
            return x / std::cbrt(std::abs(x * x * x) + 1.0f);
        case hardClip:
            return antiderivativeStep(hardClipAntiderivative,
                                      std::clamp(((double) x + s.previousInput) * 0.5, -1.0, 1.0));
        case fuzz:
        {
            follow(fuzzAttack, fuzzRelease);
            // A gate: full from an envelope of 0.0125 upwards, fading below it. At 0.00625 g is
            // 0.5 and, being squared, lets a quarter through.
            const float g = std::clamp(80.0f * s.envelope, 0.0f, 1.0f);
            return (std::tanh(3.0f * x + 0.4f) - 0.379949f) * 0.8f * g * g;
        }
        case foldback:
            return antiderivativeStep(foldbackAntiderivative,
                                      std::sin(((double) s.previousInput + x) * std::numbers::pi * 0.25));
        case rectify:
        {
            const float t = std::tanh(x);
            return 0.6f * std::abs(t) + 0.4f * t;
        }
        case bitCrush:
            // A hold of 20 gives one fresh sample and then 19 repeats of it.
            if (--s.holdCounter <= 0)
            {
                s.holdCounter = crushHold;
                s.heldValue = std::round(crushLevels * std::clamp(x, -1.0f, 1.0f)) / crushLevels;
            }
            return s.heldValue;
        case ampClean:
        {
            const float l = onePole(x, s.coefficient[0], s.state[0]);
            // Lifts the part above the low-pass by 0.4125 before the curve; the second filter then
            // smooths the result.
            const float e = (std::tanh(((x - l) * 0.4125f + x) * 0.8f + 0.1f) - 0.099668f) * 1.1f;
            return onePole(e, s.coefficient[2], s.state[2]);
        }
        case ampLead:
        {
            const float a = std::tanh(2.0f * x + 0.15f) - 0.148885f;
            const float l = onePole(a, s.coefficient[0], s.state[0]);
            // a - l is a high-pass between the two tanh stages, so low notes and offset from the
            // first stage don't push the second one.
            const float e = 0.9f * std::tanh((a - l) * 2.5f);
            return onePole(e, s.coefficient[2], s.state[2]);
        }
        default:
            return x;
    }
}

// Runs a band of both channels at once for the tubes and the tape, with the same arithmetic as
// saturate. False means the data is untouched and the caller must go sample by sample.
bool MultiDrive::saturatePair(int band, int bandStyle, float* const (&data)[2], int n, float u) noexcept
{
    if (exactCurves || (bandStyle != cleanTube && bandStyle != warmTube && bandStyle != tape))
        return false;
    BandState* state[2] = {&bandState[band], &bandState[band + numBands]};
    // The recursions run sample by sample, the two channels side by side; the curves run over the
    // whole piece.
    if (bandStyle == tape)
    {
        // The first filter depends on the input alone, never on the saturated signal, so its whole
        // run can be finished before the curve starts.
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                auto& s = *state[ch];
                const float x = data[ch][i];
                const float l = onePole(x, s.coefficient[0], s.state[0]);
                curveIn[ch][(size_t) i] = (2.0f * x - l) * pi * 0.5f;
            }
        for (int ch = 0; ch < 2; ++ch)
            atanOf(curveIn[ch].data(), curveOut[ch].data(), n);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                auto& s = *state[ch];
                const float sat = curveOut[ch][(size_t) i] * 2.0f / pi;
                const float h = 0.5f * onePole(sat, s.coefficient[1], s.state[1]) + 0.5f * sat;
                data[ch][i] = h + (onePole(h, s.coefficient[2], s.state[2]) - h) * u * 0.5f;
            }
        return true;
    }
    const bool clean = bandStyle == cleanTube;
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = *state[ch];
            const float x = data[ch][i];
            const float a = std::abs(x);
            s.envelope += (a - s.envelope) * (a > s.envelope ? tubeAttack : tubeRelease);
            const float e = std::min(s.envelope, 1.0f);
            const float c = clean ? 0.15f * e + 0.08f : 0.35f * e + 0.25f;
            // curveShift holds the bias at first and is turned into tanh of the bias in place
            // further down, ready to be subtracted.
            curveShift[ch][(size_t) i] = c;
            curveIn[ch][(size_t) i] = x + c;
        }
    for (int ch = 0; ch < 2; ++ch)
    {
        tanhOf(curveIn[ch].data(), curveOut[ch].data(), n);
        tanhOf(curveShift[ch].data(), curveShift[ch].data(), n);
        for (int i = 0; i < n; ++i)
            data[ch][i] = curveOut[ch][(size_t) i] - curveShift[ch][(size_t) i];
    }
    return true;
}

// n must be from 1 to maxBlock: the ramps divide by it and the buffers hold no more. process keeps
// to this.
void MultiDrive::processChunk(float* left, float* right, int n) noexcept
{
    updateCrossovers();

    bool anySolo = false;
    for (int b = 0; b < numBands; ++b)
        anySolo = anySolo || getParam(bandParam(b, solo)) > 0.5f;

    const float p[3] = {getParam(lowLoMid), getParam(loMidMid), getParam(midHigh)};
    const float lower[numBands] = {20.0f, p[0], p[1], p[2]};
    const float upper[numBands] = {p[0], p[1], p[2], 20000.0f};

    BandTargets target[numBands];
    float lowGain[numBands], highGain[numBands], toneCoefficient[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        target[b] = targetsOf(b, anySolo);
        const int st = target[b].style;
        // Filter and envelope states mean something different in each style, so both channels
        // start the new one from silence.
        if (st != appliedStyle[b])
        {
            appliedStyle[b] = st;
            bandState[b].clearSaturation(st);
            bandState[b + numBands].clearSaturation(st);
        }
        const float toneDb = getParam(bandParam(b, tone));
        // Half the tone goes to each side of the pivot: +6 dB lowers the lows by 3 dB and raises
        // the highs by 3 dB.
        lowGain[b] = dbGain(-toneDb * 0.5f);
        highGain[b] = dbGain(toneDb * 0.5f);
        // The pivot is the geometric middle of the band, so a band from 200 to 800 Hz tilts around
        // 400 Hz. The coefficient uses the base rate because the tilt runs after downsampling.
        const double pivot = std::min(std::sqrt((double) lower[b] * upper[b]), 0.4 * rate);
        toneCoefficient[b] = (float) (1.0 - std::exp(-2.0 * std::numbers::pi * pivot / rate));

        // The places match the coefficient and state numbers saturate uses for the style; 0 marks
        // a place the style doesn't use.
        double cutoff[3] = {0.0, 0.0, 0.0};
        switch (st)
        {
            case tape:
                cutoff[0] = 3000.0, cutoff[1] = 1500.0, cutoff[2] = 9000.0;
                break;
            case transformer:
                cutoff[0] = 120.0;
                break;
            case ampClean:
                cutoff[0] = 1500.0, cutoff[2] = 7000.0;
                break;
            case ampLead:
                cutoff[0] = 60.0, cutoff[2] = 6000.0;
                break;
            default:
                break;
        }
        for (int k = 0; k < 3; ++k)
            if (cutoff[k] > 0.0)
                for (int ch = 0; ch < 2; ++ch)
                    bandState[b + numBands * ch].coefficient[k] =
                        onePoleCoefficient(cutoff[k], oversampledRate);
    }

    // Split and drive; the dry buffers take the unscaled sum of the bands.
    float driveStep[numBands], drive[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        drive[b] = driveGainNow[b];
        // The step is added before use, so the last sample of the chunk gets the target: from 1 to
        // 2 over four samples the gains are 1.25, 1.5, 1.75 and 2.
        driveStep[b] = (target[b].driveGain - driveGainNow[b]) / (float) n;
    }
    float* channelIn[2] = {left, right};
    if (exactCurves)
        for (int i = 0; i < n; ++i)
        {
            for (int b = 0; b < numBands; ++b)
                drive[b] += driveStep[b];
            for (int ch = 0; ch < 2; ++ch)
            {
                float bands[numBands];
                crossover[ch].split(channelIn[ch][i], bands);
                float sum = 0.0f;
                for (int b = 0; b < numBands; ++b)
                {
                    bandData[ch * numBands + b][i] = bands[b] * drive[b];
                    sum += bands[b];
                }
                // The dry signal is the sum of the split bands and not the input, so it has the
                // same crossover phase as the wet one and mixing them doesn't cause cancellation.
                bandData[8 + ch][i] = sum;
            }
        }
    else
    {
        // Both channels' crossovers side by side (the low two lanes), each as its own split would.
        CrossoverPair pair(crossover[0], crossover[1]);
        for (int i = 0; i < n; ++i)
        {
            for (int b = 0; b < numBands; ++b)
                drive[b] += driveStep[b];
            __m128 bands[numBands];
            pair.split(_mm_setr_ps(left[i], right[i], 0.0f, 0.0f), bands);
            __m128 sum = _mm_setzero_ps();
            for (int b = 0; b < numBands; ++b)
            {
                alignas(16) float both[4];
                _mm_store_ps(both, _mm_mul_ps(bands[b], _mm_set1_ps(drive[b])));
                bandData[b][i] = both[0];
                bandData[numBands + b][i] = both[1];
                sum = _mm_add_ps(sum, bands[b]);
            }
            alignas(16) float sums[4];
            _mm_store_ps(sums, sum);
            bandData[8][i] = sums[0];
            bandData[9][i] = sums[1];
        }
        // Without this the next chunk would start from the old filter states and click.
        pair.keep();
    }
    // Takes the exact target, so rounding in the ramp doesn't add up from chunk to chunk.
    for (int b = 0; b < numBands; ++b)
        driveGainNow[b] = target[b].driveGain;

    oversampler->processUp(bandData, n);
    const int upSamples = 4 * n;
    for (int b = 0; b < numBands; ++b)
    {
        // Skipped only if the band is silent at both ends of the chunk; a band fading in or out
        // still needs its curve.
        if (target[b].outputGain == 0.0f && bandGainNow[b] == 0.0f)
            continue;
        const int st = target[b].style;
        if (st == bitCrush)
        {
            const float u = target[b].driveAmount;
            // At half drive this gives 2^7 = 128 levels and a hold of 4 x 4 + 4 = 20 oversampled
            // samples, or 5 at the base rate. Both values are shared by all bands, so they must be
            // set just before the band is run.
            crushLevels = std::pow(2.0f, 11.0f - 8.0f * u);
            crushHold = (int) std::lround(15.0f * u * u) * 4 + 4;
        }
        float* const pair[2] = {oversampler->upSamples(b), oversampler->upSamples(numBands + b)};
        if (saturatePair(b, st, pair, upSamples, target[b].driveAmount))
            continue;
        for (int ch = 0; ch < 2; ++ch)
        {
            float* data = pair[ch];
            auto& s = bandState[b + numBands * ch];
            for (int i = 0; i < upSamples; ++i)
                data[i] = saturate(st, data[i], s, target[b].driveAmount);
        }
    }
    oversampler->processDown(bandData, n);

    // Output stage: DC blocker, head bump, tilt and level per band, then the mix with the dry sum.
    const float R = (float) std::exp(-2.0 * std::numbers::pi * 4.0 / rate);
    const float mixTarget = std::clamp(getParam(mix) * 0.01f, 0.0f, 1.0f);
    const float outTarget = dbGain(getParam(output));
    float gain[numBands], gainStep[numBands];
    for (int b = 0; b < numBands; ++b)
    {
        gain[b] = bandGainNow[b];
        gainStep[b] = (target[b].outputGain - bandGainNow[b]) / (float) n;
    }
    float m = mixNow, out = outputGainNow;
    const float mixStep = (mixTarget - mixNow) / (float) n, outStep = (outTarget - outputGainNow) / (float) n;
    for (int i = 0; i < n; ++i)
    {
        for (int b = 0; b < numBands; ++b)
            gain[b] += gainStep[b];
        m += mixStep;
        out += outStep;
        for (int ch = 0; ch < 2; ++ch)
        {
            float wet = 0.0f;
            for (int b = 0; b < numBands; ++b)
            {
                if (gain[b] == 0.0f && target[b].outputGain == 0.0f)
                    continue;
                auto& s = bandState[b + numBands * ch];
                const float x = bandData[ch * numBands + b][i];
                float y = x - s.dcIn + R * s.dcOut;
                s.dcIn = x;
                s.dcOut = y;
                if (target[b].style == tape)
                    y += 0.19f * s.headBump.processSample(y);
                s.toneLowpass += (y - s.toneLowpass) * toneCoefficient[b];
                // The low-pass is the lower side of the tilt and the remainder the upper one; with
                // tone at 0 both gains are 1 and y comes back whole.
                wet += ((y - s.toneLowpass) * highGain[b] + s.toneLowpass * lowGain[b]) * gain[b];
            }
            const float dry = bandData[8 + ch][i];
            // The output gain covers dry and wet alike, so it still works with the mix at 0.
            channelIn[ch][i] = (dry + (wet - dry) * m) * out;
        }
    }
    // An exact 0 matters here: a tiny remainder from the ramp would keep a muted band from being
    // skipped in the next chunk.
    for (int b = 0; b < numBands; ++b)
        bandGainNow[b] = target[b].outputGain;
    mixNow = mixTarget;
    outputGainNow = outTarget;
}

// Before prepare the sound passes through unchanged.
void MultiDrive::process(float* left, float* right, int numSamples)
{
    if (oversampler == nullptr)
        return;
    // Calls longer than prepared are cut up: 1000 samples with a maxBlock of 480 run as 480, 480
    // and 40. With no samples, processChunk isn't called at all.
    for (int start = 0; start < numSamples; start += maxBlock)
        processChunk(left + start, right + start, std::min(maxBlock, numSamples - start));
}

std::unique_ptr<InsertEffect> makeMultiDrive()
{
    return makeEffect<MultiDrive>();
}
