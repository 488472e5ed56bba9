#include "app/TessaroApplication.h"

#include "app/DialogUtil.h"
#include "mainwindow/MainComponent.h"

TessaroApplication::~TessaroApplication()
{
    mainWindow.reset();
}

void TessaroApplication::initialise(const juce::String&)
{
    mainWindow = std::make_unique<MainWindow>(getApplicationName());
    DialogUtil::mainWindow() = mainWindow.get();
}

void TessaroApplication::shutdown()
{
    quitting = true;
    mainWindow.reset();
}

void TessaroApplication::anotherInstanceStarted(const juce::String&)
{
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
    setContentOwned(new MainComponent(), true);
    setResizable(true, true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

void TessaroApplication::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}
