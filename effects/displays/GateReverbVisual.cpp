/*
 * Draws the gate reverb and non-linear reverb displays and turns handle drags into parameter
 * writes. In both classes paintContent computes the time span, pre-delay and graph rectangle and
 * stores them in members, which xOf, the hit tests and the drags then read. A paint must therefore
 * come first for the mouse to match the picture. Mouse-down latches what was hit, mouse-drag
 * converts the pointer to milliseconds and writes through snapForDrag, and mouse-up releases it.
 * The bars take their irregular look from noiseHash, which depends on nothing but its arguments.
 */
#include "effects/displays/GateReverbVisual.h"

#include "app/KnobSteps.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/InsertEffect.h"

#include <cmath>
#include <cstdint>

namespace
{
const juce::Colour amber(0xfff0b44a);

// The exponent makes the tail fall by 60 dB in decay seconds after the pre-delay: with a decay of
// 2.5 s, 1.25 s gives 10^-1.5, about 0.032. The decay must be above zero; paintContent limits it
// to at least 0.1.
float tailAmplitude(float t, float pre, float decay) noexcept
{
    return t < pre ? 0.0f : std::pow(10.0f, -3.0f * (t - pre) / decay);
}

juce::String msText(float seconds)
{
    return formatParamNumber(seconds * 1000.0, 1);
}

void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, juce::Justification j,
              juce::Colour colour)
{
    g.setColour(colour);
    g.drawText(text, r, j, true);
}
} // namespace

float noiseHash(unsigned index, unsigned seed) noexcept
{
    // Unsigned arithmetic wraps by definition, so the mixing is the same on each run. The last
    // step keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result stays
    // below 1.
    std::uint32_t b = (std::uint32_t) seed * 40503u ^ (std::uint32_t) index * 0x9e3779b1u;
    b ^= b >> 15;
    b *= 0x85ebca77u;
    return (float) ((b ^ (b >> 13)) & 0xffffffu) / 16777216.0f;
}

float snapForDrag(const ParamInfo& info, float value, juce::ModifierKeys modifiers) noexcept
{
    // The parameter's own step of 1 or more wins even while Ctrl is held. A range of exactly 10
    // without Ctrl takes the step of 1.
    const float step = info.step >= 1.0f                                       ? info.step
                       : modifiers.isCtrlDown() || info.max - info.min < 10.0f ? 0.1f
                                                                               : 1.0f;
    return (float) KnobSteps::snap(value, info.min, info.max, step);
}

GateReverbVisual::GateReverbVisual(InsertEffect& fx) : Visual(fx, "Gate") {}

float GateReverbVisual::xOf(float t) const noexcept
{
    // Division by timeSpan needs no guard: it starts at 0.7 and paintContent never sets it below
    // 0.3.
    return graphArea.getX() + t * graphArea.getWidth() / timeSpan;
}

void GateReverbVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float pre = paramValue("Pre-Delay", 5.0f) / 1000.0f;
    const float holdTime = paramValue("Hold", 250.0f) / 1000.0f;
    const float rel = paramValue("Release", 40.0f) / 1000.0f;
    const float decay = juce::jmax(paramValue("Decay", 2.5f), 0.1f);
    // The factor leaves room to the right of the release handle. The fallback values 5, 250 and 40
    // ms add up to 295 ms and give a span of about 428 ms, so the envelope ends at 1 / 1.45, about
    // 69% of the width.
    timeSpan = juce::jmax(1.45f * (pre + holdTime + rel), 0.3f);
    preDelay = pre;
    hold = holdTime;

    // The key meter takes up to 30 pixels and the gap up to 6 of what remains, so the graph width
    // cannot go negative: an area 20 wide gives kw 20, gap 0 and gw 0. In height, 16 pixels above
    // and 14 below are kept for captions.
    const float kw = juce::jmin(area.getWidth(), 30.0f);
    const float gap = juce::jmin(area.getWidth() - kw, 6.0f);
    const float gx = area.getX() + kw + gap, gy = area.getY() + 16.0f, gw = area.getWidth() - kw - gap;
    const float gh = juce::jmax(juce::jmax(area.getBottom() - gy, 0.0f) - 14.0f, 0.0f);
    graphArea = {gx, gy, gw, gh};
    const float centre = gy + 0.5f * gh, amp = 0.42f * gh;
    const bool open = liveMeter(0) > -6.0f;
    const int columns = (int) gw;
    drawGrid(g, graphArea, 8, 4);

    juce::Path ungated;
    for (int i = 0; i < columns; i += 2)
    {
        const float y = centre - amp * tailAmplitude((float) i * timeSpan / (float) columns, pre, decay);
        if (i == 0)
            ungated.startNewSubPath(gx, y);
        else
            ungated.lineTo(gx + (float) i, y);
    }
    juce::Path dashed;
    const float dashes[] = {4.0f, 4.0f};
    // The dashed stroke comes back as outlines, so it is filled, not stroked.
    juce::PathStrokeType(1.0f).createDashedStroke(dashed, ungated, dashes, 2);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x40));
    g.fillPath(dashed);
    g.setFont(juce::Font(9.5f));
    drawText(g, Lang::tr("without the gate"), {gx + 0.6f * gw, gy, 0.4f * gw, gh},
             juce::Justification::topLeft, juce::Colours::white.withAlpha((juce::uint8) 0x59));

    g.setColour(accentColour().withAlpha(open ? 0.95f : 0.55f));
    for (int j = 0; j < columns; ++j)
    {
        // The gate factor e is 0 before the hit, 1 during the hold and then falls in a straight
        // line over the release. With 5, 250 and 40 ms, t = 275 ms is 20 ms into the release and
        // gives 0.5. The limit of 0.001 s keeps a zero release from dividing by zero.
        const float t = (float) j * timeSpan / (float) columns;
        const float e = t < pre ? 0.0f
                        : t < pre + holdTime
                            ? 1.0f
                            : juce::jmax(1.0f - (t - pre - holdTime) / juce::jmax(rel, 0.001f), 0.0f);
        // The noise scales each bar to between 0.55 and 1 of the decaying level. Using the column
        // as the index keeps the pattern still while the parameters move.
        const float q = (noiseHash((unsigned) j, 3) * 0.45f + 0.55f) *
                        std::pow(10.0f, -3.0f * juce::jmax(t - pre, 0.0f) / decay) * e * amp;
        if (q > 0.3f)
            g.fillRect(gx + (float) j, centre - q, 1.0f, 2.0f * q);
    }

    g.setColour(juce::Colours::white);
    g.fillRect(xOf(pre) - 1.5f, centre - 1.1f * amp, 3.0f, 2.2f * amp);
    drawText(g, Lang::tr("HIT"), {xOf(pre) + 2.0f, gy - 2.0f, 40.0f, 16.0f}, juce::Justification::topLeft,
             juce::Colours::white);

    // The hold handle sits at the top of the envelope and the release handle at the bottom;
    // handleAt relies on this to tell them apart when they are close.
    const float low = gy + gh - 1.0f, high = gy + 2.0f;
    const juce::Point<float> holdHandle(xOf(pre + holdTime), high),
        releaseHandle(xOf(pre + holdTime + rel), low);
    juce::Path envelope;
    envelope.startNewSubPath(gx, low);
    envelope.lineTo(xOf(pre), low);
    envelope.lineTo(xOf(pre), high);
    envelope.lineTo(holdHandle);
    envelope.lineTo(releaseHandle);
    envelope.lineTo(gx + gw, low);
    g.setColour(amber);
    g.strokePath(envelope, juce::PathStrokeType(2.0f));
    for (const auto handle : {holdHandle, releaseHandle})
    {
        const juce::Rectangle<float> dot(handle.x - 5.0f, handle.y - 5.0f, 10.0f, 10.0f);
        g.setColour(amber);
        g.fillEllipse(dot);
        g.setColour(juce::Colour(0xff121215));
        g.drawEllipse(dot, 1.5f);
    }
    // The label is at least 90 pixels wide, so a short hold does not squeeze its text.
    drawText(g, Lang::tr("HOLD ") + msText(holdTime) + " ms",
             {xOf(pre), gy + 4.0f, juce::jmax(xOf(pre + holdTime) - xOf(pre), 90.0f), 16.0f},
             juce::Justification::centred, amber);
    drawText(g, Lang::tr("RELEASE ") + msText(rel) + " ms",
             {releaseHandle.x + 4.0f, gy + gh - 18.0f, 120.0f, 16.0f}, juce::Justification::centredLeft,
             amber);
    drawText(g, "0", {gx - 4.0f, gy + gh, 30.0f, 14.0f}, juce::Justification::centredLeft,
             onPanel(Theme::textDim));
    drawText(g, juce::String(std::lround(timeSpan * 1000.0f)) + " ms",
             {gx + gw - 70.0f, gy + gh, 74.0f, 14.0f}, juce::Justification::centredRight,
             onPanel(Theme::textDim));

    const float cx = area.getX() + kw / 2.0f;
    // Maps -60..0 dB to the meter from bottom to top, so a threshold of -30 dB lies in the middle.
    // The level bar and the threshold mark share this scale.
    const auto yOfLevel = [&](float db)
    { return gy + gh - gh * juce::jlimit(0.0f, 1.0f, (db + 60.0f) / 60.0f); };
    g.setColour(juce::Colour(0xff151517));
    g.fillRoundedRectangle(cx - 6.0f, gy, 12.0f, gh, 2.0f);
    const float level = yOfLevel(liveMeter(1));
    g.setColour(Theme::meterGreen);
    g.fillRect(cx - 5.0f, level, 10.0f, gy + gh - 1.0f - level);
    const float threshold = yOfLevel(paramValue("Threshold", -30.0f));
    g.setColour(amber);
    g.fillRect(cx - 10.0f, threshold - 1.0f, 20.0f, 2.0f);
    drawText(g, Lang::tr("THR"), {area.getX() - 4.0f, threshold - 15.0f, 40.0f, 14.0f},
             juce::Justification::centred, amber);
    drawText(g, Lang::tr("KEY"), {area.getX() - 4.0f, gy + gh, 40.0f, 14.0f}, juce::Justification::centred,
             onPanel(Theme::textDim));

    if (open)
    {
        g.setColour(amber.withAlpha((juce::uint8) 0x59));
        g.fillEllipse(cx - 9.0f, gy - 18.0f, 18.0f, 18.0f);
    }
    g.setColour(open ? amber : juce::Colour(0xff3a3226));
    g.fillEllipse(cx - 5.0f, gy - 14.0f, 10.0f, 10.0f);
    drawText(g, open ? Lang::tr("GATE OPEN") : Lang::tr("GATE SHUT"), {gx, gy - 16.0f, gw, 16.0f},
             juce::Justification::centredRight, open ? amber : juce::Colour(0xff6a5a40));
}

int GateReverbVisual::handleAt(juce::Point<float> p) const
{
    if (!graphArea.expanded(6.0f).contains(p))
        return 0;
    // The pre-delay and hold are those of the last paint, while the release is read from the
    // parameter now.
    const float hx = xOf(preDelay + hold);
    const float rx = xOf(preDelay + hold + paramValue("Release", 40.0f) / 1000.0f);
    // The release is tested first but just in the lower half, so both handles stay reachable when
    // a short release brings them within 9 pixels of each other. The hold handle answers at any
    // height of the graph.
    if (std::abs(p.x - rx) < 9.0f && p.y > graphArea.getY() + graphArea.getHeight() / 2.0f)
        return 2;
    return std::abs(p.x - hx) < 9.0f ? 1 : 0;
}

void GateReverbVisual::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(handleAt(e.position) != 0 ? juce::MouseCursor::LeftRightResizeCursor
                                             : juce::MouseCursor::NormalCursor);
}

void GateReverbVisual::mouseDown(const juce::MouseEvent& e)
{
    // The target is kept until mouse-up, so the drag goes on when the pointer leaves the handle.
    dragTarget = handleAt(e.position);
}

void GateReverbVisual::mouseDrag(const juce::MouseEvent& e)
{
    if (dragTarget == 0)
        return;
    // The span follows hold and release, so the axis rescales during a drag and each event uses
    // the span of the latest paint. In a graph 364 wide with a span of 428 ms, a pointer 182
    // pixels in is at 214 ms; a pre-delay of 5 ms makes that a hold of 209 ms.
    const float t = (e.position.x - graphArea.getX()) / juce::jmax(graphArea.getWidth(), 1.0f) * timeSpan;
    const auto* name = dragTarget == 1 ? "Hold" : "Release";
    const int index = findParam(name);
    if (index < 0)
        return;
    const float ms = (dragTarget == 1 ? t - preDelay : t - preDelay - hold) * 1000.0f;
    writeParam(name, snapForDrag(effect.paramInfo(index), ms, e.mods));
}

void GateReverbVisual::mouseUp(const juce::MouseEvent&)
{
    dragTarget = 0;
}

float nonLinShape(int shape, float p) noexcept
{
    if (shape == 0)
        return 0.85f;
    // The base is limited to zero before the power, because a negative base with an exponent of
    // 1.5 gives NaN. Halfway along, the level is about 0.35.
    if (shape == 1)
        return std::pow(juce::jmax(1.0f - p, 0.0f), 1.5f);
    // Rises from 0.15 at the start to exactly 1 at the end.
    return 0.85f * p * p + 0.15f;
}

NonLinVisual::NonLinVisual(InsertEffect& fx) : Visual(fx, "Reflections") {}

float NonLinVisual::xOf(float t) const noexcept
{
    return graphArea.getX() + t * graphArea.getWidth() / juce::jmax(timeSpan, 0.01f);
}

int NonLinVisual::reflectionCount() const
{
    // Density 0 still draws 24 bars; 80% gives 96 + 24 = 120 and 100% gives 144.
    return (int) std::lround(paramValue("Density", 80.0f) / 100.0f * 120.0f) + 24;
}

void NonLinVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float pre = paramValue("Pre-Delay", 0.0f) / 1000.0f;
    // The minimum of 50 ms must match the one in overLengthHandle, or the hit area would leave the
    // drawn stop line.
    const float len = juce::jmax(paramValue("Length", 250.0f) / 1000.0f, 0.05f);
    const int shape = (int) std::lround(paramValue("Shape", 0.0f));
    const float end = len + pre;
    timeSpan = 1.3f * end;
    preDelay = pre;
    const float gx = area.getX(), gy = area.getY() + 16.0f, gw = area.getWidth();
    // The 26 pixels below the graph hold the bracket, its dot and the length label, which ends 24
    // pixels down.
    const float gh = juce::jmax(juce::jmax(area.getBottom() - gy, 0.0f) - 26.0f, 0.0f);
    graphArea = {gx, gy, gw, gh};
    const float centre = gy + 0.5f * gh, amp = 0.46f * gh;
    drawGrid(g, graphArea, 8, 4);

    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xb2));
    for (const float side : {1.0f, -1.0f})
    {
        juce::Path outline;
        for (int j = 0; j <= 60; ++j)
        {
            const float p = (float) j / 60.0f;
            const juce::Point<float> point(xOf(p * len + pre), centre - side * nonLinShape(shape, p) * amp);
            traceTo(outline, (int) j, point);
        }
        g.strokePath(outline, juce::PathStrokeType(1.2f));
    }

    const auto accent = accentColour();
    // Moves each channel about 26% of the way to white: 100 becomes 140 and 255 stays 255.
    const auto lighter =
        juce::Colour::fromRGBA((juce::uint8)(255 - (255 - accent.getRed()) * 0.7407407f),
                               (juce::uint8)(255 - (255 - accent.getGreen()) * 0.7407407f),
                               (juce::uint8)(255 - (255 - accent.getBlue()) * 0.7407407f), accent.getAlpha());
    const int count = reflectionCount();
    for (int k = 0; k < count; ++k)
    {
        // Each seed from 11 to 14 gives an independent series for the same bar. As the hash takes
        // just the bar's index, a higher density adds bars and leaves the earlier ones in place.
        const auto index = (unsigned) k;
        const float p = noiseHash(index, 11);
        const float h = (noiseHash(index, 12) * 0.45f + 0.55f) * nonLinShape(shape, p) * amp;
        g.setColour(accent);
        g.fillRect(xOf(p * len + pre) - 0.7f, centre - h, 1.4f, h);
        // The lower bar is shifted by up to 1% of the length against the upper one. The limit
        // keeps it between the start and the stop line.
        const float p2 = juce::jlimit(0.0f, 1.0f, p + (noiseHash(index, 13) - 0.5f) * 0.02f);
        const float h2 = (noiseHash(index, 14) * 0.45f + 0.55f) * nonLinShape(shape, p2) * amp;
        g.setColour(lighter);
        g.fillRect(xOf(p2 * len + pre) - 0.7f, centre, 1.4f, h2);
    }
    if (gw > 0.0f)
    {
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x33));
        g.fillRect(gx, std::floor(centre), gw, 1.0f);
    }
    g.setFont(juce::Font(9.5f));
    drawText(g, "L", {gx, gy, 20.0f, gh}, juce::Justification::topLeft, onPanel(Theme::textDim));
    drawText(g, "R", {gx, gy, 20.0f, gh}, juce::Justification::bottomLeft, onPanel(Theme::textDim));

    const float xs = xOf(end);
    g.setColour(amber);
    g.fillRect(xs - 1.0f, gy, 2.0f, gh);
    drawText(g, Lang::tr("STOP"), {xs + 2.0f, gy - 2.0f, 50.0f, 16.0f}, juce::Justification::topLeft, amber);
    const float yb = gy + gh + 9.0f;
    juce::Path bracket;
    bracket.startNewSubPath(xOf(pre), yb - 5.0f);
    bracket.lineTo(xOf(pre), yb);
    bracket.lineTo(xs, yb);
    bracket.lineTo(xs, yb - 5.0f);
    g.setColour(amber);
    g.strokePath(bracket, juce::PathStrokeType(1.5f));
    g.fillEllipse(xs - 5.0f, yb - 5.0f, 10.0f, 10.0f);
    drawText(g, Lang::tr("LENGTH ") + msText(len) + " ms", {xOf(pre), yb + 1.0f, xs - xOf(pre), 14.0f},
             juce::Justification::centred, amber);
    drawText(g,
             choiceText("Shape").toUpperCase() + Lang::tr("  -  DENSITY ") +
                 juce::String(std::lround(paramValue("Density", 80.0f))) + " %",
             {gx, gy - 16.0f, gw, 16.0f}, juce::Justification::centredRight, accent);
}

bool NonLinVisual::overLengthHandle(juce::Point<float> p) const
{
    const float xs = xOf(juce::jmax(paramValue("Length", 250.0f) / 1000.0f, 0.05f) + preDelay);
    const auto& r = graphArea;
    // The zone reaches 30 pixels above and below the graph, so the dot on the bracket, 9 pixels
    // under it, can be grabbed too.
    return std::abs(p.x - xs) < 9.0f && p.x >= r.getX() - 6.0f && p.x < r.getRight() + 6.0f &&
           p.y >= r.getY() - 30.0f && p.y < r.getY() - 30.0f + juce::jmax(r.getHeight() + 60.0f, 0.0f);
}

void NonLinVisual::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(overLengthHandle(e.position) ? juce::MouseCursor::LeftRightResizeCursor
                                                : juce::MouseCursor::NormalCursor);
}

void NonLinVisual::mouseDown(const juce::MouseEvent& e)
{
    dragging = overLengthHandle(e.position);
}

void NonLinVisual::mouseDrag(const juce::MouseEvent& e)
{
    const int index = findParam("Length");
    if (!dragging || index < 0)
        return;
    // Inverts xOf and takes off the pre-delay. With a span of 325 ms, no pre-delay and a width of
    // 400, a pointer 200 pixels in asks for 162.5 ms. A pointer left of the start gives a negative
    // value, which snapForDrag limits.
    const float ms =
        ((e.position.x - graphArea.getX()) / juce::jmax(graphArea.getWidth(), 1.0f) * timeSpan - preDelay) *
        1000.0f;
    writeParam("Length", snapForDrag(effect.paramInfo(index), ms, e.mods));
}

void NonLinVisual::mouseUp(const juce::MouseEvent&)
{
    dragging = false;
}
