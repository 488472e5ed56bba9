/*
 * Runs one plug-in on a left and right channel pair. The constructor settles a bus layout,
 * `prepare` then sizes the buffers and starts the plug-in, and until that has succeeded the
 * processing calls return at once. Each call is cut into chunks no longer than the prepared block.
 * Meanwhile the listener callbacks turn the plug-in's reports into atomic counters. `getStateText`
 * and `settleOwnMoves` compare these with the values they last saw, and with the count of
 * processed calls, to decide whether the state has to be read again.
 */
#include "plugins/HostedPluginEffect.h"

#include "effects/framework/EffectEdit.h"
#include "engine/BeatClock.h"
#include "plugins/PluginStateStore.h"

#include <cmath>

namespace
{
// Holds nothing that belongs to one plug-in, so all instances share it. `numParams` offers it only
// when a side chain was negotiated.
const ParamInfo keySourceInfo{.name = "Key Source",
                              .min = 0.0f,
                              .max = 6000.0f,
                              .defaultValue = 0.0f,
                              .group = "KEY",
                              .step = 1.0f,
                              .choices = "@key"};

} // namespace

HostedPluginEffect::HostedPluginEffect(std::unique_ptr<juce::AudioPluginInstance> instance, int typeId,
                                       bool isInstrument, PluginStateStore& states)
    : stateStore(states), plugin(std::move(instance)), hostedTypeId(typeId), instrument(isInstrument)
{
    layoutOk = plugin != nullptr && negotiateLayout();
    // Has to follow the negotiation, which sets `hasSideChain`: without it the effect has no
    // parameter to give a default.
    if (hasSideChain)
        loadDefaults();
    // Registered last, so what the plug-in reports while its layouts are tried is not counted as a
    // change of state.
    if (plugin != nullptr)
        plugin->addListener(this);
}

HostedPluginEffect::~HostedPluginEffect()
{
    if (plugin != nullptr)
    {
        // The listener and the play head both point into this object, so they are detached before
        // the plug-in is released and destroyed.
        plugin->removeListener(this);
        plugin->setPlayHead(nullptr);
        plugin->releaseResources();
    }
    plugin.reset();
}

juce::String HostedPluginEffect::name() const
{
    return plugin != nullptr ? plugin->getName() : juce::String("Plug-In");
}

const ParamInfo& HostedPluginEffect::paramInfo(int) const
{
    return keySourceInfo;
}

int HostedPluginEffect::latencySamples() const
{
    return plugin != nullptr ? juce::jmax(0, plugin->getLatencySamples()) : 0;
}

// Starts from the plug-in's current layout, so buses that `negotiateLayout` managed to disable
// stay disabled. The caller makes sure that there is a first output bus and, for an effect, a
// first input bus. An instrument ignores `withKey`.
bool HostedPluginEffect::tryLayout(bool stereo, bool withKey)
{
    auto layout = plugin->getBusesLayout();
    const int inputs = layout.inputBuses.size(), outputs = layout.outputBuses.size();
    const auto set = stereo ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::mono();
    layout.outputBuses.getReference(0) = set;
    if (!instrument)
    {
        layout.inputBuses.getReference(0) = set;
        if (inputs > 1)
            layout.inputBuses.getReference(1) =
                withKey ? juce::AudioChannelSet::stereo() : juce::AudioChannelSet::disabled();
    }
    if (layout.inputBuses.size() != inputs || layout.outputBuses.size() != outputs)
        return false;
    return plugin->checkBusesLayoutSupported(layout) && plugin->setBusesLayout(layout);
}

// Effects are tried in the order stereo with key, mono with key, stereo without, mono without. A
// plug-in that takes a key only in mono therefore runs in mono, even if it could do stereo without
// the key.
bool HostedPluginEffect::negotiateLayout()
{
    auto layout = plugin->getBusesLayout();
    if (layout.outputBuses.isEmpty())
        return false;
    if (instrument)
    {
        for (auto& in : layout.inputBuses)
            in = juce::AudioChannelSet::disabled();
        for (int i = 1; i < layout.outputBuses.size(); ++i)
            layout.outputBuses.getReference(i) = juce::AudioChannelSet::disabled();
        // The result is not needed: if the plug-in refuses, `tryLayout` goes on from the layout it
        // kept.
        plugin->setBusesLayout(layout);
        if (tryLayout(true, false))
            return true;
        if (tryLayout(false, false))
            return monoLayout = true;
        // An instrument that refuses both layouts keeps its own and is read as stereo, from the
        // first two channels of the buffer.
        return plugin->getTotalNumOutputChannels() > 0;
    }
    if (layout.inputBuses.isEmpty())
        return false;
    for (int i = 1; i < layout.outputBuses.size(); ++i)
        layout.outputBuses.getReference(i) = juce::AudioChannelSet::disabled();
    // Starts at 2, as input bus 1 may still become the key.
    for (int i = 2; i < layout.inputBuses.size(); ++i)
        layout.inputBuses.getReference(i) = juce::AudioChannelSet::disabled();
    plugin->setBusesLayout(layout);
    for (const bool withKey : {true, false})
    {
        if (withKey && layout.inputBuses.size() < 2)
            continue;
        for (const bool stereo : {true, false})
            if (tryLayout(stereo, withKey))
            {
                monoLayout = !stereo;
                // Also the index of the first key channel in the buffer: 1 in mono, 2 in stereo.
                mainChannels = stereo ? 2 : 1;
                hasSideChain = withKey;
                return true;
            }
    }
    return false;
}

void HostedPluginEffect::prepare(double sampleRate, int maxBlock)
{
    const int block = juce::jmax(maxBlock, 64);
    // Repeating the same setup must not restart the plug-in or set its sample position back to
    // zero.
    if (prepared && layoutOk && juce::approximatelyEqual(sampleRate, preparedRate) && block == preparedBlock)
        return;
    head.rate = sampleRate;
    // The parameter hides the member of the same name, hence `this->`.
    this->sampleRate.store(sampleRate);
    // Stays false until the last line, so the return for an unusable layout leaves processing
    // switched off.
    prepared = false;
    blockSize = block;
    head.samples = 0;
    if (!layoutOk)
        return;
    plugin->releaseResources();
    plugin->setRateAndBufferSizeDetails(sampleRate, block);
    plugin->setPlayHead(&head);
    plugin->prepareToPlay(sampleRate, block);
    midiCollector->setSampleRate(sampleRate);
    // Never fewer than two, because `processWithKey` takes pointers to channels 0 and 1 in mono as
    // well. Mono with a stereo key has 3 inputs and 1 output, which gives 3 channels; stereo with
    // a key gives 4.
    const int channels =
        juce::jmax(2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());
    if (buffer.getNumChannels() != channels || buffer.getNumSamples() != blockSize)
        buffer.setSize(channels, blockSize);
    midiBuffer.ensureSize((size_t) midiBufferBytes);
    preparedBlock = block;
    preparedRate = sampleRate;
    prepared = true;
}

void HostedPluginEffect::reset()
{
    if (plugin == nullptr)
        return;
    plugin->reset();
    if (instrument && midiCollector != nullptr)
    {
        // These go through the queue like any other message, so the plug-in gets them with a
        // following chunk, not during this call.
        for (int channel = 1; channel <= 16; ++channel)
            midiCollector->add(juce::MidiMessage::allSoundOff(channel));
    }
}

void HostedPluginEffect::process(float* left, float* right, int numSamples)
{
    processWithKey(left, right, nullptr, nullptr, numSamples);
}

void HostedPluginEffect::processWithKey(float* left, float* right, const float* keyLeft,
                                        const float* keyRight, int numSamples)
{
    if (!prepared)
        return;
    const juce::ScopedNoDenormals noDenormals;
    // Needs a plug-in with exactly the two main channels. Equal pointers are excluded because both
    // channels would then write over the same samples.
    if (!instrument && !monoLayout && !hasSideChain && buffer.getNumChannels() == 2 && left != right)
    {
        // The plug-in works on the caller's own samples.
        for (int at = 0; at < numSamples; at += blockSize)
        {
            // With a block of 512, a call of 1200 samples runs as 512, 512 and 176.
            const int count = juce::jmin(blockSize, numSamples - at);
            float* channels[2] = {left + at, right + at};
            juce::AudioBuffer<float> view(channels, 2, count);
            midiBuffer.clear();
            plugin->processBlock(view, midiBuffer);
            // Advanced after the chunk, so during `processBlock` the play head reports the chunk's
            // first sample.
            head.samples.fetch_add(count);
        }
        // Counts calls, not chunks.
        processedBlocks.fetch_add(1);
        return;
    }
    for (int at = 0; at < numSamples; at += blockSize)
    {
        const int count = juce::jmin(blockSize, numSamples - at);
        float* zero = buffer.getWritePointer(0);
        float* one = buffer.getWritePointer(1);
        if (instrument)
        {
            juce::FloatVectorOperations::clear(zero, count);
            juce::FloatVectorOperations::clear(one, count);
        }
        else if (monoLayout)
        {
            // The mean of both sides: 0.8 and 0.4 give 0.6, and equal sides keep their level.
            juce::FloatVectorOperations::copy(zero, left + at, count);
            juce::FloatVectorOperations::add(zero, right + at, count);
            juce::FloatVectorOperations::multiply(zero, 0.5f, count);
        }
        else
        {
            juce::FloatVectorOperations::copy(zero, left + at, count);
            juce::FloatVectorOperations::copy(one, right + at, count);
        }
        // Clears what the plug-in left here in the chunk before. In mono this includes channel 1;
        // key channels are filled just below.
        for (int c = mainChannels; c < buffer.getNumChannels(); ++c)
            juce::FloatVectorOperations::clear(buffer.getWritePointer(c), count);
        if (hasSideChain && !instrument && buffer.getNumChannels() >= mainChannels + 2)
        {
            // Without a key source the plug-in is keyed on the channel's own signal.
            const float* kl = keyLeft != nullptr ? keyLeft + at : left + at;
            // A key with only a left side feeds both key channels.
            const float* kr =
                keyLeft != nullptr ? (keyRight != nullptr ? keyRight + at : keyLeft + at) : right + at;
            juce::FloatVectorOperations::copy(buffer.getWritePointer(mainChannels), kl, count);
            juce::FloatVectorOperations::copy(buffer.getWritePointer(mainChannels + 1), kr, count);
        }
        midiBuffer.clear();
        if (instrument)
            midiCollector->drainInto(midiBuffer, count, midiBufferBytes);
        juce::AudioBuffer<float> view(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), count);
        plugin->processBlock(view, midiBuffer);
        juce::FloatVectorOperations::copy(left + at, buffer.getReadPointer(0), count);
        // A mono result goes to both sides.
        juce::FloatVectorOperations::copy(right + at, buffer.getReadPointer(monoLayout ? 0 : 1), count);
        head.samples.fetch_add(count);
    }
    processedBlocks.fetch_add(1);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> HostedPluginEffect::Head::getPosition() const
{
    // Samples and seconds come from this effect's own count, while beats, tempo and the running
    // state come from the beat clock. With four beats to the bar, beat 9.5 gives a last bar start
    // of floor(2.375) * 4 = 8.
    PositionInfo info;
    const auto at = samples.load();
    const double beats = BeatClock::position().load();
    info.setTimeSignature(juce::AudioPlayHead::TimeSignature{4, 4});
    info.setTimeInSamples(at);
    info.setTimeInSeconds(rate > 0.0 ? (double) at / rate : 0.0);
    info.setPpqPosition(beats);
    info.setPpqPositionOfLastBarStart(std::floor(beats / 4.0) * 4.0);
    info.setBpm((double) BeatClock::bpm().load());
    info.setIsPlaying(BeatClock::running().load());
    return info;
}

void HostedPluginEffect::countChange()
{
    // Stored before the counter goes up, so a reader that sees the new count also finds a block
    // number at least as recent.
    changeAtBlock.store(processedBlocks.load());
    changeCounter.fetch_add(1);
    // The plug-in may report from any thread: the strip that keeps its state hears of it on the message
    // thread, at once when the report comes from there (the plug-in's own editor).
    noteMovedElsewhere();
    if (auto* hub = editHub(); hub != nullptr && juce::MessageManager::existsAndIsCurrentThread())
        hub->deliverMoves();
}

void HostedPluginEffect::audioProcessorParameterChanged(juce::AudioProcessor*, int, float)
{
    parameterMoved.store(true, std::memory_order_release);
    // A move inside a gesture is counted with the gesture's end.
    if (openGestures.load(std::memory_order_acquire) > 0)
        return;
    ownMoves.fetch_add(1, std::memory_order_release);
    noteMovedElsewhere();
}

void HostedPluginEffect::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int)
{
    // A count and not a flag, since gestures on several parameters can overlap.
    openGestures.fetch_add(1, std::memory_order_acq_rel);
    countChange();
}

void HostedPluginEffect::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int)
{
    // A plug-in that ends a gesture it never began does not leave the count below zero.
    int open = openGestures.load(std::memory_order_acquire);
    // A failed exchange reloads `open`, so the test against zero is repeated with the current
    // value.
    while (open > 0 && !openGestures.compare_exchange_weak(open, open - 1, std::memory_order_acq_rel))
    {
    }
    countChange();
}

bool HostedPluginEffect::settleOwnMoves()
{
    // If 3 moves were seen and there are now 5, this call notes 5 and returns false. The next
    // call, still finding 5, counts one change and returns true; the one after returns false.
    const auto moves = ownMoves.load(std::memory_order_acquire);
    if (moves != ownMovesSeen)
    {
        // Still moving: looked at again with the next delivery, so a steady modulation is not read and
        // recorded on every one.
        ownMovesSeen = moves;
        ownMovesPending = true;
        noteMovedElsewhere();
        return false;
    }
    if (!ownMovesPending)
        return false;
    ownMovesPending = false;
    // Done without `countChange`, which would ask for another delivery from within this one.
    changeAtBlock.store(processedBlocks.load());
    changeCounter.fetch_add(1);
    return true;
}

void HostedPluginEffect::audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details)
{
    if (details.programChanged || details.nonParameterStateChanged)
        countChange();
}

juce::String HostedPluginEffect::getStateText()
{
    // Taken before the state is read: a change reported during the read leaves the counter ahead,
    // and the next call reads again.
    const int c = changeCounter.load();
    const auto blocks = processedBlocks.load();
    // A change from the host's side reaches the plug-in's processing with its next block: a text read
    // before that block is read again once it ran.
    const bool readBeforeProcessed = readAtBlock == changeBlockAtRead && blocks != readAtBlock;
    const bool moved = parameterMoved.exchange(false, std::memory_order_acq_rel);
    if ((c == stateCounterSeen && !readBeforeProcessed && !moved) || plugin == nullptr)
        return stateText;
    // For a change and a read both at block 10, a call at block 11 reads once more and stores 11
    // against 10, which ends the repeats.
    readAtBlock = blocks;
    changeBlockAtRead = changeAtBlock.load();
    juce::MemoryBlock data;
    plugin->getStateInformation(data);
    stateText = data.isEmpty() ? juce::String() : data.toBase64Encoding();
    stateKey = stateStore.intern(stateText);
    stateCounterSeen = c;
    return stateText;
}

juce::String HostedPluginEffect::getStateKey()
{
    // Called for its effect: it brings `stateKey` up to date together with the text.
    getStateText();
    return stateKey;
}

bool HostedPluginEffect::setStateText(const juce::String& text)
{
    if (text.isEmpty() || plugin == nullptr)
        return false;
    // Decoded into a local block first, so a bad text is refused before the plug-in is touched.
    juce::MemoryBlock data;
    if (!data.fromBase64Encoding(text) || data.isEmpty())
        return false;
    plugin->setStateInformation(data.getData(), (int) data.getSize());
    stateText = text;
    stateKey = stateStore.intern(text);
    // What the plug-in reported while loading it is this state; a report arriving later reads the
    // state once more, which costs a read but never keeps a stale text.
    stateCounterSeen = changeCounter.load();
    parameterMoved.store(false, std::memory_order_release);
    ownMovesSeen = ownMoves.load(std::memory_order_acquire);
    ownMovesPending = false;
    readAtBlock = processedBlocks.load();
    // Made to differ from `readAtBlock`, so the restored text does not count as read too early. At
    // 0 the unsigned value wraps and still differs.
    changeBlockAtRead = readAtBlock - 1;
    return true;
}
