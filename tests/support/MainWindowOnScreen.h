#pragma once

#include "mainwindow/MainComponent.h"
#include "support/MessagePump.h"
#include "support/SessionMain.h"
#include "support/X11Support.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The main component in a borderless window on the private display, as the application shows it,
    after its timer has ticked twice. The window goes before the caller's temporary home. */
struct MainWindowOnScreen
{
    explicit MainWindowOnScreen(juce::Point<int> size)
    {
        window.setUsingNativeTitleBar(false);
        window.setTitleBarHeight(0);
        main = new SessionMain();
        window.setContentOwned(main, false);
        window.setContentComponentSize(size.x, size.y);
        window.setVisible(true);
        pumpMessagesUntil([this] { return main->getTickCount() >= 2; }, 3000);
    }
    ~MainWindowOnScreen()
    {
        window.clearContentComponent();
        window.setVisible(false);
    }

    /** Brings the window to the front and waits until the window manager gives it the keyboard focus;
        false when it does not within a generous limit. The server is asked on the tests' own connection
        (see `X11Support::hasServerFocus`). */
    bool toFrontAndFocused()
    {
        window.toFront(true);
        return pumpMessagesUntil(
            [this] {
                return window.getPeer() != nullptr &&
                       X11Support::hasServerFocus(window.getPeer()->getNativeHandle());
            },
            10000);
    }

    juce::DocumentWindow window{"Tessaro Nomi", juce::Colours::black, 0};
    MainComponent* main = nullptr;
};
