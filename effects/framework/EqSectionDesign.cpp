#include "effects/framework/EqSectionDesign.h"

#include "effects/framework/Biquad.h"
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

namespace
{
void setFrom(EqSection& s, const Biquad& b) noexcept
{
    s.active = true;
    s.b0 = b.b0;
    s.b1 = b.b1;
    s.b2 = b.b2;
    s.a1 = b.a1;
    s.a2 = b.a2;
}

void setFrom(EqSection& s, const BiquadCoefficients& c) noexcept
{
    s.active = true;
    s.b0 = c.b0;
    s.b1 = c.b1;
    s.b2 = c.b2;
    s.a1 = c.a1;
    s.a2 = c.a2;
}

void passCascade(const InsertEffect& fx, bool highPass, int onIndex, double sampleRate,
                 EqSection* first) noexcept
{
    if (!(fx.getParam(onIndex) > 0.5f))
        return;
    const int n = slopeChoice(fx.getParam(onIndex + 2));
    const float frequency = fx.getParam(onIndex + 1);
    for (int k = 0; k <= n; ++k)
    {
        Biquad b; // a fresh section has no cache, so the design always runs
        BiquadDesign::lowHighPass(b, highPass, frequency, sampleRate, butterworthQ[n][k]);
        setFrom(first[k], b);
    }
}
} // namespace

void design(const InsertEffect& fx, double sampleRate, EqSection* sections, const bool* dynamicActive,
            const double* dynamicGainDb) noexcept
{
    for (int i = 0; i < numSections; ++i)
        sections[i] = EqSection{};

    passCascade(fx, true, 0, sampleRate, sections);

    for (int band = 0; band < 6; ++band)
    {
        const int base = bandBase[band];
        const bool dynamic = dynamicActive != nullptr && dynamicGainDb != nullptr && dynamicActive[band];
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

    passCascade(fx, false, 3, sampleRate, sections + firstLowPassSection);
}
} // namespace EqLayout

namespace DynEq
{
void designSections(const EqDesignInput& input, double sampleRate, EqSection* sections) noexcept
{
    EqLayout::design(input.effect, sampleRate, sections, input.dynamicActive.data(),
                     input.dynamicGainDb.data());
}
} // namespace DynEq
