#pragma once

#include "mainwindow/AppSession.h"
#include "mainwindow/MainComponent.h"
#include "mainwindow/TessaroApplication.h"
#include "support/ScreenSize.h"
#include "support/TempHome.h"
#include "support/WindowSettling.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The two screens the window tests stand on: a desktop's and a laptop's. */
inline constexpr juce::Point<int> desktopAndLaptopScreens[] = {{1920, 1080}, {1366, 768}};

/** The application's own main window, as it opens at a start, on a screen of the given size with a home
    of its own; the screen goes back to its first size after the window and the home have gone. */
struct ApplicationWindowOnScreen
{
    explicit ApplicationWindowOnScreen(juce::Point<int> size) : screen(size.x, size.y) {}

    /** Places and shows the window, and waits until the window manager has framed it; false when the
        screen could not take the size or the window is never framed. */
    bool show()
    {
        if (!screen.applied())
            return false;
        window.placeOnScreen();
        window.setVisible(true);
        return WindowSettling::waitUntilFramed(window);
    }

    /** As show(), then waits until the window stands where the framework thinks it does, so that
        screen positions taken from its components are true. */
    bool showAndSettle()
    {
        return show() && WindowSettling::pumpUntil(
                             window, [this] { return WindowSettling::isWhereTheFrameworkThinks(window); });
    }

    MainComponent* main() { return dynamic_cast<MainComponent*>(window.getContentComponent()); }

    /** The work area of the screen as the framework reads it. */
    static juce::Rectangle<int> workArea()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }

    ScopedScreenSize screen;
    TempHome home;
    AppSession session{[] {}};
    TessaroApplication::MainWindow window{"Tessaro Nomi", session};
};
