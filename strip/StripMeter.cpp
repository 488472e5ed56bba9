/*
 * Draws a strip's moving meter from the peak text and two channel levels the strip holds. Levels
 * go through the fader's taper, so bar heights follow the fader's scale up to 0 dB.
 */
#include "strip/StripMeter.h"

#include "app/Theme.h"
#include "strip/StripControls.h"

double ChannelStrip::faderTaperProportion(double levelDb) noexcept
{
    return FaderSlider::taperProportion(levelDb);
}

double ChannelStrip::faderMeterPosition(double levelDb)
{
    const double a = faderTaperProportion(-96.0);
    const double b = faderTaperProportion(juce::jmax(levelDb, -96.0));
    const double z = faderTaperProportion(0.0);
    return juce::jlimit(0.0, 1.0, (b - a) / (z - a));
}

ChannelStrip::MeterOverlay::MeterOverlay(ChannelStrip& owner) : strip(owner)
{
    setInterceptsMouseClicks(false, false);
    setAccessible(false);
}

ChannelStrip::MeterOverlay::~MeterOverlay() = default;

void ChannelStrip::MeterOverlay::paint(juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int peakRow = juce::jmin(14, h);
    g.setFont(juce::Font(9.0f, juce::Font::bold));
    g.setColour(strip.peakHoldDb >= 0.0f ? juce::Colour(0xffff2a2au) : Theme::textBright);
    g.drawFittedText(strip.meterPeakText, 0, 0, w, peakRow, juce::Justification::centred, 1, 0.6f);

    // Leaves 2 pixels at each side and between the bars: a width of 20 gives bars 7 wide at x 2
    // and 11.
    const int bar = (w - 6) / 2;
    if (bar < 1)
        return;
    // A height of 200 gives a top of 18, a bottom of 196 and 178 pixels of travel.
    const int top = peakRow + 4, height = juce::jmax(0, h - peakRow - 8), bottom = top + height;
    // The gradient spans the whole travel, so a colour belongs to a height on the scale.
    juce::ColourGradient gradient(Theme::meterRed, 0.0f, (float) top, Theme::meterGreen, 0.0f, (float) bottom,
                                  false);
    gradient.addColour(0.15, Theme::meterRed);
    gradient.addColour(0.3, Theme::meterYellow);
    g.setGradientFill(gradient);
    for (int i = 0; i < 2; ++i)
    {
        const double level = juce::jmax((double) strip.meterLevelDb[(size_t) i], -96.0);
        const int filled = (int) (height * faderMeterPosition(level));
        if (filled > 0)
            g.fillRect(2 + i * (bar + 2), bottom - filled, bar, filled);
    }
}
