#include "player/ui/ZoomWave.h"

#include <cmath>

#include "app/Theme.h"

namespace PlayerLib
{
void ZoomWave::setWaveform(Waveform newWaveform)
{
    waveform = std::move(newWaveform);
    hasWaveform = true;
    viewStart = 0.0;
    viewLength = juce::jmax(1, waveform.numPairs());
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
    showWholeSong();
    repaint();
}

double ZoomWave::limited(double start) const
{
    return juce::jlimit(0.0, juce::jmax(0.0, (double) waveform.numPairs() - viewLength), start);
}

void ZoomWave::zoomAt(double factor, float x)
{
    const int n = waveform.numPairs();
    if (n <= 0 || factor <= 0.0)
        return;
    const double w = juce::jmax(getWidth(), 1);
    const double fx = x / w;
    const double anchor = juce::jlimit(0.0, 1.0, fx) * viewLength + viewStart;
    const double shortest = juce::jmin(getWidth() * 0.125, (double) n);
    viewLength = juce::jlimit(shortest, (double) n, viewLength / factor);
    viewStart = limited(anchor - fx * viewLength);
    repaint();
}

void ZoomWave::showWholeSong()
{
    if (waveform.numPairs() <= 0)
        return;
    viewStart = 0.0;
    viewLength = waveform.numPairs();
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
    const int waveHeight = juce::jmax(getHeight() - barHeight, 0);
    const float mid = (float) waveHeight * 0.5f;
    const double perPixel = viewLength / juce::jmax(1, getWidth());
    g.setColour(Theme::accentBlue);
    for (int x = 0; x < getWidth(); ++x)
    {
        const int first = juce::jlimit(0, pairs - 1, (int) std::floor(viewStart + x * perPixel));
        const int last = juce::jmax(first + 1, (int) std::floor(viewStart + (x + 1) * perPixel));
        int low = 0, high = 0;
        for (int p = first; p < juce::jmin(last, pairs); ++p)
        {
            low = juce::jmin(low, (int) waveform.peaks[(size_t) p * 2]);
            high = juce::jmax(high, (int) waveform.peaks[(size_t) p * 2 + 1]);
        }
        g.drawVerticalLine(x, mid - (float) high / 127.0f * mid, mid - (float) low / 127.0f * mid + 1.0f);
    }
    // The scroll bar: the whole width stands for the whole song.
    const int hb = juce::jmin(getHeight(), barHeight);
    const juce::Rectangle<float> track(2.0f, (float) (getHeight() - hb + 2),
                                       (float) juce::jmax(getWidth() - 4, 0), (float) juce::jmax(hb - 4, 0));
    g.setColour(Theme::sectionBorder);
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(Theme::textDim.withAlpha((juce::uint8) 0xb2));
    g.fillRoundedRectangle((float) (viewStart / pairs * track.getWidth() + 2.0), track.getY(),
                           (float) juce::jmax(viewLength / pairs * track.getWidth(), 6.0), track.getHeight(),
                           3.0f);

    const double at = positionSource ? positionSource() : -1.0;
    if (at >= 0.0 && waveform.sampleRate > 0.0)
    {
        const double x = (at * waveform.sampleRate / waveform.samplesPerPair - viewStart) / perPixel;
        if (x >= -2.0 && x <= getWidth())
        {
            g.setColour(Theme::textBright);
            g.fillRect((float) x, 0.0f, 2.0f, (float) waveHeight);
        }
    }
}

void ZoomWave::mouseDown(const juce::MouseEvent& e)
{
    barDrag = e.position.y >= (float) (getHeight() - barHeight);
    if (barDrag)
    {
        dragStart = viewStart;
        return;
    }
    if (waveform.numPairs() <= 0 || waveform.sampleRate <= 0.0 || !onSeek)
        return;
    const double u = juce::jlimit(0.0, 1.0, (double) e.position.x / juce::jmax(getWidth(), 1));
    onSeek((u * viewLength + viewStart) * waveform.samplesPerPair / waveform.sampleRate);
}

void ZoomWave::mouseDrag(const juce::MouseEvent& e)
{
    const int n = waveform.numPairs();
    if (!barDrag || n <= 0 || e.mods.isPopupMenu())
        return;
    viewStart =
        limited(dragStart + std::round(e.position.x - e.mouseDownPosition.x) / juce::jmax(getWidth(), 1) * n);
    repaint();
}

void ZoomWave::mouseDoubleClick(const juce::MouseEvent&)
{
    showWholeSong();
}

void ZoomWave::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (waveform.numPairs() <= 0)
        return;
    if (!e.mods.isShiftDown() && std::abs(wheel.deltaX) <= std::abs(wheel.deltaY))
    {
        zoomAt(std::pow(2.0, 2.0 * wheel.deltaY), e.position.x);
        return;
    }
    const double d = wheel.deltaX != 0.0f ? wheel.deltaX : wheel.deltaY;
    viewStart = limited(viewStart - d * viewLength * 0.5);
    repaint();
}

void ZoomWave::mouseMagnify(const juce::MouseEvent& e, float scaleFactor)
{
    zoomAt(scaleFactor, e.position.x);
}

bool ZoomWave::keyPressed(const juce::KeyPress& key)
{
    const auto c = key.getTextCharacter() != 0 ? key.getTextCharacter() : (juce::juce_wchar) key.getKeyCode();
    if (c == '+' || c == '=')
    {
        zoomAt(2.0, (float) getWidth() * 0.5f);
        return true;
    }
    if (c == '-')
    {
        zoomAt(0.5, (float) getWidth() * 0.5f);
        return true;
    }
    return false;
}
} // namespace PlayerLib
