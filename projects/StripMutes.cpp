#include "projects/StripMutes.h"

#include "engine/AudioEngine.h"
#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelFade.h"
#include "strip/ChannelStrip.h"

StripMutes::StripMutes(AudioEngine& engine, Releases& releases, const std::vector<ChannelStrip*>& strips)
    : list(releases)
{
    std::vector<std::pair<AudioEngine::Channel*, juce::uint32>> requests;
    for (auto* strip : strips)
    {
        auto& channel = strip->engineChannel();
        requests.emplace_back(&channel, ChannelEngine::applyFade(0.0f, channel));
        muted.emplace_back(strip);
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
    const int generation = ++list.generation;
    for (auto& strip : muted)
        list.strips.push_back(strip);
    list.delayedCalls.after(releaseDelayMs,
                            [generation, &pending = list]
                            {
                                if (pending.generation != generation)
                                    return;
                                for (auto& strip : pending.strips)
                                    if (auto* s = strip.getComponent())
                                    {
                                        ChannelEngine::applyFade(1.0f, s->engineChannel());
                                    }
                                pending.strips.clear();
                            });
}
