#pragma once

/** The gain change of a dynamics section in dB for a level d dB beyond its threshold (positive: into
    the section's working side), with a soft knee k dB wide centred on the threshold; k <= 0 is a hard
    knee. Thread: any. */
inline float kneeCurve(float d, float k, float slope) noexcept
{
    const float h = k * 0.5f;
    if (k > 0.0f && d > -h && d < h)
        return slope * (d + h) * (d + h) / (2.0f * k);
    if (d >= h || (k <= 0.0f && d > 0.0f))
        return slope * d;
    return 0.0f;
}
