#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "engine/CableOutSink.h"

#include <vector>

/** The Output Router: sends the channel, at the point of the insert, to up to four further output devices
    of the computer, each with its own gain and delay, while the channel itself plays on ("Pass through")
    or falls silent ("Send only"). Each output writes into its route's FIFO; the shared device reads it on
    its own audio thread and clock. The device names are kept in the extra state, so a scene brings its
    devices back. */
class CableOutEffect : public BuiltInEffect<CableOutEffect>, public CableOut::Sink
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::outputRouter);

    enum Param
    {
        gain,
        mode,
        gain2,
        delay,
        delay2,
        gain3,
        gain4,
        delay3,
        delay4,
        paramCount
    };

    // Stored by position in scenes: the interleaved order stays.
    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Gain", .min = -60, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT ROUTER"},
        {.name = "Mode", .max = 1, .group = "OUTPUT ROUTER", .step = 1, .choices = "Pass through|Send only"},
        {.name = "Gain 2", .min = -60, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT ROUTER"},
        {.name = "Delay", .max = 1000, .unit = "ms", .decimals = 1, .group = "OUTPUT ROUTER", .step = 0.1f},
        {.name = "Delay 2", .max = 1000, .unit = "ms", .decimals = 1, .group = "OUTPUT ROUTER", .step = 0.1f},
        {.name = "Gain 3", .min = -60, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT ROUTER"},
        {.name = "Gain 4", .min = -60, .max = 12, .unit = "dB", .decimals = 1, .group = "OUTPUT ROUTER"},
        {.name = "Delay 3", .max = 1000, .unit = "ms", .decimals = 1, .group = "OUTPUT ROUTER", .step = 0.1f},
        {.name = "Delay 4", .max = 1000, .unit = "ms", .decimals = 1, .group = "OUTPUT ROUTER", .step = 0.1f},
    };
    // clang-format on

    static constexpr int extraStateValues = 64;
    /** Bytes of a stored device name, its closing zero included. */
    static constexpr int nameBytes = 96;

    /** The gain parameter of output 0..3. */
    static constexpr int gainIndex(int output) noexcept
    {
        return output == 0 ? 0 : (output == 1 ? 2 : output + 3);
    }
    /** The delay parameter of output 0..3. */
    static constexpr int delayIndex(int output) noexcept { return output < 2 ? output + 3 : output + 5; }

    /** Sizes the one-second delay lines and starts a new stream on every route. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    /** Thread: audio (no locks, no allocation). */
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    int extraStateSize() const override { return extraStateValues; }
    /** Six bytes of a stored name per value. Thread: message. */
    double getExtraState(int index) const override;
    /** Connects an output once the last value of its name arrives. Thread: message. */
    void setExtraState(int index, double value) override;

    juce::String deviceName(int output) const override;
    bool setDeviceName(int output, const juce::String& name) override;
    bool isConnected(int output) const override;
    CableOut::Route& route(int output) override;

    /** The devices hear nothing while the flag is raised (the session's private jam room); none given,
        they always hear the channel. Thread: message. */
    void followPrivateRoom(const std::atomic<bool>* flag) noexcept { privateRoomFlag.store(flag); }

    /** The shared devices the outputs connect among, handed in by the strip that holds the effect from
        its engine; the stored names connect now. Thread: message. */
    void useDevices(CableOut::Devices* devices);

    /** The output's delay in samples at the prepared rate. Thread: any. */
    int delaySamples(int output) const noexcept;

    /** The name as stored: cut by whole characters to at most 95 bytes of UTF-8. */
    static juce::String storedForm(const juce::String& name);

private:
    static int clampOutput(int output) noexcept { return juce::jlimit(0, numOutputs - 1, output); }
    float targetGain(int output) const noexcept;

    double rate = 48000.0;
    std::vector<float> delayLine[numOutputs];
    int delayLength = 0;
    int writePosition[numOutputs] = {};
    int currentDelay[numOutputs] = {};
    int previousDelay[numOutputs] = {};
    float crossfade[numOutputs] = {};
    float smoothedGain[numOutputs] = {1.0f, 1.0f, 1.0f, 1.0f};
    juce::String names[numOutputs];
    std::atomic<bool> enabled[numOutputs] = {};
    double extraState[extraStateValues] = {};
    CableOut::Route routes[numOutputs];
    std::atomic<const std::atomic<bool>*> privateRoomFlag{nullptr};

    JUCE_LEAK_DETECTOR(CableOutEffect)
};
