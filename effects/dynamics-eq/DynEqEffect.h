#pragma once

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/BuiltInEffect.h"

namespace DynEq
{
/** What the dynamic EQ's editors read: the live gain change of each band. */
class Info
{
public:
    virtual ~Info() = default;
    /** Smoothed dynamic gain change of band 0..5 in dB (negative while cutting); 0 for other bands
        and for bands without dynamics. Thread: any. */
    virtual float bandValue(int band) const noexcept = 0;
};

/** Per band: Dynamics, Threshold, Ratio, Attack, Release, Range. */
static constexpr int paramsPerBand = 6;
static constexpr int firstDynamicsIndex = EqLayout::numParams;
static constexpr int keySourceIndex = firstDynamicsIndex + EqLayout::numBands * paramsPerBand;
static constexpr int numParams = keySourceIndex + 1;

/** The EQ's 38 records, then six bands of dynamics, then the key source. */
struct Table
{
    ParamInfo rows[numParams];
};

#define TESSARO_DYNEQ_BAND_NAMES(n)                                                                          \
    "B" #n " Dynamics", "B" #n " Threshold", "B" #n " Ratio", "B" #n " Attack", "B" #n " Release",           \
        "B" #n " Range"
constexpr const char* bandNames[EqLayout::numBands * paramsPerBand] = {
    TESSARO_DYNEQ_BAND_NAMES(1), TESSARO_DYNEQ_BAND_NAMES(2), TESSARO_DYNEQ_BAND_NAMES(3),
    TESSARO_DYNEQ_BAND_NAMES(4), TESSARO_DYNEQ_BAND_NAMES(5), TESSARO_DYNEQ_BAND_NAMES(6)};
#undef TESSARO_DYNEQ_BAND_NAMES
constexpr const char* bandGroups[EqLayout::numBands] = {"BAND 1", "BAND 2", "BAND 3",
                                                        "BAND 4", "BAND 5", "BAND 6"};

constexpr Table buildTable()
{
    Table t{};
    for (int i = 0; i < EqLayout::numParams; ++i)
        t.rows[i] = EqEffect::paramTable[i];
    // clang-format off
    constexpr ParamInfo band[paramsPerBand] = {
        {.max = 2, .step = 1, .choices = "Off|Compress|Expand"},
        {.min = -60, .max = 0, .defaultValue = -24, .unit = "dB", .decimals = 1},
        {.min = 1, .max = 20, .defaultValue = 3, .unit = ":1", .centre = 3, .decimals = 1},
        {.min = 0.1f, .max = 200, .defaultValue = 12, .unit = "ms", .centre = 10, .decimals = 1, .step = 0.1f},
        {.min = 10, .max = 2000, .defaultValue = 150, .unit = "ms", .centre = 150, .decimals = 1, .step = 0.1f},
        {.max = 24, .defaultValue = 12, .unit = "dB", .decimals = 1},
    };
    // clang-format on
    for (int b = 0; b < EqLayout::numBands; ++b)
        for (int k = 0; k < paramsPerBand; ++k)
        {
            auto& row = t.rows[firstDynamicsIndex + b * paramsPerBand + k];
            row = band[k];
            row.name = bandNames[b * paramsPerBand + k];
            row.group = bandGroups[b];
        }
    t.rows[keySourceIndex] = {
        .name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"};
    return t;
}

inline constexpr Table table = buildTable();
} // namespace DynEq

/** The parametric EQ with a dynamics section per band: a band set to "Compress" or "Expand" follows the
    level of its own frequency region (in the input or a side-chain key) and moves its gain down or up
    above the threshold. Its first 38 parameters are the EQ's, so the FX Chain can switch between the
    two without losing the EQ settings. Only the FX Chain's core creates it. */
class DynEqEffect : public BuiltInEffect<DynEqEffect>, public DynEq::Info
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::dynamicEq);
    static constexpr const ParamInfo (&paramTable)[DynEq::numParams] = DynEq::table.rows;

    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float bandValue(int band) const noexcept override;

private:
    /** The sub-block over which a dynamic band holds its gain. */
    static constexpr int dynamicSubBlock = 32;

    double rate = 48000.0;
    double sectionState[EqLayout::numSections][4] = {};
    Biquad detector[EqLayout::numBands];
    float envelope[EqLayout::numBands] = {};
    float offsetDb[EqLayout::numBands] = {};
    std::atomic<float> publishedBand[EqLayout::numBands] = {};

    JUCE_LEAK_DETECTOR(DynEqEffect)
};
