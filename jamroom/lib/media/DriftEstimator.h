#pragma once

#include <cstdint>

namespace norvex::veyra
{

/** Follows the sender's sample clock: a robust linear fit of the buffer level over up to two minutes
    gives the drift, and the rate correction adds a small pull towards the target level.

    Thread: audio (no locks, no allocation); every array is inline.
*/
class DriftEstimator
{
public:
    /** One level sample (samples at 48 kHz) at the playout clock (µs); every 0.5 s a point is fitted. */
    void driftSample(double level, double playClockUs, double p95Ms) noexcept;
    void fitDrift(double p95Ms) noexcept;
    /** A break in the level's history: a new segment, the window dropped and fitting held for a while. */
    void discontinuity(double playClockUs, double holdSeconds) noexcept;
    /** Tests the pull's discontinuities; true when a drift sample may be taken in this pull. */
    bool checkDiscontinuities(int64_t shiftsHoldsSwitches, int frameSamples, bool highLoad,
                              double playClockUs) noexcept;

    struct Averages
    {
        double shortAvg = 0.0, longAvg = 0.0;
    };
    /** Updates the level averages and gives the resampling correction v of a pull of n frames at the rate
        (the step is 48000 / rate × (1 + v)). */
    double rateCorrection(int n, double rate, double level, double targetSamples, int frameSamples,
                          bool highLoad, Averages& averages) noexcept;

    double drift = 0.0;
    double sigma = 0.0;
    /** Seconds added back for skipped or shrunk frames, removed for inserted ones. */
    double skipCorrection = 0.0;
    /** Integral of the resampling correction, seconds. */
    double resampleAccum = 0.0;
    int64_t segment = 0;
    /** Whole samples the correction shrank or stretched since the caller last took them. */
    int64_t shrunkSamples = 0, stretchedSamples = 0;

private:
    static constexpr int pointCount = 256;

    struct Point
    {
        double t = 0.0, x = 0.0;
        int64_t segment = 0;
    };

    bool fitPass(bool excludeOutliers, double& sxt, double& stt, double& n, double& q) noexcept;

    double windowStart = -1.0, sumT = 0.0, sumX = 0.0;
    int32_t windowCount = 0;
    Point points[pointCount];
    float residuals[pointCount] = {};
    int head = 0, count = 0;
    double driftHoldUntil = 0.0;
    int64_t lastDiscontinuitySum = 0;
    int lastFrameSamples = 0;
    bool wasHighLoad = false;
    double positiveFraction = 0.0, negativeFraction = 0.0;
};

} // namespace norvex::veyra
