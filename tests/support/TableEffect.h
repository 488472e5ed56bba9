/*
 * Copies each record's strings into a store owned by the object, then builds the `ParamInfo`
 * entries with raw pointers into that store. The table is complete when the constructor returns
 * and nothing here alters it later, so references from paramInfo() last as long as the effect.
 * Only the extra state can change after that, through setExtraState() or directly by the test.
 */
#pragma once

#include "effects/framework/InsertEffect.h"

#include <deque>
#include <string>
#include <vector>

/** An effect made from a parameter table given by the test, with any type id and name; it passes its
    input through. The records' texts are kept by the effect. */
class TableEffect : public InsertEffect
{
public:
    struct Param
    {
        std::string name;
        float min = 0.0f, max = 1.0f, defaultValue = 0.0f;
        std::string unit;
        float centre = 0.0f;
        int decimals = 0;
        std::string group;
        float step = 0.0f;
        std::string choices; // empty: no choices
        int enableParam = -1;
        int enableValue = 0;
    };

    TableEffect(int type, std::string effectName, const std::vector<Param>& params, int keyIndex = -1,
                int grMeters = 0)
        : type(type), effectName(std::move(effectName)), keyIndex(keyIndex), grMeters(grMeters)
    {
        for (const auto& p : params)
        {
            texts.push_back(p.name);
            const char* name = texts.back().c_str();
            texts.push_back(p.unit);
            const char* unit = texts.back().c_str();
            texts.push_back(p.group);
            const char* group = texts.back().c_str();
            const char* choices = nullptr;
            // Only empty choices become a null pointer; an empty unit or group still gives a
            // pointer to an empty string. Two records, one of them with choices, thus leave 3 + 4
            // = 7 texts.
            if (!p.choices.empty())
            {
                texts.push_back(p.choices);
                choices = texts.back().c_str();
            }
            infos.push_back({.name = name,
                             .min = p.min,
                             .max = p.max,
                             .defaultValue = p.defaultValue,
                             .unit = unit,
                             .centre = p.centre,
                             .decimals = p.decimals,
                             .group = group,
                             .step = p.step,
                             .choices = choices,
                             .enableParam = p.enableParam,
                             .enableValue = p.enableValue});
        }
        // Has to follow the loop, as numParams() is 0 until `infos` is filled.
        loadDefaults();
    }

    int typeId() const override { return type; }
    juce::String name() const override { return effectName; }
    int numParams() const override { return (int) infos.size(); }
    const ParamInfo& paramInfo(int index) const override { return infos[(size_t) index]; }
    void prepare(double, int) override {}
    void reset() override {}
    void process(float*, float*, int) override {}
    int keySourceParamIndex() const override { return keyIndex; }
    int gainReductionMeterCount() const override { return grMeters; }

    int extraStateSize() const override { return (int) extra.size(); }
    double getExtraState(int index) const override { return extra[(size_t) index]; }
    void setExtraState(int index, double value) override { extra[(size_t) index] = value; }

    // The test sizes this: its length is the reported state size, and setExtraState() overwrites
    // without growing it, so an index must be below that length.
    std::vector<double> extra;

private:
    int type;
    std::string effectName;
    int keyIndex;
    int grMeters;
    // A deque because push_back leaves its existing elements in place; a growing vector would move
    // the strings and could leave the c_str() pointers in `infos` dangling.
    std::deque<std::string> texts;
    std::vector<ParamInfo> infos;
};
