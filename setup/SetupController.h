#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

#include "effects/framework/ui/FxChainLayout.h"
#include "engine/DeviceReopen.h"
#include "setup/AudioDiagnostics.h"
#include "setup/PlayerOutputs.h"
#include "setup/RetroFormat.h"
#include "setup/SetupPlatform.h"
#include "strip/DeviceOutHost.h"

class SettingsFile;

class AudioEngine;
class HelpTexts;
class HostedEffects;
class MixerModel;
class ProgramEnd;
class ProgramQuit;
class RetroSetupParts;
class SetupMenuPart;
class SetupMenuWindow;
class UserPreferences;
struct RecordingSetupHost;
struct SetupWindows;
namespace Karaoke
{
class Engine;
}
namespace RecorderUi
{
struct Host;
}

/** The mixer's set-up: the Setup menu and what its items do, the windows it opens (Reset, Recording, the
    glitch log and the About box), the media player's direct outputs, the Output Router's four device
    outputs and the audio glitch log. It works on the engine, the mixer model, the device manager and the
    lyrics engine it is given, restarts or resets through the project (`ProgramEnd`) and ends the program
    after a written reset request through the session (`ProgramQuit`); the windows of
    other parts that its items open and the groups of items other parts own are reached through their
    owners (`SetupMenuWindow`, `SetupMenuPart`), and the Alt key, the file manager and the reset file are
    the desktop's (`SetupPlatform`).
    It keeps the user's FX Chain layout choice as it keeps the other choices of how controls behave, for
    the FX Chain editors of its window (`FxChainLayout::Store`).
    Thread: message */
class SetupController : public RetroFormat,
                        public PlayerOutputs,
                        public DeviceOutHost,
                        public FxChainLayout::Store
{
public:
    /** `plugins` names a hosted insert in the glitch log; `preferences` are the ones the menu shows and
        changes. The Setup and About buttons open the menu and the box from here on, until the controller
        goes. */
    SetupController(AudioEngine& engine, const MixerModel& mixer, juce::AudioDeviceManager& devices,
                    Karaoke::Engine& lyrics, const HostedEffects& plugins, UserPreferences& preferences,
                    HelpTexts& help, ProgramQuit& quit, SettingsFile& settings,
                    juce::Component& windowContent, juce::Button& setupButton, juce::Button& aboutButton);
    ~SetupController() override;

    /** The desktop the set-up asks from now on instead of the real one (tests hand a stand-in); it
        outlives the controller or the next call. */
    void usePlatform(SetupPlatform& platform) noexcept { desktop = &platform; }

    /** What a restart and a reset request go through; once, as the project is made after this
        controller. It outlives the controller. */
    void useProgramEnd(ProgramEnd& end) noexcept { programEnd = &end; }
    /** Retrospective Record's parts of the Recording window; once, as the retrospective recorder's
        controller is made after this one. It outlives the controller. */
    void useRetroParts(RetroSetupParts& parts) noexcept { retroParts = &parts; }
    /** The windows of other parts that Setup menu items open, each reached through its owner. */
    struct MenuWindows
    {
        SetupMenuWindow* keyCommands = nullptr;
        SetupMenuWindow* hardware = nullptr;
        SetupMenuWindow* webRemote = nullptr;
    };
    /** Once, as the owners of those windows are made after this controller; they outlive it. An item
        whose owner was not handed over opens nothing. */
    void useMenuWindows(MenuWindows windows) noexcept { menuWindows = windows; }
    /** The groups of Setup menu items that other parts own, each in its place in the menu. */
    struct MenuParts
    {
        /** The Plug-In Manager and the insert menu's listing, after the device items. */
        SetupMenuPart* plugins = nullptr;
        /** The jam room's notification sound and its tab, after Key Commands. */
        SetupMenuPart* jamRoom = nullptr;
        /** The update checks, before the karaoke lyrics. */
        SetupMenuPart* updates = nullptr;
    };
    /** Once, as the owners of those groups are made after this controller; they outlive it. A group whose
        owner was not handed over is left out. */
    void useMenuParts(MenuParts parts) noexcept { menuParts = parts; }
    /** The program's tries at a device it waits for, held while the Audio Device chooser is open; once, as
        their owner is made after this controller. */
    void useDeviceTries(DeviceReopen& tries) noexcept { deviceTries = &tries; }

    // The Setup menu ----------------------------------------------------------------------------------------
    /** The Setup menu as the current preferences make it; the maintenance menu while Alt is held. */
    juce::PopupMenu setupMenu();
    /** The Setup menu with Alt held: the glitch log and the Reset window only. */
    juce::PopupMenu maintenanceMenu();
    /** Opens the Setup menu under the button. */
    void showSetupMenu(juce::Component& button);
    /** Carries out a chosen item of the Setup menu (0 does nothing). */
    void handleSetupMenuResult(int id);
    /** Takes the FX Chain editor's layout choice into the preferences and saves it at once
        ("fxChainHorizontal"), so the next editor opens so even after a crash. */
    void fxChainLayoutChosen(bool horizontal) override;
    /** Stores the precision for the next start; asks whether to restart when it is not the one in use. */
    void chooseProcessing(bool want64);
    /** Runs the mix on that many audio workers (0: the audio thread alone) and stores it as "mcThreads". */
    void setMultiCoreWorkers(int count);
    /** Sets the interface language (0 English, 1 Indonesian), keeps it and says when it changed. */
    void chooseLanguage(int language);

    static constexpr int hardwareItem = 1, glitchLogItem = 4, audioDeviceItem = 5, liveModeItem = 40,
                         processing64Item = 42, processing32Item = 43, reverseWheelItem = 46,
                         keyCommandsItem = 52, recordingItem = 53, webRemoteItem = 54,
                         knobsHorizontalItem = 56, knobsVerticalItem = 57, lyricsItem = 82, englishItem = 90,
                         indonesianItem = 91, panLawBase = 100, resetItem = 1950;

    // Setup windows -----------------------------------------------------------------------------------------
    /** Opens the Reset window (made on first use, then only hidden). */
    void showResetWindow();
    juce::Component* resetWindow() const noexcept;
    /** Opens the Recording window (made once, then refreshed and raised). */
    void showRecordingSetup();
    juce::Component* recordingSetupWindow() const noexcept;
    /** Stores the maximum take length ("recorderMaxMinutes"; below 1 is no limit). */
    void setRecorderMaxMinutes(int minutes);
    /** True when "retroFormat" is exactly "aif"; anything else saves WAV. */
    bool retroFormatIsAif() override;
    void setRetroFormatAif(bool aif);
    /** Opens the About box unless one is open. */
    void showAbout();
    juce::Component* aboutBox() const noexcept;
    /** Closes and destroys the About box; false when none is open. */
    bool closeAbout();
    /** The framework's audio device chooser for the device manager, in a call-out box over the window. */
    void showAudioDeviceSelector();
    /** The chooser while its call-out box is open, else null. */
    juce::Component* audioDeviceSelector() const noexcept { return deviceSelector.getComponent(); }
    /** Writes the glitch log and shows it in the file manager, else in a window of its own. */
    void showGlitchLog();
    /** Closes every setup window, the audio device chooser among them, which lets go of the device
        manager at once: its call-out box may outlive the controller and the device manager. */
    void closeWindows();

    // The media player's direct outputs ---------------------------------------------------------------------
    /** Carries out an item of the media-output menus (700 clears, others toggle their destination). */
    void togglePlayerOutput(int item);
    /** The media output button's caption. */
    juce::String playerOutputSummary();
    /** Appends the media player's output choices, ticked where the player feeds them. */
    void addPlayerOutputItems(juce::PopupMenu& menu);
    /** Fills the media window's output menu and output name hooks. */
    void fillPlayerOutputHooks(RecorderUi::Host& host) override;

    // The Output Router's device outputs --------------------------------------------------------------------
    /** Restores the four routes' devices, gains and delays from the settings. */
    void loadDeviceOuts();
    /** The four routes' device names, gains and delays into the settings, saved at once. */
    void saveDeviceOuts();
    /** The menu of output n (1..4); usedByChannel below 0 builds it on its own, else the ids are those of
        a channel's output menu and 1 ticks "Use on this channel". */
    juce::PopupMenu buildDeviceOutMenu(int n, int usedByChannel) override;
    /** Shows output n's menu at the mouse; done runs once the choice is finished or dismissed. */
    void showDeviceOutMenu(int n, std::function<void()> done) override;
    /** Carries out an item of output n's menu (ids of the menu on its own). */
    void chooseDeviceOut(int n, int item, std::function<void()> done) override;
    /** The gain or delay entry window while one is open. */
    juce::AlertWindow* deviceOutEditor() const noexcept { return outEditor.getComponent(); }

    // The audio glitch log ----------------------------------------------------------------------------------
    /** Writes "AudioDiagnostics.txt": the set-up, the engine's counters and its newest block records. */
    void writeAudioDiagnostics();
    /** The report's file in the data folder. */
    static juce::File audioDiagnosticsFile();
    /** From the timer: writes the report when a block record or an effect reset came since the last. */
    void checkAudioDiagnostics();
    /** Writes this window's reports, at most one a second, on a thread of its own. */
    AudioDiagnostics::LogWriter& logWriter() noexcept { return diagnosticsLog; }

private:
    SetupWindows& windows();

    AudioEngine& engine;
    /** Whose group channels the media outputs offer. */
    const MixerModel& mixer;
    ProgramEnd* programEnd = nullptr;
    ProgramQuit& programQuit;
    RetroSetupParts* retroParts = nullptr;
    MenuWindows menuWindows;
    MenuParts menuParts;
    juce::WeakReference<DeviceReopen> deviceTries;
    juce::AudioDeviceManager& deviceManager;
    Karaoke::Engine& lyricsEngine;
    const HostedEffects& plugins;
    UserPreferences& preferences;
    HelpTexts& help;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& setupButton;
    juce::Button& aboutButton;
    std::unique_ptr<SetupPlatform> realDesktop = SetupPlatform::desktop();
    SetupPlatform* desktop = realDesktop.get();
    std::unique_ptr<SetupWindows> setupWindows;
    juce::StringArray deviceOutMenuNames;
    juce::Component::SafePointer<juce::AlertWindow> outEditor;
    juce::Component::SafePointer<juce::Component> deviceSelector;
    int diagnosticsRecordsSeen = 0, diagnosticsResetsSeen = 0;
    AudioDiagnostics::LogWriter diagnosticsLog;

    JUCE_DECLARE_WEAK_REFERENCEABLE(SetupController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SetupController)
};
