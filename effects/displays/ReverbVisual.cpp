/*
 * Turns reverb settings into pictures of how the sound dies away; the curves are computed from the
 * parameters, not measured from audio. The first display draws one decay over time. The second has
 * a pane of decay time against frequency and three band tails beside it, and both halves take
 * their times from decayAt(), so they agree with each other. A decay time here means the time to
 * fall by 60 dB, hence the factor 10^(-3 t / decay).
 */
#include "effects/displays/ReverbVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

ReverbVisual::ReverbVisual(InsertEffect& fx) : Visual(fx, "Decay") {}

void ReverbVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 6, 4);
    const float pre = paramValue("Pre-Delay", 20.0f) / 1000.0f;
    // The floor keeps the division in the envelope below finite.
    const float c = juce::jmax(paramValue("Decay", 2.2f), 0.1f);
    const float d = paramValue("Damping", 40.0f) / 100.0f;
    const float e = paramValue("Diffusion", 70.0f) / 100.0f;
    // Shows a quarter more than the decay time, so the curve has flattened before the right edge:
    // 2.2 s gives a span of 2.75 s.
    const float span = juce::jmax(1.25f * c, 0.6f);
    const float bottom = area.getBottom(), height = area.getHeight() - 24.0f;
    // Two paths, because the tail is closed along the bottom for filling while the envelope stays
    // open and is stroked without a base line.
    juce::Path envelope, tail;
    tail.startNewSubPath(area.getX(), bottom - 4.0f);
    for (int i = 0; i <= 160; ++i)
    {
        const float u = (float) i * span / 160.0f;
        const float v = u < pre ? 0.0f : std::pow(10.0f, -3.0f * (u - pre) / c);
        const float x = area.getX() + 4.0f + (area.getWidth() - 8.0f) * (float) i / 160.0f;
        // Less diffusion cuts deeper ripples into the tail: 70 % gives dips of up to 0.3 * 0.55 =
        // 16.5 %, and 100 % none. Damping merely shifts the ripples sideways.
        const float ripple = 1.0f - std::abs(std::sin(95.0f * u + 4.0f * d)) * (1.0f - e) * 0.55f;
        traceTo(envelope, (int) i, {x, bottom - 6.0f - height * v});
        tail.lineTo(x, bottom - 6.0f - height * v * ripple);
    }
    tail.lineTo(area.getRight() - 4.0f, bottom - 4.0f);
    tail.closeSubPath();
    const auto accent = accentColour();
    g.setColour(accent.withAlpha((juce::uint8) 0x40));
    g.fillPath(tail);
    g.setColour(onPanel(Theme::textBright));
    g.strokePath(envelope, juce::PathStrokeType(1.4f));
    drawLabel(g, Lang::tr("PRE ") + juce::String(std::lround(pre * 1000.0f)) + " ms", area,
              juce::Justification::topLeft, onPanel(Theme::textDim));
    drawLabel(g, Lang::tr("DECAY ") + juce::String(c, 1) + " s  -  " + choiceText("Mode").toUpperCase(), area,
              juce::Justification::topRight, accent);
}

StudioVerbVisual::StudioVerbVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Decay per frequency")) {}

// Averages the decay rates (1 / time) of three bands by weight and turns the result back into a
// time. With the values passed below and f = 400 Hz, the low band weighs 0.5, the high one about
// 0.004 and the middle the rest: 1 / (0.496 / 2.2 + 0.5 / 1.76 + 0.004 / 1.17) is about 1.95 s.
float StudioVerbVisual::decayAt(float f) const
{
    const float mid = juce::jmax(paramValue("Decay", 2.2f), 0.1f);
    const float low = juce::jmax(paramValue("Bass Mult", 0.8f) * mid, 0.05f);
    const float high = juce::jmax((1.0f - paramValue("HF Damp", 55.0f) * 0.85f / 100.0f) * mid, 0.05f);
    const float x = f / paramValue("X-Over", 400.0f);
    const float gL = 1.0f / (x * x + 1.0f);
    const float t = f / paramValue("Treble", 4500.0f);
    const float r = t * t;
    // Takes its share from what the low band leaves, so the weights can't add up to more than 1
    // beyond rounding, which the jmax in the return line absorbs.
    const float gH = r / (r + 1.0f) * (1.0f - gL);
    return 1.0f / (juce::jmax(1.0f - gL - gH, 0.0f) / mid + gL / low + gH / high);
}

void StudioVerbVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float width = area.getWidth();
    const float lw0 = juce::jmin(width, 0.56f * width);
    const float gap = juce::jmin(width - lw0, 8.0f);
    const float x0 = area.getX() + 2.0f, y0 = area.getY() + 2.0f;
    const float lw = juce::jmax(lw0 - 4.0f, 0.0f), lh = juce::jmax(area.getHeight() - 4.0f, 0.0f);
    const float rx = area.getX() + lw0 + gap + 2.0f, rw = juce::jmax(width - lw0 - gap - 4.0f, 0.0f);

    const float gy = y0 + 14.0f, gh = juce::jmax(juce::jmax(lh - 12.0f, 0.0f) - 14.0f, 0.0f);
    // Spreads 20 Hz..20 kHz over the pane in equal steps per octave; 1 kHz falls at about 0.57 of
    // the width.
    const auto fx = [&](float f) { return x0 + std::log(f / 20.0f) * lw / std::log(1000.0f); };
    float longest = 1.0f;
    for (float f = 20.0f; f <= 20000.0f; f *= 1.25f)
        longest = juce::jmax(longest, decayAt(f));
    // Leaves 15 % headroom and rounds up to whole seconds, so small changes of a setting usually
    // keep the scale: a longest decay of 2 s gives 3 s.
    const float maxT = std::ceil(1.15f * longest);

    if (gh > 0.0f)
    {
        g.setColour(juce::Colour(0xff2a2a30));
        for (const float f : {50.0f, 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f})
            g.fillRect(std::floor(fx(f)), gy, 1.0f, gh);
    }
    const float crossover = paramValue("X-Over", 400.0f), treble = paramValue("Treble", 4500.0f);
    const juce::Colour cream(0xfff3e3b0);
    g.setColour(Theme::accDynamics.withAlpha((juce::uint8) 0x14));
    g.fillRect(juce::Rectangle<float>(x0, gy, fx(crossover) - x0, gh));
    g.setColour(cream.withAlpha((juce::uint8) 0x12));
    g.fillRect(juce::Rectangle<float>(fx(treble), gy, x0 + lw - fx(treble), gh));

    const auto yOf = [&](float f) { return gy + gh - gh * juce::jlimit(0.0f, 1.0f, decayAt(f) / maxT); };
    juce::Path curve;
    for (int i = 0; i <= 120; ++i)
    {
        const float f = 20.0f * std::pow(1000.0f, (float) i / 120.0f);
        traceTo(curve, (int) i, {fx(f), yOf(f)});
    }
    // A copy is closed for the fill, so the stroke follows just the curve and not the pane's
    // edges.
    auto filled = curve;
    filled.lineTo(x0 + lw, gy + gh);
    filled.lineTo(x0, gy + gh);
    filled.closeSubPath();
    const auto accent = accentColour();
    g.setColour(accent.withAlpha((juce::uint8) 0x2e));
    g.fillPath(filled);
    g.setColour(accent);
    g.strokePath(curve, juce::PathStrokeType(1.8f));
    // The dots use the curve's own mapping and so sit on it: at the crossover, at 1 kHz and at the
    // treble corner.
    const std::pair<float, juce::Colour> dots[] = {
        {crossover, Theme::accDynamics}, {1000.0f, juce::Colours::white}, {treble, cream}};
    for (const auto& [f, colour] : dots)
    {
        g.setColour(colour);
        g.fillEllipse(fx(f) - 3.5f, yOf(f) - 3.5f, 7.0f, 7.0f);
    }
    const float mid = juce::jmax(paramValue("Decay", 2.2f), 0.1f);
    const juce::Rectangle<float> pane(x0, y0, lw, lh);
    drawLabel(g, choiceText("Program").toUpperCase() + Lang::tr("  -  DECAY ") + juce::String(mid, 1) + " s",
              pane, juce::Justification::topLeft, accent);
    drawLabel(g, "100        1k        10k", {x0 + 0.22f * lw, y0, 0.78f * lw, lh},
              juce::Justification::bottomLeft, onPanel(Theme::textDim));

    struct Row
    {
        const char* label;
        float hz;
        juce::Colour colour;
    };
    const Row rows[] = {
        {"HIGH", 8000.0f, cream}, {"MID", 1000.0f, accent}, {"LOW", 150.0f, Theme::accDynamics}};
    const float pre = paramValue("Pre-Delay", 48.0f) / 1000.0f;
    float rowSpan = 1.0f;
    // One time span for the three rows makes their lengths comparable. It covers the pre-delay and
    // three quarters of the slowest decay, and at least 1 s.
    for (const auto& row : rows)
        rowSpan = juce::jmax(rowSpan, decayAt(row.hz) * 0.75f + pre);
    const float s = lh / 3.0f, u = s - 3.0f;
    const int columns = (int) rw;
    for (int j = 0; j < 3; ++j)
    {
        const float v = y0 + (float) j * s;
        const juce::Rectangle<float> box(rx, v, rw, u);
        g.setColour(juce::Colour(0xff17171b));
        g.fillRoundedRectangle(box, 2.0f);
        const float decay = decayAt(rows[j].hz);
        g.setColour(rows[j].colour.withAlpha((juce::uint8) 0xd9));
        for (int k = 0; k < columns; ++k)
        {
            // One bar per pixel column; the jmax avoids dividing by zero when there is a single
            // column.
            const float t = (float) k * rowSpan / (float) juce::jmax(columns - 1, 1);
            if (t < pre)
                continue;
            const float a = t - pre;
            // The decay, a fade-in over the first 1/30 s and a roughness between 0.6 and 1, scaled
            // to the row's height less 4 px. The roughness depends on column and row alone, so it
            // looks random but doesn't flicker between repaints.
            const float env = std::pow(10.0f, -3.0f * a / decay) * juce::jmin(30.0f * a, 1.0f) *
                              (std::abs(std::sin(12.9898f * (float) k + 78.233f * (float) j)) * 0.4f + 0.6f) *
                              (u - 4.0f);
            g.fillRect(rx + (float) k, v + u / 2.0f - env / 2.0f, 1.0f, env);
        }
        drawLabel(g, juce::String(rows[j].label) + "  " + juce::String(decay, 1) + " s", box,
                  juce::Justification::topLeft, rows[j].colour);
    }
}
