// The theme button's list: the themes in the scene picker, picked only.
#include "mainwindow/MainComponent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "projects/ScenePicker.h"

void MainComponent::showThemeMenu()
{
    // One list for the whole pop-up, so the ids keep naming the themes they were shown for.
    auto themes = std::make_shared<std::vector<Theme::Entry>>(Theme::allThemes());
    ScenePicker::Callbacks callbacks;
    callbacks.rows = [themes]
    {
        std::vector<ScenePicker::Row> rows;
        const int current = Theme::indexOfCurrent(*themes);
        for (size_t i = 0; i < themes->size(); ++i)
            rows.push_back(
                {Lang::tr((*themes)[i].name), (int) i + 1, (int) i == current, false, false, false});
        return rows;
    };
    callbacks.onPick = [weak = juce::Component::SafePointer<MainComponent>(this), themes](int id)
    {
        auto* main = weak.getComponent();
        if (main == nullptr || id < 1 || id > (int) themes->size())
            return;
        const auto& entry = (*themes)[(size_t) id - 1];
        if (Theme::choose(entry).failed())
            return;
        const auto name = Lang::tr(entry.name);
        main->themeButton.setButtonText(name);
        A11y::announce(Lang::tr("Theme") + ": " + name, false);
    };
    ScenePicker::show(themeButton, std::move(callbacks));
}
