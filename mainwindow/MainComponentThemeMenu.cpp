// The theme box's list, which the toolbar shows from the theme controller's rows.
#include "mainwindow/MainComponent.h"

#include "projects/ScenePicker.h"

std::vector<ScenePicker::Row> MainComponent::themeRows()
{
    return MainToolbar::themeListRows(themeController);
}

void MainComponent::showThemeMenu()
{
    toolbar.showThemeList(themeController);
}
