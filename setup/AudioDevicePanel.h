#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/DeviceReopen.h"

#include <memory>

namespace juce
{
class AudioDeviceSelectorComponent;
}

/** The Setup menu's audio device chooser: the framework's device selector for the device manager, with
    the input and output channels (0 to 512, as stereo pairs), the MIDI inputs and the MIDI output, and
    the advanced options shown. While it is attached, the program's own tries at a device it waits for
    (`tries`, when given) are held: the user is choosing one here. Thread: message.
*/
class AudioDevicePanel : public juce::Component, private juce::ChangeListener
{
public:
    static constexpr int panelWidth = 500, panelHeight = 480;

    explicit AudioDevicePanel(juce::AudioDeviceManager& manager, DeviceReopen* tries = nullptr);
    ~AudioDevicePanel() override;

    /** Lets go of the device manager, which is about to go: the selector is deleted first. */
    void detach();
    /** The selector while the panel is attached, else null. */
    juce::Component* selector() const noexcept;

    void resized() override;
    void paint(juce::Graphics&) override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    /** Gives each of the selector's boxes and lists the caption beside it as its accessible title. */
    void nameByCaptions();

    juce::AudioDeviceManager* manager = nullptr;
    /** The tries held while the panel is attached; they may go first. */
    juce::WeakReference<DeviceReopen> heldTries;
    std::unique_ptr<juce::AudioDeviceSelectorComponent> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioDevicePanel)
};
