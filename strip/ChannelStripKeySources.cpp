// The side-chain sources an insert effect may listen to, and their names.
#include "strip/ChannelStrip.h"

#include "app/Lang.h"
#include "effects/framework/InsertEffect.h"
#include "engine/IoNames.h"
#include "strip/RoutingSnapshot.h"

namespace
{
constexpr int firstBusKey = 5000;
constexpr int lastNamedBusKey = 5384;
constexpr int defaultKeyBuses = 4;

int keyIdOf(const ChannelStrip& strip)
{
    const int type = (int) strip.getType(), number = strip.getNumber();
    return number < 100 ? number + type * 100 + 1 : number + type * 300 + 500;
}

bool keySourceType(const ChannelStrip& strip)
{
    const auto type = strip.getType();
    return type == ChannelType::audio || type == ChannelType::instrument || type == ChannelType::aux;
}

/** Listening to a source this strip feeds would close a loop through the key. */
bool keyUsable(const ChannelStrip& strip, ChannelStrip::RoutingSnapshot& cache, int keyId)
{
    const auto* self = cache.selfNode();
    if (strip.getType() == ChannelType::master || self == nullptr)
        return true;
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
    for (auto* strip : mixerStrips())
        if (strip != this && keySourceType(*strip))
            options.push_back({keyIdOf(*strip), strip->getName(), usable(keyIdOf(*strip))});

    int current = 0;
    if (insertSlot >= 0 && insertSlot < numInsertSlots)
        if (const auto* effect = slotEffects()[(size_t) insertSlot].get())
            if (const int k = effect->keySourceParamIndex(); k >= 0)
                current = juce::roundToInt(effect->getParam(k));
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
        for (auto* strip : mixerStrips())
            if (strip != this && keyIdOf(*strip) == keyId)
                return strip->getName();
        return {};
    }
    if (keyId > firstBusKey && keyId <= lastNamedBusKey)
        return ioNames().busName(keyId - firstBusKey);
    return {};
}

std::vector<KeyOption> ChannelStrip::filterScSourceOptions()
{
    std::vector<KeyOption> options;
    if (getParentComponent() == nullptr)
        return options;
    RoutingSnapshot cache(*this);
    cache.buildRoutingGraph();
    for (auto* child : getParentComponent()->getChildren())
        if (auto* strip = dynamic_cast<ChannelStrip*>(child);
            strip != nullptr && strip != this && keySourceType(*strip))
            options.push_back({keyIdOf(*strip), strip->getName(), keyUsable(*this, cache, keyIdOf(*strip))});
    return options;
}
