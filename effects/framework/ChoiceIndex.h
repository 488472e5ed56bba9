#pragma once

#include <algorithm>
#include <cmath>

/** The entry 0..last that a choice parameter's value picks, rounded to the nearest; a NaN or infinity
    picks the first, so no table is ever read outside its entries. Thread: any. */
inline int choiceIndex(float value, int last) noexcept
{
    return std::isfinite(value) ? (int) std::clamp(std::lround(value), 0L, (long) last) : 0;
}
