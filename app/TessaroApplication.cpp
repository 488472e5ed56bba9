/*
 * Runs the application's life from start to quit. The framework calls initialise once, which
 * registers the focus listeners and then builds the window; a request to quit ends the message
 * loop, after which shutdown takes everything down. DialogUtil holds a plain pointer to the
 * window, so it is set after creation and cleared before destruction.
 */
#include "app/TessaroApplication.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "mainwindow/MainComponent.h"

TessaroApplication::~TessaroApplication()
{
    contextMenuKey.reset();
    focusForwarder.reset();
    mainWindow.reset();
}

void TessaroApplication::installAccessibilityListeners()
{
    auto& desktop = juce::Desktop::getInstance();
    focusForwarder.reset();
    focusForwarder = std::make_unique<A11y::WindowFocusForwarder>();
    desktop.addFocusChangeListener(focusForwarder.get());
    contextMenuKey.reset();
    contextMenuKey = std::make_unique<A11y::ContextMenuKey>();
    desktop.addFocusChangeListener(contextMenuKey.get());
}

void TessaroApplication::initialise(const juce::String&)
{
    Lang::installEngineTranslator();
    installAccessibilityListeners();
    mainWindow = std::make_unique<MainWindow>(getApplicationName());
    DialogUtil::mainWindow() = mainWindow.get();
}

void TessaroApplication::shutdown()
{
    quitting = true;
    DialogUtil::mainWindow() = nullptr;
    mainWindow.reset();
    contextMenuKey.reset();
    focusForwarder.reset();
}

void TessaroApplication::anotherInstanceStarted(const juce::String&)
{
    // The call can come when no window exists.
    if (mainWindow != nullptr)
        mainWindow->toFront(true);
}

void TessaroApplication::systemRequestedQuit()
{
    quit();
}

TessaroApplication::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colours::black, juce::DocumentWindow::allButtons)
{
    setUsingNativeTitleBar(true);
    // The window owns the content and takes its size, which the centring below reads back.
    setContentOwned(new MainComponent(), true);
    setResizable(true, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

void TessaroApplication::MainWindow::closeButtonPressed()
{
    // The close button and the system's quit request share one path.
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
