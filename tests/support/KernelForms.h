#pragma once

#include "platform/CpuFeatures.h"

#include <vector>

/** The kernel forms a test runs an effect under: the baseline one always, the AVX2/FMA one where the
    processor has it. Each form is switched on for the scope of a `KernelForms::Use` and the process-wide
    choice is put back after. */
namespace KernelForms
{
struct Form
{
    const char* name;
    bool wide;
};

inline std::vector<Form> available()
{
    std::vector<Form> forms{{"plain", false}};
    if (CpuFeatures::processorHasWideKernels())
        forms.push_back({"wide", true});
    return forms;
}

class Use
{
public:
    explicit Use(bool wide) : before(CpuFeatures::wideKernels()) { CpuFeatures::allowWideKernels(wide); }
    ~Use()
    {
        if (CpuFeatures::processorHasWideKernels())
            CpuFeatures::allowWideKernels(before);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    bool before;
};
} // namespace KernelForms
