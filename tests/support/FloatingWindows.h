#pragma once

// The main window's floating windows, each with how a user opens it and where the window keeps it, so the
// tests that go over all of them go over the same list: a window added to the program is added here once.

#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "pads/ui/PadWindow.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommandsUi.h"
#include "visualiser/ui/VisualiserContent.h"

#include <functional>
#include <vector>

struct FloatingWindow
{
    const char* name;
    std::function<void(MainComponent&)> open;
    std::function<juce::Component*(MainComponent&)> window;
};

inline std::vector<FloatingWindow> floatingWindows()
{
    return {
        {"Hardware", [](MainComponent& m) { m.showHardwareSetup(); },
         [](MainComponent& m) -> juce::Component* { return m.getHardwareWindow(); }},
        {"Key Commands", [](MainComponent& m) { m.showKeyCommands(); },
         [](MainComponent& m) -> juce::Component* { return m.getKeyCommandsWindow(); }},
        {"Reset", [](MainComponent& m) { m.showResetWindow(); },
         [](MainComponent& m) -> juce::Component* { return m.getResetWindow(); }},
        {"Recording Setup", [](MainComponent& m) { m.showRecordingSetup(); },
         [](MainComponent& m) -> juce::Component* { return m.getRecordingSetupWindow(); }},
        {"Visualiser", [](MainComponent& m) { m.showVisualiser(); },
         [](MainComponent& m) -> juce::Component* { return m.getVisualiserWindow(); }},
        {"Channels", [](MainComponent& m) { m.toggleSidebar(); },
         [](MainComponent& m) -> juce::Component* { return m.getChannelsWindow(); }},
        {"Sample Pads", [](MainComponent& m) { m.showSamplePads(); },
         [](MainComponent& m) -> juce::Component* { return m.getPadWindow(); }},
    };
}
