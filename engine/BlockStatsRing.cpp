/*
 * Passes fixed-size records from one writing thread to readers without a lock, using a sequence
 * counter per slot. The writer makes the counter odd, stores the words, makes it even again and
 * then raises the total. A reader takes that total, walks the newest numbers and keeps a copy only
 * if the counter was even and unchanged around it.
 */
#include "engine/BlockStatsRing.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<BlockStats>, "records are copied word by word");

namespace
{
/** Tries on a slot that keeps changing under the reader before it is left out. */
constexpr int readAttempts = 8;
} // namespace

void BlockStatsRing::push(BlockStats stats) noexcept
{
    const int count = written.load(std::memory_order_relaxed);
    stats.sequence = count + 1;
    std::uint64_t words[wordsPerRecord] = {};
    std::memcpy(words, &stats, sizeof stats);

    // Record 129 has a count of 128 here, so it lands in slot 0 over record 1.
    auto& slot = slots[(size_t) (count % size)];
    const auto sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed); // odd: being written
    // Keeps the word stores below from becoming visible ahead of the odd counter.
    std::atomic_thread_fence(std::memory_order_release);
    for (int w = 0; w < wordsPerRecord; ++w)
        slot.words[(size_t) w].store(words[w], std::memory_order_relaxed);
    slot.sequence.store(sequence + 2, std::memory_order_release);
    written.store(count + 1, std::memory_order_release);
}

bool BlockStatsRing::read(int number, BlockStats& out) const noexcept
{
    const auto& slot = slots[(size_t) ((number - 1) % size)];
    for (int attempt = 0; attempt < readAttempts; ++attempt)
    {
        const auto before = slot.sequence.load(std::memory_order_acquire);
        if ((before & 1u) != 0)
            continue;
        std::uint64_t words[wordsPerRecord];
        for (int w = 0; w < wordsPerRecord; ++w)
            words[w] = slot.words[(size_t) w].load(std::memory_order_relaxed);
        // Keeps the word loads above ahead of the second look at the counter, which could
        // otherwise miss a write that overlapped them.
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) != before)
            continue;
        BlockStats record;
        std::memcpy(&record, words, sizeof record);
        if (record.sequence != number)
            return false; // already overwritten by a newer record
        out = record;
        return true;
    }
    return false;
}

std::vector<BlockStats> BlockStatsRing::recent() const
{
    const int count = written.load(std::memory_order_acquire);
    std::vector<BlockStats> result;
    result.reserve((size_t) std::min(count, size));
    // With 130 written, this runs from 3 to 130.
    for (int number = std::max(1, count - size + 1); number <= count; ++number)
    {
        BlockStats record;
        if (read(number, record))
            result.push_back(record);
    }
    return result;
}
