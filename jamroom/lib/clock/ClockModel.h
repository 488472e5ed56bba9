#pragma once

#include <cstdint>
#include <deque>

namespace norvex::veyra
{

/** A model of one remote member's steady clock against ours, built from clock ping and pong exchanges.

    Each 4-second window keeps its probe with the shortest round trip; a weighted line through those
    best points gives the offset and drift. Windows whose round trips all sit well above the shortest
    seen mean the route changed, and the older windows are dropped. Times are steady-clock microseconds.
    Thread: any (the owner guards it with the member's clock mutex).
*/
class ClockModel
{
public:
    /** One window's best probe: x the probe's middle after base, y the member's clock minus ours, z the
        round trip. */
    struct Point
    {
        double x = 0.0, y = 0.0, z = 0.0;
    };

    /** The fitted line and its quality at one moment. */
    struct Fit
    {
        double offsetUs = 0.0;
        double residualUs = 1e9;
        double uncertaintyUs = 0.0;
        double slope = 0.0;
        double shortestRttUs = 0.0;
        double ageUs = 0.0;
        int points = 0;
    };

    static constexpr int maxWindows = 64;
    static constexpr int minProbes = 8;
    static constexpr int64_t windowUs = 4000000;

    /** t1 our ping send time, t2 the member's arrival time, t3 its pong send time, t4 our arrival time.
        False when the probe is dropped (a negative round trip). */
    bool addProbe(int64_t t1, int64_t t2, int64_t t3, int64_t t4);

    /** The fit evaluated for the local time t, with the age measured at now. */
    Fit fit(int64_t t, int64_t now) const;
    /** At least 8 probes and at least one point. */
    bool usable() const noexcept { return probes >= minProbes && pointCount() >= 1; }
    int pointCount() const noexcept { return static_cast<int>(windows.size()) + (currentHasProbe ? 1 : 0); }
    int probeCount() const noexcept { return probes; }
    int routeChanges() const noexcept { return routeChangeCount; }
    double roundTripVariationUs() const noexcept { return variation; }
    double smoothedRoundTripUs() const noexcept { return smoothed; }

    /** A time on the member's clock converted to ours; valid only when usable. */
    bool fromMember(int64_t memberTime, int64_t& localTime) const;
    /** A local time converted to the member's clock; valid only when usable. */
    bool toMember(int64_t localTime, int64_t& memberTime) const;

private:
    double offsetAt(int64_t t) const;

    bool started = false;
    int64_t base = 0;
    int probes = 0;
    double lastMiddle = 0.0;
    double smoothed = 0.0, variation = 0.0, previous = -1.0;
    int64_t currentIndex = -1;
    bool currentHasProbe = false;
    Point best;
    std::deque<Point> windows;
    int routeChangeCount = 0;
};

} // namespace norvex::veyra
