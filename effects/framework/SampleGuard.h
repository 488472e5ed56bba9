#pragma once

#include <cmath>

/** A sample the kernels may use: a NaN or infinity (a broken plug-in upstream, a bad key source) counts
    as silence, so no filter state, envelope or delay line of an effect ever holds one and the effect
    carries on with the next finite sample. Thread: any. */
inline float finiteOrSilence(float sample) noexcept
{
    return std::isfinite(sample) ? sample : 0.0f;
}
