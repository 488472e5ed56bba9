#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/CableOut.h"
#include "engine/EngineRate.h"
#include "engine/ArmRecorder.h"
#include "engine/RetroRecorder.h"

class AudioEngine;

/** What the block feeds after the masters: the sample-pad recorder, the retrospective and multitrack
    rings, the jam-room send and the four Output Router device outputs of the master section.

    The engine owns one and runs it once per block; it takes its sources (channels' post-insert pairs,
    buses, the jam-room send and router buses the channels summed into) from the engine.
*/
class EngineRecorders
{
public:
    static constexpr int numDeviceOuts = 4;
    /** Frames per piece in which device outputs are glided, delayed and handed to their FIFOs. */
    static constexpr int deviceOutChunk = 256;

    /** One Output Router device output: its route into a shared output device, with a gain that glides
        over 10 ms and a delay of up to one second. The message thread names the device and sets gain
        and delay; the block reads them at its next run. */
    struct DeviceOut
    {
        CableOut::Route route;
        juce::String deviceName;
        std::atomic<float> gainDb{0.0f};
        std::atomic<float> delayMs{0.0f};
        std::atomic<bool> enabled{false};
        float gainReached = 1.0f;
        /** Interleaved stereo frames; empty when it could not be allocated at device start. */
        std::vector<float> delayRing;
        int ringLength = 0;
        int ringWrite = 0;
        /** The delay ring could not be had at the last device start: the output stays silent. */
        std::atomic<bool> ringFailed{false};
    };

    explicit EngineRecorders(AudioEngine& owner) noexcept : engine(owner) {}

    RetroRecorder& retroRecorder() noexcept { return retro; }
    const RetroRecorder& retroRecorder() const noexcept { return retro; }
    ArmRecorder& armRecorder() noexcept { return armed; }

    /** Names a device output (index clamped to 0..3) and connects its route to the shared device of
        that name; empty disables and disconnects it. Thread: message. */
    void setDeviceOut(int index, const juce::String& deviceName);
    DeviceOut& deviceOut(int index) noexcept { return deviceOuts[(size_t) juce::jlimit(0, 3, index)]; }
    const DeviceOut& deviceOut(int index) const noexcept
    {
        return deviceOuts[(size_t) juce::jlimit(0, 3, index)];
    }

    /** Device start: the retrospective ring and the armed recorder's rate. Never throws: without memory for
        the ring, recording runs without one and says so. Thread: message. */
    void prepareRings(double rate);
    /** Device start: the device outputs' delay rings, gains and streams. Thread: message. */
    void prepareDeviceOuts(double rate);
    /** Adds what could not be had at the last device start, one line each. Thread: message. */
    void addStartProblems(juce::StringArray& problems) const;

    /** Master 1's output, in the masters step, while the retrospective source is the master.
        Thread: audio (no locks, no allocation). */
    void recordMasterOne(const float* left, const float* right, int numSamples) noexcept;
    /** After the masters: the pad recording, the retrospective ring (another source than the master),
        the armed recorder's rings, the jam-room send and the device outputs, in that order.
        Thread: audio (no locks, no allocation). */
    void run(int numSamples) noexcept;

private:
    void capturePadRecording(int numSamples) noexcept;
    void writeRetroRing(int numSamples) noexcept;
    void writeArmedRings(int numSamples) noexcept;
    void pushJamSend(int numSamples) noexcept;
    void renderDeviceOuts(int numSamples) noexcept;

    AudioEngine& engine;
    RetroRecorder retro;
    ArmRecorder armed;
    std::array<DeviceOut, numDeviceOuts> deviceOuts;
    /** Bit j: device output j is named. Written by the message thread with each output's flag. */
    std::atomic<unsigned> enabledDeviceOuts{0};
    double deviceOutRate = EngineRate::fallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EngineRecorders)
};
