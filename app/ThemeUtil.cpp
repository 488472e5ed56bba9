/*
 * Measures colours and picks ones that can be read against the current theme. contrastRatio()
 * rests on relative luminance, readableOn() searches for a text colour with it, and the panel
 * functions feed that search with the extreme shades from panelShades(). That function works out
 * what Theme::paintPanel draws without painting, so its gradient factors, texture numbers and
 * light must change together with the painter's. The theme's variables are read at each call and
 * no result is stored.
 */
#include "app/ThemeUtil.h"

#include "app/Theme.h"

#include <cmath>

namespace ThemeUtil
{
float perceivedBrightness(juce::Colour colour) noexcept
{
    const float r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
    // The weights add up to 1, so white gives 1 and a grey gives its own channel value.
    return std::sqrt(0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
}

namespace
{
float relativeLuminance(juce::Colour c) noexcept
{
    // Undoes the sRGB transfer curve, which is a straight line near black and a power curve above
    // it.
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.getFloatRed()) + 0.7152f * linear(c.getFloatGreen()) +
           0.0722f * linear(c.getFloatBlue());
}

float leastContrast(juce::Colour text, std::initializer_list<juce::Colour> backgrounds) noexcept
{
    // 21 is the highest ratio there is, so an empty list puts no limit on the text colour.
    float least = 21.0f;
    for (const auto background : backgrounds)
        least = juce::jmin(least, contrastRatio(text, background));
    return least;
}

// The grain of the brushed texture lightens or darkens by at most this much white or black, its light
// adds this much white at the top; the woven texture adds at most this much white.
constexpr float brushedGrain = 0.1f, brushedLight = 0x1a / 255.0f, wovenLight = 0.09f;
} // namespace

float contrastRatio(juce::Colour a, juce::Colour b) noexcept
{
    const float la = relativeLuminance(a), lb = relativeLuminance(b);
    return (juce::jmax(la, lb) + 0.05f) / (juce::jmin(la, lb) + 0.05f);
}

juce::Colour readableOn(juce::Colour text, std::initializer_list<juce::Colour> backgrounds,
                        float ratio) noexcept
{
    const auto opaque = text.withAlpha(1.0f);
    if (leastContrast(opaque, backgrounds) >= ratio)
        return text;
    constexpr int steps = 64;
    for (int i = 1; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        // Each step moves 1/64 of the way and tries white before black, so the first hit is the
        // smallest change and a tie goes to white. Step 64 tests pure white and pure black.
        for (const auto end : {juce::Colours::white, juce::Colours::black})
        {
            const auto candidate = opaque.interpolatedWith(end, t);
            if (leastContrast(candidate, backgrounds) >= ratio)
                return candidate.withAlpha(text.getAlpha());
        }
    }
    const bool white =
        leastContrast(juce::Colours::white, backgrounds) >= leastContrast(juce::Colours::black, backgrounds);
    return (white ? juce::Colours::white : juce::Colours::black).withAlpha(text.getAlpha());
}

Shades panelShades(juce::Rectangle<int> panel, juce::Rectangle<int> rows, bool withGrain)
{
    const float height = (float) juce::jmax(1, panel.getHeight());
    const float gradient = (float) juce::jlimit(0, 100, Theme::panelGradient) / 100.0f;
    const auto top = Theme::sectionBg.brighter(0.30f * gradient),
               bottom = Theme::sectionBg.darker(0.36f * gradient);
    // Starts reversed, with black as the lightest and white as the darkest, so that the first
    // shade measured takes over both.
    Shades shades{juce::Colours::black, juce::Colours::white};
    // The two ends are enough: the gradient and the brushed light both only get darker downwards,
    // so the extremes lie there.
    for (const int y : {rows.getY(), rows.getBottom()})
    {
        const float along = juce::jlimit(0.0f, 1.0f, (float) (y - panel.getY()) / height);
        auto base = top.interpolatedWith(bottom, along);
        // The light fades to nothing at 45% of the height; at 0.225 half of it is left.
        if (Theme::panelTexture == 1 && along < 0.45f)
            base = base.overlaidWith(juce::Colours::white.withAlpha(brushedLight * (1.0f - along / 0.45f)));
        auto light = base, dark = base;
        if (withGrain && Theme::panelTexture == 1)
        {
            dark = base.overlaidWith(juce::Colours::black.withAlpha(brushedGrain));
            light = base.overlaidWith(juce::Colours::white.withAlpha(brushedGrain));
        }
        else if (withGrain && Theme::panelTexture == 2)
            light = base.overlaidWith(juce::Colours::white.withAlpha(wovenLight));
        if (relativeLuminance(light) > relativeLuminance(shades.lightest))
            shades.lightest = light;
        if (relativeLuminance(dark) < relativeLuminance(shades.darkest))
            shades.darkest = dark;
    }
    return shades;
}

juce::Colour readableOnPanel(juce::Colour text, juce::Rectangle<int> panel, juce::Rectangle<int> textArea)
{
    const auto shades = panelShades(panel, textArea);
    const auto ink = readableOn(text, {shades.lightest, shades.darkest});
    // readableOn() returns white or black even when neither reaches the ratio, so the result is
    // measured again before the grain is left out of account.
    if (leastContrast(ink.withAlpha(1.0f), {shades.lightest, shades.darkest}) >= readableContrast)
        return ink;
    const auto plain = panelShades(panel, textArea, false);
    return readableOn(text, {plain.lightest, plain.darkest});
}

bool readsOnPanel(juce::Colour text, juce::Rectangle<int> panel, juce::Rectangle<int> textArea)
{
    const auto shades = panelShades(panel, textArea);
    return leastContrast(text.withAlpha(1.0f), {shades.lightest, shades.darkest}) >= smallTextContrast;
}

ScrollColours scrollColours()
{
    // A theme thumb with alpha 0 means automatic: light grey on dark panels, dark on light ones.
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
    // The default buttonBg 0xFF3B3832 brightens to about 0.50 and gets white; 0xFFBFC1C8 of the
    // Light preset reaches about 0.84 and gets near-black.
    return perceivedBrightness(Theme::buttonBg.brighter(0.55f)) > 0.62f ? juce::Colour(0xff15161au)
                                                                        : juce::Colour(0xffffffffu);
}

void paintHeader(juce::Graphics& g, juce::Rectangle<int> area, int inset)
{
    g.setColour(Theme::stripAreaBg);
    g.fillRect(area);
    // An inset over half the size leaves an empty rectangle, not one of negative size.
    const juce::Rectangle<int> inner(area.getX() + inset, area.getY() + inset,
                                     juce::jmax(0, area.getWidth() - 2 * inset),
                                     juce::jmax(0, area.getHeight() - 2 * inset));
    Theme::paintPanel(g, inner, 7.0f);
}
} // namespace ThemeUtil
