#pragma once

#include "effects/framework/Biquad.h"

#include <emmintrin.h>

/** The K-weighting of loudness measurement for one channel: a high shelf of about +4 dB (the head's
    effect) followed by the revised low-frequency B-curve high-pass, both designed from their analog
    prototypes, so any sample rate gets the curve that the standard tabulates for 48 kHz.

    Every loudness reading of the system (Meter, Meter Suite, Loudness Target) runs this one filter, so
    their readings agree. Both stages run in double precision in transposed direct form II.
*/
class KWeighting
{
public:
    /** The two designs for a rate; states are cleared. Thread: message (or while not processing). */
    void design(double sampleRate) noexcept;
    /** Clears the states, keeping the designs. */
    void reset() noexcept;

    /** One sample through shelf and high-pass. Thread: audio (no locks, no allocation). */
    double process(double x) noexcept
    {
        const double y1 = shelf.b0 * x + shelfState[0];
        shelfState[0] = shelf.b1 * x - shelf.a1 * y1 + shelfState[1];
        shelfState[1] = shelf.b2 * x - shelf.a2 * y1;
        const double y2 = highPass.b0 * y1 + highPassState[0];
        highPassState[0] = highPass.b1 * y1 - highPass.a1 * y2 + highPassState[1];
        highPassState[1] = highPass.b2 * y1 - highPass.a2 * y2;
        return y2;
    }

    /** Loudness in LUFS of a K-weighted mean square summed over the channels; `floor` at or below 1e-12. */
    static double lufs(double meanSquare, double floor = -100.0) noexcept;

    const BiquadCoefficients& shelfDesign() const noexcept { return shelf; }
    const BiquadCoefficients& highPassDesign() const noexcept { return highPass; }

private:
    BiquadCoefficients shelf, highPass;
    double shelfState[2] = {}, highPassState[2] = {};
};

/** Both channels of a stereo loudness reading through the same K-weighting at once, one channel per
    lane of a two-double register: every product and sum is the one `KWeighting::process` makes, in the
    same order, so each channel reads the same bits as through its own filter. */
class KWeightingStereo
{
public:
    /** The designs for a rate; states are cleared. Thread: message (or while not processing). */
    void design(double sampleRate) noexcept;
    /** Clears the states, keeping the designs. */
    void reset() noexcept;

    /** One sample of each channel through shelf and high-pass. Thread: audio (no locks, no allocation). */
    void process(double left, double right, double& weightedLeft, double& weightedRight) noexcept
    {
        const __m128d x = _mm_set_pd(right, left);
        const __m128d y1 = _mm_add_pd(_mm_mul_pd(shelf[0], x), shelfState[0]);
        shelfState[0] =
            _mm_add_pd(_mm_sub_pd(_mm_mul_pd(shelf[1], x), _mm_mul_pd(shelf[3], y1)), shelfState[1]);
        shelfState[1] = _mm_sub_pd(_mm_mul_pd(shelf[2], x), _mm_mul_pd(shelf[4], y1));
        const __m128d y2 = _mm_add_pd(_mm_mul_pd(highPass[0], y1), highPassState[0]);
        highPassState[0] = _mm_add_pd(_mm_sub_pd(_mm_mul_pd(highPass[1], y1), _mm_mul_pd(highPass[3], y2)),
                                      highPassState[1]);
        highPassState[1] = _mm_sub_pd(_mm_mul_pd(highPass[2], y1), _mm_mul_pd(highPass[4], y2));
        weightedLeft = _mm_cvtsd_f64(y2);
        weightedRight = _mm_cvtsd_f64(_mm_unpackhi_pd(y2, y2));
    }

private:
    // b0, b1, b2, a1, a2 in both lanes.
    __m128d shelf[5] = {}, highPass[5] = {};
    __m128d shelfState[2] = {}, highPassState[2] = {};
};
