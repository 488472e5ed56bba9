#pragma once

#include "effects/framework/InsertEffect.h"

#include <atomic>
#include <vector>

/** What the Meter publishes for its editor: loudness readings, levels, true peak, correlation and the
    newest samples of both channels for a phase scope. Every value is a relaxed atomic written by the
    audio thread; the editor reads them on its timer and takes the peak holds by exchange with 0. */
class MeterEffect : public InsertEffect
{
public:
    static constexpr int scopeLength = 8192;

    std::atomic<float> momentaryLufs{-100.0f}, shortTermLufs{-100.0f}, integratedLufs{-100.0f};
    std::atomic<float> loudnessRange{0.0f};
    std::atomic<float> maxMomentaryLufs{-100.0f}, maxShortTermLufs{-100.0f};
    std::atomic<float> rmsLeftDb{-100.0f}, rmsRightDb{-100.0f};
    std::atomic<float> maxTruePeakDb{-100.0f};
    std::atomic<float> peakHoldLeft{0.0f}, peakHoldRight{0.0f};
    std::atomic<float> correlation{0.0f};
    /** Newest samples of each channel; the newest is at (scopeCount - 1) & 8191. Empty until prepare;
        elements are accessed through atomic references. */
    std::vector<float> scopeLeft, scopeRight;
    std::atomic<unsigned int> scopeCount{0};
};
