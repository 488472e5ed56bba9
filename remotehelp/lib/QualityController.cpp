#include "remotehelp/lib/QualityController.h"

#include <algorithm>
#include <cmath>

namespace norvex::veyra::help
{

QualityController::QualityController()
{
    setMode(0, false, 0);
}

void QualityController::reset()
{
    *this = QualityController();
}

QualityController::Limits QualityController::limits(uint8_t m)
{
    switch (m)
    {
        case 1:
            return {0, 4, 2, 5, 400, 200};
        case 2:
            return {3, 8, 4, 24, 100, 60};
        default:
            return {2, 7, 2, 15, 200, 100};
    }
}

int QualityController::cap() const
{
    const int worst = limits(mode).worst;
    return !halfAllowed && worst >= 7 ? 6 : worst;
}

void QualityController::setMode(uint8_t m, bool half, int64_t nowMs)
{
    const int oldBest = limits(mode).best;
    mode = m;
    halfAllowed = half;
    const Limits l = limits(mode);
    const int c = cap();
    if (rung > oldBest)
        rung = std::clamp(rung, l.best, c);
    else
        rung = std::min(c, throughputs.empty() ? l.start : l.best);
    lastChangeMs = nowMs;
    holdUntilMs = 0;
    holdMs = 2000;
    lastUpMs = goodSinceMs = lowFpsSinceMs = 0;
}

void QualityController::dropOlder(Samples& s, int64_t nowMs, int64_t keepMs)
{
    while (!s.empty() && nowMs - s.front().first > keepMs)
        s.pop_front();
}

void QualityController::ackSample(int64_t sent, int64_t delivered, int64_t now, int64_t frameBytes)
{
    if (sent >= now)
        return;
    const int64_t t = now / 1000;
    throughputs.emplace_back(t, double(delivered) * 1000000.0 / double(now - sent));
    dropOlder(throughputs, t, 4000);
    const double perMs = lineRate() * 0.125;
    const double tx = perMs > 0 ? double(frameBytes) / perMs : 0.0;
    const double rtt = double(now - sent) / 1000.0;
    baseDelays.emplace_back(t, std::max(rtt - tx, 1.0));
    transmits.emplace_back(t, tx);
    dropOlder(transmits, t, 2000);
    dropOlder(baseDelays, t, 10000);
    double queue = std::max(rtt - baseDelay() - tx, 0.0);
    if (hasQueue)
        queue = queueMs + 0.3 * (queue - queueMs);
    queueMs = queue;
    hasQueue = true;
}

double QualityController::baseDelay() const
{
    double best = 0;
    for (size_t i = 0; i < baseDelays.size(); ++i)
        best = i == 0 ? baseDelays[i].second : std::min(best, baseDelays[i].second);
    return best;
}

double QualityController::lineRate() const
{
    double most = 0;
    for (const auto& s : throughputs)
        most = std::max(most, s.second);
    return most * 8.0 / 1000.0;
}

uint64_t QualityController::window() const
{
    if (throughputs.empty())
        return 131072;
    const double w = lineRate() * 0.125 * (limits(mode).windowTargetMs + baseDelay());
    return std::clamp<uint64_t>(uint64_t(w), 8192, 131072);
}

bool QualityController::step(int64_t now)
{
    if (lastTickMs != 0 && now - lastTickMs < 200)
        return false;
    const int sent = framesSent, skipped = framesSkipped;
    framesSent = framesSkipped = 0;
    if (lastTickMs != 0)
        fps = int(std::lround(double(sent) * 1000.0 / double(now - lastTickMs)));
    lastTickMs = now;
    const Limits l = limits(mode);
    const int c = cap();
    const double r = l.queueLimitMs;
    const int h = rung;
    if (sent == 0 && skipped == 0)
    {
        goodSinceMs = lowFpsSinceMs = 0;
        if (hasQueue)
            queueMs /= 2;
        return false;
    }
    bool lowFps = false;
    if (skipped > 0 && fps < l.fpsFloor)
    {
        if (lowFpsSinceMs == 0)
            lowFpsSinceMs = now;
        lowFps = now - lowFpsSinceMs >= 1000;
    }
    else
        lowFpsSinceMs = 0;
    double m = 0;
    for (const auto& s : transmits)
        m = std::max(m, s.second);
    const double q = queueMs;
    if (q > r || lowFps || m > 1.5 * r)
    {
        goodSinceMs = 0;
        if (now - lastChangeMs >= 400 && h < c)
        {
            transmits.clear();
            if (lowFps && q <= r)
                ++stepsDownFps;
            else
                ++stepsDownQueue;
            rung = std::min(h + 1 + (q > 3 * r ? 1 : 0), c);
            if (lastUpMs != 0 && now - lastUpMs < 3000)
                holdMs = std::min<int64_t>(2 * holdMs, 30000);
            lastChangeMs = now;
            holdUntilMs = now + holdMs;
            lastUpMs = 0;
        }
    }
    else
    {
        if (q < 0.5 * r && (skipped == 0 || fps >= l.fpsFloor) && m < 0.75 * r)
        {
            if (goodSinceMs == 0)
                goodSinceMs = now;
            if (now - goodSinceMs >= 1000 && now >= holdUntilMs && now - lastChangeMs >= 1000 && h > l.best)
            {
                rung = h - 1;
                lastChangeMs = lastUpMs = goodSinceMs = now;
            }
        }
        else
            goodSinceMs = 0;
        if (lastUpMs != 0 && now - lastUpMs > 5000)
        {
            holdMs = 2000;
            lastUpMs = 0;
        }
    }
    return rung != h;
}

} // namespace norvex::veyra::help
