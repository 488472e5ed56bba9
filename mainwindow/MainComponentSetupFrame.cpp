// The main window as the frame of the set-up: the Alt key of the maintenance menu, the file manager and
// where the reset request is written; the quit after it is the session's.
#include "mainwindow/MainComponent.h"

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
