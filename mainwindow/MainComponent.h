#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/TessaroLookAndFeel.h"
#include "app/VellHelp.h"
#include "engine/AudioEngine.h"

#include <memory>

class OtaFlow;

/** The main window's content: owns the one audio engine and the audio device manager. */
class MainComponent : public juce::Component, private juce::Timer, private VellHelp::Listener
{
public:
    /** Thread: message. */
    MainComponent();
    ~MainComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    /** The quit request of the whole program: asks the framework to quit (nothing of the mixer is
        stored yet that would need saving first). */
    void requestQuit();

    AudioEngine& getEngine() noexcept { return engine; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    /** Class-specific allocation keeps the engine on its 128-byte boundary. */
    static void* operator new(size_t size) { return ::operator new(size, std::align_val_t(128)); }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(128)); }

    static constexpr int timerHz = 30;

    /** The mixer's settings file, opened on first use; null when it cannot be opened. */
    juce::PropertiesFile* settingsFile();

    // Software updates. Thread: message
    /** Looks for a newer release: the signed manifest first, then the web manifest. An automatic
        check (manual false) stops when "updateAuto" is off and answers from the settings, without any
        network access, within 24 hours of the last check that found a usable description. */
    void checkForUpdates(bool manual);
    /** Checks the signed manifest and offers its release, else opens the download page. */
    void startUpdate();
    /** Checks the unsigned web manifest. */
    void checkWebManifest(bool manual);
    /** The one update flow, made on first use. */
    OtaFlow& otaFlow();
    /** Shows the update-available notice for the version, unless the user skipped it. */
    void showUpdateNotice(const juce::String& version);
    /** The notice's menu: download, or skip this version. */
    void showUpdateNoticeMenu();
    /** Carries out a choice of the notice's menu: 1 download, 2 skip this version. */
    void handleUpdateNoticeMenuResult(int result);
    /** The update items of the Setup menu: "Check for Updates" and the ticked automatic check. */
    void addUpdateMenuItems(juce::PopupMenu& menu);
    /** Carries out an update item of the Setup menu; false for any other id. */
    bool handleUpdateMenuItem(int itemId);

    static constexpr int checkUpdatesItem = 80;
    static constexpr int autoUpdateItem = 81;
    static constexpr int updateCheckDelayMs = 10000;

    /** A label that hands its mouse presses on. */
    struct NoticeLabel : juce::Label
    {
        std::function<void(const juce::MouseEvent&)> onPress;
        void mouseDown(const juce::MouseEvent& e) override
        {
            if (onPress)
                onPress(e);
        }
    };
    /** The toolbar notice of a found version and of the update's progress. */
    NoticeLabel updateNotice;
    /** The version the notice announces; empty when none. */
    juce::String foundVersion;

private:
    /** The user-interface tick: rebuilds the processing order and latency compensation when the
        channel graph changed. Thread: message. */
    void timerCallback() override;

    void applyHelpTexts() override;
    /** Schedules the automatic update check, 10 s after the window is built. */
    void loadHelpAndUpdateSettings();
    bool underRemoteControl() const;
    void saveSettings();

    // First, so every window made while the rest is built already draws through it.
    TessaroLookAndFeel lookAndFeel;
    juce::AudioDeviceManager deviceManager;
    AudioEngine engine;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<OtaFlow> flow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
