#pragma once

#include "effects/framework/InsertEffect.h"

/** What the Envelope Shaper's editor reads of its effect besides the parameters. */
class EnvShaperEffect : public InsertEffect
{
public:
    /** Where the last processed sample stood in the curve, 0..1. Thread: any. */
    virtual float meterValue() const noexcept = 0;
    /** The smoothed gain now applied, linear 0..1. Thread: any. */
    virtual float meterValue2() const noexcept = 0;
};
