/*
 * Draws the knobs, buttons and needle meters of instrument-style panels. A knob turns its value
 * into a pointer angle and a button shows its toggle state; both give way to a custom painter when
 * one is set and otherwise choose a drawing by kind. The meter splits its work: step() moves a
 * simulated needle towards a reading and asks for a repaint, and paint() only draws the stored
 * position. That movement counts on step() being called at a steady 60 times a second. Gradients
 * and shadows keep a fixed direction, so the light does not turn with a pointer.
 */
#include "effects/layouts/FaceControls.h"

#include "app/Lang.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace
{
constexpr float degToRad = juce::MathConstants<float>::pi / 180.0f;

// Takes radians, with 0 at the top and clockwise positive, the same convention as JUCE's pie
// segments, so pointers and wedges can share angles.
juce::Point<float> polar(float cx, float cy, float angleRadians, float radius)
{
    return {cx + radius * std::sin(angleRadians), cy - radius * std::cos(angleRadians)};
}

juce::Rectangle<float> circle(float cx, float cy, float r)
{
    return {cx - r, cy - r, 2.0f * r, 2.0f * r};
}

// Goes through a path because Graphics::drawLine offers no choice of end caps. The line takes
// whatever colour or gradient is set at the time.
void strokeLine(juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, float width,
                juce::PathStrokeType::EndCapStyle ends)
{
    juce::Path p;
    p.startNewSubPath(a);
    p.lineTo(b);
    g.strokePath(p, juce::PathStrokeType(width, juce::PathStrokeType::curved, ends));
}

// Both styles share the shadow, body and rim. The smooth one gets a shaded metal cap and a pointer
// that starts further out and runs to the rim; the black one gets a thin ring instead.
void paintSmoothOrBlack(juce::Graphics& g, float cx, float cy, float r, float a, bool smooth)
{
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x8c));
    g.fillEllipse(circle(cx + 1.0f, cy + 4.0f, r));
    g.setGradientFill({juce::Colour(0xff4a4b4f), cx - 0.3f * r, cy - 0.45f * r, juce::Colour(0xff060607),
                       cx + 0.9f * r, cy + 0.9f * r, true});
    g.fillEllipse(circle(cx, cy, r));
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1f));
    g.drawEllipse(circle(cx, cy, r - 1.0f), 1.0f);
    if (smooth)
    {
        for (int i = 0; i < 48; ++i)
        {
            // The wedges start every 7.5 degrees but are 7.6 wide; the small overlap hides the
            // hairline gaps that antialiasing would leave between them.
            const float from = 7.5f * (float) i * degToRad, to = (7.5f * (float) i + 7.6f) * degToRad;
            // The grey swings between 150 and 235 and repeats every half turn, giving two opposite
            // bright sectors. The first wedge has sin(0.6) = 0.565, so s is 197 and the colour is
            // 167, 169, 173. The range also keeps the three channels within a byte.
            const int s = (int) (150.0f + 85.0f * std::abs(std::sin(7.5f * (float) i * degToRad + 0.6f)));
            juce::Path wedge;
            wedge.addPieSegment(circle(cx, cy, 0.6f * r), from, to, 0.0f);
            g.setColour(juce::Colour((juce::uint8)(s - 30), (juce::uint8)(s - 28), (juce::uint8)(s - 24)));
            g.fillPath(wedge);
        }
        g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x8c));
        g.drawEllipse(circle(cx, cy, 0.6f * r), 1.2f);
    }
    else
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x1a));
        g.drawEllipse(circle(cx, cy, 0.62f * r), 1.0f);
    }
    g.setColour(juce::Colour(0xfff4f4f4));
    // The pointer is 9 % of the radius wide but at least 2 pixels, so it stays legible on small
    // knobs: r = 30 gives 2.7, r = 20 gives 2.
    strokeLine(g, polar(cx, cy, a, (smooth ? 0.27f : 0.12f) * r),
               polar(cx, cy, a, smooth ? r - 1.0f : 0.9f * r), std::max(0.09f * r, 2.0f),
               juce::PathStrokeType::rounded);
}

// One routine serves two materials: the geometry is shared, and silver changes the colours and
// adds the ticks round the rim. The pointer is a raised wedge that turns on top of a fixed cap.
void paintBakeliteOrSilver(juce::Graphics& g, float cx, float cy, float r, float a, bool silver)
{
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.fillEllipse(circle(cx + 2.0f, cy + 5.0f, r));
    g.setGradientFill({juce::Colour(silver ? 0xfff4f4f6 : 0xff48484d), cx - 0.6f * r, cy - 0.8f * r,
                       juce::Colour(silver ? 0xff5c5f66 : 0xff040405), cx + 0.7f * r, cy + 0.9f * r, true});
    g.fillEllipse(circle(cx, cy, r));
    g.setColour(juce::Colours::white.withAlpha(silver ? 0.55f : 0.2f));
    g.drawEllipse(circle(cx, cy, r - 1.0f), 1.2f);
    if (silver)
    {
        g.setColour(juce::Colour(0xff444444));
        // 48 ticks of 7.5 degrees go once round the rim. They do not follow the pointer angle, so
        // they stand still while the knob turns.
        for (int i = 0; i < 48; ++i)
        {
            const float b = 7.5f * (float) i * degToRad;
            strokeLine(g, polar(cx, cy, b, 0.94f * r), polar(cx, cy, b, r), 1.2f, juce::PathStrokeType::butt);
        }
    }
    // The radius of the raised cap; the highlight ellipse and the cap's gradient scale with it
    // rather than with the whole knob.
    const float c = 0.8f * r;
    g.setGradientFill({juce::Colour(silver ? 0xfffbfbfc : 0xff3a3a3f), cx - 0.5f * c, cy - 0.7f * c,
                       juce::Colour(silver ? 0xff85888f : 0xff09090b), cx + 0.6f * c, cy + 0.8f * c, true});
    g.fillEllipse(circle(cx, cy, c));
    g.setColour(juce::Colours::black.withAlpha(silver ? 0.35f : 0.7f));
    g.drawEllipse(circle(cx, cy, c), 1.0f);
    g.setColour(juce::Colours::white.withAlpha(silver ? 0.35f : 0.09f));
    g.fillEllipse(cx - 0.72f * c, cy - 0.8f * c, c, 0.45f * c);

    // The wedge: a base across the centre, perpendicular to the pointer, narrowing to the tip.
    const juce::Point<float> across{std::cos(a), std::sin(a)};
    // The tip stops just inside the rim. The wedge is 0.34 r wide at the centre and 0.2 r at the
    // tip: 17 and 10 pixels for r = 50.
    const auto tip = polar(cx, cy, a, 0.98f * r);
    juce::Path wedge;
    wedge.startNewSubPath(juce::Point<float>(cx, cy) + across * (0.17f * r));
    wedge.lineTo(tip + across * (0.1f * r));
    wedge.lineTo(tip - across * (0.1f * r));
    wedge.lineTo(juce::Point<float>(cx, cy) - across * (0.17f * r));
    wedge.closeSubPath();
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x73));
    // The shadow is moved in screen space, after the wedge has been turned, so it falls to the
    // lower right at any pointer angle.
    g.fillPath(wedge, juce::AffineTransform::translation(2.0f, 3.0f));
    const auto baseA = juce::Point<float>(cx, cy) + across * (0.17f * r);
    const auto baseB = juce::Point<float>(cx, cy) - across * (0.17f * r);
    // This gradient runs from one corner of the base to the other, so unlike the shadow it turns
    // with the wedge and one flank stays lighter.
    g.setGradientFill({juce::Colour(silver ? 0xffe4e5e8 : 0xff3b3b40), baseA,
                       juce::Colour(silver ? 0xff9a9da4 : 0xff141416), baseB, false});
    g.fillPath(wedge);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x99));
    g.strokePath(wedge, juce::PathStrokeType(1.0f));
    g.setColour(juce::Colour(silver ? 0xff141414 : 0xfff6f6f6));
    strokeLine(g, polar(cx, cy, a, 0.22f * r), polar(cx, cy, a, 0.96f * r), std::max(0.055f * r, 2.0f),
               juce::PathStrokeType::rounded);
}

// Draws a bat switch centred in the component, with the bat up when on and down when off. The nut
// has a fixed size; only the bat adapts to the height.
void paintLever(juce::Graphics& g, float w, float h, bool on)
{
    const float cx = w / 2.0f, cy = h / 2.0f;
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x73));
    g.fillEllipse(circle(cx, cy + 3.0f, 15.0f));
    g.setColour(juce::Colour(0xff06070a));
    g.fillEllipse(circle(cx, cy, 16.0f));
    g.setGradientFill({juce::Colour(0xffe9eaee), cx - 9.0f, cy - 10.0f, juce::Colour(0xff6c6f77), cx + 10.0f,
                       cy + 12.0f, true});
    g.fillEllipse(circle(cx, cy, 12.0f));
    g.setColour(juce::Colour(0xff3b3d43));
    g.drawEllipse(circle(cx, cy, 12.0f), 1.0f);
    g.setColour(juce::Colour(0xff25272b));
    g.fillEllipse(circle(cx, cy, 6.0f));
    // Half the height less 7 leaves room for the 5.5 pixel ball and a small margin: h = 60 gives
    // 23, so the ball ends 1.5 pixels from the edge. Heights of 62 and more stop at 24, and
    // heights of 34 and less stay at 10.
    const float length = juce::jlimit(10.0f, 24.0f, h / 2.0f - 7.0f);
    const juce::Point<float> base{cx, cy}, end{cx, on ? cy - length : cy + length};
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x66));
    strokeLine(g, base.translated(1.5f, 2.0f), end.translated(1.5f, 2.0f), 7.0f,
               juce::PathStrokeType::rounded);
    // The light runs across the bat, from 4 pixels left of its axis to 4 pixels right, which makes
    // the flat stroke look round.
    g.setGradientFill(
        {juce::Colour(0xfffafafc), cx - 4.0f, cy, juce::Colour(0xff8e9199), cx + 4.0f, cy, false});
    strokeLine(g, base, end, 7.0f, juce::PathStrokeType::rounded);
    g.setColour(juce::Colour(0xffe6e6ea));
    g.fillEllipse(circle(end.x, end.y, 5.5f));
    g.setColour(juce::Colour(0xff777a82));
    g.drawEllipse(circle(end.x, end.y, 5.5f), 1.0f);
}
} // namespace

namespace Face
{
Knob::Knob(const ParamInfo& param, int k) : EffectKnob(param), kind(k) {}

Knob::~Knob() = default;

// Uses the slider's own proportion, so a skewed range still sweeps evenly with the drag position:
// 0 gives -150 degrees, 0.5 points straight up and 1 gives +150.
float Knob::pointerAngle()
{
    return (float) valueToProportionOfLength(getValue()) * 300.0f - 150.0f;
}

void Knob::paint(juce::Graphics& g)
{
    const float angle = pointerAngle();
    const auto bounds = getLocalBounds().toFloat();
    // A custom painter replaces the whole drawing and receives degrees; the built-in drawings
    // below take radians.
    if (painter)
    {
        painter(g, bounds, angle);
        return;
    }
    const float cx = bounds.getWidth() / 2.0f, cy = bounds.getHeight() / 2.0f;
    const float r = std::min(bounds.getWidth(), bounds.getHeight()) / 2.0f - 3.0f;
    // The radius leaves a 3 pixel margin, so a component 6 pixels wide or high, or smaller, has
    // nothing to draw, and negative ellipse sizes are avoided.
    if (r <= 0.0f)
        return;
    const float a = angle * degToRad;
    if (kind == bakelite || kind == silver)
        paintBakeliteOrSilver(g, cx, cy, r, a, kind == silver);
    else
        paintSmoothOrBlack(g, cx, cy, r, a, kind != black);
}

Button::Button(const juce::String& name, int k) : juce::Button(name), kind(k)
{
    // Every face button shows an on or off parameter; its owner sets the state, a click does not.
    setToggleable(true);
}

Button::~Button() = default;

// Reads the state and never changes it. Hover and press only tint the stack and chip kinds; the
// key and lever kinds look the same until the toggle state changes.
void Button::paintButton(juce::Graphics& g, bool over, bool down)
{
    const bool on = getToggleState();
    const auto text = getButtonText();
    // The painter takes the flags in the order on, down, over, which differs from the parameter
    // order of this method.
    if (painter)
    {
        painter(g, getLocalBounds().toFloat(), on, down, over, text);
        return;
    }
    const float w = (float) getWidth(), h = (float) getHeight();
    switch (kind)
    {
        case key:
        {
            // A key that is on starts 3 pixels lower but ends at the same bottom edge, h - 1, so
            // it looks pushed in. The text box below moves down by the same 3 pixels.
            if (on)
            {
                g.setColour(juce::Colour(0xff1c1e22));
                g.fillRoundedRectangle(1.0f, 4.0f, w - 2.0f, h - 5.0f, 3.0f);
                g.setColour(juce::Colour(0xffe8963a));
                g.drawRoundedRectangle(1.0f, 4.0f, w - 2.0f, h - 5.0f, 3.0f, 1.4f);
            }
            else
            {
                g.setGradientFill(
                    {juce::Colour(0xfff4f4f6), 0.0f, 1.0f, juce::Colour(0xff8d9097), 0.0f, h - 1.0f, false});
                g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 3.0f);
                g.setColour(juce::Colour(0xff222222));
                g.drawRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 3.0f, 1.0f);
            }
            // Captions of three or more characters use the smaller font to fit the narrow key.
            g.setFont(juce::Font(text.length() >= 3 ? 12.0f : 15.0f, juce::Font::bold));
            g.setColour(juce::Colour(on ? 0xffffd9a8 : 0xff16171a));
            g.drawText(text, juce::Rectangle<float>(1.0f, on ? 4.0f : 1.0f, w - 2.0f, h - 2.0f),
                       juce::Justification::centred, true);
            break;
        }
        case lever:
        case toggle:
            paintLever(g, w, h, on);
            break;
        case stack:
        {
            // The key takes at most 26 pixels at the right and the caption the rest, less a gap of
            // 6: a width of 100 puts the key at 74..100 and the text at 0..68.
            const float u = std::min(w, 26.0f);
            g.setColour(juce::Colour(0xff0d0d0f));
            g.fillRoundedRectangle(w - u, 2.0f, u, h - 4.0f, 2.0f);
            g.setColour(juce::Colours::black);
            g.drawRoundedRectangle(w - u, 2.0f, u, h - 4.0f, 2.0f, 1.0f);
            if (on)
            {
                g.setColour(juce::Colour(0xfff0a030));
                g.fillRect(w - u + 2.0f, h - 8.0f, u - 4.0f, 3.0f);
            }
            else
            {
                // The sheen on the upper half shows only while off, and brightens on hover or
                // press; when on, the amber bar at the bottom takes its place.
                g.setColour(juce::Colours::white.withAlpha(over || down ? 0.09f : 0.05f));
                g.fillRect(w - u + 2.0f, 4.0f, u - 4.0f, (h - 4.0f) / 2.0f);
            }
            g.setFont(juce::Font(13.0f, on ? juce::Font::bold : juce::Font::plain));
            g.setColour(juce::Colour(0xffd8d8da));
            g.drawText(text, juce::Rectangle<float>(0.0f, 0.0f, w - u - 6.0f, h),
                       juce::Justification::centredRight, true);
            break;
        }
        // Also catches kinds that have no case above, so an unknown kind is drawn as a chip.
        default: // chip
        {
            g.setColour(juce::Colour(on ? 0xff5a4326 : over || down ? 0xff3e3e46 : 0xff34343b));
            g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f);
            g.setColour(juce::Colour(on ? 0xffe8963a : 0xff4a4a52));
            g.drawRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 4.0f, 1.0f);
            g.setFont(juce::Font(13.0f, juce::Font::bold));
            g.setColour(juce::Colour(on ? 0xffffd9a8 : 0xffd7d9de));
            g.drawText(text, getLocalBounds().toFloat(), juce::Justification::centred, true);
            break;
        }
    }
}

NeedleMeter::NeedleMeter()
{
    setTitle(Lang::tr("Meter"));
    setDescription(Lang::tr("Needle meter."));
    setAccessible(true);
}

NeedleMeter::~NeedleMeter() = default;

// Advances the needle by one sixtieth of a second towards the reading x. The time step is fixed,
// so a different call rate makes the needle faster or slower.
void NeedleMeter::step(float x)
{
    // Maps the reading to 0..1 of the scale. A VU face spans -20..+3, so 0 VU gives 20/23 = 0.87.
    // A gain reduction face expects x as zero or negative decibels and rests at the right: -8
    // gives 0.6.
    const float t = face == vu ? juce::jlimit(0.0f, 1.0f, (x + 20.0f) / 23.0f)
                               : 1.0f - juce::jlimit(0.0f, 1.0f, -x / 20.0f);
    // A damped spring with a natural rate of about 37.7 radians per second and a damping ratio of
    // 0.8, so the needle overshoots slightly before it settles. From rest at 0 with a target of 1,
    // the first step gives a velocity of 23.7 and a position of 0.39.
    velocity += ((t - position) * 1421.223f - velocity * 60.31858f) / 60.0f;
    // Uses the velocity just updated; taking the old one would make the spring less stable at this
    // step size. The needle may pass the ends of the scale by 5 %, like one resting against its
    // stops.
    position = juce::jlimit(-0.05f, 1.05f, position + velocity / 60.0f);
    // Refreshes the spoken description at most once in 30 steps, half a second at the intended
    // rate, and only when the rounded reading changes, so assistive software is not flooded.
    if (++stepCount >= 30)
    {
        stepCount = 0;
        const int r = (int) std::lround(x);
        if (r != lastReading)
        {
            lastReading = r;
            // The sign is turned for gain reduction, so a reading of -6 is announced as 6
            // decibels.
            setDescription(face == vu
                               ? Lang::tr("Output level ") + juce::String(r) + " VU."
                               : Lang::tr("Gain reduction ") + juce::String(-r) + Lang::tr(" decibels."));
        }
    }
    repaint();
}

// Builds the meter from the bezel inwards, then clips to the dial for the scale, needle and glass.
// It reads the position left by step() and changes nothing.
void NeedleMeter::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // The dial is inset by 11 pixels on each side; the limits keep its size from turning negative
    // in a tiny component.
    const float c = std::max(w - 22.0f, 0.0f), d = std::max(h - 22.0f, 0.0f);
    // The pivot lies below the visible dial, which gives a flat arc. With h = 122, d is 100, the
    // pivot is at y = 133 and the arc peaks at y = 35.
    const float px = 11.0f + c / 2.0f, py = 11.0f + 1.22f * d, reach = 0.98f * d;
    // The scale spans 96 degrees centred on the vertical: 0 is at -48, 0.5 straight up and 1 at
    // +48.
    auto angleOf = [](float p) { return (96.0f * p - 48.0f) * degToRad; };

    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x80));
    g.fillRoundedRectangle(2.5f, 5.0f, w - 2.0f, h - 2.0f, 9.0f);
    g.setGradientFill({juce::Colour(blackBezel ? 0xff2a2a2c : 0xff8a8e96), 0.0f, 1.0f,
                       juce::Colour(blackBezel ? 0xff060607 : 0xff3b3d43), 0.0f, h - 1.0f, false});
    g.fillRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 9.0f);
    g.setColour(juce::Colour(blackBezel ? 0xff000000 : 0xff2a2b2f));
    g.drawRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, 9.0f, 1.5f);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x33));
    g.drawLine(8.0f, 2.0f, w - 8.0f, 2.0f, 1.2f);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x59));
    g.fillRoundedRectangle(8.0f, 8.0f, c + 6.0f, d + 6.0f, 5.0f);

    // From here on drawing is confined to the rounded dial, which hides the part of the needle
    // between the pivot and the dial's lower edge. The caller's clip returns at the end of the
    // method.
    juce::Graphics::ScopedSaveState clip(g);
    juce::Path dial;
    dial.addRoundedRectangle(11.0f, 11.0f, c, d, 6.0f);
    g.reduceClipRegion(dial);
    g.setGradientFill(
        {juce::Colour(0xfffff6d2), px, 11.0f + 1.2f * d, juce::Colour(0xffcdb069), 11.0f, 11.0f, true});
    g.fillRect(11.0f, 11.0f, c, d);

    const juce::Colour red(0xffc4342b), dark(0xff1d1a17);
    for (int k = 0; k <= 20; ++k)
    {
        const float p = (float) k / 20.0f;
        const bool longTick = k % 4 == 0;
        // The red zone is at the loud end of a VU face, but at the left of a gain reduction face,
        // where 16 dB and more are shown.
        const bool hot = face == vu ? p >= 0.8f : p <= 0.2f;
        g.setColour(hot ? red : dark);
        const auto a = polar(px, py, angleOf(p), reach - (longTick ? 14.0f : 7.0f));
        const auto b = polar(px, py, angleOf(p), reach);
        g.drawLine(a.x, a.y, b.x, b.y, longTick ? 2.4f : 1.2f);
    }
    struct Number
    {
        const char* text;
        float p;
    };
    // The positions follow the mapping in step(), (value + 20) / 23 here and 1 - value / 20 below.
    // A change to either mapping has to be repeated in these tables, or the needle will no longer
    // point at its numbers.
    static constexpr Number vuNumbers[] = {{"-20", 0.0f},  {"-10", 0.435f}, {"-5", 0.652f},
                                           {"-2", 0.783f}, {"0", 0.87f},    {"+3", 1.0f}};
    static constexpr Number grNumbers[] = {{"0", 1.0f},  {"4", 0.8f},  {"8", 0.6f},
                                           {"12", 0.4f}, {"16", 0.2f}, {"20", 0.0f}};
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    // Spans give the two tables one type, so they may have different lengths.
    for (const auto& n : face == vu ? std::span<const Number>(vuNumbers) : std::span<const Number>(grNumbers))
    {
        const bool hot = face == vu ? n.p >= 0.87f : n.p <= 0.2f;
        g.setColour(hot ? red : dark);
        const auto at = polar(px, py, angleOf(n.p), reach - 28.0f);
        g.drawText(n.text, juce::Rectangle<float>(26.0f, 14.0f).withCentre(at), juce::Justification::centred,
                   false);
    }
    g.setColour(juce::Colour(0xff3a332a));
    // The cast places the caption on a whole pixel, which keeps its small text sharp.
    g.drawText(face == vu ? juce::String("VU") : Lang::tr("GAIN REDUCTION"),
               juce::Rectangle<float>(11.0f, (float) (int) (0.62f * d) + 11.0f, c, 16.0f),
               juce::Justification::centred, false);

    // The needle ends 6 pixels short of the arc, so it crosses the long ticks without running past
    // them. Its shadow is drawn first, to lie beneath it.
    const auto tip = polar(px, py, angleOf(position), reach - 6.0f);
    g.setColour(juce::Colours::black.withAlpha((juce::uint8) 0x40));
    g.drawLine(px + 3.0f, py + 2.0f, tip.x + 3.0f, tip.y + 2.0f, 2.4f);
    g.setColour(juce::Colour(0xff101010));
    g.drawLine(px, py, tip.x, tip.y, 2.2f);

    juce::Path cover;
    const float coverY = 11.0f + d + 24.0f;
    cover.addPieSegment(circle(px, coverY, 24.0f), -juce::MathConstants<float>::halfPi,
                        juce::MathConstants<float>::halfPi, 0.0f);
    g.setColour(juce::Colour(0xff1a1816));
    g.fillPath(cover);

    // The reflection is painted last because it lies on the glass in front of the needle; it fades
    // from the upper left corner to nothing by the middle of the dial.
    g.setGradientFill({juce::Colours::white.withAlpha((juce::uint8) 0x4c), 11.0f, 11.0f,
                       juce::Colours::white.withAlpha((juce::uint8) 0), px, 11.0f + d / 2.0f, false});
    g.fillRect(11.0f, 11.0f, c, d);
}
} // namespace Face
