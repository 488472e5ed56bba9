// The theme controls of the toolbar: the arrows step through the themes, the theme box names the
// current one and lists them all in the scene picker, picked only.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "projects/ScenePicker.h"

bool MainComponent::makeThemeCurrent(const Theme::Entry& entry)
{
    if (Theme::choose(entry).failed())
        return false;
    const auto name = Lang::tr(entry.name);
    themeButton.setButtonText(name);
    if (A11y::screenReaderActive())
        A11y::announce(Lang::tr("Theme") + ": " + name, false);
    return true;
}

void MainComponent::stepTheme(int delta)
{
    const auto themes = Theme::allThemes();
    const int n = (int) themes.size();
    if (n == 0)
        return;
    const int current = Theme::indexOfCurrent(themes);
    int index = current >= 0 ? (current + n + delta) % n : (delta > 0 ? 0 : n - 1);
    // A theme file that cannot be read is passed over: landing on it would stop the arrows there, its
    // error shown again at every press.
    const int step = delta > 0 ? 1 : -1;
    for (int tries = 0; tries < n && themes[(size_t) index].error.isNotEmpty(); ++tries)
        index = (index + n + step) % n;
    if (themes[(size_t) index].error.isEmpty())
        makeThemeCurrent(themes[(size_t) index]);
}

std::vector<ScenePicker::Row> MainComponent::themeRows()
{
    pickerThemes = Theme::allThemes();
    std::vector<ScenePicker::Row> rows;
    const int current = Theme::indexOfCurrent(pickerThemes);
    for (size_t i = 0; i < pickerThemes.size(); ++i)
        rows.push_back(
            {Lang::tr(pickerThemes[i].name), (int) i + 1, (int) i == current, false, false, false});
    return rows;
}

void MainComponent::chooseTheme(int id)
{
    if (id < 1 || id > (int) pickerThemes.size())
        return;
    makeThemeCurrent(pickerThemes[(size_t) id - 1]);
}

void MainComponent::showThemeMenu()
{
    ScenePicker::Callbacks callbacks;
    juce::Component::SafePointer<MainComponent> weak(this);
    callbacks.rows = [weak]
    {
        auto* main = weak.getComponent();
        return main != nullptr ? main->themeRows() : std::vector<ScenePicker::Row>();
    };
    callbacks.onPick = [weak](int id)
    {
        if (auto* main = weak.getComponent())
            main->chooseTheme(id);
    };
    ScenePicker::show(themeButton, std::move(callbacks));
}

void MainComponent::updateThemeBox()
{
    const auto themes = Theme::allThemes();
    const int current = Theme::indexOfCurrent(themes);
    const auto name = Lang::tr(current >= 0 ? themes[(size_t) current].name : juce::String("Custom"));
    themeButton.setButtonText(name);
    themeButton.setDescription(name);
}
