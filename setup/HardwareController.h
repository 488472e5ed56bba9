#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/StartupQuiet.h"
#include "engine/AudioDeviceControl.h"
#include "engine/DeviceReopen.h"
#include "engine/HardwareRemap.h"
#include "engine/HardwareSetup.h"
#include "engine/VellCables.h"
#include "setup/DeviceLoad.h"
#include "setup/DeviceStateStore.h"
#include "setup/HardwareFacts.h"
#include "setup/MidiRouter.h"
#include "setup/SetupMenuWindow.h"

class SettingsFile;

class HardwareSetupWindow;
struct WindowSetMember;
class MixerStrips;
class MixerUndoSteps;
class ProjectChanges;

/** The mixer's audio hardware: the set-up of devices it runs on, opening and applying one, the strips'
    hardware routing and the port names that follow the channel numbering, the devices known on this
    computer and the notice of those not connected, the Hardware window, the stored device state, and
    the figures and the rate and buffer menus of the status bar. It works on the device manager, the
    mixer's strips and the MIDI router (whose switched-off ports the window's MIDI page shows) it is
    given; the status bar's view shows the figures (`FiguresView`), and the start-up's quiet time
    (`StartupQuiet`) holds back the notices of devices still coming up. The MIDI page's switches tell it of a
   port switched on or off
    (`MidiRouter::PortsListener`). Thread: message */
class HardwareController : private juce::MouseListener,
                           public HardwareFacts,
                           public DeviceLoad,
                           public DeviceStateStore,
                           public SetupMenuWindow,
                           public MidiRouter::PortsListener
{
public:
    /** What the status bar shows of the open device. */
    struct DeviceFigures
    {
        /** 0 without a device. */
        double sampleRate = 0.0;
        juce::String text, tooltip;
    };

    /** The status bar's view of the open device. */
    class FiguresView
    {
    public:
        virtual ~FiguresView() = default;
        /** The open device or its figures changed: these are the figures to show. */
        virtual void showDeviceFigures(const DeviceFigures& figures) = 0;
    };

    /** What an applied set-up changes besides the devices; each outlives the controller. */
    struct Project
    {
        /** The state before a set-up changes the mixer is kept for undo. */
        MixerUndoSteps& undo;
        /** An applied set-up leaves the project unsaved. */
        ProjectChanges& changes;
    };

    /** The device label opens the buffer menu from here on, until the controller goes. */
    HardwareController(juce::AudioDeviceManager& devices, MixerStrips& mixer, MidiRouter& midi,
                       Project project, SettingsFile& settings, juce::Component& windowContent,
                       juce::Component& statusLabel, FiguresView& figuresView, const StartupQuiet& startup);
    ~HardwareController() override;

    // The set-up --------------------------------------------------------------------------------------------
    const HardwareSetup& setup() const noexcept override { return hardwareSetup; }
    /** The devices present now, with their channel counts and names: this controller's open device (this
        platform lists no others), or what the lister given to `listPresentDevicesWith` answers. */
    std::vector<VellCables::Device> presentDevices() const override;
    /** Takes the present devices from the lister instead of the open device (devices that are not open
        yet can then be matched and tried); an empty lister gives the open device back. */
    void listPresentDevicesWith(std::function<std::vector<VellCables::Device>()> lister);
    /** Opens the device from the stored device state and set-up ("audioDeviceState", "hardwareSetup"), or
        the preferred device type's default without one; a stored set-up whose device opened is kept. */
    void restoreAudioDevice();
    /** Stores the device manager's state under "audioDeviceState" and saves the settings at once. */
    void saveAudioDeviceState() override;
    /** Opens the set-up's device; false (the previous device still running, the user told why) when it
        cannot be opened. */
    bool openHardware(const HardwareSetup& setup);
    /** Matches, opens, remaps the strips (when asked) and stores the set-up; a set-up that does not open
        is neither stored nor remapped, and the project is not marked changed. */
    void applyHardwareSetup(const HardwareSetup& setup, bool remapStrips);
    /** Makes the hardware set-up the open device and its channel names the hardware port names. */
    void syncHardwareSetupFromDevice();
    /** The hardware port names from the devices of the set-up; pickers rebuilt. */
    void refreshHardwarePortNames();
    /** Moves every strip's hardware routing and (when asked) the custom port names from one channel
        numbering to another; what a missing device loses is kept to come back with it. */
    void remapStripIo(const HardwareSetup& from, const HardwareSetup& to, bool remapPortNames);
    /** The port names were renamed (by the user or by the hardware they follow): they and whether they
        follow the hardware are written to the settings at once ("ioNames", "namesFollowHardware"), and
        every strip rebuilds its lists and repaints. */
    void portNamesChanged();
    /** The MIDI ports the user switched off, as the settings keep them ("midiDisabledPorts", one a line),
        become the router's; nothing without a settings file. Once, at start. */
    void loadSwitchedOffPorts();
    /** Writes the router's switched-off MIDI ports to the settings at once. */
    void saveSwitchedOffPorts();
    /** A port was switched on or off: the set is saved at once. */
    void midiPortsSwitched() override { saveSwitchedOffPorts(); }
    /** Device names used on this computer, first use first ("knownHwDevices"). */
    juce::StringArray knownHardwareDevices();
    void rememberHardwareDevices(const HardwareSetup& setup);
    /** Names in a notice over the window those of the missing devices that were used on this computer
        before, in the order given; nothing while the window is starting up. */
    void showDevicesNotConnected(const juce::StringArray& names);
    /** Whether the start-up is still quiet (less than `quietStartMs` old): devices still coming up at the
        start are not reported missing, nor their ports. */
    bool startingUp() { return startup.quiet(); }
    static constexpr juce::uint32 quietStartMs = StartupQuiet::quietMs;

    // The Hardware window -----------------------------------------------------------------------------------
    /** The Hardware window (made on first use, then only hidden), first tab, in front. */
    void showHardwareSetup();
    void showFromSetupMenu() override { showHardwareSetup(); }
    HardwareSetupWindow* window() const noexcept { return hardwareWindow.get(); }
    /** The Hardware window as a window set saves and recalls it. */
    WindowSetMember windowSetMember();
    /** Closes the Hardware window, which listens to the device manager; before the device manager goes. */
    void close();

    // The status bar ----------------------------------------------------------------------------------------
    /** The open device's channel counts taken again (`hardwareInputCount`, `hardwareOutputCount`) and,
        when its channel names changed in number, the strips' lists rebuilt; returns what the status bar
        shows. */
    DeviceFigures updateDeviceFigures();
    /** `updateDeviceFigures`, shown by the status bar's view. */
    void showDeviceFigures() { figuresView.showDeviceFigures(updateDeviceFigures()); }
    /** The figures' text as the last `updateDeviceFigures` made it, which the status bar shows; the text
        for no device before the first. */
    const juce::String& deviceStatusText() const noexcept { return statusText; }
    /** The open device's active input and output channels as the last `updateDeviceFigures` counted
        them, 0 before a device is open: the hardware ports the window's wizards offer and the new
        channels step through. */
    int hardwareInputCount() const noexcept override { return activeInputs; }
    int hardwareOutputCount() const noexcept override { return activeOutputs; }
    /** The device manager's open device; null when none is open. */
    juce::AudioIODevice* openDevice() const override { return deviceManager.getCurrentAudioDevice(); }
    double callbackLoad() const override { return deviceManager.getCpuUsage(); }
    /** The name the mixer's port names give the output. */
    juce::String outputName(int destinationId) const override;
    /** Takes the counts as the open device's, until the device figures are updated again. */
    void setHardwareChannelCounts(int inputs, int outputs) noexcept;
    /** The rate and buffer menus as they are shown now; `rates` gets the rates the items stand for. */
    juce::PopupMenu sampleRateMenu(juce::Array<double>& rates);
    juce::PopupMenu bufferMenu();
    /** Trying the audio device again: it could not be opened at the start, or it stopped running. */
    const DeviceReopen& deviceReopen() const noexcept { return reopen; }
    DeviceReopen& deviceReopen() noexcept { return reopen; }
    /** The buffer menu under the device label; nothing without an open device. */
    void showBufferMenu();
    /** What the rate and buffer menus do with an item; a refusal is undone and shown. */
    void chooseSampleRate(double rate);
    void chooseBufferSize(int samples);

private:
    /** A press on the device label other than a right click. */
    void mouseDown(const juce::MouseEvent& e) override;
    /** One more try at the device that is waited for; true when one runs afterwards. */
    bool tryDeviceAgain();
    /** After the device opened at the start or again: the stored set-up is kept when it matches. */
    void takeOpenedDevice();

    juce::AudioDeviceManager& deviceManager;
    MixerStrips& mixer;
    MidiRouter& midiRouter;
    Project project;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Component& statusLabel;
    FiguresView& figuresView;
    const StartupQuiet& startup;
    HardwareSetup hardwareSetup;
    /** Routes and names a missing device took with it, to come back with the device. */
    HardwareRemap::Park hardwarePark;
    AudioDeviceControl::ChannelCounts lastChannelCounts;
    int activeInputs = 0, activeOutputs = 0;
    juce::String statusText;
    std::function<std::vector<VellCables::Device>()> presentLister;
    std::unique_ptr<HardwareSetupWindow> hardwareWindow;
    /** The device state the start opened from, tried again while no device runs. */
    std::unique_ptr<juce::XmlElement> startState;
    /** The set-up of a device that stopped running, opened again when it comes back. */
    std::optional<juce::AudioDeviceManager::AudioDeviceSetup> lostSetup;
    juce::String lostType;
    DeviceReopen reopen{deviceManager, [this] { return tryDeviceAgain(); }, [this] { showDeviceFigures(); }};

    JUCE_DECLARE_WEAK_REFERENCEABLE(HardwareController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HardwareController)
};
