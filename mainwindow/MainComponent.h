#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripController.h"
#include "meters/ui/MetersController.h"
#include "player/ui/RecordingDisk.h"
#include "app/SettingsFile.h"
#include "app/SmoothViewport.h"
#include "app/StartupQuiet.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/MixerUndo.h"
#include "app/HelpController.h"
#include "app/MenuStyleController.h"
#include "app/Theme.h"
#include "app/A11y.h"
#include "app/ThemeController.h"
#include "app/UpdatesController.h"
#include "app/VellHelp.h"
#include "docks/AccountButton.h"
#include "docks/ChannelListController.h"
#include "docks/ChannelSidebarUi.h"
#include "docks/CpuMeter.h"
#include "docks/DeviceStatusView.h"
#include "docks/DocksAnnouncer.h"
#include "docks/DocksController.h"
#include "docks/PadDockDivider.h"
#include "docks/RetroController.h"
#include "docks/SampleRateIndicator.h"
#include "docks/SidebarPagesController.h"
#include "docks/StripRailController.h"
#include "docks/SyncIndicator.h"
#include "docks/SideDocks.h"
#include "docks/TransportButton.h"
#include "mainwindow/UndoButtons.h"
#include "mainwindow/HelpMenu.h"
#include "mainwindow/MainTickClock.h"
#include "mainwindow/ThemeRecolourer.h"
#include "mainwindow/MainToolbar.h"
#include "docks/WindowSetsController.h"
#include "mainwindow/ChannelsController.h"
#include "effects/framework/ui/EffectWindow.h"
#include "effects/framework/ui/EffectWindowsController.h"
#include "effects/framework/ui/FxChainLayout.h"
#include "effects/framework/ui/ParamLearn.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "app/WindowLayout.h"
#include "app/WindowPlace.h"
#include "app/WindowServices.h"
#include "engine/AudioEngine.h"
#include "engine/ChannelType.h"
#include "app/Lang.h"
#include "mixer/MixerEngineHost.h"
#include "engine/HardwareSetup.h"
#include "jamroom/client/ui/JamPeerStrips.h"
#include "jamroom/client/ui/JamRoomController.h"
#include "jamroom/client/ui/JamRoomTabController.h"
#include "pads/ui/PadsController.h"
#include "player/ui/MediaController.h"
#include "player/ui/WaveLcd.h"
#include "mainwindow/AppSession.h"
#include "mainwindow/OrganisationController.h"
#include "strip/StripContainer.h"
#include "mainwindow/StripFocusController.h"
#include "mainwindow/ToolbarGroupsController.h"
#include "mainwindow/UiZoomController.h"
#include "player/PlayerModel.h"
#include "plugins/PluginsController.h"
#include "strip/MixerStrips.h"
#include "mixer/MixerHistory.h"
#include "mixer/MixerUndoController.h"
#include "projects/ChannelImportController.h"
#include "projects/MixerStateController.h"
#include "projects/NewChannelController.h"
#include "projects/NewSceneRecords.h"
#include "projects/ProjectScene.h"
#include "setup/CommandRegistry.h"
#include "setup/KeyCommands.h"
#include "setup/KeyCommandsController.h"
#include "webremote/ui/WebRemoteController.h"
#include "webremote/ui/WebRemoteHost.h"
#include "setup/MidiRouter.h"
#include "setup/AppCaptureController.h"
#include "setup/HardwareController.h"
#include "setup/SetupController.h"
#include "setup/SyncController.h"
#include "setup/TempoController.h"
#include "setup/MidiInputController.h"
#include "projects/ProjectsController.h"
#include "projects/ScenesController.h"
#include "strip/InstrumentOutputs.h"
#include "strip/PresetComboBox.h"
#include "strip/StripViewStore.h"
#include "visualiser/ui/VisualiserController.h"

#include <array>
#include <atomic>
#include <memory>
#include <set>
#include <vector>

class AppCaptureManager;
namespace VeyraUi
{
class Panel;
}
class ChannelStrip;
class InsertEffect;
namespace ChannelImport
{
struct Item;
}
class OtaFlow;
class HardwareSetupWindow;
class PadWindow;
class PadDock;
namespace EffectUi
{
class FallbackTooltipWindow;
}
namespace ScenePicker
{
struct Row;
}
namespace KeyCommandsUi
{
class Window;
}
namespace RecorderUi
{
class Window;
class Content;
struct Host;
struct SourceOption;
} // namespace RecorderUi
namespace VisualiserUi
{
class Window;
class Content;
struct Host;
} // namespace VisualiserUi

/** The main window's content: plays the session's audio engine through the audio device manager it
    owns with the strips and the toolbar, and carries out the start and the orderly stop of the mixer. */
class MainComponent : public juce::Component,
                      public juce::ChangeListener,
                      public CommandRegistry::Owner,
                      public WindowServices::RegistryHolder,
                      private VellHelp::Listener,
                      private WindowLayout,
                      private WindowSetsController::Host
{
public:
    /** A window over the session, which outlives it. Thread: message. */
    explicit MainComponent(AppSession& session);
    ~MainComponent() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    /** One scene of the project: its name, its mixer state and whether it is locked. */
    using Scene = ProjectScene;

    /** The strips of a fresh mixer: Audio 1-4, one instrument, one Aux, one group and the Master.
        Thread: message. */
    void createDefaultStrips();
    /** The strips in mixer order; the main component owns them. */
    const std::vector<std::unique_ptr<ChannelStrip>>& getStrips() const noexcept
    {
        return mixer.ownedStrips();
    }
    /** The model of the session's mixer, which this window's strips are views of. */
    MixerModel& mixerModel() noexcept { return mixer.model(); }
    /** The screen side of the mixer: this window's strips, their drags and the window's hooks. */
    MixerStrips& mixerScreen() noexcept { return mixer; }
    /** The first strip of that type and number, or null. */
    ChannelStrip* findStrip(ChannelType type, int number) const noexcept;
    const std::vector<Scene>& getScenes() const noexcept { return scenesController.getScenes(); }
    /** Replaces the project's scenes and the active index, and shows them in the scene box. */
    void setScenes(std::vector<Scene> newScenes, int active)
    {
        scenesController.setScenes(std::move(newScenes), active);
    }
    PresetComboBox& getSceneBox() noexcept { return toolbar.sceneSelector(); }

    // Scene box. Scenes are found by their exact name, the first of a shared name.
    /** Index of the first scene of that name; -1 when there is none. */
    int findScene(const juce::String& name) const { return scenesController.findScene(name); }
    /** Per-scene actions need a second scene, and never apply to the import item. */
    bool sceneActionsAllowed(const juce::String& text) const
    {
        return scenesController.sceneActionsAllowed(text);
    }
    bool isSceneLocked(const juce::String& name) const { return scenesController.isSceneLocked(name); }
    void toggleSceneLock(const juce::String& name) { scenesController.toggleSceneLock(name); }

    /** Shows (making it on first use) or hides the pad listing beside the master channel; keeps the
        choice as padDockShown. The listing object stays when hidden. */
    void showPadDock(bool show);
    /** Pins the pads beside the master (the listing) or lets them float again (the pad window). */
    void setPadsPinned(bool pinned);
    /** Shows the pads where they live: the listing while pinned, else the pad window. */
    void showSamplePads();
    /** The pad listing beside the master; null until first shown. */
    PadDock* getPadDock() const noexcept { return padsController.dock(); }
    bool arePadsPinned() const noexcept { return padsController.isPinned(); }
    PadWindow* getPadWindow() const noexcept { return padsController.window(); }
    /** The pad window, the pad listing and the kit's settings. */
    PadsController& padsControl() noexcept { return padsController; }

    /** Sets a settings key and writes the file at once. */
    void saveSetting(const juce::String& key, const juce::var& value);
    /** Sets a settings key and leaves it to the delayed save. */
    void storeSetting(const juce::String& key, const juce::var& value);

    /** Makes the account record and the jam-room client when they do not exist yet (the jam-room
        controller's `ensureClient`); true when a client exists afterwards. Thread: message. */
    bool ensureVeyraClient(bool quiet) { return jamRoomController.ensureClient(quiet); }
    /** The jam room and remote help of this window over the session's client: its banner, bell and card,
        the help session and the "Remote support" window. */
    JamRoomController& jamRoom() noexcept { return jamRoomController; }

    /** Places the side columns, the bottom dock and the strip viewport inside the strip area. */
    void layoutColumns();
    /** Places the shown strips side by side in the strip container at their widths; the VCA links are
        rebuilt first, with rebuild also the stacks and what is shown. */
    void layoutStrips(bool rebuild = true);
    /** Over the strips while a strip drag runs: the drop bar, the dragged strips' places shaded and their
        picture following the mouse. */
    void paintStripDragFeedback(juce::Graphics& g);
    juce::Rectangle<int> getStripArea() const noexcept { return stripArea; }
    SmoothViewport& getStripViewport() noexcept { return mixer.stripViewport(); }
    SideDocks::StripRail& getStripRail() noexcept { return stripRail; }
    SideDocks::RightBar& getRightBar() noexcept { return rightBar; }

    /** Shows or hides the jam-room page of the right sidebar; quiet restores a saved layout (no
        announcement, the sidebar keeps its page and fold). Showing starts the jam-room client. */
    void setVeyraDock(bool show, bool quiet) { jamRoomTab.setVeyraDock(show, quiet); }
    bool isVeyraDockShown() const noexcept { return jamRoomTab.isShown(); }
    VeyraUi::Panel* getVeyraPanel() const noexcept { return jamRoomTab.panel(); }
    /** Fills the account button's hooks and schedules the deferred jam-room start; once. */
    void setupAccountButton();
    /** The Setup menu's "Veyra" item. */
    static constexpr int setupVeyraItem = JamRoomTabController::tabMenuItem;
    AccountUi::Button& getAccountButton() noexcept { return accountButton; }
    /** Puts the Media page into the right sidebar or takes it out, and keeps the choice (saved at
        once). Pinning builds the Media window hidden, so the compact player has a player behind it,
        and adds a Media channel unless the main window is less than `mediaChannelQuietMs` old;
        unpinning destroys a Media window that is not on screen. `restoring` (the pin posted at start)
        keeps the stored sidebar page and announces nothing. Thread: message */
    void setMediaPinned(bool pinned, bool restoring = false)
    {
        sidebarPages.setMediaPinned(pinned, restoring);
    }
    /** A pin this soon after the main window was built comes from the start-up restore: no channel. */
    static constexpr juce::uint32 mediaChannelQuietMs = StartupQuiet::quietMs;
    /** The start-up quiet time, counted from the window's building on a clock tests replace. */
    StartupQuiet& startupQuiet() noexcept { return startup; }
    bool isMediaPinned() const noexcept { return docks.pins().mediaPinned; }

    /** Adds the right-sidebar, channels-list and Meter Strip dividers and installs their hooks; once,
        before the stored dock settings are read. */
    void setupRightColumnDivider();
    /** Asks for a right sidebar width: under 110 folds it, else at least 140. */
    void setPadDockWidth(int width);
    /** Asks for a docked channels list width: under 110 folds it, else 150..600. */
    void setChannelDockWidth(int width);
    /** Folds the right sidebar to its divider or opens it at its kept width. */
    void setRightBarCollapsed(bool collapsed);
    /** Folds the docked channels list to its divider or opens it at its kept width. */
    void setChannelDockCollapsed(bool collapsed);
    /** Keeps the right sidebar's width for the delayed save. */
    void savePadDockWidth();
    /** Keeps the channels list's width and saves the settings file at once. */
    void saveChannelDockWidth();
    int getPadDockWidth() const noexcept { return docks.sizes().padDockWidth; }
    int getChannelDockWidth() const noexcept { return docks.sizes().channelDockWidth; }
    bool isRightBarCollapsed() const noexcept { return docks.sizes().rightBarCollapsed; }
    bool isChannelDockCollapsed() const noexcept { return docks.sizes().channelDockCollapsed; }
    PadDockDivider& getRightBarDivider() noexcept { return docks.rightBarDivider(); }
    PadDockDivider& getChannelDockDivider() noexcept { return docks.channelDockDivider(); }
    /** Asks for a docked Meter Strip height, 160..2000; while folded a height above 0 opens it. */
    void setMeterDockHeight(int height);
    /** Folds the docked Meter Strip to its divider or opens it; writes and announces even unchanged. */
    void setMeterDockCollapsed(bool collapsed);
    int getMeterDockHeight() const noexcept { return docks.sizes().meterDockHeight; }
    bool isMeterDockCollapsed() const noexcept { return docks.sizes().meterDockCollapsed; }
    SideDocks::HSplitter& getMeterDockDivider() noexcept { return docks.meterDockDivider(); }
    /** The docks' dividers, sizes, folds and pins and the window sets. */
    DocksController& docksControl() noexcept { return docks; }
    /** The channels list's way to the mixer: the strips in mixer order, showing, hiding and selecting
        them, and the list's own settings. Each call holds only a weak reference to this window. */
    ChannelSidebarUi::Host makeSidebarHost() { return docks.makeSidebarHost(mixer, stripFocus); }
    /** Opens the channels list where it lives (docked or the Channels window) when neither is open,
        else closes whichever is; keeps "channelSidebar" and announces. */
    void toggleSidebar() { channelList.toggleSidebar(); }
    /** Moves an open channels list to the other place; a closed one only keeps the choice. */
    void setChannelsDocked(bool docked) { channelList.setChannelsDocked(docked); }
    bool areChannelsDocked() const noexcept { return docks.sizes().channelsDocked; }
    ChannelSidebarUi::Panel* getDockedChannelList() const noexcept { return channelList.dockedPanel(); }
    ChannelSidebarUi::Window* getChannelsWindow() const noexcept { return channelList.channelsWindow(); }
    /** The saves of the Channels and Meter Strip windows' bounds, which wait until a move settled. */
    WindowPlace::SettledSave& getChannelsWindowPlace() noexcept { return channelList.windowPlace(); }
    WindowPlace::SettledSave& getMeterWindowPlace() noexcept { return meterStrip.getMeterWindowPlace(); }

    /** The audio device manager's change message: refreshes the device status and stores the device
        state. Thread: message. */
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    /** Stores the device manager's state under "audioDeviceState" and saves the settings at once. */
    void saveAudioDeviceState() { hardwareController.saveAudioDeviceState(); }
    /** Shows the open device, its rate, block size and latency in the status label. */
    void updateDeviceStatus();
    /** The device status text, "No Device | --- kHz | --- samples | --- ms" without a device. */
    juce::String getDeviceStatusText() const { return hardwareController.deviceStatusText(); }
    /** Makes the hardware set-up the open device and its channel names the hardware port names. */
    void syncHardwareSetupFromDevice() { hardwareController.syncHardwareSetupFromDevice(); }
    const HardwareSetup& getHardwareSetup() const noexcept { return hardwareController.setup(); }
    HardwareController& hardwareControl() noexcept { return hardwareController; }
    MixerStateController& mixerStateControl() noexcept { return mixerStateController; }

    // Hardware set-up ------------------------------------------------------------------------------------
    /** Opens the set-up's device; false (the previous device still running, the user told why) when it
        cannot be opened. Thread: message. */
    bool openHardware(const HardwareSetup& setup) { return hardwareController.openHardware(setup); }
    /** Matches, opens, remaps the strips (when asked) and stores the set-up; a set-up that does not open
        is neither stored nor remapped, and the project is not marked changed. Thread: message. */
    void applyHardwareSetup(const HardwareSetup& setup, bool remapStrips)
    {
        hardwareController.applyHardwareSetup(setup, remapStrips);
    }
    /** The hardware port names from the devices of the set-up; pickers rebuilt. Thread: message. */
    void refreshHardwarePortNames() { hardwareController.refreshHardwarePortNames(); }
    /** Moves every strip's hardware routing and (when asked) the custom port names from one channel
        numbering to another; what a missing device loses is kept to come back with it. */
    void remapStripIo(const HardwareSetup& from, const HardwareSetup& to, bool remapPortNames)
    {
        hardwareController.remapStripIo(from, to, remapPortNames);
    }
    /** Device names used on this computer, first use first. */
    juce::StringArray knownHardwareDevices() { return hardwareController.knownHardwareDevices(); }
    void rememberHardwareDevices(const HardwareSetup& setup)
    {
        hardwareController.rememberHardwareDevices(setup);
    }
    /** The Hardware window (made on first use, then only hidden), first tab, in front. */
    void showHardwareSetup(int = 0) { hardwareController.showHardwareSetup(); }
    HardwareSetupWindow* getHardwareWindow() noexcept { return hardwareController.window(); }
    /** The menus of the status bar's rate indicator and device label. */
    void showSampleRateMenu();
    void showBufferMenu() { hardwareController.showBufferMenu(); }
    /** The rate and buffer menus as they are shown now (for the menus and their tests). */
    juce::PopupMenu sampleRateMenu(juce::Array<double>& rates)
    {
        return hardwareController.sampleRateMenu(rates);
    }
    juce::PopupMenu bufferMenu() { return hardwareController.bufferMenu(); }
    /** What the rate and buffer menus do with an item; errors are shown. */
    void chooseSampleRate(double rate) { hardwareController.chooseSampleRate(rate); }
    void chooseBufferSize(int samples) { hardwareController.chooseBufferSize(samples); }
    /** The tempo sync menu: the internal clock, MIDI Clock or MIDI time code from every input or one.
        Shown at the target (the status bar's sync indicator) or at the mouse. Thread: message. */
    void showSyncMenu(juce::Component* target = nullptr);
    /** The sync menu for these inputs, ticked from the stored choice (for the menu and its tests). */
    juce::PopupMenu syncMenu(const juce::Array<juce::MidiDeviceInfo>& inputs);
    /** What the sync menu does with item r of a menu that listed these inputs; 0 and stale items do
        nothing. */
    void chooseSyncItem(int r, const juce::Array<juce::MidiDeviceInfo>& inputs);
    /** Takes a sync choice ("" internal, "*" or an input identifier for MIDI Clock, "mtc:" and either
        for time code) into the sync reader; the internal clock also takes back the mixer's own tempo.
        Stored as "clockPort" when save is set. Thread: message. */
    void setClockPort(const juce::String& value, bool save);
    SyncIndicator& getSyncIndicator() noexcept { return syncIndicator; }
    /** Brings the sync indicator to the sync reader's state (the main timer's every tick). */
    void updateSyncIndicator();
    SampleRateIndicator& getSampleRateIndicator() noexcept { return sampleRateIndicator; }
    juce::String getDeviceStatusTooltip() { return deviceStatus.getTooltip(); }
    /** Hooks the status bar's rate indicator and device figures to their menus. */
    void installHardwareHooks();
    void installSyncIndicator();

    /** Makes bpm (limited to 30..300) the manual tempo of the mixer; stores it when save is set. */
    void setTempo(double bpm, bool save = false);
    double getTempo() const noexcept { return tempoController.getTempo(); }
    int getUiZoom() const noexcept { return uiZoomController.getUiZoom(); }
    /** Ticks of the main timer since the start. */
    int getTickCount() const noexcept { return tickCount; }
    /** What paces mainTick: the display's frames while the window is on screen, else its own timer. */
    const MainTickClock& getTickClock() const noexcept { return tickClock; }

    /** One tick of the main timer: the processing order, the strips, and on their ticks the slower jobs
        (the MIDI routes on n mod 15 = 7). Thread: message. */
    void mainTick();
    /** Appends a strip of that type and number at the end of the mixer. Thread: message. */
    void appendStrip(ChannelType type, int number);

    // New Channel wizard (MainComponentNewTrack.cpp). Thread: message
    /** Opens the New Channel wizard over the main window; its channels are added when it delivers. */
    void showNewTrackWizard();
    /** The number the next channel of the type gets: one above the highest of that type, else 1. */
    int nextChannelNumber(ChannelType type) const;
    /** Adds the requested channels in steps of at most 8, 1 ms apart, then selects the new strips. */
    void addRequestedChannels(const std::vector<struct NewTrackRequest>& requests);

    // New scene from the New Scene wizard (projects/ScenesController). Thread: message
    /** Makes a pending mixer change an undo step and opens the New Scene wizard over the main window. */
    void newScene() { scenesController.newScene(); }
    /** What the wizard may offer now: names, devices, ports, rates, templates and the defaults. */
    NewSceneInfo newSceneInfo() { return scenesController.newSceneInfo(); }
    /** Builds the requested scene from records and inserts it. Only a switch to it changes the live
        mixer (inside the scene fade); without one, sound, strips and the pad kit stay as they are. */
    void createSceneFromRequest(const NewSceneRequest& request)
    {
        scenesController.createSceneFromRequest(request);
    }
    /** Makes the live mixer the base one: a single Master when negative, else the fresh mixer. */
    void resetToBaseMixer(int which) { scenesController.resetToBaseMixer(which); }

    // MIDI input routes
    /** Opens the MIDI ports the routes want and closes the others, then installs the routes.
        Thread: message. */
    void reconcileMidiInputs() { midiInputs.reconcileMidiInputs(); }
    /** What the routes want now and their handlers. */
    MidiInputController& midiInputsControl() noexcept { return midiInputs; }
    MidiRouter& getMidiRouter() noexcept { return midiRouter; }

    // The CPU meter and the status line; these forward to `MetersController`, whose header says what each
    // does.
    float engineLoad() { return metersController.engineLoad(); }
    int xrunCount() { return metersController.xrunCount(); }
    CpuMeter::Snapshot cpuSnapshot() { return metersController.cpuSnapshot(); }
    void refreshCpuMeter() { metersController.refreshCpuMeter(); }
    CpuMeter& getCpuMeter() noexcept { return cpuMeter; }
    const juce::String& getStatusLine() const noexcept { return metersController.getStatusLine(); }

    /** Brings every window's colours to the current theme and stores the theme in the settings. */
    void refreshTheme() { themeController.refreshTheme(); }
    /** The one refresh after a burst of theme changes waits for the burst's end. */
    bool themeRefreshWaiting() const noexcept { return themeController.refreshWaiting(); }

    /** Colours the Ducking button from the ducking switch: normal while on, red while off. */
    void updateDuckingButton() { toolbar.updateDuckingButton(); }
    juce::TextButton& getDuckingButton() noexcept { return toolbar.duckingButton(); }

    /** The quit request of the whole program: stores the device state, then asks about unsaved
        changes before the framework quits. */
    void requestQuit() { projects.requestQuit(); }

    // Projects and scenes (MainComponentProjects.cpp, MainComponentScenes.cpp). Thread: message ------------

    /** The live mixer as a scene state: full (scenes, files) or snapshot (undo) form. */
    juce::var getMixerState(bool full);
    /** The snapshot form as one-line JSON. */
    juce::String mixerStateJson();
    /** Turns the live mixer into the one the state describes: strips kept, created or faded out, then
        settings, port names, pads, player volume, ducking, key and tempo. */
    void applyMixerState(const juce::var& state);
    /** Whether applying the state would open other devices or change the device set-up. */
    bool sceneChangesHardware(const juce::var& state);
    /** The scene fade: down at once (returns when silent), back up after endSceneFade. */
    int beginSceneFade();
    void endSceneFade(int generation);
    /** Applies the hardware, rate and buffer choices of a new scene. */
    void applyHardwareRequest(const NewSceneRequest& request);
    /** Sets to None every strip port that the open device lacks, and says so. */
    void dropMissingHardwarePorts();
    /** Marks the strips for removal and deletes them 30 ms later unless a scene takes them back. */
    void fadeOutThenRemove(const std::vector<ChannelStrip*>& leaving, std::function<void()> done);

    // The project's file, the File commands and the title (projects/ProjectsController). -----------------
    /** Writes the project; false (the old file kept) when it could not be written. */
    bool saveProject(const juce::File& file) { return projects.saveProject(file); }
    /** Replaces the open project with the file's once its active scene is on the mixer; a file that is
        no project, or that fails to apply, leaves the open project, its file and its title. */
    void loadProject(const juce::File& file) { projects.loadProject(file); }
    void newFile() { projects.newFile(); }
    void openFileDialog() { projects.openFileDialog(); }
    void saveFile() { projects.saveFile(); }
    void saveFileAs() { projects.saveFileAs(); }
    /** The chosen Save As target: gets the project extension, then asks before replacing a file. */
    void saveAsChosen(juce::File chosen) { projects.saveAsChosen(std::move(chosen)); }
    /** Runs the continuation now, or after the unsaved-changes question unless it was cancelled. */
    void confirmUnsaved(std::function<void()> continuation)
    {
        projects.confirmUnsaved(std::move(continuation));
    }
    void updateTitle() { projects.updateTitle(); }
    juce::String getTitleText() const { return projects.titleText(); }
    void requestRestart() { projects.requestRestart(); }
    void addRecentFile(const juce::File& file) { projects.addRecentFile(file); }
    const juce::RecentlyOpenedFilesList& getRecentFiles() const noexcept { return projects.recentFiles(); }

    // The scenes (projects/ScenesController). --------------------------------------------------------------
    void storeSceneAt(int index) { scenesController.storeSceneAt(index); }
    void showStoreSceneDialog() { scenesController.showStoreSceneDialog(); }
    void confirmAndStoreScene(const juce::String& name) { scenesController.confirmAndStoreScene(name); }
    void storeActiveScene() { scenesController.storeActiveScene(); }
    void recallScene(int index) { scenesController.recallScene(index); }
    void duplicateScene() { scenesController.duplicateScene(); }
    void showRenameSceneDialog(int index) { scenesController.showRenameSceneDialog(index); }
    /** Renames without a dialog (the dialog's answer); false when the scene may not be renamed. */
    bool renameScene(int index, const juce::String& newName)
    {
        return scenesController.renameScene(index, newName);
    }
    void confirmDeleteScene(int index) { scenesController.confirmDeleteScene(index); }
    /** Deletes without a question (the question's answer); false when the scene may not go. */
    bool deleteScene(int index, const juce::String& expectedName)
    {
        return scenesController.deleteScene(index, expectedName);
    }
    void moveScene(int from, int to) { scenesController.moveScene(from, to); }
    /** Locks or unlocks the scene at that position. */
    void toggleSceneLock(int index) { scenesController.toggleSceneLock(index); }
    bool isSceneLocked(int index) const { return scenesController.isSceneLocked(index); }
    /** The position of the scene with that run-time id, -1 when it is gone. */
    int indexOfScene(juce::uint32 id) const noexcept { return scenesController.indexOfScene(id); }

    void refreshSceneBox() { scenesController.refreshSceneBox(); }
    juce::PopupMenu showSceneMenu(juce::PopupMenu menu)
    {
        return scenesController.showSceneMenu(std::move(menu));
    }
    void handleSceneMenuResult(int id) { scenesController.handleSceneMenuResult(id); }
    juce::PopupMenu showFileMenu() { return projects.fileMenu(showSceneMenu({})); }
    /** A File menu item: the project's own, else the scene menu's. */
    void handleFileMenuResult(int id) { projects.handleFileMenuResult(id); }
    /** "channel." commands on the selected strips, "master." commands on every master strip in the
        mixer's order; false for any other id and for a command no strip carried out. */
    bool runStripCommand(const juce::String& commandId)
    {
        return channelsController.runStripCommand(commandId);
    }

    // Undo history of mixer changes; these forward to `MixerUndoController`. Thread: message -------------

    /** Starts a fresh history from the mixer as it now is. */
    void resetMixerHistory();
    /** Appends a step without marking the project changed. */
    void recordMixerState(const juce::var& state, const juce::String& text);
    /** Records a change the timer has not seen yet, and marks the project changed when there was one. */
    void noteMixerChange();
    bool canUndoMixer();
    bool canRedoMixer();
    void undoMixer();
    void redoMixer();
    /** The session's choices, which the controls of this window follow. */
    UserPreferences& userPreferences() { return session.preferences(); }
    /** The controls of this window and of the windows opened from it find the undo controller, the
        project's file-dialog gate, the sidebar's pages, the hardware, the key commands and their learn
        menus, the set-up's stored FX Chain layout, and the session's choices and speech output in the
        session's registry, where each offers itself: the window answers none of them. */
    WindowServices::Registry& windowServices() override { return session.windowServices(); }
    /** The timer's change check, on every third tick. */
    void checkMixerChanges();
    MixerHistory& getMixerHistory() noexcept { return undoController.getHistory(); }
    juce::Button& getUndoButton() noexcept { return undoButtons.undo; }
    juce::Button& getRedoButton() noexcept { return undoButtons.redo; }

    // Scene templates (projects/ScenesController). Thread: message
    /** The name dialog, then the Replace Template question when a template has that name. */
    void saveSceneAsTemplate() { scenesController.saveSceneAsTemplate(); }
    void confirmAndWriteSceneTemplate(const juce::String& name)
    {
        scenesController.confirmAndWriteSceneTemplate(name);
    }
    /** Writes the live mixer as a template; a failure says so and answers false. */
    bool writeSceneTemplate(const juce::String& name) { return scenesController.writeSceneTemplate(name); }
    /** Builds the mixer from the first template of that name, keeping this computer's devices. */
    void applySceneTemplate(const juce::String& name) { scenesController.applySceneTemplate(name); }
    /** Asks, then deletes that one template file; `done` hears whether it was deleted. */
    void confirmDeleteSceneTemplate(const juce::File& file, std::function<void(bool deleted)> done)
    {
        scenesController.confirmDeleteSceneTemplate(file, std::move(done));
    }

    // Import of scenes (projects/ScenesController). Thread: message
    /** The file chooser, then the import dialog for the chosen project file. */
    void importScenes() { scenesController.importScenes(); }
    /** The scenes of that file in the import dialog; says so when it has none. */
    void importScenesFrom(const juce::File& file) { scenesController.importScenesFrom(file); }
    void showImportScenesDialog(const juce::File& file, std::vector<Scene> candidates)
    {
        scenesController.showImportScenesDialog(file, std::move(candidates));
    }
    /** Puts the scenes, under free names and unlocked, at that position of the list (0 the top) and
        sums up what came in; the mixer does not change. */
    void insertImportedScenes(std::vector<Scene> chosen, int position)
    {
        scenesController.insertImportedScenes(std::move(chosen), position);
    }

    // Import of channels from another scene (MainComponentChannelImport.cpp). Thread: message
    /** The pop-up of the other scenes to import channels from; says so when there is none. */
    void chooseSceneToImportFrom();
    /** The dialog of the scene's channels; its Import copies the ticked ones into the mixer. */
    void importChannelsFromScene(int sceneIndex);
    // Theme controls of the toolbar, the theme controller's but for the list (MainComponentThemeMenu.cpp).
    // Thread: message
    /** The theme button's list of themes; a pick makes the theme current. */
    void showThemeMenu();
    /** The previous (-1) or next (+1) theme of the list, wrapping around; from colours that match no
        theme, the first (+1) or the last (-1). */
    void stepTheme(int delta) { themeController.stepTheme(delta); }
    /** One row per listed theme, the current one ticked; the ids (1-based) name the themes of this
        listing until the next one. */
    std::vector<ScenePicker::Row> themeRows();
    /** Makes the theme of that row id current; an id outside the last listing does nothing. */
    void chooseTheme(int id) { themeController.chooseTheme(id); }
    /** The theme box shows the current theme's name, or "Custom" when the colours match none. */
    void updateThemeBox() { themeController.updateThemeBox(); }
    juce::TextButton& getThemeButton() noexcept { return toolbar.themeButton(); }
    juce::TextButton& getPreviousThemeButton() noexcept { return toolbar.previousTheme(); }
    juce::TextButton& getNextThemeButton() noexcept { return toolbar.nextTheme(); }

    // Help balloons and help texts, the help controller's. Thread: message
    /** Balloons on or off as the switch says, the "?" button coloured to match and the help texts set
        again; with save, the switch and the interface language are written to the settings. */
    void applyHelpSettings(bool save) { helpController.applyHelpSettings(save); }
    /** The "?" button and the Help menu's balloon item: balloons flip and the choice is stored. */
    void toggleHelpBalloons() { helpController.toggleHelpBalloons(); }
    /** The tooltip window while balloons are on, else null. */
    juce::TooltipWindow* getTooltipWindow() const noexcept { return helpController.getTooltipWindow(); }

    // Menu ids: the scene items and the import items have ranges of their own far above the commands,
    // so no number of scenes reaches another command's id.
    static constexpr int sceneMenuNew = ScenesController::sceneMenuNew;
    static constexpr int fileMenuNew = ProjectsController::fileMenuNew,
                         fileMenuOpen = ProjectsController::fileMenuOpen,
                         fileMenuSave = ProjectsController::fileMenuSave,
                         fileMenuSaveAs = ProjectsController::fileMenuSaveAs,
                         fileMenuQuit = ProjectsController::fileMenuQuit,
                         fileMenuRecentBase = ProjectsController::fileMenuRecentBase;
    static constexpr int sceneItemBase = ScenesController::sceneItemBase,
                         importItemBase = ScenesController::importItemBase;

    int getActiveScene() const noexcept { return scenesController.getActiveScene(); }
    juce::File getCurrentFile() const { return projects.currentFile(); }
    bool hasProjectChanged() const noexcept { return projects.hasChanged(); }
    void setProjectChanged(bool changed) { projects.setChanged(changed); }
    juce::ComboBox& getSceneSelector() noexcept { return toolbar.sceneSelector(); }
    juce::TextButton& getPreviousSceneButton() noexcept { return toolbar.previousScene(); }
    juce::TextButton& getNextSceneButton() noexcept { return toolbar.nextScene(); }
    juce::TextButton& getStoreButton() noexcept { return toolbar.storeButton(); }
    int getToolbarKey() const noexcept { return tempoController.getToolbarKey(); }
    void setToolbarKey(int semitones);
    /** Where Open and Save As start when the project has no folder yet (the user's Documents). */
    static juce::File documentsFolder() { return ProjectsController::documentsFolder(); }

    // Adding, deleting and moving channels; these forward to `ChannelsController`, whose header says
    // what each does. Thread: message -----------------------------------------------------------------

    /** Makes, places, wires and selects one new channel of the type: the next number of its type, after
        the last selected strip (before it when that is a master), else before a closing master; a
        master goes to the end with a free output of its own. */
    ChannelStrip* addChannel(ChannelType type);
    ChannelStrip* placeNewChannel(ChannelType type);
    bool ensurePadChannel(bool reveal = true);
    bool ensureMediaChannel(bool reveal);
    ChannelStrip* ensureSourceChannel(bool pads, bool& made);
    void revealStrip(ChannelStrip& strip);
    /** The menu of the strip area where no strip stands: "Paste Channel" (6), "Add Channel" (1). */
    juce::PopupMenu emptyAreaMenu();
    void showEmptyAreaMenu();
    void handleEmptyAreaMenuResult(int result);
    static int freeMasterOutput(const std::vector<int>& otherMasterOutputs, int hardwareOutputs,
                                int defaultMasterOut);
    std::vector<ChannelStrip*> shownStrips() const;
    std::vector<ChannelStrip*> channelsToDelete() const;
    void deleteSelectedChannel();
    void deleteChannels(const std::vector<juce::Component::SafePointer<ChannelStrip>>& channels);
    void duplicateSelectedChannels();
    // Aux channels fed by the extra outputs (3..32) of instrument channels.
    ChannelStrip* findAuxForInstrumentOutput(int instrument, int n, bool stereo) const;
    bool hasAuxForInstrumentOutput(int instrument, int n) const;
    ChannelStrip* createAuxForInstrumentOutput(ChannelStrip* instrument, int n, bool stereo);
    /** The outputs menu of the instrument strips (`InstrumentOutputs`), the channels controller's. */
    InstrumentOutputs& instrumentOutputs() noexcept { return channelsController.instrumentOutputs(); }
    /** Shows the instrument's outputs menu at the strip; nothing when it has no extra outputs. */
    void showVstiOutsMenu(ChannelStrip& instrument) { instrumentOutputs().showMenu(instrument); }
    void selectStripAndReveal(ChannelStrip& strip);
    static juce::String instrumentOutputLabel(const juce::String& base, int n, bool stereo);
    // Stacks: channels summed on a Sum bus (257..384) under an Aux head (mainwindow/OrganisationController).
    ChannelStrip* findSumHead(int bus) const;
    void sumSelectedChannels();
    void removeStack(ChannelStrip* head);
    void releaseStackMembers(ChannelStrip* head, const std::vector<ChannelStrip*>& dissolving);
    int busChainDepth(const ChannelStrip* strip) const;

    // Stacks, folders and VCA folders, making and removing VCAs and folders; these forward to
    // `OrganisationController`, whose header says what each does. Thread: message ----------------------

    static int stackLink(const ChannelStrip& strip) noexcept;
    std::vector<ChannelStrip*> stackChain(const ChannelStrip* strip) const;
    bool isInsideStack(const ChannelStrip* strip, const ChannelStrip* head) const;
    /** The VCA heads above the strip that are not folders. */
    std::set<ChannelStrip*> controllingVcas(const ChannelStrip* strip) const;
    bool isInVcaChain(const ChannelStrip* strip, const ChannelStrip* head) const;
    void rebuildVcaLinks();
    void rebuildStacks();
    void toggleStackCollapsed(ChannelStrip* strip);
    void toggleVcaCollapsed(ChannelStrip* strip);
    void toggleOutputsCollapsed(ChannelStrip* strip);
    void updateFoldersAfterMove(const std::vector<ChannelStrip*>& moved);
    void makeVcaFromSelection(bool asFolder);
    void removeVca(ChannelStrip* strip);
    void leaveFolderOrVca(ChannelStrip* strip);
    void makeAuxForBus(int bus);
    void makeGroupChannel(int group);
    static int instrumentOfAux(const ChannelStrip& strip) noexcept;
    /** Connects a strip's requests to the controllers that answer them (`ChannelsController::wireStrip`). */
    void setupStripCallbacks(ChannelStrip& strip);
    void beginStripDrag(ChannelStrip* strip);
    void dragStripOver(ChannelStrip* strip, juce::Point<int> screenPosition);
    void dropStrips(ChannelStrip* strip, juce::Point<int> screenPosition);
    const std::vector<ChannelStrip*>& getDraggedStrips() const noexcept
    {
        return channelsController.draggedStrips();
    }
    /** The timer's edge scrolling while strips are dragged or swept: the view follows the mouse near its
        left or right edge, and a sweep keeps selecting what the view brings under the mouse. */
    void autoScrollStripDrag();
    int getDropMarker() const noexcept { return channelsController.dropMarker(); }

    // Key commands and learned controls (setup/KeyCommandsController). Thread: message -------------------

    /** Performs a key-command id; false when the id is unknown or, for a known one, did nothing. */
    bool runKeyCommand(const juce::String& id) { return keyCommandsController.runKeyCommand(id); }
    /** The key commands and learn targets with the owners that carry them out, and the window's key and
        learn state; made with the window, handed to its views and controllers. The window answers for
        it itself (`CommandRegistry::Owner`): the registry is its own part, one per window so that two
        windows keep their own keys and learns, and no controller above owns it. */
    CommandRegistry& commandRegistry() noexcept override { return *keyRegistry; }
    std::unique_ptr<CommandRegistry> keyRegistry = std::make_unique<CommandRegistry>();
    /** The window's key commands, learned controls, stored keys and Key Commands window. */
    KeyCommandsController& keyCommands() noexcept { return keyCommandsController; }
    /** The timer's learn step: learned MIDI codes that moved act on their targets, a pending learn takes
        the first new code, and changed maps are saved. */
    void pollLearnedMidi() { keyCommandsController.pollLearnedMidi(); }
    /** A learned value 0..127 for a target; pressed when the code crossed into its on state. */
    void applyLearnedMidi(const juce::String& target, int value, bool pressed)
    {
        keyCommandsController.applyLearnedMidi(target, value, pressed);
    }
    /** One of the media player's transport controls (the Media window's numbering: 0 previous, 1 play,
        2 stop, 3 record, 4 next, 5 loop, 6 shuffle), run by the media controller: with or without a
        media window, so the keys act from the mixer too. */
    void runMediaControl(int control);
    /** The main window's keys: a pending key learn, learned keys, the menu-bar and toolbar focus keys,
        then the key commands. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** Drops the held pad keys that are no longer down, so they can trigger again. */
    bool keyStateChanged(bool isKeyDown) override;
    /** Forgets the held pad keys once the keys leave this component and its children for another
        window: a key released there never reaches this one, and the display cannot be asked which keys
        are down. The framework calls it on the component itself too when it loses the focus. */
    void focusOfChildComponentChanged(FocusChangeType cause) override;
    /** One key step on a continuous learn target: +1 up, -1 down, 0 back to its default. */
    void stepLearnedTarget(const juce::String& target, int steps)
    {
        keyCommandsController.stepLearnedTarget(target, steps);
    }
    /** Every learned key with its readable name, in natural order of the names. */
    std::vector<KeyCommands::Learned> learnedKeyList() { return keyCommandsController.learnedKeyList(); }
    /** Opens the Key Commands window, or brings the open one to the front. */
    void showKeyCommands() { keyCommandsController.showKeyCommands(); }
    /** Makes the one media window (shown and brought to the front when asked) or shows the one that
        exists. */
    void showRecorder(bool bringToFront);

    // Meter Strip: its host record, window and docked form (meters/ui/MeterStripController).
    MeterStripUi::Host makeMeterHost() { return meterStrip.makeMeterHost(); }
    MeterSuiteEffect* monitorMeterSuite() { return meterStrip.monitorMeterSuite(); }
    void showMeterStrip() { meterStrip.showMeterStrip(); }
    void setMeterDocked(bool docked) { meterStrip.setMeterDocked(docked); }
    void hideMeterDock() { meterStrip.hideMeterDock(); }
    bool isMeterDocked() const noexcept { return docks.pins().meterDocked; }
    MeterStripUi::Window* getMeterStripWindow() const noexcept { return meterStrip.getMeterStripWindow(); }
    MeterStripUi::Content* getDockedMeterStrip() const noexcept { return meterStrip.getDockedMeterStrip(); }

    // Visualiser: its host record, window and sidebar pin (visualiser/ui/VisualiserController).
    VisualiserUi::Host makeVisHost();
    void showVisualiser() { visualiser.showVisualiser(); }
    void setVisualiserPinned(bool pinned) { visualiser.setVisualiserPinned(pinned); }
    bool isVisualiserPinned() const noexcept { return docks.pins().visPinned; }
    VisualiserUi::Window* getVisualiserWindow() const noexcept { return visualiser.getVisualiserWindow(); }
    VisualiserUi::Content* getPinnedVisualiser() const noexcept { return visualiser.getPinnedVisualiser(); }
    /** The media window's content, or null while there is no media window. */
    RecorderUi::Content* recorderContent() const noexcept { return mediaController.content(); }
    /** The media window, the compact player's wiring and the media keys. */
    MediaController& mediaControl() noexcept { return mediaController; }
    // Retrospective Record: its keys, source menu, save and folder (docks/RetroController). ----------------
    juce::File retroFolder() { return retro.retroFolder(); }
    RetroUi::TransportButton& getRetroButton(int kind) noexcept { return retro.getRetroButton(kind); }
    void refreshRetroButtons() { retro.refreshRetroButtons(); }
    void retroArm() { retro.retroArm(); }
    void retroPlay() { retro.retroPlay(); }
    void retroStopOrSave() { retro.retroStopOrSave(); }
    void retroSeekBy(double seconds) { retro.retroSeekBy(seconds); }
    std::vector<RetroController::SourceOption> recordSourceOptions() { return retro.recordSourceOptions(); }
    void setRetroSource(int sourceId) { retro.setRetroSource(sourceId); }
    juce::PopupMenu retroSourceMenu() { return retro.retroSourceMenu(); }
    void chooseRetroSource(int menuResult) { retro.chooseRetroSource(menuResult); }
    void showRetroSourceMenu() { retro.showRetroSourceMenu(); }
    void retroSaveLast() { retro.retroSaveLast(); }
    void setRetroRecord(bool on) { retro.setRetroRecord(on); }
    bool isRetroRecordChosen() const noexcept { return retro.isRetroRecordChosen(); }
    /** The bytes free to the user on the volume of a folder, 0 when the system gives no figure; the
        save of the last minutes asks it (tests answer for a disk of their own). */
    std::function<juce::int64(const juce::File&)> retroFreeBytes = [](const juce::File& folder)
    { return RecordingDisk::freeBytes(folder); };
    void chooseRetroFolder() { retro.chooseRetroFolder(); }
    void retroFolderChosen(const juce::File& folder) { retro.retroFolderChosen(folder); }
    std::shared_ptr<const RetroRecorder::Take> getUnsavedRetroTake() const noexcept
    {
        return retro.getUnsavedRetroTake();
    }
    /** Reads the user's keys ("keyCommands") once per run. */
    void loadKeyCommands() { keyCommandsController.loadKeyCommands(); }
    /** Writes the user's keys under "keyCommands". */
    void saveKeyCommands() { keyCommandsController.saveKeyCommands(); }
    /** The open Key Commands window, or null. */
    KeyCommandsUi::Window* getKeyCommandsWindow() const noexcept
    {
        return keyCommandsController.keyCommandsWindow();
    }

    AudioEngine& getEngine() noexcept { return engine; }
    /** What this window's engine asks of it: the names of the mixer's channels, the jam room's people,
        the devices and the language. */
    MixerEngineHost& getEngineHost() noexcept { return engineHost; }
    AppSession& getSession() noexcept { return session; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    // The Setup menu, its windows, the device outputs and the glitch log (setup/SetupController). ----------
    /** The set-up's menu, windows, media-player and device outputs and glitch log. */
    SetupController& setupControl() noexcept { return setupController; }
    /** The Setup menu as the current preferences make it. */
    juce::PopupMenu setupMenu() { return setupController.setupMenu(); }
    /** Opens the Setup menu under its button. */
    void showSetupMenu() { setupController.showSetupMenu(toolbar.setupButton()); }
    /** Carries out a chosen item of the Setup menu (0 does nothing). */
    void handleSetupMenuResult(int id) { setupController.handleSetupMenuResult(id); }
    /** Stores the precision for the next start; asks whether to restart when it is not the one in use. */
    void chooseProcessing(bool want64) { setupController.chooseProcessing(want64); }
    /** Runs the mix on that many audio workers (0: the audio thread alone) and stores the choice as
        "mcThreads"; a start is always single-core and does not read it back. */
    void setMultiCoreWorkers(int count) { setupController.setMultiCoreWorkers(count); }

    static constexpr int setupLiveModeItem = SetupController::liveModeItem;
    static constexpr int setupProcessing64Item = SetupController::processing64Item;
    static constexpr int setupProcessing32Item = SetupController::processing32Item;
    static constexpr int setupKeyCommandsItem = SetupController::keyCommandsItem;
    static constexpr int setupHardwareItem = SetupController::hardwareItem;
    static constexpr int setupAudioDeviceItem = SetupController::audioDeviceItem;
    static constexpr int setupWebRemoteItem = SetupController::webRemoteItem;
    static constexpr int setupLyricsItem = SetupController::lyricsItem;
    static constexpr int setupVeyraBellItem = JamRoomTabController::bellMenuItem;
    static constexpr int setupPanLawBase = SetupController::panLawBase;
    static constexpr int setupReverseWheelItem = SetupController::reverseWheelItem;
    static constexpr int setupKnobsHorizontalItem = SetupController::knobsHorizontalItem;
    static constexpr int setupKnobsVerticalItem = SetupController::knobsVerticalItem;
    static constexpr int setupRecordingItem = SetupController::recordingItem;
    static constexpr int setupEnglishItem = SetupController::englishItem;
    static constexpr int setupIndonesianItem = SetupController::indonesianItem;
    static constexpr int setupGlitchLogItem = SetupController::glitchLogItem;
    static constexpr int setupResetItem = SetupController::resetItem;

    /** Restores the Output Router's routes from the settings. */
    void loadDeviceOuts() { setupController.loadDeviceOuts(); }
    /** The four routes' device names, gains and delays into the settings, saved at once. */
    void saveDeviceOuts() { setupController.saveDeviceOuts(); }
    /** The menu of Output Router output n (1..4); usedByChannel below 0 builds it on its own, else the
        ids are those of a channel's output menu and 1 ticks "Use on this channel". */
    juce::PopupMenu buildDeviceOutMenu(int n, int usedByChannel)
    {
        return setupController.buildDeviceOutMenu(n, usedByChannel);
    }
    /** Shows output n's menu at the mouse; done runs once the choice is finished or dismissed. */
    void showDeviceOutMenu(int n, std::function<void()> done)
    {
        setupController.showDeviceOutMenu(n, std::move(done));
    }
    /** Carries out an item of output n's menu (ids of the menu on its own). */
    void chooseDeviceOut(int n, int item, std::function<void()> done)
    {
        setupController.chooseDeviceOut(n, item, std::move(done));
    }
    /** The gain or delay entry window while one is open. */
    juce::AlertWindow* getDeviceOutEditor() const noexcept { return setupController.deviceOutEditor(); }

    /** Writes "AudioDiagnostics.txt": the set-up, the engine's counters and its newest block records. */
    void writeAudioDiagnostics() { setupController.writeAudioDiagnostics(); }
    /** The report's file in the data folder. */
    static juce::File audioDiagnosticsFile() { return SetupController::audioDiagnosticsFile(); }
    /** From the timer: writes the report when a block record or an effect reset came since the last. */
    void checkAudioDiagnostics() { setupController.checkAudioDiagnostics(); }

    /** Opens the Reset window (made on first use, then only hidden). */
    void showResetWindow() { setupController.showResetWindow(); }
    juce::Component* getResetWindow() const noexcept { return setupController.resetWindow(); }

    /** Carries out an item of the media-output menus (700 clears, others toggle their destination). */
    void togglePlayerOutput(int item) { setupController.togglePlayerOutput(item); }
    /** The media output button's caption. */
    juce::String playerOutputSummary() { return setupController.playerOutputSummary(); }
    /** Appends the media player's output choices, ticked where the player feeds them. */
    void addPlayerOutputItems(juce::PopupMenu& menu) { setupController.addPlayerOutputItems(menu); }

    /** Opens the Recording window (made once, then refreshed and raised). */
    void showRecordingSetup() { setupController.showRecordingSetup(); }
    juce::Component* getRecordingSetupWindow() const noexcept
    {
        return setupController.recordingSetupWindow();
    }
    /** Stores the maximum take length ("recorderMaxMinutes"; below 1 is no limit). */
    void setRecorderMaxMinutes(int minutes) { setupController.setRecorderMaxMinutes(minutes); }
    /** True when "retroFormat" is exactly "aif"; anything else saves WAV. */
    bool retroFormatIsAif() { return setupController.retroFormatIsAif(); }
    void setRetroFormatAif(bool aif) { setupController.setRetroFormatAif(aif); }

    /** Opens the About box unless one is open. */
    void showAbout() { setupController.showAbout(); }
    juce::Component* getAboutBox() const noexcept { return setupController.aboutBox(); }

    // Web remote (MainComponentWebRemote.cpp). Thread: message ---------------------------------------------
    /** Makes the server (the host's `setup`, replacing the one it had) and starts it when its settings
        say it is enabled. An empty path is the server's default place. */
    void setupWebRemote(const juce::String& settingsPath = {}) { webRemote.setup(settingsPath); }
    /** The web remote's host: the server, the phones' commands on the mixer model and the pages'
        documents. */
    WebRemoteHost& webRemoteHost() noexcept { return webRemote; }
    /** This window's side of the web remote: its Web Remote dialog and its attachment to the host. */
    WebRemoteController& webRemoteWindow() noexcept { return webRemoteController; }

    // Application capture -------------------------------------------------------------------------------
    /** Takes the sound of single applications for the strips that pick them; made with the window. */
    AppCaptureManager& getAppCapture() noexcept { return appCaptureController.manager(); }
    /** Reconciles the captures with the applications the mixer's channels take and, when the list of
        applications changed, stores it ("appInputs") and rebuilds the strips' pickers. Runs every 500 ms
        from the timer. */
    void syncAppCapture() { appCaptureController.sync(); }

    /** Class-specific allocation keeps the engine on its 128-byte boundary. */
    static void* operator new(size_t size) { return ::operator new(size, std::align_val_t(128)); }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(128)); }

    static constexpr int menuRowHeight = MainToolbar::menuRowHeight;
    static constexpr int topBarHeight = MainToolbar::topBarHeight;
    static constexpr int bottomBarHeight = MainToolbar::bottomBarHeight;

    // Toolbar groups; these forward to `ToolbarGroupsController`, whose header says what each does.
    // Thread: message ---------------------------------------------------------------------------------------

    using ToolbarGroup = ToolbarGroupsController::Group;
    static const std::vector<ToolbarGroup>& toolbarGroups()
    {
        return ToolbarGroupsController::toolbarGroups();
    }
    juce::StringArray toolbarOrderList() const { return toolbarGroupsController.toolbarOrderList(); }
    int toolbarGroupPlacement(const juce::String& id) const
    {
        return toolbarGroupsController.toolbarGroupPlacement(id);
    }
    void setToolbarGroupPlacement(const juce::String& id, int placement)
    {
        toolbarGroupsController.setToolbarGroupPlacement(id, placement);
    }
    std::vector<juce::Component*> toolbarGroupComponents(const juce::String& id)
    {
        return toolbarGroupsController.toolbarGroupComponents(id);
    }
    juce::Rectangle<int> toolbarGroupBounds(const juce::String& id)
    {
        return toolbarGroupsController.toolbarGroupBounds(id);
    }
    void moveToolbarGroup(const juce::String& id, int index)
    {
        toolbarGroupsController.moveToolbarGroup(id, index);
    }
    void loadToolbarLayout() { toolbarGroupsController.loadToolbarLayout(); }
    void saveToolbarPlacement() { toolbarGroupsController.saveToolbarPlacement(); }
    void applyToolbarVisibility() { toolbarGroupsController.applyToolbarVisibility(); }
    void resetToolbar() { toolbarGroupsController.resetToolbar(); }
    void layoutToolbarGroup(const juce::String& id, juce::Rectangle<int>& bar, int barHeight)
    {
        toolbarGroupsController.layoutToolbarGroup(id, bar, barHeight);
    }
    void paintOverChildren(juce::Graphics&) override;
    void paintToolbarDropIndicator(juce::Graphics& g)
    {
        toolbarGroupsController.paintToolbarDropIndicator(g);
    }
    void showToolbarMenu() { toolbarGroupsController.showToolbarMenu(); }
    void addToolbarMenuItems(juce::PopupMenu& menu) { toolbarGroupsController.addToolbarMenuItems(menu); }
    bool handleToolbarMenuResult(int id) { return toolbarGroupsController.handleToolbarMenuResult(id); }
    const juce::StringArray& getToolbarOrderSetting() const noexcept
    {
        return toolbarGroupsController.getToolbarOrderSetting();
    }
    using ToolbarDragger = ToolbarGroupsController::Dragger;
    ToolbarDragger& getToolbarDragger() noexcept { return toolbarGroupsController.getToolbarDragger(); }
    /** File, Edit, View, Setup, Help and About by their index 0..5. */
    juce::TextButton& getMenuButton(int index) noexcept { return toolbar.menuButton(index); }
    juce::TextButton& getHelpButton() noexcept { return toolbar.helpButton(); }

    // Tempo, key and transposer controls; these forward to `TempoController`, whose header says what
    // each does. Thread: message ----------------------------------------------------------------------

    void setTempoDisplay(double bpm, bool automatic);
    /** One tap: the mean interval of the last eight taps within 2 s of each other sets the tempo. */
    void tapTempo();
    void bpmTextEdited(const juce::String& text);
    void forEachLinkedTransposer(
        const std::function<void(InsertEffect&, float, const std::function<void(float)>&)>& fn);
    void syncTransposeLink();
    void bumpTranspose(int delta);
    void updateKeyDisplay();
    juce::String getBpmText() const { return tempoController.tempoText(); }
    juce::Label& getBpmBox() noexcept { return toolbar.bpmLabel(); }
    juce::TextButton& getKeyDisplay() noexcept { return toolbar.keyButton(); }
    /** The clock of the tap series in ms (replaceable by tests). */
    double (*tapClock)() = &juce::Time::getMillisecondCounterHiRes;

    // Help menu and manual (MainComponentMenus.cpp). Thread: message --------------------------------

    /** The Help menu as it stands now; these forward to `HelpMenu`, whose header says what each does. */
    juce::PopupMenu helpMenu() { return helpMenuPart.menu(); }
    void showHelpMenu() { helpMenuPart.openHelpMenu(); }
    bool handleHelpMenuResult(int id) { return helpMenuPart.handleResult(id); }
    void openManual() { helpMenuPart.openManual(); }
    static juce::File manualFile();
    static constexpr int helpMenuBalloons = HelpMenu::balloonsItem, helpMenuManual = HelpMenu::manualItem,
                         helpMenuLicences = HelpMenu::licencesItem, helpMenuAbout = HelpMenu::aboutItem;

    static constexpr int toolbarMenuDisableAll = ToolbarGroupsController::menuDisableAll,
                         toolbarMenuEnableAll = ToolbarGroupsController::menuEnableAll,
                         toolbarMenuReset = ToolbarGroupsController::menuReset,
                         toolbarMenuPlacementBase = ToolbarGroupsController::menuPlacementBase,
                         toolbarMenuMoveBase = ToolbarGroupsController::menuMoveBase;

    /** The mixer's settings file, opened on first use; null when it cannot be opened. */
    juce::PropertiesFile* settingsFile();

    // Software updates: the checks, the notice and its menu, the flow (app/UpdatesController). -------------
    void checkForUpdates(bool manual) { updates.checkForUpdates(manual); }
    void startUpdate() { updates.startUpdate(); }
    void checkWebManifest(bool manual) { updates.checkWebManifest(manual); }
    void signedCheckFailed(bool manual) { updates.signedCheckFailed(manual); }
    OtaFlow& otaFlow() { return updates.otaFlow(); }
    void showUpdateNotice(const juce::String& version) { updates.showUpdateNotice(version); }
    void showUpdateNoticeMenu() { updates.showUpdateNoticeMenu(); }
    void handleUpdateNoticeMenuResult(int result) { updates.handleUpdateNoticeMenuResult(result); }

    static constexpr int pluginManagerItem = PluginsController::pluginManagerItem;
    static constexpr int pluginsByCategoryItem = PluginsController::pluginsByCategoryItem;
    static constexpr int pluginsByMakerItem = PluginsController::pluginsByMakerItem;
    static constexpr int pluginsGroupBuiltInItem = PluginsController::pluginsGroupBuiltInItem;

    static constexpr int checkUpdatesItem = UpdatesController::checkUpdatesItem;
    static constexpr int autoUpdateItem = UpdatesController::autoUpdateItem;

    /** The update checks, the toolbar notice and its menu, and the one update flow; their dialogs are
        this window's, their choices its settings' and their guard the session's. */
    UpdatesController updates;

    // Edit and View menus, strip width, find channel, focused zoom and UI zoom
    // (MainComponentViewMenus.cpp, MainComponentFocus.cpp). Thread: message ------

    /** The Edit menu as it stands now. */
    juce::PopupMenu editMenu();
    void showEditMenu();
    /** Carries out an Edit menu id; any other id does nothing. */
    void handleEditMenuResult(int id);
    /** The View menu as it stands now; keeps the theme list its Theme submenu shows. */
    juce::PopupMenu viewMenu();
    void showViewMenu();
    /** Carries out a View menu id; ids of no item do nothing. */
    void handleViewMenuResult(int id);
    // These forward to `ChannelsController`, whose header says what each does.
    void selectAllChannels() { channelsController.selectAllChannels(); }
    void groupSelectedChannels(bool ungroup) { channelsController.groupSelectedChannels(ungroup); }
    /** The main window as wide as its strips need (at least 1472 px), as tall as the main display's
        user area and centred on it. */
    void fitWindowToScreen();
    /** Every strip's peak hold, the dropout counts and the worst block start afresh. */
    void resetPeaksAndXruns();
    /** Seconds a meter peak is held (0 until reset); stored at once. */
    void setPeakHoldTime(int seconds);
    /** The default strip width, limited to 52..180; the strips are laid out again and it is stored. */
    void setStripWidth(int width);
    /** One strip-width preset wider (+1) or narrower (-1). */
    void stepStripWidth(int direction);
    /** The preset one step from the width; a width between presets counts as the lower one. */
    static int stripWidthStep(int width, int direction) noexcept;
    // The UI zoom; these forward to `UiZoomController`, whose header says what each does.
    void setUiZoom(int percent, bool announce) { uiZoomController.setUiZoom(percent, announce); }
    void stepUiZoom(int direction) { uiZoomController.stepUiZoom(direction); }
    static int uiZoomStep(int percent, int direction) noexcept
    {
        return UiZoomController::uiZoomStep(percent, direction);
    }
    juce::PopupMenu uiZoomMenu() const { return uiZoomController.uiZoomMenu(); }
    void showUiZoomMenu() { uiZoomController.showUiZoomMenu(); }
    void updateUiZoomButton() { uiZoomController.updateUiZoomButton(); }
    juce::TextButton& getUiZoomButton() noexcept { return toolbar.zoomButton(); }

    // Getting to a channel; these forward to `StripFocusController`, whose header says what each does.
    void showFindChannel() { stripFocus.showFindChannel(); }
    void pickFoundChannel(ChannelStrip* strip) { stripFocus.pickFoundChannel(strip); }
    void selectAdjacentChannel(int direction, bool extend)
    {
        stripFocus.selectAdjacentChannel(direction, extend);
    }
    bool toggleFocusedZoom() { return stripFocus.toggleFocusedZoom(); }
    bool stepFocusZoomWidth(int direction) { return stripFocus.stepFocusZoomWidth(direction); }
    void applyFocusedZoom(bool scroll) { stripFocus.applyFocusedZoom(scroll); }
    static int derivedFocusWidth(int stripWidth) noexcept
    {
        return StripFocusController::derivedFocusWidth(stripWidth);
    }
    bool isFocusedZoomOn() const noexcept { return stripFocus.isFocusedZoomOn(); }
    int getFocusZoomWidth() const noexcept { return stripFocus.getFocusZoomWidth(); }
    ChannelStrip* getFocusedStrip() const noexcept { return stripFocus.getFocusedStrip(); }
    using ScrollAnim = StripFocusController::ScrollAnim;
    ScrollAnim& getScrollAnim() noexcept { return stripFocus.getScrollAnim(); }

    static constexpr int editMenuUndo = MixerUndoController::editMenuUndo,
                         editMenuRedo = MixerUndoController::editMenuRedo,
                         editMenuCopy = ChannelsController::editMenuCopy,
                         editMenuPaste = ChannelsController::editMenuPaste,
                         editMenuDelete = ChannelsController::editMenuDelete,
                         editMenuSelectAll = ChannelsController::editMenuSelectAll,
                         editMenuDeselect = ChannelsController::editMenuDeselect,
                         editMenuCut = ChannelsController::editMenuCut;
    static constexpr int viewMenuFit = 1, viewMenuPads = 4, viewMenuResetPeaks = 5, viewMenuVisualiser = 7,
                         viewMenuWidthIn = StripViewStore::menuWidthIn,
                         viewMenuWidthOut = StripViewStore::menuWidthOut,
                         viewMenuWidthReset = StripViewStore::menuWidthReset,
                         viewMenuWidthMin = StripViewStore::menuWidthMin,
                         viewMenuWidthMax = StripViewStore::menuWidthMax, viewMenuFocusWider = 15,
                         viewMenuFocusNarrower = 16, viewMenuWidthBase = StripViewStore::menuWidthBase,
                         viewMenuPeakHoldBase = StripViewStore::menuPeakHoldBase, viewMenuElementBase = 700,
                         viewMenuThemeBase = 6000, viewMenuUiZoomBase = UiZoomController::viewMenuBase,
                         viewMenuUiZoomReset = UiZoomController::viewMenuReset,
                         viewMenuUiZoomIn = UiZoomController::viewMenuIn,
                         viewMenuUiZoomOut = UiZoomController::viewMenuOut;

    // Window sets: named layouts of the windows, under "windowSets" (MainComponentWindowSets.cpp).
    // Thread: message ------------------------------------------------------------------------------------
    /** The View menu's "Window Sets" submenu: save (9300), recall (9301 + i) and delete (9351 + i). */
    void addWindowSetsMenu(juce::PopupMenu& menu);
    /** Takes the ids 9300..9399 (true whatever the outcome); false, untouched, for any other id. */
    bool handleWindowSetMenu(int id);
    /** Posts the set at that position (from 0) to be applied on the next turn of the message loop. */
    void recallWindowSet(int index);
    /** Stores the current layout under the trimmed name, replacing the last set of that name (ignoring
        case) in place; false, nothing stored, for an empty name. */
    bool saveWindowSet(const juce::String& name);
    void showSaveWindowSetDialog();
    /** Deletes without a question; false when the set at that position is not of that name. */
    bool deleteWindowSet(int index, const juce::String& expectedName);
    /** The record of the current layout, with its "ui" object. */
    juce::var captureWindowSet() { return windowSetsController.captureWindowSet(); }
    juce::var captureUiLayout() { return windowSetsController.captureUiLayout(); }
    /** The layout settings a set holds, in their stored order. */
    static const juce::StringArray& uiLayoutKeys() { return WindowSetsController::uiLayoutKeys(); }
    /** The stored sets; empty when the stored text is no JSON array. */
    juce::Array<juce::var> loadWindowSets();
    /** Writes the sets as one line of JSON and saves the settings file. */
    void storeWindowSets(const juce::Array<juce::var>& sets);

private:
    /** Writes the layout settings the set holds and applies them; keys it does not hold are removed. */
    void applyUiLayout(const juce::var& set) { windowSetsController.applyUiLayout(set); }
    /** The record's "main" bounds, unless the main window is full screen. */
    void applyMainBounds(const juce::var& set) { windowSetsController.applyMainBounds(set); }
    /** Opens and places the window of that key, or closes it as its close button does. */
    void restoreWindowBounds(const juce::var& set, const char* key,
                             const std::function<juce::DocumentWindow*()>& window,
                             const std::function<void()>& open)
    {
        windowSetsController.restoreWindowBounds(set, key, window, open);
    }

    /** The window's settings file; first, so that it outlives the controllers that keep their choices
        in it. */
    SettingsFile settings;
    /** The strips' side of the session's mixer; after the settings file and before everything else, so
        that it outlives the strips and everything else that reads it. */
    MixerStrips mixer;
    /** The strips' view as the settings keep it, read at the start and stored as it changes; after the
        mixer it reads into. */
    StripViewStore stripView{mixer, settings, mixer};
    void installViewHooks();
    /** Chooses the theme, then names it in the theme box and to a screen reader; false when the theme
        could not be used. */
    bool makeThemeCurrent(const Theme::Entry& entry) { return themeController.makeThemeCurrent(entry); }
    /** Brings every window's colours to the current theme, without storing it. */
    void recolourWindows() { themeController.recolourWindows(); }
    /** The focused strip, the selection steps, the find pop-up, focused zoom and the glide. */
    StripFocusController stripFocus{mixer, settings, *this};

    /** Reads the settings of the start, in their order. */
    void loadStartSettings();
    /** The pads' settings: the kit ("samplePads"), the recording folder and format. */
    void loadPadSettings();
    /** The pads' share of the tick (`PadsController::tick`). */
    void padTick(int n);
    /** Shows the pad window, making it on first use at the stored zoom, and brings it to the front. */
    void showPadEditorWindow();
    /** Restores the audio device from the saved device state and hardware set-up. */
    void restoreAudioDevice() { hardwareController.restoreAudioDevice(); }
    /** Has the effect windows' on-top choice, the clock port, the switched-off MIDI ports and the docks'
        layout read from the settings by their owners. */
    void loadLayoutAndMidiSettings();
    void createToolbar();
    void layoutToolbar();
    void installDockHooks();
    void installToolbarCallbacks();
    /** The strips' fold buttons and the Sum bus names. */
    void installOrganisationHooks();
    void emptyOrganisationHooks();
    /** The view's x at the last edge-scrolling step, so a sweep also follows scrolling by other means. */
    int sweepViewX = -1;

    /** The toolbar's help balloons and accessible names and descriptions, in the interface language. */
    void applyHelpTexts() override { helpController.applyHelpTexts(); }
    /** The balloon switch and the interface language of the settings, then the automatic update check
        10 s after the window is built. */
    void loadHelpAndUpdateSettings();
    /** The "?" button's text: accent while balloons are on, dim while they are off. */
    void colourHelpButton() { helpController.colourHelpButton(); }
    void saveSettings();

    // Declaration order is teardown order in reverse: the toolbar and the strips go before the engine,
    // and the engine before the device manager that calls it.
    SideDocks::StripRail stripRail{mixer.model()};
    SideDocks::RightBar rightBar;
    /** The docks' dividers, sizes, folds and pins and the window sets. */
    DocksController docks{settings, *this, *this};
    /** The device figures and the CPU meter, the hardware's and the meters' displays on the bottom bar. */
    juce::Label deviceStatus;
    CpuMeter cpuMeter;
    /** The toolbar's buttons, displays and their slots in the bars; it answers the tempo, key-command and
        toolbar-group controllers' frames. Before the controllers it hands its controls. */
    MainToolbar toolbar;
    /** The start-up's quiet time from the window's building, which the sidebar pages and the hardware
        wait for; before both. */
    StartupQuiet startup;
    void buildUntitledProject() { scenesController.buildUntitledProject(); }
    void installSceneControls();

    void afterUndoRedo();
    /** Wall-clock time of the last press of the main mouse button, which the undo history asks. */
    static juce::int64 lastMousePressMillis();
    /** The steps, undo and redo and the change check of this window's mixer; its snapshots are the mixer
        state's, its listeners the project. */
    MixerUndoController undoController{mixer.model(), &MainComponent::lastMousePressMillis};
    /** The toolbar's undo and redo buttons, bound to the steps. */
    UndoButtons undoButtons{undoController};

    /** The right-click learn menus of the scene and Ducking buttons; the tempo controller keeps those of
        its own buttons. */
    std::vector<std::unique_ptr<juce::MouseListener>> learnClickers;
    /** Hands the tempo controller its toolbar controls and gives the scene and Ducking buttons their learn
        menus. */
    void installTempoAndLearnControls();
    int indexOfStrip(const ChannelStrip* strip) const;
    void moveStrip(int from, int to);

    /** Moves the focus along the toolbar's keyboard ring (Left and Right), skipping what cannot take it. */
    bool moveToolbarFocus(bool forward);

    /** The UI zoom of this window's button, its window and the settings file. */
    UiZoomController uiZoomController{toolbar.zoomButton(), *this, settings};
    /** The theme box, the arrows' steps and the one refresh after a burst of theme changes; the toolbar
        shows its list. */
    ThemeController themeController{
        settings, *this, toolbar.themeButton(), toolbar.previousTheme(), toolbar.nextTheme(), toolbar};
    /** What the channels list and the sidebar pages say of their changes, over this window. */
    DocksAnnouncer docksAnnouncer{*this};
    /** The docked channels list's panel or the Channels window, and the switch between them. */
    ChannelListController channelList{
        docks, mixer,         stripFocus, &mixer.model(), settings, *this, toolbar.channelsButton(),
        *this, docksAnnouncer};
    /** Reads the dividers' widths and folds back from the settings, without writing or announcing. */
    void loadDockSettings();
    /** The window's layout as its controllers ask for it again: all of it, or the columns and the strips
        beside them once the window was laid out (MainComponentLayout.cpp). */
    void layOutAgain() override { resized(); }
    void placeColumnsAgain() override;
    // The window sets' way into this window's own layout (MainComponentWindowSets.cpp); the floating
    // windows, the panels and the view state are their owners', handed to the window sets controller.
    /** Registers each floating window a set saves and recalls, as its owner offers it, and hands over
        the operations of the panels' and the view state's owners. */
    void registerWindowSetWindows();
    juce::Rectangle<int> mainWindowBounds() override;
    void placeMainWindow(juce::Rectangle<int> bounds) override;
    void layoutAfterSet() override;
    /** What a window set records of this window and the windows around it, and how it is applied. */
    WindowSetsController windowSetsController{docks,     mixer.model(), stripView, rightBar,
                                              stripRail, cpuMeter,      *this};
    SampleRateIndicator sampleRateIndicator;
    SyncIndicator syncIndicator;

    juce::AudioDeviceManager deviceManager;
    AppSession& session;
    AudioEngine& engine;
    /** The help balloons of the session's preferences, the toolbar's help texts and the language. */
    HelpController helpController{session.preferences(),
                                  settings,
                                  toolbar.helpButton(),
                                  toolbar.helpMenuButton(),
                                  {&toolbar, &updates}};
    /** The host of the effect windows opened from the strips: their shared on-top choice, read at the
        start and stored as the user switches it, and the session's settings clipboard. */
    EffectWindowsController effectWindows{session.effectClipboard(), settings, *this};
    /** The manual tempo, the taps and the toolbar key. */
    TempoController tempoController{engine.midiSync(), mixer.model(), settings, toolbar};
    /** The Meter Strip's and the visualiser's forms, their toolbar buttons and the window's layout. */
    MeterStripController meterStrip{engine, mixer.model(),          docks, settings,
                                    *this,  toolbar.metersButton(), *this};
    VisualiserController visualiser{
        engine, docks, rightBar, meterStrip, settings, *this, toolbar.visualiserButton(), *this};
    /** The Setup menu's plug-in items over the session's plug-in host; the Plug-In Manager opens over
        this window. */
    PluginsController pluginsMenu{session.pluginHost(), *this};
    /** The Setup menu, its windows, the device outputs and the glitch log; after the help texts a chosen
        language sets again. */
    SetupController setupController{engine,
                                    mixer.model(),
                                    deviceManager,
                                    session.lyricsEngine(),
                                    session.pluginHost(),
                                    session.preferences(),
                                    helpController,
                                    session,
                                    settings,
                                    *this,
                                    toolbar.setupButton(),
                                    toolbar.aboutButton()};
    /** The Help menu under the toolbar's Help button; after the help and the set-up it asks. */
    HelpMenu helpMenuPart{*this, toolbar.helpMenuButton(), session.preferences(), helpController,
                          setupController};
    /** The project's file, its File commands, the title and the quit request. */
    ProjectsController projects{
        session.remoteGuard(), undoController,        engine.samplePads(), session, settings, *this,
        toolbar.fileButton(),  session.startProject()};
    /** Restores the device outputs; once. */
    void installSetupHooks();
    /** Closes the setup windows and the audio device selector; from the destructor. */
    void dropSetupHooks();
    /** The status bar's device label and sample-rate indicator as the hardware shows its figures. */
    DeviceStatusView deviceStatusView{deviceStatus, sampleRateIndicator};
    /** The sync choice, the sync menu and the sync indicator's state; after the tempo it takes back and
        the settings file it keeps the choice in. */
    SyncController syncController{engine.midiSync(), syncIndicator, tempoController, settings};
    // After the engine, so it is gone before what its handlers write into.
    MidiRouter midiRouter;
    /** The open MIDI inputs and the routes to the instruments, the pads, learn and sync. */
    MidiInputController midiInputs{midiRouter,
                                   engine.samplePads(),
                                   engine.midiSync(),
                                   mixer.model(),
                                   FaderMidi::midiActivity(*keyRegistry),
                                   undoController.getHistory()};
    /** The set-up, the Hardware window and the device figures; after the device manager, the mixer and
        the MIDI router it works on. */
    HardwareController hardwareController{deviceManager, mixer, midiRouter,   {undoController, projects},
                                          settings,      *this, deviceStatus, deviceStatusView,
                                          startup};
    /** The CPU meter's snapshot, hooks and refresh; after the hardware whose device load it shows. */
    MetersController metersController{engine, cpuMeter, hardwareController, settings};
    /** Capturing and applying the scene states, the scene fade and the hardware of a state; after what
        it works on. */
    MixerStateController mixerStateController{mixer,           engine,   deviceManager, hardwareController,
                                              tempoController, settings, *this,         toolbar};
    /** Makes the application-capture manager with the engine's slots and the stored mute choice. */
    void startAppCapture() { appCaptureController.start(); }
    // After the engine, whose capture slots it fills, and the settings file it keeps the list in.
    AppCaptureController appCaptureController{engine.appCaptures(), engine.ioNames(), mixer, *this, settings};
    int tickCount = 0;
    MainTickClock tickClock{*this, ChannelStrip::ticksPerSecond, [this] { mainTick(); }};
    juce::Rectangle<int> stripArea;
    /** The rail's reference strip and its fold as the settings keep it; after the rail and the strips it
       follows, so that it lets go of the rail before they go. */
    StripRailController stripRailController{stripRail, mixer.ownedStrips(), *this, settings};
    /** Adding, deleting, duplicating and moving channels; after the strips, which it lists. The
        organisation and the wizard it wires the strips to come after it and make their channels
        through it. */
    ChannelsController channelsController{
        mixer,
        {organisation, newChannels, effectWindows, undoController, hardwareController, mixerStateController},
        stripFocus,
        toolbar.addButton(),
        toolbar.delButton(),
        *this};
    /** The stacks, VCAs and folders of the strips. */
    OrganisationController organisation{
        mixer, mixer.ownedStrips(), {channelsController, undoController}, {*this, mixer.stripViewport()}};
    /** The New Channel wizard and the making of the channels it asks for. */
    NewChannelController newChannels{
        mixer, engine.ioNames(), hardwareController, channelsController, {*this, mixer.stripViewport()}};
    /** The import of channels from another scene. */
    ChannelImportController channelImport{session.remoteGuard(),
                                          mixer,
                                          {channelsController, undoController, projects},
                                          {*this, toolbar.sceneSelector()}};
    /** The scene list, the active scene, the scene box and menu, templates and the import of scenes;
        after the mixer states, the undo steps, the hardware and the import it works through. */
    ScenesController scenesController{
        projects,
        session.remoteGuard(),
        {toolbar.previousScene(), toolbar.nextScene(), toolbar.sceneSelector(), toolbar.storeButton(),
         toolbar.newButton()},
        {mixer.model(), mixerStateController, undoController, hardwareController, channelImport},
        *this};
    // Before the strips in the teardown, so no strip is drawn through a look-and-feel that is gone.
    TessaroLookAndFeel lookAndFeel;
    /** The look-and-feel and the strips as the theme recolours them. */
    ThemeRecolourer themeRecolourer{lookAndFeel, mixer};
    /** The menus' look, solid or glass, with its View menu items and "menuStyle"; after the look-and-feel
        and the settings file it works on. */
    MenuStyleController menuStyleController{lookAndFeel, settings};
    /** The session's media library and player, with or without the Media window; the window and the
        compact player show it. */
    PlayerLib::PlayerModel& playerModel = session.playerModel();
    /** The Media window, made on first use; it holds the engine's media player, so it goes before the
        engine. Its takes reach the retrospective recorder's controller below, made before any window. */
    MediaController mediaController{playerModel,
                                    engine,
                                    session.lyricsEngine(),
                                    session.songClipboard(),
                                    session.waveColour(),
                                    {retro, engine.armRecorder(), mixer.model()},
                                    {docks, rightBar},
                                    {*keyRegistry, projects},
                                    setupController,
                                    channelsController,
                                    settings,
                                    *this,
                                    toolbar.mediaButton(),
                                    *this};
    /** The retrospective recorder's keys, source menu, save and folder; after the media controller its
        saves are shown in. */
    RetroController retro{engine.retroRecorder(),
                          engine.retroPlayer(),
                          engine.ioNames(),
                          mixer.model(),
                          mediaController,
                          setupController,
                          projects,
                          settings,
                          *this,
                          retroFreeBytes};
    /** Where the user keeps each toolbar group, the toolbar menu and the Ctrl-drag of a group; after the
        retrospective recorder, whose keys among the bars it keeps hidden. */
    ToolbarGroupsController toolbarGroupsController{settings, *this, toolbar, retro};
    /** The key commands, learned controls and preset mode of this window; after the registry, the mixer,
        the engine, the settings file and the controllers it works on. */
    KeyCommandsController keyCommandsController{
        *keyRegistry,
        mixer,
        engine.samplePads(),
        engine.effectSwitches(),
        {undoController, scenesController, retro, channelsController, tempoController, projects, docks},
        *this,
        settings,
        toolbar.duckingButton(),
        toolbar};
    /** The session's web remote, whose server this window makes as it starts and closes as it goes. */
    WebRemoteHost& webRemote = session.webRemote();
    /** Attaches this window's scenes, keys and undo to the host while the window lives; after the host
        and the controllers it reaches. */
    WebRemoteController webRemoteController{
        webRemote, {scenesController, keyCommandsController, *keyRegistry, undoController}, *this};

    /** The strips' jam-room names, which follow the room's people. */
    JamPeerStrips jamPeerStrips{mixer};
    /** The jam room and remote help over the session's client; after the device manager its bell plays
        through, its views taken down by the destructor before the window's go. */
    JamRoomController jamRoomController{
        session.jamRoom(), session.remoteGuard(), deviceManager, settings, *this, accountButton, *this,
        jamPeerStrips};
    /** The engine's host, given to the engine while the window lives; after the mixer, the hardware set-up
        and the jam room it answers from. */
    MixerEngineHost engineHost{mixer.model(),      hardwareController.setup(),
                               session.jamRoom(),  engine,
                               Lang::engineText(), [this] { hardwareController.portNamesChanged(); }};
    // The right sidebar's pages and the account button.
    void installSidebarHooks() { sidebarPages.installSidebarHooks(); }
    /** The right sidebar's pages: the player's pin, the pad listing's place and the sidebar's hooks. */
    SidebarPagesController sidebarPages{docks,           rightBar, mixer,          channelsController,
                                        mediaController, *this,    docksAnnouncer, startup};
    /** What the owners above offer this window's controls in the session's registry (given in the
        constructor); after them, so the offers are taken back before any of them goes. */
    WindowServices::Offers serviceOffers{session.windowServices()};
    AccountUi::Button accountButton;
    /** The jam-room tab with its panel, its Setup menu item and the account button's hooks; its panel goes
        before the jam-room client does. */
    JamRoomTabController jamRoomTab{jamRoomController, rightBar, docks, accountButton,
                                    updates,           settings, *this};
    /** The pad window and the pad listing, made on first use; they go before the engine whose pads they
        show. */
    PadsController padsController{engine.samplePads(),
                                  docks,
                                  channelsController,
                                  mixer.model(),
                                  engine.ioNames(),
                                  settings,
                                  *this,
                                  toolbar.padsButton(),
                                  sidebarPages};
    /** Lets the right sidebar place its pages again, the pad listing among them. */
    void layoutPadDock();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
