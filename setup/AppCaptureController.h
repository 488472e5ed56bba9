#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/AppCaptureManager.h"

#include <memory>
#include <span>

class IoNames;
class MixerStrips;
class SettingsFile;

/** The application capture of a main window: the manager that takes the sound of single applications
    into the engine's capture slots, made with the stored mute choice ("appCaptureMute") and a warning box
    for a failed start, and its reconciliation with the applications that the mixer's channels take, as
    the mixer model's records say them. When the list of applications changes it is stored ("appInputs")
    and the strips' pickers list it again. Thread: message */
class AppCaptureController
{
public:
    /** The slots and names are the engine's; the mixer, the window's content (a failed start's warning
        is attached to it) and its settings file are the window's; all of them outlive the controller. */
    AppCaptureController(std::span<ResamplingFifo, AppCaptureManager::numSlots> slots, IoNames& names,
                         MixerStrips& mixer, juce::Component& window, SettingsFile& settings);
    ~AppCaptureController();

    /** Makes the manager on the backend (the system's unless another is given), with the stored mute
        choice and the warning box; once, at the window's start. */
    void start();
    void start(AppCaptureManager::Backend backend);
    /** Reconciles the captures with the applications the mixer's channels take now; when the list of
        applications changed, stores it and has every strip list its pickers again. Nothing before
        `start`. */
    void sync();

    /** The manager; `start` has made it. */
    AppCaptureManager& manager() noexcept { return *capture; }
    /** The manager, or null before `start`. */
    AppCaptureManager* startedManager() noexcept { return capture.get(); }

private:
    std::span<ResamplingFifo, AppCaptureManager::numSlots> slots;
    IoNames& names;
    MixerStrips& mixer;
    juce::Component& window;
    SettingsFile& settings;
    std::unique_ptr<AppCaptureManager> capture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppCaptureController)
};
