// The mixer model's order of its channels: where each channel stands, shown or held alone.
#include "mixer/MixerModel.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
using Key = MixerModel::ChannelKey;
} // namespace

// Views come first, in their own order and without those on their way out, then the channels held
// with no view. A channel shown by two views comes twice, so callers that need one place per
// channel drop the repeats themselves.
std::vector<Key> MixerModel::presentKeys() const
{
    std::vector<Key> keys;
    keys.reserve(running.size());
    for (auto* view : views)
        if (!leaving(view))
            keys.push_back(view->viewedChannel());
    for (const auto& entry : running)
        if (entry->view == nullptr)
            keys.push_back(entry->key);
    return keys;
}

// Since channelOrder holds a key once, the map's size is one past the last rank, and callers use
// it as the rank of a channel not listed.
std::map<Key, size_t> MixerModel::orderRanks() const
{
    std::map<Key, size_t> ranks;
    for (size_t i = 0; i < channelOrder.size(); ++i)
        ranks.emplace(channelOrder[i], i);
    return ranks;
}

// Returns positions within the given keys, not the keys themselves. With the order A, B, C, the
// keys C, X, A get ranks 2, 3, 0 and the result is 2, 0, 1.
std::vector<size_t> MixerModel::inChannelOrder(const std::vector<ChannelKey>& keys) const
{
    const auto ranks = orderRanks();
    // A channel the order does not know yet stands last, as it joined.
    std::vector<size_t> rank(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
    {
        const auto found = ranks.find(keys[i]);
        rank[i] = found != ranks.end() ? found->second : ranks.size();
    }
    std::vector<size_t> places(keys.size());
    for (size_t i = 0; i < places.size(); ++i)
        places[i] = i;
    // Stable, since two views of one channel tie, as do unlisted channels, and must keep the order
    // they came in.
    std::stable_sort(places.begin(), places.end(), [&rank](size_t a, size_t b) { return rank[a] < rank[b]; });
    return places;
}

std::vector<std::pair<int, int>> MixerModel::channelKeys() const
{
    const auto keys = presentKeys();
    std::vector<Key> ordered;
    ordered.reserve(keys.size());
    for (const auto i : inChannelOrder(keys))
        ordered.push_back(keys[i]);
    return ordered;
}

int MixerModel::channelIndex(ChannelKey key) const
{
    const auto keys = channelKeys();
    const auto found = std::find(keys.begin(), keys.end(), key);
    return found != keys.end() ? (int) (found - keys.begin()) : -1;
}

// Brings views and running channels into line with channelOrder after it changed or a channel
// joined. Present channels not yet listed go to its end first, so the ranks taken afterwards cover
// them.
void MixerModel::keepChannelOrder()
{
    std::set<Key> listed(channelOrder.begin(), channelOrder.end());
    for (const auto& key : presentKeys())
        if (listed.insert(key).second)
            channelOrder.push_back(key);
    const auto ranks = orderRanks();
    const auto rank = [&ranks, this](const ChannelView* view)
    {
        // A view on its way out stands behind every channel of the mixer.
        if (leaving(view))
            return ranks.size() + 1;
        const auto found = ranks.find(view->viewedChannel());
        return found != ranks.end() ? found->second : ranks.size();
    };
    const auto before = views;
    std::stable_sort(views.begin(), views.end(),
                     [&rank](const ChannelView* a, const ChannelView* b) { return rank(a) < rank(b); });
    orderRunningChannels();
    if (views != before && screen != nullptr)
        screen->reorderViews();
}

// Present channels missing from the keys are not lost: keepChannelOrder appends them behind.
// Returns false, with no listener told, when the order is already in place.
bool MixerModel::takeChannelOrder(std::vector<ChannelKey> keys)
{
    // One place per channel: two views of one channel stand together.
    std::set<Key> seen;
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [&seen](const Key& key) { return !seen.insert(key).second; }),
               keys.end());
    auto shownBefore = channelKeys();
    shownBefore.erase(std::unique(shownBefore.begin(), shownBefore.end()), shownBefore.end());
    if (keys == shownBefore)
        return false;
    // Keys of channels that are gone go with the old order.
    channelOrder = std::move(keys);
    keepChannelOrder();
    notify([](Listener& l) { l.mixerStripsChanged(); });
    return true;
}

// The index counts places once the channel is taken out: in A, B, C, moving A to 1 gives B, A, C,
// and an index of 9 is limited to 2, the end.
bool MixerModel::moveChannel(ChannelKey key, int toIndex)
{
    auto keys = channelKeys();
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return false;
    keys.erase(found);
    const auto place = (size_t) juce::jlimit(0, (int) keys.size(), toIndex);
    keys.insert(keys.begin() + (std::ptrdiff_t) place, key);
    return takeChannelOrder(std::move(keys));
}

// Moves a block in the order given, not the mixer's, leaving out repeats and channels not present.
// In A, B, C, D, moving D, B to 1 leaves A, C and gives A, D, B, C.
bool MixerModel::moveChannels(const std::vector<ChannelKey>& moved, int toIndex)
{
    auto keys = channelKeys();
    const std::set<Key> present(keys.begin(), keys.end());
    std::set<Key> taken;
    std::vector<Key> moving;
    for (const auto& key : moved)
        if (present.count(key) != 0 && taken.insert(key).second)
            moving.push_back(key);
    if (moving.empty())
        return false;
    keys.erase(
        std::remove_if(keys.begin(), keys.end(), [&taken](const Key& key) { return taken.count(key) != 0; }),
        keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const auto place = (size_t) juce::jlimit(0, (int) keys.size(), toIndex);
    keys.insert(keys.begin() + (std::ptrdiff_t) place, moving.begin(), moving.end());
    return takeChannelOrder(std::move(keys));
}

bool MixerModel::setChannelOrder(const std::vector<ChannelKey>& first)
{
    return moveChannels(first, 0);
}

void MixerModel::listChannel(ChannelKey key)
{
    if (std::find(channelOrder.begin(), channelOrder.end(), key) == channelOrder.end())
        channelOrder.push_back(key);
}

// A channel whose key is still listed, such as one held alone until now, goes to its old place,
// which takes a full sort.
void MixerModel::placeView(const ChannelView& view)
{
    const auto key = view.viewedChannel();
    if (std::find(channelOrder.begin(), channelOrder.end(), key) == channelOrder.end())
    {
        // Last, where the view joined; the held channels' running channels stay before it.
        channelOrder.push_back(key);
        if (std::any_of(running.begin(), running.end(),
                        [](const std::unique_ptr<RunningEntry>& entry) { return entry->view == nullptr; }))
            orderRunningChannels();
        return;
    }
    keepChannelOrder();
}

// A view still in the list, even one on its way out, keeps the key's place, so the view must be
// removed before this call.
void MixerModel::dropChannelPlace(ChannelKey key)
{
    for (const auto* other : views)
        if (other->viewedChannel() == key)
            return;
    if (heldEntry(key.first, key.second) != nullptr)
        return;
    channelOrder.erase(std::remove(channelOrder.begin(), channelOrder.end(), key), channelOrder.end());
}

// Unlike takeChannelOrder, this keeps listed keys that have no channel at present, so a view made
// later finds its place through placeView. Listeners are told when the order of the present
// channels changed.
void MixerModel::leadChannelOrder(const std::vector<ChannelKey>& keys)
{
    const auto before = channelKeys();
    std::set<Key> listed;
    std::vector<Key> next;
    next.reserve(keys.size() + channelOrder.size());
    for (const auto& key : keys)
        if (listed.insert(key).second)
            next.push_back(key);
    for (const auto& key : channelOrder)
        if (listed.insert(key).second)
            next.push_back(key);
    channelOrder = std::move(next);
    keepChannelOrder();
    if (channelKeys() != before)
        notify([](Listener& l) { l.mixerStripsChanged(); });
}
