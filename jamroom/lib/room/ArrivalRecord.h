#pragma once

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace norvex::veyra
{

/** How one member's packets to the whole room arrive: the largest gap between two of them, and how far
    the latest one's transit lies above the smallest transit of the last 5 to 10 seconds (the delay the
    path adds on top of its best). The sender's clock stamps each packet with the low 32 bits of its
    microseconds, so transits are compared, never taken as absolute. */
class ArrivalRecord
{
public:
    static constexpr int64_t windowUs = 5'000'000;

    /** One packet that arrived at nowUs carrying the sender's stamp sentUs. Thread: the relay thread. */
    void note(int64_t nowUs, uint32_t sentUs)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (lastArrival != 0)
        {
            const int64_t gap = (nowUs - lastArrival) / 1000;
            largestGap = static_cast<uint16_t>(std::min<int64_t>(std::max<int64_t>(largestGap, gap), 0xFFFF));
        }
        lastArrival = nowUs;
        // Modulo 2^32 and read as signed: the sender's 32-bit stamp wrapping changes nothing.
        const int64_t transit = static_cast<int32_t>(static_cast<uint32_t>(nowUs) - sentUs);
        if (windowStart == 0)
            windowStart = nowUs;
        if (nowUs - windowStart > windowUs)
        {
            previousMin = windowMin;
            previousMinValid = windowMinValid;
            windowMinValid = false;
            windowStart = nowUs;
        }
        int64_t low = windowMinValid ? std::min(transit, windowMin) : transit;
        windowMin = low;
        windowMinValid = true;
        if (previousMinValid)
            low = std::min(low, previousMin);
        const int64_t extra = (transit - low) / 1000;
        extraDelay = static_cast<uint16_t>(extra < 0 ? 0 : extra >= 65536 ? 0xFFFF : extra);
    }

    struct Report
    {
        uint16_t largestGapMs = 0;
        uint16_t extraDelayMs = 0;
    };

    /** What the relay hears of this member's arrivals: the largest gap since the last report (which
        starts the next period) and the latest extra delay. Thread: any. */
    Report takeReport()
    {
        std::lock_guard<std::mutex> guard(lock);
        const Report report{largestGap, extraDelay};
        largestGap = 0;
        return report;
    }

    /** The latest packet's delay in ms above the recent smallest transit. Thread: any. */
    uint16_t extraDelayMs()
    {
        std::lock_guard<std::mutex> guard(lock);
        return extraDelay;
    }

private:
    std::mutex lock;
    int64_t lastArrival = 0;
    uint16_t largestGap = 0;
    int64_t windowStart = 0;
    int64_t windowMin = 0;
    bool windowMinValid = false;
    int64_t previousMin = 0;
    bool previousMinValid = false;
    uint16_t extraDelay = 0;
};

} // namespace norvex::veyra
