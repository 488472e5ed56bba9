#include "pads/SamplePads.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <juce_audio_basics/juce_audio_basics.h>

SamplePads::SamplePads()
{
    retired.reserve(numPads);
    for (int i = 0; i < numPads; ++i)
        pads[(size_t) i].note.store(firstMidiNote + i);
    clearKeys();
}

float SamplePads::linearGain(float db) noexcept
{
    // The comparison also turns a value that is not a number into silence.
    if (!(db > -100.0f) || db <= -95.9f)
        return 0.0f;
    return std::pow(10.0f, 0.05f * db);
}

void SamplePads::clearKeys() noexcept
{
    for (auto& pad : pads)
        pad.key = 0;
}

void SamplePads::setPadGainDb(int pad, float db) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    auto& p = pads[(size_t) pad];
    p.gainDb = db;
    p.gainLinear.exchange(linearGain(db));
}

void SamplePads::setMasterGainDb(float db) noexcept
{
    masterGainDb = std::isnan(db) ? -96.0f : juce::jlimit(-96.0f, 6.0f, db);
    masterGain.exchange(linearGain(masterGainDb));
}

void SamplePads::setTrim(int pad, float start, float end) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    const float s = !(start >= 0.0f) ? 0.0f : juce::jmin(0.999f, start);
    const float e = s + 0.001f > end || std::isnan(end) ? s + 0.001f : juce::jmin(1.0f, end);
    pads[(size_t) pad].start.exchange(s);
    pads[(size_t) pad].end.exchange(e);
}

void SamplePads::trigger(int pad, float velocity) noexcept
{
    if (pad < 0 || pad >= numPads)
        return;
    const float v = !(velocity >= 0.01f) ? 0.01f : juce::jmin(1.0f, velocity);
    pads[(size_t) pad].pendingVelocity.exchange(v);
}

void SamplePads::swapSample(int pad, std::shared_ptr<const PadSample> newSample)
{
    if (pad < 0 || pad >= numPads)
        return;
    auto& p = pads[(size_t) pad];
    // Make room first: once the new pointer is published the old sample must have its retired entry.
    if (p.sampleRef != nullptr)
        retired.reserve(retired.size() + 1);
    p.sample.store(newSample.get(), std::memory_order_release);
    if (p.sampleRef != nullptr)
        retired.push_back({std::move(p.sampleRef), millisecondClock()});
    p.sampleRef = std::move(newSample);
}

void SamplePads::purgeRetiredSamples()
{
    const juce::uint32 now = millisecondClock();
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [now](const RetiredSample& r) { return now - r.retiredAt > retireDelayMs; }),
                  retired.end());
}

bool SamplePads::startPadRecording(int pad, int sourceId)
{
    const int state = recordState.load();
    if (state == recordRunning || state == recordStopRequested || sourceId <= 0)
        return false;
    const int capacity = (int) (getSampleRate() * recordSeconds);
    try
    {
        recordLeft.assign((size_t) juce::jmax(0, capacity), 0.0f);
        recordRight.assign((size_t) juce::jmax(0, capacity), 0.0f);
    }
    catch (const std::bad_alloc&)
    {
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

void SamplePads::cut(Pad& pad) noexcept
{
    pad.voiceActive = false;
    pad.tailLeft = pad.lastLeft;
    pad.tailRight = pad.lastRight;
    pad.tailCount = cutFadeFrames;
}

void SamplePads::render(float* left, float* right, int numSamples, double engineRate) noexcept
{
    if (numSamples < 1)
        return;
    juce::FloatVectorOperations::clear(left, numSamples);
    juce::FloatVectorOperations::clear(right, numSamples);

    if (stopAllPending.exchange(false))
        for (auto& pad : pads)
            if (pad.voiceActive)
                cut(pad);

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

    for (auto& pad : pads)
        renderVoice(pad, left, right, numSamples, engineRate);

    const float target = masterGain.load(std::memory_order_relaxed);
    if (target == 1.0f && masterGainNow == 1.0f)
        return;
    if (target == masterGainNow)
    {
        juce::FloatVectorOperations::multiply(left, target, numSamples);
        juce::FloatVectorOperations::multiply(right, target, numSamples);
        return;
    }
    float now = masterGainNow;
    const float step = (target - now) / (float) numSamples;
    for (int i = 0; i < numSamples; ++i)
    {
        now += step;
        left[i] *= now;
        right[i] *= now;
    }
    masterGainNow = target;
}

void SamplePads::renderVoice(Pad& pad, float* left, float* right, int numSamples, double engineRate) noexcept
{
    const PadSample* current = pad.sample.load(std::memory_order_acquire);
    const float v = pad.pendingVelocity.exchange(0.0f);
    if (v > 0.0f && current != nullptr)
    {
        if (pad.voiceActive && pad.voiceSample != nullptr)
            cut(pad);
        pad.voiceSample = current;
        pad.voiceActive = true;
        pad.voicePos = (double) pad.start.load(std::memory_order_relaxed) * (double) current->length;
        pad.voiceVelocity = v;
        pad.voiceAge = 0;
    }

    if (pad.voiceActive && pad.voiceSample != current)
    {
        // The sample was replaced, cleared or swapped away: the voice stops at once.
        pad.voiceActive = false;
        pad.playing.store(false, std::memory_order_relaxed);
        return;
    }
    if (!pad.voiceActive && pad.tailCount <= 0)
    {
        pad.playing.store(false, std::memory_order_relaxed);
        pad.level.store(0.0f, std::memory_order_relaxed);
        return;
    }

    const PadSample* s = pad.voiceActive ? pad.voiceSample : nullptr;
    const double step = s != nullptr && engineRate > 0.0 ? s->sampleRate / engineRate : 1.0;
    const double endPos =
        s != nullptr ? (double) pad.end.load(std::memory_order_relaxed) * (double) s->length : 0.0;
    const float amp = s != nullptr ? pad.gainLinear.load(std::memory_order_relaxed) * pad.voiceVelocity *
                                         (normalize.load(std::memory_order_relaxed) ? s->normGain : 1.0f)
                                   : 0.0f;
    float level = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float outLeft = 0.0f, outRight = 0.0f;
        if (pad.voiceActive && pad.voicePos >= endPos - 1.0)
            pad.voiceActive = false;
        if (pad.voiceActive)
        {
            const auto frame = (int) pad.voicePos;
            if (frame < 0 || frame >= s->length)
            {
                pad.voiceActive = false; // a trim written past the sample
            }
            else
            {
                const auto f = (float) (pad.voicePos - frame);
                const int next = juce::jmin(frame + 1, s->length - 1);
                const float gain = juce::jmin(1.0f, (float) pad.voiceAge / (float) edgeFadeFrames) * amp *
                                   (float) juce::jmin(1.0, ((endPos - pad.voicePos) / step) / edgeFadeFrames);
                const float* l = s->left.data();
                const float* r = s->right.size() >= s->left.size() ? s->right.data() : l;
                outLeft = gain * (l[frame] + (l[next] - l[frame]) * f);
                outRight = gain * (r[frame] + (r[next] - r[frame]) * f);
                pad.lastLeft = outLeft;
                pad.lastRight = outRight;
                pad.voicePos += step;
                ++pad.voiceAge;
            }
        }
        if (pad.tailCount > 0)
        {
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
    const int count = juce::jmin(numSamples, capacity - pos);
    if (count >= 1)
    {
        if (left != nullptr)
        {
            std::copy_n(left, count, recordLeft.data() + pos);
            std::copy_n(right != nullptr ? right : left, count, recordRight.data() + pos);
        }
        recordPos.store(pos + count);
    }
    if (pos + numSamples >= capacity)
        recordState.store(recordCaptured);
}

juce::var SamplePads::toVar() const
{
    auto* kit = new juce::DynamicObject();
    kit->setProperty("masterGainDb", masterGainDb);
    juce::Array<juce::var> list;
    for (const auto& pad : pads)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty("gainDb", pad.gainDb);
        entry->setProperty("start", pad.start.load());
        entry->setProperty("end", pad.end.load());
        entry->setProperty("note", pad.note.load());
        entry->setProperty("cc", pad.cc.load());
        entry->setProperty("choke", pad.choke.load());
        entry->setProperty("key", pad.key);
        list.add(juce::var(entry));
    }
    kit->setProperty("pads", list);
    return juce::var(kit);
}

void SamplePads::fromVar(const juce::var& kit)
{
    clearKeys();
    if (!kit.isObject())
        return;
    setMasterGainDb((float) kit.getProperty("masterGainDb", 0.0));
    const auto* list = kit["pads"].getArray();
    if (list == nullptr)
        return;
    for (int i = 0; i < juce::jmin(numPads, list->size()); ++i)
    {
        const auto& entry = (*list)[i];
        if (!entry.isObject())
            continue;
        auto& pad = pads[(size_t) i];
        setPadGainDb(i, (float) entry.getProperty("gainDb", 0.0));
        setTrim(i, (float) entry.getProperty("start", 0.0), (float) entry.getProperty("end", 1.0));
        pad.note.store(juce::jlimit(-1, 127, (int) entry.getProperty("note", firstMidiNote + i)));
        pad.cc.store(juce::jlimit(-1, 127, (int) entry.getProperty("cc", -1)));
        pad.choke.store(juce::jlimit(0, 16, (int) entry.getProperty("choke", 0)));
        pad.key = juce::jmax(0, (int) entry.getProperty("key", 0));
    }
}

void SamplePads::reset()
{
    clearKeys();
    setMasterGainDb(0.0f);
    for (int i = 0; i < numPads; ++i)
    {
        setPadGainDb(i, 0.0f);
        setTrim(i, 0.0f, 1.0f);
        pads[(size_t) i].note.store(firstMidiNote + i);
        pads[(size_t) i].cc.store(-1);
        pads[(size_t) i].choke.store(0);
        swapSample(i, nullptr);
    }
}
