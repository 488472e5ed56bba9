#pragma once

#include <array>
#include <atomic>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include "engine/ResamplingFifo.h"
#include "engine/RetroPlayer.h"
#include "engine/SignalPair.h"
#include "pads/SamplePads.h"

/** The engine's own sources, rendered before any channel runs: the sample-pad voices into the pad bus,
    the 16 jam-room peer streams and the whole room into the peer buses, the media player into the
    player bus and the eight application-capture streams into their pairs. The engine owns one; the
    channels read its buses as inputs by source id.
*/
class PeerAudioLink;

class EngineSources
{
public:
    static constexpr int numJamPeerBuses = 17;
    static constexpr int numCaptures = 8;
    static constexpr int numPlayerOuts = 8;

    /** Pulls the jam room's peers through the bridge it is given; the sample pads tell their errors
        through `padTexts`. */
    EngineSources(PeerAudioLink& jamBridge, EngineText padTexts)
        : bridge(jamBridge), pads(std::move(padTexts))
    {
    }

    SamplePads& samplePads() noexcept { return pads; }
    RetroPlayer& retroPlayer() noexcept { return player; }
    /** The eight application-capture streams; a slot whose tag is not 0 carries that application. */
    std::array<ResamplingFifo, numCaptures>& appCaptures() noexcept { return captures; }

    /** The destinations the media player feeds directly (slot i takes ids[i], the rest 0).
        Thread: message. */
    void setPlayerOutIds(const std::vector<int>& ids);
    /** The player's destinations above 0, in slot order. Thread: any. */
    std::vector<int> playerOutIds() const;
    /** Slot i's destination (0 or below: none). Thread: any. */
    int playerOutId(int slot) const noexcept
    {
        return playerOutIdSlots[(size_t) slot].load(std::memory_order_relaxed);
    }

    /** Sizes and clears every source bus for maxBlock samples. Thread: message (device start). */
    void prepare(int maxBlock);

    // The block's steps, in the order it runs them. Thread: audio (no locks, no allocation).
    void renderPadVoices(int numSamples, double rate) noexcept;
    /** The peers are pulled through interleaved, a scratch of at least twice the block. */
    void pullJamPeers(int numSamples, double rate, std::vector<float>& interleaved) noexcept;
    void renderPlayer(int numSamples, double rate) noexcept;
    void readAppCaptures(int numSamples, double rate) noexcept;

    // What the channels read. Thread: audio (after the sources ran in this block).
    SignalPair padBus() const noexcept { return {padBuffer.getReadPointer(0), padBuffer.getReadPointer(1)}; }
    SignalPair playerBus() const noexcept
    {
        return {playerBuffer.getReadPointer(0), playerBuffer.getReadPointer(1)};
    }
    /** The player bus holds silence in this block. */
    bool playerSilent() const noexcept { return playerBufferClear; }
    const juce::AudioBuffer<float>& playerBuffers() const noexcept { return playerBuffer; }
    /** Peer bus s (16 is the whole room). */
    SignalPair peerBus(int s) const noexcept
    {
        return {jamPeers.getReadPointer(2 * s), jamPeers.getReadPointer(2 * s + 1)};
    }
    /** The pair of the capture slot that carried the application code when this block read it. */
    SignalPair capture(int code) const noexcept;

private:
    PeerAudioLink& bridge;
    SamplePads pads;
    RetroPlayer player;

    /** Written by the message thread, read by the block. */
    std::array<std::atomic<int>, numPlayerOuts> playerOutIdSlots{};
    juce::AudioBuffer<float> playerBuffer{2, 0};
    bool playerBufferClear = true;
    /** The player wrote no sample into its bus since it was last cleared. */
    bool playerBufferZeroed = true;
    juce::AudioBuffer<float> padBuffer{2, 0};
    /** The pad bus holds silence from the last block, so a bank at rest need not write it again. */
    bool padBufferClear = true;
    juce::AudioBuffer<float> jamPeers{2 * numJamPeerBuses, 0};
    bool peersPulled = false;
    float jamPeerGains[numJamPeerBuses] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                           1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<ResamplingFifo, numCaptures> captures;
    juce::AudioBuffer<float> captureBuffers{2 * numCaptures, 0};
    /** The application code each capture slot carried when this block read it; 0 = not read. */
    int captureCodeRead[numCaptures] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EngineSources)
};
