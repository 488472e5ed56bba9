/*
 * Paints a test waveform with its settings, and a pair of delay bars with a spoken description.
 * The waveform is computed as plain numbers first and then scaled into the panel, so its shape
 * depends on the chosen label alone. The delay display takes its lengths from live meters 0 and 1
 * instead of parameters, so it also reports them as watched values; a still display would
 * otherwise miss their changes.
 */
#include "effects/displays/ToneVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>
#include <cstdint>

ToneVisual::ToneVisual(InsertEffect& fx) : Visual(fx, "Wave") {}

std::vector<float> ToneVisual::waveValues(const juce::String& wave)
{
    // 261 points make 260 intervals, so t below runs from exactly 0 to exactly 1.
    std::vector<float> values(261);
    const bool white = wave == "White", pink = wave == "Pink";
    // The seed is local and fixed, so each call restarts the same noise sequence and a repaint
    // doesn't make the picture flicker.
    std::uint64_t seed = 7;
    float smooth = 0.0f;
    for (int i = 0; i <= 260; ++i)
    {
        const double t = i / 260.0;
        float v;
        if (white || pink)
        {
            // A linear congruential step kept to 48 bits; the next line uses its upper 32 bits,
            // scaled to 0..1 and capped just below 1.
            seed = (seed * 25214903917ull + 11ull) & ((1ull << 48) - 1ull);
            const double r = juce::jmin((double) (std::uint32_t)(seed >> 16) / 4294967296.0, 0.9999999);
            const auto n = (float) (2.0 * r - 1.0);
            // A leaky sum softens the noise. Its gain can reach 0.4 / (1 - 0.85), about 2.67, so
            // the pink value needs the limit to -1..1 below.
            smooth = 0.4f * n + 0.85f * smooth;
            v = white ? n : juce::jlimit(-1.0f, 1.0f, smooth);
        }
        else
        {
            // The phase in cycles: five even cycles, or 12 for the sweep, bunched to the right
            // because the phase grows with the square of t. At t = 0.5 the sweep has done 3
            // cycles, not 6.
            const double o = wave == "Sweep" ? 12.0 * t * t : 5.0 * t;
            const auto frac = (float) (o - std::floor(o));
            if (wave == "Square")
                v = frac < 0.5f ? 1.0f : -1.0f;
            else if (wave == "Triangle")
                v = std::abs(2.0f * frac - 1.0f) * 2.0f - 1.0f;
            else if (wave == "Saw")
                v = 2.0f * frac - 1.0f;
            else
                v = (float) std::sin(juce::MathConstants<double>::twoPi * o);
        }
        values[(size_t) i] = v;
    }
    return values;
}

void ToneVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 6, 4);
    const auto values = waveValues(choiceText("Wave"));
    juce::Path path;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const float x = area.getX() + area.getWidth() * (float) i / 260.0f;
        // Screen y grows downwards, so the value is subtracted. In a 200 px high area a value of 1
        // lies 72 px above the centre line.
        const float y = area.getY() + 0.5f * area.getHeight() - values[i] * 0.36f * area.getHeight();
        traceTo(path, (int) i, {x, y});
    }
    const auto accent = accentColour();
    g.setColour(accent);
    strokeTrace(g, path, 1.8f);
    drawLabel(g,
              juce::String((int) paramValue("Freq", 1000.0f)) + " Hz   " +
                  juce::String(paramValue("Level", -18.0f)) + " dB",
              area, juce::Justification::topRight, accent);
}

SampleDelayVisual::SampleDelayVisual(InsertEffect& fx) : Visual(fx, "Delay")
{
    // Undoes the base constructor's setting, so that the text kept by describe() can be reached.
    setAccessible(true);
    setTitle(Lang::tr("Delay"));
}

void SampleDelayVisual::watchedValues(std::vector<float>& values) const
{
    // The order is fixed because valuesChanged() compares by position.
    values.push_back(liveMeter(0));
    values.push_back(liveMeter(1));
}

void SampleDelayVisual::paintRow(juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                 float samples)
{
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.setColour(onPanel(Theme::textDim));
    g.drawText(label, row.removeFromLeft(juce::jmin(row.getWidth(), 16.0f)), juce::Justification::centred,
               true);
    // The row is a copy, so each slice only shrinks it here: the label leaves first, the bar takes
    // 45% of the height, and the text gets what remains.
    const auto band = row.removeFromTop(0.45f * row.getHeight() / 1.0f);
    const float trackWidth = juce::jmax(row.getWidth() - 4.0f, 0.0f);
    const juce::Rectangle<float> track(row.getX() + 2.0f, band.getY(), trackWidth, band.getHeight());
    g.setColour(juce::Colour(0xff101012));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(accentColour());
    // A full track is 52800 samples, or 1100 ms at 48 kHz; 26400 samples fill half of it. The 2 px
    // minimum keeps a mark visible at zero delay.
    g.fillRoundedRectangle(
        track.withWidth(juce::jmax(juce::jlimit(0.0f, 1.0f, samples / 52800.0f) * trackWidth, 2.0f)), 3.0f);
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    g.setColour(onPanel(Theme::textNormal));
    g.drawText(juce::String(samples, 1) + Lang::tr(" samples   =   ") +
                   juce::String(samples / 48000.0f * 1000.0f, 3) + Lang::tr(" ms @ 48 kHz"),
               row, juce::Justification::centredLeft, true);
}

void SampleDelayVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    const float left = liveMeter(0), right = liveMeter(1);
    const bool dual = paramValue("Mode", 0.0f) > 0.5f;
    juce::Rectangle<float> box(area.getX() + 8.0f, area.getY() + 4.0f,
                               juce::jmax(area.getWidth() - 16.0f, 0.0f),
                               juce::jmax(area.getHeight() - 8.0f, 0.0f));
    // Taking the upper half leaves the lower half in box, which then serves as the right channel's
    // row.
    const auto upper = box.removeFromTop(box.getHeight() / 2.0f);
    paintRow(g, upper, "L", left);
    paintRow(g, box, "R", right);
    drawLabel(g, dual ? Lang::tr("dual mono") : Lang::tr("stereo (both the same)"), area,
              juce::Justification::topRight, accentColour());
    describe((dual ? Lang::tr("Dual mono. ") : Lang::tr("Stereo. ")) + Lang::tr("Left ") +
             juce::String(left, 1) + Lang::tr(" samples, right ") + juce::String(right, 1) +
             Lang::tr(" samples"));
}
