#pragma once

#include <immintrin.h>

/** What the AVX2/FMA kernels of the dynamics and EQ effects share. The build targets the x86-64
    baseline, so each wide function carries its target itself and is only called once
    `CpuFeatures::wideKernels()` said so; helpers here are inline and carry the same target, so the
    linker can never hand one to a caller on the baseline. */
#define TESSARO_WIDE __attribute__((target("avx2,fma")))

namespace WideLanes
{
/** A mask of the first n lanes of eight (all of them for n of 8 or more, none for 0 or less), for the
    tail of a run. Thread: any. */
TESSARO_WIDE inline __m256i first(int n) noexcept
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}
} // namespace WideLanes
