#include "effects/time-pitch-colour/StudioPreamp.h"

#include <algorithm>
#include <emmintrin.h>
#include <cmath>
#include <numbers>
#include <type_traits>
#include <utility>

namespace
{
constexpr double pi = std::numbers::pi;
constexpr double highPassHz[5] = {0, 50, 80, 160, 300};
} // namespace

void PreampStage::setup(double fs, int model, int highPassIndex) noexcept
{
    const auto& m = preampModels[std::clamp(model, 0, 2)];
    auto clamped = [fs](double f) { return std::min(0.45 * fs, f); };

    const double b = std::tan(pi * m.dcBlockerHz / fs);
    dcGain = 1.0 / (1.0 + b);
    dcFeedback = (1.0 - b) / (1.0 + b);

    transformerOn = m.transformerAmount > 0.0f;
    if (transformerOn)
    {
        const double s = m.transformerAmount;
        pole = std::exp(-2.0 * pi * 8.0 / fs);
        normalisation =
            std::sqrt(1.0 - 2.0 * std::cos(2.0 * pi * 50.0 / fs) * pole + pole * pole) / (1.0 - pole);
        const double h = std::pow(10.0, m.transformerReferenceDb / 20.0);
        k1 = s * 0.7312 / 0.5093 / h;
        kc = s * 0.2688 / 0.75 / (h * h);
        // The flux at which the correction's slope reaches 0.7; linear beyond it.
        knee = (std::sqrt(4.0 * k1 * k1 + 12.0 * 0.7 * kc) - 2.0 * k1) / (6.0 * kc);
    }

    lowPassKind = m.lowPassKind;
    if (lowPassKind == 1)
    {
        const double t = std::tan(pi * clamped(m.outputLowPassHz) / fs);
        lpGain = t / (t + 1.0);
        lpFeedback = (1.0 - t) / (t + 1.0);
    }
    else if (lowPassKind == 2)
    {
        const double w = 2.0 * pi * clamped(m.outputLowPassHz) / fs;
        const double alpha = std::sin(w) / 1.41421356, a0 = 1.0 + alpha;
        lb0 = lb2 = (1.0 - std::cos(w)) / 2.0 / a0;
        lb1 = (1.0 - std::cos(w)) / a0;
        la1 = -2.0 * std::cos(w) / a0;
        la2 = (1.0 - alpha) / a0;
    }

    highPassOn = highPassIndex >= 1 && highPassIndex <= 4;
    if (highPassOn)
    {
        const double f = highPassHz[highPassIndex];
        const double w = 2.0 * pi * clamped(f) / fs;
        const double alpha = std::sin(w) * 0.5, a0 = 1.0 + alpha;
        hb0 = hb2 = (1.0 + std::cos(w)) / 2.0 / a0;
        hb1 = -(1.0 + std::cos(w)) / a0;
        ha1 = -2.0 * std::cos(w) / a0;
        ha2 = (1.0 - alpha) / a0;
        const double q = std::tan(pi * f / fs);
        firstGain = 1.0 / (q + 1.0);
        firstFeedback = (1.0 - q) / (q + 1.0);
    }

    clipAmplitude = std::pow(10.0, m.clipLevelDbu / 20.0);
    // Products instead of quotients in the sample loop; they differ by a double's rounding.
    inverseClip = 1.0 / clipAmplitude;
    inverseFluxGain = transformerOn ? 1.0 / ((1.0 - pole) * normalisation) : 1.0;
    sharpness = m.clipSharpness;
    const double a = 1.0 / sharpness;
    root1 = a;
    root2 = a * (a - 1.0) / 2.0;
    root3 = a * (a - 1.0) * (a - 2.0) / 6.0;
    k2 = m.k2;
    k3 = m.k3;
}

void PreampStage::clear() noexcept
{
    hs1 = hs2 = firstPrevIn = firstPrevOut = 0.0;
    dcPrevIn = dcPrevOut = 0.0;
    flux = previousCorrection = 0.0;
    lpPrevIn = lpPrevOut = ls1 = ls2 = 0.0;
}

double PreampStage::processSample(double x) noexcept
{
    if (highPassOn)
    {
        const double e = x * hb0 + hs1;
        hs1 = x * hb1 - e * ha1 + hs2;
        hs2 = x * hb2 - e * ha2;
        x = (e - firstPrevIn) * firstGain + firstPrevOut * firstFeedback;
        firstPrevIn = e;
        firstPrevOut = x;
    }

    const double u = x * inverseClip;
    double d = u > 0.0 ? 1.0 : -1.0;
    if (std::abs(u) <= 1.0e6)
    {
        double un = 1.0; // |u|^n with n a small integer, without a second pow
        for (int k = 0; k < sharpness; ++k)
            un *= std::abs(u);
        // Well below the knee (1 + |u|^n)^(1/n) is its series to the cube, within 1e-12 of the power.
        const double root = un < 1.0e-3 ? 1.0 + un * (root1 + un * (root2 + un * root3))
                                        : std::pow(1.0 + un, 1.0 / sharpness);
        d = u / root;
    }
    double y = (d + k2 * d * d - k3 * d * d * d) * clipAmplitude;

    const double blocked = (y - dcPrevIn) * dcGain + dcPrevOut * dcFeedback;
    dcPrevIn = y;
    dcPrevOut = blocked;
    y = blocked;

    if (transformerOn)
    {
        const double r = (1.0 - pole) * normalisation;
        flux = r * y + pole * flux;
        const double w = std::abs(flux);
        const double z = std::min(knee, w);
        double c = kc * z * z * z + k1 * z * z;
        if (w > knee)
            c += (3.0 * kc * knee * knee + 2.0 * k1 * knee) * (w - knee);
        const double v = flux >= 0.0 ? -c : c;
        y += (v - pole * previousCorrection) * inverseFluxGain;
        previousCorrection = v;
    }

    if (lowPassKind == 1)
    {
        const double out = (y + lpPrevIn) * lpGain + lpPrevOut * lpFeedback;
        lpPrevIn = y;
        lpPrevOut = out;
        y = out;
    }
    else if (lowPassKind == 2)
    {
        const double out = y * lb0 + ls1;
        ls1 = y * lb1 - out * la1 + ls2;
        ls2 = y * lb2 - out * la2;
        y = out;
    }
    return y;
}

namespace
{
/** mask ? a : b, lane by lane. */
inline __m128d select(__m128d mask, __m128d a, __m128d b) noexcept
{
    return _mm_or_pd(_mm_and_pd(mask, a), _mm_andnot_pd(mask, b));
}

inline __m128d magnitude(__m128d x) noexcept
{
    return _mm_andnot_pd(_mm_set1_pd(-0.0), x);
}

inline __m128d both(double v) noexcept
{
    return _mm_set1_pd(v);
}

inline __m128d lanes(double left, double right) noexcept
{
    return _mm_set_pd(right, left);
}

inline double lane(__m128d v, int index) noexcept
{
    alignas(16) double two[2];
    _mm_store_pd(two, v);
    return two[index];
}

/** |u|^n as the stage takes it, one factor after another from 1; spelled out for the models' own
    sharpnesses (fixed), counted for any other (0). */
template <int fixed> inline __m128d powerOf(__m128d size, int sharpness) noexcept
{
    __m128d un = _mm_set1_pd(1.0);
    if constexpr (fixed > 0)
        [&]<int... k>(std::integer_sequence<int, k...>)
        {
            ((un = _mm_mul_pd(un, size), (void) k), ...);
        }
    (std::make_integer_sequence<int, fixed>{});
    else for (int k = 0; k < sharpness; ++k) un = _mm_mul_pd(un, size);
    return un;
}

/** The stage's states of both channels in lanes, left low and right high. */
struct PairStates
{
    __m128d hs1, hs2, firstPrevIn, firstPrevOut, dcPrevIn, dcPrevOut, flux, previousCorrection, lpPrevIn,
        lpPrevOut, ls1, ls2;

    PairStates(const PreampStage& a, const PreampStage& b) noexcept
        : hs1(lanes(a.hs1, b.hs1)), hs2(lanes(a.hs2, b.hs2)),
          firstPrevIn(lanes(a.firstPrevIn, b.firstPrevIn)),
          firstPrevOut(lanes(a.firstPrevOut, b.firstPrevOut)), dcPrevIn(lanes(a.dcPrevIn, b.dcPrevIn)),
          dcPrevOut(lanes(a.dcPrevOut, b.dcPrevOut)), flux(lanes(a.flux, b.flux)),
          previousCorrection(lanes(a.previousCorrection, b.previousCorrection)),
          lpPrevIn(lanes(a.lpPrevIn, b.lpPrevIn)), lpPrevOut(lanes(a.lpPrevOut, b.lpPrevOut)),
          ls1(lanes(a.ls1, b.ls1)), ls2(lanes(a.ls2, b.ls2))
    {
    }

    void keep(PreampStage& a, PreampStage& b) const noexcept
    {
        auto keepOne = [](__m128d v, double& left, double& right)
        {
            left = lane(v, 0);
            right = lane(v, 1);
        };
        keepOne(hs1, a.hs1, b.hs1);
        keepOne(hs2, a.hs2, b.hs2);
        keepOne(firstPrevIn, a.firstPrevIn, b.firstPrevIn);
        keepOne(firstPrevOut, a.firstPrevOut, b.firstPrevOut);
        keepOne(dcPrevIn, a.dcPrevIn, b.dcPrevIn);
        keepOne(dcPrevOut, a.dcPrevOut, b.dcPrevOut);
        keepOne(flux, a.flux, b.flux);
        keepOne(previousCorrection, a.previousCorrection, b.previousCorrection);
        keepOne(lpPrevIn, a.lpPrevIn, b.lpPrevIn);
        keepOne(lpPrevOut, a.lpPrevOut, b.lpPrevOut);
        keepOne(ls1, a.ls1, b.ls1);
        keepOne(ls2, a.ls2, b.ls2);
    }
};

/** The front of the stage over a stretch: the input gain, the peak, the high-pass and the clipper, each
    sample's two clipped lanes into clipped. Only the high-pass carries state from sample to sample. */
template <bool glide, int fixedSharpness, bool highPassOn>
void clipStretch(const PreampStage& c, PairStates& state, const float* leftData, const float* rightData,
                 int n, double& inputGain, double inputTarget, [[maybe_unused]] double smoothing,
                 __m128d& peak, __m128d* clipped) noexcept
{
    // Locals, so the recursions stay in registers and never pass through memory.
    __m128d hs1 = state.hs1, hs2 = state.hs2, firstPrevIn = state.firstPrevIn,
            firstPrevOut = state.firstPrevOut;
    const __m128d hb0 = both(c.hb0), hb1 = both(c.hb1), hb2 = both(c.hb2), ha1 = both(c.ha1),
                  ha2 = both(c.ha2);
    const __m128d firstGain = both(c.firstGain), firstFeedback = both(c.firstFeedback);
    const __m128d inverseClip = both(c.inverseClip), clipAmplitude = both(c.clipAmplitude);
    const __m128d k2 = both(c.k2), k3 = both(c.k3), root1 = both(c.root1), root2 = both(c.root2),
                  root3 = both(c.root3);
    const __m128d one = both(1.0), minusOne = both(-1.0), zero = _mm_setzero_pd(), limit = both(1.0e6),
                  seriesEnd = both(1.0e-3);
    const double inverseSharpness = 1.0 / c.sharpness;
    __m128d peakNow = peak;
    for (int i = 0; i < n; ++i)
    {
        if constexpr (glide)
            inputGain += (inputTarget - inputGain) * smoothing;
        const __m128d dry = _mm_cvtps_pd(_mm_setr_ps(leftData[i], rightData[i], 0.0f, 0.0f));
        __m128d x = _mm_mul_pd(both(inputGain), dry);
        peakNow = _mm_max_pd(magnitude(x), peakNow); // a NaN keeps the peak so far, as std::max does

        if constexpr (highPassOn)
        {
            const __m128d e = _mm_add_pd(_mm_mul_pd(x, hb0), hs1);
            hs1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(x, hb1), _mm_mul_pd(e, ha1)), hs2);
            hs2 = _mm_sub_pd(_mm_mul_pd(x, hb2), _mm_mul_pd(e, ha2));
            x = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(e, firstPrevIn), firstGain),
                           _mm_mul_pd(firstPrevOut, firstFeedback));
            firstPrevIn = e;
            firstPrevOut = x;
        }

        const __m128d u = _mm_mul_pd(x, inverseClip);
        const __m128d size = magnitude(u);
        const __m128d un = powerOf<fixedSharpness>(size, c.sharpness);
        __m128d root = _mm_add_pd(
            one, _mm_mul_pd(un, _mm_add_pd(root1, _mm_mul_pd(un, _mm_add_pd(root2, _mm_mul_pd(un, root3))))));
        const __m128d inRange = _mm_cmple_pd(size, limit);
        // Near and above the knee the power itself, lane by lane; programme material seldom gets there.
        const int nearKnee = _mm_movemask_pd(_mm_and_pd(inRange, _mm_cmpnlt_pd(un, seriesEnd)));
        if (nearKnee != 0)
        {
            alignas(16) double roots[2], powers[2];
            _mm_store_pd(roots, root);
            _mm_store_pd(powers, un);
            for (int l = 0; l < 2; ++l)
                if ((nearKnee & (1 << l)) != 0)
                    roots[l] = std::pow(1.0 + powers[l], inverseSharpness);
            root = _mm_load_pd(roots);
        }
        const __m128d sign = select(_mm_cmpgt_pd(u, zero), one, minusOne);
        const __m128d d = select(inRange, _mm_div_pd(u, root), sign);
        clipped[i] = _mm_mul_pd(_mm_sub_pd(_mm_add_pd(d, _mm_mul_pd(_mm_mul_pd(k2, d), d)),
                                           _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(k3, d), d), d)),
                                clipAmplitude);
    }
    peak = peakNow;
    state.hs1 = hs1;
    state.hs2 = hs2;
    state.firstPrevIn = firstPrevIn;
    state.firstPrevOut = firstPrevOut;
}

/** The back of the stage over a stretch: DC blocker, transformer and output low-pass on the clipped
    lanes, then the output gain and the mix with the dry input, into the channels. */
template <bool glide, bool transformerOn, int lowPassKind>
void finishStretch(const PreampStage& c, PairStates& state, const __m128d* clipped, float* leftData,
                   float* rightData, int n, double& outputGain, double& mix, double outputTarget,
                   double mixTarget, [[maybe_unused]] double smoothing) noexcept
{
    __m128d dcPrevIn = state.dcPrevIn, dcPrevOut = state.dcPrevOut, flux = state.flux,
            previousCorrection = state.previousCorrection, lpPrevIn = state.lpPrevIn,
            lpPrevOut = state.lpPrevOut, ls1 = state.ls1, ls2 = state.ls2;
    const __m128d zero = _mm_setzero_pd();
    const __m128d dcGain = both(c.dcGain), dcFeedback = both(c.dcFeedback);
    const __m128d pole = both(c.pole), fluxGain = both((1.0 - c.pole) * c.normalisation),
                  inverseFluxGain = both(c.inverseFluxGain), k1 = both(c.k1), kc = both(c.kc),
                  knee = both(c.knee), beyondKnee = both(3.0 * c.kc * c.knee * c.knee + 2.0 * c.k1 * c.knee);
    const __m128d lpGain = both(c.lpGain), lpFeedback = both(c.lpFeedback);
    const __m128d lb0 = both(c.lb0), lb1 = both(c.lb1), lb2 = both(c.lb2), la1 = both(c.la1),
                  la2 = both(c.la2);
    for (int i = 0; i < n; ++i)
    {
        if constexpr (glide)
        {
            outputGain += (outputTarget - outputGain) * smoothing;
            mix += (mixTarget - mix) * smoothing;
        }
        __m128d y = clipped[i];
        const __m128d blocked =
            _mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, dcPrevIn), dcGain), _mm_mul_pd(dcPrevOut, dcFeedback));
        dcPrevIn = y;
        dcPrevOut = blocked;
        y = blocked;

        if constexpr (transformerOn)
        {
            flux = _mm_add_pd(_mm_mul_pd(fluxGain, y), _mm_mul_pd(pole, flux));
            const __m128d w = magnitude(flux);
            const __m128d z = _mm_min_pd(w, knee);
            __m128d curve =
                _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(kc, z), z), z), _mm_mul_pd(_mm_mul_pd(k1, z), z));
            curve = _mm_add_pd(
                curve, _mm_and_pd(_mm_cmpgt_pd(w, knee), _mm_mul_pd(beyondKnee, _mm_sub_pd(w, knee))));
            const __m128d v = select(_mm_cmpge_pd(flux, zero), _mm_xor_pd(curve, both(-0.0)), curve);
            y = _mm_add_pd(y,
                           _mm_mul_pd(_mm_sub_pd(v, _mm_mul_pd(pole, previousCorrection)), inverseFluxGain));
            previousCorrection = v;
        }

        if constexpr (lowPassKind == 1)
        {
            const __m128d out =
                _mm_add_pd(_mm_mul_pd(_mm_add_pd(y, lpPrevIn), lpGain), _mm_mul_pd(lpPrevOut, lpFeedback));
            lpPrevIn = y;
            lpPrevOut = out;
            y = out;
        }
        else if constexpr (lowPassKind == 2)
        {
            const __m128d out = _mm_add_pd(_mm_mul_pd(y, lb0), ls1);
            ls1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(y, lb1), _mm_mul_pd(out, la1)), ls2);
            ls2 = _mm_sub_pd(_mm_mul_pd(y, lb2), _mm_mul_pd(out, la2));
            y = out;
        }

        const __m128d dry = _mm_cvtps_pd(_mm_setr_ps(leftData[i], rightData[i], 0.0f, 0.0f));
        const __m128d wet = _mm_mul_pd(y, both(outputGain));
        const __m128d mixed = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(wet, dry), both(mix)), dry);
        const __m128 narrow = _mm_cvtpd_ps(mixed);
        leftData[i] = _mm_cvtss_f32(narrow);
        rightData[i] = _mm_cvtss_f32(_mm_shuffle_ps(narrow, narrow, 1));
    }
    state.dcPrevIn = dcPrevIn;
    state.dcPrevOut = dcPrevOut;
    state.flux = flux;
    state.previousCorrection = previousCorrection;
    state.lpPrevIn = lpPrevIn;
    state.lpPrevOut = lpPrevOut;
    state.ls1 = ls1;
    state.ls2 = ls2;
}

/** The front and the back in turn over stretches of the block. Each in a loop of its own keeps its few
    recursions in registers (one loop over the whole stage has more live values than registers, and a
    recursion that goes through memory waits on every sample); the clipper in between has no state, so
    the two loops give every sample exactly what one would. The gains glide independently of each other,
    the input gain in the front and the output gain and the mix in the back. */
template <bool glide, int fixedSharpness, bool highPassOn, bool transformerOn, int lowPassKind>
double runPair(PreampStage& a, PreampStage& b, float* leftData, float* rightData, int n, double (&gainNow)[3],
               const double (&gainTarget)[3], double smoothing) noexcept
{
    // The coefficients are the same in both stages.
    const PreampStage& c = a;
    PairStates state(a, b);
    double inputGain = gainNow[0], outputGain = gainNow[1], mix = gainNow[2];
    __m128d peak = _mm_setzero_pd();
    constexpr int stretch = 256;
    __m128d clipped[stretch];
    for (int start = 0; start < n; start += stretch)
    {
        const int m = std::min(stretch, n - start);
        clipStretch<glide, fixedSharpness, highPassOn>(c, state, leftData + start, rightData + start, m,
                                                       inputGain, gainTarget[0], smoothing, peak, clipped);
        finishStretch<glide, transformerOn, lowPassKind>(c, state, clipped, leftData + start,
                                                         rightData + start, m, outputGain, mix, gainTarget[1],
                                                         gainTarget[2], smoothing);
    }
    gainNow[0] = inputGain;
    gainNow[1] = outputGain;
    gainNow[2] = mix;
    state.keep(a, b);
    return std::max(lane(peak, 0), lane(peak, 1));
}
/** Any other stage, channel by channel through `processSample`, as the pair's contract states it. */
double runAnyPair(PreampStage& a, PreampStage& b, float* leftData, float* rightData, int n,
                  double (&gainNow)[3], const double (&gainTarget)[3], double smoothing) noexcept
{
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        for (int k = 0; k < 3; ++k)
            gainNow[k] += (gainTarget[k] - gainNow[k]) * smoothing;
        const double xL = leftData[i], xR = rightData[i];
        const double inL = gainNow[0] * xL, inR = gainNow[0] * xR;
        peak = std::max({peak, std::abs(inL), std::abs(inR)});
        leftData[i] = (float) ((a.processSample(inL) * gainNow[1] - xL) * gainNow[2] + xL);
        rightData[i] = (float) ((b.processSample(inR) * gainNow[1] - xR) * gainNow[2] + xR);
    }
    return peak;
}
} // namespace

double PreampStage::processPair(PreampStage& a, PreampStage& b, float* leftData, float* rightData, int n,
                                double (&gainNow)[3], const double (&gainTarget)[3],
                                double smoothing) noexcept
{
    // Gains at their targets stay there sample by sample (each step adds a zero), so the settled run
    // leaves the steps out.
    const bool settled =
        gainNow[0] == gainTarget[0] && gainNow[1] == gainTarget[1] && gainNow[2] == gainTarget[2];
    // One form for each model's stage (its sharpness, transformer and low-pass) with the high-pass on or
    // off; any other stage takes the counted form with every part tested per sample.
    auto run = [&]<int fixed, bool highPass, bool transformer, int lowPass>(
                   std::integral_constant<int, fixed>, std::bool_constant<highPass>,
                   std::bool_constant<transformer>, std::integral_constant<int, lowPass>)
    {
        return settled ? runPair<false, fixed, highPass, transformer, lowPass>(a, b, leftData, rightData, n,
                                                                               gainNow, gainTarget, smoothing)
                       : runPair<true, fixed, highPass, transformer, lowPass>(a, b, leftData, rightData, n,
                                                                              gainNow, gainTarget, smoothing);
    };
    auto withHighPass = [&](auto fixed, auto transformer, auto lowPass)
    {
        return a.highPassOn ? run(fixed, std::true_type{}, transformer, lowPass)
                            : run(fixed, std::false_type{}, transformer, lowPass);
    };
    using I = std::integral_constant<int, 0>;
    if (a.sharpness == 8 && a.transformerOn && a.lowPassKind == 2)
        return withHighPass(std::integral_constant<int, 8>{}, std::true_type{},
                            std::integral_constant<int, 2>{});
    if (a.sharpness == 10 && a.transformerOn && a.lowPassKind == 1)
        return withHighPass(std::integral_constant<int, 10>{}, std::true_type{},
                            std::integral_constant<int, 1>{});
    if (a.sharpness == 5 && !a.transformerOn && a.lowPassKind == 0)
        return withHighPass(std::integral_constant<int, 5>{}, std::false_type{}, I{});
    return runAnyPair(a, b, leftData, rightData, n, gainNow, gainTarget, smoothing);
}

void StudioPreamp::prepare(double newRate, int maxBlock)
{
    rate = newRate;
    sampleRate.store(newRate);
    largestBlock = std::max(1, maxBlock);
    oversampler = std::make_unique<juce::dsp::Oversampling<float>>(
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing((size_t) largestBlock);
    latency = (int) std::lround(oversampler->getLatencyInSamples());
    reset();
}

void StudioPreamp::reset()
{
    modelInUse = highPassInUse = -1;
    for (auto& s : stages)
        s.clear();
    if (oversampler != nullptr)
        oversampler->reset();
    jump = true;
    liveMeters[1].store(-100.0f, std::memory_order_relaxed);
}

void StudioPreamp::process(float* left, float* right, int numSamples)
{
    if (oversampler == nullptr)
        return;
    for (int start = 0; start < numSamples; start += largestBlock)
        processChunk(left + start, right + start, std::min(largestBlock, numSamples - start));
}

void StudioPreamp::processChunk(float* left, float* right, int n) noexcept
{
    const int modelIndex = (int) std::clamp(std::lround(getParam(model)), 0L, 2L);
    const int highPassIndex = (int) std::lround(getParam(highPass));
    if (modelIndex != modelInUse || highPassIndex != highPassInUse)
    {
        for (auto& s : stages)
        {
            s.setup(4.0 * rate, modelIndex, highPassIndex);
            if (modelIndex != modelInUse)
                s.clear();
        }
        modelInUse = modelIndex;
        highPassInUse = highPassIndex;
    }

    const auto& m = models[modelIndex];
    const double g = std::clamp((double) getParam(gain), (double) m.gainMin, (double) m.gainMax);
    const double cal = getParam(calibration) > 0.5f ? 24.0 : 18.0;
    const double sign = getParam(phase) > 0.5f ? -1.0 : 1.0;
    const double t = g - m.nominalGain - (getParam(pad) > 0.5f ? 20.0 : 0.0);
    const double inputTarget = std::pow(10.0, (cal + t) / 20.0) * sign;
    const double outputTarget =
        std::pow(10.0, (getParam(output) - cal - (getParam(autoLevel) > 0.5f ? t : 0.0)) / 20.0) * sign;
    const double mixTarget = getParam(mix) * 0.01;
    if (jump)
    {
        inputGainNow = inputTarget;
        outputGainNow = outputTarget;
        mixNow = mixTarget;
        jump = false;
    }
    const double smoothing = 1.0 - std::exp(-1.0 / (rate * 0.005 * 4.0));

    float* channels[2] = {left, right};
    juce::dsp::AudioBlock<float> block(channels, 2, (size_t) n);
    auto up = oversampler->processSamplesUp(block);
    double gains[3] = {inputGainNow, outputGainNow, mixNow};
    const double targets[3] = {inputTarget, outputTarget, mixTarget};
    // A glide within a millionth of a millionth of its target has arrived: the rest is far below what
    // a float can carry.
    for (int k = 0; k < 3; ++k)
        if (std::abs(targets[k] - gains[k]) <= 1.0e-12 * std::abs(targets[k]))
            gains[k] = targets[k];
    const double peak =
        PreampStage::processPair(stages[0], stages[1], up.getChannelPointer(0), up.getChannelPointer(1),
                                 (int) up.getNumSamples(), gains, targets, smoothing);
    inputGainNow = gains[0];
    outputGainNow = gains[1];
    mixNow = gains[2];
    oversampler->processSamplesDown(block);
    liveMeters[1].store(peak > 1.0e-5 ? (float) (20.0 * std::log10(peak)) : -100.0f,
                        std::memory_order_relaxed);
}

std::unique_ptr<InsertEffect> makeStudioPreamp()
{
    return makeEffect<StudioPreamp>();
}
