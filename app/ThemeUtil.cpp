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

ScrollColours scrollColours()
{
    const auto automaticThumb =
        perceivedBrightness(Theme::sectionBg) < 0.5f ? juce::Colour(0xff8b8f9bu) : juce::Colour(0xff20242eu);
    const auto thumb = Theme::scrollThumb.getAlpha() == 0 ? automaticThumb : Theme::scrollThumb;
    return {thumb,
            Theme::scrollTrack.getAlpha() != 0 ? Theme::scrollTrack : thumb.withAlpha((juce::uint8) 0x2e),
            thumb.withAlpha((juce::uint8) 0x1a)};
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
