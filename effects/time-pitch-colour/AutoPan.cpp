/*
 * Turns an LFO into a pan position and scales both sides in place with gains read from two tables.
 * Each block first rebuilds the tables if the pan law has changed, then takes its start and step
 * from beginSweep and hands the same step to endSweep. The smoothed position carries over from
 * block to block.
 */
#include "effects/time-pitch-colour/AutoPan.h"

#include "effects/framework/EffectSwitches.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint64_t randomSeed = 0x1234567;
}

void AutoPan::resetOwn() noexcept
{
    pan = 0.0f;
    // The next sample processed then starts right at its target instead of gliding there from the
    // centre.
    seeded = false;
}

void AutoPan::buildTables(float panLawDb) noexcept
{
    // The power makes each side's gain at the centre 10^(law / 20).
    const float law = std::clamp(panLawDb, EffectSwitches::panLawMinDb, EffectSwitches::panLawMaxDb);
    // The constants are ln 10 and 10 ln 2. At the centre sine and cosine are both 2^-0.5, so a law
    // of -3 dB gives an exponent of about 1 and -6 dB about 2.
    const double exponent = law * 2.3025851 / -6.931472;
    for (int i = 0; i <= tableSteps; ++i)
    {
        const double x = std::clamp(i * 200.0 / tableSteps - 100.0, -100.0, 100.0);
        const double theta = (x + 100.0) / 200.0 * 1.5707963267948966;
        // Rounding could put the cosine just below zero, and a fractional power of a negative
        // number is NaN.
        tableLeft[i] = (float) std::pow(std::max(0.0, std::cos(theta)), exponent);
        tableRight[i] = (float) std::pow(std::max(0.0, std::sin(theta)), exponent);
    }
    // Keeps the law as passed in, not the clamped one: process compares it with the unclamped
    // setting and would otherwise rebuild in each block for a law out of range.
    tableLawDb = panLawDb;
}

void AutoPan::process(float* left, float* right, int numSamples)
{
    const bool isSynced = synced();
    // With the clock stopped, the signal passes unchanged and the sweep and the published position
    // stay where they are.
    if (isSynced && !BeatClock::running().load(std::memory_order_relaxed))
        return;
    const float law = switchedPanLawDb();
    if (law != tableLawDb)
        buildTables(law);

    const int wave = LfoWave::shapeOf(getParam(shape));
    const float k = LfoWave::smoothing(getParam(smooth), rateHz);
    const auto step = beginSweep(isSynced);
    const double start = step.start + getParam(phase) / 360.0;
    const float amount = getParam(depth) * 0.01f, offset = getParam(centre) * 0.01f;

    for (int i = 0; i < numSamples; ++i)
    {
        const double u = start + i * step.perSample;
        const double whole = std::floor(u);
        const float w = LfoWave::value(wave, u - whole, (int64_t) whole, randomSeed);
        // Depth 100 % with Centre 50 % would reach 1.5 at the top of the wave; the clamp holds it
        // hard right.
        const float target = std::clamp(amount * w + offset, -1.0f, 1.0f);
        if (!seeded)
        {
            pan = target;
            seeded = true;
        }
        pan += (target - pan) * k;
        const float b = (pan + 1.0f) * 0.5f * tableSteps;
        // Hard right gives b = 256. Holding j at 255 with t = 1 reads exactly the last entry and
        // nothing past it.
        const int j = std::clamp((int) b, 0, tableSteps - 1);
        const float t = std::clamp(b - (float) j, 0.0f, 1.0f);
        left[i] *= tableLeft[j] + (tableLeft[j + 1] - tableLeft[j]) * t;
        right[i] *= tableRight[j] + (tableRight[j + 1] - tableRight[j]) * t;
    }
    endSweep(isSynced, step, numSamples);
    gainReductionDb.store(pan, std::memory_order_relaxed);
}
