/*
 * Silences channels around a change of their insert chains and brings them back afterwards. The
 * constructor starts the fades and blocks until the audio thread has acknowledged them, so the
 * caller can change the chains while the object lives. The destructor adds the keys to the shared
 * list and starts a timer, and only the newest timer releases what has gathered there.
 */
#include "projects/StripMutes.h"

#include "effects/framework/EffectRegistry.h"
#include "engine/AudioEngine.h"
#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelFade.h"
#include "mixer/MixerChannel.h"

namespace
{
// Null when the model plays no channel for the key.
AudioEngine::Channel* recordOf(const MixerModel& model, MixerModel::ChannelKey key)
{
    auto* running = model.findChannel(key.first, key.second);
    return running != nullptr ? &running->engineChannel() : nullptr;
}
} // namespace

StripMutes::StripMutes(AudioEngine& engine, Releases& releases, MixerModel& model,
                       const std::vector<MixerModel::ChannelKey>& channels)
    : list(releases), mixer(model)
{
    std::vector<std::pair<AudioEngine::Channel*, juce::uint32>> requests;
    for (const auto& key : channels)
        if (auto* channel = recordOf(model, key))
        {
            requests.emplace_back(channel, ChannelEngine::applyFade(0.0f, *channel));
            muted.push_back(key);
        }
    if (requests.empty())
        return;
    const auto& order = engine.getOrderList();
    engine.awaitAudioThread(
        [&]
        {
            for (auto [channel, serial] : requests)
            {
                // A channel outside the processing order is not rendered and so is silent already.
                const bool rendered = std::find(order.begin(), order.end(), channel) != order.end();
                // The signed difference keeps the order right when the serial wraps: acknowledged
                // 0xFFFFFFFF against serial 1 gives -2, so the wait goes on.
                if (rendered && (juce::int32)(channel->fadeAcknowledged.load() - serial) < 0)
                    return false;
            }
            return true;
        });
}

StripMutes::~StripMutes()
{
    if (muted.empty())
        return;
    // Outdates timers already running, while their keys stay in the list. Runs ending at 0 and 50
    // ms are both released at 130 ms.
    const int generation = ++list.generation;
    list.model = &mixer;
    list.channels.insert(list.channels.end(), muted.begin(), muted.end());
    list.delayedCalls.after(releaseDelayMs,
                            [generation, &pending = list]
                            {
                                if (pending.generation != generation)
                                    return;
                                for (const auto& key : pending.channels)
                                    if (auto* channel = recordOf(*pending.model, key))
                                        ChannelEngine::applyFade(1.0f, *channel);
                                pending.channels.clear();
                            });
}

bool StripMutes::chainChanges(const ChannelSettings& playing, const juce::var& record)
{
    const auto settings = record["settings"];
    auto wanted = ChannelSettings::fromVar(settings);
    if (settings.isObject() && (bool) settings.getProperty("partial", false))
    {
        // A partial record is laid over a full copy of the playing settings, so the fields it
        // lacks count as unchanged.
        auto merged = ChannelSettings::toVar(playing);
        ChannelSettings::layPartOver(*merged.getDynamicObject(), settings);
        wanted = ChannelSettings::fromVar(merged);
    }
    for (size_t slot = 0; slot < (size_t) ChannelSettings::numInsertSlots; ++slot)
    {
        if (wanted.insertId[slot] != playing.insertId[slot] ||
            wanted.insertBypassed[slot] != playing.insertBypassed[slot])
            return true;
        // Stored values are compared only for ids from 2 up to the first hosted type; for other
        // ids a changed value alone is no chain change.
        if (wanted.insertId[slot] > 1 && wanted.insertId[slot] < EffectRegistry::firstHostedTypeId &&
            (wanted.insertParams[slot] != playing.insertParams[slot] ||
             wanted.insertKeys[slot] != playing.insertKeys[slot]))
            return true;
    }
    return false;
}
