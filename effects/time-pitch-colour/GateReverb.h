#pragma once

#include "effects/time-pitch-colour/ReverbWrapper.h"

/** The gated reverb: the shared engine with fixed diffusion and modulation, whose wet signal a gate
    cuts. The gate opens within half a millisecond when its key (the input, or a side-chain) passes the
    threshold, holds, then closes linearly over "Release"; the engine keeps running while it is shut, so
    a reopening gate lets the current tail through.

    Meters: `gainReductionDb` the lowest gate gain of the block in dB (-60 shut), `liveMeters[1]` the key
    level in dB.
*/
class GateReverb : public ReverbWrapper<GateReverb>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::gateReverb);

    enum Param
    {
        mode,
        preDelay,
        size,
        decay,
        threshold,
        hold,
        release,
        damping,
        width,
        loCut,
        hiCut,
        mix,
        keySource,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Mode", .max = 2, .defaultValue = 2, .group = "SPACE", .step = 1, .choices = "Room|Hall|Plate"},
        {.name = "Pre-Delay", .max = 100, .defaultValue = 5, .unit = "ms", .centre = 20, .decimals = 1, .group = "SPACE", .step = 0.1f},
        {.name = "Size", .max = 100, .defaultValue = 70, .unit = "%", .group = "SPACE"},
        {.name = "Decay", .min = 0.5f, .max = 6, .defaultValue = 2.5f, .unit = "s", .centre = 2, .decimals = 2, .group = "SPACE"},
        {.name = "Threshold", .min = -60, .max = 0, .defaultValue = -30, .unit = "dB", .decimals = 1, .group = "GATE"},
        {.name = "Hold", .min = 10, .max = 1000, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "GATE", .step = 0.1f},
        {.name = "Release", .min = 1, .max = 500, .defaultValue = 40, .unit = "ms", .centre = 60, .decimals = 1, .group = "GATE", .step = 0.1f},
        {.name = "Damping", .max = 100, .defaultValue = 35, .unit = "%", .group = "TONE"},
        {.name = "Width", .max = 100, .defaultValue = 100, .unit = "%", .group = "TONE"},
        {.name = "Lo Cut", .min = 20, .max = 1000, .defaultValue = 150, .unit = "Hz", .centre = 200, .group = "TONE"},
        {.name = "Hi Cut", .min = 1000, .max = 20000, .defaultValue = 9000, .unit = "Hz", .centre = 6000, .group = "TONE"},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
        {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"},
    };
    // clang-format on

    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float meterRangeDb() const override { return 60.0f; }

private:
    friend ReverbWrapper<GateReverb>;
    void prepareOwn() noexcept {}
    /** Shuts the gate. */
    void resetOwn() noexcept;

    float keyEnvelope = 0.0f;
    float gateGain = 0.0f;
    int holdCounter = 0;

    JUCE_LEAK_DETECTOR(GateReverb)
};
