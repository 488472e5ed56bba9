#include "mixer/MixerChannel.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/InsertEffect.h"
#include "effects/time-pitch-colour/CableOutEffect.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"
#include "engine/AudioEngine.h"
#include "engine/PeerAudioLink.h"
#include "mixer/ChannelEngineRecord.h"

#include <atomic>
#include <cmath>

namespace
{
bool validSlot(int slot) noexcept
{
    return slot >= 0 && slot < MixerChannel::numInsertSlots;
}

/** Reverbs and delays keep sounding after they leave a slot; everything else stops at once. */
bool ringsOut(int typeId) noexcept
{
    using namespace EffectTypeId;
    return typeId == reverb || typeId == delay || typeId == gateReverb || typeId == nonLinReverb ||
           typeId == vocalReverb || typeId == studioVocalReverb;
}
} // namespace

MixerChannel::MixerChannel(Key channel) : id(channel)
{
    ChannelEngine::applyIdentity(static_cast<ChannelType>(channel.first), channel.second, record);
}

MixerChannel::~MixerChannel()
{
    stop();
}

void MixerChannel::playIn(AudioEngine* engine)
{
    if (engine == playing)
        return;
    const bool fromNowhere = playing == nullptr;
    if (playing != nullptr)
        playing->removeChannelFromEngine(record);
    playing = engine;
    if (playing == nullptr)
        return;
    // Effects made while the channel played nowhere (a choice for a channel held alone) take this
    // engine's rate, block and switches before any block reaches them.
    for (auto& effect : effects)
        if (effect != nullptr && fromNowhere)
        {
            effect->prepare(preparedRate(), preparedBlock());
            prepareForEngine(*effect, effect->editHub());
        }
    playing->addChannelToEngine(record);
}

double MixerChannel::preparedRate() const noexcept
{
    return playing != nullptr && playing->getSampleRate() > 0.0 ? playing->getSampleRate() : 48000.0;
}

int MixerChannel::preparedBlock() const noexcept
{
    return playing != nullptr ? juce::jmax(AudioEngine::minMaxBlock, playing->getMaxBlock())
                              : AudioEngine::minMaxBlock;
}

void MixerChannel::stop()
{
    playIn(nullptr);
    ChannelEngine::releaseInserts(record);
}

std::unique_ptr<InsertEffect> MixerChannel::makeInsert(int typeId) const
{
    auto effect = createEffect(typeId);
    if (effect == nullptr)
        return {};
    effect->prepare(preparedRate(), preparedBlock());
    return effect;
}

void MixerChannel::prepareInsert(InsertEffect& effect) const
{
    effect.prepare(preparedRate(), preparedBlock());
}

void MixerChannel::prepareForEngine(InsertEffect& effect, EffectEdit::Hub* hub) const
{
    effect.followSwitches(playing != nullptr ? &playing->effectSwitches() : nullptr);
    effect.useEditHub(hub);
    if (auto* suite = dynamic_cast<MeterSuiteEffect*>(&effect))
        suite->listIn(playing != nullptr ? &playing->meterSuites() : nullptr);
}

void MixerChannel::placeInsert(int slot, std::unique_ptr<InsertEffect> effect, EffectEdit::Hub* hub)
{
    if (!validSlot(slot))
        return;
    auto& current = effects[(size_t) slot];
    auto old = std::move(current);
    current = std::move(effect);
    if (current != nullptr)
        prepareForEngine(*current, hub);
    // A suite taken out of its slot meters nothing of this mixer any more, however long it lingers.
    if (auto* suite = dynamic_cast<MeterSuiteEffect*>(old.get()))
        suite->listIn(nullptr);
    // An Output Router keeps its devices silent while this engine's jam room is private.
    if (auto* router = dynamic_cast<CableOutEffect*>(current.get()))
        if (playing != nullptr)
        {
            router->followPrivateRoom(&playing->jamBridge().privateRoom);
            router->useDevices(&playing->cableDevices());
        }
    ChannelEngine::applyInsertEffect(slot, current.get(), record);
    disposeInsert(std::move(old), record.insertBypassed[(size_t) slot].load());
    if (onPlaced)
        onPlaced(slot);
}

std::unique_ptr<InsertEffect> MixerChannel::takeInsert(int slot)
{
    if (!validSlot(slot))
        return {};
    ChannelEngine::applyInsertEffect(slot, nullptr, record);
    return std::move(effects[(size_t) slot]);
}

void MixerChannel::disposeInsert(std::unique_ptr<InsertEffect> effect, bool wasBypassed)
{
    if (effect == nullptr || playing == nullptr)
        return;
    if (ringsOut(effect->typeId()) && !wasBypassed)
    {
        const float gain = record.mute.load() ? 0.0f : record.faderGain.load();
        playing->addTailToEngine(std::move(effect), gain);
        return;
    }
    playing->retire(std::move(effect));
}

void MixerChannel::followEngine(EffectEdit::Hub* hub)
{
    for (auto& effect : effects)
        if (effect != nullptr)
            prepareForEngine(*effect, hub);
}

void MixerChannel::setInsertBypass(int slot, bool bypassed)
{
    ChannelEngine::applyInsertBypass(slot, bypassed, record);
}

void MixerChannel::publishInserts(const ChannelSettings& settings)
{
    bool makesSound = false;
    for (size_t i = 0; i < effects.size(); ++i)
    {
        setInsertBypass((int) i, settings.insertBypassed[i]);
        if (auto* effect = effects[i].get())
        {
            effect->maintainBuffers();
            makesSound = makesSound || (effect->makesSound() && !settings.insertBypassed[i]);
        }
    }
    ChannelEngine::applyMakesSound(makesSound, record);
}

bool MixerChannel::publish(const ChannelSettings& settings, const Switches& switches, juce::uint64 changes,
                           const ChannelEngine::VcaOffset& vca, float panLawDb)
{
    ChannelEngine::applyIdentity(static_cast<ChannelType>(id.first), id.second, record);
    // The slots' bypass and whether the chain makes sound of its own are read at every publish: an
    // effect's own sound can start without a change of the record.
    publishInserts(settings);
    // Every change of the record passes the model, so a resting tick writes none of it, and a change
    // of another channel none of this one's.
    const bool recordMoved = publishedChanges != changes;
    const bool vcaMoved = vca != publishedVca;
    if (recordMoved)
        ChannelEngine::applyIo(settings, record);
    if (recordMoved || vcaMoved)
        ChannelEngine::applySwitches(switches.mute, switches.solo, switches.safe, switches.monoMonitor,
                                     record, vca);
    if (recordMoved)
    {
        ChannelEngine::applyLevels(settings, record, vca);
        ChannelEngine::applyFilterSidechains(settings, record);
        ChannelEngine::applyMeterSource(settings, record);
        publishedChanges = changes;
    }
    else if (vcaMoved)
    {
        // A head above moved: the member's level follows though its own record stayed.
        ChannelEngine::applyFader(settings.fader, record, vca);
    }
    publishedVca = vca;
    if (panChanges != changes || publishedPanLaw != panLawDb)
    {
        panChanges = changes;
        publishedPanLaw = panLawDb;
        ChannelEngine::applyPan(settings, panLawDb, record);
    }
    ChannelEngine::markPublished(record);
    return recordMoved;
}

void MixerChannel::publishFader(double faderDb, const ChannelEngine::VcaOffset& vca)
{
    ChannelEngine::applyFader(faderDb, record, vca);
}

void MixerChannel::publishMeterSource(const ChannelSettings& settings)
{
    ChannelEngine::applyMeterSource(settings, record);
}

void MixerChannel::publishCaptureMono(const ChannelSettings& settings)
{
    ChannelEngine::applyAppMono(settings.appMono, record);
}

bool MixerChannel::readMeter(const std::array<float, 2>& joinedDb, int holdSeconds)
{
    std::atomic<float>* peaks[3][2] = {{&record.inPeakLeft, &record.inPeakRight},
                                       {&record.postPeakLeft, &record.postPeakRight},
                                       {&record.outPeakLeft, &record.outPeakRight}};
    const int selector = record.meterSource.load();
    const int point = selector == 0 || selector == 1 ? selector : 2;
    // A peak is taken only when there is one: a silent channel's lines stay shared with the audio
    // thread, which reads them at every block.
    const auto take = [](std::atomic<float>& peak)
    { return peak.load(std::memory_order_relaxed) != 0.0f ? peak.exchange(0.0f) : 0.0f; };
    const auto toDb = [](float peak)
    { return peak > 0.00001f ? juce::jmax(meterFloorDb, 20.0f * std::log10(peak)) : meterFloorDb; };
    bool moved = false;
    float loudest = meterFloorDb;
    for (size_t side = 0; side < 2; ++side)
    {
        const float heard = juce::jmax(toDb(take(*peaks[point][side])), joinedDb[side]);
        auto& shown = meter.levelDb[side];
        const float next = juce::jmax(shown - meterFallDb, heard);
        moved = moved || std::abs(next - shown) > 0.01f;
        shown = next;
        loudest = juce::jmax(loudest, heard);
    }
    for (int other = 0; other < 3; ++other)
        if (other != point)
            for (auto* peak : peaks[other])
                take(*peak);

    if (loudest > meter.peakHoldDb ||
        (holdSeconds >= 1 && ++meter.heldFor > holdSeconds * meterReadingsPerSecond))
    {
        meter.peakHoldDb = loudest;
        meter.heldFor = 0;
    }
    return moved;
}

void MixerChannel::forgetMeterPeak() noexcept
{
    meter.peakHoldDb = meterFloorDb;
    meter.heldFor = 0;
}
