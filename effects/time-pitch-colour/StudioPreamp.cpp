#include "effects/time-pitch-colour/StudioPreamp.h"

#include "platform/CpuFeatures.h"

#include <algorithm>
#include <emmintrin.h>
#include <immintrin.h>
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

/** The states the front of the stage carries from sample to sample: the input high-pass's. */
struct FrontStates
{
    __m128d hs1, hs2, firstPrevIn, firstPrevOut;
};

/** The states the back of the stage carries: the DC blocker's, the transformer's and the low-pass's. */
struct BackStates
{
    __m128d dcPrevIn, dcPrevOut, flux, previousCorrection, lpPrevIn, lpPrevOut, ls1, ls2;
};

/** The stage's states of both channels in lanes, left low and right high. Each form's stretch works on a
    copy of its part, so the recursions stay in registers and never pass through memory, and hands the
    copy back at the end. */
struct PairStates
{
    FrontStates front;
    BackStates back;

    PairStates(const PreampStage& a, const PreampStage& b) noexcept
        : front{lanes(a.hs1, b.hs1), lanes(a.hs2, b.hs2), lanes(a.firstPrevIn, b.firstPrevIn),
                lanes(a.firstPrevOut, b.firstPrevOut)},
          back{lanes(a.dcPrevIn, b.dcPrevIn), lanes(a.dcPrevOut, b.dcPrevOut),
               lanes(a.flux, b.flux),         lanes(a.previousCorrection, b.previousCorrection),
               lanes(a.lpPrevIn, b.lpPrevIn), lanes(a.lpPrevOut, b.lpPrevOut),
               lanes(a.ls1, b.ls1),           lanes(a.ls2, b.ls2)}
    {
    }

    void keep(PreampStage& a, PreampStage& b) const noexcept
    {
        auto keepOne = [](__m128d v, double& left, double& right)
        {
            left = lane(v, 0);
            right = lane(v, 1);
        };
        keepOne(front.hs1, a.hs1, b.hs1);
        keepOne(front.hs2, a.hs2, b.hs2);
        keepOne(front.firstPrevIn, a.firstPrevIn, b.firstPrevIn);
        keepOne(front.firstPrevOut, a.firstPrevOut, b.firstPrevOut);
        keepOne(back.dcPrevIn, a.dcPrevIn, b.dcPrevIn);
        keepOne(back.dcPrevOut, a.dcPrevOut, b.dcPrevOut);
        keepOne(back.flux, a.flux, b.flux);
        keepOne(back.previousCorrection, a.previousCorrection, b.previousCorrection);
        keepOne(back.lpPrevIn, a.lpPrevIn, b.lpPrevIn);
        keepOne(back.lpPrevOut, a.lpPrevOut, b.lpPrevOut);
        keepOne(back.ls1, a.ls1, b.ls1);
        keepOne(back.ls2, a.ls2, b.ls2);
    }
};

/** The input high-pass's coefficients in both lanes, as the front of both forms reads them. */
struct FrontCoefficients
{
    explicit FrontCoefficients(const PreampStage& c) noexcept
        : hb0(both(c.hb0)), hb1(both(c.hb1)), hb2(both(c.hb2)), ha1(both(c.ha1)), ha2(both(c.ha2)),
          firstGain(both(c.firstGain)), firstFeedback(both(c.firstFeedback))
    {
    }

    __m128d hb0, hb1, hb2, ha1, ha2, firstGain, firstFeedback;
};

/** The front of the stage over a stretch: the input gain, the peak, the high-pass and the clipper, each
    sample's two clipped lanes into clipped. Only the high-pass carries state from sample to sample. */
template <bool glide, int fixedSharpness, bool highPassOn>
void clipStretch(const PreampStage& c, PairStates& state, const float* leftData, const float* rightData,
                 int n, double& inputGain, double inputTarget, [[maybe_unused]] double smoothing,
                 __m128d& peak, __m128d* clipped) noexcept
{
    FrontStates s = state.front;
    [[maybe_unused]] const FrontCoefficients hp(c);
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
            const __m128d e = _mm_add_pd(_mm_mul_pd(x, hp.hb0), s.hs1);
            s.hs1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(x, hp.hb1), _mm_mul_pd(e, hp.ha1)), s.hs2);
            s.hs2 = _mm_sub_pd(_mm_mul_pd(x, hp.hb2), _mm_mul_pd(e, hp.ha2));
            x = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(e, s.firstPrevIn), hp.firstGain),
                           _mm_mul_pd(s.firstPrevOut, hp.firstFeedback));
            s.firstPrevIn = e;
            s.firstPrevOut = x;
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
    state.front = s;
}

/** The back of the stage's coefficients in both lanes, as its two forms read them. */
struct BackCoefficients
{
    explicit BackCoefficients(const PreampStage& c) noexcept
        : dcGain(both(c.dcGain)), dcFeedback(both(c.dcFeedback)), pole(both(c.pole)),
          fluxGain(both((1.0 - c.pole) * c.normalisation)), inverseFluxGain(both(c.inverseFluxGain)),
          k1(both(c.k1)), kc(both(c.kc)), knee(both(c.knee)),
          beyondKnee(both(3.0 * c.kc * c.knee * c.knee + 2.0 * c.k1 * c.knee)), lpGain(both(c.lpGain)),
          lpFeedback(both(c.lpFeedback)), lb0(both(c.lb0)), lb1(both(c.lb1)), lb2(both(c.lb2)),
          la1(both(c.la1)), la2(both(c.la2))
    {
    }

    __m128d dcGain, dcFeedback, pole, fluxGain, inverseFluxGain, k1, kc, knee, beyondKnee, lpGain, lpFeedback;
    __m128d lb0, lb1, lb2, la1, la2;
};

/** The back of the stage over a stretch: DC blocker, transformer and output low-pass on the clipped
    lanes, then the output gain and the mix with the dry input, into the channels. */
template <bool glide, bool transformerOn, int lowPassKind>
void finishStretch(const PreampStage& c, PairStates& state, const __m128d* clipped, float* leftData,
                   float* rightData, int n, double& outputGain, double& mix, double outputTarget,
                   double mixTarget, [[maybe_unused]] double smoothing) noexcept
{
    BackStates s = state.back;
    const __m128d zero = _mm_setzero_pd();
    const BackCoefficients k(c);
    for (int i = 0; i < n; ++i)
    {
        if constexpr (glide)
        {
            outputGain += (outputTarget - outputGain) * smoothing;
            mix += (mixTarget - mix) * smoothing;
        }
        __m128d y = clipped[i];
        const __m128d blocked = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(y, s.dcPrevIn), k.dcGain),
                                           _mm_mul_pd(s.dcPrevOut, k.dcFeedback));
        s.dcPrevIn = y;
        s.dcPrevOut = blocked;
        y = blocked;

        if constexpr (transformerOn)
        {
            s.flux = _mm_add_pd(_mm_mul_pd(k.fluxGain, y), _mm_mul_pd(k.pole, s.flux));
            const __m128d w = magnitude(s.flux);
            const __m128d z = _mm_min_pd(w, k.knee);
            __m128d curve = _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_mul_pd(k.kc, z), z), z),
                                       _mm_mul_pd(_mm_mul_pd(k.k1, z), z));
            curve = _mm_add_pd(
                curve, _mm_and_pd(_mm_cmpgt_pd(w, k.knee), _mm_mul_pd(k.beyondKnee, _mm_sub_pd(w, k.knee))));
            const __m128d v = select(_mm_cmpge_pd(s.flux, zero), _mm_xor_pd(curve, both(-0.0)), curve);
            y = _mm_add_pd(
                y, _mm_mul_pd(_mm_sub_pd(v, _mm_mul_pd(k.pole, s.previousCorrection)), k.inverseFluxGain));
            s.previousCorrection = v;
        }

        if constexpr (lowPassKind == 1)
        {
            const __m128d out = _mm_add_pd(_mm_mul_pd(_mm_add_pd(y, s.lpPrevIn), k.lpGain),
                                           _mm_mul_pd(s.lpPrevOut, k.lpFeedback));
            s.lpPrevIn = y;
            s.lpPrevOut = out;
            y = out;
        }
        else if constexpr (lowPassKind == 2)
        {
            const __m128d out = _mm_add_pd(_mm_mul_pd(y, k.lb0), s.ls1);
            s.ls1 = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(y, k.lb1), _mm_mul_pd(out, k.la1)), s.ls2);
            s.ls2 = _mm_sub_pd(_mm_mul_pd(y, k.lb2), _mm_mul_pd(out, k.la2));
            y = out;
        }

        const __m128d dry = _mm_cvtps_pd(_mm_setr_ps(leftData[i], rightData[i], 0.0f, 0.0f));
        const __m128d wet = _mm_mul_pd(y, both(outputGain));
        const __m128d mixed = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(wet, dry), both(mix)), dry);
        const __m128 narrow = _mm_cvtpd_ps(mixed);
        leftData[i] = _mm_cvtss_f32(narrow);
        rightData[i] = _mm_cvtss_f32(_mm_shuffle_ps(narrow, narrow, 1));
    }
    state.back = s;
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

/** The clipper and its shaping on four lanes (two frames of both channels), for the wide pair: the
    power by squaring, and below the knee the inverse of the root by its series, so no division; near
    the knee the power itself, lane by lane, as the stage takes it. */
template <int sharpness>
__attribute__((target("avx2,fma"))) inline __m256d clipWide(__m256d x, const PreampStage& c) noexcept
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m256d u = _mm256_mul_pd(x, _mm256_set1_pd(c.inverseClip));
    const __m256d size = _mm256_andnot_pd(signBit, u);
    const __m256d size2 = _mm256_mul_pd(size, size), size4 = _mm256_mul_pd(size2, size2);
    __m256d un;
    if constexpr (sharpness == 8)
        un = _mm256_mul_pd(size4, size4);
    else if constexpr (sharpness == 10)
        un = _mm256_mul_pd(_mm256_mul_pd(size4, size4), size2);
    else
    {
        static_assert(sharpness == 5, "the wide clipper has powers for sharpness 5, 8 and 10");
        un = _mm256_mul_pd(size4, size);
    }
    // (1 + un)^(-1/n) to its cube: the first term left out is below 1e-13 of the whole.
    constexpr double a = 1.0 / sharpness;
    const __m256d inverse =
        _mm256_fmadd_pd(un,
                        _mm256_fmadd_pd(un,
                                        _mm256_fmadd_pd(un, _mm256_set1_pd(-a * (a + 1.0) * (a + 2.0) / 6.0),
                                                        _mm256_set1_pd(a * (a + 1.0) / 2.0)),
                                        _mm256_set1_pd(-a)),
                        _mm256_set1_pd(1.0));
    __m256d d = _mm256_mul_pd(u, inverse);
    const __m256d inRange = _mm256_cmp_pd(size, _mm256_set1_pd(1.0e6), _CMP_LE_OQ);
    const int nearKnee =
        _mm256_movemask_pd(_mm256_and_pd(inRange, _mm256_cmp_pd(un, _mm256_set1_pd(1.0e-3), _CMP_NLT_UQ)));
    if (nearKnee != 0)
    {
        alignas(32) double us[4], powers[4], ds[4];
        _mm256_store_pd(us, u);
        _mm256_store_pd(powers, un);
        _mm256_store_pd(ds, d);
        for (int l = 0; l < 4; ++l)
            if ((nearKnee & (1 << l)) != 0)
                ds[l] = us[l] / std::pow(1.0 + powers[l], a);
        d = _mm256_load_pd(ds);
    }
    const __m256d sign = _mm256_blendv_pd(_mm256_set1_pd(-1.0), _mm256_set1_pd(1.0),
                                          _mm256_cmp_pd(u, _mm256_setzero_pd(), _CMP_GT_OQ));
    d = _mm256_blendv_pd(sign, d, inRange);
    // (d + k2 d^2 - k3 d^3) x a, as d a (1 + d (k2 - k3 d)).
    const __m256d shape = _mm256_fmadd_pd(d, _mm256_fnmadd_pd(_mm256_set1_pd(c.k3), d, _mm256_set1_pd(c.k2)),
                                          _mm256_set1_pd(1.0));
    return _mm256_mul_pd(_mm256_mul_pd(d, _mm256_set1_pd(c.clipAmplitude)), shape);
}

/** Four frames of both channels scaled by the gain, as two registers of left and right in turn, with
    their magnitudes raised into the peak. */
__attribute__((target("avx2,fma"))) inline void loadFourFrames(const float* left, const float* right,
                                                               const __m256d& gain, __m256d& x01,
                                                               __m256d& x23, __m256d& peak) noexcept
{
    const __m256d signBit = _mm256_set1_pd(-0.0);
    const __m128 l = _mm_loadu_ps(left), r = _mm_loadu_ps(right);
    x01 = _mm256_mul_pd(gain, _mm256_cvtps_pd(_mm_unpacklo_ps(l, r)));
    x23 = _mm256_mul_pd(gain, _mm256_cvtps_pd(_mm_unpackhi_ps(l, r)));
    peak = _mm256_max_pd(_mm256_andnot_pd(signBit, x01), peak);
    peak = _mm256_max_pd(_mm256_andnot_pd(signBit, x23), peak);
}

/** The front of the wide pair over a stretch whose gains have arrived: the input gain, the peak, the
    high-pass (its recursion two lanes wide, into clipped first) and the clipper four lanes wide, into
    clipped as left and right of each frame in turn. */
template <int sharpness, bool highPassOn>
__attribute__((target("avx2,fma"))) void
clipStretchWide(const PreampStage& c, PairStates& state, const float* leftData, const float* rightData, int n,
                double inputGain, __m256d& peak, double* clipped) noexcept
{
    const __m256d gain = _mm256_set1_pd(inputGain);
    __m256d peakNow = peak;
    // Frames four at a time, the last few from a copy padded with silence.
    alignas(16) float tailLeft[4] = {}, tailRight[4] = {};
    const int whole = n & ~3;
    for (int i = whole; i < n; ++i)
    {
        tailLeft[i - whole] = leftData[i];
        tailRight[i - whole] = rightData[i];
    }
    // Four frames make eight doubles; a tail's padding lands in the spare room of clipped.
    if constexpr (highPassOn)
    {
        FrontStates s = state.front;
        const FrontCoefficients hp(c);
        for (int i = 0; i < n; i += 4)
        {
            __m256d x01, x23;
            const bool tail = i >= whole;
            loadFourFrames(tail ? tailLeft : leftData + i, tail ? tailRight : rightData + i, gain, x01, x23,
                           peakNow);
            alignas(32) double x[8];
            _mm256_store_pd(x, x01);
            _mm256_store_pd(x + 4, x23);
            const int frames = n - i < 4 ? n - i : 4;
            for (int k = 0; k < frames; ++k)
            {
                const __m128d in = _mm_load_pd(x + 2 * k);
                const __m128d e = _mm_fmadd_pd(in, hp.hb0, s.hs1);
                s.hs1 = _mm_fnmadd_pd(e, hp.ha1, _mm_fmadd_pd(in, hp.hb1, s.hs2));
                s.hs2 = _mm_fnmadd_pd(e, hp.ha2, _mm_mul_pd(in, hp.hb2));
                const __m128d out = _mm_fmadd_pd(s.firstPrevOut, hp.firstFeedback,
                                                 _mm_mul_pd(_mm_sub_pd(e, s.firstPrevIn), hp.firstGain));
                s.firstPrevIn = e;
                s.firstPrevOut = out;
                _mm_store_pd(clipped + 2 * (i + k), out);
            }
        }
        state.front = s;
        // An odd stretch's last pair is padded with silence.
        if ((n & 1) != 0)
            _mm_store_pd(clipped + 2 * n, _mm_setzero_pd());
        for (int i = 0; i < n; i += 2)
            _mm256_store_pd(clipped + 2 * i, clipWide<sharpness>(_mm256_load_pd(clipped + 2 * i), c));
    }
    else
    {
        for (int i = 0; i < n; i += 4)
        {
            __m256d x01, x23;
            const bool tail = i >= whole;
            loadFourFrames(tail ? tailLeft : leftData + i, tail ? tailRight : rightData + i, gain, x01, x23,
                           peakNow);
            _mm256_store_pd(clipped + 2 * i, clipWide<sharpness>(x01, c));
            _mm256_store_pd(clipped + 2 * i + 4, clipWide<sharpness>(x23, c));
        }
    }
    peak = peakNow;
}

/** The back of the wide pair: DC blocker, transformer and output low-pass two lanes wide with fused
    products, each recursion arranged so that only one fused step lies between one frame's output and
    the next, then the output gain and the mix into the channels. */
template <bool transformerOn, int lowPassKind>
__attribute__((target("avx2,fma"))) void
finishStretchWide(const PreampStage& c, PairStates& state, const double* clipped, float* leftData,
                  float* rightData, int n, double outputGain, double mix) noexcept
{
    BackStates s = state.back;
    const __m128d signBit = both(-0.0), zero = _mm_setzero_pd();
    const BackCoefficients k(c);
    const __m128d gain = both(outputGain), amount = both(mix);
    // The second-order low-pass carries its last input and output and its second state two frames
    // back, so its first state need not be formed on the way from one output to the next.
    __m128d lpIn = zero, lpOut = zero, s2 = s.ls2;
    for (int i = 0; i < n; ++i)
    {
        __m128d y = _mm_load_pd(clipped + 2 * i);
        const __m128d blocked =
            _mm_fmadd_pd(s.dcPrevOut, k.dcFeedback, _mm_mul_pd(_mm_sub_pd(y, s.dcPrevIn), k.dcGain));
        s.dcPrevIn = y;
        s.dcPrevOut = blocked;
        y = blocked;

        if constexpr (transformerOn)
        {
            s.flux = _mm_fmadd_pd(k.pole, s.flux, _mm_mul_pd(k.fluxGain, y));
            const __m128d w = magnitude(s.flux);
            const __m128d z = _mm_min_pd(w, k.knee);
            __m128d curve = _mm_mul_pd(_mm_fmadd_pd(k.kc, z, k.k1), _mm_mul_pd(z, z));
            curve = _mm_fmadd_pd(_mm_max_pd(_mm_sub_pd(w, k.knee), zero), k.beyondKnee, curve);
            // Against the flux: negative where it is positive or zero.
            const __m128d v = _mm_xor_pd(curve, _mm_andnot_pd(s.flux, signBit));
            y = _mm_fmadd_pd(_mm_fnmadd_pd(k.pole, s.previousCorrection, v), k.inverseFluxGain, y);
            s.previousCorrection = v;
        }

        if constexpr (lowPassKind == 1)
        {
            const __m128d out =
                _mm_fmadd_pd(s.lpPrevOut, k.lpFeedback, _mm_mul_pd(_mm_add_pd(y, s.lpPrevIn), k.lpGain));
            s.lpPrevIn = y;
            s.lpPrevOut = out;
            y = out;
        }
        else if constexpr (lowPassKind == 2)
        {
            __m128d out;
            if (i == 0)
                out = _mm_fmadd_pd(y, k.lb0, s.ls1);
            else
            {
                out = _mm_fnmadd_pd(k.la1, lpOut, _mm_fmadd_pd(k.lb0, y, _mm_fmadd_pd(k.lb1, lpIn, s2)));
                s2 = _mm_fnmadd_pd(k.la2, lpOut, _mm_mul_pd(k.lb2, lpIn));
            }
            lpIn = y;
            lpOut = out;
            y = out;
        }

        const __m128d dry = _mm_cvtps_pd(_mm_setr_ps(leftData[i], rightData[i], 0.0f, 0.0f));
        const __m128d mixed = _mm_fmadd_pd(_mm_fmsub_pd(y, gain, dry), amount, dry);
        const __m128 narrow = _mm_cvtpd_ps(mixed);
        _mm_store_ss(leftData + i, narrow);
        rightData[i] = _mm_cvtss_f32(_mm_movehdup_ps(narrow));
    }
    if constexpr (lowPassKind == 2)
        if (n > 0)
        {
            s.ls1 = _mm_fnmadd_pd(k.la1, lpOut, _mm_fmadd_pd(k.lb1, lpIn, s2));
            s.ls2 = _mm_fnmadd_pd(k.la2, lpOut, _mm_mul_pd(k.lb2, lpIn));
        }
    state.back = s;
}

/** The wide pair over a block whose gains have arrived. */
template <int sharpness, bool highPassOn, bool transformerOn, int lowPassKind>
__attribute__((target("avx2,fma"))) double runPairWide(PreampStage& a, PreampStage& b, float* leftData,
                                                       float* rightData, int n,
                                                       const double (&gains)[3]) noexcept
{
    const PreampStage& c = a;
    PairStates state(a, b);
    __m256d peak = _mm256_setzero_pd();
    constexpr int stretch = 256;
    // Room for a last group of four frames padded past the stretch.
    alignas(32) double clipped[2 * stretch + 8];
    for (int start = 0; start < n; start += stretch)
    {
        const int m = n - start < stretch ? n - start : stretch;
        clipStretchWide<sharpness, highPassOn>(c, state, leftData + start, rightData + start, m, gains[0],
                                               peak, clipped);
        finishStretchWide<transformerOn, lowPassKind>(c, state, clipped, leftData + start, rightData + start,
                                                      m, gains[1], gains[2]);
    }
    state.keep(a, b);
    const __m128d halves = _mm_max_pd(_mm256_castpd256_pd128(peak), _mm256_extractf128_pd(peak, 1));
    return _mm_cvtsd_f64(_mm_max_sd(halves, _mm_unpackhi_pd(halves, halves)));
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
    const bool wide = settled && CpuFeatures::wideKernels();
    auto run = [&]<int fixed, bool highPass, bool transformer, int lowPass>(
                   std::integral_constant<int, fixed>, std::bool_constant<highPass>,
                   std::bool_constant<transformer>, std::integral_constant<int, lowPass>)
    {
        if (wide)
            return runPairWide<fixed, highPass, transformer, lowPass>(a, b, leftData, rightData, n, gainNow);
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
