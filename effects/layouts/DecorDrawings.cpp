/*
 * Paints the moving and parameter-driven pictures of a panel directly into a Graphics context. The
 * public functions turn their arguments into geometry and colours on each call, and nothing is
 * remembered, so a caller animates by passing a new angle, glow or level. Small helpers supply the
 * shared conventions: square boxes for circles, clockwise angles from the top, and colour scaling.
 * Both reels share one routine for their centre, fed by a table of proportions. Shapes are painted
 * back to front, so the order of the calls is part of the picture.
 */
#include "effects/layouts/DecorDrawings.h"

#include "app/Lang.h"
#include "effects/layouts/LayoutReading.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace
{
constexpr float degToRad = 0.017453292f;

juce::Rectangle<float> box(float a, float b, float d)
{
    return {a, b, d, d};
}

// Converts a clock-style angle to a point: 0 is straight up and angles grow clockwise, because y
// grows downwards. At 90 degrees and distance 10 the result is (cx + 10, cy).
juce::Point<float> at(float cx, float cy, float angleDegrees, float distance)
{
    const float t = angleDegrees * degToRad;
    return {cx + distance * std::sin(t), cy - distance * std::cos(t)};
}

juce::Colour alpha(juce::Colour c, float a)
{
    return LayoutReading::withAlphaFraction(c, a);
}

// Scales the three colour channels and keeps the alpha. The casts drop the fraction, and k has to
// stay within 0..1 for the products to fit a byte; the calls here pass 2/3 and 0.8333.
juce::Colour times(juce::Colour c, float k)
{
    return juce::Colour((juce::uint8)(c.getRed() * k), (juce::uint8)(c.getGreen() * k),
                        (juce::uint8)(c.getBlue() * k), c.getAlpha());
}

juce::Colour towardWhite(juce::Colour c, float p)
{
    return c.interpolatedWith(juce::Colours::white, p);
}

// The first point is the centre of the gradient and the second only sets its radius by its
// distance, so moving either one changes how far the light spreads.
void radial(juce::Graphics& g, juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2)
{
    g.setGradientFill(juce::ColourGradient(c1, x1, y1, c2, x2, y2, true));
}

void strokeLine(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float thickness)
{
    g.drawLine({a, b}, thickness);
}
/** What the two reel styles draw differently in the wound tape, the hub, its holes and the spindle. */
struct ReelCentre
{
    // The lengths in this struct are fractions of the reel radius, while the radius of the wound
    // tape is passed separately in pixels. The reels fill the struct by position, so reordering
    // fields silently swaps their values.
    juce::uint32 packDark, packOutline;
    float hub, hubLight;
    juce::uint32 hubFrom, hubTo, hubOutline;
    float hole, holeDistance;
    juce::uint32 holeColour;
    float spindle;
    juce::uint32 spindleFrom;
    float spindleReach;
    juce::uint32 pin;
};

// Stacks the tape, hub, holes, spindle and pin from the widest to the smallest, each covering the
// middle of the one before. Only the three holes use the angle; the highlights stay put, so the
// light seems fixed while the reel turns.
void paintReelCentre(juce::Graphics& g, float cx, float cy, float R, float P, float angle,
                     const ReelCentre& c)
{
    radial(g, juce::Colour(0xff5a4028), cx - 0.5f * P, cy - 0.6f * P, juce::Colour(c.packDark), cx + P,
           cy + P);
    g.fillEllipse(box(cx - P, cy - P, 2.0f * P));
    g.setColour(juce::Colour(c.packOutline));
    g.drawEllipse(box(cx - P, cy - P, 2.0f * P), 2.0f);
    radial(g, juce::Colour(c.hubFrom), cx - c.hubLight * R, cy - c.hubLight * R, juce::Colour(c.hubTo),
           cx + 0.5f * R, cy + 0.5f * R);
    g.fillEllipse(box(cx - c.hub * R, cy - c.hub * R, 2.0f * c.hub * R));
    g.setColour(juce::Colour(c.hubOutline));
    g.drawEllipse(box(cx - c.hub * R, cy - c.hub * R, 2.0f * c.hub * R), 1.5f);
    g.setColour(juce::Colour(c.holeColour));
    // The holes sit 120 degrees apart: an angle of 30 puts them at 30, 150 and 270 degrees.
    for (int i = 0; i < 3; ++i)
        g.fillEllipse(juce::Rectangle<float>(c.hole * R, c.hole * R)
                          .withCentre(at(cx, cy, angle + 120.0f * (float) i, c.holeDistance * R)));
    radial(g, juce::Colour(c.spindleFrom), cx - 0.1f * R, cy - 0.1f * R, juce::Colour(c.hubTo),
           cx + c.spindleReach * R, cy + c.spindleReach * R);
    g.fillEllipse(box(cx - c.spindle * R, cy - c.spindle * R, 2.0f * c.spindle * R));
    g.setColour(juce::Colour(c.pin));
    g.fillEllipse(box(cx - 0.05f * R, cy - 0.05f * R, 0.1f * R));
}
} // namespace

namespace DecorDrawings
{
// Builds two closed shapes mirrored about baseY. The outline ignores attack and sustain and so
// stays as a reference, while the fill scales its fast part by attack and its slow part by
// sustain.
void paintDrumHit(juce::Graphics& g, const DrumHit& d, float attack, float sustain)
{
    // A setting of 0 gives a factor of 1, +24 doubles that part and -24 removes it.
    const float kA = attack / 24.0f + 1.0f, kS = sustain / 24.0f + 1.0f;
    juce::Path outline, fill;
    outline.startNewSubPath(d.x, d.baseY);
    fill.startNewSubPath(d.x, d.baseY);
    const int n = d.n;
    std::vector<float> xs, ho, hf;
    for (int j = 0; j < n; ++j)
    {
        const float t = (float) j;
        // A ripple between 0.6 and 1.0 that depends only on the sample index, so the shape is
        // identical at each paint and does not flicker.
        const float s = 0.8f + 0.2f * std::sin(3.1f * t) * std::cos(1.7f * t);
        // The fast part falls by exp(-14) over the width and forms the strike; the slow part falls
        // only by exp(-3.2) and forms the tail.
        const float fast = 0.95f * std::exp(-14.0f * t / (float) n);
        const float slow = 0.5f * 0.55f * std::exp(-3.2f * t / (float) n);
        xs.push_back(d.x + (d.width / (float) n) * t);
        ho.push_back(std::min((slow + fast) * d.amp * s, d.amp));
        // The fill has its own ceiling. With the default sizes the first sample is 1.28 * 78 * 0.8
        // = 79.9 high at neutral settings; attack +24 would make it 139, so it stops at the cap of
        // 84.
        hf.push_back(std::min((1.2f * slow * kS + fast * kA) * d.amp * s, d.cap));
    }
    for (int j = 0; j < n; ++j)
    {
        outline.lineTo(xs[(size_t) j], d.baseY - ho[(size_t) j]);
        fill.lineTo(xs[(size_t) j], d.baseY - hf[(size_t) j]);
    }
    // Walks back from right to left below the baseline, so that the closed path runs round the
    // shape without crossing itself.
    for (int j = n - 1; j >= 0; --j)
    {
        outline.lineTo(xs[(size_t) j], d.baseY + ho[(size_t) j]);
        fill.lineTo(xs[(size_t) j], d.baseY + hf[(size_t) j]);
    }
    outline.closeSubPath();
    fill.closeSubPath();
    // The gradient is vertical, so only its y values matter. The fill goes down before the
    // outline, which would otherwise be partly covered.
    g.setGradientFill(juce::ColourGradient(alpha(d.fill, d.fillAlphaTop), 0.0f, d.gradTop,
                                           alpha(d.fill, d.fillAlphaBottom), 0.0f, d.gradBottom, false));
    g.fillPath(fill);
    g.setColour(d.line);
    g.strokePath(outline, juce::PathStrokeType(d.lineWidth));
}

void paintLed(juce::Graphics& g, float cx, float cy, juce::Colour colour, juce::Colour off, float glow)
{
    g.setColour(off);
    g.fillEllipse(box(cx - 6.0f, cy - 6.0f, 12.0f));
    // Below this threshold the lens stays plainly dark. Above it the core starts at about 0.35
    // alpha and becomes opaque at glow 1, and its colour moves up to 35 % towards white.
    if (glow > 0.02f)
    {
        g.setColour(alpha(colour, 0.35f * glow));
        g.fillEllipse(box(cx - 11.0f, cy - 11.0f, 22.0f));
        g.setColour(alpha(towardWhite(colour, 0.35f * glow), 0.35f + 0.65f * glow));
        g.fillEllipse(box(cx - 5.0f, cy - 5.0f, 10.0f));
    }
    // The rim comes last so that the halo, which reaches 5 pixels beyond the lens, does not tint
    // it.
    g.setColour(juce::Colour(0xb2000000));
    g.drawEllipse(box(cx - 6.0f, cy - 6.0f, 12.0f), 1.0f);
}

// Works outwards in: bezel, glass, rings, core, captions, gloss. The caption shows bloomPercent
// while the dimming uses bloom, and neither is derived from the other here, so the caller has to
// keep the two in step.
void paintHaloRings(juce::Graphics& g, const HaloRings& h, float size, float bloomPercent, float bloom,
                    float level, float freeze)
{
    const float cx = h.cx, cy = h.cy, r = h.r;
    const auto c = h.colour;
    // The bezel reaches 7 pixels beyond r on each side; the lower limit keeps a negative radius
    // from giving a negative diameter.
    const float bezel = std::max(2.0f * r + 14.0f, 0.0f);
    g.setColour(juce::Colour(0xff0c0c0e));
    g.fillEllipse(box(cx - r - 7.0f, cy - r - 7.0f, bezel));
    g.setColour(juce::Colour(0xff34353a));
    g.drawEllipse(box(cx - r - 7.0f, cy - r - 7.0f, bezel), 1.0f);
    g.setColour(juce::Colour(0xff050506));
    g.fillEllipse(box(cx - r, cy - r, 2.0f * r));

    // The clip set below holds until the function returns, so the rings, core, captions and gloss
    // are all cut off 8 pixels inside the disc. The saved state then gives the caller its own clip
    // back.
    juce::Graphics::ScopedSaveState saved(g);
    juce::Path clip;
    clip.addEllipse(box(cx - r + 8.0f, cy - r + 8.0f, std::max(2.0f * r - 16.0f, 0.0f)));
    g.reduceClipRegion(clip);

    radial(g, juce::Colour(0xff33222c), cx, cy + 0.1f * r, juce::Colour(0xff0a090c), cx, cy - r);
    g.fillEllipse(box(cx - r, cy - r, 2.0f * r));

    // The diameter of the outermost ring. For r = 100 it runs from 88 * 0.35 * 2 = 61.6 at size 0
    // to 176 at size 1, which stays inside the clip of 184.
    const float spread = (r - 12.0f) * (0.35f + 0.65f * size) * 2.0f;
    const float fade = 0.45f + 0.55f * (1.0f - bloom);
    for (int i = 0; i < 5; ++i)
    {
        const float d = (float) (i + 1) * spread / 5.0f;
        // The rings fade outwards from 0.85 to 0.25 alpha, and full bloom multiplies that by 0.45.
        g.setColour(alpha(c, (0.85f - 0.15f * (float) i) * fade));
        g.drawEllipse(juce::Rectangle<float>(d, d).withCentre({cx, cy}), 1.5f);
    }

    // The core radius grows from 7 to 13 pixels with level; the translucent disc painted over it
    // afterwards is twice as wide.
    const float core = 7.0f + 6.0f * level;
    radial(g, towardWhite(c, 0.6f), cx, cy, times(c, 2.0f / 3.0f), cx + core, cy);
    g.fillEllipse(juce::Rectangle<float>(2.0f * core, 2.0f * core).withCentre({cx, cy}));
    g.setColour(alpha(c, 0.18f + 0.3f * level));
    g.fillEllipse(juce::Rectangle<float>(4.0f * core, 4.0f * core).withCentre({cx, cy}));

    g.setColour(times(c, 0.8333333f).withAlpha((juce::uint8) 0xd9));
    g.setFont(juce::Font(8.5f));
    // Subtracting 6 centres the 12 pixel high text box on the intended y; the captions below do
    // the same.
    g.drawText(Lang::tr("SPACE"), juce::Rectangle<int>((int) cx - 50, (int) (cy - r + 22.0f) - 6, 100, 12),
               juce::Justification::centred, false);
    g.drawText(Lang::tr("BLOOM") + " " + juce::String((int) std::lround(bloomPercent)) + " %",
               juce::Rectangle<int>((int) cx - 60, (int) (cy + r - 28.0f) - 6, 120, 12),
               juce::Justification::centred, false);
    if (freeze > 0.5f)
    {
        g.setColour(juce::Colour(0xffff7aa6));
        g.drawText(juce::String::fromUTF8("\xe2\x97\x8f ") + Lang::tr("FREEZE"),
                   juce::Rectangle<int>((int) cx - 50, (int) (cy + r - 15.0f) - 6, 100, 12),
                   juce::Justification::centred, false);
    }

    // The gloss lies over the captions as well, as a reflection on glass would, so it has to be
    // painted after them.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0x24ffffff), cx - r, cy - r, juce::Colour(0x00ffffff),
                                           cx, cy - 0.2f * r, false));
    g.fillEllipse(box(cx - r, cy - r, 2.0f * r));
}

// Samples the magnitude of a chain of one-pole stages with feedback, then draws it as a filled
// area with a line on top. The x positions use the same logarithmic scale as the grid, which is
// why the curve and the labels line up.
void paintFilterResponse(juce::Graphics& g, const FilterResponse& f, float cutoff, float resonance,
                         float slope)
{
    // Three decades fill the width less a 10 pixel margin on each side. With the default x and w,
    // 20 Hz lands at 50, 200 Hz at 336.7 and 20 kHz at 910.
    auto X = [&f](float hz) { return f.x + 10.0f + (f.w - 20.0f) * std::log10(hz / 20.0f) / 3.0f; };
    if (f.h > 16.0f)
    {
        g.setColour(juce::Colour(0x0dffffff));
        for (float hz : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
            g.fillRect((float) (int) X(hz), f.y + 8.0f, 1.0f, f.h - 16.0f);
    }
    // The slope is rounded and limited to 0..3 and the curve uses one stage more than that. With a
    // single stage b is 0, so resonance has no effect.
    const int n = juce::jlimit(0, 3, (int) std::round(slope));
    const float res = juce::jlimit(0.0f, 1.0f, resonance * 0.01f);
    const float b = n == 3 ? 3.2f : n == 2 ? 5.6f : n == 1 ? 8.0f : 0.0f;
    // The feedback grows with the 1.5th power of resonance, so low settings act gently: with four
    // stages it is 0.14 at 25 % and 1.13 at 100 %.
    const float k = b * 0.3536f * res * std::sqrt(res);
    // Gives back part of the bass that the feedback takes away. At four stages and full resonance
    // the lowest frequencies sit near -4 dB instead of about -6.6 dB.
    const float g0 = 1.0f + 0.3f * k;
    juce::Path curve;
    for (int i = 0; i <= 220; ++i)
    {
        // Equal steps of i are equal frequency ratios, from 20 Hz at 0 to 20 kHz at 220, which
        // lets the x position below be linear in i.
        const double fi = 20.0 * std::pow(1000.0, i / 220.0);
        const double wi = fi / (double) cutoff;
        std::complex<double> z(1.0, 0.0);
        for (int s = 0; s <= n; ++s)
            z *= std::complex<double>(1.0, wi);
        // At the cutoff four stages multiply to -4, so positive feedback shrinks the denominator
        // and raises the curve there. With no feedback the same point is at -12 dB.
        const double m = std::abs(z + std::complex<double>(k, 0.0));
        const double gain = (double) g0 / m;
        // The floor on the gain keeps the logarithm finite; the result is then held to the
        // -48..+24 dB that the plot shows.
        const float level =
            juce::jlimit(-48.0f, 24.0f, (float) (20.0 * std::log10(std::max(gain, 0.000001))));
        // The 72 dB span fills the height less 12 pixels at each end, so 0 dB lies two thirds of
        // the way up. With the default y and h that is y = 138.
        const juce::Point<float> p{f.x + 10.0f + (f.w - 20.0f) * (float) i / 220.0f,
                                   f.y + f.h - 12.0f - (f.h - 24.0f) * (level + 48.0f) / 72.0f};
        if (i == 0)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
    }
    // The area is closed on a copy, since closing the curve itself would also stroke the sides and
    // the baseline.
    auto area = curve;
    area.lineTo(f.x + f.w - 10.0f, f.y + f.h - 12.0f);
    area.lineTo(f.x + 10.0f, f.y + f.h - 12.0f);
    area.closeSubPath();
    g.setGradientFill(juce::ColourGradient(f.accent.withAlpha((juce::uint8) 115), 0.0f, f.y,
                                           f.accent.withAlpha((juce::uint8) 13), 0.0f, f.y + f.h, false));
    g.fillPath(area);
    g.setColour(f.accent);
    g.strokePath(curve, juce::PathStrokeType(2.0f));
    g.setColour(f.ink.withAlpha((juce::uint8) 153));
    g.setFont(juce::Font(10.0f));
    for (int hz : {100, 1000, 10000})
        g.drawText(hz < 1000 ? juce::String(hz) : juce::String(hz / 1000) + "k",
                   juce::Rectangle<int>((int) X((float) hz) - 20, (int) (f.y + f.h) - 14, 40, 12),
                   juce::Justification::centred, true);
}

// A metal reel: the shadow and bright flange are drawn to the full radius, and the tape of radius
// P leaves the rest of the flange visible.
void paintTapeReel(juce::Graphics& g, float cx, float cy, float R, float P, float angle)
{
    g.setColour(juce::Colour(0x8c000000));
    g.fillEllipse(box(cx - R + 2.0f, cy - R + 6.0f, 2.0f * R));
    radial(g, juce::Colour(0xffd9dade), cx - 0.6f * R, cy - 0.7f * R, juce::Colour(0xff5e6168), cx + 0.7f * R,
           cy + 0.8f * R);
    g.fillEllipse(box(cx - R, cy - R, 2.0f * R));
    g.setColour(juce::Colour(0xff2b2d31));
    g.drawEllipse(box(cx - R, cy - R, 2.0f * R), 2.0f);
    paintReelCentre(g, cx, cy, R, P, angle,
                    {0xff261a11, 0xff120c08, 0.5f, 0.4f, 0xffe9eaee, 0xff6a6d75, 0xff3a3c42, 0.22f, 0.32f,
                     0xff15171a, 0.16f, 0xfff2f2f5, 0.16f, 0xff101010});
}

// Has no bright flange: the full disc takes the same dark brown as the edge colour of the tape, so
// the two read as one body.
void paintMachineReel(juce::Graphics& g, float cx, float cy, float R, float P, float angle)
{
    g.setColour(juce::Colour(0x80000000));
    g.fillEllipse(box(cx - R + 2.0f, cy - R + 5.0f, 2.0f * R));
    g.setColour(juce::Colour(0xff2a1d14));
    g.fillEllipse(box(cx - R, cy - R, 2.0f * R));
    paintReelCentre(g, cx, cy, R, P, angle,
                    {0xff2a1d14, 0xff1a110b, 0.56f, 0.3f, 0xfff7f7f9, 0xff6f727a, 0xff555555, 0.24f, 0.34f,
                     0xff17181b, 0.17f, 0xfff7f7f9, 0.15f, 0xff111111});
}

void paintRotor(juce::Graphics& g, float cx, float cy, float R, bool horn, float angle)
{
    g.setColour(juce::Colour(0x80000000));
    g.fillEllipse(box(cx - R + 3.0f, cy - R + 6.0f, 2.0f * R));
    radial(g, juce::Colour(0xff3d2a1a), cx - 0.5f * R, cy - 0.6f * R, juce::Colour(0xff120a05), cx + R,
           cy + R);
    g.fillEllipse(box(cx - R, cy - R, 2.0f * R));
    g.setColour(juce::Colour(0xffb8923c));
    g.drawEllipse(box(cx - R, cy - R, 2.0f * R), 3.0f);
    // The spacing below must match this count: two horns at 180 degrees or three paddles at 120.
    const int blades = horn ? 2 : 3;
    for (int i = 0; i < blades; ++i)
    {
        const float a = angle + (horn ? 180.0f : 120.0f) * (float) i;
        const auto from = at(cx, cy, a, 0.1f * R), to = at(cx, cy, a, 0.85f * R);
        // A horn is a wide bright stroke with a narrow dark one on top, which makes it look
        // hollow.
        if (horn)
        {
            g.setColour(juce::Colour(0xffe9c46a));
            strokeLine(g, from, to, 14.0f);
            g.setColour(juce::Colour(0xff3a2a12));
            strokeLine(g, from, to, 4.0f);
        }
        else
        {
            g.setColour(juce::Colour(0xffd9d3c3));
            strokeLine(g, from, to, 8.0f);
        }
    }
    // The centre cap has a fixed radius of 12 pixels whatever the size of the rotor, and covers
    // the middle after the blades are drawn.
    radial(g, juce::Colour(0xfff3dfa0), cx - 6.0f, cy - 6.0f, juce::Colour(0xff6e5420), cx + 8.0f, cy + 8.0f);
    g.fillEllipse(box(cx - 12.0f, cy - 12.0f, 24.0f));
}

void paintResonanceSpectrum(juce::Graphics& g, float x, float y, float h, juce::Colour colour, float depth)
{
    // Depth 0 leaves the peaks whole and depth 100 leaves a fifth of them, so they shrink from 21
    // to 4.2 pixels but do not vanish.
    const float damp = 1.0f - depth * 0.01f * 0.8f;
    juce::Path p;
    // The trace has 231 points 3.9 pixels apart, so it is always 897 pixels wide; h only moves its
    // baseline.
    for (int i = 0; i <= 230; ++i)
    {
        const float fi = (float) i;
        float s = 0.45f + 0.15f * std::sin(0.09f * fi) + 0.05f * std::sin(0.7f * fi);
        // Each peak is a bell with a standard deviation of 3 samples, so it leaves the
        // neighbouring peaks practically untouched.
        for (float peak : {55.0f, 120.0f, 180.0f})
            s += 0.3f * damp * std::exp(-(fi - peak) * (fi - peak) / 18.0f);
        const juce::Point<float> point{x + 8.0f + 3.9f * fi, y + h - 8.0f - 70.0f * s};
        if (i == 0)
            p.startNewSubPath(point);
        else
            p.lineTo(point);
    }
    g.setColour(colour);
    g.strokePath(p, juce::PathStrokeType(2.0f));
}
} // namespace DecorDrawings
