#include "mainwindow/MainComponent.h"

#include "karaoke/LyricsEngine.h"
#include "plugins/PluginHost.h"

#include "app/Defaults.h"
#include "app/FallbackTooltipWindow.h"
#include "app/Lang.h"
#include "app/OtaFlow.h"
#include "app/Theme.h"
#include "effects/framework/ui/FxChainLayout.h"
#include "engine/MixerUndo.h"
#include "jamroom/client/ui/VeyraPanel.h"
#include "effects/framework/ui/EffectWindow.h"
#include "mainwindow/AppSession.h"
#include "player/ui/WaveLcd.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/ResamplingFifo.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "jamroom/client/auth/Account.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadWindow.h"
#include "projects/NewSceneState.h"
#include "strip/ChannelStrip.h"
#include "player/ui/RecorderContent.h"
#include "setup/AudioDiagnostics.h"
#include "setup/CommandRegistry.h"
#include "setup/FaderMidi.h"
#include "setup/KeyCommandsUi.h"
#include "visualiser/ui/VisualiserContent.h"

MainComponent::MainComponent(AppSession& appSession)
    : updates(*this, settings, appSession.remoteGuard(), [this] { session.openDownloadPage(); }),
      mixer(appSession.mixerModel()), rightBar(appSession.engine().meterSuites()),
      toolbar(
          *this, *this, appSession.engine().effectSwitches(), tapClock,
          {undoButtons.undo, undoButtons.redo, cpuMeter, deviceStatus, sampleRateIndicator, syncIndicator}),
      session(appSession), engine(appSession.engine())
{
    serviceOffers.add<MixerUndo::Target>(undoController)
        .add<WindowServices::FileDialogs>(projects)
        .add<MeterSuiteEffect::PinListener>(sidebarPages)
        .add<MidiRouter::PortsListener>(hardwareController)
        .add<A11y::ContextMenuKey::Claim>(keyCommandsController)
        .add<FaderMidi::ParamLearn>(*keyRegistry)
        .add<FxChainLayout::Store>(setupController);
    mixer.useCommands(keyRegistry.get());
    keyRegistry->setSpeaker(this);
    setLookAndFeel(&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    engine.setHost(&engineHost);
    mixer.usePluginHost(&session.pluginHost());
    mixer.useEngine(&engine);
    // Controllers made before the ones they ask are handed them here, before anything asks: the undo
    // history's snapshots are the mixer state's and the project hears its steps, the project keeps the
    // device state through the hardware, a state's new strips are placed by the channels controller, and
    // the Setup menu restarts and resets through the project, fills the Recording window's
    // Retrospective Record parts through its controller, opens the Key Commands, Hardware and Web Remote
    // windows through theirs, has the plug-in, jam-room and update items carried out by their owners and
    // holds the hardware's device tries while its device chooser is open; the view commands show the
    // views and carry out the view commands through their owners, and the tempo display and the update
    // notice follow the help. The media player's pin is the sidebar pages', which reach the Media window
    // through its controller, and the strips' output pickers offer the set-up's device menus.
    undoController.useSnapshots(mixerStateController);
    undoController.addListener(&projects);
    projects.useDeviceState(hardwareController);
    mixerStateController.useChannelMaking(channelsController);
    setupController.useProgramEnd(projects);
    setupController.useRetroParts(retro);
    setupController.useMenuWindows({&keyCommandsController, &hardwareController, &webRemoteController});
    setupController.useMenuParts({&pluginsMenu, &jamRoomTab, &updates});
    setupController.useDeviceTries(hardwareController.deviceReopen());
    mixer.useDeviceOutHost(&setupController);
    helpController.useFollowers({&tempoController, &updates});
    helpController.useMenu(helpMenuPart);
    themeController.useFollowers({&themeRecolourer, &toolbar, &tempoController, &helpController});
    keyCommandsController.useViews(
        {[&meters = meterStrip] { meters.showMeterStrip(); },
         [&meters = meterStrip, &pins = docks] { meters.setMeterDocked(!pins.pins().meterDocked); },
         [&list = channelList] { list.toggleSidebar(); }, [&shown = visualiser] { shown.showVisualiser(); },
         [&hardware = hardwareController] { hardware.showHardwareSetup(); },
         [&pads = padsController] { pads.showWithChannel(); },
         [&media = mediaController] { media.showWithChannel(); }});
    mediaController.usePin(sidebarPages);
    keyCommandsController.useViewCommands({&uiZoomController, &channelsController, &stripFocus, &stripView});

    // The resampler tables are built here once, so the audio thread never builds them.
    ResamplingFifo::prepareTables();
    createToolbar();
    installDockHooks();
    installToolbarCallbacks();
    metersController.installCpuMeterHooks();
    loadToolbarLayout();
    addAndMakeVisible(stripRail);
    addChildComponent(rightBar);
    setupRightColumnDivider();

    mixer.onLayOut = [this] { layoutStrips(); };
    mixer.stripViewport().setScrollBarsShown(true, true, true, true);
    mixer.stripViewport().setScrollBarThickness(10);
    addAndMakeVisible(mixer.stripViewport());

    createDefaultStrips();
    mixer.stripArea().onEmptyArea = [this] { showEmptyAreaMenu(); };
    buildUntitledProject();
    installSceneControls();
    installOrganisationHooks();

    loadStartSettings();
    startAppCapture();
    // The strips were built before the stored theme was read.
    recolourWindows();
    installHardwareHooks();
    installSyncIndicator();
    restoreAudioDevice();
    loadLayoutAndMidiSettings();
    installViewHooks();
    registerWindowSetWindows();
    keyCommandsController.install();
    mediaController.registerMedia(*keyRegistry);
    installSidebarHooks();
    setupAccountButton();
    installSetupHooks();

    // Only now, with strips, settings and hooks in place, does the audio thread start calling in.
    deviceManager.addChangeListener(this);
    deviceManager.addAudioCallback(&engine);
    updateDeviceStatus();
    // The known plug-ins are there before the start project asks for any of them.
    session.pluginHost().ensureLoaded();
    projects.openStartProject();
    resetMixerHistory();
    tickClock.start();
    // The slow views around the strips look on this tick, not each on a timer that wakes on its own.
    stripRail.followOwnersTick();
    rightBar.followOwnersTick();
    accountButton.followOwnersTick();
    engine.editHub().setDeliveredByOwner(true);
    setupWebRemote();

    addChildComponent(updates.notice);
    loadHelpAndUpdateSettings();
    // A jam-room client the session runs already shows in this window as well.
    jamRoomController.showRunningClient();
    setSize(1400, 800);
    setWantsKeyboardFocus(true);
    setTitle(Lang::tr("Mixer"));
}

MainComponent::~MainComponent()
{
    // A glitch still waiting for its second is written before the engine that holds its record goes.
    if (setupController.logWriter().isDue())
        writeAudioDiagnostics();
    setupController.logWriter().waitUntilWritten();
    // No phone command reaches the window while it comes down, and the server goes with the window that
    // made it; the session's host stays for the next window.
    webRemoteController.detach();
    webRemote.close();
    // A take still running ends here, while the retrospective recorder's controller it gives the ring back
    // to, declared after the media controller, still exists.
    mediaController.close();
    // The Meter Strip and the channels list read the strips on their timers: they go before them, a
    // window move that waits to settle kept first.
    meterStrip.closeAll();
    channelList.closeAll();
    visualiser.closeAll();
    // No re-layout while the docks and strips come down.
    mixer.onLayOut = nullptr;
    rightBar.onLayoutChanged = nullptr;
    // The jam-room panel goes before the client it acts on.
    jamRoomTab.dropPanel();
    // The window's jam-room views go; the session keeps the client and the room the user is in.
    jamRoomController.close();
    // The engine names everything itself from here on.
    engine.setHost(nullptr);
    emptyOrganisationHooks();
    keyCommandsController.close();
    undoController.removeListener(&projects);
    dropSetupHooks();
    saveSettings();
    session.lyricsEngine().stop();
    // The Hardware window listens to the device manager, which goes before it.
    hardwareController.close();
    // Its tips are drawn by the look-and-feel member, which goes before it.
    helpController.close();
    // Nothing the audio thread reads goes before the device is closed.
    deviceManager.closeAudioDevice();
    // No MIDI thread calls into the pads or the sync reader from here on.
    midiRouter.closeAll();
    midiRouter.setRoutes({});
    updates.dropFlow();

    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    tickClock.stop();
    engine.editHub().setDeliveredByOwner(false);
    deviceManager.removeChangeListener(this);
    deviceManager.removeAudioCallback(&engine);
    setLookAndFeel(nullptr);

    // The strips go last to first, while the engine they are registered with still exists.
    mixer.dropAllStrips();
    // The owners' actions and answers reach into this window: they go with it, once no MIDI thread
    // writes into its activity record and no strip asks for its learn.
    mixer.useCommands(nullptr);
    mixer.useDeviceOutHost(nullptr);
    keyRegistry.reset();
}

void MainComponent::createToolbar()
{
    toolbar.showMenuButtons();
    undoButtons.addTo(*this);
    retro.setupRetroButtons();
    toolbar.showBarControls();
}

void MainComponent::appendStrip(ChannelType type, int number)
{
    auto& strip = mixer.makeStrip((int) type, number);
    if (auto settings = mixer.model().channelSettings((int) type, number);
        settings && NewSceneState::routeFresh(type, number, *settings, mixer.model().defaultMasterOut()))
        mixer.model().setChannelSettings((int) type, number, *settings);
    setupStripCallbacks(strip);
}

void MainComponent::createDefaultStrips()
{
    for (auto [type, number] : NewSceneState::defaultChannels())
        appendStrip(type, number);
    layoutStrips();
}

ChannelStrip* MainComponent::findStrip(ChannelType type, int number) const noexcept
{
    return mixer.findStrip((int) type, number);
}

void MainComponent::loadStartSettings()
{
    auto* s = settingsFile();
    auto number = [s](const char* key, double fallback)
    { return s != nullptr ? s->getDoubleValue(key, fallback) : fallback; };
    auto whole = [s](const char* key, int fallback)
    { return s != nullptr ? s->getIntValue(key, fallback) : fallback; };

    auto flag = [s](const char* key, bool fallback)
    { return s != nullptr ? s->getBoolValue(key, fallback) : fallback; };

    menuStyleController.applyStored();
    setTempo(number("tempoBpm", 120.0));
    // The pins come first: the panels restored below follow them.
    docks.loadPins();
    docks.sizes().meterDockHeight = juce::jlimit(160, 2000, whole("meterDockHeight", 300));
    meterStrip.restoreMeterDock();
    retro.restoreRetroRecord(flag("retroRecord", false));
    // The engine, the lyrics engine and the preferences read their own keys.
    session.loadStartSettings(s);
    stripView.load();
    loadPadSettings();
    mediaController.loadWaveColour();
    mixer.model().setDefaultMasterOut(whole("defaultMasterOut", IoRouting::startingMasterOutId()));

    // The Ducking colours and the theme button's name follow the stored theme too.
    themeController.applyStoredTheme();

    uiZoomController.applyStored(whole("uiZoom", 100));

    projects.restoreRecentFiles();

    for (const auto& [type, number] : mixer.model().channelKeys())
        if (type == (int) ChannelType::master && number <= 1)
            if (auto settings = mixer.model().channelSettings(type, number))
            {
                settings->outputId = mixer.model().defaultMasterOut();
                mixer.model().setChannelSettings(type, number, *settings);
            }
}

void MainComponent::loadLayoutAndMidiSettings()
{
    auto* s = settingsFile();
    if (s == nullptr)
        return;
    syncController.loadClockPort();
    hardwareController.loadSwitchedOffPorts();
    effectWindows.loadOnTop();

    loadDockSettings();
    sidebarPages.loadStoredLayout();
    visualiser.restoreVisualiserPin();
    stripRailController.loadFolded();
    metersController.loadDetailsShown();
}

void MainComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    syncHardwareSetupFromDevice();
    updateDeviceStatus();
    saveAudioDeviceState();
}

void MainComponent::mainTick()
{
    // n is the count at the start of the tick; the phases of the slower jobs are counted in it.
    const int n = tickCount;
    syncTransposeLink();
    updateTitle();
    engine.updateOrder();
    engine.updatePdc();
    // The session's effect moves made on other threads reach their listeners on this tick.
    engine.editHub().deliverMoves();
    for (auto& strip : mixer.ownedStrips())
        strip->periodicUpdate();
    tempoController.followSharedTempo();
    pollLearnedMidi();
    padTick(n);
    updateSyncIndicator();
    refreshRetroButtons();
    mediaController.tick();
    autoScrollStripDrag();
    // At the paces their own timers had: the rail every 100 ms, the sidebar's pins about every 250 ms
    // and the account button every 500 ms.
    if (n % 3 == 1)
        stripRail.followStrips();
    if (n % 15 == 2 || n % 15 == 9)
        rightBar.timerCallback();
    if (n % 15 == 5)
        accountButton.refresh();
    if (n % 15 == 7)
        reconcileMidiInputs();
    if (n % 15 == 11)
        syncAppCapture();
    if (n % 3 == 0)
        checkMixerChanges();
    ++tickCount;
    if (n % 15 == 14)
    {
        checkAudioDiagnostics();
        refreshCpuMeter();
        updateKeyDisplay();
    }
}
