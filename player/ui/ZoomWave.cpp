#include "player/ui/ZoomWave.h"

#include "app/Theme.h"

namespace PlayerLib
{
void ZoomWave::setWaveform(Waveform newWaveform)
{
    waveform = std::move(newWaveform);
    hasWaveform = true;
    messageText = {};
    repaint();
}

void ZoomWave::clear()
{
    waveform = {};
    hasWaveform = false;
    messageText = {};
    repaint();
}

void ZoomWave::showText(const juce::String& text)
{
    waveform = {};
    hasWaveform = false;
    messageText = text;
    repaint();
}

void ZoomWave::resetZoom()
{
    repaint();
}

void ZoomWave::paint(juce::Graphics& g)
{
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 5.0f);
    if (!hasWaveform || waveform.numPairs() == 0)
    {
        g.setColour(Theme::textDim);
        g.setFont(juce::Font(14.0f));
        g.drawText(messageText.isNotEmpty() ? messageText : emptyText, getLocalBounds().reduced(8),
                   juce::Justification::centred, true);
        return;
    }
    const int pairs = waveform.numPairs();
    const float mid = (float) getHeight() * 0.5f;
    g.setColour(Theme::accentBlue);
    for (int x = 0; x < getWidth(); ++x)
    {
        const int first = (int) ((juce::int64) x * pairs / juce::jmax(1, getWidth()));
        const int last =
            juce::jmax(first + 1, (int) ((juce::int64)(x + 1) * pairs / juce::jmax(1, getWidth())));
        int low = 0, high = 0;
        for (int p = first; p < juce::jmin(last, pairs); ++p)
        {
            low = juce::jmin(low, (int) waveform.peaks[(size_t) p * 2]);
            high = juce::jmax(high, (int) waveform.peaks[(size_t) p * 2 + 1]);
        }
        g.drawVerticalLine(x, mid - (float) high / 127.0f * mid, mid - (float) low / 127.0f * mid + 1.0f);
    }
    const double at = positionSource ? positionSource() : -1.0;
    const double seconds =
        waveform.sampleRate > 0.0 ? (double) waveform.lengthSamples / waveform.sampleRate : 0.0;
    if (at >= 0.0 && seconds > 0.0)
    {
        g.setColour(Theme::textBright);
        g.fillRect((float) (juce::jlimit(0.0, 1.0, at / seconds) * (getWidth() - 2)), 0.0f, 2.0f,
                   (float) getHeight());
    }
}

void ZoomWave::mouseDown(const juce::MouseEvent& e)
{
    if (!hasWaveform || waveform.sampleRate <= 0.0 || getWidth() <= 0 || !onSeek)
        return;
    const double seconds = (double) waveform.lengthSamples / waveform.sampleRate;
    onSeek(juce::jlimit(0.0, seconds, seconds * e.position.x / (double) getWidth()));
}
} // namespace PlayerLib
