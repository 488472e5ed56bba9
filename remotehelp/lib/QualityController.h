#pragma once

#include <cstdint>
#include <deque>
#include <utility>

namespace norvex::veyra::help
{

/** Chooses the rung of the picture-quality ladder that the next frames are encoded with, from the helper's
    frame acknowledgements (throughput, base delay, transmit time, queueing delay) and the frame rate
    achieved, within the limits of the helper's picture mode; also gives the send window.

    Thread: any, always under the picture sender's controller mutex.
*/
class QualityController
{
public:
    struct Limits
    {
        int best, worst, start;
        int fpsFloor;
        int queueLimitMs;
        int windowTargetMs;
    };

    QualityController();

    /** Back to the starting state: rung 2 in balance mode without half size, no samples. */
    void reset();
    void setMode(uint8_t mode, bool halfAllowed, int64_t nowMs);
    void frameSent() noexcept { ++framesSent; }
    void frameSkipped() noexcept { ++framesSkipped; }
    void ackSample(int64_t sentMicros, int64_t deliveredBytes, int64_t nowMicros, int64_t frameBytes);
    /** The periodic decision; true when the rung changed. */
    bool step(int64_t nowMs);

    double baseDelay() const;
    double lineRate() const;
    uint64_t window() const;
    static Limits limits(uint8_t mode);
    /** The mode's worst rung, kept off the half-size rows while half size is not allowed. */
    int cap() const;

    int rung = 2;
    uint8_t mode = 0;
    bool halfAllowed = false;
    int stepsDownQueue = 0, stepsDownFps = 0;
    int framesSent = 0, framesSkipped = 0;
    int fps = 0;
    double queueMs = 0;
    bool hasQueue = false;

private:
    using Samples = std::deque<std::pair<int64_t, double>>;
    static void dropOlder(Samples& s, int64_t nowMs, int64_t keepMs);

    int64_t lastChangeMs = 0, holdUntilMs = 0, holdMs = 2000;
    int64_t lowFpsSinceMs = 0, goodSinceMs = 0, lastUpMs = 0, lastTickMs = 0;
    Samples baseDelays, throughputs, transmits;
};

} // namespace norvex::veyra::help
