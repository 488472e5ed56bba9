#pragma once

#include <gtest/gtest.h>

#include "engine/IoNames.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

/** A main window in a fresh home; any alert it opened is closed at the end. */
struct MainWindowRig
{
    MainWindowRig()
    {
        // The framework's alert windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
    }
    ~MainWindowRig()
    {
        Alerts::closeAll();
        main.reset();
    }
    MainWindowRig(const MainWindowRig&) = delete;
    MainWindowRig& operator=(const MainWindowRig&) = delete;

    juce::StringArray sceneNames() const
    {
        juce::StringArray names;
        for (const auto& scene : main->getScenes())
            names.add(scene.name);
        return names;
    }

    /** Presses that button of the one open alert, after checking its title; waits for it to close. */
    static void answer(const juce::String& title, const juce::String& press)
    {
        ASSERT_TRUE(Alerts::waitForCount(1)) << title.toStdString();
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), title);
        EXPECT_TRUE(Alerts::press(*alert, press));
        ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));
    }

    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
};
