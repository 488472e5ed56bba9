#pragma once

#include "effects/framework/EqSectionDesign.h"

class InsertEffect;

/** One filter stage of the EQ: the active flag and the normalised coefficients. */
using EqStage = EqSection;

/** Fills fourteen stages from the EQ's current parameter values (high-pass 0-3, bands 4-9, low-pass
    10-13); used by the EQ's processing and by its editor's response curve, so both agree exactly.
    Thread: any. */
void designEqStages(const InsertEffect& eq, double sampleRate, EqStage* stages) noexcept;
