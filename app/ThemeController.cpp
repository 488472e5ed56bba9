/*
 * Connects the toolbar's theme box and arrows, the theme list and the View menu to the global
 * theme, and carries changes on to the screen and the settings. Picks end in makeThemeCurrent(),
 * which changes the global values and so notifies this controller. That starts a short wait, after
 * which the windows are recoloured and the values stored. Changes are followed only once the
 * stored theme has been applied, as that step registers the listener.
 */
#include "app/ThemeController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"

ThemeController::ThemeController(SettingsFile& settingsFile, juce::Component& windowContentToUse,
                                 juce::TextButton& themeBoxToUse, juce::TextButton& previousToUse,
                                 juce::TextButton& nextToUse, ListView& listToUse)
    : settings(settingsFile), windowContent(windowContentToUse), themeBox(themeBoxToUse),
      previousArrow(previousToUse), nextArrow(nextToUse), list(listToUse)
{
    themeBox.onClick = [this] { list.showThemeList(*this); };
    previousArrow.onClick = [this] { stepTheme(-1); };
    nextArrow.onClick = [this] { stepTheme(1); };
}

ThemeController::~ThemeController()
{
    // The buttons are only referenced here and can outlive the controller, so the handlers that
    // captured `this` are cleared.
    for (auto* button : {&themeBox, &previousArrow, &nextArrow})
        button->onClick = nullptr;
    if (listening)
        Theme::removeListener(this);
}

void ThemeController::applyStoredTheme()
{
    auto* stored = settings.get();
    // The stored text applies as it stands, so a theme picked from the presets stays after a restart;
    // only a stored copy of the retired theme is rewritten.
    const auto replacement =
        Theme::applyStored(stored != nullptr ? stored->getValue("theme") : juce::String());
    if (replacement.isNotEmpty() && stored != nullptr)
        stored->setValue("theme", replacement);
    // The window's colours and the box's name follow the theme too.
    recolourWindows();
    tellOfRefusedThemes();
    // Registered last and only once. Applying the stored theme sends no notification, hence the
    // direct recolouring above.
    if (!listening)
        Theme::addListener(this);
    listening = true;
}

void ThemeController::tellOfRefusedThemes()
{
    // Only files refused unread are gathered, into one message; a file with bad contents reports
    // its error when picked. The cut after the first line break drops the general sentence and
    // keeps the reason.
    juce::StringArray refusals;
    for (const auto& entry : Theme::userThemes())
        if (entry.refused)
            refusals.add(entry.error.fromFirstOccurrenceOf("\n", false, false));
    if (refusals.isEmpty())
        return;
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Theme"))
                              .withMessage(Lang::tr("A theme file in the Themes folder was not read, so it "
                                                    "cannot be chosen:") +
                                           "\n" + refusals.joinIntoString("\n"))
                              .withButton(Lang::tr("OK"))
                              .withAssociatedComponent(&windowContent),
                          nullptr);
}

bool ThemeController::makeThemeCurrent(const Theme::Entry& entry)
{
    if (Theme::choose(entry).failed())
        return false;
    const auto name = Lang::tr(entry.name);
    themeBox.setButtonText(name);
    if (A11y::screenReaderActive())
        A11y::announce(windowContent, Lang::tr("Theme") + ": " + name, false);
    return true;
}

void ThemeController::stepTheme(int delta)
{
    const auto themes = Theme::allThemes();
    const int n = (int) themes.size();
    if (n == 0)
        return;
    const int current = Theme::indexOfCurrent(themes);
    // Adding n keeps the index from going negative: with 5 themes, stepping back from 0 gives (0 +
    // 5 - 1) % 5 = 4. When no entry matches, forward starts at the first and back at the last.
    int index = current >= 0 ? (current + n + delta) % n : (delta > 0 ? 0 : n - 1);
    // A theme file that cannot be read is passed over: landing on it would stop the arrows there, its
    // error shown again at every press.
    const int step = delta > 0 ? 1 : -1;
    // At most n tries, so the search ends even when no entry is usable; the test after it then
    // leaves the theme alone.
    for (int tries = 0; tries < n && themes[(size_t) index].error.isNotEmpty(); ++tries)
        index = (index + n + step) % n;
    if (themes[(size_t) index].error.isEmpty())
        makeThemeCurrent(themes[(size_t) index]);
}

std::vector<ThemeController::Row> ThemeController::themeRows()
{
    // The rows' ids point into this copy, so files added to or removed from the folder while the
    // list is open cannot shift a pick.
    pickerThemes = Theme::allThemes();
    std::vector<Row> rows;
    const int current = Theme::indexOfCurrent(pickerThemes);
    for (size_t i = 0; i < pickerThemes.size(); ++i)
        rows.push_back({Lang::tr(pickerThemes[i].name), (int) i + 1, (int) i == current});
    return rows;
}

void ThemeController::chooseTheme(int id)
{
    if (id < 1 || id > (int) pickerThemes.size())
        return;
    makeThemeCurrent(pickerThemes[(size_t) id - 1]);
}

juce::PopupMenu ThemeController::themeMenu(int firstId)
{
    // Kept apart from the toolbar list's copy, so opening one does not change what the other's
    // items mean.
    menuThemes = Theme::allThemes();
    juce::PopupMenu themes;
    const int current = Theme::indexOfCurrent(menuThemes);
    for (int i = 0; i < (int) menuThemes.size(); ++i)
        themes.addItem(firstId + i, Lang::tr(menuThemes[(size_t) i].name), true, i == current);
    return themes;
}

bool ThemeController::chooseThemeMenuItem(int index)
{
    if (index < 0 || index >= (int) menuThemes.size())
        return false;
    makeThemeCurrent(menuThemes[(size_t) index]);
    return true;
}

void ThemeController::updateThemeBox()
{
    const auto themes = Theme::allThemes();
    const int current = Theme::indexOfCurrent(themes);
    const auto name = Lang::tr(current >= 0 ? themes[(size_t) current].name : juce::String("Custom"));
    auto& box = themeBox;
    box.setButtonText(name);
    box.setDescription(name);
}

void ThemeController::themeChanged()
{
    // Later changes during the wait do not restart it: changes at 0, 30 and 60 ms give one refresh
    // at about 70 ms, which reads the live values and so shows the last.
    if (refreshPending)
        return;
    refreshPending = true;
    delayedCalls.after(refreshDelayMs,
                       [this]
                       {
                           // Cleared first, so a change made during the refresh schedules another.
                           refreshPending = false;
                           refreshTheme();
                       });
}

void ThemeController::recolourWindows()
{
    updateThemeBox();
    for (auto* follower : followers)
        follower->themeRecoloured();
    // Effect windows, pop-ups and dialogs paint from the theme too, and some cache colours from the
    // look-and-feel when told that it changed.
    auto& desktop = juce::Desktop::getInstance();
    // Counting down with a null check copes with windows that close while being told.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent(i))
        {
            window->sendLookAndFeelChange();
            window->repaint();
        }
    auto& own = windowContent;
    own.sendLookAndFeelChange();
    own.repaint();
}

void ThemeController::refreshTheme()
{
    recolourWindows();
    if (auto* s = settings.get())
    {
        // Stored without a name; at the next start the theme is found again by its values.
        s->setValue("theme", Theme::toJson(Theme::capture(), {}));
        s->saveIfNeeded();
    }
}
