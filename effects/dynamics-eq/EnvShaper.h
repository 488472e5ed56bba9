#pragma once

#include "effects/dynamics-eq/EnvShaperEffect.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/NoteValues.h"

/** A drawn gain curve played over and over on a note at the mixer tempo, or once per hit of a key
    signal: pumping, gating and swells in time with the song. */
class EnvShaper : public BuiltInEffect<EnvShaper, EnvShaperEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::envelopeShaper);

    static constexpr int maxPoints = 64, fewPoints = 16, tableSize = 512;

    enum Param
    {
        trigger,
        note,
        depth,
        smooth,
        offset,
        mix,
        threshold,
        hold,
        keyLowpass,
        keySource,
        firstPoint,
        curveResolution = firstPoint + maxPoints,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Trigger", .max = 1, .group = "TIMING", .step = 1, .choices = "Tempo|Key"},
        {.name = "Note", .max = 21, .defaultValue = 10, .group = "TIMING", .step = 1, .choices = NoteValues::choices},
        {.name = "Depth", .max = 100, .defaultValue = 100, .unit = "%", .group = "TIMING"},
        {.name = "Smooth", .max = 50, .defaultValue = 3, .unit = "ms", .centre = 5, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Offset", .min = -100, .max = 100, .unit = "ms", .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "TIMING"},
        {.name = "Thr", .min = -60, .max = 0, .defaultValue = -25, .unit = "dB", .group = "KEY"},
        {.name = "Hold", .min = 20, .max = 500, .defaultValue = 120, .unit = "ms", .centre = 120, .decimals = 1, .group = "KEY", .step = 0.1f},
        {.name = "Key LP", .min = 40, .max = 2000, .defaultValue = 200, .unit = "Hz", .centre = 300, .group = "KEY"},
        {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"},
        {.name = "P1", .max = 100, .unit = "%", .group = "CURVE"},
        {.name = "P2", .max = 100, .defaultValue = 18, .unit = "%", .group = "CURVE"},
        {.name = "P3", .max = 100, .defaultValue = 40, .unit = "%", .group = "CURVE"},
        {.name = "P4", .max = 100, .defaultValue = 58, .unit = "%", .group = "CURVE"},
        {.name = "P5", .max = 100, .defaultValue = 72, .unit = "%", .group = "CURVE"},
        {.name = "P6", .max = 100, .defaultValue = 82, .unit = "%", .group = "CURVE"},
        {.name = "P7", .max = 100, .defaultValue = 89, .unit = "%", .group = "CURVE"},
        {.name = "P8", .max = 100, .defaultValue = 94, .unit = "%", .group = "CURVE"},
        {.name = "P9", .max = 100, .defaultValue = 97, .unit = "%", .group = "CURVE"},
        {.name = "P10", .max = 100, .defaultValue = 99, .unit = "%", .group = "CURVE"},
        {.name = "P11", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P12", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P13", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P14", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P15", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P16", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P17", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P18", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P19", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P20", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P21", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P22", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P23", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P24", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P25", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P26", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P27", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P28", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P29", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P30", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P31", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P32", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P33", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P34", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P35", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P36", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P37", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P38", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P39", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P40", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P41", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P42", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P43", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P44", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P45", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P46", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P47", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P48", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P49", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P50", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P51", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P52", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P53", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P54", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P55", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P56", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P57", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P58", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P59", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P60", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P61", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P62", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P63", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "P64", .max = 100, .defaultValue = 100, .unit = "%", .group = "CURVE"},
        {.name = "Curve Res", .max = 1, .group = "CURVE", .step = 1, .choices = "16 points|64 points"},
    };
    // clang-format on

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float meterRangeDb() const override { return 40.0f; }

    float meterValue() const noexcept override { return liveMeters[1].load(std::memory_order_relaxed); }
    float meterValue2() const noexcept override { return liveMeters[2].load(std::memory_order_relaxed); }

private:
    /** Rebuilds the curve table when the points or the resolution changed. Thread: audio. */
    void updateCurve() noexcept;

    double rate = 48000.0;
    double triggerCounter = 1.0e9;
    float gain = 1.0f;
    float keyEnvelope = 0.0f;
    float keyLowpassState = 0.0f;
    int holdCounter = 0;
    bool armed = true;
    bool curveValid = false;
    bool curveResolution64 = false;
    float curvePoints[maxPoints] = {};
    float curveTable[tableSize] = {};

    JUCE_LEAK_DETECTOR(EnvShaper)
};
