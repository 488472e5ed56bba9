// The main window's settings file and the session services its controllers ask for: whether a remote
// helper controls the program, and the download web page.
#include "mainwindow/MainComponent.h"

#include "mainwindow/AppSession.h"

juce::PropertiesFile* MainComponent::settingsFile()
{
    return settings.get();
}

void MainComponent::saveSettings()
{
    settings.saveIfNeeded();
}

bool MainComponent::underRemoteControl() const
{
    return session.remoteGuard().underControl;
}

bool MainComponent::refuseUpdatesUnderRemoteControl()
{
    return session.remoteGuard().blockUnderControl();
}

void MainComponent::openDownloadPage()
{
    session.openDownloadPage();
}
