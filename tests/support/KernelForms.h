#pragma once

#include "platform/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

/** The largest level difference in dB between two outputs over the samples where either is above -80 dB;
    one silent where the other is not counts as 1000 dB. */
inline double worstDbApart(const std::vector<float>& a, const std::vector<float>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::max(std::abs(a[i]), std::abs(b[i])) > 1.0e-4f)
            worst = std::max(worst, a[i] == 0.0f || b[i] == 0.0f
                                        ? 1000.0
                                        : 20.0 * std::abs(std::log10(std::abs((double) a[i] / b[i]))));
    return worst;
}

/** Expects two runs of one effect under the two forms to measure alike: each channel within 0.01 dB sample
    by sample, and the meter (`meter`, one reading a block) within 0.01 dB. */
template <typename Run> void expectAlike(const Run& plain, const Run& wide)
{
    EXPECT_LT(worstDbApart(plain.left, wide.left), 0.01);
    EXPECT_LT(worstDbApart(plain.right, wide.right), 0.01);
    ASSERT_EQ(plain.meter.size(), wide.meter.size());
    double worstMeter = 0.0;
    for (size_t b = 0; b < plain.meter.size(); ++b)
        worstMeter = std::max(worstMeter, (double) std::abs(plain.meter[b] - wide.meter[b]));
    EXPECT_LT(worstMeter, 0.01);
}
} // namespace KernelForms
