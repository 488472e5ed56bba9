// The output fade of the whole mix and the message thread's wait for the audio thread's answer.
#include "engine/AudioEngineChannel.h"

juce::uint32 AudioEngine::setOutputFade(float target, float stepPerSample) noexcept
{
    // A zero or negative step is lifted to 1.0e-7, so the gain still creeps to its target and the
    // request can be acknowledged.
    fadeStep.store(juce::jmax(1.0e-7f, stepPerSample), std::memory_order_relaxed);
    fadeTarget.store(juce::jlimit(0.0f, 1.0f, target), std::memory_order_relaxed);
    // The release half of this increment publishes both relaxed stores above; applyOutputFade
    // reads the serial with acquire first and so sees this target or a later one.
    return fadeRequested.fetch_add(1, std::memory_order_acq_rel) + 1;
}

bool AudioEngine::outputFadeReached(juce::uint32 serial) const noexcept
{
    // Serials wrap; a difference within half the range is the order.
    return (juce::int32)(fadeAcknowledged.load(std::memory_order_acquire) - serial) >= 0;
}

void AudioEngine::applyOutputFade(float* const* outputs, int numOutputs, int numSamples) noexcept
{
    const auto serial = fadeRequested.load(std::memory_order_acquire);
    const float target = fadeTarget.load(std::memory_order_relaxed);
    // A gain resting below 1 has to be applied in each block, so the loop is skipped just when the
    // gain stands at a target of 1.
    if (fadeGain != target || fadeGain < 1.0f)
    {
        const float step = fadeStep.load(std::memory_order_relaxed);
        float gain = fadeGain;
        for (int i = 0; i < numSamples; ++i)
        {
            gain = gain < target ? juce::jmin(target, gain + step) : juce::jmax(target, gain - step);
            for (int ch = 0; ch < numOutputs; ++ch)
                if (outputs[ch] != nullptr)
                    outputs[ch][i] *= gain;
        }
        fadeGain = gain;
        fadeGainReached.store(gain, std::memory_order_relaxed);
    }
    if (fadeGain == target)
        fadeAcknowledged.store(serial, std::memory_order_release);
}

bool AudioEngine::callbacksRunning() const noexcept
{
    const auto last = lastCallbackTicks.load(std::memory_order_relaxed);
    if (last == 0)
        return false;
    const auto age = juce::Time::highResolutionTicksToSeconds(juce::Time::getHighResolutionTicks() - last);
    return age < 0.2;
}

// Blocks the calling thread, so it must not run on the audio thread it waits for. The test runs
// once more on the way out, so an answer that arrives at the limit still counts.
bool AudioEngine::awaitAudioThread(const std::function<bool()>& done, int limitMs) const
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax(0, limitMs);
    while (!done())
    {
        // Nothing calls in: nothing is sounding, so nothing needs to ramp.
        if (!callbacksRunning() || juce::Time::getMillisecondCounter() >= deadline)
            return done();
        juce::Thread::yield();
    }
    return true;
}
