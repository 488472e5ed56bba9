#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

/** The 2x oversampling holder of the drive effects (Sub Booster, Megaphone, Distortion, Saturator,
    Analog Warmer): a stereo half-band polyphase IIR stage of maximum quality with integer latency, used
    while the best-quality processing switch of the effect's session is on.

    The stage is reset when oversampling starts again after a stretch without it (`primed`), so no
    stale filter memory from long ago leaks into the first oversampled block.
*/
struct Oversampler
{
    std::unique_ptr<juce::dsp::Oversampling<float>> stage;
    /** The stage's latency in whole samples at the host rate. */
    int latency = 0;
    /** Largest host-rate chunk the stage takes at once. */
    int blockSize = 1;
    bool primed = false;

    /** Replaces the stage by one for chunks of up to maxBlock samples. Thread: message. */
    void prepare(int maxBlock);

    /** True while there is a stage and best-quality processing (the `processing64` switch the effect
        follows) is on. Thread: any. */
    bool active(bool bestQuality) const noexcept;

    /** The latency the effect reports: the stage's while it is active, else 0. Thread: any. */
    int latencySamples(bool bestQuality) const noexcept { return active(bestQuality) ? latency : 0; }

    /** The frame every drive effect runs its kernel in: at the host rate in place while not active,
        else through the stage in chunks, the kernel seeing twice as many samples. The kernel is
        `void (float* left, float* right, int numSamples)`. Thread: audio (no locks, no allocation). */
    template <typename Kernel>
    void process(bool bestQuality, float* left, float* right, int numSamples, Kernel&& kernel)
    {
        if (!active(bestQuality))
        {
            primed = false;
            kernel(left, right, numSamples);
            return;
        }
        if (!primed)
        {
            stage->reset();
            primed = true;
        }
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int n = juce::jmin(blockSize, numSamples - start);
            float* channels[2] = {left + start, right + start};
            juce::dsp::AudioBlock<float> block(channels, 2, (size_t) n);
            auto up = stage->processSamplesUp(block);
            kernel(up.getChannelPointer(0), up.getChannelPointer(1), (int) up.getNumSamples());
            stage->processSamplesDown(block);
        }
    }
};
