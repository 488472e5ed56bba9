#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"

#include <algorithm>
#include <cmath>

#include "engine/IoRouting.h"
#include "effects/framework/EffectSwitches.h"
#include "mixer/StereoPanGains.h"

static_assert(ChannelSettings::numExtraAppSources == AudioEngine::Channel::numExtraAppCodes);
static_assert(ChannelSettings::numExtraInputs == AudioEngine::Channel::numExtraInputs);
static_assert(ChannelSettings::numExtraOutputs == AudioEngine::Channel::numExtraOutputs);
static_assert(ChannelSettings::numSendSlots <= AudioEngine::Channel::numSends);
static_assert(ChannelSettings::numInsertSlots <= AudioEngine::Channel::numInserts);

namespace
{
/** For the values every tick hands over: a store of the value the channel already holds would still
    take its cache line from the audio thread, which reads it at every block, and make that thread fetch
    it back. */
template <typename Value> void storeIfChanged(std::atomic<Value>& target, Value value) noexcept
{
    if (target.load(std::memory_order_relaxed) != value)
        target.store(value);
}
} // namespace

namespace ChannelEngine
{
float gainOf(double db) noexcept
{
    return db <= -100.0 ? 0.0f : (float) std::pow(10.0, db / 20.0);
}

float faderGain(double faderDb, const VcaOffset& vca) noexcept
{
    const double offset = vca.contributing ? vca.sumDb : 0.0;
    const bool silent =
        faderDb <= faderOffDb || (vca.contributing && vca.headOff) || faderDb + offset <= -100.0;
    return silent ? 0.0f : gainOf(faderDb + offset);
}

void applyIo(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    channel.inputId.exchange(settings.inputId);
    channel.outputId.exchange(settings.outputId);
    for (size_t i = 0; i < settings.extraAppHashes.size(); ++i)
        channel.setExtraAppCode((int) i, settings.extraAppHashes[i]);
    for (size_t i = 0; i < settings.extraInputIds.size(); ++i)
        channel.setExtraInputId((int) i, settings.extraInputIds[i]);
    channel.appMono.store(settings.appMono);
    for (size_t i = 0; i < settings.outputExtra.size(); ++i)
        channel.extraOutputIds[i].store(settings.outputExtra[i]);
    channel.polarity.exchange(settings.phase);
}

void applyLevels(const ChannelSettings& settings, AudioEngine::Channel& channel, const VcaOffset& vca)
{
    channel.inputGainTarget.exchange(gainOf(settings.inputGain));
    channel.highPassHz.exchange((float) settings.hpf);
    channel.lowPassHz.exchange((float) settings.lpf);
    for (size_t slot = 0; slot < settings.sendId.size(); ++slot)
    {
        const double level = settings.sendLevel[slot];
        channel.sendTargets[slot].exchange(settings.sendId[slot]);
        channel.sendGains[slot].exchange(level <= sendFloorDb + 0.01 ? 0.0f : gainOf(level));
        channel.sendPre[slot].exchange(settings.sendPre[slot]);
        channel.sendMuted[slot].exchange(settings.sendMuted[slot]);
    }
    applyFader(settings.fader, channel, vca);
}

void applySwitches(bool mute, bool solo, bool safe, bool monoMonitor, AudioEngine::Channel& channel,
                   const VcaOffset& vca)
{
    channel.mute.exchange(mute || vca.muted);
    channel.solo.exchange(solo || vca.soloed);
    channel.soloSafe.exchange(safe);
    channel.monoMaster.exchange(channel.getType() == ChannelType::master && monoMonitor);
}

void applyFader(double faderDb, AudioEngine::Channel& channel, const VcaOffset& vca)
{
    channel.faderGain.exchange(faderGain(faderDb, vca));
}

void stereoEdges(double panValue, double widthPercent, float& left, float& right) noexcept
{
    const auto p = (float) panValue, w = (float) widthPercent;
    if (w >= 99.99f)
    {
        left = p <= 0.0f ? -100.0f : 2.0f * p - 100.0f;
        right = p <= 0.0f ? 2.0f * p + 100.0f : 100.0f;
    }
    else
    {
        left = p - w;
        right = p + w;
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
    left = std::clamp(left, -100.0f, 100.0f);
    right = std::clamp(right, -100.0f, 100.0f);
}

bool hasStereoSource(const ChannelSettings& settings, ChannelType type) noexcept
{
    if (type == ChannelType::group || type == ChannelType::master)
        return true;
    int index = 0;
    const auto kind = IoRouting::decodeSource(settings.inputId, index);
    return !(kind == IoRouting::SourceKind::inputMono ||
             (kind == IoRouting::SourceKind::application && settings.appMono));
}

void applyPan(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel)
{
    const double law = std::clamp((double) panLawDb, (double) EffectSwitches::panLawMinDb,
                                  (double) EffectSwitches::panLawMaxDb);
    const double p = std::clamp(settings.panValue, -100.0, 100.0);

    float m[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    if (settings.panMode == 1)
    {
        float left = 0.0f, right = 0.0f;
        stereoEdges(p, settings.panWidth, left, right);
        stereoPanGains(left, right, (float) law, m);
    }
    else
    {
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
        const double theta = (p + 100.0) / 200.0 * juce::MathConstants<double>::halfPi;
        a[0] = (float) std::pow(std::max(std::cos(theta), 0.0), e);
        a[1] = 0.0f;
        a[2] = (float) std::pow(std::max(std::sin(theta), 0.0), e);
        a[3] = 0.0f;
        if (settings.panMode == 1)
        {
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
        channel.panMatrixB[k].exchange(m[k]);
    for (size_t k = 0; k < 4; ++k)
        channel.panMatrixA[k].exchange(a[k]);
}

void applyFilterSidechains(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    const ChannelSettings::FilterSc* drives[] = {&settings.hpfSc, &settings.lpfSc};
    for (size_t f = 0; f < 2; ++f)
    {
        const auto& sc = *drives[f];
        auto& target = channel.sidechainFilters[f];
        target.amount.store((float) sc.amount * 0.01f);
        target.range.store((float) sc.range);
        target.thresholdDb.store((float) sc.thresh);
        target.attackMs.store((float) sc.attack);
        target.releaseMs.store((float) sc.release);
        target.sourceId.store(sc.src);
    }
}

void applyMeterSource(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    channel.meterSource.exchange(std::clamp(settings.meterSrc, 0, 2));
}

void applyInsertBypass(const ChannelSettings& settings, AudioEngine::Channel& channel)
{
    for (size_t slot = 0; slot < settings.insertBypassed.size(); ++slot)
        channel.insertBypassed[slot].exchange(settings.insertBypassed[slot]);
}

void applyInsertBypass(int slot, bool bypassed, AudioEngine::Channel& channel)
{
    if (slot >= 0 && slot < ChannelSettings::numInsertSlots)
        storeIfChanged(channel.insertBypassed[(size_t) slot], bypassed);
}

void applyInsertEffect(int slot, InsertEffect* effect, AudioEngine::Channel& channel)
{
    if (slot >= 0 && slot < AudioEngine::Channel::numInserts)
        channel.inserts[(size_t) slot].exchange(effect);
}

void releaseInserts(AudioEngine::Channel& channel)
{
    for (auto& slot : channel.inserts)
        slot.store(nullptr);
}

void applyIdentity(ChannelType type, int number, AudioEngine::Channel& channel)
{
    storeIfChanged(channel.type, (int) type);
    storeIfChanged(channel.number, number);
}

void applyAppMono(bool mono, AudioEngine::Channel& channel)
{
    channel.appMono.store(mono);
}

void applyMakesSound(bool makesSound, AudioEngine::Channel& channel)
{
    storeIfChanged(channel.generatesSound, makesSound);
}

void markPublished(AudioEngine::Channel& channel)
{
    // Once set it stays: what the tick hands over later is published by the atomics themselves.
    if (!channel.ready.load(std::memory_order_relaxed))
        channel.ready.store(true, std::memory_order_release);
}

void applyRecord(const ChannelSettings& settings, float panLawDb, AudioEngine::Channel& channel,
                 const VcaOffset& vca)
{
    applyIo(settings, channel);
    applyLevels(settings, channel, vca);
    applyPan(settings, panLawDb, channel);
    applyFilterSidechains(settings, channel);
    applyMeterSource(settings, channel);
    applyInsertBypass(settings, channel);
}
} // namespace ChannelEngine
