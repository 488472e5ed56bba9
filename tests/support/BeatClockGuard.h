#pragma once

#include "engine/BeatClock.h"

/** Puts the process-wide beat clock's tempo, position, tempo source and restart request back as they
    were. */
struct BeatClockGuard
{
    float bpm = BeatClock::bpm().load();
    double position = BeatClock::position().load();
    int source = BeatClock::tempoSource().load();
    bool restart = BeatClock::restartPending().load();
    ~BeatClockGuard()
    {
        BeatClock::bpm().store(bpm);
        BeatClock::position().store(position);
        BeatClock::tempoSource().store(source);
        BeatClock::restartPending().store(restart);
    }
};
