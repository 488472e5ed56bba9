/*
 * Hands each ring's ownership through its slot's atomic pointer: start installs rings, and stop
 * takes them out for delayed release.
 */
#include "engine/ArmRecorder.h"

#include <cmath>

ArmRecorder::~ArmRecorder()
{
    for (auto& slot : slots)
        delete slot.ring.exchange(nullptr);
}

int ArmRecorder::capacityFor(double rate) noexcept
{
    // 48000 gives 288001 frames; the upper bound keeps 6 x rate within int.
    return rate >= minSampleRate && rate < 1.0e8 ? 1 + (int) std::floor(6.0 * rate) : 0;
}

bool ArmRecorder::start(const std::vector<int>& ids)
{
    stop();
    const double rate = sampleRate.load();
    if (rate < minSampleRate || ids.empty())
        return false;
    const int capacity = capacityFor(rate);
    const int n = juce::jmin((int) ids.size(), maxSlots);
    for (int i = 0; i < n; ++i)
    {
        auto ring = std::make_unique<Ring>();
        ring->audio.setSize(2, capacity);
        ring->audio.clear();
        delete slots[(size_t) i].ring.exchange(ring.release());
        slots[(size_t) i].source.store(ids[(size_t) i]);
    }
    // Stored last with release order, so a reader that acquires the count also sees the rings and
    // sources it covers.
    count.store(n, std::memory_order_release);
    return true;
}

void ArmRecorder::stop()
{
    // The exchange leaves 0 behind, so a second stop retires nothing.
    const int m = juce::jlimit(0, maxSlots, count.exchange(0));
    for (int i = 0; i < m; ++i)
        if (auto* ring = slots[(size_t) i].ring.exchange(nullptr))
            retired.keep(std::shared_ptr<const void>(std::shared_ptr<Ring>(ring)));
}
