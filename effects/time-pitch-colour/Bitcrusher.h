#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <cstdint>
#include <memory>

/** Word-length reduction with optional triangular dither, and sample-and-hold rate reduction that
    counts across blocks. */
class Bitcrusher : public BuiltInEffect<Bitcrusher>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::bitcrusher);

    enum Param
    {
        bits,
        downsample,
        dither,
        mix,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Bits", .min = 1, .max = 16, .defaultValue = 8, .group = "CRUSH", .step = 1},
        {.name = "Downsample", .min = 1, .max = 64, .defaultValue = 4, .unit = "x", .group = "CRUSH", .step = 1},
        {.name = "Dither", .max = 1, .group = "CRUSH", .step = 1, .choices = "Off|On"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    // clang-format on

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    /** Samples since the last hold, always below the hold length. */
    int sampleCounter = 0;
    float heldLeft = 0.0f, heldRight = 0.0f;
    uint32_t ditherSeed = 22222;

    JUCE_LEAK_DETECTOR(Bitcrusher)
};

/** A new Bitcrusher with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeBitcrusher();
