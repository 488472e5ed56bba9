// The Setup menu: the hardware and audio device windows, plug-ins, language, processing precision,
// live mode, the mouse wheel and knobs, key commands, the recording set-up, pan law, the update checks
// and, with Alt held, the glitch log and the Reset window.

#include "setup/SetupController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/HelpTexts.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/UserPreferences.h"
#include "app/TessaroLookAndFeel.h"
#include "setup/AudioDiagnostics.h"
#include "setup/FaderMidi.h"
#include "app/SetupMenuPart.h"
#include "projects/ProgramEnd.h"
#include "setup/SetupMenuWindow.h"
#include "setup/SetupWindows.h"
#include "engine/AudioEngine.h"
#include "karaoke/LyricsEngine.h"

namespace
{
// The two precision names are stored untranslated and go through Lang::tr where they are used, so
// the menu items and the text chooseProcessing announces share the same wording.
constexpr const char* label64 = "64-bit (best quality)";
constexpr const char* label32 = "32-bit (light CPU)";

// Turns a menu id into decibels: 100 gives -3.0 and each further id takes off 0.5, so id 103 gives
// -3.0 - 0.5 * 3 = -4.5 and id 106 gives -6.0. The id isn't checked here; callers keep it within
// panLawBase to panLawBase + 6.
double panLawOfItem(int id)
{
    return -3.0 - 0.5 * (id - SetupController::panLawBase);
}

void announceIfReading(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive())
        A11y::announce(from, text, false);
}

void openMenuWindow(SetupMenuWindow* window)
{
    if (window != nullptr)
        window->showFromSetupMenu();
}

void addMenuPart(SetupMenuPart* part, juce::PopupMenu& menu)
{
    if (part != nullptr)
        part->addSetupMenuItems(menu);
}
} // namespace

namespace
{
// Uses the singular for a count of exactly 1. A count of 0 doesn't come here, as
// setMultiCoreWorkers has its own text for it.
juce::String multiCoreText(int count)
{
    return Lang::tr("Multi-core ") + juce::String(count) +
           (count == 1 ? Lang::tr(" core") : Lang::tr(" cores"));
}
} // namespace

SetupController::SetupController(AudioEngine& audioEngine, const MixerModel& mixerModel,
                                 juce::AudioDeviceManager& devices, Karaoke::Engine& lyrics,
                                 const HostedEffects& hosted, UserPreferences& chosen, HelpTexts& helpTexts,
                                 ProgramQuit& quit, SettingsFile& settingsFile,
                                 juce::Component& windowContentToUse, juce::Button& setupButtonToUse,
                                 juce::Button& aboutButtonToUse)
    : engine(audioEngine), mixer(mixerModel), programQuit(quit), deviceManager(devices), lyricsEngine(lyrics),
      plugins(hosted), preferences(chosen), help(helpTexts), settings(settingsFile),
      windowContent(windowContentToUse), setupButton(setupButtonToUse), aboutButton(aboutButtonToUse)
{
    // Both handlers hold a plain `this`, so they must not outlast the controller; the destructor
    // takes them off again.
    setupButton.onClick = [this] { showSetupMenu(setupButton); };
    aboutButton.onClick = [this] { showAbout(); };
}

SetupController::~SetupController()
{
    // The buttons are only referenced here and may outlive the controller. Clearing the handlers
    // first means that a later click can't call into a destroyed object.
    setupButton.onClick = nullptr;
    aboutButton.onClick = nullptr;
    closeWindows();
}

juce::PopupMenu SetupController::maintenanceMenu()
{
    juce::PopupMenu menu;
    menu.addItem(glitchLogItem, Lang::tr("Show Audio Glitch Log (clicks / pops)"));
    menu.addItem(resetItem, Lang::tr("Reset"));
    return menu;
}

juce::PopupMenu SetupController::setupMenu()
{
    if (desktop->altHeld())
        return maintenanceMenu();
    juce::PopupMenu menu;
    menu.addItem(hardwareItem, Lang::tr("Hardware"));
    menu.addItem(audioDeviceItem, Lang::tr("Audio Device (driver, device, sample rate, buffer)"));
    addMenuPart(menuParts.plugins, menu);
    juce::PopupMenu language;
    // Each language is listed under its own name rather than through Lang::tr, so the entries read
    // the same whichever language is in use.
    language.addItem(englishItem, "English", true, !Lang::isIndonesian());
    language.addItem(indonesianItem, "Bahasa Indonesia", true, Lang::isIndonesian());
    menu.addSubMenu(Lang::tr("Language"), language);
    auto* s = settings.get();
    auto& switches = engine.effectSwitches();
    const bool inUse64 = switches.processing64.load();
    // The stored precision can differ from the running one until the next start. Without a
    // settings store, or with nothing stored yet, the running one counts as the choice, so no item
    // is marked as waiting.
    const bool pending64 = s != nullptr ? s->getBoolValue("processing64", inUse64) : inUse64;
    auto precisionText = [&](bool is64)
    {
        auto text = Lang::tr(is64 ? label64 : label32);
        // Marks the item that takes over at the next start. When 64-bit is running and 32-bit is
        // stored, the tick stays on 64-bit and the 32-bit item gets the " - after restart" ending.
        if (is64 == pending64 && pending64 != inUse64)
            text << Lang::tr(" - after restart");
        return text;
    };

    juce::PopupMenu processing;
    processing.addItem(processing64Item, precisionText(true), true, inUse64);
    processing.addItem(processing32Item, precisionText(false), true, !inUse64);
    menu.addSubMenu(Lang::tr("Processing"), processing);
    menu.addItem(liveModeItem, Lang::tr("Live Mode (no lookahead)"), true, switches.liveMode.load());
    menu.addItem(reverseWheelItem, Lang::tr("Reverse Mouse Wheel"), true, preferences.reverseWheel());
    juce::PopupMenu knobs;
    knobs.addItem(knobsHorizontalItem, Lang::tr("Horizontal"), true, !preferences.knobDragVertical());
    knobs.addItem(knobsVerticalItem, Lang::tr("Vertical"), true, preferences.knobDragVertical());
    menu.addSubMenu(Lang::tr("Knob Direction"), knobs);
    menu.addItem(keyCommandsItem, Lang::tr("Key Commands"));
    addMenuPart(menuParts.jamRoom, menu);
    menu.addItem(webRemoteItem, Lang::tr("Web Remote"));
    menu.addItem(recordingItem, Lang::tr("Recording"));
    menu.addSeparator();

    juce::PopupMenu panLaw;
    const float law = switches.panLawDb.load();
    // These seven ids must stay the same range that handleSetupMenuResult tests, since both turn
    // them into decibels with panLawOfItem. The ids also have to stay clear of the other items'
    // ids.
    for (int id = panLawBase; id <= panLawBase + 6; ++id)
        panLaw.addItem(id, juce::String(panLawOfItem(id), 1) + " dB", true,
                       std::abs(law - panLawOfItem(id)) <= 0.01);
    menu.addSubMenu(Lang::tr("Pan Law (mono pan + Stereo Pan)"), panLaw);
    menu.addSeparator();
    addMenuPart(menuParts.updates, menu);
    menu.addItem(lyricsItem, Lang::tr("Make karaoke lyrics"), true, lyricsEngine.isEnabled());
    return menu;
}

void SetupController::showSetupMenu(juce::Component& button)
{
    if (A11y::screenReaderActive())
        A11y::announce(windowContent, Lang::tr("Setup menu"), false);
    // The menu is built anew at every opening, so its ticks show the state of that moment. It
    // returns before a choice is made, and the controller may be gone by the time the answer
    // comes, hence the weak reference; a result of 0 means the menu was dismissed.
    setupMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(&button).withStandardItemHeight(
                                  TessaroLookAndFeel::bigMenuItemHeight()),
                              [weak = juce::WeakReference<SetupController>(this)](int result)
                              {
                                  if (auto* setup = weak.get(); setup != nullptr && result != 0)
                                      setup->handleSetupMenuResult(result);
                              });
}

void SetupController::fxChainLayoutChosen(bool horizontal)
{
    preferences.setFxChainHorizontal(horizontal);
    settings.save(UserPreferences::fxChainHorizontalKey, horizontal);
}

void SetupController::handleSetupMenuResult(int id)
{
    // The other parts are asked first, and the first one that accepts the id ends the handling. An
    // id used by a part must therefore differ from the controller's own, or the branch below for
    // it would not be reached.
    for (auto* part : {menuParts.plugins, menuParts.jamRoom, menuParts.updates})
        if (part != nullptr && part->handleSetupMenuItem(id))
            return;
    if (id == keyCommandsItem)
        openMenuWindow(menuWindows.keyCommands);
    else if (id == audioDeviceItem)
        showAudioDeviceSelector();
    else if (id == englishItem || id == indonesianItem)
        chooseLanguage(id == indonesianItem ? 1 : 0);
    else if (id == reverseWheelItem)
    {
        // The wheel item is a toggle, and the value saved is read back from the preference after
        // the change.
        preferences.setReverseWheel(!preferences.reverseWheel());
        settings.save(UserPreferences::reverseWheelKey, preferences.reverseWheel());
    }
    else if (id == knobsHorizontalItem || id == knobsVerticalItem)
    {
        // Unlike the wheel item, this sets the direction the item names, so choosing the ticked
        // direction again leaves it as it is.
        preferences.setKnobDragVertical(id == knobsVerticalItem);
        announceIfReading(windowContent,
                          Lang::tr(preferences.knobDragVertical() ? "Knobs: drag up and down"
                                                                  : "Knobs: drag left and right"));
        settings.save(UserPreferences::knobDragVerticalKey, preferences.knobDragVertical());
    }
    else if (id == recordingItem)
        showRecordingSetup();
    else if (id == glitchLogItem)
        showGlitchLog();
    else if (id == resetItem)
        showResetWindow();
    else if (id == hardwareItem)
        openMenuWindow(menuWindows.hardware);
    else if (id == webRemoteItem)
        openMenuWindow(menuWindows.webRemote);
    else if (id == processing64Item || id == processing32Item)
        chooseProcessing(id == processing64Item);
    else if (id == lyricsItem)
    {
        auto& lyrics = lyricsEngine;
        // The setting and the announcement below both ask the engine for its state after the
        // switch, so they report what it holds rather than what was requested.
        lyrics.setEnabled(!lyrics.isEnabled());
        settings.save("karaokeLyrics", lyrics.isEnabled());
        if (A11y::screenReaderActive())
            A11y::announce(windowContent,
                           Lang::tr(lyrics.isEnabled() ? "Karaoke lyrics on" : "Karaoke lyrics off"), false);
    }
    else if (id == liveModeItem)
    {
        auto& live = engine.effectSwitches().liveMode;
        const bool on = !live.load();
        // Live mode goes straight into the engine's running switch and needs no restart, unlike
        // the processing precision.
        live.store(on);
        settings.save("liveMode", on);
    }
    else if (id >= panLawBase && id <= panLawBase + 6)
    {
        engine.effectSwitches().panLawDb.store((float) panLawOfItem(id));
        settings.save("panLawDb", panLawOfItem(id));
    }
}

void SetupController::setMultiCoreWorkers(int count)
{
    // The limited count is what the engine, the settings and the announcement all receive: 300
    // becomes 255, and -1 becomes 0 and is announced as "Multi-core off".
    count = juce::jlimit(0, 255, count);
    engine.setMultiCore(count);
    settings.save("mcThreads", count);
    announceIfReading(windowContent, count == 0 ? Lang::tr("Multi-core off") : multiCoreText(count));
}

// The running engine keeps its precision throughout; only the stored choice changes. When the
// wanted precision differs from the running one, nothing is stored until the question is answered,
// which happens after this method has returned.
void SetupController::chooseProcessing(bool want64)
{
    const auto text = Lang::tr("Processing") + ": " + Lang::tr(want64 ? label64 : label32);
    if (want64 == engine.effectSwitches().processing64.load())
    {
        // Choosing the precision in use withdraws a pending change.
        settings.save("processing64", want64);
        announceIfReading(windowContent, text);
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
            .withAssociatedComponent(&windowContent),
        [weak = juce::WeakReference<SetupController>(this), want64, text](int result)
        {
            auto* setup = weak.get();
            // An answer of 0 is taken as Cancel and leaves the stored precision untouched. Any
            // other answer stores the choice, and only 1 goes on to the restart.
            if (setup == nullptr || result == 0)
                return;
            // The choice has to be saved before the restart is requested, because the next start
            // takes its precision from the settings.
            setup->settings.save("processing64", want64);
            announceIfReading(setup->windowContent, text + Lang::tr(" - after restart"));
            // programEnd is handed over after construction; while it is null, the choice is still
            // stored but no restart is requested.
            if (result == 1 && setup->programEnd != nullptr)
                setup->programEnd->requestRestart();
        });
}

void SetupController::chooseLanguage(int language)
{
    // Compared before the assignment, which would otherwise make the two equal every time.
    // Choosing the language already in use still reinstalls the strings and help texts, but shows
    // no message.
    const bool changed = language != Lang::uiLanguage;
    Lang::uiLanguage = language;
    Lang::installJuceStrings();
    // The help texts follow the language, and the choice is stored.
    help.applyHelpSettings(true);
    if (!changed)
        return;
    // The texts are looked up after the switch, so the message appears in the newly chosen
    // language. It needs no callback, as nothing depends on the answer.
    DialogUtil::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::InfoIcon)
            .withTitle(Lang::tr("Language changed"))
            .withMessage(Lang::tr("Menus, dialogs and tooltips use the new language now. Close "
                                  "Tessaro and open it again to change the rest of the windows."))
            .withButton(Lang::tr("OK"))
            .withAssociatedComponent(&windowContent),
        {});
}
