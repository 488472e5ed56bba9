/*
 * Builds panels from small layout texts and checks what their decor items draw, mostly by counting
 * or reading pixels. Each decor item becomes a hook of the editor. The tests call the paint
 * functions of these hooks on a transparent image, so a pixel with any alpha comes from the decor
 * and not from the face. Animated items change only when onTick runs, so a test sets the
 * parameters or live values first, then ticks, then paints.
 */
#include <gtest/gtest.h>

#include "effects/layouts/DecorDrawings.h"
#include "effects/layouts/LayoutEditor.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/TableEffect.h"

#include <memory>

namespace
{
// The layouts below refer to these parameters by name or by index, from Level at 0 to Run at 5, so
// the order matters.
std::unique_ptr<TableEffect> testEffect()
{
    return std::make_unique<TableEffect>(
        902, "Decor Test",
        std::vector<TableEffect::Param>{{.name = "Level", .max = 100},
                                        {.name = "Cutoff", .min = 20, .max = 20000, .defaultValue = 1000},
                                        {.name = "Resonance", .max = 100},
                                        {.name = "Slope", .max = 3, .step = 1},
                                        {.name = "Speed", .max = 2, .step = 1},
                                        {.name = "Run", .max = 1, .step = 1}});
}

// Puts the given JSON pieces into a whole layout and expects no parse error and no layout problem.
// A key that a test gets wrong on purpose therefore has to be one that is ignored without a
// message.
std::unique_ptr<LayoutEditor> build(InsertEffect& effect, const juce::String& decor,
                                    const juce::String& window = R"({"w": 300, "h": 200})",
                                    const juce::String& parts = "[]")
{
    juce::String error;
    auto editor = Layouts::buildLayoutEditor(effect,
                                             R"({"format": "tessaroui", "version": 1, "window": )" + window +
                                                 R"(, "parts": )" + parts + R"(, "decor": )" + decor + "}",
                                             error);
    EXPECT_TRUE(error.isEmpty()) << error;
    EXPECT_TRUE(editor->errors.isEmpty()) << editor->errors.joinIntoString("; ");
    return editor;
}

/** The decor alone, drawn over a transparent image by the hooks. */
juce::Image paintHooks(LayoutEditor& editor)
{
    juce::Image image(juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g(image);
    // A hook may have no paint function, and calling an empty one would throw.
    for (auto& hook : editor.hooks)
        if (hook.paint)
            hook.paint(g);
    return image;
}

// Counts pixels with any alpha at all, so a faint edge counts as much as a solid fill.
int opaqueIn(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}
} // namespace

TEST(LayoutDecor, RulesFillOnePixelRowsOrColumns)
{
    auto effect = testEffect();
    // Three rows at 100, 110 and 120, each from x 20 up to but not including 220, make 3 x 200 =
    // 600 pixels. The editor is a temporary that lives until the end of the statement, which is
    // enough because the image is returned by value.
    auto h =
        paintHooks(*build(*effect, R"([{"type": "hline", "at": 100, "dAt": 10, "n": 3, "from": 20, "to": 220,
                                             "colour": "ffffffff"}])"));
    EXPECT_EQ(opaqueIn(h, {0, 0, 300, 200}), 600);
    for (int y : {100, 110, 120})
        EXPECT_EQ(opaqueIn(h, {20, y, 200, 1}), 200) << y;
    auto v =
        paintHooks(*build(*effect, R"([{"type": "vline", "at": 100, "dAt": 10, "n": 3, "from": 20, "to": 180,
                                             "colour": "ffffffff"}])"));
    // The middle of the three columns, 160 pixels from y 20 to 180.
    EXPECT_EQ(opaqueIn(v, {110, 20, 1, 160}), 160);
    // A count of 0 still draws one rule.
    auto one =
        paintHooks(*build(*effect, R"([{"type": "hline", "at": 50, "dAt": 10, "n": 0, "from": 20, "to": 220,
                                               "colour": "ffffffff"}])"));
    EXPECT_EQ(opaqueIn(one, {0, 0, 300, 200}), 200);
    // Equal ends leave a rule of no length, which draws nothing.
    auto none = paintHooks(*build(*effect, R"([{"type": "hline", "at": 50, "from": 20, "to": 20,
                                                "colour": "ffffffff"}])"));
    EXPECT_EQ(opaqueIn(none, {0, 0, 300, 200}), 0);
}

TEST(LayoutDecor, PlatesShapesAndAlphaFollowTheirKeys)
{
    auto effect = testEffect();
    // Half of Level's range: the first ellipse's alpha becomes 0.25 + 1 x 0.5 = 0.75, which is 191
    // of 255.
    effect->setParam(0, 50.0f);
    auto image = paintHooks(*build(*effect, R"([
        {"type": "roundRect", "x": 0, "y": 0, "w": 50, "h": 50, "fillTop": "ff204080"},
        {"type": "roundRect", "x": 60, "y": 0, "w": 50, "h": 50, "stroke": "ffff0000", "strokeWidth": 2},
        {"type": "roundRect", "x": 120, "y": 0, "w": 50, "h": 50},
        {"type": "ellipse", "x": 0, "y": 100, "w": 40, "h": 40, "colour": "ff000000", "alphaParam": "level",
         "alphaScale": 1, "alphaBase": 0.25},
        {"type": "ellipse", "x": 60, "y": 100, "w": 40, "h": 40, "colour": "80ffffff", "alphaParam": "nothing"},
        {"type": "rect", "x": 120, "y": 100, "w": 10, "h": 10, "colour": "333333"}])"));
    EXPECT_TRUE(coloursNear(image.getPixelAt(25, 10), juce::Colour(0xff204080))) << "one flat colour";
    // With only fillTop given, the bottom has the same colour as the top instead of fading to
    // another.
    EXPECT_TRUE(coloursNear(image.getPixelAt(25, 45), juce::Colour(0xff204080)));
    EXPECT_EQ(image.getPixelAt(85, 25).getAlpha(), 0) << "only the outline";
    EXPECT_GT(image.getPixelAt(60, 25).getRed(), 200);
    EXPECT_EQ(opaqueIn(image, {120, 0, 50, 50}), 0) << "none of the four keys draws nothing";
    EXPECT_NEAR(image.getPixelAt(20, 120).getAlpha(), 191, 1);
    // A parameter that does not exist leaves the colour's own alpha, hex 80 or 128, as it is.
    EXPECT_NEAR(image.getPixelAt(80, 120).getAlpha(), 128, 1);
    EXPECT_EQ(image.getPixelAt(125, 105).getAlpha(), 0) << "six digits leave the alpha at 0";
}

TEST(LayoutDecor, UnderItemsDrawBelowTheKnobRingsAndOnlyOnAPremiumFace)
{
    auto effect = testEffect();
    const auto decor = R"([{"type": "rect", "x": 0, "y": 0, "w": 300, "h": 200, "colour": "ff00ff00",
                            "under": true}])";
    // Four marks are the fewest that a linear knob with a ring keeps. With three, the automatic
    // scale would replace these wide texts.
    const auto parts = R"([{"type": "knob", "param": 0, "cx": 150, "cy": 100, "size": 40, "ringR": 40,
                            "marks": [[0, "WWWW"], [50, "WWWW"], [100, "WWWW"], [25, "WWWW"]]}])";
    auto premium = build(*effect, decor, R"({"w": 300, "h": 200})", parts);
    ASSERT_TRUE(premium->hooks[0].under);
    const auto shot = premium->createComponentSnapshot(premium->getLocalBounds(), true, 1.0f);
    // This point is far from the knob and its ring, so the under item has to show there unchanged.
    EXPECT_TRUE(coloursNear(shot.getPixelAt(10, 190), juce::Colours::lime));
    EXPECT_LT(countPixelsNear(shot, {90, 40, 120, 120}, juce::Colours::lime, 2), 120 * 120)
        << "the mark texts lie over the under item";
    // The same layout without the premium face must not show the under item anywhere.
    auto plain = build(*effect, decor, R"({"w": 300, "h": 200, "premium": false})", parts);
    const auto flat = plain->createComponentSnapshot(plain->getLocalBounds(), true, 1.0f);
    EXPECT_EQ(countPixelsNear(flat, flat.getBounds(), juce::Colours::lime, 2), 0);
}

TEST(LayoutDecor, TheLampGlowsWithTheInputAndKeepsAFaintGlowAfterwards)
{
    auto effect = testEffect();
    auto editor = build(*effect, R"([{"type": "led", "cx": 50, "cy": 50}])");
    effect->inputPeak.store(0.00001f); // -100 dB
    editor->onTick();
    EXPECT_EQ(paintHooks(*editor).getPixelAt(50, 39).getAlpha(), 0) << "only the lens";
    // This peak is 10 to the power of -10 / 20, so -10 dB.
    effect->inputPeak.store(0.3162278f);
    editor->onTick();
    EXPECT_GT(paintHooks(*editor).getPixelAt(50, 41).getAlpha(), 60) << "the halo";
    effect->inputPeak.store(0.0f);
    // The glow dies away over several ticks, so one tick with silence would not show where it
    // ends.
    for (int i = 0; i < 40; ++i)
        editor->onTick();
    const auto faint = paintHooks(*editor);
    EXPECT_GT(faint.getPixelAt(50, 41).getAlpha(), 0) << "a faint glow stays";
    EXPECT_LT(faint.getPixelAt(50, 41).getAlpha(), 20);
}

TEST(LayoutDecor, ReelsAndRotorsTurnByTheirSpeedAndStandStillWhenStopped)
{
    auto effect = testEffect();
    // The second reel leaves out its radius and the third entry is not an object; neither may be
    // reported as a problem.
    auto reels = build(*effect, R"([{"type": "tapeReels", "speed": "Speed", "in": "Run", "style": "machine",
                                     "reels": [{"cx": 60, "cy": 80, "radius": 50}, {"cx": 200, "cy": 80}, 3]}])");
    const auto before = paintHooks(*reels);
    for (int i = 0; i < 10; ++i)
        reels->onTick();
    const auto stopped = paintHooks(*reels);
    int differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differing += before.getPixelAt(x, y) != stopped.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "with In off a machine stands still";
    // Parameter 5 is Run, which lets the machine turn, and 4 is Speed.
    effect->setParam(5, 1.0f);
    effect->setParam(4, 2.0f);
    for (int i = 0; i < 10; ++i)
        reels->onTick();
    const auto turned = paintHooks(*reels);
    // The count goes on from the expectation above, which left it at 0.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differing += before.getPixelAt(x, y) != turned.getPixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differing, 20);

    effect->setParam(4, 0.0f);
    auto rotor = build(*effect, R"([{"type": "rotor", "speed": 4, "cx": 100, "cy": 100, "radius": 80,
                                     "rates": [0, 2]}])");
    const auto still = paintHooks(*rotor);
    rotor->onTick();
    const auto after = paintHooks(*rotor);
    // Set back to 0, since the turned reels have just raised it.
    differing = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            differing += still.getPixelAt(x, y) != after.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "rates [0, 2] keep [0, 1, 7]: still at speed 0";
}

TEST(LayoutDecor, TheAnimatedDrawingsPaint)
{
    // Full resonance and a slope above the lowest give the filter drawing a shape to show.
    auto effect = testEffect();
    effect->setParam(2, 100.0f);
    effect->setParam(3, 1.0f);
    auto editor = build(*effect, R"([
        {"type": "drumHit", "attack": "Level", "sustain": "Resonance", "x": 10, "baseY": 100, "width": 280,
         "amp": 40, "cap": 44, "gradTop": 56, "gradBottom": 144},
        {"type": "filterResponse", "cutoff": "Cutoff", "resonance": "Resonance", "slope": "Slope", "x": 0, "y": 150,
         "w": 600, "h": 120},
        {"type": "haloRings", "cx": 450, "cy": 80, "r": 70, "sizeParam": "nothing"},
        {"type": "resonanceSpectrum", "depth": "Level", "x": 0, "y": 270, "h": 92, "colour": "ff80c0ff"},
        {"type": "rotor", "speed": "Speed", "cx": 700, "cy": 100, "radius": 80, "style": "drum"},
        {"type": "led", "cx": 880, "cy": 40}])",
                        R"({"w": 920, "h": 380})");
    // Live values are set before the ticks so that the drawings can take them up before the
    // picture is painted.
    effect->gainReductionDb.store(0.8f);
    effect->liveMeters[2].store(1.0f);
    for (int i = 0; i < 30; ++i)
        editor->onTick();
    const auto image = paintHooks(*editor);
    saveArtefact(image, "layouts/decor-drawings");
    EXPECT_GT(opaqueIn(image, {10, 60, 280, 80}), 2000) << "the drum envelope";
    EXPECT_GT(opaqueIn(image, {0, 150, 600, 120}), 5000) << "the filter's filled response";
    // The box is the halo's square: centre (450, 80) less and plus a radius of 70. The rotor's
    // below follows in the same way from (700, 100) and 80.
    EXPECT_GT(opaqueIn(image, {380, 10, 140, 140}), 5000) << "the halo disc";
    EXPECT_GT(opaqueIn(image, {620, 20, 160, 160}), 5000) << "the rotor";

    // Called without a layout, because an envelope with no points has to be handled by the drawing
    // itself.
    DecorDrawings::DrumHit empty;
    empty.n = 0;
    juce::Image blank(juce::Image::ARGB, 600, 400, true);
    {
        // The graphics context ends with this block, so its drawing is finished before the pixels
        // are read.
        juce::Graphics g(blank);
        DecorDrawings::paintDrumHit(g, empty, 0.0f, 0.0f);
    }
    EXPECT_EQ(opaqueIn(blank, blank.getBounds()), 0) << "no envelope points, nothing visible";
}

TEST(DecorDrawings, BothReelStylesDrawFlangeOrBodyPackHubAndSpindle)
{
    juce::Image image(juce::Image::ARGB, 260, 130, true);
    {
        juce::Graphics g(image);
        // The last argument is the angle in degrees; the two reels are turned in opposite
        // directions.
        DecorDrawings::paintTapeReel(g, 65.0f, 60.0f, 55.0f, 35.0f, 20.0f);
        DecorDrawings::paintMachineReel(g, 195.0f, 60.0f, 55.0f, 35.0f, -20.0f);
    }
    saveArtefact(image, "layouts/reels");
    EXPECT_TRUE(coloursNear(image.getPixelAt(65, 60), juce::Colour(0xff101010), 8)) << "the spindle's pin";
    EXPECT_TRUE(coloursNear(image.getPixelAt(195, 60), juce::Colour(0xff111111), 8));
    // Fifty pixels left of the centre is close to the rim of a radius of 55, outside the hub.
    EXPECT_GT(image.getPixelAt(65 - 50, 60).getRed(), 100) << "the tape reel's light flange";
    EXPECT_LT(image.getPixelAt(195 - 50, 60).getRed(), 60) << "the machine reel's dark body";
    // A hole at 20 degrees, 0.32 of the radius out: (65 + 17.6 sin 20, 60 - 17.6 cos 20).
    EXPECT_GT(countPixelsNear(image, {68, 41, 7, 7}, juce::Colour(0xff15171a), 12), 10);
}
