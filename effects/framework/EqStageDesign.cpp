/*
 * Passes the EQ's design on with null for both dynamic arguments.
 */
#include "effects/framework/EqStageDesign.h"

void designEqStages(const InsertEffect& eq, double sampleRate, EqStage* stages) noexcept
{
    EqLayout::design(eq, sampleRate, stages, nullptr, nullptr);
}
