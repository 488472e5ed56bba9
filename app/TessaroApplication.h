/*
 * Declares the application object, which owns the main window and two desktop focus listeners. The
 * framework drives it through the overridden callbacks, from initialise to shutdown.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yContextMenuKey.h"
#include "app/A11yWindowFocusForwarder.h"

/** The program's application object: created by the framework's runner at process start. */
class TessaroApplication : public juce::JUCEApplication
{
public:
    TessaroApplication() = default;
    ~TessaroApplication() override;

    const juce::String getApplicationName() override { return "Tessaro Nomi"; }
    const juce::String getApplicationVersion() override { return "2.5.4"; }
    /* With false, a second launch hands its command line to the running program through
       anotherInstanceStarted. */
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** The main window; owns its content component. */
    class MainWindow : public juce::DocumentWindow
    {
    public:
        explicit MainWindow(const juce::String& name);
        void closeButtonPressed() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
    };

    /* Set as shutdown begins, before the window is destroyed. */
    bool quitting = false;
    /* The owner; DialogUtil keeps a plain pointer to the same window. */
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<A11y::WindowFocusForwarder> focusForwarder;
    std::unique_ptr<A11y::ContextMenuKey> contextMenuKey;

private:
    void installAccessibilityListeners();
};
