// The Setup menu of the main window: the hardware and audio device windows, plug-ins, language,
// processing precision, audio workers, latency compensation, live mode, the mouse wheel and knobs, the
// application-capture mute, key commands, the recording set-up, pan law, the update checks and, with
// Alt held, the glitch log and the Reset window.

#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/KnobSteps.h"
#include "app/TessaroLookAndFeel.h"
#include "setup/AudioDevicePanel.h"
#include "setup/AudioDiagnostics.h"
#include "setup/FaderMidi.h"
#include "setup/SetupWindows.h"
#include "platform/DesktopOpen.h"
#include "engine/AppCaptureManager.h"
#include "engine/MixSwitches.h"
#include "karaoke/LyricsEngine.h"

namespace
{
// Both texts are translation keys that setupMenu() and chooseProcessing() pass through Lang::tr,
// so the menu rows and the spoken answer keep the same wording.
constexpr const char* label64 = "64-bit (best quality)";
constexpr const char* label32 = "32-bit (light CPU)";

// Maps the seven pan-law item ids to decibels in half-decibel steps: setupPanLawBase gives -3.0,
// base + 3 gives -4.5 and base + 6 gives -6.0. The labels, the ticks and the stored value come
// from this one formula, so they agree. A wider range also needs the + 6 limits changed in
// setupMenu() and handleSetupMenuResult().
double panLawOfItem(int id)
{
    return -3.0 - 0.5 * (id - MainComponent::setupPanLawBase);
}

void announceIfReading(const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(text, false);
}
} // namespace

namespace
{
// The pieces are translated separately with their spaces, so the keys must keep their leading and
// trailing blanks. Untranslated, 1 gives "Multi-core 1 core" and 4 gives "Multi-core 4 cores".
juce::String multiCoreText(int count)
{
    return Lang::tr("Multi-core ") + juce::String(count) +
           (count == 1 ? Lang::tr(" core") : Lang::tr(" cores"));
}
} // namespace

std::vector<int> MainComponent::multiCoreChoices()
{
    // Every count up to eight, then steps of four, and always the machine's own default.
    const int most = AudioEngine::defaultWorkerCount();
    std::vector<int> counts;
    // The step depends on the current n, so 7 goes to 8 and 8 goes to 12. With most at 16 the list
    // is 1 to 8, 12 and 16; with most at 10 the loop ends after 8 and the push below adds 10.
    for (int n = 1; n <= most; n += n < 8 ? 1 : 4)
        counts.push_back(n);
    // The empty test must come first, because back() on an empty vector is undefined. The
    // comparison keeps most from being listed twice when the loop has already landed on it, as
    // with 12 or 16.
    if (counts.empty() || counts.back() != most)
        counts.push_back(most);
    return counts;
}

// These items replace the whole usual menu while Alt is held, and their ids come back through the
// same handleSetupMenuResult() as the others.
juce::PopupMenu MainComponent::maintenanceMenu()
{
    juce::PopupMenu menu;
    menu.addItem(setupGlitchLogItem, Lang::tr("Show Audio Glitch Log (clicks / pops)"));
    menu.addItem(setupResetItem, Lang::tr("Reset"));
    return menu;
}

juce::PopupMenu MainComponent::setupMenu()
{
    // The key is read in real time as the menu is built, not taken from the last input event. The
    // hook, where set, replaces the keyboard's answer altogether.
    const bool alt =
        setupMenuAltHook ? setupMenuAltHook() : juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    if (alt)
        return maintenanceMenu();
    juce::PopupMenu menu;
    menu.addItem(setupHardwareItem, Lang::tr("Hardware"));
    menu.addItem(setupAudioDeviceItem, Lang::tr("Audio Device (driver, device, sample rate, buffer)"));
    addPluginMenuItems(menu);
    juce::PopupMenu language;
    // Each language is written in itself and not passed through Lang::tr, so its speakers can find
    // it whatever language is showing.
    language.addItem(setupEnglishItem, "English", true, !Lang::isIndonesian());
    language.addItem(setupIndonesianItem, "Bahasa Indonesia", true, Lang::isIndonesian());
    menu.addSubMenu(Lang::tr("Language"), language);
    auto* s = settingsFile();
    // Two values are kept apart here: inUse64 is the precision running now and carries the tick,
    // pending64 is the saved choice for the next start. Without a settings file or a saved value,
    // pending64 falls back to inUse64 and neither row is marked.
    const bool inUse64 = MixSwitches::processing64().load();
    const bool pending64 = s != nullptr ? s->getBoolValue("processing64", inUse64) : inUse64;
    auto precisionText = [&](bool is64)
    {
        auto text = Lang::tr(is64 ? label64 : label32);
        // The mark goes to the row that is saved but not yet running: with 64-bit in use and false
        // saved, the 32-bit row says "after restart" while the tick stays on the 64-bit row.
        if (is64 == pending64 && pending64 != inUse64)
            text << Lang::tr(" - after restart");
        return text;
    };

    juce::PopupMenu processing;
    processing.addItem(setupProcessing64Item, precisionText(true), true, inUse64);
    processing.addItem(setupProcessing32Item, precisionText(false), true, !inUse64);
    processing.addSeparator();
    // The worker count travels inside the item id: base + 0 is off, base + 4 is four workers, and
    // the handler subtracts the base again. A count that multiCoreChoices() does not offer, such
    // as 9 where it lists 8 and then 12, leaves these rows without a tick.
    processing.addItem(setupMultiCoreBase, Lang::tr("Multi-core off"), true, engine.getWorkerCount() == 0);
    for (const int n : multiCoreChoices())
        processing.addItem(setupMultiCoreBase + n, multiCoreText(n), true, engine.getWorkerCount() == n);
    processing.addSeparator();
    processing.addItem(setupLatencyItem, Lang::tr("Latency Compensation"), true,
                       MixSwitches::pdcEnabled().load());
    menu.addSubMenu(Lang::tr("Processing"), processing);
    menu.addItem(setupLiveModeItem, Lang::tr("Live Mode (no lookahead)"), true,
                 MixSwitches::liveMode().load());
    menu.addItem(setupReverseWheelItem, Lang::tr("Reverse Mouse Wheel"), true, ::reverseWheel);
    juce::PopupMenu knobs;
    knobs.addItem(setupKnobsHorizontalItem, Lang::tr("Horizontal"), true, !::knobDragVertical);
    knobs.addItem(setupKnobsVerticalItem, Lang::tr("Vertical"), true, ::knobDragVertical);
    menu.addSubMenu(Lang::tr("Knob Direction"), knobs);
    menu.addItem(setupAppMuteItem, Lang::tr("Mute applications while Tessaro captures them"), true,
                 appCapture == nullptr || appCapture->muteCaptured);
    menu.addItem(setupKeyCommandsItem, Lang::tr("Key Commands"));
    menu.addItem(setupVeyraBellItem, Lang::tr("Veyra notification sound"), true, jamRoomController.bellOn());
    addVeyraMenuItems(menu);
    menu.addItem(setupWebRemoteItem, Lang::tr("Web Remote"));
    menu.addItem(setupRecordingItem, Lang::tr("Recording"));
    menu.addSeparator();

    juce::PopupMenu panLaw;
    // The rows lie 0.5 dB apart, so the 0.01 tolerance below ticks one of them at most. A level
    // between two rows, such as -3.2, ticks none.
    const float law = MixSwitches::panLawDb().load();
    for (int id = setupPanLawBase; id <= setupPanLawBase + 6; ++id)
        panLaw.addItem(id, juce::String(panLawOfItem(id), 1) + " dB", true,
                       std::abs(law - panLawOfItem(id)) <= 0.01);
    menu.addSubMenu(Lang::tr("Pan Law (mono pan + Stereo Pan)"), panLaw);
    menu.addSeparator();
    addUpdateMenuItems(menu);
    menu.addItem(setupLyricsItem, Lang::tr("Make karaoke lyrics"), true, session.lyricsEngine().isEnabled());
    return menu;
}

void MainComponent::showSetupMenu()
{
    if (A11y::screenReaderActive())
        A11y::announce(Lang::tr("Setup menu"), false);
    // The call returns at once and the answer comes later, perhaps after the main window has gone,
    // so the callback holds a safe pointer. Result 0 means that the menu was closed without a
    // choice.
    setupMenu().showMenuAsync(juce::PopupMenu::Options()
                                  .withTargetComponent(&setupButton)
                                  .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                              [weak = juce::Component::SafePointer<MainComponent>(this)](int result)
                              {
                                  if (auto* m = weak.getComponent(); m != nullptr && result != 0)
                                      m->handleSetupMenuResult(result);
                              });
}

void MainComponent::handleSetupMenuResult(int id)
{
    // These three see the id first, and an id one of them claims does not reach the chain below.
    // That chain also tests two ranges, setupMultiCoreBase to + 255 and setupPanLawBase to + 6: a
    // new item id inside either would be read as a worker count or a pan law unless it is tested
    // earlier.
    if (handleUpdateMenuItem(id) || handlePluginMenuItem(id) || handleVeyraMenuItem(id))
        return;
    if (id == setupKeyCommandsItem)
        showKeyCommands();
    else if (id == setupAudioDeviceItem)
        showAudioDeviceSelector();
    else if (id == setupEnglishItem || id == setupIndonesianItem)
        chooseLanguage(id == setupIndonesianItem ? 1 : 0);
    else if (id == setupReverseWheelItem)
    {
        ::reverseWheel = !::reverseWheel;
        saveSetting("reverseWheel", ::reverseWheel);
    }
    else if (id == setupKnobsHorizontalItem || id == setupKnobsVerticalItem)
    {
        ::knobDragVertical = id == setupKnobsVerticalItem;
        announceIfReading(
            Lang::tr(::knobDragVertical ? "Knobs: drag up and down" : "Knobs: drag left and right"));
        saveSetting("knobDragVertical", ::knobDragVertical);
    }
    else if (id == setupRecordingItem)
        showRecordingSetup();
    else if (id == setupGlitchLogItem)
    {
        // The wait stands between the write and the reveal, so that neither the file manager nor
        // the log window opens the file before the report is in it.
        writeAudioDiagnostics();
        AudioDiagnostics::logWriter().waitUntilWritten();
        const auto file = audioDiagnosticsFile();
        if (revealFileHook)
            revealFileHook(file);
        else
            // Where no file manager opens, the log is shown here: the user asked to see it.
            DesktopOpen::revealFile(
                file,
                [weak = juce::Component::SafePointer<MainComponent>(this), file](bool opened)
                {
                    auto* main = weak.getComponent();
                    if (main == nullptr || opened)
                        return;
                    if (main->setupWindows == nullptr)
                        main->setupWindows = std::make_shared<SetupWindows>();
                    auto& window = main->setupWindows->glitchLog;
                    // The window is made once and kept, so it is centred at its first showing and
                    // later calls hand the file to the same window. The reference names the
                    // pointer inside SetupWindows, which is where the new window is stored.
                    if (window == nullptr)
                    {
                        window = std::make_unique<GlitchLogWindow>();
                        window->centreAroundComponent(main, window->getWidth(), window->getHeight());
                    }
                    window->show(file);
                });
    }
    else if (id == setupResetItem)
        showResetWindow();
    else if (id == setupHardwareItem)
        showHardwareSetup();
    else if (id == setupWebRemoteItem)
        webRemote.showDialog();
    else if (id == setupVeyraBellItem)
        jamRoomController.toggleBell();
    else if (id == setupProcessing64Item || id == setupProcessing32Item)
        chooseProcessing(id == setupProcessing64Item);
    else if (id >= setupMultiCoreBase && id <= setupMultiCoreBase + 255)
        setMultiCoreWorkers(id - setupMultiCoreBase);
    else if (id == setupLatencyItem)
    {
        // The new state is worked out once, so the switch and the setting get the same value. The
        // store has to come before updatePdc(), which would otherwise run with the old switch.
        const bool on = !MixSwitches::pdcEnabled().load();
        MixSwitches::pdcEnabled().store(on);
        saveSetting("pdcEnabled", on);
        // The delays follow at once rather than at the next tick.
        engine.updatePdc();
    }
    else if (id == setupLyricsItem)
    {
        auto& lyrics = session.lyricsEngine();
        lyrics.setEnabled(!lyrics.isEnabled());
        // The state is read back from the engine, so what is saved and spoken is what it holds
        // after the change.
        saveSetting("karaokeLyrics", lyrics.isEnabled());
        if (A11y::screenReaderActive())
            A11y::announce(Lang::tr(lyrics.isEnabled() ? "Karaoke lyrics on" : "Karaoke lyrics off"), false);
    }
    else if (id == setupLiveModeItem)
    {
        const bool on = !MixSwitches::liveMode().load();
        MixSwitches::liveMode().store(on);
        saveSetting("liveMode", on);
    }
    else if (id == setupAppMuteItem)
    {
        if (appCapture != nullptr)
        {
            appCapture->muteCaptured = !appCapture->muteCaptured;
            saveSetting("appCaptureMute", appCapture->muteCaptured);
        }
    }
    else if (id >= setupPanLawBase && id <= setupPanLawBase + 6)
    {
        MixSwitches::panLawDb().store((float) panLawOfItem(id));
        saveSetting("panLawDb", panLawOfItem(id));
    }
}

void MainComponent::setMultiCoreWorkers(int count)
{
    // Clamped before the first use, so the engine, the setting and the speech agree: 300 becomes
    // 255 and -1 becomes 0, which stands for off. The upper limit matches the id range the menu
    // handler accepts.
    count = juce::jlimit(0, 255, count);
    engine.setMultiCore(count);
    saveSetting("mcThreads", count);
    announceIfReading(count == 0 ? Lang::tr("Multi-core off") : multiCoreText(count));
}

void MainComponent::chooseProcessing(bool want64)
{
    const auto text = Lang::tr("Processing") + ": " + Lang::tr(want64 ? label64 : label32);
    // Compared with the precision running, not with the saved one. With 64-bit running and 32-bit
    // saved for the next start, picking 64-bit lands here, writes true and needs no dialog; the
    // next menu shows no restart mark.
    if (want64 == MixSwitches::processing64().load())
    {
        // Choosing the precision in use withdraws a pending change.
        saveSetting("processing64", want64);
        announceIfReading(text);
        return;
    }
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::QuestionIcon)
            .withTitle(Lang::tr("Processing"))
            .withMessage(Lang::tr(want64 ? "64-bit processing starts after a restart. Restart now?"
                                         : "32-bit processing starts after a restart. Restart now?"))
            .withButton(Lang::tr("Restart Now"))
            .withButton(Lang::tr("Later"))
            .withButton(Lang::tr("Cancel"))
            .withAssociatedComponent(this),
        [weak = juce::Component::SafePointer<MainComponent>(this), want64, text](int result)
        {
            auto* main = weak.getComponent();
            if (main == nullptr || result == 0)
                return;
            // Answer 0 has left the setting as it was. The other answers save the choice, and 1
            // also asks for the restart, which must come after the save so that the new setting is
            // there for the next start. The running switch is not touched, so the menu shows the
            // choice as pending until then.
            main->saveSetting("processing64", want64);
            announceIfReading(text + Lang::tr(" - after restart"));
            if (result == 1)
                main->requestRestart();
        });
}

void MainComponent::showAudioDeviceSelector()
{
    auto selector = std::make_unique<AudioDevicePanel>(deviceManager);
    // Taken before the move below, which leaves selector empty. The call-out box owns the panel;
    // this pointer lets dropSetupHooks() reach it while it is open.
    audioDeviceSelector = selector.get();
    // It points just under the window's top edge, in the middle, and opens down over the window: pointing
    // at the whole window left it no room but the screen's top edge, over the window's title bar, and the
    // chooser is too tall to open from the window's middle. The call-out is the window a screen reader
    // meets: it bears the chooser's name.
    const auto window = getScreenBounds();
    // With no parent component the box is a desktop window, so its target is in screen
    // coordinates: a window at x 100, 1000 wide with its top at 50, gives the point 600, 74.
    juce::CallOutBox::launchAsynchronously(std::move(selector),
                                           {window.getCentreX(), window.getY() + 24, 1, 1}, nullptr)
        .setTitle(Lang::tr("Audio Device"));
}

void MainComponent::chooseLanguage(int language)
{
    // Compared before the next line overwrites the old value. Choosing the language in use still
    // reinstalls the strings and applies the help settings, but shows no notice. The notice is
    // translated after the switch, so it appears in the new language.
    const bool changed = language != Lang::uiLanguage;
    Lang::uiLanguage = language;
    Lang::installJuceStrings();
    applyHelpSettings(true);
    if (!changed)
        return;
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::InfoIcon)
            .withTitle(Lang::tr("Language changed"))
            .withMessage(Lang::tr("Menus, dialogs and tooltips use the new language now. Close "
                                  "Tessaro and open it again to change the rest of the windows."))
            .withButton(Lang::tr("OK"))
            .withAssociatedComponent(this),
        {});
}
