// The side-chain sources an insert effect may listen to, and their names.
#include "strip/ChannelStrip.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "strip/RoutingSnapshot.h"

namespace
{
// Lists what a strip's inserts and filter can take as a side-chain key, and turns a key back into
// a name. Channels and buses share one integer key space: 0 is the internal source, channel keys
// come from keyIdOf and bus keys sit above 5000. Both list builders make one RoutingSnapshot and
// test each candidate against it, so a source that would close a loop is still listed but marked
// unusable.
constexpr int firstBusKey = 5000;
constexpr int lastNamedBusKey = 5384;
constexpr int defaultKeyBuses = 4;

// Each type gets its own run of keys: type 1 number 4 gives 105, while number 120 gives 120 + 300
// + 500 = 920. An effect parameter holds such a key, so a changed formula would point it at
// another channel.
int keyIdOf(int type, int number)
{
    return number < 100 ? number + type * 100 + 1 : number + type * 300 + 500;
}

int keyIdOf(const ChannelStrip& strip)
{
    return keyIdOf((int) strip.getType(), strip.getNumber());
}

bool keySourceType(int type)
{
    return type == (int) ChannelType::audio || type == (int) ChannelType::instrument ||
           type == (int) ChannelType::aux;
}

/** A channel another one may listen to: its key and its name. */
struct KeyChannel
{
    int keyId;
    juce::String name;
};

/** The audio, instrument and aux channels of the model but the strip's own, in the mixer's order,
    shown or held alone. */
std::vector<KeyChannel> otherKeyChannels(MixerModel& model, const ChannelStrip& strip)
{
    std::vector<KeyChannel> channels;
    const int own = keyIdOf(strip);
    for (const auto& [type, number] : model.channelKeys())
        if (keySourceType(type) && keyIdOf(type, number) != own)
            channels.push_back(
                {keyIdOf(type, number), model.channelName(type, number).value_or(juce::String())});
    return channels;
}

/** Listening to a source this strip feeds would close a loop through the key. */
bool keyUsable(const ChannelStrip& strip, ChannelStrip::RoutingSnapshot& cache, int keyId)
{
    const auto* self = cache.selfNode();
    if (strip.getType() == ChannelType::master || self == nullptr)
        return true;
    // Works on a copy with the extra key, so the shared snapshot stays as built for the next
    // candidate.
    auto candidate = *self;
    if (keyId != keyIdOf(strip))
        candidate.keys.push_back(keyId);
    return !cache.feedsItself(candidate);
}
} // namespace

std::vector<KeyOption> ChannelStrip::keySourceOptions(int insertSlot)
{
    std::vector<KeyOption> options{{0, "Internal", true}};
    RoutingSnapshot cache(*this);
    cache.buildRoutingGraph();
    auto usable = [&](int keyId) { return keyUsable(*this, cache, keyId); };
    for (const auto& channel : otherKeyChannels(mixer.model(), *this))
        options.push_back({channel.keyId, channel.name, usable(channel.keyId)});

    int current = 0;
    if (insertSlot >= 0 && insertSlot < numInsertSlots)
        if (const auto* effect = slotEffects()[(size_t) insertSlot].get())
            if (const int k = effect->keySourceParamIndex(); k >= 0)
                current = juce::roundToInt(effect->getParam(k));
    // A chosen bus from 5 to 256 stretches the run up to itself: 5012 lists buses 1 to 12, whereas
    // 5002 or no bus at all lists 1 to 4.
    const int buses =
        current >= firstBusKey + 5 && current <= firstBusKey + 256 ? current - firstBusKey : defaultKeyBuses;
    const int currentBus = current >= firstBusKey ? current - firstBusKey : 0;
    for (int b = 1; b <= buses; ++b)
        options.push_back({firstBusKey + b, ioNames().busName(b), usable(firstBusKey + b)});
    for (int b : busIds(currentBus))
        options.push_back({firstBusKey + b, ioNames().busName(b), usable(firstBusKey + b)});
    return options;
}

juce::String ChannelStrip::keySourceName(int keyId) const
{
    if (keyId <= 0)
        return Lang::tr("Internal");
    if (keyId < firstBusKey)
    {
        for (const auto& channel : otherKeyChannels(mixer.model(), *this))
            if (channel.keyId == keyId)
                return channel.name;
        return {};
    }
    // Key 5000 itself names no bus, because bus numbers start at 1: 5001 is bus 1 and 5384 is bus
    // 384.
    if (keyId > firstBusKey && keyId <= lastNamedBusKey)
        return ioNames().busName(keyId - firstBusKey);
    return {};
}

// Unlike the insert list, this one holds channels only, with no internal entry and no buses.
std::vector<KeyOption> ChannelStrip::filterScSourceOptions()
{
    std::vector<KeyOption> options;
    RoutingSnapshot cache(*this);
    cache.buildRoutingGraph();
    for (const auto& channel : otherKeyChannels(mixer.model(), *this))
        options.push_back({channel.keyId, channel.name, keyUsable(*this, cache, channel.keyId)});
    return options;
}
