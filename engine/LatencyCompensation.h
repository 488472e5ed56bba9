#pragma once

#include <atomic>

class AudioEngine;

/** Latency compensation: how late each channel's signal reaches the end of the mixer through its
    inserts, and, while compensation is on, the input, send and output delays that line parallel paths
    up again; also the media player's latency to the outputs. The engine owns one.
*/
class LatencyCompensation
{
public:
    /** Recomputes every registered channel's insert latency and compensation delays (written into the
        channels) and the player's path latency. Thread: message. */
    void update(const AudioEngine& engine);

    /** Samples from the media player to the outputs, as the last update found. Thread: any. */
    int playerPathLatency() const noexcept { return playerPathSamples.load(std::memory_order_relaxed); }

private:
    std::atomic<int> playerPathSamples{0};
};
