#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Four-times oversampling of many channels by the framework's two half-band polyphase IIR stages of
    maximum quality without latency rounding (`juce::dsp::Oversampling` with those settings), giving the
    same samples to the bit. Each allpass section waits on its own result of the sample before, so the
    framework's pass over one channel's whole block after another leaves the processor waiting on that
    chain; here four channels take each step together, one in each lane.
*/
class FourTimesOversampler
{
public:
    /** Makes the stages for `numChannels` channels and chunks of up to `maxBlock` samples, and resets.
        Thread: message. */
    void prepare(int numChannels, int maxBlock);

    /** Clears the filters' memory. Thread: audio (no locks, no allocation). */
    void reset() noexcept;

    /** The delay the two stages add, in samples at the base rate, as the framework reports it. */
    float latencyInSamples() const noexcept { return latency; }

    /** Oversamples `n` (up to maxBlock) samples of each channel into its four times as many samples.
        Thread: audio (no locks, no allocation). */
    void processUp(const float* const* channels, int n) noexcept;

    /** The oversampled samples of a channel after `processUp`, to be worked on in place. */
    float* upSamples(int channel) noexcept;

    /** Brings the oversampled samples back down into `n` samples of each channel. Thread: audio (no locks,
        no allocation). */
    void processDown(float* const* channels, int n) noexcept;

private:
    /** One half-band stage: the allpass sections of the direct path, then those of the delayed path. */
    struct Stage
    {
        std::vector<float> upCoefficients, downCoefficients;
        int upDirect = 0, downDirect = 0;
        /** The section memories, side by side: of four channels at a time, a lane each, where the
            processor has four-lane steps, else of one channel after another. */
        std::vector<float> upMemory, downMemory, downDelay;
        /** What a lane without a channel reads and writes. */
        std::vector<float> silence, spare;
        /** Each channel's twice as many samples, `capacity` apart. */
        std::vector<float> samples;
        int capacity = 0;

        void prepare(float upTransition, float upStopDb, float downTransition, float downStopDb,
                     int numChannels, int maxInput);
        void reset() noexcept;
        float* channel(int c) noexcept { return samples.data() + (size_t) c * (size_t) capacity; }
        void up(const float* const* in, int numChannels, int n) noexcept;
        void down(float* const* out, int numChannels, int n) noexcept;
    };

    Stage stages[2];
    int channelCount = 0;
    float latency = 0.0f;
    /** The first stage's channels, as the second stage reads and writes them. */
    std::vector<float*> middle;

    JUCE_LEAK_DETECTOR(FourTimesOversampler)
};
