#pragma once

#include "effects/framework/Biquad.h"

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
