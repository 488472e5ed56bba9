#pragma once

#include <atomic>
#include <memory>

#include <juce_core/juce_core.h>

#include "engine/DelayedRelease.h"
#include "engine/PlayerStream.h"
#include "engine/RetroRecorder.h"

/** The engine's media and take player: what is loaded (a decoded media file or a finished
    retrospective take), the play position and the playing flag, and the block's rendering of it.

    The message thread loads, plays and seeks; the audio thread renders with `render`. Objects the audio
    thread may still read are released only 3000 ms after they were replaced (`keepAlive`).
*/
class RetroPlayer
{
public:
    static constexpr int releaseDelayMs = 3000;
    /** Play and stop fade over this many output samples. */
    static constexpr int fadeSamples = 256;
    static constexpr float volumeSmoothing = 0.002f;
    static constexpr float secondGainSmoothing = 0.0005f;

    RetroPlayer() = default;
    /** Releases what is loaded; the block must no longer run. */
    ~RetroPlayer() = default;

    // Loading (message thread): stop, rewind, swap in the new object and keep the old pair alive.
    /** Loads a media file; its decoder starts at once. Returns the new stream. Thread: message. */
    std::shared_ptr<PlayerStream> loadFile(const juce::String& path);
    /** Loads a stream made elsewhere. Thread: message. */
    void loadStream(std::shared_ptr<PlayerStream> newStream);
    /** Loads a finished retrospective take. Thread: message. */
    void loadTake(std::shared_ptr<const RetroRecorder::Take> newTake);
    /** Unloads whatever is loaded. Thread: message. */
    void unload();

    /** Length of what is loaded, in seconds; 0 when unknown. Thread: message. */
    double lengthSeconds() const;
    /** The play position in seconds. Thread: message. */
    double positionSeconds() const;
    /** Starts playing; from the start when the position is at the end. Thread: message. */
    void play();
    /** Stops playing (the block fades out). Thread: message. */
    void stop();
    /** Moves the play position, limited to the loaded material; nothing while nothing is loaded.
        Thread: message. */
    void seek(double seconds);

    /** Releases a replaced take and stream 3000 ms from now; a stream's decoder is stopped at once.
        Thread: message. */
    void keepAlive(std::shared_ptr<const RetroRecorder::Take> oldTake,
                   std::shared_ptr<PlayerStream> oldStream);

    /** The block's media-player step: renders what is loaded into the player bus (cleared first) at the
        engine's rate, fading in and out over 256 samples, and updates the meters. A frame the decoder has
        not delivered yet ends the block's output there. Returns true when it wrote no sample, so the
        bus holds only silence; a caller that knows the bus holds silence already says so with
        `outputsClear`, and it is not cleared again. Thread: audio (no locks, no allocation). */
    bool render(float* left, float* right, int numSamples, double engineSampleRate,
                bool outputsClear = false) noexcept;

    /** The volume (`AudioEngine::playerGain`), linear. The media window writes it on the message thread;
        the block reads and smooths it. Thread: any. */
    std::atomic<float>& gain() noexcept { return volumeTarget; }
    /** The second gain factor that follows the volume, linear, written and read like it. Thread: any. */
    std::atomic<float>& secondGain() noexcept { return secondTarget; }

    std::shared_ptr<const RetroRecorder::Take> take;
    std::atomic<const RetroRecorder::Take*> activeTake{nullptr};
    std::atomic<bool> playing{false};
    std::shared_ptr<PlayerStream> stream;
    std::atomic<PlayerStream*> activeStream{nullptr};
    /** A position requested by a seek, in frames; -1 = none. The block takes it by exchange. */
    std::atomic<juce::int64> targetPosition{-1};
    /** The play position in frames, published by the block. */
    std::atomic<juce::int64> position{0};
    /** The largest |left| and |right| of the last block. */
    std::atomic<float> peakLeft{0.0f}, peakRight{0.0f};

private:
    void replace(std::shared_ptr<const RetroRecorder::Take> newTake, std::shared_ptr<PlayerStream> newStream);
    juce::int64 loadedLength() const noexcept;
    double loadedRate() const noexcept;

    std::atomic<float> volumeTarget{1.0f};
    std::atomic<float> secondTarget{1.0f};

    // Render state, audio thread only.
    const RetroRecorder::Take* renderTake = nullptr;
    PlayerStream* renderStream = nullptr;
    float volumeSmoothed = 1.0f;
    float secondSmoothed = 1.0f;
    float fade = 0.0f;
    double readPosition = 0.0;
    /** The position the block stored last (-1: none since what is loaded came), so a player at rest
        does not store the same again every block. */
    juce::int64 publishedPosition = -1;

    DelayedRelease retired{releaseDelayMs};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetroPlayer)
};
