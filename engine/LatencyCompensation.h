#pragma once

#include <atomic>
#include <vector>

#include <juce_core/juce_core.h>

class AudioEngine;

/** Latency compensation: how late each channel's signal reaches the end of the mixer through its
    inserts, and, while compensation is on, the input, send and output delays that line parallel paths
    up again; also the media player's latency to the outputs. The engine owns one.
*/
class LatencyCompensation
{
public:
    /** Recomputes every registered channel's insert latency and compensation delays (written into the
        channels) and the player's path latency, unless nothing the computation reads changed since the
        last one: then the stored figures are already what it would give. The inserts' latencies are
        asked every time, since a hosted or look-ahead effect may report a new one by itself.
        Thread: message. */
    void update(const AudioEngine& engine);

    /** Makes the next update recompute: a record added or removed may leave a list that looks like the
        last one (a new record where a freed one lived) but whose figures are not yet written.
        Thread: message. */
    void forget() noexcept { lastInputs.clear(); }

    /** How many times update recomputed the figures rather than finding its inputs unchanged.
        Thread: message. */
    int recomputations() const noexcept { return recomputeCount; }

    /** Samples from the media player to the outputs, as the last update found. Thread: any. */
    int playerPathLatency() const noexcept { return playerPathSamples.load(std::memory_order_relaxed); }

private:
    /** Writes everything the computation reads into `inputs`, and each channel's insert latency into
        `insertSums`; reuses their storage so that an unchanged mixer allocates nothing. */
    void gatherInputs(const AudioEngine& engine);

    std::atomic<int> playerPathSamples{0};
    std::vector<juce::int64> inputs, lastInputs;
    std::vector<int> insertSums;
    int recomputeCount = 0;
};
