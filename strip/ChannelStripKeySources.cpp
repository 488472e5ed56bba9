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
} // namespace

std::vector<KeyOption> ChannelStrip::keySourceOptions(int insertSlot)
{
    std::vector<KeyOption> options{{0, "Internal", true}};
    RoutingSnapshot snapshot(*this);
    snapshot.build();
    const int ownKey = keyIdOf(*this);
    // Listening to a source this strip feeds would close a loop through the key.
    auto usable = [&](int keyId)
    {
        if (getType() == ChannelType::master || snapshot.ownIndex < 0)
            return true;
        auto candidate = snapshot.records[(size_t) snapshot.ownIndex];
        if (keyId != ownKey)
            candidate.keys.push_back(keyId);
        return !snapshot.feedsItself(candidate);
    };
    for (auto* strip : mixerStrips())
    {
        const auto type = strip->getType();
        if (strip == this ||
            (type != ChannelType::audio && type != ChannelType::instrument && type != ChannelType::aux))
            continue;
        const int id = keyIdOf(*strip);
        options.push_back({id, strip->getName(), usable(id)});
    }

    int current = 0;
    if (insertSlot >= 0 && insertSlot < numInsertSlots)
        if (const auto* effect = insertEffects[(size_t) insertSlot].get())
            if (const int k = effect->keySourceParamIndex(); k >= 0)
                current = juce::roundToInt(effect->getParam(k));
    const int buses =
        current >= firstBusKey + 5 && current <= firstBusKey + 256 ? current - firstBusKey : defaultKeyBuses;
    const int currentBus = current >= firstBusKey ? current - firstBusKey : 0;
    for (int b = 1; b <= buses; ++b)
        options.push_back({firstBusKey + b, IoNames::busName(b), usable(firstBusKey + b)});
    for (int b : busIds(currentBus))
        options.push_back({firstBusKey + b, IoNames::busName(b), usable(firstBusKey + b)});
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
        return IoNames::busName(keyId - firstBusKey);
    return {};
}
