#pragma once

#include "effects/framework/InsertEffect.h"

/** The retired catalogue kind (type id 50, "(unused)"): keeps its two stored values and leaves the sound
    untouched. Only the catalogue creates it. */
class Retired : public InsertEffect
{
public:
    Retired();
    ~Retired() override = default;

    int typeId() const override { return 50; }
    juce::String name() const override { return "(unused)"; }
    int numParams() const override { return 2; }
    const ParamInfo& paramInfo(int index) const override;
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    bool hasGainReduction() const override { return false; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Retired)
};
