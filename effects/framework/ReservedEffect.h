#pragma once

#include "effects/framework/InsertEffect.h"

#include <vector>

/** Placeholder for an effect kind that the catalogue keeps but does not offer: it carries the kind's
    type id, name, parameter count and key-parameter index, so stored chains keep their layout and
    values, and passes the sound through untouched. */
class ReservedEffect : public InsertEffect
{
public:
    /** Parameters are named "Reserved 1", "Reserved 2" ... (0..1, default 0); keyIndex -1 for none. The
        parameter at toolbarIndex (-1: none) is named "Toolbar", as the kind it stands in for names it. */
    ReservedEffect(int typeId, const juce::String& name, int numParameters, int keyIndex,
                   int toolbarIndex = -1);
    ~ReservedEffect() override = default;

    int typeId() const override { return storedTypeId; }
    juce::String name() const override { return storedName; }
    int numParams() const override { return (int) paramTable.size(); }
    const ParamInfo& paramInfo(int index) const override { return paramTable[(size_t) index]; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    int keySourceParamIndex() const override { return storedKeyIndex; }

private:
    int storedTypeId;
    juce::String storedName;
    int storedKeyIndex;
    std::vector<juce::String> paramNames; // owns the texts the records point to
    std::vector<ParamInfo> paramTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ReservedEffect)
};
