#pragma once

#include <atomic>

/** What the processor offers beyond the x86-64 baseline (SSE2), for kernels that have a wider form.

    The build targets the baseline, so a kernel written for AVX2 and FMA is compiled for that target
    alone (a function attribute) and chosen at run time only where the processor has both. Each
    effect picks one form per block and keeps its stereo and mono forms on the same one, so a channel
    that switches between them goes on bit for bit.
*/
namespace CpuFeatures
{
/** `wideKernels`' answer, kept by `allowWideKernels` (and set once at load): read inline, as every
    kernel of a block asks and a call into this library for one flag costs more than the read. */
extern std::atomic<bool> wideInUse;
/** True when AVX2 and FMA may be used: the processor has them and they have not been turned off.
    Thread: any (no locks, no allocation). */
inline bool wideKernels() noexcept
{
    return wideInUse.load(std::memory_order_relaxed);
}
/** Turns the wide kernels off or back on (where the processor has them), for comparing the two forms
    and for a machine whose wide units are suspect. Thread: any; takes effect from the next block. */
void allowWideKernels(bool allowed) noexcept;
/** True when the processor has AVX2 and FMA, whatever `allowWideKernels` said. Thread: any. */
bool processorHasWideKernels() noexcept;
} // namespace CpuFeatures
