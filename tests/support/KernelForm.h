#pragma once

#include "platform/CpuFeatures.h"

/** Runs a test's effects in the plain or the wide kernel form and puts the form back at the end. The
    wide form falls back to the plain one where the processor lacks AVX2/FMA (see `available`). */
struct KernelForm
{
    explicit KernelForm(bool wide) : before(CpuFeatures::wideKernels())
    {
        CpuFeatures::allowWideKernels(wide);
    }
    ~KernelForm() { CpuFeatures::allowWideKernels(before); }
    KernelForm(const KernelForm&) = delete;
    KernelForm& operator=(const KernelForm&) = delete;

    /** Whether the wide form can run here at all. */
    static bool available() { return CpuFeatures::processorHasWideKernels(); }

private:
    const bool before;
};
