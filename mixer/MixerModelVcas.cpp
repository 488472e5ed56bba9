// Which VCA and folder heads a channel follows and what they add to it, over the links of every channel of
// the mixer, shown or held alone: the engine, the strips and the organisation ask the same walk.
#include "mixer/MixerModel.h"

#include "mixer/MixerChannel.h"

#include <algorithm>

// Says whether an entry takes part in the links: the result is null when it does not. An entry
// with a view counts only while it is shown; one without a view counts only while no view shows
// its channel, so a channel held and shown at once is not read twice.
const MixerModel::ShownValues* MixerModel::linkedValues(const RunningEntry& entry) const noexcept
{
    if (entry.view != nullptr)
        return entry.shown && entry.values ? &*entry.values : nullptr;
    // A held channel that a view shows now is that view's.
    if (viewOf(entry.key.first, entry.key.second) != nullptr)
        return nullptr;
    return entry.values ? &*entry.values : nullptr;
}

// The view's entry goes before a free one of the same key. The result can be null, which callers
// treat as a channel without heads or members.
const MixerModel::RunningEntry* MixerModel::linkedEntry(ChannelKey key) const noexcept
{
    if (const auto* view = viewOf(key.first, key.second))
        return entryOf(*view);
    return freeEntry(key);
}

// Climbs from number to number and fills `heads` nearest first; only the returned count of places
// is valid. If a channel follows 2, head 2 follows 5 and head 5 follows 0, the result is 2 with
// the heads of 2 and 5.
int MixerModel::vcaHeadsAbove(const RunningEntry& member, VcaHeads& heads) const noexcept
{
    int depth = 0;
    const RunningEntry* from = &member;
    while (depth < maxVcaDepth)
    {
        // The member is read from its own values even when `linkedValues` would leave it out, so
        // an entry that is not shown can still be asked. The heads above it must be linked.
        const auto* own = from == &member ? (member.values ? &*member.values : nullptr) : linkedValues(*from);
        const int follows = own != nullptr ? own->links.vcaOf : 0;
        if (follows <= 0)
            break;
        // The last head of that number in the mixer's order, as the strips show it.
        const RunningEntry* head = nullptr;
        // The loop runs to the end so that a later head of the same number replaces an earlier
        // one. `from` is passed over, as a head cannot follow itself.
        for (const auto& other : running)
            if (other.get() != from)
                if (const auto* values = linkedValues(*other);
                    values != nullptr && values->links.vcaHead && values->links.vcaNum == follows)
                    head = other.get();
        // Ends a ring of links. If head 2 follows 5 and head 5 follows 2, a channel on 2 collects
        // both, then meets 2 again and stops at depth 2, so no fader is added twice.
        if (head == nullptr || head == &member || head->key == member.key ||
            std::find(heads.begin(), heads.begin() + depth, head) != heads.begin() + depth)
            break;
        heads[(size_t) depth++] = head;
        from = head;
    }
    return depth;
}

// The head before the last is kept too, because the last head cannot be its own and falls back to
// that one. Both are null for a number of 0 or less.
std::pair<const MixerModel::RunningEntry*, const MixerModel::RunningEntry*>
MixerModel::lastVcaHeads(int number) const noexcept
{
    const RunningEntry* last = nullptr;
    const RunningEntry* before = nullptr;
    if (number <= 0)
        return {last, before};
    for (const auto& other : running)
        if (const auto* values = linkedValues(*other);
            values != nullptr && values->links.vcaHead && values->links.vcaNum == number)
        {
            before = last;
            last = other.get();
        }
    return {last, before};
}

bool MixerModel::nearestHeadIs(const RunningEntry& entry, const RunningEntry& head,
                               std::pair<const RunningEntry*, const RunningEntry*> heads) noexcept
{
    // The walk's first step: the last head of the number other than the entry itself, unless that one
    // is another entry of the entry's own channel.
    if (&entry == &head || !entry.values || entry.values->links.vcaOf <= 0)
        return false;
    // `heads` must belong to the number that the entry follows. With heads A and then B on number
    // 3, B itself gets A and other entries on 3 get B, as in `vcaHeadsAbove`.
    const auto* nearest = heads.first == &entry ? heads.second : heads.first;
    return nearest == &head && head.key != entry.key;
}

// Head faders add up in dB: heads at -6 and -4 give -10. A folder adds no level, but its mute and
// solo reach the member like those of a VCA.
ChannelEngine::VcaOffset MixerModel::vcaOffsetOver(const RunningEntry& member) const noexcept
{
    ChannelEngine::VcaOffset vca;
    VcaHeads heads{};
    const int depth = vcaHeadsAbove(member, heads);
    for (int i = 0; i < depth; ++i)
    {
        // Not null here, since the walk takes up only heads with linked values.
        const auto& values = *linkedValues(*heads[(size_t) i]);
        if (!values.links.vcaFolder)
        {
            vca.sumDb += values.settings.fader;
            vca.contributing = true;
            // Kept apart from the sum, because another head at +6 would lift a head at
            // `faderOffDb` back over that limit.
            vca.headOff = vca.headOff || values.settings.fader <= ChannelEngine::faderOffDb;
        }
        vca.muted = vca.muted || values.basics.mute;
        vca.soloed = vca.soloed || values.basics.solo;
    }
    return vca;
}

ChannelEngine::VcaOffset MixerModel::vcaOffsetOf(const ChannelView& view) const
{
    const auto* own = entryOf(view);
    return own != nullptr ? vcaOffsetOver(*own) : ChannelEngine::VcaOffset{};
}

ChannelEngine::VcaOffset MixerModel::vcaOffsetOf(ChannelKey channel) const
{
    const auto* own = linkedEntry(channel);
    return own != nullptr ? vcaOffsetOver(*own) : ChannelEngine::VcaOffset{};
}

// The nearest head comes first; `leaveFolderOrVca` relies on that order.
std::vector<MixerModel::ChannelKey> MixerModel::vcaChainOf(ChannelKey channel) const
{
    std::vector<ChannelKey> chain;
    const auto* own = linkedEntry(channel);
    if (own == nullptr)
        return chain;
    VcaHeads heads{};
    const int depth = vcaHeadsAbove(*own, heads);
    for (int i = 0; i < depth; ++i)
        chain.push_back(heads[(size_t) i]->key);
    return chain;
}

bool MixerModel::isInVcaChain(ChannelKey channel, ChannelKey head) const
{
    const auto chain = vcaChainOf(channel);
    return std::find(chain.begin(), chain.end(), head) != chain.end();
}

// The set is ordered by key, not by nearness, and folders are left out.
std::set<MixerModel::ChannelKey> MixerModel::controllingVcas(ChannelKey channel) const
{
    std::set<ChannelKey> heads;
    const auto* own = linkedEntry(channel);
    if (own == nullptr)
        return heads;
    VcaHeads chain{};
    const int depth = vcaHeadsAbove(*own, chain);
    for (int i = 0; i < depth; ++i)
        if (!linkedValues(*chain[(size_t) i])->links.vcaFolder)
            heads.insert(chain[(size_t) i]->key);
    return heads;
}

// Clears a link whose walk finds no head, which includes a head that alone bears the number it
// follows. Setting `vcaOf` to 0 removes no head, so one pass is enough.
bool MixerModel::repairVcaLinks()
{
    bool changed = false;
    for (const auto& key : channelKeys())
        if (auto links = channelLinks(key.first, key.second);
            links.has_value() && links->vcaOf > 0 && vcaChainOf(key).empty())
        {
            links->vcaOf = 0;
            setChannelLinks(key.first, key.second, *links);
            changed = true;
        }
    return changed;
}

std::optional<MixerModel::ChannelKey> MixerModel::folderOf(ChannelKey channel) const
{
    const auto* own = linkedEntry(channel);
    if (own == nullptr)
        return std::nullopt;
    VcaHeads heads{};
    // Only the nearest head decides: a channel on a VCA that is itself in a folder gives no folder
    // here.
    if (vcaHeadsAbove(*own, heads) == 0 || !linkedValues(*heads[0])->links.vcaFolder)
        return std::nullopt;
    return heads[0]->key;
}

// Direct members only; the channels under a member that is a head itself are not listed.
std::vector<MixerModel::ChannelKey> MixerModel::vcaMembersOf(ChannelKey head) const
{
    std::vector<ChannelKey> members;
    const auto* own = linkedEntry(head);
    const auto* values = own != nullptr ? linkedValues(*own) : nullptr;
    if (values == nullptr || !values->links.vcaHead)
        return members;
    // One pass: the heads of the number are found once, not again for every channel.
    const int number = values->links.vcaNum;
    const auto heads = lastVcaHeads(number);
    for (const auto& entry : running)
        if (entry.get() != own && linkedValues(*entry) != nullptr && entry->values->links.vcaOf == number &&
            nearestHeadIs(*entry, *own, heads))
            members.push_back(entry->key);
    return members;
}

std::array<float, 2> MixerModel::vcaMembersMeter(ChannelKey head) const noexcept
{
    std::array<float, 2> loudest{{MixerChannel::meterFloorDb, MixerChannel::meterFloorDb}};
    const auto* own = linkedEntry(head);
    const auto* values = own != nullptr ? linkedValues(*own) : nullptr;
    if (values == nullptr || !values->links.vcaHead)
        return loudest;
    const int number = values->links.vcaNum;
    const auto heads = lastVcaHeads(number);
    for (const auto& entry : running)
    {
        if (entry.get() == own || entry->channel == nullptr || linkedValues(*entry) == nullptr ||
            entry->values->links.vcaOf != number || !nearestHeadIs(*entry, *own, heads))
            continue;
        const auto& level = entry->channel->meterReading().levelDb;
        // Each side keeps its own maximum, so left and right may come from different members.
        // Without a member that has a channel, both stay at the meter floor.
        for (size_t side = 0; side < 2; ++side)
            loudest[side] = std::max(loudest[side], level[side]);
    }
    return loudest;
}

void MixerModel::releaseVcaMembers(ChannelKey head)
{
    const auto own = channelLinks(head.first, head.second);
    if (!own.has_value() || !own->vcaHead)
        return;
    for (const auto& key : channelKeys())
    {
        if (key == head)
            continue;
        if (auto links = channelLinks(key.first, key.second);
            links.has_value() && links->vcaOf == own->vcaNum)
        {
            // Members move up one level instead of falling out: if head 4 follows 7, channels on 4
            // now follow 7, and if it follows 0 they are free. The head's own links stay as they
            // are.
            links->vcaOf = own->vcaOf;
            setChannelLinks(key.first, key.second, *links);
        }
    }
}

// True means the channel left a folder; false covers both leaving a VCA and a channel without
// links.
bool MixerModel::leaveFolderOrVca(ChannelKey channel)
{
    auto links = channelLinks(channel.first, channel.second);
    if (!links.has_value())
        return false;
    const auto chain = vcaChainOf(channel);
    const auto valuesOf = [this](ChannelKey key)
    { return channelLinks(key.first, key.second).value_or(ChannelLinks()); };
    const bool inFolder = !chain.empty() && valuesOf(chain.front()).vcaFolder;
    // One level up: out of a folder that follows 8, the channel follows 8 itself.
    if (inFolder)
        links->vcaOf = valuesOf(chain.front()).vcaOf;
    else
    {
        // Out of the VCA, but still in the nearest folder around it.
        links->vcaOf = 0;
        // The first folder in the chain is the innermost. With VCA 2, VCA 5 and folder 9 above it,
        // the channel ends on 9 and loses both VCAs; with no folder it stays at 0.
        for (const auto& head : chain)
            if (const auto around = valuesOf(head); around.vcaFolder)
            {
                links->vcaOf = around.vcaNum;
                break;
            }
    }
    setChannelLinks(channel.first, channel.second, *links);
    return inFolder;
}
