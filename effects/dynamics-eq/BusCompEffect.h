#pragma once

#include "effects/framework/InsertEffect.h"

/** What the bus compressor's editor reads of its effect besides the parameters. */
class BusCompEffect : public InsertEffect
{
public:
    /** The current gain reduction in dB, 0 or below. Thread: any. */
    virtual float gainReductionDb() const noexcept = 0;
    /** The bus fade gain, 0 (faded out) .. 1. Thread: any. */
    virtual float meterValue() const noexcept = 0;
};
