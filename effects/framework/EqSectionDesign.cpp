#include "effects/framework/EqSectionDesign.h"

#include "effects/framework/InsertEffect.h"

#include <algorithm>
#include <cmath>

namespace EqLayout
{
int slopeChoice(float value) noexcept
{
    if (!std::isfinite(value))
        return 0;
    return (int) std::clamp(std::lround(value), 0L, 3L);
}
} // namespace EqLayout

namespace
{
void setFrom(EqSection& s, const BiquadCoefficients& c) noexcept
{
    static_cast<BiquadCoefficients&>(s) = c;
    s.active = true;
}

void passCascade(const InsertEffect& fx, bool highPass, int onIndex, double sampleRate,
                 EqSection* first) noexcept
{
    if (!(fx.getParam(onIndex) > 0.5f))
        return;
    const int n = EqLayout::slopeChoice(fx.getParam(onIndex + 2));
    const float frequency = fx.getParam(onIndex + 1);
    for (int k = 0; k <= n; ++k)
    {
        Biquad b; // a fresh section has no cache, so the design always runs
        BiquadDesign::lowHighPass(b, highPass, frequency, sampleRate, EqLayout::butterworthQ[n][k]);
        setFrom(first[k], b);
    }
}

/** Both public designs; dynamicActive and dynamicGainDb are null for the plain EQ. */
void design(const InsertEffect& fx, double sampleRate, EqSection* sections, const bool* dynamicActive,
            const double* dynamicGainDb) noexcept
{
    using namespace EqLayout;
    for (int i = 0; i < numSections; ++i)
        sections[i] = EqSection{};

    passCascade(fx, true, highPassOnIndex, sampleRate, sections);

    for (int band = 0; band < numBands; ++band)
    {
        const int base = bandBase[band];
        const bool dynamic = dynamicActive != nullptr && dynamicActive[band];
        const double gain = dynamic ? dynamicGainDb[band] : (double) fx.getParam(base + 2);
        if (!(fx.getParam(base) > 0.5f) || !(std::abs(gain) > 0.005))
            continue;
        const double frequency = fx.getParam(base + 1);
        const double q = fx.getParam(base + 3);
        const long shape = std::lround(fx.getParam(shapeIndex[band]));
        BiquadCoefficients c;
        if (shape == 1 || shape == 2)
            BiquadDesign::shelf(c, shape == 2, frequency, gain, q, sampleRate);
        else
            BiquadDesign::peaking(c, frequency, gain, q, sampleRate);
        setFrom(sections[firstBandSection + band], c);
    }

    passCascade(fx, false, lowPassOnIndex, sampleRate, sections + firstLowPassSection);
}
} // namespace

void designEqStages(const InsertEffect& eq, double sampleRate, EqSection* sections) noexcept
{
    design(eq, sampleRate, sections, nullptr, nullptr);
}

namespace DynEq
{
void designSections(const EqDesignInput& input, double sampleRate, EqSection* sections) noexcept
{
    design(input.effect, sampleRate, sections, input.dynamicActive.data(), input.dynamicGainDb.data());
}
} // namespace DynEq
