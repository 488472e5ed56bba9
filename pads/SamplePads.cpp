/*
 * Edits the pads on the message thread and plays them on the audio thread. Setters store what the
 * audio block reads in atomics, then call notify, which reaches the listeners at once or leaves a
 * flag for deliverPendingChange. A trigger is a velocity left in the pad's slot plus one bank-wide
 * flag; render takes both, cuts choke groups, mixes the voices and applies the master gain.
 * Samples cross as raw pointers; a replaced one keeps its owner on the retired list until
 * purgeRetiredSamples drops it. Recording passes between startPadRecording and captureRecording
 * through recordState.
 */
#include "pads/SamplePads.h"

#include "engine/BoundedFlacFormat.h"
#include "pads/PadFolderImport.h"
#include "pads/PadKitLoad.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

SamplePads::SamplePads(EngineText texts) : tr(std::move(texts))
{
    BoundedFlacFormat::registerBasicFormats(formats);
    retired.reserve(numPads);
    for (int i = 0; i < numPads; ++i)
        pads[(size_t) i].note.store(firstMidiNote + i);
    clearKeys();
    kitLoader = std::make_unique<PadKitLoad>(*this);
    folderImporter = std::make_unique<PadFolderImport>(*this);
}

// Defined here because the unique_ptr members need the complete PadKitLoad and PadFolderImport
// types to delete them.
SamplePads::~SamplePads() = default;

// The cut at -95.9 dB makes the knobs' lowest value, -96, true silence; -6 dB gives 10^-0.3, about
// 0.501.
float SamplePads::linearGain(float db) noexcept
{
    // The comparison also turns a value that is not a number into silence.
    if (!(db > -100.0f) || db <= -95.9f)
        return 0.0f;
    return std::pow(10.0f, 0.05f * db);
}

// Index 17 is bank 1, position 1, so it reads "B2".
juce::String SamplePads::padLabel(int index)
{
    const int bank = juce::jlimit(0, 3, index / 16);
    return juce::String::charToString((juce::juce_wchar)('A' + bank)) + juce::String(index % 16 + 1);
}

// Leaves notifying to the caller, so several pads can be emptied as one change. The pad must be an
// element of the pads array, as its index comes from its address.
void SamplePads::emptyPad(Pad& pad)
{
    pad.name.clear();
    pad.path.clear();
    pad.start.exchange(0.0f);
    pad.end.exchange(1.0f);
    swapSample((int) (&pad - pads.data()), nullptr);
}

void SamplePads::clearPad(int pad)
{
    if (pad < 0 || pad >= numPads)
        return;
    emptyPad(pads[(size_t) pad]);
    notify();
}

// Voices and waiting triggers stay with their position: a sounding voice that finds another sample
// pointer afterwards is stopped by renderVoice.
void SamplePads::swapPads(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= numPads || b >= numPads)
        return;
    auto& x = pads[(size_t) a];
    auto& y = pads[(size_t) b];
    const auto swapAtomic = [](auto& first, auto& second) { second.store(first.exchange(second.load())); };
    // Both sample pointers change before either reference moves, so each stays owned while published.
    swapAtomic(x.sample, y.sample);
    swapAtomic(x.gainLinear, y.gainLinear);
    swapAtomic(x.start, y.start);
    swapAtomic(x.end, y.end);
    swapAtomic(x.note, y.note);
    swapAtomic(x.choke, y.choke);
    swapAtomic(x.cc, y.cc);
    std::swap(x.sampleRef, y.sampleRef);
    std::swap(x.name, y.name);
    std::swap(x.path, y.path);
    std::swap(x.gainDb, y.gainDb);
    std::swap(x.colour, y.colour);
    notify();
}

void SamplePads::clearKeys()
{
    for (auto& pad : pads)
        pad.key = 0;
    notify();
}

void SamplePads::setPadGainDb(int pad, float db)
{
    if (pad < 0 || pad >= numPads)
        return;
    auto& p = pads[(size_t) pad];
    p.gainDb = db;
    // Converted here, so the audio thread only multiplies; gainDb keeps the value for the views.
    p.gainLinear.exchange(linearGain(db));
    notify();
}

void SamplePads::setMasterGainDb(float db)
{
    // Not-a-number is tested first, since jlimit's comparisons would let it through.
    masterGainDb = std::isnan(db) ? -96.0f : juce::jlimit(-96.0f, 6.0f, db);
    masterGain.exchange(linearGain(masterGainDb));
    notify();
}

void SamplePads::setTrim(int pad, float start, float end)
{
    if (pad < 0 || pad >= numPads)
        return;
    // The negated comparison sends not-a-number to 0 as well. A start of 0.5 with an end of 0.2
    // gives 0.5 to 0.501, so the played part keeps a positive length.
    const float s = !(start >= 0.0f) ? 0.0f : juce::jmin(0.999f, start);
    const float e = s + 0.001f > end || std::isnan(end) ? s + 0.001f : juce::jmin(1.0f, end);
    pads[(size_t) pad].start.exchange(s);
    pads[(size_t) pad].end.exchange(e);
    notify();
}

void SamplePads::trigger(int pad, float velocity) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    // The floor also covers 0 and not-a-number: a slot holding 0 means no trigger, so such a hit
    // would be lost.
    const float v = !(velocity >= 0.01f) ? 0.01f : juce::jmin(1.0f, velocity);
    queueTrigger(pads[(size_t) pad], v);
}

void SamplePads::queueTrigger(Pad& pad, float v) noexcept
{
    pad.pendingVelocity.exchange(v);
    // After the velocity: a block that sees the mark also sees what it marks.
    triggerWaiting.store(true);
}

void SamplePads::swapSample(int pad, std::shared_ptr<const PadSample> newSample)
{
    if (pad < 0 || pad >= numPads)
        return;
    auto& p = pads[(size_t) pad];
    // Make room first: once the new pointer is published the old sample must have its retired entry.
    if (p.sampleRef != nullptr)
        retired.reserve(retired.size() + 1);
    // Pairs with the acquire load in renderVoice: a block that sees the pointer also sees the
    // finished sample data behind it.
    p.sample.store(newSample.get(), std::memory_order_release);
    if (p.sampleRef != nullptr)
        retired.push_back({std::move(p.sampleRef), millisecondClock()});
    p.sampleRef = std::move(newSample);
}

// The audio thread gives no sign that it has let go of a sample, so only elapsed time decides. The
// unsigned difference survives the counter's wrap: retired at 4294967000 and checked at 3000 gives
// 3296 ms, past the delay.
void SamplePads::purgeRetiredSamples()
{
    const juce::uint32 now = millisecondClock();
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [now](const RetiredSample& r) { return now - r.retiredAt > retireDelayMs; }),
                  retired.end());
}

bool SamplePads::startPadRecording(int pad, int sourceId)
{
    // A requested stop refuses too, because the audio thread works on the buffers until it has
    // moved the state on to captured.
    const int state = recordState.load();
    if (state == recordRunning || state == recordStopRequested || sourceId <= 0)
        return false;
    // At 48000 Hz this is 2880000 frames, about 11.5 MB for each channel. They are allocated and
    // zeroed here because the capture may not allocate.
    const int capacity = (int) (getSampleRate() * recordSeconds);
    try
    {
        recordLeft.assign((size_t) juce::jmax(0, capacity), 0.0f);
        recordRight.assign((size_t) juce::jmax(0, capacity), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        // Swapping with an empty vector gives the memory back; clear would keep the capacity.
        std::vector<float>().swap(recordLeft);
        std::vector<float>().swap(recordRight);
        recordCapacity = 0;
        recordState.store(recordIdle);
        return false;
    }
    recordCapacity = capacity;
    recordPos.store(0);
    recordSource.store(sourceId);
    recordPad = pad;
    recordState.store(recordRunning); // last: the buffers are ready
    return true;
}

double SamplePads::unitFraction(float value) noexcept
{
    // Also turns a value that is not a number into 0.
    return value > 0.0f ? (value < 1.0f ? (double) value : 1.0) : 0.0;
}

int SamplePads::playableFrames(const PadSample& s) noexcept
{
    return juce::jmax(0, juce::jmin(s.length, (int) s.left.size()));
}

// Hands the voice's last output frame to the tail, which renderVoice fades out to avoid a click.
// The voice part is free at once, so a new hit can start under the fading tail.
void SamplePads::cut(Pad& pad) noexcept
{
    pad.voiceActive = false;
    pad.tailLeft = pad.lastLeft;
    pad.tailRight = pad.lastRight;
    pad.tailCount = cutFadeFrames;
}

bool SamplePads::render(float* left, float* right, int numSamples, double engineRate,
                        bool outputsClear) noexcept
{
    // Also keeps numSamples from being zero in the gain step's division below.
    if (numSamples < 1)
        return false;

    // A bank at rest with nothing queued stays silent: its 64 voices are not visited again until a
    // trigger or a stop request comes, and a bus it left silent is not written again. The master gain
    // moves on all the same, as it would over silence. The flag is only read here, since taking it
    // would cost a locked write in every idle block; a trigger that lands after the read is seen next
    // block, as it would be after a taking too.
    if (atRest && !triggerWaiting.load(std::memory_order_acquire) &&
        !stopAllPending.load(std::memory_order_relaxed))
    {
        if (!outputsClear)
        {
            juce::FloatVectorOperations::clear(left, numSamples);
            juce::FloatVectorOperations::clear(right, numSamples);
        }
        masterGainNow = masterGain.load(std::memory_order_relaxed);
        return true;
    }
    // Taken before the slots are read: a trigger that lands later sets the flag again. Clearing it
    // afterwards could wipe that mark and let the bank rest with a hit still queued.
    triggerWaiting.store(false);
    juce::FloatVectorOperations::clear(left, numSamples);
    juce::FloatVectorOperations::clear(right, numSamples);

    // Stops come before triggers, so a hit queued together with a stop still sounds.
    if (stopAllPending.exchange(false))
        for (auto& pad : pads)
            if (pad.voiceActive)
                cut(pad);

    // Chokes are settled before a voice is rendered, so pad order does not matter. The velocity is
    // only read here; renderVoice takes it. Two pads of one group hit in the same block both
    // sound, as the cut reaches only voices already running.
    for (int i = 0; i < numPads; ++i)
    {
        const auto& trigger = pads[(size_t) i];
        const int group = trigger.choke.load(std::memory_order_relaxed);
        if (group < 1 || !(trigger.pendingVelocity.load() > 0.0f) || trigger.sample.load() == nullptr)
            continue;
        for (int j = 0; j < numPads; ++j)
        {
            auto& other = pads[(size_t) j];
            if (j != i && other.voiceActive && other.choke.load(std::memory_order_relaxed) == group)
                cut(other);
        }
    }

    bool allIdle = true;
    // The call stands before the && so that it runs for each pad; the other way round, the first
    // sounding pad would keep the later ones from being rendered.
    for (auto& pad : pads)
        allIdle = renderVoice(pad, left, right, numSamples, engineRate) && allIdle;
    atRest = allIdle;

    const float target = masterGain.load(std::memory_order_relaxed);
    if (target == 1.0f && masterGainNow == 1.0f)
        return false;
    // A steady gain needs one multiplication; a changed one is spread over the block against
    // clicks. From 1.0 to 0.5 in 500 frames the step is -0.001, so the first frame gets 0.999 and
    // the last about 0.5.
    if (target == masterGainNow)
    {
        juce::FloatVectorOperations::multiply(left, target, numSamples);
        juce::FloatVectorOperations::multiply(right, target, numSamples);
        return false;
    }
    float now = masterGainNow;
    const float step = (target - now) / (float) numSamples;
    for (int i = 0; i < numSamples; ++i)
    {
        now += step;
        left[i] *= now;
        right[i] *= now;
    }
    // Set exactly, since the summed steps may miss the target by rounding and the equality tests
    // above would then fail in the next block.
    masterGainNow = target;
    return false;
}

bool SamplePads::renderVoice(Pad& pad, float* left, float* right, int numSamples, double engineRate) noexcept
{
    const PadSample* current = pad.sample.load(std::memory_order_acquire);
    // Taken even when the pad is empty, so an old hit does not sound once a sample is loaded.
    const float v = pad.pendingVelocity.exchange(0.0f);
    if (v > 0.0f && current != nullptr)
    {
        // A retrigger turns the running voice into a tail. The cut uses only stored output values,
        // so it also works when the old sample has just been replaced.
        if (pad.voiceActive && pad.voiceSample != nullptr)
            cut(pad);
        pad.voiceSample = current;
        pad.voiceActive = true;
        pad.voicePos =
            unitFraction(pad.start.load(std::memory_order_relaxed)) * (double) playableFrames(*current);
        pad.voiceVelocity = v;
        pad.voiceAge = 0;
    }

    if (pad.voiceActive && pad.voiceSample != current)
    {
        // The sample was replaced, cleared or swapped away: the voice stops at once.
        pad.voiceActive = false;
        pad.playing.store(false, std::memory_order_relaxed);
        // Not reported as idle, so the bank renders another block, where a leftover tail can go on
        // or the level return to 0.
        return false;
    }
    if (!pad.voiceActive && pad.tailCount <= 0)
    {
        pad.playing.store(false, std::memory_order_relaxed);
        pad.level.store(0.0f, std::memory_order_relaxed);
        return true;
    }

    // Null when only a tail is left to play; the values below then fall back to neutral ones.
    const PadSample* s = pad.voiceActive ? pad.voiceSample : nullptr;
    const int frames = s != nullptr ? playableFrames(*s) : 0;
    // Sample frames per output frame: a 44100 Hz sample at a 48000 Hz engine advances 0.91875. An
    // unusable ratio becomes 1, which also keeps the fade's division by step valid.
    const double rateRatio = s != nullptr && engineRate > 0.0 ? s->sampleRate / engineRate : 1.0;
    const double step = rateRatio > 1.0e-6 && rateRatio < 1.0e6 ? rateRatio : 1.0;
    // Read anew in each block, so moving the end point or the gain affects a sounding voice; the
    // start point counts only at the trigger.
    const double endPos = unitFraction(pad.end.load(std::memory_order_relaxed)) * (double) frames;
    const float amp = s != nullptr ? pad.gainLinear.load(std::memory_order_relaxed) * pad.voiceVelocity *
                                         (normalize.load(std::memory_order_relaxed) ? s->normGain : 1.0f)
                                   : 0.0f;
    float level = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        // Checked before reading: an empty sample has endPos 0, so its voice ends here.
        if (pad.voiceActive && pad.voicePos >= endPos - 1.0)
            pad.voiceActive = false;
        if (pad.voiceActive)
        {
            const auto frame = (int) pad.voicePos;
            if (frame < 0 || frame >= frames)
            {
                pad.voiceActive = false; // never read outside the sample, whatever the trim says
            }
            else
            {
                const auto f = (float) (pad.voicePos - frame);
                const int next = juce::jmin(frame + 1, frames - 1);
                // Both fades count output frames, whatever the sample's rate: voiceAge 48 gives
                // half gain and 96 full gain, and 48 output frames before the end point the gain
                // is halved again.
                const float gain = juce::jmin(1.0f, (float) pad.voiceAge / (float) edgeFadeFrames) * amp *
                                   (float) juce::jmin(1.0, ((endPos - pad.voicePos) / step) / edgeFadeFrames);
                const float* l = s->left.data();
                const float* r = (int) s->right.size() >= frames ? s->right.data() : l;
                outLeft = gain * (l[frame] + (l[next] - l[frame]) * f);
                outRight = gain * (r[frame] + (r[next] - r[frame]) * f);
                // Stored before the tail is mixed in, so a later cut fades this voice's output
                // alone.
                pad.lastLeft = outLeft;
                pad.lastRight = outRight;
                pad.voicePos += step;
                ++pad.voiceAge;
            }
        }
        if (pad.tailCount > 0)
        {
            // Runs from 64/64, repeating the cut voice's last frame, down to 1/64.
            const float fade = (float) pad.tailCount / (float) cutFadeFrames;
            outLeft += fade * pad.tailLeft;
            outRight += fade * pad.tailRight;
            --pad.tailCount;
        }
        left[i] += outLeft;
        right[i] += outRight;
        level = juce::jmax(level, std::abs(outLeft), std::abs(outRight));
    }

    pad.level.store(level, std::memory_order_relaxed);
    pad.playing.store(pad.voiceActive, std::memory_order_relaxed);
    return false;
}

void SamplePads::captureRecording(const float* left, const float* right, int numSamples) noexcept
{
    const int state = recordState.load();
    if (state == recordStopRequested)
    {
        recordState.store(recordCaptured);
        return;
    }
    if (state != recordRunning || numSamples < 1)
        return;

    const int capacity = juce::jmin(recordCapacity, (int) recordLeft.size(), (int) recordRight.size());
    const int pos = recordPos.load(std::memory_order_relaxed);
    // With capacity 1000, position 900 and a block of 256, 100 frames are copied, the position
    // becomes 1000 and the recording ends as captured.
    const int count = juce::jmin(numSamples, capacity - pos);
    if (count >= 1)
    {
        // Without a source the position still advances over the zeros the buffers were filled
        // with, so the gap keeps its length as silence.
        if (left != nullptr)
        {
            std::copy_n(left, count, recordLeft.data() + pos);
            std::copy_n(right != nullptr ? right : left, count, recordRight.data() + pos);
        }
        recordPos.store(pos + count);
    }
    // A stop requested meanwhile is overwritten with captured, the state it leads to anyway.
    if (pos + numSamples >= capacity)
        recordState.store(recordCaptured);
}

void SamplePads::addListener(Listener* listener)
{
    listeners.add(listener);
}

void SamplePads::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

void SamplePads::notify()
{
    if (holdingChanges)
        return;
    // A MIDI input thread may finish a learn: its change waits for the message thread.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating();
        mm != nullptr && !mm->isThisTheMessageThread())
    {
        changePending.store(true);
        return;
    }
    // Cleared before the calls, so a change that arrives from a MIDI thread during them stays
    // marked for deliverPendingChange.
    changePending.store(false);
    callListeners();
}

void SamplePads::deliverPendingChange()
{
    // Taking the flag joins several waiting changes into one call.
    if (changePending.exchange(false))
        callListeners();
}

// The framework's listener list links an iterator on the stack into the list while it calls and unlinks it
// in the iterator's destructor; once inlined here, GCC sees the link but not the unlink and warns of a
// dangling pointer that never dangles.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void SamplePads::callListeners()
{
    listeners.call([](Listener& l) { l.padsChanged(); });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace
{
/** A MIDI note or controller number, or -1 for none. */
int midiNumberOrNone(int number) noexcept
{
    return number >= 0 && number <= 127 ? number : -1;
}
} // namespace

void SamplePads::setPadName(int pad, const juce::String& name)
{
    if (pad < 0 || pad >= numPads)
        return;
    pads[(size_t) pad].name = name;
    notify();
}

void SamplePads::setPadNote(int pad, int note)
{
    if (pad < 0 || pad >= numPads)
        return;
    pads[(size_t) pad].note.store(midiNumberOrNone(note));
    notify();
}

void SamplePads::setPadCc(int pad, int cc)
{
    if (pad < 0 || pad >= numPads)
        return;
    pads[(size_t) pad].cc.store(midiNumberOrNone(cc));
    notify();
}

void SamplePads::setPadChoke(int pad, int group)
{
    if (pad < 0 || pad >= numPads)
        return;
    pads[(size_t) pad].choke.store(juce::jlimit(0, 8, group));
    notify();
}

void SamplePads::setPadColour(int pad, int colour)
{
    if (pad < 0 || pad >= numPads)
        return;
    pads[(size_t) pad].colour = colour >= 0 && colour < 8 ? colour : -1;
    notify();
}

void SamplePads::setPadKey(int pad, int keyCode)
{
    if (pad < 0 || pad >= numPads)
        return;
    const int code = juce::jmax(0, keyCode);
    // The loop also clears this pad when it already holds the key, so the new code must be stored
    // after it.
    if (code != 0)
        for (auto& other : pads)
            if (other.key == code)
                other.key = 0;
    pads[(size_t) pad].key = code;
    notify();
}

void SamplePads::setNormalize(bool on)
{
    if (normalize.exchange(on) != on)
        notify();
}

void SamplePads::setVelocitySensitive(bool on)
{
    if (velocity.exchange(on) != on)
        notify();
}

void SamplePads::setMidiPort(const juce::String& portId)
{
    // Normalised before the comparison, so an empty text while "*" is set counts as no change.
    const auto port = portId.isEmpty() ? juce::String("*") : portId;
    if (port == midiPort)
        return;
    midiPort = port;
    notify();
}

void SamplePads::setMidiChannel(int channel)
{
    midiChannel.store(channel >= 1 && channel <= 16 ? channel : 0);
    notify();
}

void SamplePads::setStopNote(int note)
{
    // Only a change is told: clearing the stop note and controller together is one change.
    const int number = midiNumberOrNone(note);
    if (stopNote.exchange(number) != number)
        notify();
}

void SamplePads::setStopCc(int cc)
{
    const int number = midiNumberOrNone(cc);
    if (stopCc.exchange(number) != number)
        notify();
}

void SamplePads::setLearnTarget(int target)
{
    learnTarget.store(target == learnStopKey || (target >= 0 && target < numPads) ? target : noLearn);
    notify();
}

bool SamplePads::requestRecordStop() noexcept
{
    // Only a running recording changes to stop requested; one the audio thread has just finished
    // keeps its captured state and the answer is false.
    int running = recordRunning;
    return recordState.compare_exchange_strong(running, recordStopRequested);
}

void SamplePads::setRecordSourceChoice(int choice)
{
    if (choice == recordSourceChoice)
        return;
    recordSourceChoice = juce::jmax(0, choice);
    notify();
}

std::vector<KeyOption> SamplePads::recordSources() const
{
    return recordSourceList ? recordSourceList() : std::vector<KeyOption>();
}
