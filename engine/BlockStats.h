#pragma once

#include <cstdint>

/** One record of the engine's 128-slot block-statistics ring, kept for the audio diagnostics report.
    Times are in microseconds. */
struct BlockStats
{
    enum Kind
    {
        overrun = 1,
        skipped = 2,
        late = 3
    };

    int32_t sequence = 0;
    int32_t kind = 0;
    float blockUs = 0.0f;
    float budgetUs = 0.0f;
    float intervalUs = 0.0f;
    float preChannelsUs = 0.0f, channelsUs = 0.0f, postChannelsUs = 0.0f;
    int32_t slowestType = -1, slowestNumber = 0;
    float slowestUs = 0.0f;
    int32_t slowestInsertTypeId = -1;
    float slowestInsertUs = 0.0f;
    float forkedUs = 0.0f;
    float finishUs = 0.0f;
    float maxFinishUs = 0.0f;
    int32_t maxFinishType = -1, maxFinishNumber = 0;
    int32_t poolWorkers = 0;
    /** For skipped blocks the lock holder's name; a fixed text, never freed. */
    const char* text = "";
    double wallClockSeconds = 0.0;
};
