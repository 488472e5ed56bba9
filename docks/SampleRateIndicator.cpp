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
    rate = juce::jmax(0.0, rate);
    if (std::abs(rate - shown) <= 0.5)
        return;
    shown = rate;
    setDescription(getText());
    repaint();
}

juce::String SampleRateIndicator::getText() const
{
    return (shown > 0.0 ? AudioDeviceControl::kiloHertzText(shown) : juce::String("---")) + Lang::tr(" kHz");
}

void SampleRateIndicator::paint(juce::Graphics& g)
{
    const auto area = getLocalBounds().toFloat().reduced(0.5f, 2.5f);
    g.setColour(Theme::buttonBg);
    g.fillRoundedRectangle(area, 3.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(area, 3.0f, 1.0f);
    g.setColour(shown > 0.0 ? Theme::textNormal : Theme::textDim);
    g.setFont(juce::Font(12.0f, juce::Font::bold));
    g.drawFittedText(getText(), getLocalBounds().reduced(3, 0), juce::Justification::centred, 1);
}

void SampleRateIndicator::mouseDown(const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}
