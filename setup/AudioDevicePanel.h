#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The Setup menu's audio device chooser: the driver, the output and input device, the sample rate
    and the buffer size of the device manager, each applied as it is chosen. A choice the device
    refuses leaves the previous set-up running and says why. Thread: message.
*/
class AudioDevicePanel : public juce::Component, private juce::ChangeListener
{
public:
    explicit AudioDevicePanel(juce::AudioDeviceManager& manager);
    ~AudioDevicePanel() override;

    /** Brings every list up to date from the device manager, without applying anything. */
    void refresh();
    /** Lets go of the device manager, which is about to go; the panel then does nothing. */
    void detach();

    juce::ComboBox driver, output, input, rate, buffer;
    juce::Label problem;

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override { refresh(); }
    void apply(const juce::AudioDeviceManager::AudioDeviceSetup& setup);

    juce::AudioDeviceManager* manager;
    juce::OwnedArray<juce::Label> labels;
    bool refreshing = false;
};
