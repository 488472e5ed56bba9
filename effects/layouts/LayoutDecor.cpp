/*
 * Turns one decor item of a layout into closures that draw it and, where needed, keep it moving.
 * The item is read once, and its values are copied into a hook made of a paint function, an
 * optional step function and a flag; parameters are read afresh whenever a closure runs. Animated
 * types share their state between the paint and step functions through a shared pointer. Types
 * that depend on parameters but do not animate by themselves may add a follower, which remembers
 * the last values and asks for a repaint when they differ. An item that lacks a required parameter
 * is reported in errors and adds nothing.
 */
#include "effects/layouts/LayoutEditor.h"

#include "effects/layouts/DecorDrawings.h"
#include "effects/layouts/LayoutReading.h"
#include "effects/layouts/SkinLayers.h"

#include <cmath>
#include <array>
#include <memory>

using namespace LayoutReading;

namespace
{
/** Envelope points of a drum hit are capped, so a layout cannot make a paint build millions of points. */
constexpr int maxDrumHitPoints = 4096;

float number(const juce::var& item, const char* key, double fallback)
{
    return (float) layoutNumber(item, key, fallback);
}

// Reads an item's "repaint" list as x, y, width and height. Anything but a list of exactly four
// entries gives the fallback. Fractions are cut toward zero, so 12.9 becomes 12 and -3.7 becomes
// -3.
juce::Rectangle<int> repaintArea(const juce::var& item, juce::Rectangle<int> fallback)
{
    const auto value = layoutKey(item, "repaint");
    auto* list = value.getArray();
    if (list == nullptr || list->size() != 4)
        return fallback;
    int v[4];
    // Limited before the cast, because converting a double outside the range of int is undefined
    // behaviour.
    for (int i = 0; i < 4; ++i)
        v[i] = (int) juce::jlimit(-1.0e9, 1.0e9, std::trunc(layoutValueNumber(list->getReference(i), 0.0)));
    return {v[0], v[1], v[2], v[3]};
}

// For optional parameters: a negative index means that the item named none, and the value then
// counts as 0.
float paramValue(const InsertEffect& effect, int index)
{
    return index >= 0 ? effect.getParam(index) : 0.0f;
}

/** A choice of three speeds: the value rounded half away from zero, limited to 0..2. */
int speedChoice(float value)
{
    return juce::jlimit(0, 2, (int) std::round(value));
}
} // namespace

// One branch per type, each ending in a pushed hook or an entry in errors. Checks for required
// parameters come before the push, so a refused item leaves no half-built hook behind. A new type
// needs its own branch ahead of the final else, which reports the type as unknown.
void LayoutEditor::addDecor(const juce::var& item)
{
    const auto type = layoutString(item, "type", {});
    // The closures copy these two pointers, not the objects behind them, so the effect and the
    // editor must both outlive every hook and follower made here.
    InsertEffect* fx = &effect;
    LayoutEditor* editor = this;

    if (type == "text")
    {
        const auto text = translateBraces(layoutString(item, "text", {}));
        const juce::Rectangle<int> area(layoutInt(item, "x", 0), layoutInt(item, "y", 0),
                                        layoutInt(item, "w", 100), layoutInt(item, "h", 14));
        const float size = number(item, "size", 11.0), kerning = number(item, "kerning", 0.0);
        const bool bold = layoutBool(item, "bold", false);
        const auto style = layoutString(item, "style", {});
        const auto colour = layoutColour(item, "colour", "alpha");
        const auto justification = layoutJustification(layoutString(item, "align", "left"));
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             g.setColour(colour);
                             juce::Font font(size);
                             // A named style wins over the bold flag, which counts only when no
                             // style is given.
                             if (style.isNotEmpty())
                                 font.setTypefaceStyle(style);
                             else if (bold)
                                 font.setTypefaceStyle("Bold");
                             if (kerning != 0.0f)
                                 font.setExtraKerningFactor(kerning);
                             g.setFont(font);
                             // Squeezed by up to a quarter before it is shortened: typefaces differ in width
                             // from one system to the next, and a caption cut short reads worse than a
                             // slightly narrower one.
                             g.drawFittedText(text, area, justification, 1, 0.75f);
                         },
                         {},
                         false});
    }
    else if (type == "hline" || type == "vline")
    {
        // Draws n one-pixel lines, dAt apart, from a single item: at 10, dAt 5 and n 3 give lines
        // at 10, 15 and 20. The from and to values are the ends along the line, horizontal or
        // vertical.
        const bool horizontal = type == "hline";
        const int first = layoutInt(item, "at", 0), gap = layoutInt(item, "dAt", 0);
        // At least one line is drawn, and the upper limit bounds the work that a layout can put
        // into each paint.
        const int count = juce::jlimit(1, 4096, layoutInt(item, "n", 1));
        const float from = number(item, "from", 0.0), to = number(item, "to", 0.0);
        const auto colour = layoutColour(item, "colour", "alpha");
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             // Written as a negated comparison so that a NaN end, like an empty or
                             // reversed span, draws nothing.
                             if (!(to > from))
                                 return;
                             g.setColour(colour);
                             for (int i = 0; i < count; ++i)
                             {
                                 const float at = (float) (first + i * gap);
                                 if (horizontal)
                                     g.fillRect(from, at, to - from, 1.0f);
                                 else
                                     g.fillRect(at, from, 1.0f, to - from);
                             }
                         },
                         {},
                         false});
    }
    else if (type == "roundRect")
    {
        // Has up to four layers, each switched on by its own key and painted in a fixed order:
        // flat fill, free gradient, vertical gradient, outline. A later layer covers an earlier
        // one, so the outline stays on top.
        const juce::Rectangle<float> area(number(item, "x", 0.0), number(item, "y", 0.0),
                                          number(item, "w", 10.0), number(item, "h", 10.0));
        const float radius = number(item, "radius", 0.0), strokeWidth = number(item, "strokeWidth", 1.0);
        const bool hasFill = layoutHas(item, "fill"), hasStroke = layoutHas(item, "stroke");
        const auto fill = layoutColour(item, "fill", "fillAlpha");
        const auto stroke = layoutColour(item, "stroke", "strokeAlpha");
        const auto grad = layoutKey(item, "grad");
        // The gradient below is built even if "grad" is missing; this flag is what keeps it from
        // being painted.
        const bool hasGrad = grad.getDynamicObject() != nullptr;
        const juce::ColourGradient gradient(layoutPlainColour(grad, "c1", ""), number(grad, "x1", 0.0),
                                            number(grad, "y1", 0.0), layoutPlainColour(grad, "c2", ""),
                                            number(grad, "x2", 0.0), number(grad, "y2", 0.0), false);
        const bool hasTop = layoutHas(item, "fillTop");
        const auto topText = layoutString(item, "fillTop", {});
        // A missing "fillBottom" takes the colour text of "fillTop", so giving the top alone
        // results in a flat fill. Both points have x = 0 and the y of the area's edges, which
        // makes the gradient run straight down.
        const juce::ColourGradient vertical(layoutHexColour(topText), 0.0f, area.getY(),
                                            layoutPlainColour(item, "fillBottom", topText.toRawUTF8()), 0.0f,
                                            area.getBottom(), false);
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             if (hasFill)
                             {
                                 g.setColour(fill);
                                 g.fillRoundedRectangle(area, radius);
                             }
                             if (hasGrad)
                             {
                                 g.setGradientFill(gradient);
                                 g.fillRoundedRectangle(area, radius);
                             }
                             if (hasTop)
                             {
                                 g.setGradientFill(vertical);
                                 g.fillRoundedRectangle(area, radius);
                             }
                             if (hasStroke)
                             {
                                 g.setColour(stroke);
                                 g.drawRoundedRectangle(area, radius, strokeWidth);
                             }
                         },
                         {},
                         false});
    }
    else if (type == "drumHit")
    {
        // Both parameters are needed for the curve, and a negative index means that one was not
        // found, so the item is refused here and not checked again at each paint.
        const int attack = paramIndex(layoutKey(item, "attack")),
                  sustain = paramIndex(layoutKey(item, "sustain"));
        if (attack < 0 || sustain < 0)
        {
            errors.add("drumHit needs the parameters attack and sustain");
            return;
        }
        DecorDrawings::DrumHit d;
        d.x = number(item, "x", 44.0);
        d.baseY = number(item, "baseY", 265.0);
        d.width = number(item, "width", 536.0);
        d.n = juce::jlimit(0, maxDrumHitPoints, layoutInt(item, "n", 270));
        d.amp = number(item, "amp", 78.0);
        d.cap = number(item, "cap", 84.0);
        d.gradTop = number(item, "gradTop", 190.0);
        d.gradBottom = number(item, "gradBottom", 340.0);
        d.fill = layoutPlainColour(item, "fill", "ffffb347");
        d.fillAlphaTop = number(item, "fillAlphaTop", 0.9);
        d.fillAlphaBottom = number(item, "fillAlphaBottom", 0.2);
        d.line = layoutColour(item, "line", "lineAlpha");
        d.lineWidth = number(item, "lineWidth", 1.3);
        // The default area suits the default position and size and does not follow x, baseY or
        // width. An item that moves or enlarges the drawing has to give its own "repaint" list, or
        // parts of it will not be redrawn when a parameter changes.
        const auto area = repaintArea(item, {30, 170, 560, 190});
        // Held by shared pointer because the follower may be copied with its closure, and because
        // a lambda that is not mutable cannot change a captured value. The start value lies far
        // from usual settings, so the first run asks for a repaint.
        auto seen = std::make_shared<std::pair<float, float>>(-999.0f, -999.0f);
        hooks.push_back({[=](juce::Graphics& g)
                         { DecorDrawings::paintDrumHit(g, d, fx->getParam(attack), fx->getParam(sustain)); },
                         {},
                         false});
        followers.push_back(
            [=]
            {
                // The painter reads the parameters itself; the follower only has to notice that
                // the pair differs from the last one seen.
                const std::pair<float, float> now{fx->getParam(attack), fx->getParam(sustain)};
                if (now != *seen)
                {
                    *seen = now;
                    editor->repaint(area);
                }
            });
    }
    else if (type == "led")
    {
        const float cx = number(item, "cx", 0.0), cy = number(item, "cy", 0.0);
        const auto colour = layoutPlainColour(item, "colour", "ffffb347");
        const auto off = layoutPlainColour(item, "off", "ff2a1a0c");
        // The step function writes this brightness and the paint function reads it, so both
        // closures must hold the same object and not a copy each.
        auto glow = std::make_shared<float>(0.0f);
        // A 26 pixel square around the centre, so a flickering lamp does not redraw the whole
        // panel.
        const juce::Rectangle<int> area((int) cx - 13, (int) cy - 13, 26, 26);
        hooks.push_back({[=](juce::Graphics& g) { DecorDrawings::paintLed(g, cx, cy, colour, off, *glow); },
                         [=]
                         {
                             // Maps the input level from -50..-10 dB to 0..1: -30 dB gives 20 / 40
                             // = 0.5, and anything above -10 dB is full brightness.
                             const float target =
                                 juce::jlimit(0.0f, 1.0f, (fx->inputLevelDb() + 50.0f) / 40.0f);
                             // Rises at once but falls by 14 percent per step: after a peak of 1.0
                             // with no input, the next values are 0.86 and 0.74.
                             const float next = std::max(*glow * 0.86f, target);
                             // Changes of 0.02 or less are neither stored nor repainted, unless
                             // they take the brightness to or from exactly zero.
                             if (std::abs(next - *glow) <= 0.02f && ((next == 0.0f) == (*glow == 0.0f)))
                                 return;
                             *glow = next;
                             editor->repaint(area);
                         },
                         false});
    }
    else if (type == "haloRings")
    {
        DecorDrawings::HaloRings h;
        h.cx = number(item, "cx", 0.0);
        h.cy = number(item, "cy", 0.0);
        h.r = number(item, "r", 100.0);
        h.colour = layoutPlainColour(item, "colour", "ffe08aab");
        const int sizeParam = paramIndex(layoutKey(item, "sizeParam"));
        const int bloomParam = paramIndex(layoutKey(item, "bloomParam"));
        // Smoothed copies of the three readings, filled by the step function and handed to the
        // painter: gain reduction first, then live meters 1 and 2.
        auto state = std::make_shared<std::array<float, 3>>(std::array<float, 3>{0.0f, 0.0f, 0.0f});
        // The square reaches 10 pixels beyond the radius on each side: a radius of 100 gives a
        // side of 220.
        const int side = (int) (2.0f * h.r + 20.0f);
        const juce::Rectangle<int> area((int) h.cx - side / 2, (int) h.cy - side / 2, side, side);
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             // The size parameter is a percentage turned into a fraction. Without
                             // one the rings keep a fixed size of 0.6, and a missing bloom
                             // parameter counts as 0.
                             const float size = sizeParam >= 0 ? fx->getParam(sizeParam) * 0.01f : 0.6f;
                             DecorDrawings::paintHaloRings(g, h, size, paramValue(*fx, bloomParam),
                                                           (*state)[0], (*state)[1], (*state)[2]);
                         },
                         [=]
                         {
                             // Relaxed loads are enough, because each reading stands alone and no
                             // other data depends on the order in which they are seen.
                             const float targets[3] = {fx->gainReductionDb.load(std::memory_order_relaxed),
                                                       fx->liveMeters[1].load(std::memory_order_relaxed),
                                                       fx->liveMeters[2].load(std::memory_order_relaxed)};
                             bool changed = false;
                             for (size_t i = 0; i < 3; ++i)
                             {
                                 // Moves 35 percent of the remaining way per step: from 0 toward
                                 // 10 the values are 3.5, then 5.775. Once a step shrinks to 0.004
                                 // or less the value rests, about 0.011 from its target, and a
                                 // steady signal causes no more repaints.
                                 const float step = (targets[i] - (*state)[i]) * 0.35f;
                                 if (std::abs(step) > 0.004f)
                                 {
                                     (*state)[i] += step;
                                     changed = true;
                                 }
                             }
                             if (changed)
                                 editor->repaint(area);
                         },
                         false});
    }
    else if (type == "skinPlate")
    {
        // The skin is looked up once, while the layout is being built. If the result is not an
        // object, the hook stays in place but paints nothing.
        const auto skin = skinFor(item);
        const juce::Rectangle<float> area(number(item, "x", 0.0), number(item, "y", 0.0),
                                          number(item, "w", 100.0), number(item, "h", 100.0));
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             if (skin.getDynamicObject() != nullptr)
                                 SkinLayers::paintSkinLayers(g, skin, area, 0.0f, {}, {});
                         },
                         {},
                         false});
    }
    else if (type == "rect")
    {
        // Takes whole-number coordinates, unlike the rounded rectangle and the ellipse, so its
        // edges fall on pixel boundaries at a scale of one.
        const juce::Rectangle<int> area(layoutInt(item, "x", 0), layoutInt(item, "y", 0),
                                        layoutInt(item, "w", 10), layoutInt(item, "h", 10));
        const auto colour = layoutColour(item, "colour", "alpha");
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             g.setColour(colour);
                             g.fillRect(area);
                         },
                         {},
                         false});
    }
    else if (type == "line")
    {
        const juce::Line<float> line(number(item, "x1", 0.0), number(item, "y1", 0.0),
                                     number(item, "x2", 0.0), number(item, "y2", 0.0));
        const float thickness = number(item, "thickness", 1.0);
        const auto colour = layoutColour(item, "colour", "alpha");
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             g.setColour(colour);
                             g.drawLine(line, thickness);
                         },
                         {},
                         false});
    }
    else if (type == "ellipse")
    {
        const juce::Rectangle<float> area(number(item, "x", 0.0), number(item, "y", 0.0),
                                          number(item, "w", 10.0), number(item, "h", 10.0));
        const auto colour = layoutColour(item, "colour", "alpha");
        // The opacity can follow a parameter in percent: a value of 50 with alphaScale 0.8 and
        // alphaBase 0.1 gives 0.5 * 0.8 + 0.1 = 0.5. Without alphaParam the item's own colour and
        // alpha are used unchanged.
        const int alphaParam = paramIndex(layoutKey(item, "alphaParam"));
        const float base = number(item, "alphaBase", 0.0), scale = number(item, "alphaScale", 0.0);
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             // Works on a copy, since the captured colour is the starting point
                             // for each paint.
                             auto c = colour;
                             if (alphaParam >= 0)
                                 c = withAlphaFraction(c, fx->getParam(alphaParam) * 0.01 * scale + base);
                             g.setColour(c);
                             g.fillEllipse(area);
                         },
                         {},
                         false});
    }
    else if (type == "filterResponse")
    {
        // All three parameters shape the curve, so none has a fallback and one missing name
        // refuses the whole item.
        const int cutoff = paramIndex(layoutKey(item, "cutoff"));
        const int resonance = paramIndex(layoutKey(item, "resonance"));
        const int slope = paramIndex(layoutKey(item, "slope"));
        if (cutoff < 0 || resonance < 0 || slope < 0)
        {
            errors.add("filterResponse needs cutoff, resonance and slope");
            return;
        }
        DecorDrawings::FilterResponse f;
        f.x = number(item, "x", 40.0);
        f.y = number(item, "y", 90.0);
        f.w = number(item, "w", 880.0);
        f.h = number(item, "h", 132.0);
        f.accent = layoutPlainColour(item, "accent", "ffffb347");
        f.ink = layoutPlainColour(item, "ink", "ffe8e9ec");
        // As with the drum hit, this default matches the default position only, so an item with
        // its own x, y, w or h should name its repaint area too.
        const auto area = repaintArea(item, {40, 90, 880, 130});
        auto signature = std::make_shared<float>(-1.0f);
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             DecorDrawings::paintFilterResponse(g, f, fx->getParam(cutoff),
                                                                fx->getParam(resonance), fx->getParam(slope));
                         },
                         {},
                         false});
        followers.push_back(
            [=]
            {
                // Folds the three parameters into one float for the comparison: resonance 0.5,
                // cutoff 1000 and slope 1 give 500 + 1000 + 100000 = 101500.
                const float now = fx->getParam(resonance) * 1000.0f + fx->getParam(cutoff) +
                                  fx->getParam(slope) * 100000.0f;
                if (now != *signature || std::isnan(now))
                {
                    *signature = now;
                    editor->repaint(area);
                }
            });
    }
    else if (type == "tapeReels")
    {
        const int speed = paramIndex(layoutKey(item, "speed"));
        if (speed < 0)
        {
            errors.add("tapeReels needs the parameter speed");
            return;
        }
        // Optional, unlike the speed: a negative index here means that the reels never stop.
        const int transport = paramIndex(layoutKey(item, "in"));
        const bool machine = layoutString(item, "style", "reel") == "machine";
        // The turn per step in degrees, as base plus speed choice times step. The defaults give
        // 1.2, 2.5 and 3.8 for the three speeds.
        const float base = number(item, "base", 1.2), step = number(item, "step", 1.3);
        struct Reel
        {
            float cx, cy, radius, pack;
        };
        // Without a "reels" list this stays empty and the item draws nothing. The vector is copied
        // into the paint closure, so it may go out of scope here.
        std::vector<Reel> reels;
        if (auto* list = layoutKey(item, "reels").getArray())
            for (const auto& r : *list)
                reels.push_back({number(r, "cx", 0.0), number(r, "cy", 0.0), number(r, "radius", 50.0),
                                 number(r, "pack", 30.0)});
        const auto area = repaintArea(item, {0, 40, width, 250});
        auto angle = std::make_shared<float>(0.0f);
        hooks.push_back({[=](juce::Graphics& g)
                         {
                             for (size_t i = 0; i < reels.size(); ++i)
                             {
                                 const auto& r = reels[i];
                                 // All reels share one angle; the first turns with it and the
                                 // others turn the opposite way.
                                 const float a = i == 0 ? *angle : -*angle;
                                 if (machine)
                                     DecorDrawings::paintMachineReel(g, r.cx, r.cy, r.radius, r.pack, a);
                                 else
                                     DecorDrawings::paintTapeReel(g, r.cx, r.cy, r.radius, r.pack, a);
                             }
                         },
                         [=]
                         {
                             // Only the machine style obeys the transport parameter, which counts
                             // as off at 0.5 or below. A stopped reel keeps its angle, so it goes
                             // on from the same position.
                             const bool stopped =
                                 machine && transport >= 0 && fx->getParam(transport) <= 0.5f;
                             // The sum is wrapped at 360 to keep the angle small, since a float
                             // that grew without end would lose the fine steps: 359 + 3.8 becomes
                             // 2.8.
                             const float d =
                                 stopped ? 0.0f : base + (float) speedChoice(fx->getParam(speed)) * step;
                             *angle = std::fmod(*angle + d, 360.0f);
                             editor->repaint(area);
                         },
                         false});
    }
    else if (type == "rotor")
    {
        const int speed = paramIndex(layoutKey(item, "speed"));
        if (speed < 0)
        {
            errors.add("rotor needs the parameter speed");
            return;
        }
        const float cx = number(item, "cx", 0.0), cy = number(item, "cy", 0.0),
                    radius = number(item, "radius", 90.0);
        // A missing style means horn; any other word selects the second look.
        const bool horn = layoutString(item, "style", "horn") == "horn";
        // Degrees per step for the three speed choices, so by default the first one stands still.
        // The layout's list replaces them only if it has exactly three entries; a negative rate
        // turns the rotor backwards, as fmod keeps the sign.
        std::array<float, 3> rates{0.0f, 1.0f, 7.0f};
        if (auto* list = layoutKey(item, "rates").getArray(); list != nullptr && list->size() == 3)
            for (int i = 0; i < 3; ++i)
                rates[(size_t) i] = (float) layoutValueNumber(list->getReference(i), 0.0);
        const auto area = repaintArea(item, {40, 80, 330, 340});
        auto angle = std::make_shared<float>(0.0f);
        // speedChoice limits its result to 0..2, which keeps the index inside the three rates
        // whatever the parameter holds.
        hooks.push_back(
            {[=](juce::Graphics& g) { DecorDrawings::paintRotor(g, cx, cy, radius, horn, *angle); },
             [=]
             {
                 *angle = std::fmod(*angle + rates[(size_t) speedChoice(fx->getParam(speed))], 360.0f);
                 editor->repaint(area);
             },
             false});
    }
    else if (type == "resonanceSpectrum")
    {
        // Only the index is fixed here; the depth itself is read at each paint, so the drawing
        // shows the value that holds at that moment.
        const int depth = paramIndex(layoutKey(item, "depth"));
        if (depth < 0)
        {
            errors.add("resonanceSpectrum needs the parameter depth");
            return;
        }
        const float x = number(item, "x", 40.0), y = number(item, "y", 92.0), h = number(item, "h", 92.0);
        const auto colour = layoutColour(item, "colour", "alpha");
        hooks.push_back({[=](juce::Graphics& g)
                         { DecorDrawings::paintResonanceSpectrum(g, x, y, h, colour, fx->getParam(depth)); },
                         {},
                         false});
    }
    else
        errors.add("unknown decor type " + type);
}
