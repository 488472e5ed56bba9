#pragma once

#include "effects/framework/InsertEffect.h"

/** What the VU Meter's needle editor reads: a level and a peak lamp per channel. Any channel number is
    folded onto 0 (left) and 1 (right). */
class VuMeterEffect : public InsertEffect
{
public:
    /** The channel's level in dB relative to the calibration. Thread: any. */
    virtual float vuLevel(int channel) const = 0;
    /** True while the channel's peak lamp is lit. Thread: any. */
    virtual bool peakLit(int channel) const = 0;
};
