#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/TessaroLookAndFeel.h"
#include "engine/AudioEngine.h"

/** The main window's content: owns the one audio engine and the audio device manager. */
class MainComponent : public juce::Component, private juce::Timer
{
public:
    /** Thread: message. */
    MainComponent();
    ~MainComponent() override;

    void paint(juce::Graphics&) override;

    /** The quit request of the whole program: asks the framework to quit (nothing of the mixer is
        stored yet that would need saving first). */
    void requestQuit();

    AudioEngine& getEngine() noexcept { return engine; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }

    /** Class-specific allocation keeps the engine on its 128-byte boundary. */
    static void* operator new(size_t size) { return ::operator new(size, std::align_val_t(128)); }
    static void operator delete(void* p) { ::operator delete(p, std::align_val_t(128)); }

    static constexpr int timerHz = 30;

private:
    /** The user-interface tick: rebuilds the processing order and latency compensation when the
        channel graph changed. Thread: message. */
    void timerCallback() override;

    // First, so every window made while the rest is built already draws through it.
    TessaroLookAndFeel lookAndFeel;
    juce::AudioDeviceManager deviceManager;
    AudioEngine engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainComponent)
};
