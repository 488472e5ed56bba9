#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/InsertEffect.h"

#include <cstdint>
#include <memory>
#include <vector>

/** The noise gate of an insert slot (type id 2).

    Opens while its detector (own input or side-chain key, through optional key filters) is above the
    threshold and falls by the range after the hold once the detector drops below threshold less
    hysteresis. A short look-ahead delays the audio so the gate is already open when a transient
    arrives; the delay is reported as latency and follows the application's live mode unless the
    "Live Mode" parameter keeps it always on.
*/
class Gate : public InsertEffect
{
public:
    enum Param
    {
        threshold,
        range,
        hysteresis,
        attack,
        hold,
        release,
        lookahead,
        keyHp,
        keyLp,
        keyListen,
        keySource,
        liveMode,
        numGateParams
    };

    Gate();
    ~Gate() override = default;

    int typeId() const override { return 2; }
    juce::String name() const override { return "Gate"; }
    int numParams() const override { return numGateParams; }
    const ParamInfo& paramInfo(int index) const override;
    /** Sizes the look-ahead rings for 10 ms at the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** The look-ahead in samples; 0 before prepare or while live mode drops it. Thread: any. */
    int latencySamples() const override;
    int keySourceParamIndex() const override { return keySource; }
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    float meterRangeDb() const override { return 60.0f; }

private:
    double rate = 48000.0;
    int delayMask = 0;
    std::vector<float> delayLeft, delayRight;
    Biquad keyHpLeft, keyHpRight, keyLpLeft, keyLpRight;
    uint64_t writeCounter = 0;
    float envelope = 0.0f;
    float gain = 0.0f;
    bool open = false;
    int holdCounter = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Gate)
};

/** A new Gate with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeGate();
