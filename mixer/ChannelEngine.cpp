#include "mixer/ChannelEngine.h"

#include <cmath>

static_assert(ChannelSettings::numExtraAppSources == AudioEngine::Channel::numExtraAppCodes);
static_assert(ChannelSettings::numExtraInputs == AudioEngine::Channel::numExtraInputs);
static_assert(ChannelSettings::numExtraOutputs == AudioEngine::Channel::numExtraOutputs);
static_assert(ChannelSettings::numSendSlots <= AudioEngine::Channel::numSends);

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
        channel.extraAppCodes[i].store(settings.extraAppHashes[i]);
    for (size_t i = 0; i < settings.extraInputIds.size(); ++i)
        channel.extraInputIds[i].store(settings.extraInputIds[i]);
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
} // namespace ChannelEngine
