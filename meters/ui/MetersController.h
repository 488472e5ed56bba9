#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include "docks/CpuMeter.h"
#include "engine/DeviceXruns.h"

class AudioEngine;

/** The toolbar's CPU meter as the mixer feeds it: its snapshot, its reset and details hooks, its
    half-second refresh with the tooltip and the status line. The meter never touches the engine; this
    controller reads the engine and the window's audio device for it.
    Thread: message */
class MetersController
{
public:
    /** What the controller asks of the window it sits in. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The open audio device; null while none is open. */
        virtual juce::AudioIODevice* metersAudioDevice() = 0;
        /** The audio callback's share of its time as the device manager measures it. */
        virtual double metersDeviceCpuUsage() = 0;
        /** Stores one value in the window's settings file. */
        virtual void saveMetersSetting(const juce::String& key, const juce::var& value) = 0;
        /** The window's settings file; null when it cannot be opened. */
        virtual juce::PropertiesFile* metersSettings() = 0;
    };

    MetersController(AudioEngine& engine, CpuMeter& cpuMeter, Frame& frame);

    /** Gives the CPU meter its snapshot producer and its reset and details hooks. */
    void installCpuMeterHooks();
    /** Opens or closes the CPU meter's details as the settings keep them ("cpuDetails"), without writing
        them back; nothing without a settings file. Once, at start. */
    void loadDetailsShown();
    /** The audio callback's load, 0..1, as the device manager measures it; 0 without a device. */
    float engineLoad();
    /** The XR count: the xruns the audio device counted since the last reset (JACK's own count for our
        client), or, with a device that keeps none, the engine's overruns and lock misses. */
    int xrunCount();
    /** What the CPU details show now. */
    CpuMeter::Snapshot cpuSnapshot();
    /** The half-second refresh of the CPU meter, its tooltip and the status line. */
    void refreshCpuMeter();
    /** Dropouts and engine modes in one line, as the last refresh left it. */
    const juce::String& getStatusLine() const noexcept { return statusLine; }

private:
    AudioEngine& engine;
    CpuMeter& cpuMeter;
    Frame& frame;
    DeviceXruns deviceXruns;
    juce::String statusLine;

    /** What the status line and the tooltip were last made of: at rest they stay the same, and the texts
        are not made again. */
    struct Shown
    {
        int xruns = -1, overruns = -1, skipped = -1, helpers = -1, language = -1;
        float peakLoad = -1.0f;
        bool deviceCounts = false, wide = false, live = false, pdc = false;
        bool operator==(const Shown&) const = default;
    };
    Shown shown;
};
