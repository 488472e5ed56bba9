/*
 * Turns the effect's current parameters into a curve and a small bar graph. Painting samples
 * `transfer` across the width for the curve, then asks `harmonicLevels` for the bars, which runs
 * one sine cycle through the same `transfer`, so both show the same formula. The stored type id
 * picks the formula, and the parameters are read again at every call rather than cached.
 */
#include "effects/displays/ColourVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/EffectTypes.h"

#include <cmath>

ColourVisual::ColourVisual(InsertEffect& fx, int type) : Visual(fx, "Transfer"), typeId(type) {}

float ColourVisual::transfer(float x) const
{
    if (typeId == EffectTypeId::distortion)
    {
        // Drive is in decibels: 20 dB gives a gain of 10, and the fallback of 14 dB about 5.
        const float g = std::pow(10.0f, paramValue("Drive", 14.0f) / 20.0f);
        const float b = paramValue("Bias", 0.0f) / 100.0f * 0.6f;
        const float u = g * x + b;
        const auto mode = choiceText("Mode");
        if (mode == "Hard")
            return juce::jlimit(-1.0f, 1.0f, u);
        if (mode == "Fuzz")
            return 0.9f * std::tanh(3.0f * u);
        if (mode == "Fold")
            return std::sin(u * juce::MathConstants<float>::halfPi);
        if (mode == "Crush")
        {
            // Bits sets the steps per unit of output: 8 bits give 128, and the lower limit of 2
            // bits gives 2.
            const float q = std::pow(2.0f, juce::jmax(paramValue("Bits", 8.0f), 2.0f) - 1.0f);
            return std::round(juce::jlimit(-1.0f, 1.0f, u) * q) / q;
        }
        // Taking off tanh(b) brings the curve back through zero, since an input of 0 leaves u
        // equal to the bias.
        return std::tanh(u) - std::tanh(b);
    }
    if (typeId == EffectTypeId::saturator)
    {
        const float u = std::pow(10.0f, paramValue("Drive", 8.0f) / 20.0f) * x;
        const auto mode = choiceText("Mode");
        if (mode == "Tube")
            return std::tanh(u + 0.25f) - std::tanh(0.25f);
        // For large inputs this levels off near 1.2 / 1.4, about 0.86, while the curve below
        // approaches 1.
        if (mode == "Transformer")
            return 1.2f * u / (1.4f * std::abs(u) + 1.0f);
        return u / (std::abs(u) + 1.0f);
    }
    // Any other type id ends here. A Saturation of 30 gives s = 2.2, and 0 gives 1, which keeps
    // the divisor away from zero. Dividing by tanh(s) makes an input of 1 come out as 1 at any
    // setting.
    const float s = paramValue("Saturation", 30.0f) / 100.0f * 4.0f + 1.0f;
    return std::tanh(s * x) / std::tanh(s);
}

std::array<float, 7> ColourVisual::harmonicLevels() const
{
    // Cosine and sine sums for harmonics 1 to 8; index 0 stays unused, so a constant offset of the
    // curve does not show. The 256 samples span exactly one cycle, which keeps the harmonics from
    // leaking into each other.
    double c[9] = {}, s[9] = {};
    for (int i = 0; i < 256; ++i)
    {
        const double a = juce::MathConstants<double>::twoPi * i / 256.0;
        const double y = transfer((float) (0.7 * std::sin(a)));
        for (int k = 1; k <= 8; ++k)
        {
            c[k] += y * std::cos(k * a);
            s[k] += y * std::sin(k * a);
        }
    }
    // The floor keeps the division finite when the curve gives no fundamental. The sums need no
    // scaling by the sample count, as only their ratio is used.
    const double fundamental = juce::jmax(std::hypot(c[1], s[1]), 1.0e-6);
    std::array<float, 7> levels{};
    // A harmonic at a quarter of the fundamental gives 0.4, and from 0.625 upwards the bar is
    // full.
    for (int k = 2; k <= 8; ++k)
        levels[(size_t) (k - 2)] = (float) juce::jlimit(0.0, 1.0, std::hypot(c[k], s[k]) / fundamental * 1.6);
    return levels;
}

void ColourVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 4, 4);
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    g.setColour(juce::Colour(0xff3a3a42));
    if (w > 0.0f)
        g.fillRect(x, std::floor(y + h / 2.0f), w, 1.0f);
    if (h > 0.0f)
        g.fillRect(std::floor(x + w / 2.0f), y, 1.0f, h);
    g.setColour(juce::Colour(0xff44444c));
    g.drawLine(x, area.getBottom(), area.getRight(), y, 1.0f);

    juce::Path curve;
    for (int i = 0; i <= 160; ++i)
    {
        const float v = 2.0f * (float) i / 160.0f - 1.0f;
        // An output of 1 reaches 46 % of the height from the centre, so in an area 100 high it
        // lies 4 below the top.
        const juce::Point<float> p(x + (v + 1.0f) * w / 2.0f,
                                   y + h / 2.0f - h * juce::jlimit(-1.0f, 1.0f, transfer(v)) * 0.46f);
        traceTo(curve, (int) i, p);
    }
    const auto accent = accentColour();
    g.setColour(accent);
    strokeTrace(g, curve, 2.2f);

    const auto levels = harmonicLevels();
    for (int k = 2; k <= 8; ++k)
    {
        const float level = levels[(size_t) (k - 2)];
        // The minimum height leaves a stub where a harmonic is absent, so all seven places stay
        // visible.
        const float barHeight = juce::jmax(38.0f * level, 1.5f);
        g.setColour(accent.withAlpha((juce::uint8) juce::roundToInt((0.35f + 0.5f * level) * 255.0f)));
        g.fillRect(area.getRight() - 96.0f + (float) (k - 2) * 12.0f, area.getBottom() - 12.0f - barHeight,
                   9.0f, barHeight);
    }
    drawLabel(g, Lang::tr("HARMONICS"), {area.getRight() - 116.0f, area.getBottom() - 68.0f, 110.0f, 14.0f},
              juce::Justification::centredRight, onPanel(Theme::textDim));
}
