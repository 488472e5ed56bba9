#pragma once

namespace norvex::veyra::help
{

/** Whether the picture path's wide loops (the change finder's comparison, the decoder's scaling up), which
    are compiled for AVX2 beside their plain forms, are used. The library stands below the program's own
    processor check, so it keeps its own, in the same manner: found once at load, and switched off for
    comparing the two forms or for a machine whose wide units are suspect (TESSARO_NO_WIDE_KERNELS in the
    environment does so from the start). Each call of a picture kernel reads it once and keeps to one form
    for the whole call. */
namespace PictureKernels
{
/** True when AVX2 may be used: the processor has it and it has not been turned off.
    Thread: any (no locks, no allocation). */
bool wide() noexcept;
/** Turns the wide loops off or back on (where the processor has them). Thread: any; takes effect from
    the next call of a picture kernel. */
void allowWide(bool allowed) noexcept;
/** True when the processor has AVX2, whatever `allowWide` said. Thread: any. */
bool processorHasWide() noexcept;
} // namespace PictureKernels

} // namespace norvex::veyra::help
