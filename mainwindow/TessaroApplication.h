#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/A11yContextMenuKey.h"
#include "app/A11yWindowFocusForwarder.h"
#include "app/ContentSizeLimits.h"
#include "app/DelayedCalls.h"
#include "app/DialogUtil.h"
#include "app/Migration.h"
#include "app/TessaroLookAndFeel.h"
#include "app/VellSplash.h"
#include "app/WindowPlace.h"
#include "platform/AtspiBridge.h"
#include "platform/InstanceChannel.h"

class AppSession;
class ScanWorker;

/** The program's application object: created by the framework's runner at process start. It makes the
    process a mixer or a plug-in scan child, carries out a pending reset, asks for the language on the
    first start, runs the start-up housekeeping, shows the splash and builds the main window, and at the
    end relaunches when asked and guards the exit with a watchdog.
    Thread: message
*/
class TessaroApplication : public juce::JUCEApplication
{
public:
    TessaroApplication();
    ~TessaroApplication() override;

    const juce::String getApplicationName() override { return "Tessaro Nomi"; }
    const juce::String getApplicationVersion() override { return TESSARO_VERSION; }
    /** Always true: the framework's one-copy lock is machine-wide here, so initialise keeps to one copy
        per user itself (a scan child is never held to it). */
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    void systemRequestedQuit() override;

    /** Start-up housekeeping (migration, defaults, folders), the splash, the main window 150 ms later. */
    void startApp();

    /** The housekeeping of a start on the music folder: takes over an older version's folder, installs
        the first-run defaults, marks the folder and makes the shared folders. A take-over that failed
        leaves the folder unmarked (so the next start tries again) and is logged as "ImportLog.txt" in
        the edition data folder. The default project, when the defaults have one, becomes the start project.
     */
    static Migration::Result housekeeping(const juce::File& musicFolder, const juce::String& version,
                                          juce::File& startProject);

    /** The main window; owns its content component. */
    class MainWindow : public juce::DocumentWindow, public DialogUtil::MainWindow
    {
    public:
        /** A window whose content plays the session, which outlives the window. */
        MainWindow(const juce::String& name, AppSession& session);
        void closeButtonPressed() override;
        /** Screen readers find the window's disabled controls too (Undo with nothing to undo). */
        std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;

        /** Fills the height of the main display's work area, frame included, centred across it at the
            width `windowWidthFor` gives; kept there while the window manager frames the window. */
        void placeOnScreen();
        /** True when the window with its frame covers the whole work area of its screen, as a maximised
            window does. */
        bool fillsWorkArea() const;
        /** True when the window is maximised: as the window manager has it where one runs (however the
            user maximised it), else when it fills the work area. */
        bool isMaximised() const;
        /** Stores whether the window is maximised, for the next start. */
        void storeMaximised();
        /** Maximises the shown window again when it was maximised when the program last ended; the
            request waits until the window manager has taken the window over, as one made before that
            is not heard. */
        void restoreMaximised();

    private:
        /** How often, and how many times, a maximise waits to see the window taken over. */
        static constexpr int maximiseLookMs = 50, maximiseLooks = 200;
        void maximiseOnceManaged(int looksLeft);

        ContentSizeLimits limits{*this};
        WindowPlace::OpenOnWorkArea placement{*this};
        DelayedCalls maximising;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainWindow)
    };

    /** True when the command line (after leading blanks) is the scan child's form. */
    static bool isScanChildCommandLine(const juce::String& commandLine);

    /** The main window's width for the strips' widths (each below 1 counts as the default strip width)
        on a user area of the given width. */
    static int windowWidthFor(const juce::Array<int>& stripWidths, int userAreaWidth);

    /** The watchdog's grace: a shutdown that takes longer ends the process. */
    static constexpr int watchdogMs = 6000;

    bool splashDone = false;
    bool quitting = false;
    /** The engine and what else the main window plays, made with it and gone after it. */
    std::unique_ptr<AppSession> session;
    /** What the housekeeping left for the session's window to open first. */
    juce::File startProject;
    std::unique_ptr<MainWindow> mainWindow;
    std::unique_ptr<VellSplash> splash;
    std::unique_ptr<A11y::WindowFocusForwarder> focusForwarder;
    std::unique_ptr<A11y::ContextMenuKey> contextMenuKey;
    /** Hands every window to the desktop's screen readers. */
    std::unique_ptr<AtspiBridge> atspiBridge;
    /** Draws the language question and the splash, before the main window brings its own. */
    std::unique_ptr<TessaroLookAndFeel> startLookAndFeel;
    /** Where a second start's command line arrives. */
    std::unique_ptr<InstanceChannel::Listener> instanceChannel;
    /** The worker of a process started as a plug-in scan child, which alone answers the parent from
        then on; null in a mixer. */
    std::unique_ptr<ScanWorker> scanChildWorker;

private:
    /** A one-shot call owned by the application, so a quit before it fires leaves nothing behind. */
    struct Delayed : juce::Timer
    {
        std::function<void()> call;
        void timerCallback() override
        {
            stopTimer();
            if (call)
                call();
        }
    };

    void installAccessibilityListeners();
    void buildMainWindow();
    void showMainWindow();

    Delayed mainWindowTimer;
};
