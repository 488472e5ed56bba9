#pragma once

#include "effects/framework/InsertEffect.h"

/** What the Channel Strip effect's editor reads of its effect besides the parameters: the four
    gain-reduction meters, the output level and the EQ settings. Thread: any (plain reads of values the
    audio thread writes once per block). */
class StripGEffect : public InsertEffect
{
public:
    /** Gain reduction of each section in dB, 0 or below. */
    virtual float denoiseGainReduction() const noexcept = 0;
    virtual float deEsserGainReduction() const noexcept = 0;
    /** Of the Gate or the Expander, whichever runs. */
    virtual float expanderGainReduction() const noexcept = 0;
    virtual float compressorGainReduction() const noexcept = 0;
    /** Output peak in dB after the output trim. */
    virtual float levelValue() const noexcept = 0;
    /** Current value of the EQ section's parameter; 0 for an index outside its list. */
    virtual float eqParam(int index) const noexcept = 0;
};
