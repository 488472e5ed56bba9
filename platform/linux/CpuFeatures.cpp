#include "platform/CpuFeatures.h"

#include <atomic>
#include <cstdlib>

namespace
{
bool detect() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    return false;
#endif
}

// Read once at load, before any block runs, so the audio thread never waits on a guarded static.
const bool hasWide = detect();
std::atomic<bool> allowed{std::getenv("TESSARO_NO_WIDE_KERNELS") == nullptr};
} // namespace

bool CpuFeatures::wideKernels() noexcept
{
    return hasWide && allowed.load(std::memory_order_relaxed);
}

void CpuFeatures::allowWideKernels(bool allow) noexcept
{
    allowed.store(allow, std::memory_order_relaxed);
}

bool CpuFeatures::processorHasWideKernels() noexcept
{
    return hasWide;
}
