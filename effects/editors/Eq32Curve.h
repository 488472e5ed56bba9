#pragma once

#include "effects/framework/Biquad.h"

#include <array>
#include <cstddef>

/** The response the EQ 32's graph draws: the 32 peaking bands at their third-octave centres, summed in
    dB. Bands below 0.01 dB take no part.
    Thread: message
*/
class Eq32Curve
{
public:
    static constexpr int numBands = 32;

    /** Every band flat and unused, at 48 kHz. */
    Eq32Curve() = default;

    /** Stores the rate and designs the bands in use (|gain| >= 0.01 dB) for the gains in dB and the
        shared Q; the others keep their old design, unused. */
    void setBands(const float* gainsDb, float q, double sampleRate);
    /** The summed response in dB at a frequency; 0 while no band is in use. */
    double responseDb(double hz) const;
    bool inUse(int band) const noexcept { return used[(std::size_t) band]; }

private:
    std::array<BiquadCoefficients, numBands> bands{};
    std::array<bool, numBands> used{};
    double rate = 48000.0;
};
