#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_core/juce_core.h>

#include "engine/BlockStats.h"
#include "pads/SamplePads.h"

class InsertEffect;

/** The one object that the audio device calls once per block.

    It owns every buffer and bus that the audio thread touches, the list of registered channels and
    their processing order. Each channel is a `Channel` record that lives inside its strip: the strip
    fills the record's targets, the engine reads them. One spin lock guards the channel graph:
    message-thread operations that change it record their name as the holder and take it; the block
    only tries it once and leaves the block silent when it is busy.
*/
class alignas(128) AudioEngine : public juce::AudioIODeviceCallback
{
public:
    struct Channel;

    /** A half-open range of `orderList` whose channels may run in parallel. */
    struct Level
    {
        int begin = 0;
        int end = 0;
    };

    /** One of the four Output Router device outputs of the master section. */
    struct DeviceOut
    {
        juce::String deviceName;
        float gainDb = 0.0f;
        float delayMs = 0.0f;
        bool enabled = false;
        float gainReached = 1.0f;
        std::vector<float> delayRing;
        int ringLength = 0;
        int ringWrite = 0;
    };

    static constexpr int statsRingSize = 128;
    static constexpr int numDeviceOuts = 4;
    static constexpr int numPlayerOuts = 8;
    static constexpr int maxHardwareChannels = 512;
    static constexpr int minMaxBlock = 512;

    AudioEngine();
    ~AudioEngine() override;

    // Device callbacks.
    /** The block. Thread: audio (no locks, no allocation). */
    void audioDeviceIOCallbackWithContext(const float* const* inputChannelData, int numInputChannels,
                                          float* const* outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext& context) override;
    /** Thread: message (the framework calls it before the device starts). */
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override;
    void audioDeviceStopped() override {}

    /** The process-wide engine, set once by the main window. Thread: message. */
    static void setInstance(AudioEngine* engine) noexcept;
    static AudioEngine* instance() noexcept;

    /** Registers a strip's channel with the process-wide instance. Thread: message. */
    static void addChannel(Channel& channel);
    /** Unregisters a strip's channel; removing one that is not registered changes nothing but the
        order signature. Thread: message. */
    static void removeChannel(Channel& channel);

    void addChannelToEngine(Channel& channel);
    void removeChannelFromEngine(Channel& channel);

    /** Thread: message. */
    void setMonitorChannel(Channel* channel);
    /** Installs, replaces or removes (null) the monitor effect; the engine takes ownership.
        Thread: message. */
    void setMonitorEffect(std::unique_ptr<InsertEffect> effect);

    /** Asks for the processing order and latency compensation to be rebuilt soon. Thread: message. */
    void requestOrderUpdate();
    /** Rebuilds the processing order when the channel graph changed. Thread: message. */
    void updateOrder();
    /** Recomputes latency compensation. Thread: message. */
    void updatePdc();

    /** Copies of the newest statistics records, oldest first. Thread: message. */
    std::vector<BlockStats> recentBlockStats() const;
    /** Thread: audio (no locks, no allocation). */
    void pushBlockStats(BlockStats stats) noexcept;

    /** Names one of the four device outputs (index clamped to 0..3); empty disables it. Thread: message. */
    void setDeviceOut(int index, const juce::String& deviceName);
    const DeviceOut& deviceOut(int index) const noexcept { return deviceOuts[(size_t) juce::jlimit(0, 3, index)]; }

    void setPlayerOutIds(const std::vector<int>& ids);
    std::vector<int> playerOutIds() const;
    /** The media player's linear output gain, followed by a second gain factor. */
    float& playerGain() noexcept { return playerGains[0]; }

    SamplePads& samplePads() noexcept { return pads; }

    /** The number of logical processors minus one, limited to 1..255. */
    static int defaultWorkerCount();
    static int defaultWorkerCountFor(int logicalProcessors) noexcept;

    // Read-only views for the message thread and tests.
    const std::vector<Channel*>& getChannels() const noexcept { return channels; }
    const std::vector<Channel*>& getOrderList() const noexcept { return orderList; }
    const std::vector<Level>& getLevels() const noexcept { return levels; }
    int getNonMasterCount() const noexcept { return nonMasterCount; }
    int getMaxBlock() const noexcept { return maxBlock; }
    double getSampleRate() const noexcept { return sampleRate; }
    Channel* getMonitorChannel() const noexcept { return monitorChannel.load(); }
    InsertEffect* getMonitorEffect() const noexcept { return monitorEffect.get(); }
    const char* getLockHolder() const noexcept { return lockHolder.load(); }
    /** True when nobody holds the engine lock at this moment (one try, as the block does). */
    bool engineLockIsFree() noexcept
    {
        if (!engineLock.tryEnter())
            return false;
        engineLock.exit();
        return true;
    }
    int inputMapAt(int index) const noexcept { return inputMap[(size_t) index]; }
    int outputMapAt(int index) const noexcept { return outputMap[(size_t) index]; }

    std::atomic<bool> orderUpdatePending{false};
    std::shared_ptr<bool> aliveToken = std::make_shared<bool>(true);
    std::atomic<int> overruns{0};
    std::atomic<int> skippedLockBlocks{0};
    std::atomic<int> nanResets{0};
    std::atomic<juce::int64> forkedLevels{0};
    bool rotateLanes = false;
    std::atomic<float> smoothedBlockUs{0.0f}, smoothedForkedUs{0.0f};
    std::atomic<float> peakLoad{0.0f};
    std::atomic<juce::int64> lastCallbackTicks{0};
    float preChannelsUs = 0.0f, channelsUs = 0.0f, postChannelsUs = 0.0f;
    std::atomic<juce::int64> processedBlocks{0};
    juce::String serialReport;
    juce::String loopReport;
    std::vector<juce::int64> orderSignature;
    std::atomic<juce::int64> callbackCount{0};
    std::atomic<double> deviceRate{48000.0};
    std::atomic<int> deviceMaxBlock{minMaxBlock};
    std::atomic<int> playerOutputLatency{0};
    int workerCount = 0;
    bool poolRunning = false;

    /** Scope guard for message-thread holders of the engine lock: records the holder's name first. */
    class LockHolder
    {
    public:
        LockHolder(AudioEngine& e, const char* name) : engine(e)
        {
            engine.lockHolder.store(name);
            engine.engineLock.enter();
        }
        ~LockHolder() { engine.engineLock.exit(); }

    private:
        AudioEngine& engine;
        JUCE_DECLARE_NON_COPYABLE(LockHolder)
    };

private:
    void prepareBlockBuffers();

    std::array<BlockStats, statsRingSize> blockStats{};
    std::atomic<int> blockStatsCount{0};
    std::atomic<const char*> lockHolder{""};

    juce::SpinLock engineLock;
    std::vector<Channel*> channels;
    std::vector<Channel*> orderList;
    std::vector<Level> levels;
    std::vector<int> jobSlots;
    std::vector<int> jobPermutation;
    int nonMasterCount = 0;

    std::unique_ptr<InsertEffect> monitorEffect;
    InsertEffect* monitorEffectActive = nullptr;
    std::atomic<Channel*> monitorChannel{nullptr};
    std::vector<float> monitorLeft, monitorRight;

    SamplePads pads;

    float playerGains[2] = {1.0f, 1.0f};
    int playerOutIdSlots[numPlayerOuts] = {};
    std::array<DeviceOut, numDeviceOuts> deviceOuts;

    double sampleRate = 48000.0;
    std::array<int, maxHardwareChannels> inputMap;
    std::array<int, maxHardwareChannels> outputMap;
    int maxBlock = 0;

    static std::atomic<AudioEngine*> processInstance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioEngine)
};

#include "engine/AudioEngineChannel.h"
