#include "effects/editors/HMeter.h"

#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

namespace
{
/** The meter sits on the editor's own dark panel: a theme text colour too dark to read there (a light
    theme's) gives way to the light grey the editor writes its labels in. */
juce::Colour readable(juce::Colour text, juce::Colour fallback)
{
    return text.getPerceivedBrightness() >= 0.45f ? text : fallback;
}
} // namespace

HMeter::HMeter(juce::String meterName, juce::String description, std::function<float()> valueSource,
               bool gainReduction)
    : source(std::move(valueSource)), gainReductionMode(gainReduction), name(std::move(meterName))
{
    setTitle(name);
    setDescription(description);
    setTooltip(name + ": " + description);
    if (!gainReductionMode)
        shown = -60.0f;
}

float HMeter::fraction(float value) const noexcept
{
    if (gainReductionMode)
        return juce::jlimit(0.0f, 1.0f, value / 24.0f);
    return juce::jlimit(0.0f, 1.0f, dbToMeterFraction(juce::jmax(value, -60.0f)));
}

juce::Rectangle<int> HMeter::barArea() const noexcept
{
    return {36, 3, juce::jmax(getWidth() - 92, 10), juce::jmax(getHeight() - 6, 4)};
}

void HMeter::tick()
{
    const float v = source ? source() : 0.0f;
    const float m = gainReductionMode ? juce::jlimit(0.0f, 24.0f, -v) : juce::jlimit(-60.0f, 6.0f, v);
    shown = m > shown ? m : juce::jmax(m, shown - 1.0f);
    if (!gainReductionMode)
    {
        if (m >= hold)
        {
            hold = m;
            holdCount = 60;
        }
        else if (holdCount > 0)
            --holdCount;
        else
            hold = juce::jmax(shown, hold - 1.0f);
    }

    const int length = juce::jmax(getWidth() - 92, 10);
    const int bar = juce::roundToInt(fraction(shown) * (float) length);
    const int peak = gainReductionMode ? 0 : juce::roundToInt(fraction(hold) * (float) length);
    bool changed = bar != barPixels || peak != peakPixels;
    barPixels = bar;
    peakPixels = peak;

    if (++textCount >= 4)
    {
        textCount = 0;
        juce::String next;
        if (gainReductionMode) // a reduction that rounds to nothing reads 0.0, not -0.0
            next = juce::String(std::round(shown * 10.0f) > 0.0f ? -shown : 0.0f, 1) + " dB";
        else
            next = hold <= -59.9f ? juce::String("-inf") : juce::String(hold, 1) + " dB";
        if (next != text)
        {
            text = next;
            changed = true;
        }
    }
    if (changed)
        repaint();
}

juce::String HMeter::spokenValue() const
{
    if (gainReductionMode)
        return juce::String(shown, 1) + Lang::tr(" decibels of gain reduction");
    if (hold <= -59.9f)
        return Lang::tr("no signal");
    return juce::String(hold, 1) + Lang::tr(" decibels peak");
}

void HMeter::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setFont(juce::Font(9.0f).withTypefaceStyle("Bold"));
    g.setColour(readable(Theme::textDim, juce::Colour(0xff9b9da3)));
    g.drawText(name, 0, 0, 36, h, juce::Justification::centredLeft, true);

    const auto area = barArea();
    g.setColour(juce::Colour(0xff0b0c0e));
    g.fillRect(area);

    const bool narrow = w - 92 <= 10;
    const int maxFill = narrow ? 8 : w - 94;
    const int fillHeight = h - 6 <= 4 ? 2 : h - 8;
    if (barPixels > 0)
    {
        const int u = juce::jmin(barPixels, maxFill);
        const float gx = narrow ? 46.0f : (float) (w - 56);
        if (!gainReductionMode)
        {
            juce::ColourGradient gradient(Theme::meterGreen, 36.0f, 0.0f, Theme::meterRed, gx, 0.0f, false);
            gradient.addColour(0.7, Theme::meterGreen);
            gradient.addColour(0.86, Theme::meterYellow);
            g.setGradientFill(gradient);
            g.fillRect(37, 4, u, fillHeight);
        }
        else
        {
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xffc8862a), gx, 0.0f,
                                                   juce::Colour(0xffe8b64a), 36.0f, 0.0f, false));
            g.fillRect(35 + area.getWidth() - u, 4, u, fillHeight);
        }
    }
    if (!gainReductionMode && peakPixels > 1)
    {
        g.setColour(juce::Colours::white);
        g.fillRect(36 + juce::jmin(peakPixels, maxFill), 4, 2, fillHeight);
    }
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);

    g.setFont(juce::Font(10.0f).withTypefaceStyle("Semibold"));
    g.setColour(readable(Theme::textBright, juce::Colour(0xffd9dadc)));
    g.drawText(text, w - 50, 0, 50, h, juce::Justification::centredRight, true);
}

std::unique_ptr<juce::AccessibilityHandler> HMeter::createAccessibilityHandler()
{
    A11y::ValueFns fns;
    fns.getValue = [this] { return (double) (gainReductionMode ? shown : hold); };
    fns.getText = [this] { return spokenValue(); };
    fns.minimum = gainReductionMode ? 0.0 : -60.0;
    fns.maximum = gainReductionMode ? 24.0 : 6.0;
    fns.interval = 0.1;
    return A11y::valueHandler(*this, (int) juce::AccessibilityRole::progressBar, fns);
}
