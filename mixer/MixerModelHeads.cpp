// What a going channel heads stays in the mixer: its stacks' members play on, its folders' members move up.
#include "mixer/MixerModel.h"

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelSettingsEdit.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
using Key = MixerModel::ChannelKey;
using IoRouting::firstSumBus;
constexpr int maxLinks = IoRouting::numBuses;

bool listed(const std::vector<Key>& keys, Key key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

/** The bus a channel plays into as a stack's member: a head's outer stack, another channel's own. */
int stackLink(const ChannelLinks& links) noexcept
{
    return links.stackHead ? links.stackParent : links.stackOf;
}

/** The channels of the mixer, each once, and their links, as they are when the opening starts. */
struct Stacks
{
    MixerModel& mixer;
    std::vector<Key> keys;

    explicit Stacks(MixerModel& model) : mixer(model), keys(model.channelKeys())
    {
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }

    ChannelLinks links(Key key) const
    {
        return mixer.channelLinks(key.first, key.second).value_or(ChannelLinks());
    }
    int output(Key key) const
    {
        const auto settings = mixer.channelSettings(key.first, key.second);
        return settings.has_value() ? settings->outputId : 0;
    }

    /** The Aux head that sums the bus, or nothing. */
    std::optional<Key> sumHead(int bus) const
    {
        if (bus <= 0)
            return std::nullopt;
        for (const auto& key : keys)
        {
            if (key.first != (int) ChannelType::aux)
                continue;
            const auto own = links(key);
            if (!own.stackHead || own.stackOf != bus)
                continue;
            if (const auto settings = mixer.channelSettings(key.first, key.second);
                settings.has_value() && settings->inputId == IoRouting::busSourceId(bus))
                return key;
        }
        return std::nullopt;
    }

    /** How many stack heads stand above the channel. */
    int chainDepth(Key key) const
    {
        auto head = sumHead(stackLink(links(key)));
        int depth = 0;
        while (head.has_value() && depth < maxLinks)
        {
            ++depth;
            head = sumHead(links(*head).stackParent);
        }
        return depth;
    }

    void setOutputs(Key key, int output, const std::array<int, ChannelSettings::numExtraOutputs>& extras)
    {
        ChannelSettingsEdit::change(mixer, key.first, key.second,
                                    [output, &extras](ChannelSettings& settings)
                                    {
                                        settings.outputId = output;
                                        settings.outputExtra = extras;
                                    });
    }

    /** The stack's members play where they played before they joined it, past stacks that go too, and
        back in the stack they played into before unless that one goes too. */
    void release(Key head, const std::vector<Key>& going)
    {
        const auto own = links(head);
        if (!own.stackHead || own.stackOf <= 0)
            return;
        const auto dissolved = [&](Key h) { return h == head || listed(going, h); };
        for (const auto& key : keys)
        {
            auto member = links(key);
            if (key == head || stackLink(member) != own.stackOf)
                continue;
            int out = member.stackPrevOut > 0 ? member.stackPrevOut : output(head);
            for (int hops = 0;; ++hops)
            {
                const int bus = IoRouting::busOfDestination(out);
                const auto h = bus >= firstSumBus ? sumHead(bus) : std::nullopt;
                if (!h.has_value() || !dissolved(*h))
                    break;
                out = output(*h);
                if (hops >= maxLinks)
                {
                    out = IoRouting::masterOneId;
                    break;
                }
            }
            (member.stackHead ? member.stackParent : member.stackOf) = 0;
            member.stackPrevOut = 0;
            out = juce::jmax(1, out);

            const int bus = IoRouting::busOfDestination(out);
            const auto other = bus > 0 ? sumHead(bus) : std::nullopt;
            bool rejoins = other.has_value() && !dissolved(*other) && *other != key;
            if (rejoins && member.stackHead)
            {
                // Not into a stack of its own.
                auto h = sumHead(links(*other).stackParent);
                for (int hops = 0; h.has_value() && hops < maxLinks && rejoins;
                     ++hops, h = sumHead(links(*h).stackParent))
                    rejoins = *h != key;
            }
            if (rejoins)
            {
                // Still in a stack: the extra outputs wait until it leaves that one too.
                mixer.setChannelLinks(key.first, key.second, member);
                setOutputs(key, out, {});
                (member.stackHead ? member.stackParent : member.stackOf) = bus;
                mixer.setChannelLinks(key.first, key.second, member);
                continue;
            }
            const auto extras = member.stackPrevExtra;
            member.stackPrevExtra.fill(0);
            mixer.setChannelLinks(key.first, key.second, member);
            setOutputs(key, out, extras);
        }
    }

    /** The members of a going folder move up to that folder head's own folder, through going heads too. */
    void moveFolderMembersUp(const std::vector<Key>& going)
    {
        for (int round = 0; round < 8; ++round)
        {
            bool moved = false;
            for (const auto& key : keys)
            {
                auto member = links(key);
                if (listed(going, key) || member.vcaOf == 0)
                    continue;
                for (const auto& head : going)
                    if (const auto folder = links(head);
                        folder.vcaHead && folder.vcaFolder && folder.vcaNum == member.vcaOf)
                    {
                        member.vcaOf = folder.vcaOf;
                        mixer.setChannelLinks(key.first, key.second, member);
                        moved = true;
                        break;
                    }
            }
            if (!moved)
                break;
        }
    }
};
} // namespace

void MixerModel::openWhatChannelsHead(const std::vector<ChannelKey>& going)
{
    Stacks stacks(*this);
    // Stacks open from the innermost out, so members find their way past heads that go too.
    std::vector<std::pair<int, Key>> heads;
    for (const auto& key : going)
        if (stacks.links(key).stackHead)
            heads.emplace_back(stacks.chainDepth(key), key);
    std::stable_sort(heads.begin(), heads.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& head : heads)
        stacks.release(head.second, going);
    stacks.moveFolderMembersUp(going);
}

void MixerModel::releaseStack(ChannelKey head, const std::vector<ChannelKey>& going)
{
    Stacks(*this).release(head, going);
}

std::optional<MixerModel::ChannelKey> MixerModel::stackHeadOf(int bus) const
{
    if (bus <= 0)
        return std::nullopt;
    for (const auto& key : channelKeys())
    {
        if (key.first != (int) ChannelType::aux)
            continue;
        if (const auto* values = channelValues(key.first, key.second);
            values != nullptr && values->links.stackHead && values->links.stackOf == bus &&
            values->settings.inputId == IoRouting::busSourceId(bus))
            return key;
    }
    return std::nullopt;
}

std::vector<MixerModel::ChannelKey> MixerModel::stackChainOf(ChannelKey channel) const
{
    std::vector<ChannelKey> chain;
    const auto* own = channelValues(channel.first, channel.second);
    if (own == nullptr)
        return chain;
    if (own->links.stackHead)
        chain.push_back(channel);
    auto head = stackHeadOf(stackLink(own->links));
    for (int hops = 0; head.has_value() && hops < maxLinks; ++hops)
    {
        chain.push_back(*head);
        const auto* values = channelValues(head->first, head->second);
        head = stackHeadOf(values != nullptr ? values->links.stackParent : 0);
    }
    return chain;
}

bool MixerModel::channelFolded(ChannelKey channel) const
{
    const auto* own = channelValues(channel.first, channel.second);
    if (own == nullptr)
        return false;
    for (const auto& head : stackChainOf(channel))
        if (head != channel)
            if (const auto* values = channelValues(head.first, head.second);
                values != nullptr && values->links.stackCollapsed)
                return true;
    for (const auto& head : vcaChainOf(channel))
        if (const auto* values = channelValues(head.first, head.second);
            values != nullptr && values->links.vcaCollapsed)
            return true;
    if (channel.first == (int) ChannelType::aux)
        if (const int instrument = IoRouting::instrumentOfOutput(own->settings.inputId); instrument > 0)
            if (const auto* values = channelValues((int) ChannelType::instrument, instrument);
                values != nullptr && values->links.vstiCollapsed)
                return true;
    return false;
}

bool MixerModel::repairStackLinks()
{
    bool changed = false;
    std::vector<Key> keys;
    for (const auto& key : channelKeys())
        if (!listed(keys, key))
            keys.push_back(key);
    const auto linksOf = [this](Key key)
    { return channelLinks(key.first, key.second).value_or(ChannelLinks()); };
    const auto keep = [this, &changed](Key key, const ChannelLinks& before, const ChannelLinks& after)
    {
        if (after == before)
            return;
        setChannelLinks(key.first, key.second, after);
        changed = true;
    };

    // The head of every Sum bus, found in one pass: the first two steps change no head's bus or input.
    std::map<int, Key> sumHeads;
    for (const auto& key : keys)
        if (key.first == (int) ChannelType::aux)
            if (const auto* values = channelValues(key.first, key.second);
                values != nullptr && values->links.stackHead && values->links.stackOf > 0 &&
                values->settings.inputId == IoRouting::busSourceId(values->links.stackOf))
                sumHeads.emplace(values->links.stackOf, key);
    const auto headOf = [&sumHeads](int bus) -> std::optional<Key>
    {
        const auto found = sumHeads.find(bus);
        return found != sumHeads.end() ? std::optional<Key>(found->second) : std::nullopt;
    };

    // A link names a stack the channel no longer plays into: its head went, it is the channel itself, or
    // the channel's output was routed elsewhere by hand.
    for (const auto& key : keys)
    {
        const auto before = linksOf(key);
        const int link = stackLink(before);
        if (link <= 0)
            continue;
        const auto head = headOf(link);
        const auto* values = channelValues(key.first, key.second);
        const int output = values != nullptr ? values->settings.outputId : 0;
        if (head.has_value() && *head != key && output == IoRouting::busDestinationId(link))
            continue;
        auto after = before;
        (after.stackHead ? after.stackParent : after.stackOf) = 0;
        after.stackPrevOut = 0;
        after.stackPrevExtra.fill(0);
        keep(key, before, after);
    }
    // A head inside a stack that lies inside it leaves the outer one.
    for (const auto& key : keys)
    {
        const auto before = linksOf(key);
        if (!before.stackHead || before.stackParent <= 0)
            continue;
        auto outer = headOf(before.stackParent);
        for (int hops = 0; outer.has_value() && hops < maxLinks;
             ++hops, outer = headOf(linksOf(*outer).stackParent))
            if (*outer == key)
            {
                auto after = before;
                after.stackParent = 0;
                after.stackPrevOut = 0;
                keep(key, before, after);
                break;
            }
    }
    // A head without members becomes a plain member of the stack around it. The channels playing into
    // each bus are counted once: a head that becomes a member keeps its link, so the counts hold.
    std::map<int, int> linked;
    for (const auto& key : keys)
        ++linked[stackLink(linksOf(key))];
    for (const auto& key : keys)
    {
        const auto before = linksOf(key);
        if (!before.stackHead)
            continue;
        const auto count = linked.find(before.stackOf);
        const int others =
            (count != linked.end() ? count->second : 0) - (stackLink(before) == before.stackOf);
        const bool hasMember = stackHeadOf(before.stackOf) == key && others > 0;
        if (hasMember)
            continue;
        auto after = before;
        after.stackHead = false;
        after.stackCollapsed = false;
        after.stackOf = before.stackParent;
        after.stackParent = 0;
        keep(key, before, after);
    }
    // An instrument whose outputs no Aux channel takes has nothing to fold.
    std::set<int> withOutputs;
    for (const auto& key : keys)
        if (key.first == (int) ChannelType::aux)
            if (const auto* values = channelValues(key.first, key.second); values != nullptr)
                withOutputs.insert(IoRouting::instrumentOfOutput(values->settings.inputId));
    for (const auto& key : keys)
    {
        if (key.first != (int) ChannelType::instrument)
            continue;
        const auto before = linksOf(key);
        if (!before.vstiCollapsed || withOutputs.count(key.second) > 0)
            continue;
        auto after = before;
        after.vstiCollapsed = false;
        keep(key, before, after);
    }
    return changed;
}

void MixerModel::repairLinks()
{
    // A repair can leave another to make (a head demoted into a stack that then has no head left),
    // so the rounds go on until one changes nothing; each round clears links, so they end.
    for (int round = 0; round < maxLinks; ++round)
    {
        const bool stacks = repairStackLinks();
        const bool vcas = repairVcaLinks();
        if (!stacks && !vcas)
            break;
    }
}
