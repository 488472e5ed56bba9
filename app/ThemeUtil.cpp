#include "app/ThemeUtil.h"

#include "app/Theme.h"

#include <cmath>

namespace ThemeUtil
{
float perceivedBrightness(juce::Colour colour) noexcept
{
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    return std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

bool isLightTheme()
{
    return perceivedBrightness(Theme::topbarBg) > 0.5f;
}

juce::Colour contrastText()
{
    return perceivedBrightness(Theme::buttonBg.brighter(0.55f)) > 0.62f ? juce::Colour(0xff15161au)
                                                                        : juce::Colour(0xffffffffu);
}

void paintHeader(juce::Graphics& g, juce::Rectangle<int> area, int inset)
{
    g.setColour(Theme::stripAreaBg);
    g.fillRect(area);
    const juce::Rectangle<int> inner(area.getX() + inset, area.getY() + inset,
                                     juce::jmax(0, area.getWidth() - 2 * inset),
                                     juce::jmax(0, area.getHeight() - 2 * inset));
    Theme::paintPanel(g, inner, 7.0f);
}
} // namespace ThemeUtil
