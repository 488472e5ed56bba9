/*
 * Turns icon numbers into coloured vector pictures and paints them, plain or corrected for their
 * visible ink. A draw call goes through the picture cache, which builds an SVG document from the
 * icon's table row on the first miss. Fitted drawing first renders the icon off screen to learn
 * its ink box, keeps that result per icon, then hands an adjusted square to the plain drawing
 * path. Both caches are unlocked statics, so calls must stay on one thread.
 */
#include "app/ChannelIcons.h"

#include "app/ChannelIconTable.h"
#include "app/Theme.h"

#include <cmath>
#include <map>
#include <memory>

namespace ChannelIcons
{
namespace
{
// Correction for one icon: scale multiplies the side of the box, and the offsets are the ink
// centre's distance from the box centre as a fraction of the drawn side.
struct Metrics
{
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;
};

// A picture depends on the icon and the colour alone, so every session may share it.
std::map<std::pair<int, juce::uint32>, std::unique_ptr<juce::Drawable>>& pictureCache()
{
    static std::map<std::pair<int, juce::uint32>, std::unique_ptr<juce::Drawable>> cache;
    return cache;
}

// An icon's ink box depends on its drawing alone.
std::map<int, Metrics>& metricsCache()
{
    static std::map<int, Metrics> cache;
    return cache;
}

bool isIcon(int icon) noexcept
{
    return icon >= firstIcon && icon <= lastIcon;
}

std::unique_ptr<juce::Drawable> makePicture(int icon, juce::uint32 argb)
{
    const auto colourText = "#" + juce::Colour(argb).withAlpha((juce::uint8) 0xff).toDisplayString(false);
    // A number outside the table falls back to row 0, so the index is valid for whatever number a
    // caller passes to picture().
    const auto& row = iconRows()[(size_t) (icon >= 0 && icon < numRows ? icon : 0)];
    const auto body = juce::String::fromUTF8(row.svg).replace("currentColor", colourText);
    const auto text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><g fill=\"none\" stroke=\"" +
        colourText + "\" stroke-width=\"1.5\" stroke-linecap=\"round\" stroke-linejoin=\"round\">" + body +
        "</g></svg>";
    if (auto xml = juce::parseXML(text))
        return juce::Drawable::createFromSVG(*xml);
    return nullptr;
}

// Goes through drawInBox(), so measuring also leaves a picture in the theme's glyph colour in the
// cache and madePictureCount() counts it.
Metrics measure(int icon)
{
    constexpr int size = 96;
    juce::Image image(juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g(image);
        drawInBox(g, icon, {0.0f, 0.0f, (float) size, (float) size}, Theme::iconGlyph.getARGB());
    }
    // Inverted start values let the first inked pixel set all four edges; maxX still at -1
    // afterwards means nothing was inked.
    int minX = size, maxX = -1, minY = size, maxY = -1;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (pixels.getPixelColour(x, y).getAlpha() > 40)
            {
                minX = juce::jmin(minX, x);
                maxX = juce::jmax(maxX, x);
                minY = juce::jmin(minY, y);
                maxY = juce::jmax(maxY, y);
            }
    if (maxX < 0)
        return {};
    const float bw = (float) (maxX - minX + 1) / size, bh = (float) (maxY - minY + 1) / size;
    Metrics m;
    // The first term keeps the longer side within 96% of the box, the second evens out the area.
    // Ink of 48 by 48 pixels gives bw = bh = 0.5, so min(1.92, 1.48) = 1.48; ink of 96 by 24 gives
    // min(0.96, 1.48) = 0.96.
    m.scale = juce::jlimit(0.7f, 1.5f, juce::jmin(0.96f / juce::jmax(bw, bh), 0.74f / std::sqrt(bw * bh)));
    m.offsetX = (float) (maxX + minX + 1) * 0.5f / size - 0.5f;
    m.offsetY = (float) (maxY + minY + 1) * 0.5f / size - 0.5f;
    return m;
}
} // namespace

juce::String name(int icon)
{
    return isIcon(icon) ? juce::String::fromUTF8(iconRows()[(size_t) icon].name) : juce::String("None");
}

const juce::Drawable* picture(int icon, juce::uint32 argb)
{
    auto& cache = pictureCache();
    const auto key = std::make_pair(icon, argb);
    if (auto found = cache.find(key); found != cache.end())
        return found->second.get();
    // A null result is stored as well, so a drawing that fails to parse is not tried again.
    return cache.emplace(key, makePicture(icon, argb)).first->second.get();
}

int madePictureCount()
{
    return (int) pictureCache().size();
}

void drawInBox(juce::Graphics& g, int icon, juce::Rectangle<float> area, juce::uint32 argb)
{
    if (!isIcon(icon))
        return;
    const float side = juce::jmin(area.getWidth(), area.getHeight());
    const auto square = juce::Rectangle<float>(side, side).withCentre(area.getCentre());
    // Replaced before the lookup, so the cache key holds the real theme colour.
    if (argb < 0x01000000u)
        argb = Theme::iconGlyph.getARGB();
    if (auto* drawable = picture(icon, argb))
        drawable->drawWithin(g, square, juce::RectanglePlacement::centred, 1.0f);
}

void drawFitted(juce::Graphics& g, int icon, juce::Rectangle<float> area, juce::uint32 argb)
{
    if (!isIcon(icon))
        return;
    auto& cache = metricsCache();
    auto found = cache.find(icon);
    if (found == cache.end())
        found = cache.emplace(icon, measure(icon)).first;
    const auto& m = found->second;

    const float side = juce::jmin(area.getWidth(), area.getHeight()) * m.scale;
    // Moves the square against the ink's offset. The offset is multiplied by the already scaled
    // side, because it is a fraction of the square as drawn.
    const juce::Point<float> centre(area.getCentreX() - m.offsetX * side,
                                    area.getCentreY() - m.offsetY * side);
    drawInBox(g, icon, juce::Rectangle<float>(side, side).withCentre(centre), argb);
}
} // namespace ChannelIcons
