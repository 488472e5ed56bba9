#pragma once

namespace norvex::veyra::help
{

/** Whether this processor runs AVX2, which the picture path's wide loops are compiled for beside their
    plain forms. Thread: any. */
inline bool haveAvx2() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = __builtin_cpu_supports("avx2") != 0;
    return available;
#else
    return false;
#endif
}

} // namespace norvex::veyra::help
