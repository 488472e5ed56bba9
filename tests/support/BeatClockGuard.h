#pragma once

#include "engine/BeatClock.h"

/** Puts the process-wide beat clock's tempo, position and tempo source back as they were. */
struct BeatClockGuard
{
    float bpm = BeatClock::bpm().load();
    double position = BeatClock::position().load();
    int source = BeatClock::tempoSource().load();
    ~BeatClockGuard()
    {
        BeatClock::bpm().store(bpm);
        BeatClock::position().store(position);
        BeatClock::tempoSource().store(source);
    }
};
