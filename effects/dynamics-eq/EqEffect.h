#pragma once

#include "effects/framework/InsertEffect.h"

#include <memory>

/** The built-in parametric equaliser (type id 3): high-pass, six bands (bell or shelf) and low-pass
    in series, then an output gain, on both channels; feeds the capture ring for the editor's analyser.

    The sections are designed afresh from the live values at every block, so a change lands at the next
    block boundary; the filter states carry over between blocks in double precision.
*/
class EqEffect : public InsertEffect
{
public:
    static constexpr int numEqParams = 38;

    EqEffect();
    ~EqEffect() override = default;

    int typeId() const override { return 3; }
    juce::String name() const override { return "EQ"; }
    int numParams() const override { return numEqParams; }
    const ParamInfo& paramInfo(int index) const override;
    /** Allocates the capture ring. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;

private:
    double rate = 48000.0;
    /** Per stage: s1, s2 of the left channel, then of the right. */
    double stageState[14][4] = {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EqEffect)
};

/** A new EQ with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeEqEffect();
