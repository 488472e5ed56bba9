#pragma once

#include "effects/framework/InsertEffect.h"

#include <atomic>
#include <vector>

/** What the Spectrum's editor reads: the newest 16384 samples of each channel and how many were
    written (the newest is at (count - 1) & 16383), with the sample rate in the base. Elements are
    accessed through atomic references; a copy may see its oldest part already overwritten, never a
    torn value. */
class SpectrumEffect : public InsertEffect
{
public:
    static constexpr int ringLength = 16384;

    std::vector<float> ringLeft, ringRight;
    std::atomic<unsigned int> ringCount{0};
};
