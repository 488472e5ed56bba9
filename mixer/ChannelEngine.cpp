/*
 * Turns a channel's settings record into the values the audio block reads: dB become linear gains,
 * the pan becomes two 2x2 matrices, and the VCA heads above are folded into fader, mute and solo.
 * No state is kept here; the functions write through the channel's setters or its atomics.
 * applyRecord runs the partial steps in turn but leaves identity, switches and insert effects to
 * their own calls. applyPan and applySwitches ask the channel for its type, so applyIdentity has
 * to come before them, and markPublished after the first full applyRecord.
 */
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/IoRouting.h"
#include "effects/framework/EffectSwitches.h"
#include "mixer/StereoPanGains.h"

// applyIo uses an index into the record's lists as the engine's slot number, so these three counts
// have to agree.
static_assert(ChannelSettings::numExtraAppSources == AudioEngine::Channel::numExtraAppCodes);
static_assert(ChannelSettings::numExtraInputs == AudioEngine::Channel::numExtraInputs);
static_assert(ChannelSettings::numExtraOutputs == AudioEngine::Channel::numExtraOutputs);
// The record may fill fewer sends and inserts than the engine offers but not more, as a record
// slot goes straight in as an engine slot.
static_assert(ChannelSettings::numSendSlots <= AudioEngine::Channel::numSends);
static_assert(ChannelSettings::numInsertSlots <= AudioEngine::Channel::numInserts);

namespace
{
/** For the values every tick hands over: a store of the value the channel already holds would still
    take its cache line from the audio thread, which reads it at every block, and make that thread fetch
    it back. */
template <typename Value> bool storeIfChanged(std::atomic<Value>& target, Value value) noexcept
{
    if (target.load(std::memory_order_relaxed) == value)
        return false;
    // The default sequentially consistent order keeps this store behind those made before it,
    // which applyFilterSidechains needs for its source; the relaxed load above merely compares.
    target.store(value);
    return true;
}

/** Exchanges the value in and tells whether it changed what the target held. */
template <typename Target, typename Value> bool put(Target& target, Value value) noexcept
{
    // Unlike storeIfChanged this writes an equal value too: true over true stores again and
    // returns false.
    return target.exchange(value) != value;
}

/** Tells the block of a change to values written past the record's setters, which tell it of their own,
    once a function's writes are all made: each change is counted once. */
void noteIf(bool moved, AudioEngine::Channel& channel) noexcept
{
    if (moved)
        channel.noteRecordChange();
}
} // namespace

namespace ChannelEngine
{
float gainOf(double db) noexcept
{
    // -6 dB gives 10^(-0.3), about 0.501; the cut turns a tiny remainder into a true zero.
    return db <= -100.0 ? 0.0f : (float) std::pow(10.0, db / 20.0);
}

float faderGain(double faderDb, const VcaOffset& vca) noexcept
{
    const double offset = vca.contributing ? vca.sumDb : 0.0;
    // The fader's own off point is tested without the offset, so heads adding +10 dB can't reopen
    // a closed fader: -96 + 10 would be an audible -86 dB. A fader at -6 under heads summing to
    // -10 gives -16 dB, about 0.158.
    const bool silent =
        faderDb <= faderOffDb || (vca.contributing && vca.headOff) || faderDb + offset <= -100.0;
    return silent ? 0.0f : gainOf(faderDb + offset);
}

void applyIo(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    channel.setInputId(settings.inputId);
    channel.setOutputId(settings.outputId);
    for (size_t i = 0; i < settings.extraAppHashes.size(); ++i)
        channel.setExtraAppCode((int) i, settings.extraAppHashes[i]);
    for (size_t i = 0; i < settings.extraInputIds.size(); ++i)
        channel.setExtraInputId((int) i, settings.extraInputIds[i]);
    channel.setAppMono(settings.appMono);
    for (size_t i = 0; i < settings.outputExtra.size(); ++i)
        channel.setExtraOutputId(i, settings.outputExtra[i]);
    channel.setPolarity(settings.phase);
}

void applyLevels(const ChannelSettings& settings, AudioEngine::Channel& channel, const VcaOffset& vca)
{
    channel.setInputGainTarget(gainOf(settings.inputGain));
    channel.setHighPassHz((float) settings.hpf);
    channel.setLowPassHz((float) settings.lpf);
    for (size_t slot = 0; slot < settings.sendId.size(); ++slot)
    {
        const double level = settings.sendLevel[slot];
        channel.setSendTarget(slot, settings.sendId[slot]);
        // gainOf cuts only at -100 dB, so a send resting on its -96 dB floor would still pass
        // about 0.000016. The 0.01 margin also catches a level that rounding left just above the
        // floor.
        channel.setSendGain(slot, level <= sendFloorDb + 0.01 ? 0.0f : gainOf(level));
        channel.setSendPre(slot, settings.sendPre[slot]);
        channel.setSendMuted(slot, settings.sendMuted[slot]);
    }
    applyFader(settings.fader, channel, vca);
}

void applySwitches(bool mute, bool solo, bool safe, bool monoMonitor, AudioEngine::Channel& channel,
                   const VcaOffset& vca)
{
    // A head's mute or solo is ORed in here and leaves the channel's own switch alone, so once the
    // head lets go the next call brings the channel's own state back.
    channel.setMute(mute || vca.muted);
    noteIf(put(channel.solo, solo || vca.soloed), channel);
    channel.setSoloSafe(safe);
    channel.setMonoMaster(channel.getType() == ChannelType::master && monoMonitor);
}

void applyFader(double faderDb, AudioEngine::Channel& channel, const VcaOffset& vca)
{
    channel.setFaderGain(faderGain(faderDb, vca));
}

void stereoEdges(double panValue, double widthPercent, float& left, float& right) noexcept
{
    const auto p = (float) panValue, w = (float) widthPercent;
    // At full width one edge stays at its end and the other moves twice as far as the pan: pan 50
    // gives 0 and 100, pan -50 gives -100 and 0.
    if (w >= 99.99f)
    {
        left = p <= 0.0f ? -100.0f : 2.0f * p - 100.0f;
        right = p <= 0.0f ? 2.0f * p + 100.0f : 100.0f;
    }
    else
    {
        left = p - w;
        right = p + w;
        // What sticks out at one end is added to the other edge, which keeps the pair's distance:
        // pan 80 with width 40 gives 40 and 120, then 20 and 100.
        if (left < -100.0f)
        {
            right += -100.0f - left;
            left = -100.0f;
        }
        if (right > 100.0f)
        {
            left -= right - 100.0f;
            right = 100.0f;
        }
    }
    // At full width this alone bounds a pan from outside the range: pan 150 makes left 200,
    // brought back to 100.
    left = std::clamp(left, -100.0f, 100.0f);
    right = std::clamp(right, -100.0f, 100.0f);
}

bool hasStereoSource(const ChannelSettings& settings, ChannelType type) noexcept
{
    if (type == ChannelType::group || type == ChannelType::master)
        return true;
    // decodeSource hands back an index along with the kind; only the kind counts here.
    int index = 0;
    const auto kind = IoRouting::decodeSource(settings.inputId, index);
    return !(kind == IoRouting::SourceKind::inputMono ||
             (kind == IoRouting::SourceKind::application && settings.appMono));
}

void applyPan(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel)
{
    const double law = std::clamp((double) panLawDb, (double) EffectSwitches::panLawMinDb,
                                  (double) EffectSwitches::panLawMaxDb);
    // Within ±100 the angles below stay in a quarter turn, where sine and cosine don't go
    // negative.
    const double p = std::clamp(settings.panValue, -100.0, 100.0);

    // Ordered by output: m[0] and m[1] feed the left output from the left and right inputs, m[2]
    // and m[3] the right output. The identity is a balance at the centre.
    float m[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    if (settings.panMode == 1)
    {
        float left = 0.0f, right = 0.0f;
        stereoEdges(p, settings.panWidth, left, right);
        stereoPanGains(left, right, (float) law, m);
    }
    else
    {
        // A balance turns down just the side away from the pan and feeds neither side into the
        // other: pan 50 makes m[0] cos(45°), about 0.707, and leaves m[3] at 1.
        const double r = p / 100.0;
        m[0] = r > 0.0 ? (float) std::cos(r * juce::MathConstants<double>::halfPi) : 1.0f;
        m[3] = r < 0.0 ? (float) std::cos(-r * juce::MathConstants<double>::halfPi) : 1.0f;
    }

    float a[4];
    if (hasStereoSource(settings, channel.getType()))
    {
        std::copy(m, m + 4, a);
    }
    else
    {
        // The exponent makes the centre gain exactly the pan law.
        const double e = law * std::log(10.0) / (-10.0 * std::log(2.0));
        // Pan -100, 0 and 100 become 0, 45 and 90 degrees. For a law of -3 dB, e is about 0.997
        // and the centre gives 0.707^0.997, about 0.708, on both sides. The max keeps a rounding
        // error below zero out of pow, which would return NaN for it.
        const double theta = (p + 100.0) / 200.0 * juce::MathConstants<double>::halfPi;
        a[0] = (float) std::pow(std::max(std::cos(theta), 0.0), e);
        a[1] = 0.0f;
        a[2] = (float) std::pow(std::max(std::sin(theta), 0.0), e);
        a[3] = 0.0f;
        if (settings.panMode == 1)
        {
            // g is the mono pan's centre gain, so a mono signal panned as a stereo pair carries
            // the pan law's pad as well.
            const auto g = (float) std::pow(std::cos(juce::MathConstants<double>::pi / 4.0), e);
            for (auto& x : m)
                x *= g;
        }
        else
        {
            // The inserts carry the mono signal on both sides, so each side takes its own pan-law
            // gain: a balance with the centre's pad on both sides would make an active insert move
            // the level of every channel panned off the centre.
            m[0] = a[0];
            m[1] = m[2] = 0.0f;
            m[3] = a[2];
        }
    }
    // The engine reads the stereo gains while inserts run (their output is stereo), the plain pan
    // gains otherwise.
    for (size_t k = 0; k < 4; ++k)
        channel.setPanMatrixB(k, m[k]);
    for (size_t k = 0; k < 4; ++k)
        channel.setPanMatrixA(k, a[k]);
}

void applyFilterSidechains(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    bool moved = false;
    const ChannelSettings::FilterSc* drives[] = {&settings.hpfSc, &settings.lpfSc};
    for (size_t f = 0; f < 2; ++f)
    {
        const auto& sc = *drives[f];
        auto& target = channel.sidechainFilters[f];
        // The |= doesn't short-circuit, so each store runs even after an earlier one reported a
        // change. The amount is a percentage: 50 is stored as 0.5.
        moved |= storeIfChanged(target.amount, (float) sc.amount * 0.01f);
        moved |= storeIfChanged(target.range, (float) sc.range);
        moved |= storeIfChanged(target.thresholdDb, (float) sc.thresh);
        moved |= storeIfChanged(target.attackMs, (float) sc.attack);
        moved |= storeIfChanged(target.releaseMs, (float) sc.release);
        moved |= storeIfChanged(target.sourceId, sc.src);
    }
    noteIf(moved, channel);
}

void applyMeterSource(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    // A value outside the three choices goes to the nearest one: 7 becomes 2, -1 becomes 0.
    channel.setMeterSource(std::clamp(settings.meterSrc, 0, 2));
}

void applyInsertBypass(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    for (size_t slot = 0; slot < settings.insertBypassed.size(); ++slot)
        channel.setInsertBypassed(slot, settings.insertBypassed[slot]);
}

void applyInsertBypass(int slot, bool bypassed, AudioEngine::Channel& channel)
{
    // A slot out of range is ignored. The bound is the record's slot count, while
    // applyInsertEffect goes by the engine's, which may be larger.
    if (slot >= 0 && slot < ChannelSettings::numInsertSlots)
        channel.setInsertBypassed(slot, bypassed);
}

void applyInsertEffect(int slot, InsertEffect* effect, AudioEngine::Channel& channel)
{
    if (slot >= 0 && slot < AudioEngine::Channel::numInserts)
        channel.setInsert(slot, effect);
}

void releaseInserts(AudioEngine::Channel& channel)
{
    // Covers the engine's slots, not just the record's, so an effect set beyond the record's count
    // is let go too.
    for (int slot = 0; slot < AudioEngine::Channel::numInserts; ++slot)
        channel.setInsert(slot, nullptr);
}

void applyIdentity(ChannelType type, int number, AudioEngine::Channel& channel)
{
    channel.setType(type);
    channel.setNumber(number);
}

void applyAppMono(bool mono, AudioEngine::Channel& channel)
{
    channel.setAppMono(mono);
}

void applyMakesSound(bool makesSound, AudioEngine::Channel& channel)
{
    channel.setGeneratesSound(makesSound);
}

void markPublished(AudioEngine::Channel& channel)
{
    // Once set it stays: what the tick hands over later is published by the atomics themselves.
    channel.setReady(true);
}

void applyRecord(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel,
                 const VcaOffset& vca)
{
    // Of the VCA offset only the fader's share is applied here, in applyLevels; the heads' mute
    // and solo need a call of applySwitches.
    applyIo(settings, channel);
    applyLevels(settings, channel, vca);
    applyPan(settings, panLawDb, channel);
    applyFilterSidechains(settings, channel);
    applyMeterSource(settings, channel);
    applyInsertBypass(settings, channel);
}
} // namespace ChannelEngine
