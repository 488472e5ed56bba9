#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/InsertEffect.h"

#include <memory>

/** The single-band, stereo-linked, feed-forward compressor (type id 4).

    The key (its own input, or the side-chain the engine sums from the key sources) may be high-pass
    filtered and drives an instantaneous peak detector in dB; the gain change is smoothed in dB with
    separate attack and release. No look-ahead, no latency.
*/
class Compressor : public InsertEffect
{
public:
    enum Param
    {
        threshold,
        ratio,
        knee,
        attack,
        release,
        makeup,
        mix,
        keyHp,
        keyListen,
        keySource,
        numCompressorParams
    };

    Compressor();
    ~Compressor() override = default;

    int typeId() const override { return 4; }
    juce::String name() const override { return "Compressor"; }
    int numParams() const override { return numCompressorParams; }
    const ParamInfo& paramInfo(int index) const override;
    /** Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    int keySourceParamIndex() const override { return keySource; }
    /** Thread: audio (no locks, no allocation). */
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;

private:
    double rate = 48000.0;
    Biquad keyFilterLeft, keyFilterRight;
    float gainDb = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Compressor)
};

/** A new Compressor with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeCompressor();
