/*
 * Rounds to a tenth and lets the distance from it choose the format: 0.25 stays "0.25", while 3.0
 * shown without decimals becomes "3".
 */
#include "effects/framework/ui/FormatParamNumber.h"

#include <cmath>

juce::String formatParamNumber(double value, int decimals)
{
    double b = std::round(value * 10.0) / 10.0;
    if (std::abs(value - b) > 0.002)
        return juce::String(value, 2);
    // Turns a rounded -0.0 into 0.0, so no minus sign shows.
    if (std::abs(b) < 1e-9)
        b = 0.0;
    if (decimals <= 0 && b == std::floor(b))
        return juce::String((juce::int64) b);
    return juce::String(b, 1);
}
