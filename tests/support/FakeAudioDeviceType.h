#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

/** What one fake output device offers. */
struct FakeDeviceSetup
{
    juce::String name;
    int outputs = 2;
    juce::Array<double> rates{44100.0, 48000.0};
    int bufferSize = 256;
    bool refusesToOpen = false;
    /** Frames per callback when it differs from the buffer size the device reports (0: the same). */
    int callbackFrames = 0;
    /** The first openings that find no output connected, as a sound server's device may while the
        server has not yet shown the connections it made. */
    int unconnectedOpens = 0;
};

/** An output device without hardware: once started, its callback runs on a thread of its own, one
    block each time the test pumps it, and everything it plays is recorded per channel. */
class PumpedOutputDevice : public juce::AudioIODevice
{
public:
    explicit PumpedOutputDevice(const FakeDeviceSetup& setup);
    ~PumpedOutputDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override { return {}; }
    juce::Array<double> getAvailableSampleRates() override { return setup.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return {setup.bufferSize}; }
    int getDefaultBufferSize() override { return setup.bufferSize; }
    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate,
                      int bufferSize) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return {}; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** Runs that many blocks on the device's thread and returns once they have run. */
    void pump(int blocks);
    /** Everything played on an active output channel since start (or the last clear). */
    std::vector<float> recorded(int activeChannel) const;
    void clearRecording();
    int numActiveOutputs() const { return activeOutputs.countNumberOfSetBits(); }

    /** The open fake device of that name, or null. */
    static PumpedOutputDevice* findOpen(const juce::String& name);
    static int numOpen(const juce::String& name);
    /** How many devices of that name were opened since the last reset. */
    static int timesOpened(const juce::String& name);
    static void resetCounts();

private:
    void run();

    FakeDeviceSetup setup;
    bool opened = false;
    double rate = 0.0;
    int bufferSize = 0;
    juce::BigInteger activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;

    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake, done;
    int pendingBlocks = 0;
    bool quit = false;
    std::vector<std::vector<float>> recording;
};

/** A device type listing fake output devices, for code that opens devices through a device type. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType(std::vector<FakeDeviceSetup> setups);

    void scanForDevices() override { scanned = true; }
    juce::StringArray getDeviceNames(bool wantInputNames) const override;
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override;

private:
    std::vector<FakeDeviceSetup> setups;
    bool scanned = false;
};
