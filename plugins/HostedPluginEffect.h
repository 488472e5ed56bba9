#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "effects/framework/InsertEffect.h"
#include "plugins/InstrumentMidiQueue.h"
#include "plugins/PluginStateStore.h"

#include <atomic>
#include <memory>

/** One hosted plug-in instance as an insert effect: stereo (or mono) in place in chunks of the size it
    was prepared for, with a stereo side-chain key when the plug-in has one, MIDI for instruments, a
    play head that follows the mixer's beat clock, and its latency reported. The plug-in's gestures and
    its program and other state changes are counted, so its state is read back only after something
    changed. A parameter that moves without a gesture (the plug-in's own automation, a modulation) is
    counted once the plug-in has held still between two deliveries of moves (`settleOwnMoves`): a change
    it makes reaches the record promptly, while one that keeps moving is not taken on every delivery.
    The next read of the state reads such moves afresh in any case.
    Thread: message, but `processWithKey` and `process` on the audio thread (no locks, no allocation)
*/
class HostedPluginEffect : public InsertEffect, private juce::AudioProcessorListener
{
public:
    /** After construction the creator checks `layoutOk` and deletes an effect without a usable layout.
        The plug-in's states are kept in `states`, which outlives the effect. */
    HostedPluginEffect(std::unique_ptr<juce::AudioPluginInstance> instance, int typeId, bool instrument,
                       PluginStateStore& states);
    ~HostedPluginEffect() override;

    int typeId() const override { return hostedTypeId; }
    juce::String name() const override;
    int numParams() const override { return hasSideChain ? 1 : 0; }
    const ParamInfo& paramInfo(int index) const override;
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    void process(float* left, float* right, int numSamples) override;
    int latencySamples() const override;
    int keySourceParamIndex() const override { return hasSideChain ? 0 : -1; }
    void processWithKey(float* left, float* right, const float* keyLeft, const float* keyRight,
                        int numSamples) override;
    bool hasGainReduction() const override { return false; }

    /** The plug-in's state as the framework's base-64 memory-block text, read from the plug-in only
        after it reported a change. Thread: message */
    juce::String getStateText();
    /** The short "#ps:" key of `getStateText`. Thread: message */
    juce::String getStateKey();
    /** Restores a full state text; false, and nothing changed, for an empty or undecodable text.
        Thread: message */
    bool setStateText(const juce::String& text);

    juce::AudioPluginInstance* instance() const noexcept { return plugin.get(); }
    bool isInstrument() const noexcept { return instrument; }
    bool usesMonoLayout() const noexcept { return monoLayout; }
    bool hasKeyInput() const noexcept { return hasSideChain; }
    int preparedBlockSize() const noexcept { return preparedBlock; }
    int stateChanges() const noexcept { return changeCounter.load(); }
    /** Called as the moves of effects are delivered: when parameters moved without a gesture since the
        last call, asks to be called again with the next delivery; when they moved before that and have
        held still since, counts one state change and returns true. Thread: message */
    bool settleOwnMoves();
    /** The state was last read before the plug-in processed the change it had reported: a read now
        gives the newer one. Thread: message */
    bool stateReadEarly() const noexcept
    {
        return readAtBlock == changeBlockAtRead && processedBlocks.load() != readAtBlock;
    }

    /** The MIDI for an instrument; the channel's MIDI routing adds to it from any thread, the audio
        thread takes it out per chunk without a lock. */
    std::shared_ptr<InstrumentMidiQueue> midiCollector = std::make_shared<InstrumentMidiQueue>();
    /** The bytes of MIDI one chunk hands the plug-in at most; more waits for the next chunk. */
    static constexpr int midiBufferBytes = 4096;

    /** False when no stereo or mono layout could be had: the instance is unusable. */
    bool layoutOk = false;

    /** The play head given to the plug-in: the samples since the last preparation and the beat clock. */
    class Head : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override;
        std::atomic<juce::int64> samples{0};
        double rate = 48000.0;
    };
    Head head;

private:
    bool negotiateLayout();
    bool tryLayout(bool stereo, bool withKey);
    void countChange();

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override;
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int) override;
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int) override;

    std::atomic<int> changeCounter{0};
    /** Parameter moves made outside any gesture, and gestures open now; set from any thread. */
    std::atomic<juce::uint32> ownMoves{0};
    std::atomic<int> openGestures{0};
    /** The moves seen by the last `settleOwnMoves`, and whether some are not yet counted. */
    juce::uint32 ownMovesSeen = 0;
    bool ownMovesPending = false;
    /** A parameter moved since the state was last read; read by the message thread, set from any. */
    std::atomic<bool> parameterMoved{false};
    /** Blocks processed, and their count when the last change was reported. */
    std::atomic<juce::uint32> processedBlocks{0}, changeAtBlock{0};
    /** Block counts at the last read of the state and of the last change before it. */
    juce::uint32 readAtBlock = 0, changeBlockAtRead = 1;
    PluginStateStore& stateStore;
    juce::String stateText, stateKey;
    int stateCounterSeen = -1;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    int hostedTypeId = 0;
    bool monoLayout = false;
    bool prepared = false;
    bool instrument = false;
    bool hasSideChain = false;
    int mainChannels = 2;
    int blockSize = 512;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midiBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HostedPluginEffect)
};
