#pragma once

#include "effects/framework/InsertEffect.h"

/** What the Tape Stop's editor reads of its effect besides the parameters. */
class TapeStopEffect : public InsertEffect
{
public:
    /** The motor's speed, 0 (standstill) .. 1. Thread: any. */
    virtual float meterValue() const noexcept = 0;
    /** 0 running, 1 stopping, 2 stopped, 3 starting, 4 settling back onto the live signal. Thread: any. */
    virtual int stateValue() const noexcept = 0;
    /** Seconds since the stop began, counted along stop, hold and start. Thread: any. */
    virtual float meterValue2() const noexcept = 0;
};
