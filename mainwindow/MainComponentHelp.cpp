// What the help controller asks of the main window: the toolbar items it gives help texts and names, and
// what the start does about help and updates.
#include "mainwindow/MainComponent.h"

std::vector<HelpController::Item> MainComponent::helpItems()
{
    // The update notice is the updates' own, shown on the bottom bar after the toolbar's items.
    auto items = toolbar.helpItems();
    items.push_back({updates.notice, "update.tip", "Update notice"});
    return items;
}

void MainComponent::loadHelpAndUpdateSettings()
{
    helpController.loadHelpSettings();
    updates.setupNotice();
    updates.scheduleAutomaticCheck();
}
