/*
 * Measures the time between calls by keeping the last reading, whose negative start value makes
 * the first call return 0.
 */
#include "effects/editors/ElapsedClock.h"

#include <juce_core/juce_core.h>

#include <algorithm>

ElapsedClock::ElapsedClock() : now([] { return juce::Time::getMillisecondCounterHiRes() * 0.001; }) {}

double ElapsedClock::advance(double maxSeconds)
{
    const double t = now();
    const double elapsed = last < 0.0 ? 0.0 : t - last;
    last = t;
    return std::clamp(elapsed, 0.0, maxSeconds);
}
