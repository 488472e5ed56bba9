#include "player/ui/TransportLcd.h"

#include "app/Theme.h"

namespace RecorderUi
{
TransportLcd::TransportLcd()
{
    setInterceptsMouseClicks(false, false);
}

void TransportLcd::setTexts(const juce::String& time, const juce::String& song, const juce::String& source)
{
    if (time == timeText && song == songText && source == sourceText)
        return;
    timeText = time;
    songText = song;
    sourceText = source;
    repaint();
}

void TransportLcd::paint(juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat();
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(area, 5.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(area.reduced(0.5f), 5.0f, 1.0f);
    auto inner = getLocalBounds().reduced(10, 4);
    g.setColour(Theme::accentBlue.brighter(0.4f));
    g.setFont(juce::Font(juce::Font::getDefaultMonospacedFontName(), 26.0f, juce::Font::bold));
    g.drawText(timeText, inner.removeFromLeft(juce::jmin(inner.getWidth(), 110)),
               juce::Justification::centredLeft);
    g.setColour(Theme::textNormal);
    g.setFont(juce::Font(13.0f));
    auto rows = inner.reduced(4, 0);
    g.drawText(songText, rows.removeFromTop(rows.getHeight() / 2), juce::Justification::bottomLeft, true);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawText(sourceText, rows, juce::Justification::topLeft, true);
}

void StereoMeter::setLevels(float left, float right)
{
    if (left == levels[0] && right == levels[1])
        return;
    levels[0] = left;
    levels[1] = right;
    repaint();
}

void StereoMeter::paint(juce::Graphics& g)
{
    auto area = getLocalBounds().reduced(2);
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
    const int barWidth = juce::jmax(1, (area.getWidth() - 4) / 2);
    for (int ch = 0; ch < 2; ++ch)
    {
        auto bar =
            juce::Rectangle<int>(area.getX() + ch * (barWidth + 4), area.getY(), barWidth, area.getHeight());
        g.setColour(Theme::meterDark);
        g.fillRect(bar);
        const float db = juce::Decibels::gainToDecibels(levels[ch], -60.0f);
        const int lit = juce::roundToInt((db + 60.0f) / 60.0f * (float) bar.getHeight());
        g.setColour(db > -3.0f ? Theme::meterRed : (db > -12.0f ? Theme::meterYellow : Theme::meterGreen));
        g.fillRect(bar.removeFromBottom(lit));
    }
}
} // namespace RecorderUi
