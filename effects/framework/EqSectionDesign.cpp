/*
 * Turns the parameters of an EQ-layout effect into fourteen filter records. One shared routine
 * clears every record, then fills the high-pass cascade, the six bands and the low-pass cascade,
 * leaving what is off or flat inactive. Both public entry points lead there; the dynamic EQ's also
 * passes flags and live gains that replace the Gain parameter band by band.
 */
#include "effects/framework/EqSectionDesign.h"

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <cmath>

namespace EqLayout
{
int slopeChoice(float value) noexcept
{
    // Tested first, because lround has no defined result for NaN or infinity. Finite values are
    // rounded, then limited: 2.5 gives 3 and 7 gives 3.
    if (!std::isfinite(value))
        return 0;
    return (int) std::clamp(std::lround(value), 0L, 3L);
}
} // namespace EqLayout

namespace
{
void setFrom(EqStage& s, const BiquadCoefficients& c) noexcept
{
    // Only the coefficient part is assigned, so a Biquad passed in leaves the rest of its contents
    // behind.
    static_cast<BiquadCoefficients&>(s) = c;
    s.active = true;
}

double limited(double frequency, double sampleRate) noexcept
{
    // At 44.1 kHz the limit is 19845 Hz, so 20 kHz is lowered; at 48 kHz it is 21600 Hz and 20 kHz
    // stays.
    return std::min(frequency, eqMaxFrequencyRatio * sampleRate);
}

void passCascade(const InsertEffect& fx, bool highPass, int onIndex, double sampleRate,
                 EqStage* first) noexcept
{
    if (!(fx.getParam(onIndex) > 0.5f))
        return;
    const int n = EqLayout::slopeChoice(fx.getParam(onIndex + 2));
    const auto frequency = (float) limited((double) fx.getParam(onIndex + 1), sampleRate);
    // Choice n fills n + 1 records: choice 1 gives two, with Q 0.541 and 1.307. The others keep
    // the cleared state set by the caller.
    for (int k = 0; k <= n; ++k)
    {
        Biquad b; // a fresh section has no cache, so the design always runs
        BiquadDesign::lowHighPass(b, highPass, frequency, sampleRate, EqLayout::butterworthQ[n][k]);
        setFrom(first[k], b);
    }
}

/** Every public design; dynamicActive and dynamicGainDb are null but for the dynamic EQ. */
void design(const InsertEffect& fx, double sampleRate, EqStage* sections, const bool* dynamicActive,
            const double* dynamicGainDb) noexcept
{
    using namespace EqLayout;
    for (int i = 0; i < numSections; ++i)
        sections[i] = EqStage{};

    passCascade(fx, true, highPassOnIndex, sampleRate, sections);

    for (int band = 0; band < numBands; ++band)
    {
        const int base = bandBase[band];
        const bool dynamic = dynamicActive != nullptr && dynamicActive[band];
        const double gain = dynamic ? dynamicGainDb[band] : (double) fx.getParam(base + 2);
        // A band this close to unity is left out, so its state is cleared and a raised gain starts it
        // from rest.
        if (!(fx.getParam(base) > 0.5f) || !(std::abs(gain) > 0.005))
            continue;
        const double frequency = limited(fx.getParam(base + 1), sampleRate);
        const double q = fx.getParam(base + 3);
        const long shape = std::lround(fx.getParam(shapeIndex[band]));
        BiquadCoefficients c;
        // Shapes 1 and 2 are the two shelves; every other value becomes a peaking band.
        if (shape == 1 || shape == 2)
            BiquadDesign::shelf(c, shape == 2, frequency, gain, q, sampleRate);
        else
            BiquadDesign::peaking(c, frequency, gain, q, sampleRate);
        setFrom(sections[firstBandSection + band], c);
    }

    passCascade(fx, false, lowPassOnIndex, sampleRate, sections + firstLowPassSection);
}
} // namespace

void designEqStages(const InsertEffect& eq, double sampleRate, EqStage* sections) noexcept
{
    design(eq, sampleRate, sections, nullptr, nullptr);
}

namespace DynEq
{
void designSections(const EqDesignInput& input, double sampleRate, EqStage* sections) noexcept
{
    design(input.effect, sampleRate, sections, input.dynamicActive.data(), input.dynamicGainDb.data());
}
} // namespace DynEq
