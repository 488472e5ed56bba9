#pragma once

#include "effects/framework/Biquad.h"

#include <array>

class InsertEffect;

/** One designed filter slot of the EQ layout: its coefficients, skipped by the processing while inactive
    (an inactive record holds the identity, b0 = 1). */
struct EqStage : BiquadCoefficients
{
    bool active = false;
};

/** What the dynamic EQ hands to its design: its parameters, which bands currently follow their
    dynamic gain, and those live gains in dB. */
struct EqDesignInput
{
    const InsertEffect& effect;
    std::array<bool, 6> dynamicActive{};
    std::array<double, 6> dynamicGainDb{};
};

/** The EQ parameter layout shared by the EQ and the dynamic EQ, and its sections: 0-3 the high-pass
    cascade, 4-9 the six bands, 10-13 the low-pass cascade.

    Parameter positions: 0 HP On, 1 HP Freq, 2 HP Slope, 3 LP On, 4 LP Freq, 5 LP Slope, bands 1-4 as
    On, Freq, Gain, Q at 6, 10, 14, 18, 22 Out Gain, 23-26 B1-B4 Shape, bands 5 and 6 at 27 and 31,
    35 B5 Shape, 36 B6 Shape, 37 RTA. Bands 5 and 6 and the shapes were appended later, which is why
    they are not contiguous with the first four bands.
*/
namespace EqLayout
{
static constexpr int numParams = 38;
static constexpr int numBands = 6;
static constexpr int numSections = 14;
static constexpr int firstBandSection = 4;
static constexpr int firstLowPassSection = 10;
/** On of each filter; its Freq and Slope follow. */
static constexpr int highPassOnIndex = 0;
static constexpr int lowPassOnIndex = 3;
/** On of each band; its Freq, Gain and Q follow. */
static constexpr int bandBase[numBands] = {6, 10, 14, 18, 27, 31};
static constexpr int shapeIndex[numBands] = {23, 24, 25, 26, 35, 36};
static constexpr int outGainIndex = 22;
static constexpr int rtaIndex = 37;

/** Butterworth pole-pair Q values of order 2, 4, 6 and 8, ascending, per slope choice 0..3. */
static constexpr double butterworthQ[4][4] = {{0.70710678, 0, 0, 0},
                                              {0.5411961, 1.30656296, 0, 0},
                                              {0.51763809, 0.70710678, 1.93185165, 0},
                                              {0.50979558, 0.60134489, 0.89997622, 2.56291545}};

/** Slope choice of a stored value: rounded half away from zero, limited to 0..3. */
int slopeChoice(float value) noexcept;
} // namespace EqLayout

/** Highest frequency an EQ filter is designed for, as a fraction of the rate: a 20 kHz band at 32 or
    44.1 kHz lands here rather than at the edge of Nyquist. */
static constexpr double eqMaxFrequencyRatio = 0.45;

/** Fills the fourteen filter records from an effect of the EQ layout; used by the EQ's editor for its
    response curve and by its processing. Every record is first cleared to an inactive identity. Thread: any
   (reads the atomic parameters). */
void designEqStages(const InsertEffect& eq, double sampleRate, EqStage* sections) noexcept;

namespace DynEq
{
/** The dynamic EQ's design: as `designEqStages`, but a band whose dynamic flag is set takes its live
    gain instead of its Gain parameter. Called at the top of each of its blocks. Thread: audio. */
void designSections(const EqDesignInput& input, double sampleRate, EqStage* sections) noexcept;
} // namespace DynEq
