#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_data_structures/juce_data_structures.h>

#include "docks/CpuMeter.h"
#include "engine/DeviceXruns.h"

class AudioEngine;
class DeviceLoad;
class SettingsFile;

/** The toolbar's CPU meter as the mixer feeds it: its snapshot, its reset and details hooks, its
    half-second refresh with the tooltip and the status line. The meter never touches the engine; this
    controller reads the engine and the audio device for it.
    Thread: message */
class MetersController
{
public:
    /** The meter shows the engine's figures and the device's, and keeps whether its details are open in
        `settings`. */
    MetersController(AudioEngine& engine, CpuMeter& cpuMeter, DeviceLoad& device, SettingsFile& settings);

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
    DeviceLoad& deviceLoad;
    SettingsFile& settings;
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
