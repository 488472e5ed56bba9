/*
 * Gives code that asks an audio device for its figures fixed answers to work with. The constructor
 * sets block size, rate and active channels, and the query methods read them back from public
 * fields, so a test may change a field and the next query follows. Opening, starting and stopping
 * leave those fields alone.
 */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** A device of the test's own making: reports the block size, rate and active channels it is given,
    and never runs a callback by itself. */
class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice(int blockSize, double rate, int numInputs = 2, int numOutputs = 2)
        : juce::AudioIODevice("Fake device", "Fake"), block(blockSize), sampleRate(rate)
    {
        /* Channels are active from bit 0 up: three inputs set bits 0 to 2. */
        activeInputs.setRange(0, numInputs, true);
        activeOutputs.setRange(0, numOutputs, true);
    }

    juce::StringArray getOutputChannelNames() override
    {
        /* The highest bit of an empty set is -1, so no active channels gives no names. */
        return names(activeOutputs.getHighestBit() + 1, "Out ");
    }
    juce::StringArray getInputChannelNames() override
    {
        return names(activeInputs.getHighestBit() + 1, "In ");
    }
    juce::Array<double> getAvailableSampleRates() override { return {sampleRate}; }
    juce::Array<int> getAvailableBufferSizes() override { return {block}; }
    int getDefaultBufferSize() override { return block; }
    /* An empty string is JUCE's sign of success, so opening succeeds whatever is asked, and the
       requested channels, rate and size are ignored. */
    juce::String open(const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
    void close() override {}
    bool isOpen() override { return true; }
    void start(juce::AudioIODeviceCallback*) override {}
    void stop() override {}
    bool isPlaying() override { return false; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return outputLatency; }
    int getInputLatencyInSamples() override { return 0; }

    int block;
    double sampleRate;
    int outputLatency = 0;
    juce::BigInteger activeInputs, activeOutputs;

private:
    static juce::StringArray names(int count, const juce::String& prefix)
    {
        juce::StringArray result;
        for (int i = 0; i < count; ++i)
            result.add(prefix + juce::String(i + 1));
        return result;
    }
};
