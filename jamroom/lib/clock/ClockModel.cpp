/*
 * Estimates how far a member's clock is ahead of ours from four-timestamp probes. addProbe reduces
 * each probe to an offset and a round trip and keeps the best one of the open window, which joins
 * the closed windows once a probe falls into another window. fit draws a weighted line through
 * those points, and both conversions read their offset from it. Nothing here locks, so calls that
 * overlap with addProbe must be serialised by the owner.
 */
#include "jamroom/lib/clock/ClockModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvex::veyra
{

namespace
{

/** Round trips this far above the shortest stored one mean the packets take another route. */
constexpr double routeChangeUs = 5000.0;

} // namespace

bool ClockModel::addProbe(int64_t t1, int64_t t2, int64_t t3, int64_t t4)
{
    // The member's own holding time, t3 - t2, is taken out, so only the time on the wire counts. A
    // probe refused below leaves the model unchanged.
    const double rtt = static_cast<double>((t4 - t1) - (t3 - t2));
    if (rtt < 0.0 || t4 < t1)
        return false;
    if (!started)
    {
        base = t1;
        started = true;
    }
    ++probes;
    const double middle = static_cast<double>(t1 - base) + static_cast<double>(t4 - t1) * 0.5;
    lastMiddle = middle;

    smoothed = smoothed <= 0.0 ? rtt : smoothed + (rtt - smoothed) * 0.1;
    if (previous >= 0.0)
        variation += (std::fabs(rtt - previous) - variation) * 0.1;
    previous = rtt;

    // The first probe gives index 0 against a stored -1 and so opens a window, with nothing yet to
    // close.
    const auto index = static_cast<int64_t>(std::floor(middle / static_cast<double>(windowUs)));
    if (index != currentIndex)
    {
        if (currentHasProbe)
        {
            if (windows.size() > 2)
            {
                double zmin = windows.front().z;
                for (const Point& p : windows)
                    zmin = std::min(zmin, p.z);
                const auto above = [zmin](const Point& p) { return std::fabs(p.z - zmin) > routeChangeUs; };
                // With closed windows at 20, 20, 28 and 28 ms and a best of 28 ms, the last three
                // all lie more than 5 ms above 20. The two 20 ms windows go, and the line then
                // rests on the new route alone.
                if (above(best) && above(windows[windows.size() - 1]) && above(windows[windows.size() - 2]))
                {
                    while (windows.size() > 2)
                        windows.pop_front();
                    ++routeChangeCount;
                }
            }
            windows.push_back(best);
            while (windows.size() > static_cast<size_t>(maxWindows))
                windows.pop_front();
        }
        currentIndex = index;
        currentHasProbe = false;
    }
    if (!currentHasProbe || rtt < best.z)
    {
        // With t1 = 0, t2 = 5100, t3 = 5200 and t4 = 1000 the round trip is 900 and the offset
        // (5100 + 4200) / 2 = 4650. This assumes equal travel both ways; the error is at most half
        // the round trip, hence the preference for short ones.
        best = {middle, (static_cast<double>(t2 - t1) + static_cast<double>(t3 - t4)) * 0.5, rtt};
        currentHasProbe = true;
    }
    return true;
}

ClockModel::Fit ClockModel::fit(int64_t t, int64_t now) const
{
    std::vector<Point> points(windows.begin(), windows.end());
    if (currentHasProbe)
        points.push_back(best);
    Fit result;
    result.points = static_cast<int>(points.size());
    result.ageUs = static_cast<double>(now - base) - lastMiddle;
    if (points.empty())
    {
        result.uncertaintyUs = result.residualUs + 500.0 + 2000.0;
        return result;
    }
    double zmin = points.front().z;
    for (const Point& p : points)
        zmin = std::min(zmin, p.z);
    double sumW = 0.0, sumX = 0.0, sumY = 0.0;
    std::vector<double> weights;
    weights.reserve(points.size());
    for (const Point& p : points)
    {
        const double d = (p.z - zmin) / 1000.0;
        // A point 1 ms above the shortest round trip weighs 0.37, one 2 ms above only 0.02.
        const double w = std::exp(-d * d);
        weights.push_back(w);
        sumW += w;
        sumX += w * p.x;
        sumY += w * p.y;
    }
    const double total = std::max(sumW, 1e-12);
    const double meanX = sumX / total, meanY = sumY / total;
    double sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        sxx += weights[i] * (points[i].x - meanX) * (points[i].x - meanX);
        sxy += weights[i] * (points[i].x - meanX) * (points[i].y - meanY);
    }
    // With fewer than 8 points, or points too close in time, drift cannot be told from noise, so
    // the line stays flat at the weighted mean.
    const double slope = sxx > 1000.0 && points.size() > 7 ? sxy / sxx : 0.0;
    double squares = 0.0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const double e = points[i].y - ((points[i].x - meanX) * slope + meanY);
        squares += weights[i] * e * e;
    }
    result.slope = slope;
    result.offsetUs = (static_cast<double>(t - base) - meanX) * slope + meanY;
    result.residualUs = std::sqrt(squares / std::max(sumW, 1e-9));
    result.uncertaintyUs = result.residualUs + 500.0 + (points.size() < 4 ? 2000.0 : 0.0);
    result.shortestRttUs = zmin;
    return result;
}

double ClockModel::offsetAt(int64_t t) const
{
    return fit(t, t).offsetUs;
}

bool ClockModel::toMember(int64_t localTime, int64_t& memberTime) const
{
    if (!usable())
        return false;
    memberTime = localTime + std::llround(offsetAt(localTime));
    return true;
}

bool ClockModel::fromMember(int64_t memberTime, int64_t& localTime) const
{
    if (!usable())
        return false;
    // The offset is a function of local time: a first guess of it is refined once.
    const int64_t guess = memberTime - std::llround(offsetAt(memberTime));
    // With a drift of 1e-5 and clocks an hour apart the first guess is about 36 ms off; the second
    // pass cuts that below 1 µs.
    localTime = memberTime - std::llround(offsetAt(guess));
    return true;
}

} // namespace norvex::veyra
