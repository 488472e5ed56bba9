/*
 * Shows the device's sample rate as text in a rounded box and passes a press on to onClick.
 * setSampleRate stores the rate and repaints; getText and paint both work from that stored value,
 * where 0 or less means no device.
 */
#include "docks/SampleRateIndicator.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "engine/AudioDeviceControl.h"

SampleRateIndicator::SampleRateIndicator()
{
    setTitle(Lang::tr("Sample rate"));
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SampleRateIndicator::setSampleRate(double rate)
{
    // Compares with the last rate stored, so a jitter such as 44100 to 44100.4 causes no repaint
    // and no new description for screen readers.
    if (std::abs(rate - sampleRate) <= 0.5)
        return;
    sampleRate = rate;
    setTitle(Lang::tr("Sample rate"));
    setDescription(rate > 0.0 ? juce::String(rate / 1000.0, 1) + Lang::tr(" kilohertz. Click to change.")
                              : Lang::tr("No audio device"));
    repaint();
}

juce::String SampleRateIndicator::kiloHertz(double rate)
{
    const double wholeKhz = std::round(rate / 1000.0) * 1000.0;
    // 44100 is 100 Hz off a whole kilohertz and gives "44.1"; 192000 gives "192.0"; 48000 goes on
    // to the shared text and gives "48".
    if (rate >= 100000.0 || std::abs(rate - wholeKhz) >= 0.5)
        return juce::String(rate / 1000.0, 1);
    return AudioDeviceControl::kiloHertzText(rate);
}

juce::String SampleRateIndicator::getText() const
{
    return sampleRate > 0.0 ? kiloHertz(sampleRate) + Lang::tr(" kHz") : juce::String("--- kHz");
}

void SampleRateIndicator::paint(juce::Graphics& g)
{
    const float w = (float) juce::jmax(0, getWidth()), h = (float) juce::jmax(0, getHeight());
    // The half-pixel inset puts the one-pixel outline on whole pixels.
    const juce::Rectangle<float> box(0.5f, 0.5f, juce::jmax(0.0f, w - 1.0f), juce::jmax(0.0f, h - 1.0f));
    g.setColour(Theme::topbarBg);
    g.fillRoundedRectangle(box, 4.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(box, 4.0f, 1.0f);
    g.setColour(sampleRate > 0.0 ? Theme::textBright : Theme::textDim);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawText(getText(), getLocalBounds(), juce::Justification::centred, true);
}

void SampleRateIndicator::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
