#pragma once

#include <array>

class InsertEffect;

/** One designed section of the EQ layout: skipped by the processing while inactive. */
struct EqSection
{
    bool active = false;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** What the dynamic EQ hands to its design: its parameters, which bands currently follow their
    dynamic gain, and those live gains in dB. */
struct EqDesignInput
{
    const InsertEffect& effect;
    std::array<bool, 6> dynamicActive{};
    std::array<double, 6> dynamicGainDb{};
};

/** Section design of the EQ parameter layout shared by the EQ and the dynamic EQ: sections 0-3 the
    high-pass cascade, 4-9 the six bands, 10-13 the low-pass cascade.

    Parameter positions: 0 HP On, 1 HP Freq, 2 HP Slope, 3 LP On, 4 LP Freq, 5 LP Slope, bands 1-4 as
    On, Freq, Gain, Q at 6, 10, 14, 18, 22 Out Gain, 23-26 B1-B4 Shape, bands 5 and 6 at 27 and 31,
    35 B5 Shape, 36 B6 Shape, 37 RTA.
*/
namespace EqLayout
{
static constexpr int numSections = 14;
static constexpr int firstBandSection = 4;
static constexpr int firstLowPassSection = 10;
static constexpr int bandBase[6] = {6, 10, 14, 18, 27, 31};
static constexpr int shapeIndex[6] = {23, 24, 25, 26, 35, 36};
static constexpr int outGainIndex = 22;
static constexpr int rtaIndex = 37;

/** Butterworth pole-pair Q values of order 2, 4, 6 and 8, ascending, per slope choice 0..3. */
static constexpr double butterworthQ[4][4] = {{0.70710678, 0, 0, 0},
                                              {0.5411961, 1.30656296, 0, 0},
                                              {0.51763809, 0.70710678, 1.93185165, 0},
                                              {0.50979558, 0.60134489, 0.89997622, 2.56291545}};

/** Slope choice of a stored value: rounded half away from zero, limited to 0..3. */
int slopeChoice(float value) noexcept;

/** Fills the fourteen sections from the effect's values; a band whose flag in dynamicActive is set
    uses the matching dynamicGainDb instead of its Gain parameter (both may be null). Every section is
    first cleared to an inactive identity. Thread: any (reads the atomic parameters). */
void design(const InsertEffect& effect, double sampleRate, EqSection* sections, const bool* dynamicActive,
            const double* dynamicGainDb) noexcept;
} // namespace EqLayout

namespace DynEq
{
/** The dynamic EQ's design, called at the top of each of its blocks. Thread: audio. */
void designSections(const EqDesignInput& input, double sampleRate, EqSection* sections) noexcept;
} // namespace DynEq
