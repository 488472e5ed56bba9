#pragma once

#include "effects/dynamics-eq/TapeStopEffect.h"
#include "effects/framework/BuiltInEffect.h"
#include "effects/framework/DelayLine.h"

/** A turntable or tape machine losing power: the signal slows to a standstill, holds, and spins back up,
    on the "Stop" switch or on a window of beats every few bars. It plays from a 12-second line whose
    read position trails further the slower the motor runs, then crossfades back to the live signal. */
class TapeStop : public BuiltInEffect<TapeStop, TapeStopEffect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::tapeStop);

    enum Param
    {
        stop,
        trigger,
        motor,
        stopTime,
        curve,
        hold,
        startTime,
        toneLoss,
        wobble,
        mix,
        out,
        every,
        at,
        length,
        paramCount
    };

    enum State
    {
        running,
        stopping,
        stopped,
        starting,
        settling
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Stop", .max = 1, .group = "TRIGGER", .step = 1, .choices = "Off|On"},
        {.name = "Trigger", .max = 2, .group = "TRIGGER", .step = 1, .choices = "Hold|Toggle|Tempo"},
        {.name = "Motor", .max = 1, .group = "MOTOR", .step = 1, .choices = "Turntable|Tape"},
        {.name = "Stop Time", .min = 0.05f, .max = 5, .defaultValue = 1.2f, .unit = "s", .centre = 1, .decimals = 2, .group = "MOTOR"},
        {.name = "Curve", .min = -100, .max = 100, .defaultValue = 35, .group = "MOTOR"},
        {.name = "Hold", .max = 4, .defaultValue = 0.3f, .unit = "s", .decimals = 2, .group = "MOTOR"},
        {.name = "Start Time", .min = 0.05f, .max = 3, .defaultValue = 0.4f, .unit = "s", .centre = 0.6f, .decimals = 2, .group = "MOTOR"},
        {.name = "Tone Loss", .max = 100, .defaultValue = 40, .unit = "%", .group = "CHARACTER", .enableParam = motor, .enableValue = 1},
        {.name = "Wobble", .max = 100, .defaultValue = 10, .unit = "%", .group = "CHARACTER", .enableParam = motor, .enableValue = 1},
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "CHARACTER"},
        {.name = "Out", .min = -24, .max = 12, .unit = "dB", .decimals = 1, .group = "CHARACTER"},
        {.name = "Every", .max = 3, .defaultValue = 1, .group = "TEMPO TRIGGER", .step = 1, .choices = "1 bar|2 bars|4 bars|8 bars", .enableParam = trigger, .enableValue = 2},
        {.name = "At", .max = 3, .defaultValue = 3, .group = "TEMPO TRIGGER", .step = 1, .choices = "Beat 1|Beat 2|Beat 3|Beat 4", .enableParam = trigger, .enableValue = 2},
        {.name = "Length", .max = 4, .defaultValue = 2, .group = "TEMPO TRIGGER", .step = 1, .choices = "1/8|1/4|1/2|1 bar|2 bars", .enableParam = trigger, .enableValue = 2},
    };
    // clang-format on

    /** Sizes the 12-second lines and switches "Stop" off. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Thread: audio (no locks, no allocation). */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    float meterValue() const noexcept override { return gainReductionDb.load(std::memory_order_relaxed); }
    int stateValue() const noexcept override
    {
        return (int) std::lround(liveMeters[1].load(std::memory_order_relaxed));
    }
    float meterValue2() const noexcept override { return liveMeters[2].load(std::memory_order_relaxed); }

private:
    double rate = 48000.0;
    DelayLine lineLeft, lineRight;
    int holdCount = 0;
    int state = running;
    float progress = 0.0f, settle = 0.0f, wobblePhase = 0.0f;
    float outGain = -1.0f, wetGain = 1.0f, dryGain = 0.0f;
    double lag = 0.0;
    float toneLeft = 0.0f, toneRight = 0.0f;

    JUCE_LEAK_DETECTOR(TapeStop)
};
