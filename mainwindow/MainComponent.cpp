#include "mainwindow/MainComponent.h"

#include "engine/MixSwitches.h"
#include "engine/ResamplingFifo.h"
#include "app/OtaFlow.h"
#include "strip/PanKnob.h"
#include "effects/framework/ui/EffectWindow.h"

MainComponent::MainComponent()
{
    setLookAndFeel(&lookAndFeel);
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    AudioEngine::setInstance(&engine);
    ResamplingFifo::prepareTables();
    // Every start is single-core and without latency compensation; the Setup menu's later choices
    // are stored but not read back at start.
    engine.setMultiCore(0);
    MixSwitches::pdcEnabled().store(false);
    // A machine without audio hardware still runs the mixer; the device error is not fatal here.
    deviceManager.initialiseWithDefaultDevices(2, 2);
    deviceManager.addAudioCallback(&engine);
    // Keys an effect window does not use reach the mixer's own shortcuts.
    EffectWindow::forwardKey = [this](const juce::KeyPress& key) { return keyPressed(key); };
    // Re-lays out the strips' pan controls after the pan display mode changed.
    PanKnob::modeChangedHook() = [weak = juce::Component::SafePointer<MainComponent>(this)]
    {
        if (auto* main = weak.getComponent())
            main->resized();
    };
    addChildComponent(updateNotice);
    applyHelpTexts();
    loadHelpAndUpdateSettings();
    setSize(1400, 800);
    startTimerHz(timerHz);
}

MainComponent::~MainComponent()
{
    stopTimer();
    PanKnob::modeChangedHook() = nullptr;
    flow.reset();
    EffectWindow::forwardKey = nullptr;
    EffectWindow::onTopChanged = nullptr;
    deviceManager.removeAudioCallback(&engine);
    deviceManager.closeAudioDevice();
    AudioEngine::setInstance(nullptr);
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    setLookAndFeel(nullptr);
}

void MainComponent::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colours::black);
}

void MainComponent::timerCallback()
{
    engine.updateOrder();
    engine.updatePdc();
}

void MainComponent::requestQuit()
{
    juce::JUCEApplication::quit();
}
