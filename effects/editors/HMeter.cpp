/*
 * Shows one measured value as a bar with a name and a figure. Each tick() reads the source, lets
 * the shown value and the held peak fall slowly, turns them into pixels and now and then renews
 * the text; it repaints only if one of these changed. paint() works from the stored pixels and
 * text and doesn't call the source. The fall, the hold and the text delay count ticks, not time,
 * so the speed of the meter depends on how often tick() is called.
 */
#include "effects/editors/HMeter.h"

#include "app/A11yProxy.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>
#include <cmath>

namespace
{
int barLength(int w) noexcept
{
    // The name takes 36 px at the left and the figure's side 56 px, so a width of 200 leaves a bar
    // of 108 px.
    return std::max(w - 92, 10);
}

int maxFill(int w) noexcept
{
    // Two less than barLength(), which keeps the fill 1 px inside both ends: 106 px at a width of
    // 200, 8 px for the shortest bar.
    return w - 92 <= 10 ? 8 : w - 94;
}
} // namespace

HMeter::HMeter(const juce::String& meterName, const juce::String& description,
               std::function<float()> valueSource, bool gainReductionMode)
    : source(std::move(valueSource)), gainReduction(gainReductionMode), name(meterName)
{
    setTitle(meterName);
    setDescription(description);
    setTooltip(meterName + ": " + description);
    setInterceptsMouseClicks(false, false);
    // A level meter starts empty rather than full and sinking for its first two seconds.
    if (!gainReduction)
        shown = -60.0f;
}

HMeter::~HMeter() = default;

float HMeter::fraction(float value) const noexcept
{
    if (gainReduction)
        return juce::jlimit(0.0f, 1.0f, value / 24.0f);
    return juce::jlimit(0.0f, 1.0f, dbToMeterFraction(std::max(value, -60.0f)));
}

juce::Rectangle<int> HMeter::barArea() const noexcept
{
    return {36, 3, barLength(getWidth()), std::max(getHeight() - 6, 4)};
}

void HMeter::tick()
{
    const float v = source();
    // A reading that is no number counts as none: no reduction, silence.
    const float m = gainReduction ? juce::jlimit(0.0f, 24.0f, std::isfinite(v) ? -v : 0.0f)
                                  : juce::jlimit(-60.0f, 6.0f, std::isfinite(v) ? v : -60.0f);
    // Rises at once but falls by at most 1 dB a tick: from -10 with a reading of -30 it goes to
    // -11.
    shown = m > shown ? m : std::max(shown - 1.0f, m);

    if (!gainReduction)
    {
        // A level that stays at the peak keeps restarting the hold. Once the count has run out the
        // peak sinks 1 dB a tick, though not below the shown bar.
        if (m >= hold)
        {
            hold = m;
            holdCounter = holdTicks;
        }
        else if (holdCounter > 0)
            --holdCounter;
        else
            hold = std::max(hold - 1.0f, shown);
    }

    bool changed = false;
    const int length = barLength(getWidth());
    const int bar = juce::roundToInt(fraction(shown) * (float) length);
    const int peak = gainReduction ? 0 : juce::roundToInt(fraction(hold) * (float) length);
    // Compares pixels, not decibels, so a change too small to move the bar costs no repaint.
    if (bar != barPixels || peak != peakPixels)
    {
        barPixels = bar;
        peakPixels = peak;
        changed = true;
    }

    // At or past the count, not on it: a counter that starts beyond it renews the text at once.
    if (++textCounter >= ticksPerText)
    {
        textCounter = 0;
        auto newText = valueText();
        if (newText != text)
        {
            text = std::move(newText);
            changed = true;
        }
    }
    if (changed)
        repaint();
}

juce::String HMeter::valueText() const
{
    if (gainReduction)
        // A reduction that rounds to nothing reads without a minus.
        return juce::String(shown < 0.05f ? 0.0f : -shown, 1) + " dB";
    // The level figure is the held peak, not the bar, and the floor reads as -inf instead of a
    // number.
    if (hold <= -59.9f)
        return "-inf";
    return juce::String(hold, 1) + " dB";
}

juce::String HMeter::spokenValue() const
{
    if (gainReduction)
        return juce::String(shown, 1) + Lang::tr(" decibels of gain reduction");
    if (hold <= -59.9f)
        return Lang::tr("no signal");
    return juce::String(hold, 1) + Lang::tr(" decibels peak");
}

void HMeter::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setFont(TessaroLookAndFeel::uiFont("Bold", 9.0f));
    g.setColour(Theme::textDim);
    g.drawText(name, juce::Rectangle<int>(0, 0, 36, h), juce::Justification::centredLeft, true);

    const auto area = barArea();
    g.setColour(juce::Colour(0xFF0B0C0E));
    g.fillRect(area);

    const int length = barLength(w);
    const int fillHeight = h - 6 <= 4 ? 2 : h - 8;
    // barPixels starts at -1, so no fill is drawn before the first tick.
    if (barPixels > 0)
    {
        const int u = std::min(barPixels, maxFill(w));
        // The bar's right end, not the fill's: the gradient spans the whole bar, so a colour keeps
        // its place whatever the level.
        const float gx = (float) (w - 92 <= 10 ? 46 : w - 56);
        if (!gainReduction)
        {
            juce::ColourGradient gradient(Theme::meterGreen, 36.0f, 0.0f, Theme::meterRed, gx, 0.0f, false);
            gradient.addColour(0.7, Theme::meterGreen);
            gradient.addColour(0.86, Theme::meterYellow);
            g.setGradientFill(gradient);
            g.fillRect(37, 4, u, fillHeight);
        }
        else
        {
            g.setGradientFill(juce::ColourGradient(juce::Colour(0xFFC8862A), gx, 0.0f,
                                                   juce::Colour(0xFFE8B64A), 36.0f, 0.0f, false));
            // Anchored at the right: at a width of 200 a fill of 10 px covers x 133 to 143, just
            // inside the bar's end at 144.
            g.fillRect(35 + length - u, 4, u, fillHeight);
        }
    }
    if (!gainReduction && peakPixels > 1)
    {
        g.setColour(juce::Colours::white);
        g.fillRect(36 + std::min(peakPixels, maxFill(w)), 4, 2, fillHeight);
    }
    g.setColour(juce::Colours::black);
    g.drawRect(area, 1);

    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 10.0f));
    g.setColour(Theme::textBright);
    g.drawText(text, juce::Rectangle<int>(w - 50, 0, 50, h), juce::Justification::centredRight, true);
}

std::unique_ptr<juce::AccessibilityHandler> HMeter::createAccessibilityHandler()
{
    A11y::ValueFns fns;
    fns.getValue = [this] { return (double) (gainReduction ? shown : hold); };
    fns.getText = [this] { return spokenValue(); };
    // The ranges match the limits tick() puts on a reading.
    fns.minimum = gainReduction ? 0.0 : -60.0;
    fns.maximum = gainReduction ? 24.0 : 6.0;
    fns.interval = 0.1;
    return A11y::valueHandler(*this, (int) juce::AccessibilityRole::progressBar, std::move(fns));
}
