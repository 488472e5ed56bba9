#include "remotehelp/lib/PictureKernels.h"

#include <atomic>
#include <cstdlib>

namespace norvex::veyra::help
{
namespace
{
bool detect() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

// Read once at load, so that no picture kernel waits on a guarded static.
const bool hasWide = detect();
std::atomic<bool> allowed{std::getenv("TESSARO_NO_WIDE_KERNELS") == nullptr};
} // namespace

bool PictureKernels::wide() noexcept
{
    return hasWide && allowed.load(std::memory_order_relaxed);
}

void PictureKernels::allowWide(bool allow) noexcept
{
    allowed.store(allow, std::memory_order_relaxed);
}

bool PictureKernels::processorHasWide() noexcept
{
    return hasWide;
}

} // namespace norvex::veyra::help
