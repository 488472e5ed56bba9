// The toolbar's help texts and accessible names, the help-balloon switch with its tooltip window, the
// interface language the main window keeps, and what the start does about help and updates.
#include "mainwindow/MainComponent.h"

#include "app/FallbackTooltipWindow.h"
#include "app/Lang.h"

namespace
{
constexpr int balloonDelayMs = 500;
} // namespace

void MainComponent::applyHelpTexts()
{
    // Items with a null key keep the tooltip they were given at construction (or by the CPU meter's
    // refresh, or the tempo display); items with a null title get none.
    struct Item
    {
        juce::Component& component;
        const char* key;
        const char* title;
    };
    const Item items[] = {
        {fileButton, "h.tb.file", "File menu"},
        {editButton, "h.tb.edit", "Edit menu"},
        {viewButton, "h.tb.view", "View menu"},
        {setupButton, "h.tb.setup", "Setup menu"},
        {helpMenuButton, "h.tb.helpMenu", "Help menu"},
        {aboutButton, "h.tb.about", "About"},
        {undoButtons.undo, "h.tb.undo", "Undo"},
        {undoButtons.redo, "h.tb.redo", "Redo"},
        {delButton, "h.tb.del", "Delete channel"},
        {addButton, "h.tb.add", "Add channel"},
        {previousScene, "h.tb.scenePrev", "Previous scene"},
        {nextScene, "h.tb.sceneNext", "Next scene"},
        {sceneSelector, "h.tb.sceneBox", "Scene list"},
        {storeButton, "h.tb.store", "Store scene"},
        {newButton, "h.tb.new", "New scene"},
        {tapButton, "h.tb.tap", "Tap tempo"},
        {bpmLabel, nullptr, "Tempo in beats per minute"},
        {cpuMeter, nullptr, "CPU load"},
        {padsButton, "h.tb.pads", "Sample pads"},
        {mediaButton, "h.tb.recorder", "Media window"},
        {metersButton, "h.tb.meters", "Meter strip window"},
        {visualiserButton, "h.tb.visualiser", nullptr},
        {duckingButton, nullptr, "Ducking on or off"},
        {keyDownButton, nullptr, "Key down one note"},
        {keyButton, nullptr, "Current key"},
        {keyUpButton, nullptr, "Key up one note"},
        {helpButton, "h.tb.help", "Help tooltips on or off"},
        {midiLearnLabel, "h.st.midi", "MIDI activity"},
        {updates.notice, "update.tip", "Update notice"},
    };
    for (const auto& item : items)
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&item.component); tip && item.key)
            tip->setTooltip(VellHelp::text(item.key));
    // The BPM box's help says where the tempo comes from; its display sets it.
    tempoController.refreshTempoDisplay();
    for (const auto& item : items)
    {
        if (item.title == nullptr)
            continue;
        item.component.setTitle(Lang::tr(item.title));
        // The CPU meter's tooltip is a changing report, not a description of the control.
        if (&item.component == &cpuMeter)
            continue;
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&item.component))
            item.component.setDescription(tip->getTooltip());
    }
}

void MainComponent::colourHelpButton()
{
    helpButton.setColour(juce::TextButton::textColourOffId,
                         session.preferences().helpBalloons() ? Theme::accentBlue : Theme::textDim);
    helpButton.repaint();
}

void MainComponent::applyHelpSettings(bool save)
{
    userPreferencesChanged(session.preferences());
    colourHelpButton();

    // The main window is one of the help listeners, so this also sets its own texts again.
    VellHelp::notifyAll();

    updates.applyLanguage();

    if (auto* s = save ? settingsFile() : nullptr)
    {
        s->setValue(UserPreferences::helpBalloonsKey, session.preferences().helpBalloons());
        s->setValue("helpLang", Lang::isIndonesian() ? "id" : "en");
        s->setValue("langChosen", true);
        s->saveIfNeeded();
    }
}

void MainComponent::toggleHelpBalloons()
{
    auto& preferences = session.preferences();
    preferences.setHelpBalloons(!preferences.helpBalloons());
    applyHelpSettings(true);
}

void MainComponent::userPreferencesChanged(const UserPreferences& preferences)
{
    // The switch can change from anywhere that holds the session's preferences: the tooltip window and
    // the help button follow it.
    if (preferences.helpBalloons() == (tooltipWindow != nullptr))
        return;
    if (!preferences.helpBalloons())
        tooltipWindow.reset();
    else
        tooltipWindow = std::make_unique<EffectUi::FallbackTooltipWindow>(nullptr, balloonDelayMs);
    colourHelpButton();
}

juce::TooltipWindow* MainComponent::getTooltipWindow() const noexcept
{
    return tooltipWindow.get();
}

void MainComponent::loadHelpAndUpdateSettings()
{
    // A settings file that was never written leaves the switch and the language as the start found
    // them.
    if (auto* s = settingsFile(); s != nullptr && s->getFile().existsAsFile())
    {
        const int language = s->getValue("helpLang", "en") == "id" ? 1 : 0;
        if (language != Lang::uiLanguage)
        {
            Lang::uiLanguage = language;
            Lang::installJuceStrings();
        }
    }
    applyHelpSettings(false);
    session.preferences().addListener(this);

    updates.setupNotice();
    updates.scheduleAutomaticCheck();
}
