/*
 * Switches and designs the key filters for a block, one left and right pair per filter type, and
 * clears whatever is left out.
 */
#include "effects/framework/KeyFilter.h"

#include <initializer_list>

namespace
{
/** Designs the pair when on, else clears it; returns on. */
bool setPair(bool on, Biquad& left, Biquad& right, bool highPass, float frequency, double sampleRate) noexcept
{
    if (on)
    {
        BiquadDesign::lowHighPass(left, highPass, frequency, sampleRate, BiquadDesign::butterworthQ);
        BiquadDesign::lowHighPass(right, highPass, frequency, sampleRate, BiquadDesign::butterworthQ);
    }
    else
    {
        left.reset();
        right.reset();
    }
    return on;
}
} // namespace

void KeyFilter::setFrequencies(float highPassHz, float lowPassHz, double sampleRate) noexcept
{
    // Both comparisons are strict, so a frequency exactly at its limit, or NaN, leaves the filter
    // out.
    highPassOn = setPair(highPassHz > highPassOff, highPassLeft, highPassRight, true, highPassHz, sampleRate);
    lowPassOn = setPair(lowPassHz < lowPassOff, lowPassLeft, lowPassRight, false, lowPassHz, sampleRate);
}

void KeyFilter::reset() noexcept
{
    // The on flags keep their values until the next setFrequencies.
    for (Biquad* f : {&highPassLeft, &highPassRight, &lowPassLeft, &lowPassRight})
        f->reset();
}
