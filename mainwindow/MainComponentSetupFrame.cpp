// The main window as the frame of the set-up: the Setup menu's items that other parts of the window own
// and the reset's way out.
#include "mainwindow/MainComponent.h"

#include "app/Lang.h"
#include "platform/DesktopOpen.h"
#include "setup/ResetWindow.h"

void MainComponent::installSetupHooks()
{
    setupController.loadDeviceOuts();
}

void MainComponent::dropSetupHooks()
{
    setupController.closeWindows();
}

bool MainComponent::setupMenuAltHeld()
{
    return setupMenuAltHook ? setupMenuAltHook()
                            : juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
}

void MainComponent::addSetupMenuPart(SetupMenuPart part, juce::PopupMenu& menu)
{
    switch (part)
    {
        case SetupMenuPart::plugins:
            addPluginMenuItems(menu);
            break;
        case SetupMenuPart::jamRoom:
            menu.addItem(setupVeyraBellItem, Lang::tr("Veyra notification sound"), true,
                         jamRoomController.bellOn());
            jamRoomTab.addMenuItems(menu, setupVeyraItem);
            break;
        case SetupMenuPart::updates:
            addUpdateMenuItems(menu);
            break;
    }
}

bool MainComponent::handleSetupMenuPart(int id)
{
    if (id == setupVeyraBellItem)
    {
        jamRoomController.toggleBell();
        return true;
    }
    return handleUpdateMenuItem(id) || handlePluginMenuItem(id) ||
           jamRoomTab.handleMenuItem(id, setupVeyraItem);
}

void MainComponent::revealSetupFile(const juce::File& file, std::function<void()> notShown)
{
    if (revealFileHook)
    {
        revealFileHook(file);
        return;
    }
    DesktopOpen::revealFile(file,
                            [notShown = std::move(notShown)](bool opened)
                            {
                                if (!opened && notShown)
                                    notShown();
                            });
}

juce::File MainComponent::resetRequestTarget()
{
    return resetRequestFileHook ? resetRequestFileHook() : resetRequestFile();
}

void MainComponent::quitForReset()
{
    if (quitHook)
        quitHook();
    else
        juce::JUCEApplication::quit();
}
