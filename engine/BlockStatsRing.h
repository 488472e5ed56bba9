#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/BlockStats.h"

/** The engine's ring of the newest 128 block-statistics records: the audio thread writes, the message
    thread copies them out for the diagnostics report.

    Each slot carries a sequence counter that is odd while the slot is being written, and the record
    itself is held in atomic words, so a reader never sees a record half old and half new: a slot that
    changes while it is copied is read again, or left out once the writer has moved past it.
*/
class BlockStatsRing
{
public:
    static constexpr int size = 128;

    /** Numbers the record (1, 2, ...) and stores it over the oldest one. Only one thread writes.
        Thread: audio (no locks, no allocation). */
    void push(BlockStats stats) noexcept;
    /** Copies of the newest records, oldest first; each one whole. Thread: any. */
    std::vector<BlockStats> recent() const;

private:
    static constexpr int wordsPerRecord = (int) ((sizeof(BlockStats) + 7) / 8);

    struct alignas(64) Slot
    {
        std::atomic<std::uint32_t> sequence{0};
        std::array<std::atomic<std::uint64_t>, wordsPerRecord> words{};
    };

    /** The record written as number `number` (from 1), when the slot still holds it and could be read
        whole. */
    bool read(int number, BlockStats& out) const noexcept;

    std::array<Slot, size> slots;
    std::atomic<int> written{0};
};
