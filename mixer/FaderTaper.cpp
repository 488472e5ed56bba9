/*
 * Converts between fader travel and dB by straight-line interpolation over one shared table, so
 * the two directions undo each other within rounding.
 */
#include "mixer/FaderTaper.h"

#include <algorithm>
#include <iterator>

namespace
{
struct TaperPoint
{
    double proportion, levelDb;
};

// Both columns must rise from row to row for the segment searches to work, and the end rows must
// match the clamp limits below.
constexpr TaperPoint taper[] = {{0.0, -96.0}, {0.1, -40.0}, {0.2, -30.0}, {0.3, -20.0},
                                {0.4, -15.0}, {0.5, -10.0}, {0.6, -6.0},  {0.7, -3.0},
                                {0.8, 0.0},   {0.9, 3.0},   {1.0, 6.0}};
} // namespace

double FaderTaper::levelAt(double p) noexcept
{
    p = std::clamp(p, 0.0, 1.0);
    for (size_t i = 0; i + 1 < std::size(taper); ++i)
    {
        const auto a = taper[i], b = taper[i + 1];
        // A proportion of 0.25 lies halfway between 0.2 and 0.3, giving -25 dB.
        if (p >= a.proportion && p <= b.proportion)
            return a.levelDb + (p - a.proportion) / (b.proportion - a.proportion) * (b.levelDb - a.levelDb);
    }
    return 6.0;
}

double FaderTaper::proportionOf(double db) noexcept
{
    db = std::clamp(db, -96.0, 6.0);
    for (size_t i = 0; i + 1 < std::size(taper); ++i)
    {
        const auto a = taper[i], b = taper[i + 1];
        if (db >= a.levelDb && db <= b.levelDb)
            return a.proportion + (db - a.levelDb) / (b.levelDb - a.levelDb) * (b.proportion - a.proportion);
    }
    return 1.0;
}
