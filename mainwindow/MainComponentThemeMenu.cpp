// The theme box's list: the scene picker shows the theme controller's rows, picked only.
#include "mainwindow/MainComponent.h"

#include "projects/ScenePicker.h"

std::vector<ScenePicker::Row> MainComponent::themeRows()
{
    std::vector<ScenePicker::Row> rows;
    for (const auto& row : themeController.themeRows())
        rows.push_back({row.name, row.id, row.current, false, false, false});
    return rows;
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
    ScenePicker::show(toolbar.themeButton(), std::move(callbacks));
}
