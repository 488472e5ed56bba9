#pragma once

#include "app/ContentSizeLimits.h"
#include "app/WindowPlace.h"
#include "app/WindowServices.h"
#include "engine/HardwareSetup.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class IoNames;
class MidiRouter;
class SettingsPanel;
namespace AudioHardware
{
class Panel;
}

/** The "Hardware" window: the audio device list and the Audio Settings panel ("Hardware" tab), the port
    names ("Names") and the MIDI input ports ("MIDI"). It knows nothing of the mixer: what it shows and
    changes passes through its hooks. Made once by the main window and then only hidden.
    Thread: message
*/
class HardwareSetupWindow : public juce::DocumentWindow, public WindowServices::Opener
{
public:
    struct Hooks
    {
        juce::AudioDeviceManager* deviceManager = nullptr;
        /** The port names the Names tab edits and the Audio Settings name outputs with; without a book the
            window keeps one of its own. */
        IoNames* names = nullptr;
        /** The router whose switched-off ports the MIDI page shows and changes; without one there is no
            MIDI page. */
        MidiRouter* midiPorts = nullptr;
        std::function<HardwareDialogInfo()> getDialogInfo;
        std::function<HardwareSetup()> getCurrentSetup;
        /** The output new Master channels get, which the Audio Settings show; hardware output pair 1
            when empty. */
        std::function<int()> defaultMasterOut;
        /** The user chose another default Master output in the Audio Settings. */
        std::function<void(int outputId)> onDefaultMasterChanged;
        std::function<void(const HardwareSetup&)> onApply;
        /** A rate, buffer or channel choice the device refused, with the reason (the previous choice
            runs again). */
        std::function<void(const juce::String&)> onDeviceRefused;
        /** The mixer window's component the window was opened from: the MIDI page tells it of switched
            ports. */
        juce::Component* openedFrom = nullptr;
    };

    class Impl;

    explicit HardwareSetupWindow(Hooks hooks);
    ~HardwareSetupWindow() override;

    /** Rebuilds every tab from fresh hook results; the selected tab stays. */
    void rebuild();
    /** Tab 0 with notification, visible, in front with the keyboard focus. */
    void showFirstTab();
    juce::TabbedComponent& getTabs();
    /** The panels of the Hardware tab (null while another page is built). */
    AudioHardware::Panel* getDeviceList();
    SettingsPanel* getSettingsPanel();

    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    void setVisible(bool shouldBeVisible) override;
    juce::Component* openedFrom() const override { return opener.getComponent(); }

private:
    ContentSizeLimits limits{*this};
    WindowPlace::OpenOnWorkArea placement{*this};
    juce::Component::SafePointer<juce::Component> opener;
    std::unique_ptr<Impl> impl;
};
