// The main window's settings file and the session services its controllers ask for: whether a remote
// helper controls the program, and the download web page.
#include "mainwindow/MainComponent.h"

#include "app/AppPaths.h"
#include "engine/OutsideXml.h"
#include "mainwindow/AppSession.h"

juce::PropertiesFile* MainComponent::settingsFile()
{
    if (settings == nullptr)
    {
        const auto options = AppPaths::editionSettingsOptions();
        const auto file = AppPaths::settingsFileFor(options);
        if (file.getParentDirectory().createDirectory())
        {
            // The framework's own reader of settings files cannot be given a damaged one.
            OutsideXml::prepareForFramework(file);
            settings = std::make_unique<juce::PropertiesFile>(file, options);
        }
    }
    return settings.get();
}

void MainComponent::saveSettings()
{
    if (auto* s = settingsFile())
        s->saveIfNeeded();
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
