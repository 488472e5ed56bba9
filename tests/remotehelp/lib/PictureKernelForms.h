#pragma once

#include "remotehelp/lib/PictureKernels.h"

#include <vector>

/** The forms a test runs remote help's picture kernels under: the plain one always, the AVX2 one where the
    processor has it. Each form is switched on for the scope of a `PictureKernelForms::Use` and the
    process-wide choice is put back after. */
namespace PictureKernelForms
{
struct Form
{
    const char* name;
    bool wide;
};

inline std::vector<Form> available()
{
    std::vector<Form> forms{{"plain", false}};
    if (norvex::veyra::help::PictureKernels::processorHasWide())
        forms.push_back({"wide", true});
    return forms;
}

class Use
{
public:
    explicit Use(bool wide) : before(norvex::veyra::help::PictureKernels::wide())
    {
        norvex::veyra::help::PictureKernels::allowWide(wide);
    }
    ~Use() { norvex::veyra::help::PictureKernels::allowWide(before); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

private:
    bool before;
};
} // namespace PictureKernelForms
