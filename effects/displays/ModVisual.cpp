/*
 * Draws the picture of a modulation effect with one of three painters, chosen by typeId. Each
 * repaint reads the parameters afresh and multiplies the LFO rate by clockSeconds() to get a phase
 * in cycles, so no phase is stored between paints and a held clock gives a repeatable picture. The
 * sweep and LFO painters move with that phase, while the chorus curves stand still and show the
 * rate as text.
 */
#include "effects/displays/ModVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/displays/DelayVisual.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/TempoSync.h"

#include <cmath>

namespace
{
juce::String captionFor(int typeId)
{
    switch (typeId)
    {
        case EffectTypeId::chorus:
            return "Voices";
        case EffectTypeId::phaser:
        case EffectTypeId::flanger:
            return "Sweep";
        case EffectTypeId::autoPan:
            return "Position";
        default:
            return "LFO";
    }
}

float depthFallback(int typeId)
{
    if (typeId == EffectTypeId::chorus)
        return 50.0f;
    if (typeId == EffectTypeId::phaser || typeId == EffectTypeId::flanger)
        return 70.0f;
    return 60.0f;
}
} // namespace

// The base class is built before typeId is set, so the caption has to come from the argument and
// not from the member.
ModVisual::ModVisual(InsertEffect& fx, int type) : Visual(fx, Lang::tr(captionFor(type))), typeId(type) {}

// Tempo / 60 is beats per second, and dividing by the note's length in beats gives cycles per
// second: at 120 BPM a note of half a beat gives 2 / 0.5 = 4 Hz.
double ModVisual::lfoRateHz() const
{
    // Looks for "Sync" first, so an effect without that parameter runs at "Rate". The 0.01 floor
    // keeps a zero note length from dividing by zero.
    if (findParam("Sync") >= 0 && choiceText("Sync") == "Tempo")
        return (double) TempoSync::tempo() / 60.0 / juce::jmax(noteBeats(choiceText("Note")), 0.01);
    return paramValue("Rate", 1.0f);
}

float ModVisual::lfoShape(const juce::String& shape, double position) noexcept
{
    // floor rounds down for negative positions too, so -0.25 becomes 0.75 and the wave stays
    // periodic on both sides of zero.
    const auto frac = (float) (position - std::floor(position));
    if (shape == "Triangle")
        return std::abs(2.0f * frac - 1.0f) * 2.0f - 1.0f;
    if (shape == "Square")
        return frac < 0.5f ? 1.0f : -1.0f;
    if (shape == "Saw Up")
        return 2.0f * frac - 1.0f;
    if (shape == "Saw Down")
        return 1.0f - 2.0f * frac;
    // A fixed function of the fraction, so "Random" repeats the same curve in each cycle and the
    // dot in paintLfo can follow the drawn line.
    if (shape == "Random")
        return std::cos(7.0f * frac) * std::sin(23.0f * frac);
    return std::sin(juce::MathConstants<float>::twoPi * frac);
}

double ModVisual::clockSeconds() const
{
    return heldClock >= 0.0 ? heldClock : juce::Time::getMillisecondCounterHiRes() / 1000.0;
}

void ModVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 6, 4);
    const double phase = lfoRateHz() * clockSeconds();
    if (typeId == EffectTypeId::chorus)
        paintChorus(g, area);
    else if (typeId == EffectTypeId::phaser || typeId == EffectTypeId::flanger)
        paintSweep(g, area, phase);
    else
        paintLfo(g, area, phase);
}

void ModVisual::paintChorus(juce::Graphics& g, juce::Rectangle<float> area)
{
    const int voices = juce::jlimit(1, 4, (int) std::lround(paramValue("Voices", 3.0f)));
    const float depth = paramValue("Depth", depthFallback(typeId)) / 100.0f;
    const float cy = area.getY() + 0.5f * area.getHeight(), a = 0.34f * area.getHeight();
    const auto accent = accentColour();
    // Counts down so that voice 0, in full accent and a thicker line, is drawn last and lies on
    // top.
    for (int k = voices - 1; k >= 0; --k)
    {
        juce::Path path;
        for (int i = 0; i <= 200; ++i)
        {
            const float x = area.getX() + (float) i * area.getWidth() / 200.0f;
            // The voices are spread evenly over one cycle: three of them start at 0, 1/3 and 2/3.
            // At zero depth 35 % of the swing remains, so the curves stay apart.
            const float y = cy - std::sin(juce::MathConstants<float>::twoPi *
                                          ((float) k / (float) voices + 2.0f * (float) i / 200.0f)) *
                                     a * (0.65f * depth + 0.35f);
            traceTo(path, (int) i, {x, y});
        }
        g.setColour(k == 0 ? accent : accent.withAlpha((juce::uint8) 0x73));
        strokeTrace(g, path, k == 0 ? 2.0f : 1.4f);
    }
    drawLabel(g, juce::String(voices) + Lang::tr(" VOICES  ") + juce::String(lfoRateHz(), 2) + " Hz", area,
              juce::Justification::topRight, accent);
}

void ModVisual::paintSweep(juce::Graphics& g, juce::Rectangle<float> area, double phase)
{
    const double depth = paramValue("Depth", depthFallback(typeId)) / 100.0;
    const double mix = paramValue("Mix", 50.0f) / 100.0;
    const double m = std::sin(juce::MathConstants<double>::twoPi * phase);
    const bool flanger = typeId == EffectTypeId::flanger;
    const double delay = juce::jmax(paramValue("Delay", 2.0f) * (1.0 + 0.8 * depth * m), 0.1);
    // The notches move in octaves: a depth of 70 gives at most 1.6 * 0.7 = 1.12 octaves either
    // way.
    const double shift = std::pow(2.0, 1.6 * depth * m);
    const int notches = juce::jmax((int) std::lround(paramValue("Stages", 1.0f)) + 1, 1);
    const double centre = paramValue("Freq", 800.0f);
    juce::Path path;
    for (int i = 0; i <= 200; ++i)
    {
        const double q = i / 200.0;
        double r;
        // The comb of a signal added to its delayed copy, on a linear 0..8 kHz axis: a delay of 2
        // ms puts the first null at 250 Hz and the next ones 500 Hz apart.
        if (flanger)
            r = std::abs(std::cos(juce::MathConstants<double>::pi * 8000.0 * q * delay / 1000.0));
        else
        {
            const double f = 20.0 * std::pow(1000.0, q);
            double sum = 0.0;
            for (int j = 0; j < notches; ++j)
            {
                // A bell around the notch on a logarithmic 20 Hz..20 kHz axis. The notches sit at
                // 1, 2.7, 4.4... times the shifted centre, and their sum is capped at 1 below so
                // that overlapping bells can't push the response under zero.
                const double l = 3.2 * std::log(f / (centre * shift * (1.0 + 1.7 * j)));
                sum += std::exp(-l * l);
            }
            r = 1.0 - juce::jmin(sum, 1.0);
        }
        const float x = area.getX() + (float) q * area.getWidth();
        // The dry share lifts the floor of the curve: at 50 % mix a full null is drawn at half
        // height.
        const float y = (area.getBottom() - 8.0f) -
                        (area.getHeight() - 28.0f) * (float) juce::jlimit(0.0, 1.0, r * mix + (1.0 - mix));
        traceTo(path, (int) i, {x, y});
    }
    const auto accent = accentColour();
    g.setColour(accent);
    strokeTrace(g, path, 1.8f);
    drawLabel(g, juce::String(lfoRateHz(), 2) + " Hz", area, juce::Justification::topRight, accent);
}

void ModVisual::paintLfo(juce::Graphics& g, juce::Rectangle<float> area, double phase)
{
    const auto shape = choiceText("Shape");
    const float depth = paramValue("Depth", depthFallback(typeId)) / 100.0f;
    const float c = typeId == EffectTypeId::autoPan ? paramValue("Centre", 0.0f) / 100.0f : 0.0f;
    const float cy = area.getY() + 0.5f * area.getHeight(), a = 0.34f * area.getHeight();
    const auto accent = accentColour();
    juce::Path path;
    for (int i = 0; i <= 200; ++i)
    {
        const float x = area.getX() + (float) i * area.getWidth() / 200.0f;
        const float y = cy - (lfoShape(shape, 2.0 * i / 200.0) * depth + 0.4f * c) * a;
        traceTo(path, (int) i, {x, y});
    }
    g.setColour(accent);
    strokeTrace(g, path, 2.0f);

    // Wraps the phase to the two cycles shown and scales it to 0..1 of the width: phase 5.5
    // becomes 1.5 cycles, so 0.75.
    const double z = (phase - 2.0 * std::floor(phase / 2.0)) / 2.0;
    const float dx = area.getX() + (float) z * area.getWidth();
    // Must stay the same formula as the curve above, or the dot leaves the line.
    const float dy = cy - (lfoShape(shape, 2.0 * z) * depth + 0.4f * c) * a;
    g.setColour(onPanel(Theme::textBright).withAlpha((juce::uint8) 0x66));
    g.drawLine(dx, area.getY(), dx, area.getBottom(), 1.0f);
    const juce::Rectangle<float> dot(dx - 4.5f, dy - 4.5f, 9.0f, 9.0f);
    g.setColour(onPanel(Theme::textBright));
    g.fillEllipse(dot);
    g.setColour(accent);
    g.drawEllipse(dot, 2.0f);
    if (typeId == EffectTypeId::autoPan)
    {
        drawLabel(g, "L", area, juce::Justification::topLeft, onPanel(Theme::textDim));
        drawLabel(g, "R", area, juce::Justification::bottomLeft, onPanel(Theme::textDim));
    }
}
