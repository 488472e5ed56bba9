/*
 * Draws a skin by walking its "layers" array in order, later layers over earlier ones.
 * paintSkinLayers maps design units to the target, filters each layer by state, sets its
 * transform, opacity and clips, and hands it to the text, image or path painter. Geometry comes
 * from layerBox and buildLayerShape, which call each other for different shapes, and values are
 * read with the LayoutReading rules, so an absent key has a default. Graphics changes last for one
 * layer, while decoded pictures stay in a cache shared by all calls.
 */
#include "effects/layouts/SkinLayers.h"

#include "effects/layouts/LayoutReading.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace LayoutReading;

namespace
{
constexpr float degToRad = juce::MathConstants<float>::pi / 180.0f;

bool has(const juce::var& layer, const char* key)
{
    return layoutHas(layer, key);
}

float num(const juce::var& layer, const char* key, double fallback)
{
    return (float) layoutNumber(layer, key, fallback);
}

bool flag(const juce::var& layer, const char* key)
{
    return layoutBool(layer, key, false);
}

juce::Path svgPath(const juce::String& data)
{
    return data.isEmpty() ? juce::Path() : juce::Drawable::parseSVGPath(data);
}

/** Vertex k of n on the ellipse of the box, scaled by q about its centre; the first points straight up. */
juce::Point<float> vertex(juce::Rectangle<float> box, int k, int n, float q)
{
    const float a =
        juce::MathConstants<float>::twoPi * (float) k / (float) n - juce::MathConstants<float>::halfPi;
    return {box.getX() + (q * std::cos(a) + 1.0f) * box.getWidth() / 2.0f,
            box.getY() + (q * std::sin(a) + 1.0f) * box.getHeight() / 2.0f};
}

// For a star, n counts tips and notches together and must be even, so that the odd vertices,
// pulled in to inner, alternate with the tips right round to the closing edge.
juce::Path vertexPath(juce::Rectangle<float> box, int n, float inner, bool star)
{
    juce::Path p;
    for (int k = 0; k < n; ++k)
    {
        const auto v = vertex(box, k, n, star && (k % 2) == 1 ? inner : 1.0f);
        if (k == 0)
            p.startNewSubPath(v);
        else
            p.lineTo(v);
    }
    p.closeSubPath();
    return p;
}

constexpr float maxShadowBlur = 64.0f;

void dropShadow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float blur, float dx,
                float dy)
{
    // The shadow is blurred in an image as large as the path and the blur together: a blur beyond any
    // a panel draws would ask for an image of millions of pixels a side.
    const int radius = blur < 2.0f ? 1 : (int) std::min(blur, maxShadowBlur);
    // The radius is at least 1 because DropShadow requires a positive one: a blur of 0 gives 1,
    // 6.9 gives 6 and 500 gives 64. Offsets lose their fraction too, so 2.7 moves the shadow by 2.
    juce::DropShadow(colour, radius, {(int) dx, (int) dy}).drawForPath(g, path);
}

// Paints from back to front: drop shadow, fill, inner shadow, outline. The order matters, since
// the fill covers the part of the drop shadow beneath it and would hide an inner shadow drawn
// earlier.
void paintPathLayer(juce::Graphics& g, const juce::var& layer, const juce::String& shape,
                    const juce::Path& path)
{
    if (path.isEmpty())
        return;
    const bool line = shape == "line";
    const auto fillType = layoutString(layer, "fillType", line ? "none" : "solid");
    const float strokeWidth = num(layer, "strokeWidth", 0.0);

    juce::Path drawn = path;
    // A line has no area, so the outline of its stroke stands in for it, at least 0.5 wide.
    // Shadows, gradients and bounds below all work on that outline, and the last step therefore
    // does not stroke it again.
    if (line)
    {
        drawn.clear();
        juce::PathStrokeType(std::max(strokeWidth, 0.5f), juce::PathStrokeType::curved,
                             juce::PathStrokeType::rounded)
            .createStrokedPath(drawn, path);
    }
    const auto bounds = drawn.getBounds();

    if (has(layer, "shadowColour") || has(layer, "shadowBlur"))
        dropShadow(g, drawn, SkinLayers::layerColour(layer, "shadowColour", "88000000"),
                   num(layer, "shadowBlur", 6.0), num(layer, "shadowDx", 0.0), num(layer, "shadowDy", 3.0));

    bool filled = true;
    if (fillType == "solid")
        g.setColour(SkinLayers::layerColour(layer, "fill1", "ffffffff"));
    else if (fillType == "linear")
    {
        const float a = num(layer, "fillAngle", 90.0) * degToRad;
        // Half the extent of the bounds along the gradient direction, so the two colours fall on
        // the edges of the shape. For bounds of 100 by 40, an angle of 90 gives r = 20 and runs
        // from top to bottom; an angle of 0 gives r = 50 and runs from left to right.
        const float r =
            (std::abs(bounds.getWidth() * std::cos(a)) + std::abs(bounds.getHeight() * std::sin(a))) / 2.0f;
        const auto c = bounds.getCentre();
        g.setGradientFill({SkinLayers::layerColour(layer, "fill1", "ffffffff"), c.x - r * std::cos(a),
                           c.y - r * std::sin(a), SkinLayers::layerColour(layer, "fill2", "ff000000"),
                           c.x + r * std::cos(a), c.y + r * std::sin(a), false});
    }
    else if (fillType == "radial")
    {
        // The centre is given in percent of the bounds, and fillR as a multiple of half the longer
        // side: 1.1 on 100 by 40 reaches 55 units. The second point only fixes that radius, so its
        // direction does not matter.
        const juce::Point<float> centre{
            bounds.getX() + num(layer, "fillCx", 40.0) * bounds.getWidth() / 100.0f,
            bounds.getY() + num(layer, "fillCy", 35.0) * bounds.getHeight() / 100.0f};
        const float reach = num(layer, "fillR", 1.1) * std::max(bounds.getWidth(), bounds.getHeight()) / 2.0f;
        g.setGradientFill({SkinLayers::layerColour(layer, "fill1", "ffffffff"), centre,
                           SkinLayers::layerColour(layer, "fill2", "ff000000"),
                           centre.translated(reach, 0.0f), true});
    }
    else
        filled = false; // "none" and unknown words: no fill rather than a left-over one
    if (filled)
        g.fillPath(drawn);

    if (has(layer, "innerColour") || has(layer, "innerBlur"))
    {
        // The inner shadow is the drop shadow of a frame surrounding the shape, clipped to the
        // shape so that only the part falling inwards shows. The saved state ends with this block;
        // otherwise the outline below would lose its outer half to the clip.
        juce::Graphics::ScopedSaveState inner(g);
        g.reduceClipRegion(drawn);
        juce::Path frame;
        // The frame reaches 60 units past the bounds on each side, which keeps its outer edge away
        // from the shape. Even-odd winding turns the added shape into a hole; with non-zero
        // winding it could be filled in.
        frame.addRectangle(bounds.getX() - 60.0f, bounds.getY() - 60.0f,
                           std::max(bounds.getWidth() + 120.0f, 0.0f),
                           std::max(bounds.getHeight() + 120.0f, 0.0f));
        frame.addPath(drawn);
        frame.setUsingNonZeroWinding(false);
        dropShadow(g, frame, SkinLayers::layerColour(layer, "innerColour", "99000000"),
                   num(layer, "innerBlur", 4.0), num(layer, "innerDx", 0.0), num(layer, "innerDy", 2.0));
    }

    if (strokeWidth > 0.0f && !line)
    {
        g.setColour(SkinLayers::layerColour(layer, "strokeColour", "ff000000"));
        g.strokePath(drawn, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered,
                                                 juce::PathStrokeType::butt));
    }
}

// Only for texts and pictures, since buildLayerShape has already turned the points of a path. The
// transform is left on g, so the caller must have saved the state, as paintSkinLayers does for
// each layer.
void rotateAboutBox(juce::Graphics& g, const juce::var& layer, juce::Rectangle<float> box)
{
    const float angle = num(layer, "angle", 0.0);
    if (std::abs(angle) > 0.001f)
        g.addTransform(juce::AffineTransform::rotation(angle * degToRad, box.getCentreX(), box.getCentreY()));
}

void paintTextLayer(juce::Graphics& g, const juce::var& layer, const juce::String& shape,
                    juce::Rectangle<float> box, const juce::String& callerText)
{
    rotateAboutBox(g, layer, box);
    const auto text = shape == "text" ? layoutString(layer, "text", {}) : callerText;
    float height = num(layer, "textSize", 20.0);
    juce::Font font(height, flag(layer, "bold") ? juce::Font::bold : juce::Font::plain);
    const float width = font.getStringWidthFloat(text);
    // Text too wide for its box is shrunk to fit, never enlarged: at height 20, a width of 200 in
    // a box of 100 gives 20 * 100 / 200 * 0.98 = 9.8. The width tests also keep an empty text from
    // dividing by zero.
    if (box.getWidth() > 0.0f && width > 0.0f && box.getWidth() < width)
        font.setHeight(height * box.getWidth() / width * 0.98f);
    g.setFont(font);
    g.setColour(SkinLayers::layerColour(layer, "textColour", "ffffffff"));
    g.drawText(text, box, juce::Justification::centred, false);
}

void paintImageLayer(juce::Graphics& g, const juce::var& layer, juce::Rectangle<float> box)
{
    rotateAboutBox(g, layer, box);
    const auto image = SkinLayers::skinImage(layoutString(layer, "png", {}));
    // The picture fills the box exactly, so its proportions change when the box has others.
    if (image.isValid() && !g.isClipEmpty())
        g.drawImage(image, box, juce::RectanglePlacement::stretchToFit);
}

juce::uint32 bigEndian32(const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

/** The picture's width and height from its header (PNG, GIF or JPEG), before any pixel is decoded, so
    a few bytes cannot ask for gigabytes of pixels; false for other formats. */
bool pictureSize(const juce::MemoryBlock& bytes, int& w, int& h)
{
    const auto* b = static_cast<const juce::uint8*>(bytes.getData());
    const size_t n = bytes.getSize();
    if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G')
    {
        // PNG stores both sides as big-endian 32-bit numbers at bytes 16 and 20, hence the 24
        // bytes required. The cap keeps a huge value positive as an int, so the caller's size test
        // still refuses it.
        w = (int) std::min<juce::uint32>(bigEndian32(b + 16), 1u << 30);
        h = (int) std::min<juce::uint32>(bigEndian32(b + 20), 1u << 30);
        return true;
    }
    if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F')
    {
        // GIF stores its sides in 16 bits with the low byte first, the reverse of PNG and JPEG.
        w = b[6] | (b[7] << 8);
        h = b[8] | (b[9] << 8);
        return true;
    }
    if (n >= 4 && b[0] == 0xff && b[1] == 0xd8)
    {
        // JPEG has no fixed place for its size, so the segments are walked until a frame header
        // turns up. The bound keeps every read up to b[i + 8] inside the data.
        for (size_t i = 2; i + 9 < n;)
        {
            if (b[i] != 0xff)
                return false;
            const int marker = b[i + 1];
            const size_t length = ((size_t) b[i + 2] << 8) | b[i + 3];
            // Three markers within this range do not start a frame, so their bytes must not be
            // read as a size. In a frame header the height comes before the width.
            const bool frame =
                marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
            if (frame)
            {
                h = (b[i + 5] << 8) | b[i + 6];
                w = (b[i + 7] << 8) | b[i + 8];
                return true;
            }
            // The stored length counts its own two bytes but not the two of the marker. Even a
            // length of 0 moves on by 2, so the loop ends.
            i += 2 + length;
        }
    }
    return false;
}

juce::Image decodePicture(const juce::String& base64)
{
    juce::MemoryOutputStream out;
    if (!juce::Base64::convertFromBase64(out, base64) || out.getDataSize() <= 4)
        return {};
    const auto bytes = out.getMemoryBlock();
    int w = 0, h = 0;
    // The size must be known and within the limit before loadFrom allocates pixels. A format that
    // pictureSize does not recognise is refused here, even if JUCE could decode it.
    if (!pictureSize(bytes, w, h) || w <= 0 || h <= 0 || w > SkinLayers::maxPictureSide ||
        h > SkinLayers::maxPictureSide)
        return {};
    return juce::ImageFileFormat::loadFrom(bytes.getData(), bytes.getSize());
}
} // namespace

namespace SkinLayers
{
bool layerWhen(const juce::String& condition, const SkinStates& states)
{
    if (condition == "on")
        return states.on;
    if (condition == "off")
        return !states.on;
    if (condition == "pressed")
        return states.pressed;
    if (condition == "notPressed")
        return !states.pressed;
    if (condition == "hover")
        return states.hover;
    // An empty or unknown condition shows the layer, so one without "when" is drawn in every
    // state.
    return true;
}

juce::Rectangle<float> layerBox(const juce::var& layer, float ex, float ey)
{
    const auto shape = layoutString(layer, "shape", "ellipse");
    // These two shapes have no x, y, w and h of their own, so their box is measured from the
    // finished path, including its turn. buildLayerShape must not ask for the box of the same two
    // shapes, or the calls would never end.
    if (shape == "path" || shape == "line")
        return buildLayerShape(layer, ex, ey).getBounds();
    float x = num(layer, "x", 0.0), y = num(layer, "y", 0.0);
    float w = num(layer, "w", 100.0), h = num(layer, "h", 100.0);
    // Each flag adds its share independently. With ex = 100, a layer at x = 80 and w = 20 moves to
    // 180 under anchorRight and still touches the right edge at 200; under stretchX it stays at 80
    // and becomes 120 wide.
    if (flag(layer, "stretchX"))
        w += ex;
    if (flag(layer, "stretchY"))
        h += ey;
    if (flag(layer, "anchorRight"))
        x += ex;
    if (flag(layer, "anchorBottom"))
        y += ey;
    if (flag(layer, "centreX"))
        x += ex / 2.0f;
    if (flag(layer, "centreY"))
        y += ey / 2.0f;
    return {x, y, w, h};
}

juce::Path roundedRectPath(float x, float y, float w, float h, float rTL, float rTR, float rBR, float rBL)
{
    // A negative size would put the upper limit below the lower one, so the limit stops at 0. A 40
    // by 20 rectangle allows radii up to 10.
    const float limit = std::max(0.0f, std::min(w, h) / 2.0f);
    rTL = juce::jlimit(0.0f, limit, rTL);
    rTR = juce::jlimit(0.0f, limit, rTR);
    rBR = juce::jlimit(0.0f, limit, rBR);
    rBL = juce::jlimit(0.0f, limit, rBL);
    // Places the control points so that each cubic closely follows a quarter circle. A corner of
    // radius 0 skips its curve and stays square.
    constexpr float k = 0.5523f;
    juce::Path p;
    p.startNewSubPath(x + rTL, y);
    p.lineTo(x + w - rTR, y);
    if (rTR > 0.0f)
        p.cubicTo(x + w - rTR + k * rTR, y, x + w, y + rTR - k * rTR, x + w, y + rTR);
    p.lineTo(x + w, y + h - rBR);
    if (rBR > 0.0f)
        p.cubicTo(x + w, y + h - rBR + k * rBR, x + w - rBR + k * rBR, y + h, x + w - rBR, y + h);
    p.lineTo(x + rBL, y + h);
    if (rBL > 0.0f)
        p.cubicTo(x + rBL - k * rBL, y + h, x, y + h - rBL + k * rBL, x, y + h - rBL);
    p.lineTo(x, y + rTL);
    if (rTL > 0.0f)
        p.cubicTo(x, y + rTL - k * rTL, x + rTL - k * rTL, y, x + rTL, y);
    p.closeSubPath();
    return p;
}

juce::Path buildLayerShape(const juce::var& layer, float ex, float ey)
{
    const auto shape = layoutString(layer, "shape", "ellipse");
    juce::Path p;
    juce::Rectangle<float> box;
    if (shape != "path" && shape != "line")
        box = layerBox(layer, ex, ey);

    if (shape == "ellipse")
        p.addEllipse(box);
    else if (shape == "rect")
        p.addRectangle(box);
    else if (shape == "roundRect")
    {
        const float radius = num(layer, "radius", 8.0);
        // One corner key is enough to choose the four-corner form; corners without a key then take
        // "radius".
        if (!has(layer, "rTL") && !has(layer, "rTR") && !has(layer, "rBR") && !has(layer, "rBL"))
            p.addRoundedRectangle(box, std::min(radius, std::min(box.getWidth(), box.getHeight()) / 2.0f));
        else
            p = roundedRectPath(box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                                num(layer, "rTL", radius), num(layer, "rTR", radius),
                                num(layer, "rBR", radius), num(layer, "rBL", radius));
    }
    else if (shape == "polygon")
        p = vertexPath(box, juce::jlimit(3, 64, layoutInt(layer, "sides", 6)), 1.0f, false);
    else if (shape == "star")
        p = vertexPath(box, 2 * juce::jlimit(3, 64, layoutInt(layer, "points", 5)),
                       juce::jlimit(0.05f, 1.0f, num(layer, "inner", 0.45)), true);
    else if (shape == "ring")
    {
        float t = num(layer, "thickness", 12.0);
        // The upper limit stops the inner ellipse at zero size, where the ring becomes a full
        // disc. A thickness of 12 in a box of 100 leaves a hole 76 wide, cut out by the even-odd
        // winding.
        t = t < 0.5f ? 0.5f : std::min(t, std::min(box.getWidth(), box.getHeight()) / 2.0f);
        p.addEllipse(box);
        p.addEllipse(box.reduced(t));
        p.setUsingNonZeroWinding(false);
    }
    else if (shape == "path")
    {
        p = svgPath(layoutString(layer, "path", {}));
        p.setUsingNonZeroWinding(!flag(layer, "evenOdd"));
        // Path data is scaled as a whole from the design origin: ex = 100 gives sx = 2. The shift
        // is applied after the scale, so it is not enlarged by it. An anchor takes precedence over
        // centring here.
        const float sx = flag(layer, "stretchX") ? (ex + 100.0f) / 100.0f : 1.0f;
        const float sy = flag(layer, "stretchY") ? (ey + 100.0f) / 100.0f : 1.0f;
        const float tx = flag(layer, "anchorRight") ? ex : flag(layer, "centreX") ? ex / 2.0f : 0.0f;
        const float ty = flag(layer, "anchorBottom") ? ey : flag(layer, "centreY") ? ey / 2.0f : 0.0f;
        if (sx != 1.0f || sy != 1.0f || tx != 0.0f || ty != 0.0f)
            p.applyTransform(juce::AffineTransform::scale(sx, sy).translated(tx, ty));
    }
    else if (shape == "line")
    {
        p.startNewSubPath(num(layer, "x1", 0.0), num(layer, "y1", 0.0));
        p.lineTo(num(layer, "x2", 100.0), num(layer, "y2", 100.0));
    }

    // Turned last, about the centre of the stretched and moved shape, so it rotates in place.
    // Texts, labels and pictures have an empty path and are left to rotateAboutBox.
    const float angle = num(layer, "angle", 0.0);
    if (std::abs(angle) > 0.001f && !p.isEmpty())
    {
        const auto c = p.getBounds().getCentre();
        p.applyTransform(juce::AffineTransform::rotation(angle * degToRad, c.x, c.y));
    }
    return p;
}

juce::Colour layerColour(const juce::var& layer, const char* key, const char* fallback)
{
    return layoutPlainColour(layer, key, fallback);
}

juce::Image skinImage(const juce::String& base64)
{
    if (base64.length() > maxPictureTextLength)
        return {};
    // Keyed by the text itself: two pictures whose texts share a hash stay two pictures.
    static std::map<juce::String, juce::Image> cache;
    if (auto found = cache.find(base64); found != cache.end())
        return found->second;
    auto image = decodePicture(base64);
    cache.emplace(base64, image);
    return image;
}

void paintSkinLayers(juce::Graphics& g, const juce::var& skin, juce::Rectangle<float> target,
                     float angleDegrees, const SkinStates& states, const juce::String& text)
{
    const auto layers = layoutKey(skin, "layers");
    if (!layers.isArray() || target.getWidth() <= 0.0f || target.getHeight() <= 0.0f)
        return;
    // A target of 300 by 150 gives s = 1.5, ex = 100 and ey = 0: the design area is 200 by 100
    // with its centre at (100, 50). The early return above keeps s from being 0 in these
    // divisions.
    const float s = std::min(target.getWidth(), target.getHeight()) / 100.0f;
    const float ex = std::max(target.getWidth() / s - 100.0f, 0.0f);
    const float ey = std::max(target.getHeight() / s - 100.0f, 0.0f);
    const auto design = juce::AffineTransform::scale(s).translated(target.getX(), target.getY());
    const float centreX = 50.0f + ex / 2.0f, centreY = 50.0f + ey / 2.0f;
    const float radians = angleDegrees * degToRad;

    for (const auto& layer : *layers.getArray())
    {
        if (!layerWhen(layoutString(layer, "when", {}), states))
            continue;
        // Restores transform and clip before the next layer, so nothing a layer sets reaches its
        // neighbours.
        juce::Graphics::ScopedSaveState saved(g);
        // The turn comes first, in design units, and then the scale and shift to the target; the
        // reverse order would turn about a point that is not the design centre.
        g.addTransform(flag(layer, "rotate")
                           ? juce::AffineTransform::rotation(radians, centreX, centreY).followedBy(design)
                           : design);
        const float alpha = num(layer, "alpha", 1.0);
        const bool faded = alpha < 0.999f;
        // Fading the layer as one group keeps its shadow, fill and outline from showing through
        // each other. Almost opaque layers skip the extra surface, and a negative alpha counts as
        // 0.
        if (faded)
            g.beginTransparencyLayer(std::max(alpha, 0.0f));

        const auto shape = layoutString(layer, "shape", "ellipse");
        const auto box = layerBox(layer, ex, ey);
        const auto path = buildLayerShape(layer, ex, ey);
        // Each clip narrows the one before, so only the area common to all of them remains. The
        // clips follow the "rotate" turn set above but not the layer's own "angle".
        if (auto* clips = layoutKey(layer, "clips").getArray())
            for (const auto& clip : *clips)
                g.reduceClipRegion(svgPath(clip.toString()));
        if (auto* cuts = layoutKey(layer, "cuts").getArray())
            for (const auto& cut : *cuts)
            {
                juce::Path hole;
                // A cut keeps everything except its path: under even-odd winding, the path becomes
                // a hole in a rectangle far larger than the design area.
                hole.addRectangle(-2000.0f, -2000.0f, 4000.0f, 4000.0f);
                hole.addPath(svgPath(cut.toString()));
                hole.setUsingNonZeroWinding(false);
                g.reduceClipRegion(hole);
            }

        if (shape == "text" || shape == "label")
            paintTextLayer(g, layer, shape, box, text);
        else if (shape == "image")
            paintImageLayer(g, layer, box);
        else
            paintPathLayer(g, layer, shape, path);

        // Must match the begin above and come before the saved state is restored.
        if (faded)
            g.endTransparencyLayer();
    }
}
} // namespace SkinLayers
