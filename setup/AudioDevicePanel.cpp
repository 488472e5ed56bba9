#include "setup/AudioDevicePanel.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <juce_audio_utils/juce_audio_utils.h>

AudioDevicePanel::AudioDevicePanel(juce::AudioDeviceManager& manager)
    : chooser(std::make_unique<juce::AudioDeviceSelectorComponent>(manager, 0, 512, 0, 512, true, true, true,
                                                                   false))
{
    setTitle(Lang::tr("Audio Device"));
    chooser->setTitle(Lang::tr("Audio Device"));
    addAndMakeVisible(*chooser);
    setSize(panelWidth, panelHeight);
}

AudioDevicePanel::~AudioDevicePanel() = default;

juce::Component* AudioDevicePanel::selector() const noexcept
{
    return chooser.get();
}

void AudioDevicePanel::detach()
{
    // The selector listens to the device manager until it is deleted.
    chooser.reset();
}

void AudioDevicePanel::resized()
{
    if (chooser != nullptr)
        chooser->setBounds(getLocalBounds());
}

void AudioDevicePanel::paint(juce::Graphics& g)
{
    g.fillAll(Theme::bodyBg);
}
