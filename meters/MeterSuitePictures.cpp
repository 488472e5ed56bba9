#include "meters/MeterSuitePictures.h"

#include "app/Theme.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** The largest middle of a picture, inset alike from every edge, whose pixels are all opaque; empty
    when none is. */
juce::Rectangle<int> opaqueMiddle(const juce::Image& picture)
{
    const juce::Image::BitmapData data(picture, juce::Image::BitmapData::readOnly);
    auto opaque = [&](juce::Rectangle<int> r)
    {
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (data.getPixelColour(x, y).getAlpha() != 255)
                    return false;
        return true;
    };
    auto middle = picture.getBounds();
    // Insets grow until the ring they cut off leaves only opaque pixels inside; the rounded corners
    // of the meter screens need a few pixels.
    for (int inset = 0; !middle.isEmpty(); ++inset, middle = picture.getBounds().reduced(inset))
        if (inset > 16 || opaque(middle))
            break;
    return middle.isEmpty() || !opaque(middle) ? juce::Rectangle<int>() : middle;
}

/** Draws the picture at (x, y) through the context's clip, as drawImageAt does. JUCE 7.0.5 blits an
    image by cutting an edge table of it with the clip, and on a clip of many rectangles in a row
    (a window's repaint region cut up by what covers it) that cut copies a full last line of the table
    onto itself with memcpy (EdgeTable::intersectWithEdgeTableLine). A fill with the picture as its
    brush is cut as a list of rectangles and gives the same pixels; a scaled context keeps the blit,
    whose edges a tiled brush would blend with the opposite ones. */
void blit(juce::Graphics& g, const juce::Image& picture, int x, int y)
{
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        g.drawImageAt(picture, x, y);
        return;
    }
    const juce::Graphics::ScopedSaveState kept(g);
    g.setFillType(juce::FillType(picture, juce::AffineTransform::translation((float) x, (float) y)));
    g.fillRect(juce::Rectangle<int>(x, y, picture.getWidth(), picture.getHeight()));
}

constexpr size_t keptLayers = 24, keptDots = 8;
} // namespace

MeterSuitePictures::Kept*
MeterSuitePictures::layerFor(juce::Rectangle<float> area, Layer kind,
                             const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer)
{
    const auto whole = area.toNearestInt();
    if (area.isEmpty() || whole.toFloat() != area || whole.getWidth() > 4096 || whole.getHeight() > 4096)
        return nullptr;
    const auto theme = Theme::meterGreen;
    auto found = std::find_if(layers.begin(), layers.end(),
                              [&](const Kept& l) {
                                  return l.kind == kind && l.w == whole.getWidth() &&
                                         l.h == whole.getHeight() && l.theme == theme;
                              });
    if (found != layers.end())
        return &*found;
    juce::Image picture(juce::Image::ARGB, whole.getWidth(), whole.getHeight(), true);
    {
        juce::Graphics pg(picture);
        paintLayer(pg, whole.withZeroOrigin().toFloat());
    }
    const auto solid = opaqueMiddle(picture);
    juce::Image solidPicture;
    if (!solid.isEmpty())
        solidPicture = picture.getClippedImage(solid).convertedToFormat(juce::Image::RGB);
    if (layers.size() >= keptLayers)
        layers.pop_back();
    layers.insert(layers.begin(),
                  Kept{kind, whole.getWidth(), whole.getHeight(), theme, picture, solid, solidPicture});
    return &layers.front();
}

void MeterSuitePictures::draw(juce::Graphics& g, juce::Rectangle<float> area, Layer kind,
                              const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer)
{
    const auto* found = layerFor(area, kind, paintLayer);
    if (found == nullptr)
    {
        paintLayer(g, area);
        return;
    }
    const auto whole = area.toNearestInt();
    if (found->solid.isEmpty())
    {
        blit(g, found->picture, whole.getX(), whole.getY());
        return;
    }
    const auto solid = found->solid + whole.getPosition();
    {
        juce::Graphics::ScopedSaveState kept(g);
        g.excludeClipRegion(solid);
        blit(g, found->picture, whole.getX(), whole.getY());
    }
    blit(g, found->solidPicture, solid.getX(), solid.getY());
}

bool MeterSuitePictures::drawOverMiddle(
    juce::Graphics& g, juce::Rectangle<float> area, Layer kind,
    const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer,
    const std::function<void(juce::Image& middle, juce::Rectangle<int> at)>& overMiddle,
    const std::function<void(juce::Rectangle<int> middle)>& overRim)
{
    const auto* found = layerFor(area, kind, paintLayer);
    if (found == nullptr || found->solid.isEmpty())
        return false;
    const auto whole = area.toNearestInt();
    const auto solid = found->solid + whole.getPosition();
    {
        juce::Graphics::ScopedSaveState kept(g);
        g.excludeClipRegion(solid);
        blit(g, found->picture, whole.getX(), whole.getY());
        overRim(solid);
    }
    const auto& source = found->solidPicture;
    if (middleCopy.getWidth() != source.getWidth() || middleCopy.getHeight() != source.getHeight())
        middleCopy = juce::Image(juce::Image::RGB, source.getWidth(), source.getHeight(), false);
    {
        const juce::Image::BitmapData from(source, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to(middleCopy, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < from.height; ++y)
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                        (size_t) (from.width * from.pixelStride));
    }
    overMiddle(middleCopy, solid);
    blit(g, middleCopy, solid.getX(), solid.getY());
    return true;
}

juce::Rectangle<int>
MeterSuitePictures::solidArea(juce::Rectangle<float> area, Layer kind,
                              const std::function<void(juce::Graphics&, juce::Rectangle<float>)>& paintLayer)
{
    const auto* found = layerFor(area, kind, paintLayer);
    if (found == nullptr || found->solid.isEmpty())
        return {};
    return found->solid + area.toNearestInt().getPosition();
}

const juce::Image& MeterSuitePictures::dot(float diameter, juce::Colour colour)
{
    for (const auto& d : dots)
        if (d.diameter == diameter && d.colour == colour)
            return d.picture;
    const int side = dotSide(diameter);
    juce::Image picture(juce::Image::ARGB, side, side, true);
    {
        juce::Graphics g(picture);
        g.setColour(colour);
        g.fillEllipse(juce::Rectangle<float>(diameter, diameter).withCentre({side / 2.0f, side / 2.0f}));
    }
    if (dots.size() >= keptDots)
        dots.erase(dots.begin());
    dots.push_back({diameter, colour, picture});
    return dots.back().picture;
}
