#pragma once

#include "support/MainWindowRig.h"

/** A main window in a fresh home whose undo history runs on a hand-driven monotonic clock. */
struct ClockedMainWindowRig : MainWindowRig
{
    ClockedMainWindowRig()
    {
        main->getMixerHistory().clock.millis = [this] { return now; };
        main->getMixerHistory().clock.preciseMillis = [this] { return (double) now; };
        main->resetMixerHistory();
    }

    /** The timer's checks, ten a second, for that long. */
    void checkFor(juce::uint32 ms)
    {
        for (juce::uint32 end = now + ms; now < end;)
        {
            now += 100;
            main->checkMixerChanges();
        }
    }

    juce::uint32 now = 50'000;
};
