// Section panel painting: the one painter of every framed section's background.
#include "app/Theme.h"

#include "app/ThemeUtil.h"

#include <cmath>

namespace Theme
{
namespace
{
juce::uint8 alphaByte(float alpha)
{
    return (juce::uint8) juce::jlimit(0, 255, (int) std::lround(alpha * 255.0f));
}

struct Textures
{
    juce::Image brushed{juce::Image::ARGB, 256, 64, true};
    juce::Image woven{juce::Image::ARGB, 8, 8, true};

    Textures()
    {
        // A fixed seed: every run paints the same grain.
        juce::Random random(1953);
        for (int y = 0; y < brushed.getHeight(); ++y)
        {
            // One bias per row, up to 0.8 either way, makes the grain run in horizontal streaks;
            // the noise of each pixel adds at most 0.2. So v stays within -1..1 and the alpha
            // within 0.1, the figure that brushedGrain in ThemeUtil counts on.
            const float bias = (random.nextFloat() - 0.5f) * 2.0f * 0.8f;
            for (int x = 0; x < brushed.getWidth(); ++x)
            {
                const float v = (random.nextFloat() - 0.5f) * 0.4f + bias;
                const auto base = v > 0.0f ? juce::Colours::white : juce::Colours::black;
                brushed.setPixelAt(x, y, base.withAlpha(alphaByte(std::abs(v) * 0.1f)));
            }
        }

        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
            {
                // Splits the tile into four blocks of 4 by 4 pixels: the two on one diagonal ramp
                // across the columns, the other two down the rows. The alpha runs from 0.02 to
                // 0.09, the maximum kept in ThemeUtil as wovenLight.
                const bool sameBand = ((r / 4) % 2) == ((c / 4) % 2);
                const int v = sameBand ? c : r;
                woven.setPixelAt(
                    c, r, juce::Colours::white.withAlpha(alphaByte((float) (v % 4) / 3.0f * 0.07f + 0.02f)));
            }
    }
};

const Textures& textures()
{
    // Built on the first textured paint and shared by later ones.
    static const Textures t;
    return t;
}
} // namespace

bool mixerAreaIsDark()
{
    return ThemeUtil::perceivedBrightness(stripAreaBg) < 0.07f;
}

void paintPanel(juce::Graphics& g, juce::Rectangle<int> area, float cornerRadius)
{
    const auto r = area.toFloat();
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    juce::Path shape;
    // A nearly black mixer area gives square corners, and cornerRadius is ignored.
    if (mixerAreaIsDark())
        shape.addRectangle(x, y, w, h);
    else
        shape.addRoundedRectangle(x, y, w, h, cornerRadius);

    // Zero or less falls to the flat fill; 60 gives 0.6, so the top is brightened by 0.18 and the
    // bottom darkened by 0.216.
    const float gradient = (float) juce::jmin(panelGradient, 100) / 100.0f;
    if (gradient > 0.0f)
    {
        g.setGradientFill(juce::ColourGradient(sectionBg.brighter(0.30f * gradient), x, y,
                                               sectionBg.darker(0.36f * gradient), x, y + h, false));
    }
    else
    {
        g.setColour(sectionBg);
    }
    g.fillPath(shape);

    if (panelTexture == 1 || panelTexture == 2)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(shape);
        const auto& image = panelTexture == 1 ? textures().brushed : textures().woven;
        // Anchors the tile at the panel's corner, so the grain moves with the panel.
        g.setTiledImageFill(image, (int) std::trunc(x), (int) std::trunc(y), 1.0f);
        g.fillPath(shape);
        if (panelTexture == 1)
        {
            g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha((juce::uint8) 0x1a), x, y,
                                                   juce::Colours::white.withAlpha((juce::uint8) 0), x,
                                                   y + 0.45f * h, false));
            g.fillPath(shape);
        }
    }

    const float depth = (float) juce::jmin(panelDepth, 100) / 100.0f;
    if (depth > 0.0f)
    {
        juce::Graphics::ScopedSaveState state(g);
        // Clipping to the shape cuts the one-pixel edge lines off at rounded corners.
        g.reduceClipRegion(shape);
        g.setColour(juce::Colours::white.withAlpha(alphaByte(0.11f * depth)));
        g.fillRect(x, y, w, 1.0f);
        g.fillRect(x, y, 1.0f, h);
        g.setColour(juce::Colours::black.withAlpha(alphaByte(0.4f * depth)));
        g.fillRect(x, y + h - 1.0f, w, 1.0f);
        g.fillRect(x + w - 1.0f, y, 1.0f, h);
    }
}
} // namespace Theme
