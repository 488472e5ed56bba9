#include "platform/CpuFeatures.h"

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
const bool allowedAtLoad = std::getenv("TESSARO_NO_WIDE_KERNELS") == nullptr;
} // namespace

// Constant-initialised to false, so a kernel run before this file's load finds the baseline, as before.
std::atomic<bool> CpuFeatures::wideInUse{false};

namespace
{
[[maybe_unused]] const bool publishedAtLoad = (CpuFeatures::wideInUse.store(hasWide && allowedAtLoad), true);
} // namespace

void CpuFeatures::allowWideKernels(bool allow) noexcept
{
    wideInUse.store(hasWide && allow, std::memory_order_relaxed);
}

bool CpuFeatures::processorHasWideKernels() noexcept
{
    return hasWide;
}
