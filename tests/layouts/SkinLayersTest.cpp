/*
 * Paints small skins into transparent images and probes single pixels to see which layers were
 * drawn, where and in what colour. Skins are written as JSON layer lists, wrapped by skinOf and
 * drawn by paint through paintSkinLayers. Boxes, conditions and outlines are also checked directly
 * through layerBox, layerWhen and buildLayerShape, without drawing. Coordinates in the layers are
 * design units in a 100 x 100 box, so in a 100 x 100 image they equal pixels. The picture tests
 * call skinImage, which keeps decoded pictures between calls.
 */
#include <gtest/gtest.h>

#include "effects/layouts/SkinLayers.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"

using namespace SkinLayers;

namespace
{
juce::var parse(const juce::String& json)
{
    return juce::JSON::parse(json);
}

juce::var skinOf(const juce::String& layersJson)
{
    return parse("{\"layers\": " + layersJson + "}");
}

/** The skin painted into the whole of a w x h transparent image. */
juce::Image paint(const juce::var& skin, int w, int h, float angle = 0.0f, SkinStates states = {},
                  const juce::String& text = {})
{
    // The image starts out cleared, so an alpha of 0 at a probed pixel means that no layer reached
    // it.
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics g(image);
    paintSkinLayers(g, skin, {0.0f, 0.0f, (float) w, (float) h}, angle, states, text);
    return image;
}

// Counts pixels with an alpha above 128, so faint antialiased edges are left out. The right and
// bottom edges of the area are exclusive.
int opaquePixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getAlpha() > 128 ? 1 : 0;
    return n;
}

// Makes a picture of one colour in the form a layer's "png" key takes: PNG bytes as Base64 text.
// PNG is lossless, so the colour can be compared after decoding.
juce::String pngText(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return juce::Base64::toBase64(out.getData(), out.getDataSize());
}
} // namespace

TEST(SkinLayers, BoxesWidenAndMoveByTheExtraUnitsOfAWideTarget)
{
    // A 200 x 100 target: s = 1, ex = 100, ey = 0.
    struct Case
    {
        const char* key;
        juce::Rectangle<float> box;
    };
    // With 100 extra units across, stretchX widens 80 to 180, anchorRight moves x from 10 to 110,
    // and centreX moves it by half, to 60. stretchY changes nothing because ey is 0, and "none" is
    // the plain box for comparison.
    const Case cases[] = {{"stretchX", {10, 10, 180, 80}},
                          {"anchorRight", {110, 10, 80, 80}},
                          {"centreX", {60, 10, 80, 80}},
                          {"stretchY", {10, 10, 80, 80}},
                          {"none", {10, 10, 80, 80}}};
    for (const auto& c : cases)
    {
        const auto layer =
            parse(juce::String("{\"shape\": \"rect\", \"x\": 10, \"y\": 10, \"w\": 80, \"h\": 80, \"") +
                  c.key + "\": true}");
        EXPECT_EQ(layerBox(layer, 100.0f, 0.0f), c.box) << c.key;
    }
    // 10 + 100 for anchorRight + 50 for centreX = 160.
    const auto both = parse(R"({"x": 10, "y": 10, "w": 80, "h": 80, "anchorRight": true, "centreX": true})");
    EXPECT_EQ(layerBox(both, 100.0f, 0.0f).getX(), 160.0f) << "the keys add up";

    // Drawn: the stretched rect covers the wide target's middle, the plain one does not.
    const auto image =
        paint(skinOf(R"([{"shape": "rect", "x": 10, "y": 10, "w": 80, "h": 80, "stretchX": true,
                                        "fill1": "ffff0000"}])"),
              200, 100);
    // The stretched box runs from x = 10 to 190, so 150 is inside it and 195 is outside.
    EXPECT_TRUE(coloursNear(image.getPixelAt(150, 50), juce::Colours::red));
    EXPECT_EQ(image.getPixelAt(195, 50).getAlpha(), 0);
}

TEST(SkinLayers, AnEmptyTargetOrAMissingLayerListDrawsNothing)
{
    juce::Image image(juce::Image::ARGB, 60, 60, true);
    {
        // The inner scope ends the Graphics before the pixels are read.
        juce::Graphics g(image);
        // An empty object would draw the default layer, so only the zero width keeps this call
        // from painting. In the next call the target is fine but "layers" is not an array.
        paintSkinLayers(g, skinOf("[{}]"), {0.0f, 0.0f, 0.0f, 50.0f}, 0.0f, {}, {});
        paintSkinLayers(g, parse(R"({"layers": {}})"), {0.0f, 0.0f, 50.0f, 50.0f}, 0.0f, {}, {});
    }
    EXPECT_EQ(opaquePixels(image, image.getBounds()), 0);
    // A layer that is not an object is the default layer: a white ellipse over the design box.
    const auto dflt = paint(skinOf("[3]"), 100, 100);
    EXPECT_TRUE(coloursNear(dflt.getPixelAt(50, 50), juce::Colours::white));
    // The corner lies inside the box but outside the ellipse, which tells the default shape from a
    // rectangle.
    EXPECT_EQ(dflt.getPixelAt(2, 2).getAlpha(), 0);
}

TEST(SkinLayers, WhenConditionsFollowTheControlsState)
{
    struct Case
    {
        const char* when;
        // As the cases below show, the three flags are on, pressed and hover, in that order.
        SkinStates states;
        bool shows;
    };
    // An unknown word such as "sometimes" shows the layer just as an empty text does, so a
    // misspelt condition never hides anything.
    const Case cases[] = {
        {"off", {false, false, false}, true},    {"off", {true, false, false}, false},
        {"on", {true, false, false}, true},      {"notPressed", {false, true, false}, false},
        {"pressed", {false, true, false}, true}, {"hover", {false, false, true}, true},
        {"hover", {false, false, false}, false}, {"sometimes", {false, false, false}, true},
        {"", {true, true, true}, true},          {"always", {false, false, false}, true},
    };
    for (const auto& c : cases)
    {
        // Each case is checked twice, on the condition alone and on a painted skin, so a painter
        // that ignored "when" would fail as well.
        EXPECT_EQ(layerWhen(c.when, c.states), c.shows) << c.when;
        const auto image = paint(skinOf(juce::String(R"([{"shape": "rect", "when": ")") + c.when + "\"}]"),
                                 40, 40, 0.0f, c.states);
        EXPECT_EQ(image.getPixelAt(20, 20).getAlpha() > 200, c.shows) << c.when;
    }
}

TEST(SkinLayers, RotatingLayersTurnWithTheKnobAboutTheDesignCentre)
{
    // A bar from the centre straight up: at -150 degrees it points down-left, at +150 down-right.
    const auto skin = skinOf(R"([{"shape": "rect", "rotate": true, "x": 46, "y": 5, "w": 8, "h": 45,
                                  "fill1": "ffffffff"},
                                 {"shape": "rect", "x": 0, "y": 0, "w": 4, "h": 4, "fill1": "ff00ff00"}])");
    // Angles are in degrees, clockwise from upright.
    const auto atMin = paint(skin, 100, 100, -150.0f), atMax = paint(skin, 100, 100, 150.0f);
    const auto upright = paint(skin, 100, 100, 0.0f);
    EXPECT_GT(upright.getPixelAt(50, 15).getAlpha(), 200);
    // The probe is 30 units from the centre (50, 50) along the bar: sin 150 = 0.5 gives 15 across
    // and cos 150 = -0.87 gives 26 down, hence (35, 76), and (65, 76) for the mirrored angle.
    EXPECT_GT(atMin.getPixelAt(35, 76).getAlpha(), 200);
    EXPECT_EQ(atMin.getPixelAt(65, 76).getAlpha(), 0);
    EXPECT_GT(atMax.getPixelAt(65, 76).getAlpha(), 200);
    EXPECT_EQ(atMax.getPixelAt(50, 15).getAlpha(), 0);
    EXPECT_TRUE(coloursNear(atMax.getPixelAt(1, 1), juce::Colours::lime)) << "a layer without rotate stays";
}

TEST(SkinLayers, LinesNeedAFillAndShapesKeepTheirLimits)
{
    // Width and end points alone do not draw a line; without a fill type nothing appears, whereas
    // a rect with no fill keys is painted white.
    EXPECT_EQ(opaquePixels(paint(skinOf(R"([{"shape": "line", "x1": 10, "y1": 50, "x2": 90, "y2": 50,
                                              "strokeWidth": 6}])"),
                                 100, 100),
                           {0, 0, 100, 100}),
              0);
    const auto line =
        paint(skinOf(R"([{"shape": "line", "x1": 10, "y1": 50, "x2": 90, "y2": 50, "strokeWidth": 6,
                                        "fillType": "solid", "fill1": "ffff0000"}])"),
              100, 100);
    EXPECT_TRUE(coloursNear(line.getPixelAt(50, 50), juce::Colours::red));
    // The line starts at x = 10 and its half width is 3, so the round end reaches back to x = 7.
    EXPECT_GT(line.getPixelAt(8, 50).getAlpha(), 100) << "round ends reach past the end points";

    // Counts the corners of a straight-edged outline: its start and each line, but not the closing
    // step. A star has two per point, an outer and an inner one.
    auto vertices = [](const juce::Path& p)
    {
        int n = 0;
        for (juce::Path::Iterator it(p); it.next();)
            n += it.elementType == juce::Path::Iterator::startNewSubPath ||
                         it.elementType == juce::Path::Iterator::lineTo
                     ? 1
                     : 0;
        return n;
    };
    // The limits hold at both ends: 2 points are raised to 3, which makes 6 corners, 100 sides are
    // cut to 64, and 1 side is raised to 3.
    EXPECT_EQ(vertices(buildLayerShape(parse(R"({"shape": "star", "points": 2})"), 0, 0)), 6)
        << "three points";
    EXPECT_EQ(vertices(buildLayerShape(parse(R"({"shape": "polygon", "sides": 100})"), 0, 0)), 64);
    EXPECT_EQ(vertices(buildLayerShape(parse(R"({"shape": "polygon", "sides": 1})"), 0, 0)), 3);
    // With a true inner radius of 0 the inner corners would all meet in the centre, and the
    // outline would no longer enclose it.
    const auto star = buildLayerShape(parse(R"({"shape": "star", "points": 4, "inner": 0})"), 0, 0);
    EXPECT_TRUE(star.contains(50.0f, 50.0f)) << "inner 0 is 0.05, still around the centre";
    // An unknown shape name gives an empty path, not a default shape.
    EXPECT_TRUE(buildLayerShape(parse(R"({"shape": "blob"})"), 0, 0).isEmpty());

    // A ring thicker than half its box is a whole disc.
    const auto ring = paint(skinOf(R"([{"shape": "ring", "thickness": 80}])"), 100, 100);
    EXPECT_GT(ring.getPixelAt(50, 50).getAlpha(), 200);
    // Ten units of thickness cover the radii from 40 to 50: the probe at (50, 5) is about 45 from
    // the centre and is painted, while the centre stays open.
    const auto thin = paint(skinOf(R"([{"shape": "ring", "thickness": 10}])"), 100, 100);
    EXPECT_EQ(thin.getPixelAt(50, 50).getAlpha(), 0);
    EXPECT_GT(thin.getPixelAt(50, 5).getAlpha(), 200);
}

TEST(SkinLayers, CornerRadiiCutsAndClipsShapeTheLayer)
{
    // A corner's own key wins over "radius", even when it is 0; the corners without a key take the
    // 20.
    const auto corner = paint(skinOf(R"([{"shape": "roundRect", "rTL": 0, "radius": 20}])"), 100, 100);
    EXPECT_GT(corner.getPixelAt(1, 1).getAlpha(), 200) << "sharp top-left corner";
    EXPECT_EQ(corner.getPixelAt(98, 1).getAlpha(), 0) << "rounded top-right corner";
    EXPECT_EQ(corner.getPixelAt(1, 98).getAlpha(), 0);

    // Cuts and clips are SVG path texts in design units. A cut removes what it encloses, while a
    // clip keeps only what it encloses.
    const auto cut =
        paint(skinOf(R"([{"shape": "rect", "cuts": ["M40 40 L60 40 L60 60 L40 60 Z"]}])"), 100, 100);
    EXPECT_EQ(cut.getPixelAt(50, 50).getAlpha(), 0) << "a square hole";
    EXPECT_GT(cut.getPixelAt(20, 20).getAlpha(), 200);

    const auto clip =
        paint(skinOf(R"([{"shape": "rect", "clips": ["M0 0 L50 0 L50 100 L0 100 Z"]}])"), 100, 100);
    EXPECT_GT(clip.getPixelAt(25, 50).getAlpha(), 200);
    EXPECT_EQ(clip.getPixelAt(75, 50).getAlpha(), 0);
}

TEST(SkinLayers, AHalfAlphaLayerCompositesItsPartsOnce)
{
    // Fill and outline overlap; in a transparency layer the overlap is not darker than the fill alone.
    const auto image = paint(skinOf(R"([{"shape": "rect", "x": 10, "y": 10, "w": 80, "h": 80, "alpha": 0.5,
                                         "fill1": "ff000000", "strokeWidth": 10, "strokeColour": "ff000000"}])"),
                             100, 100);
    // Half alpha is 128 of 255. The second probe is one unit inside the edge at x = 10, where fill
    // and outline both lie; blended one after the other they would reach 1 - 0.5 x 0.5 = 0.75,
    // about 191.
    EXPECT_NEAR(image.getPixelAt(50, 50).getAlpha(), 128, 3);
    EXPECT_NEAR(image.getPixelAt(11, 50).getAlpha(), 128, 3);
}

TEST(SkinLayers, LabelsShowTheCallersTextAndTextsTheirOwn)
{
    const auto label = skinOf(R"([{"shape": "label", "textSize": 40, "textColour": "ffffffff"}])");
    // The threshold of 50 pixels only asks that some text was drawn, so the result does not hang
    // on the exact glyphs of a font.
    EXPECT_GT(opaquePixels(paint(label, 100, 100, 0.0f, {}, "AB"), {0, 0, 100, 100}), 50);
    EXPECT_EQ(opaquePixels(paint(label, 100, 100), {0, 0, 100, 100}), 0) << "a knob has no text";
    // The caller's text is empty here, so the letter can only come from the layer itself.
    const auto own = skinOf(R"([{"shape": "text", "text": "W", "textSize": 40}])");
    EXPECT_GT(opaquePixels(paint(own, 100, 100), {0, 0, 100, 100}), 50);
}

TEST(SkinLayers, PicturesAreDecodedOnceAndKeyedByTheirWholeText)
{
    const auto red = pngText(8, 8, juce::Colours::red), blue = pngText(8, 8, juce::Colours::blue);
    const auto first = skinImage(red);
    // Stops the test here on failure, because two invalid images both have null pixel data and
    // would pass the comparison below as equal.
    ASSERT_TRUE(first.isValid());
    // Equal pixel data pointers mean one shared picture, not two equal copies. Holding on to first
    // keeps its address from being reused by a second decode.
    EXPECT_EQ(skinImage(red).getPixelData(), first.getPixelData()) << "the same text is decoded once";
    // Both pictures have the same size and differ only in colour. Red is asked for again after
    // blue, so a key made from part of the text, or a store that keeps just the latest picture
    // under any key, would return the wrong one.
    EXPECT_TRUE(coloursNear(skinImage(blue).getPixelAt(3, 3), juce::Colours::blue));
    EXPECT_TRUE(coloursNear(skinImage(red).getPixelAt(3, 3), juce::Colours::red));
    EXPECT_FALSE(skinImage("not base64 at all!").isValid());

    const auto image =
        paint(skinOf("[{\"shape\": \"image\", \"x\": 0, \"y\": 0, \"w\": 50, \"h\": 100, \"png\": \"" + red +
                     "\"}]"),
              100, 100);
    // The 8 x 8 picture fills the 50 x 100 box, so its proportions are not kept.
    EXPECT_TRUE(coloursNear(image.getPixelAt(25, 50), juce::Colours::red));
    EXPECT_EQ(image.getPixelAt(75, 50).getAlpha(), 0) << "stretched into its box only";
}

TEST(SkinLayers, PicturesFromALayoutAreLimitedBeforeTheyAreDecoded)
{
    // Regression: a few bytes of PNG header could ask the decoder for a picture of gigabytes.
    juce::MemoryOutputStream header;
    // Only a header, with no picture data behind it; pngText would have to allocate the whole
    // picture to produce one like it.
    const juce::uint8 signature[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                     13,   'I',  'H', 'D', 'R',  0,    1,    0x86, 0xa0, 0, 1,
                                     0x86, 0xa0, 8,   6,   0,    0,    0,    0,    0,    0, 0};
    header.write(signature, sizeof(signature));
    EXPECT_FALSE(skinImage(juce::Base64::toBase64(header.getData(), header.getDataSize())).isValid());
    // The limit is inclusive: a side of maxPictureSide is accepted and one pixel more is refused.
    // A height of 2 keeps both test pictures small.
    EXPECT_FALSE(skinImage(pngText(maxPictureSide + 1, 2, juce::Colours::red)).isValid());
    EXPECT_TRUE(skinImage(pngText(maxPictureSide, 2, juce::Colours::red)).isValid());
    // A text longer than the limit is refused without being decoded.
    EXPECT_FALSE(skinImage(juce::String::repeatedString("A", maxPictureTextLength + 4)).isValid());
}
