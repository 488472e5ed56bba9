/*
 * Draws one level as a bar over a dark background, asking levelDb for the value at each paint and
 * keeping no level itself.
 */
#include "effects/framework/ui/LevelMeter.h"

#include "app/Theme.h"
#include "effects/framework/ui/EffectUi.h"

#include <cmath>

LevelMeter::LevelMeter(std::function<float()> level) : levelDb(std::move(level))
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

void LevelMeter::paint(juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.setColour(Theme::meterDark);
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 3.0f);
    // Without a function the level reads -100, which the next line raises to the -60 dB floor.
    const float level = levelDb ? levelDb() : -100.0f;
    const float f = juce::jlimit(0.0f, 1.0f, dbToMeterFraction(juce::jmax(level, -60.0f)));
    if (W > 2.0f * H)
    {
        const float length = std::round((W - 2.0f) * f);
        juce::ColourGradient gradient(Theme::meterGreen, 1.0f, 0.0f, Theme::meterRed, W - 1.0f, 0.0f, false);
        gradient.addColour(0.7, Theme::meterGreen);
        gradient.addColour(0.86, Theme::meterYellow);
        g.setGradientFill(gradient);
        g.fillRoundedRectangle(1.0f, 1.0f, length, H - 2.0f, 2.0f);
    }
    else
    {
        const float length = std::round((H - 2.0f) * f);
        // The gradient is laid over the meter, not the bar, so a colour keeps its place at any
        // level; everything below 35% of the height is plain green.
        juce::ColourGradient gradient(Theme::meterRed, 0.0f, 1.0f, Theme::meterGreen, 0.0f, 0.35f * H, false);
        gradient.addColour(0.12, Theme::meterRed);
        gradient.addColour(0.26, Theme::meterYellow);
        g.setGradientFill(gradient);
        g.fillRoundedRectangle(1.0f, H - 1.0f - length, W - 2.0f, length, 2.0f);
    }
}
