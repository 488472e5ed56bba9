/*
 * Builds a vertical gradient between two y positions, with its inner stops given as fractions of
 * that span.
 */
#include "effects/editors/GraphFillGradient.h"

#include "app/Theme.h"

#include <algorithm>
#include <cmath>

juce::ColourGradient graphFillGradient(float top, float bottom, float alpha)
{
    // An alpha of 0.5 gives 127.5, rounded to 128; the clamp stops values outside 0 to 1 from
    // wrapping.
    const auto a = (juce::uint8) std::clamp((int) std::lround(alpha * 255.0f), 0, 255);
    const auto green = Theme::meterGreen;
    const auto darkGreen =
        juce::Colour((juce::uint8)(green.getRed() * 0.5555556f), (juce::uint8)(green.getGreen() * 0.5555556f),
                     (juce::uint8)(green.getBlue() * 0.5555556f), a);
    juce::ColourGradient g(Theme::meterRed.withAlpha(a), 0.0f, top, darkGreen, 0.0f, bottom, false);
    g.addColour(0.12, Theme::meterRed.withAlpha(a));
    g.addColour(0.26, Theme::meterYellow.withAlpha(a));
    g.addColour(0.48, Theme::meterGreen.withAlpha(a));
    return g;
}
