#pragma once

/** The unnormalised 8-point Walsh-Hadamard transform in natural (Sylvester) order, in place: three
    butterfly stages of span 1, 2 and 4, each writing a + b at the lower index and a - b at the upper.
    The mixing matrix of the feedback networks of the reverbs; times 1 / sqrt(8) it keeps the energy.
    Thread: any. */
inline void hadamard8(float* v) noexcept
{
    for (int span = 1; span < 8; span *= 2)
        for (int i = 0; i < 8; i += 2 * span)
            for (int j = i; j < i + span; ++j)
            {
                const float a = v[j], b = v[j + span];
                v[j] = a + b;
                v[j + span] = a - b;
            }
}
