#pragma once

#include "effects/framework/BuiltInEffect.h"

/** The retired catalogue kind: keeps its two stored values and leaves the sound untouched. Only the
    catalogue creates it. */
class Retired : public BuiltInEffect<Retired>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::retired);

    static constexpr ParamInfo paramTable[] = {
        {.name = "Unused 1", .max = 2000, .group = "UNUSED"},
        {.name = "Unused 2", .max = 4, .group = "UNUSED", .step = 1},
    };

    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    bool hasGainReduction() const override { return false; }

    JUCE_LEAK_DETECTOR(Retired)
};
