/*
 * Keeps the balloon window, the switch button's colour and the help texts in step with the
 * preferences and the interface language. loadHelpSettings reads the language, applies everything
 * once and starts listening; a click on the switch button flips the preference, applies again and
 * saves. Both go through applyHelpSettings, which updates the balloon window first, then tells the
 * help listeners, then the followers.
 */
#include "app/HelpController.h"

#include "app/FallbackTooltipWindow.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/Theme.h"
#include "app/VellHelp.h"

HelpController::HelpController(UserPreferences& userPreferences, SettingsFile& settingsFile,
                               juce::TextButton& switchButtonToUse, juce::Button& helpMenuButtonToUse,
                               std::vector<ItemsSource*> sources)
    : preferences(userPreferences), settings(settingsFile), switchButton(switchButtonToUse),
      helpMenuButton(helpMenuButtonToUse), itemSources(std::move(sources))
{
    // Both handlers capture this, so the destructor has to clear them: the buttons are only
    // referenced here and can still be clicked later.
    switchButton.onClick = [this] { toggleHelpBalloons(); };
    helpMenuButton.onClick = [this]
    {
        if (menu != nullptr)
            menu->openHelpMenu();
    };
}

HelpController::~HelpController()
{
    switchButton.onClick = nullptr;
    helpMenuButton.onClick = nullptr;
    close();
}

void HelpController::close()
{
    // Unregistered before the window goes, so that a later preference change does not make a new
    // one. The flag lets close run twice, as it does when the owner calls it before the
    // destructor.
    if (listening)
        preferences.removeListener(this);
    listening = false;
    tooltipWindow.reset();
}

void HelpController::loadHelpSettings()
{
    // A settings file that was never written leaves the switch and the language as the start found
    // them.
    if (auto* s = settings.get(); s != nullptr && s->getFile().existsAsFile())
    {
        // Any stored value other than "id" counts as English.
        const int language = s->getValue("helpLang", "en") == "id" ? 1 : 0;
        if (language != Lang::uiLanguage)
        {
            Lang::uiLanguage = language;
            Lang::installJuceStrings();
        }
    }
    applyHelpSettings(false);
    if (!listening)
        preferences.addListener(this);
    listening = true;
}

void HelpController::applyHelpTexts()
{
    std::vector<Item> items;
    for (auto* source : itemSources)
        for (const auto& item : source->helpItems())
            items.push_back(item);
    // The order matters: tooltips are set from their keys, then followers may replace some, and
    // only then are the descriptions copied from the tooltips, so a screen reader gets the final
    // text.
    for (const auto& item : items)
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&item.component); tip && item.key)
            tip->setTooltip(VellHelp::text(item.key));
    for (auto* follower : followers)
        follower->helpTextsSet();
    for (const auto& item : items)
    {
        // An item without a title gets no description either, whatever its describe flag says.
        if (item.title == nullptr)
            continue;
        item.component.setTitle(Lang::tr(item.title));
        if (!item.describe)
            continue;
        if (auto* tip = dynamic_cast<juce::SettableTooltipClient*>(&item.component))
            item.component.setDescription(tip->getTooltip());
    }
}

void HelpController::colourHelpButton()
{
    auto& button = switchButton;
    button.setColour(juce::TextButton::textColourOffId,
                     preferences.helpBalloons() ? Theme::accentBlue : Theme::textDim);
    button.repaint();
}

void HelpController::applyHelpSettings(bool save)
{
    // Called directly, as the controller is not yet a listener when loadHelpSettings first gets
    // here.
    userPreferencesChanged(preferences);
    colourHelpButton();

    // The window is one of the help listeners, so this also sets its own texts again.
    VellHelp::notifyAll();

    for (auto* follower : followers)
        follower->helpLanguageApplied();

    if (auto* s = save ? settings.get() : nullptr)
    {
        s->setValue(UserPreferences::helpBalloonsKey, preferences.helpBalloons());
        s->setValue("helpLang", Lang::isIndonesian() ? "id" : "en");
        s->setValue("langChosen", true);
        s->saveIfNeeded();
    }
}

void HelpController::toggleHelpBalloons()
{
    preferences.setHelpBalloons(!preferences.helpBalloons());
    applyHelpSettings(true);
}

// The existence of the tooltip window stands for the state last applied, so a repeated call with
// the same switch value changes nothing and keeps the window.
void HelpController::userPreferencesChanged(const UserPreferences& changed)
{
    // The switch can change from anywhere that holds the session's preferences: the tooltip window and
    // the help button follow it.
    if (changed.helpBalloons() == (tooltipWindow != nullptr))
        return;
    if (!changed.helpBalloons())
        tooltipWindow.reset();
    else
        tooltipWindow = std::make_unique<EffectUi::FallbackTooltipWindow>(nullptr, balloonDelayMs);
    colourHelpButton();
}
