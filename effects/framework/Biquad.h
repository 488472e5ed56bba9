#pragma once

/** Normalised coefficients of one second-order section (a0 already divided out); the identity by
    default. The one coefficient record of every section: the running `Biquad`, the EQ's designed
    `EqStage`s and the response curves drawn from them. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** One second-order filter section in transposed direct form II, coefficients and state in double
    precision; only the samples are floats.

    A new section is the identity. The frequency cache lets owners call the low/high-pass design every
    block for the price of one comparison; a reset sets it back to -1 so that the next block designs
    again, which is how a new sample rate reaches the coefficients.
*/
struct Biquad : BiquadCoefficients
{
    double z1 = 0.0, z2 = 0.0;
    /** Frequency of the last design; -1 for a section never designed. */
    float cachedFrequency = -1.0f;
    /** Q of the last design where the design caches it; -1 for a new section. */
    float cachedQ = -1.0f;

    /** Clears the state and both caches, keeping the coefficients. */
    void reset() noexcept
    {
        z1 = z2 = 0.0;
        cachedFrequency = cachedQ = -1.0f;
    }

    void setCoefficients(const BiquadCoefficients& c) noexcept
    {
        static_cast<BiquadCoefficients&>(*this) = c;
    }

    /** One sample through the section; the result is narrowed to float. Thread: any. */
    float processSample(float input) noexcept
    {
        const double x = input;
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return (float) y;
    }

    /** Filters one channel's block in place. Thread: audio (no locks, no allocation). */
    static void processBlock(Biquad& section, float* data, int numSamples) noexcept;

    /** True when the section is at rest: a block of zeros through it gives zeros back (its state is
        zero and b0 not negative, so no sample turns into a negative zero) and leaves it at rest. */
    bool atRest() const noexcept { return z1 == 0.0 && z2 == 0.0 && b0 >= 0.0; }

    /** `processBlock`, except that a section at rest fed a block of zeros (inputZero, as `allZero`
        tells) is left alone: running it would change neither the samples nor its state beyond the sign
        of a zero. Returns whether it ran. Thread: audio (no locks, no allocation). */
    static bool processBlockUnlessResting(Biquad& section, float* data, int numSamples,
                                          bool inputZero) noexcept
    {
        if (inputZero && section.atRest())
            return false;
        processBlock(section, data, numSamples);
        return true;
    }

    /** True when every sample of the block is +0.0 (all bits clear), the block an idle input gives.
        Thread: any. */
    static bool allZero(const float* data, int numSamples) noexcept;
};

/** Audio-EQ-cookbook designs for `Biquad` sections.

    Frequencies at or above half the sample rate (possible with the 20 kHz parameter ceilings at low
    device rates) would put the poles outside the unit circle; the designs limit them to just below
    Nyquist, and keep frequency and Q above zero, so every section stays stable.
*/
namespace BiquadDesign
{
/** Q of a single second-order Butterworth section. */
static constexpr double butterworthQ = 0.70710678;

/** Highest frequency a design uses, as a fraction of the sample rate. */
static constexpr double maxFrequencyRatio = 0.49;

/** Frequency actually designed for a requested one: limited to 1 Hz .. 0.49 x rate. */
double limitFrequency(double frequency, double sampleRate) noexcept;

/** Coefficients of a second-order low-pass (highPass false) or high-pass, for owners that keep their own
    design cache. */
BiquadCoefficients pass(bool highPass, double frequency, double sampleRate, double q) noexcept;

/** Second-order low-pass (highPass false) or high-pass section. Skipped when the frequency equals the
    section's cached frequency (a change of Q or rate alone does not redesign); the states are kept. */
void lowHighPass(Biquad& section, bool highPass, float frequency, double sampleRate, double q) noexcept;

/** Peaking (bell) filter into the record; returns it. */
BiquadCoefficients& peaking(BiquadCoefficients& out, double frequency, double gainDb, double q,
                            double sampleRate) noexcept;

/** Low shelf (highShelf false) or high shelf into the record; returns it. */
BiquadCoefficients& shelf(BiquadCoefficients& out, bool highShelf, double frequency, double gainDb, double q,
                          double sampleRate) noexcept;

/** The shelf in its shelf-slope form (slope 1 is the steepest without overshoot); returns the record. */
BiquadCoefficients& slopeShelf(BiquadCoefficients& out, bool highShelf, double frequency, double gainDb,
                               double slope, double sampleRate) noexcept;
} // namespace BiquadDesign
