// Stacks, VCAs and folders made from a selection of channel keys over the channels' records, shown or held
// alone: the new head is a channel of the model's own, which a view shows once one is made for it.
#include "mixer/MixerModel.h"

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "mixer/ChannelDefaults.h"
#include "mixer/ChannelSettingsEdit.h"

#include <algorithm>

namespace
{
using Key = MixerModel::ChannelKey;
using IoRouting::firstSumBus;

bool listed(const std::vector<Key>& keys, Key key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// A head's stackOf is the bus of its own stack, so the stack around it is in stackParent; for
// another channel stackOf is the stack it plays into. 0 means no stack.
int stackLink(const ChannelLinks& links) noexcept
{
    return links.stackHead ? links.stackParent : links.stackOf;
}

/** The selected channels in the mixer's order, each once. */
std::vector<Key> inMixerOrder(const std::vector<Key>& all, const std::vector<Key>& selection)
{
    std::vector<Key> ordered;
    for (const auto& key : all)
        if (listed(selection, key))
            ordered.push_back(key);
    return ordered;
}

/** Whether a channel of the mixer plays from, into or sends to the bus. */
bool busUsed(const std::vector<ChannelSettings>& channels, int bus)
{
    for (const auto& settings : channels)
    {
        if (IoRouting::busOfSource(settings.inputId) == bus ||
            IoRouting::busOfDestination(settings.outputId) == bus)
            return true;
        for (int id : settings.outputExtra)
            if (IoRouting::busOfDestination(id) == bus)
                return true;
        for (int id : settings.sendId)
            if (IoRouting::busOfSend(id) == bus)
                return true;
    }
    return false;
}

/** The mixer's channels with their links as the making starts, and the new head's making. */
struct Organising
{
    MixerModel& mixer;
    // Taken once, before the head exists, so places counted in it leave the head out; links()
    // reads the model anew at each call.
    std::vector<Key> keys;

    explicit Organising(MixerModel& model) : mixer(model), keys(model.channelKeys()) {}

    ChannelLinks links(Key key) const
    {
        return mixer.channelLinks(key.first, key.second).value_or(ChannelLinks());
    }

    /** The new Aux head, held by the model with a made channel's look, those links and settings. */
    std::optional<Key> makeHead(const juce::String& name, const ChannelSettings& settings,
                                const ChannelLinks& own)
    {
        // Numbered as Add Channel numbers: past every Aux the mixer has, held, shown or on its way out.
        const Key head{(int) ChannelType::aux, mixer.nextChannelNumber((int) ChannelType::aux)};
        // The var below takes ownership of the object, and the raw pointer stays good while that
        // var lives.
        auto* record = new juce::DynamicObject();
        const juce::var held(record);
        record->setProperty("type", head.first);
        record->setProperty("index", head.second);
        MixerModel::ChannelBasics basics;
        basics.name = name;
        basics.colour = ChannelDefaults::colour(ChannelType::aux);
        basics.icon = ChannelDefaults::icon(ChannelType::aux);
        MixerModel::writeBasics(basics, *record);
        record->setProperty("settings", ChannelSettings::toVar(settings));
        if (!mixer.setChannelRecord(held) || !mixer.setChannelLinks(head.first, head.second, own))
            return std::nullopt;
        return head;
    }

    /** The head and the group stand together where the first of the group stood, the group after the
        head in its order; the head is the selection then. */
    void placeAndSelect(Key head, const std::vector<Key>& group)
    {
        // No group member stands before the first one, so its index still holds once moveChannels
        // has taken the group out. With A, B, C, D, a group B, D and a head H, first is 1 and the
        // result is A, H, B, D, C. An empty group leaves first at the size, and nothing moves.
        int first = (int) keys.size();
        for (const auto& key : group)
            first = std::min(first, (int) (std::find(keys.begin(), keys.end(), key) - keys.begin()));
        std::vector<Key> moving{head};
        moving.insert(moving.end(), group.begin(), group.end());
        if (first < (int) keys.size())
            mixer.moveChannels(moving, first);
        mixer.deselectAll();
        mixer.setSelected(head.first, head.second, true);
    }
};
} // namespace

// The members, the stack around them, a free bus and the channels to move are settled while the
// model is unchanged; then the head is made, the members are routed into its bus and the group is
// placed. Fewer than two members, once nested ones are dropped, or no free bus ends it before a
// change.
MixerModel::MadeHead MixerModel::makeStack(const std::vector<ChannelKey>& selection,
                                           const juce::String& namePrefix)
{
    Organising mixer(*this);
    const auto isStackable = [](Key key)
    {
        return key.first == (int) ChannelType::audio || key.first == (int) ChannelType::instrument ||
               key.first == (int) ChannelType::aux;
    };
    const auto inside = [this, &mixer](Key channel, Key head)
    {
        if (channel == head || !mixer.links(head).stackHead)
            return false;
        const auto chain = stackChainOf(channel);
        return std::find(chain.begin(), chain.end(), head) != chain.end();
    };
    std::vector<Key> candidates;
    for (const auto& key : inMixerOrder(mixer.keys, selection))
        if (isStackable(key))
            candidates.push_back(key);
    // A channel inside a selected head comes along with it.
    std::vector<Key> chosen;
    for (const auto& c : candidates)
        if (std::none_of(candidates.begin(), candidates.end(), [&](Key h) { return inside(c, h); }))
            chosen.push_back(c);
    MadeHead made;
    if (chosen.size() < 2)
        return made;

    // The new stack goes inside an outer one when the members share it: links 12 and 12 give 12,
    // while links 12 and 14 give 0, the top level.
    int outer = stackLink(mixer.links(chosen.front()));
    for (const auto& c : chosen)
        if (stackLink(mixer.links(c)) != outer)
            outer = 0;
    made.outerHead = stackHeadOf(outer);
    if (!made.outerHead.has_value())
        outer = 0;

    std::vector<ChannelSettings> settings;
    for (const auto& key : mixer.keys)
        if (auto own = channelSettings(key.first, key.second))
            settings.push_back(std::move(*own));
    // Buses below firstSumBus are not tried, and numBuses is itself a valid bus, so a value past
    // it means none was free.
    int bus = firstSumBus;
    while (bus <= IoRouting::numBuses && busUsed(settings, bus))
        ++bus;
    if (bus > IoRouting::numBuses)
    {
        made.outcome = MadeHead::Outcome::noFreeBus;
        made.outerHead.reset();
        return made;
    }

    // Counted before the new head exists, hence the + 1 in its name: with two stacks present the
    // next is numbered 3.
    const auto heads = std::count_if(mixer.keys.begin(), mixer.keys.end(),
                                     [&](Key key) { return mixer.links(key).stackHead; });
    // The chosen channels and what lies inside chosen heads, in mixer order, so a nested stack
    // moves with its contents.
    std::vector<Key> group;
    for (const auto& key : mixer.keys)
        if (std::any_of(chosen.begin(), chosen.end(), [&](Key c) { return c == key || inside(key, c); }))
            group.push_back(key);

    // Lives until the method returns, so making the head, rerouting the members and moving the
    // group fall within one scope.
    const BulkChange::Scope batch{bulkChange()};
    ChannelSettings own;
    own.inputId = IoRouting::busSourceId(bus);
    ChannelLinks headLinks;
    headLinks.stackHead = true;
    headLinks.stackOf = bus;
    if (outer == 0)
    {
        // Where the first member played, unless that is nowhere or another stack's bus.
        const int first = channelSettings(chosen.front().first, chosen.front().second)->outputId;
        int index = 0;
        const auto kind = IoRouting::decodeDestination(first, index);
        const bool sumBus = kind == IoRouting::DestinationKind::bus && index >= firstSumBus;
        if (first > 0 && kind != IoRouting::DestinationKind::none && !sumBus)
            own.outputId = first;
    }
    else
    {
        headLinks.stackParent = outer;
        own.outputId = IoRouting::busDestinationId(outer);
    }
    const auto head = mixer.makeHead(namePrefix + juce::String((int) heads + 1), own, headLinks);
    if (!head.has_value())
        return made;

    for (const auto& m : chosen)
    {
        auto links = mixer.links(m);
        // A copy from before the change: the outputs kept for leaving the stack are read from it,
        // as the edit below overwrites them.
        const auto before = *channelSettings(m.first, m.second);
        links.stackPrevOut = before.outputId;
        // The extra outputs are kept too, so leaving the stack gives the channel all of them back; a
        // channel already playing into a stack keeps the ones it had before that stack.
        if (IoRouting::busOfDestination(before.outputId) < firstSumBus)
            links.stackPrevExtra = before.outputExtra;
        ChannelSettingsEdit::change(*this, m.first, m.second,
                                    [bus](ChannelSettings& s)
                                    {
                                        s.outputId = IoRouting::busDestinationId(bus);
                                        s.outputExtra = {};
                                    });
        (links.stackHead ? links.stackParent : links.stackOf) = bus;
        // In a member that is itself a head the parent changed and stackOf still names its own
        // bus, which its own members play into.
        setChannelLinks(m.first, m.second, links);
    }
    mixer.placeAndSelect(*head, group);
    made.outcome = MadeHead::Outcome::made;
    made.head = *head;
    made.chosen = (int) chosen.size();
    return made;
}

// The channels, a possible refusal and the parent are settled first; then the head takes a fresh
// number and the chosen channels link to it through vcaOf. Channels further below keep their links
// and come along by their chain.
MixerModel::MadeHead MixerModel::makeVcaHead(const std::vector<ChannelKey>& selection, bool asFolder,
                                             const juce::String& namePrefix,
                                             const std::function<void()>& beforeChange)
{
    Organising mixer(*this);
    const auto ordered = inMixerOrder(mixer.keys, selection);
    // A channel under a selected head comes along with it.
    std::vector<Key> chosen;
    for (const auto& key : ordered)
    {
        if (key.first == (int) ChannelType::master)
            continue;
        const auto chain = vcaChainOf(key);
        if (std::none_of(chain.begin(), chain.end(), [&](Key h) { return listed(ordered, h); }))
            chosen.push_back(key);
    }
    MadeHead made;
    if (chosen.empty())
        return made;
    const auto controlled = [this](Key key) { return !controllingVcas(key).empty(); };
    const int common = mixer.links(chosen.front()).vcaOf;
    const bool allSame =
        std::all_of(chosen.begin(), chosen.end(), [&](Key c) { return mixer.links(c).vcaOf == common; });
    // A folder gives its channels one parent, so channels linked to different heads could lose the
    // VCA that controls them. If none is controlled nothing is lost, and the folder is made with
    // no parent.
    if (asFolder && !allSame && std::any_of(chosen.begin(), chosen.end(), controlled))
    {
        made.outcome = MadeHead::Outcome::differentVcas;
        return made;
    }
    // A new VCA never lies inside the VCA its channels followed; a folder takes their common parent.
    const int parent = allSame && (asFolder || folderOf(chosen.front()).has_value()) ? common : 0;
    // Called when the making is about to be tried and before the model changes; an empty or
    // refused selection does not reach it.
    if (beforeChange)
        beforeChange();

    // VCAs and folders share one numbering, as vcaOf links by number alone, while the name counts
    // its own kind. With VCAs 1 and 2 and folder 5, a new VCA gets number 6 and name suffix 3.
    int nextNum = 1, sameKind = 0;
    for (const auto& key : mixer.keys)
        if (const auto links = mixer.links(key); links.vcaHead)
        {
            nextNum = std::max(nextNum, links.vcaNum + 1);
            sameKind += links.vcaFolder == asFolder ? 1 : 0;
        }
    ChannelLinks headLinks;
    headLinks.vcaHead = true;
    headLinks.vcaNum = nextNum;
    headLinks.vcaFolder = asFolder;
    // The head takes over the parent its channels had: for a folder around two channels with vcaOf
    // 3, the folder gets 3 and the channels get the folder's number.
    headLinks.vcaOf = parent;
    const auto head = mixer.makeHead(namePrefix + juce::String(sameKind + 1), {}, headLinks);
    if (!head.has_value())
        return made;
    for (const auto& c : chosen)
    {
        auto links = mixer.links(c);
        links.vcaOf = nextNum;
        setChannelLinks(c.first, c.second, links);
    }

    // Read after the relinking: what lies under a chosen channel still has it in its chain, so
    // nested contents move too.
    std::vector<Key> group;
    for (const auto& key : mixer.keys)
    {
        const auto chain = vcaChainOf(key);
        if (listed(chosen, key) ||
            std::any_of(chain.begin(), chain.end(), [&](Key h) { return listed(chosen, h); }))
            group.push_back(key);
    }
    mixer.placeAndSelect(*head, group);
    made.outcome = MadeHead::Outcome::made;
    made.head = *head;
    made.chosen = (int) chosen.size();
    return made;
}

std::optional<bool> MixerModel::toggleFolded(ChannelKey channel, Fold what)
{
    auto links = channelLinks(channel.first, channel.second);
    if (!links.has_value())
        return std::nullopt;
    // Points into the local copy of the links, so the flip reaches the model through
    // setChannelLinks. Stack and VCA folds need a head of that kind, or the result is empty; the
    // remaining kind of fold needs none.
    bool* flag = &links->vstiCollapsed;
    if (what == Fold::stack)
        flag = links->stackHead ? &links->stackCollapsed : nullptr;
    else if (what == Fold::vca)
        flag = links->vcaHead ? &links->vcaCollapsed : nullptr;
    if (flag == nullptr)
        return std::nullopt;
    *flag = !*flag;
    setChannelLinks(channel.first, channel.second, *links);
    return *flag;
}

// One target folder is found from the channels on either side of the drop; then a moved channel
// stays, joins the target or leaves its folder. Returns the last change made, or nothing when no
// link changed.
std::optional<MixerModel::FolderMove> MixerModel::settleDropInFolders(const std::vector<ChannelKey>& moved,
                                                                      std::optional<ChannelKey> before,
                                                                      std::optional<ChannelKey> after)
{
    const Organising mixer(*this);
    const auto inChain = [this](std::optional<Key> channel, Key head)
    { return channel.has_value() && isInVcaChain(*channel, head); };
    const auto isFolder = [&mixer](std::optional<Key> key)
    {
        if (!key.has_value())
            return false;
        const auto links = mixer.links(*key);
        return links.vcaHead && links.vcaFolder;
    };

    // Directly below an open folder's head counts as inside it. Elsewhere both neighbours must lie
    // in the folder: with A and B in folder F, between A and B gives F, but between B and an
    // outside C gives none.
    std::optional<Key> target;
    if (isFolder(before) && !mixer.links(*before).vcaCollapsed)
        target = before;
    else if (before.has_value() && after.has_value())
        for (const auto& h : vcaChainOf(*before))
            if (isFolder(h) && inChain(after, h))
            {
                target = h;
                break;
            }

    std::optional<FolderMove> said;
    for (const auto& m : moved)
    {
        const auto chain = vcaChainOf(m);
        const bool withItsHead =
            std::any_of(chain.begin(), chain.end(), [&](Key h) { return listed(moved, h); });
        if (withItsHead || m.first == (int) ChannelType::master)
            continue;
        const auto folder = folderOf(m);
        // Joining must not change which VCAs control the channel, and a head never joins a folder that
        // lies inside it.
        const auto join = [&]
        {
            if (target == folder || inChain(target, m) || controllingVcas(m) != controllingVcas(*target))
                return;
            auto links = mixer.links(m);
            links.vcaOf = mixer.links(*target).vcaNum;
            setChannelLinks(m.first, m.second, links);
            said = FolderMove{m, *target, true};
        };
        // Right after its folder's head or contents the channel still belongs there, so it can be
        // dropped last in the folder. A target that encloses that folder is passed over: with F2
        // inside F1, a channel of F2 dropped between F2's last channel and one of F1 stays in F2.
        if (folder.has_value() && (folder == before || inChain(before, *folder)))
        {
            if (target.has_value() && !inChain(folder, *target))
                join();
        }
        else if (target.has_value())
        {
            join();
        }
        else if (folder.has_value())
        {
            // Leaving a folder must not lose the VCA around it, so the link goes to the first head
            // in the folder's chain that is no folder itself: out of folder 4 inside VCA 2 the
            // channel gets vcaOf 2, or 0 when there is none.
            int outerVca = 0;
            for (const auto& h : vcaChainOf(*folder))
                if (const auto around = mixer.links(h); !around.vcaFolder)
                {
                    outerVca = around.vcaNum;
                    break;
                }
            auto links = mixer.links(m);
            links.vcaOf = outerVca;
            setChannelLinks(m.first, m.second, links);
            said = FolderMove{m, *folder, false};
        }
    }
    return said;
}
