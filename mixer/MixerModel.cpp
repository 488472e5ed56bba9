// The state one mixer's strips and window share, and the operations that change it.
#include "mixer/MixerModel.h"

#include "engine/IoRouting.h"
#include "mixer/MixerChannel.h"
#include "mixer/InsertRecordWatch.h"

#include <algorithm>
#include <unordered_set>

namespace
{
// Indexed by element id, so the names must stay in id order and number numElements; the band with
// id 100 has no entry, as setElementShown refuses ids outside 0..10.
constexpr const char* elementNames[] = {"Input",  "Preset", "Filter", "Insert", "Sends",  "Latency",
                                        "Output", "Pan",    "Icon",   "Fader",  "Control"};
// The fader's index in the names above and its id in the section order; stepSection treats it as
// the fixed point that other elements cross.
constexpr int faderElement = 9;

// Does nothing when the value is absent. The value must not refer to an element of the same list,
// because std::remove moves elements while it still compares against it; callers pass a copy.
template <typename T> void eraseValue(std::vector<T>& list, const T& value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

MixerModel::MixerModel() : masterOutDefault(IoRouting::startingMasterOutId()), order(defaultSectionOrder())
{
    // The array starts out all false, which would mean every element hidden.
    shownElements.fill(true);
    insertWatch = std::make_unique<InsertRecordWatch>(*this);
}

// Defined here rather than in the header, because the unique_ptr members need the complete types
// of InsertRecordWatch and MixerChannel to delete them.
MixerModel::~MixerModel() = default;

void MixerModel::useEditHub(EffectEdit::Hub* hub)
{
    lentEdits = hub;
    // Runs after lentEdits is set, so that editHub() already resolves to the new hub, or to the
    // model's own one for null.
    insertWatch->listenTo(editHub());
}

void MixerModel::addListener(Listener* listener)
{
    listeners.add(listener);
}

void MixerModel::removeListener(Listener* listener)
{
    listeners.remove(listener);
}

// The framework's listener list links an iterator on the stack into the list while it calls and unlinks it
// in the iterator's destructor; once inlined here, GCC sees the link but not the unlink and warns of a
// dangling pointer that never dangles.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void MixerModel::notify(const std::function<void(Listener&)>& call)
{
    // Moved before the call, so that a listener which reads changeCount() from its callback
    // already sees the new value.
    ++changeCounter;
    tellListeners(call);
}

void MixerModel::tellListeners(const std::function<void(Listener&)>& call)
{
    listeners.call([&call](Listener& l) { call(l); });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

void MixerModel::notifyView(ViewSetting setting, int index)
{
    notify([setting, index](Listener& l) { l.mixerViewSettingChanged(setting, index); });
}

// Views
// ----------------------------------------------------------------------------------------------------

void MixerModel::addView(ChannelView& view)
{
    // A view registered twice would be listed twice, so the second call ends here without telling
    // anyone.
    if (std::find(views.begin(), views.end(), &view) != views.end())
        return;
    views.push_back(&view);
    showRunningEntry(view, true);
    // The view is the channel now: a record the model held for it alone goes.
    const auto key = view.viewedChannel();
    if (const auto* own = heldEntry(key.first, key.second))
    {
        // Destroys the entry that own points to, so own must not be read after this line.
        running.erase(placeOf(*own));
        followHeldChannels();
    }
    placeView(view);
    notify([](Listener& l) { l.mixerStripsChanged(); });
}

// Takes the view out of the list first, then clears what the model keeps for it, and tells the
// listeners last, when none of the lists changed here names the view any more.
void MixerModel::removeView(ChannelView& view)
{
    eraseValue(views, &view);
    dropChannelPlace(view.viewedChannel());
    showRunningEntry(view, false);
    forgetSelectedKey(view.viewedChannel(), &view);
    endGesturesOf(view.viewedChannel(), &view);
    if (auto* own = entryOf(view))
    {
        // These resets come before dropIdleEntry, which drops the entry only when the model holds
        // nothing more for the view; an entry whose running channel the view still plays stays
        // until releaseChannel.
        own->heard.reset();
        own->record.reset();
        own->values.reset();
        InsertRecordWatch::forget(*own);
        dropIdleEntry(view);
    }
    // Both edit lists hold raw pointers, so a pending edit must not outlast the view. The cast
    // gives both arguments the same T, as the lists store pointers to const.
    eraseValue(editedViews, static_cast<const ChannelView*>(&view));
    eraseValue(insertEditedViews, static_cast<const ChannelView*>(&view));
    notify([](Listener& l) { l.mixerStripsChanged(); });
}

void MixerModel::forgetSelectedKey(ChannelKey key, const ChannelView* going)
{
    if (selectedKeys.count(key) == 0)
        return;
    for (const auto* other : views)
        if (other != going && other->viewedChannel() == key)
            return;
    // The vector keeps the order of selection and the set answers lookups; both must hold the same
    // keys, so they change together here and in setSelected.
    eraseValue(selection, key);
    selectedKeys.erase(key);
}

// Selection
// ----------------------------------------------------------------------------------------------------

bool MixerModel::isSelected(int type, int number) const noexcept
{
    return selectedKeys.count({type, number}) != 0;
}

// The early return keeps a key from entering the vector twice and spares the listeners a call when
// nothing changes. The key is not checked against the mixer's channels.
bool MixerModel::setSelected(int type, int number, bool on)
{
    const ChannelKey key{type, number};
    if (on == isSelected(type, number))
        return false;
    if (on)
    {
        selection.push_back(key);
        selectedKeys.insert(key);
    }
    else
    {
        eraseValue(selection, key);
        selectedKeys.erase(key);
    }
    notify([](Listener& l) { l.mixerSelectionChanged(); });
    return true;
}

void MixerModel::deselectAll()
{
    while (!selection.empty())
    {
        // A copy, because setSelected erases this element. The list is looked at anew each turn,
        // so a change that a listener makes to the selection during its call is taken into
        // account.
        const auto key = selection.back();
        setSelected(key.first, key.second, false);
    }
}

// Channel groups
// ----------------------------------------------------------------------------------------------------

const MixerModel::TrackGroup* MixerModel::findTrackGroup(int id) const noexcept
{
    const auto it =
        std::find_if(groups.begin(), groups.end(), [id](const TrackGroup& g) { return g.id == id; });
    // Points into the vector, so it is good only until the group list changes next.
    return it == groups.end() ? nullptr : &*it;
}

// Gaps are not filled: ids 2 and 5 give 6. Starting at 1 keeps 0 free for "no group" and gives ids
// that trackGroupsFromVar accepts.
int MixerModel::nextTrackGroupId() const noexcept
{
    int id = 1;
    for (const auto& group : groups)
        id = std::max(id, group.id + 1);
    return id;
}

juce::uint32 MixerModel::trackGroupColour(int id) noexcept
{
    static constexpr juce::uint32 palette[] = {0xFF4A90E2, 0xFF50C878, 0xFFF5A623, 0xFFE91E8C,
                                               0xFF9B59B6, 0xFF1ABC9C, 0xFFE74C3C, 0xFFF1C40F};
    // The remainder of a negative number is negative in C++, hence the second step: id 0 gives -1,
    // then 7, the last colour, while id 9 wraps to index 0, the same colour as id 1.
    return palette[(size_t) (((id - 1) % 8 + 8) % 8)];
}

void MixerModel::addTrackGroup(int id, const juce::String& name)
{
    addTrackGroup({id, name, trackGroupColour(id), false});
}

// An id already in use is not refused: findTrackGroup then returns the first such group, while
// renaming and toggling reach both.
void MixerModel::addTrackGroup(const TrackGroup& group)
{
    // The count moves here and again in notify, so by two for one call; compare it for a
    // difference, not for the number of changes.
    ++changeCounter;
    groups.push_back(group);
    notify([](Listener& l) { l.mixerGroupsChanged(); });
}

void MixerModel::setTrackGroups(std::vector<TrackGroup> list)
{
    ++changeCounter;
    groups = std::move(list);
    notify([](Listener& l) { l.mixerGroupsChanged(); });
}

// The result says whether the id exists, not whether anything changed: giving a group the name it
// already has returns true and tells nobody.
bool MixerModel::renameTrackGroup(int id, const juce::String& name)
{
    bool found = false, renamed = false;
    for (auto& g : groups)
        if (g.id == id)
        {
            renamed = renamed || g.name != name;
            g.name = name;
            found = true;
        }
    if (renamed)
        notify([](Listener& l) { l.mixerGroupsChanged(); });
    return found;
}

bool MixerModel::toggleTrackGroups(const std::vector<int>& ids)
{
    const auto listed = [&ids](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    // The choice needs a full pass before any group is written. With group 1 off and group 2 on,
    // both go off; the next call finds neither on and switches both on.
    bool disable = false, any = false;
    for (const auto& group : groups)
    {
        any = any || listed(group.id);
        disable = disable || (listed(group.id) && !group.disabled);
    }
    // This false reads the same as "now on", so a caller that must tell the two apart has to check
    // first that a listed group exists.
    if (!any)
        return false;
    for (auto& group : groups)
        if (listed(group.id))
            group.disabled = disable;
    // Heard with the change count left as it was: no record or scene stores whether a group is on, so
    // there is nothing to save and no step to take back, and what watches the mixer need not read it.
    tellListeners([](Listener& l) { l.mixerGroupsChanged(); });
    return disable;
}

// An empty list of used ids drops every group. The size alone shows whether anything went, since
// the groups kept are not altered.
void MixerModel::pruneTrackGroups(const std::vector<int>& usedIds)
{
    const auto before = groups.size();
    groups.erase(std::remove_if(groups.begin(), groups.end(),
                                [&usedIds](const TrackGroup& g)
                                { return std::find(usedIds.begin(), usedIds.end(), g.id) == usedIds.end(); }),
                 groups.end());
    if (groups.size() != before)
        notify([](Listener& l) { l.mixerGroupsChanged(); });
}

juce::var MixerModel::trackGroupsToVar(const std::vector<int>& memberIds) const
{
    std::vector<int> used;
    // 0 stands for a channel in no group, so it must not match a record.
    for (int id : memberIds)
        if (id > 0)
            used.push_back(id);
    juce::Array<juce::var> records;
    for (const auto& group : groups)
    {
        if (std::find(used.begin(), used.end(), group.id) == used.end())
            continue;
        eraseValue(used, group.id); // a repeated id in the list is written once
        // Owned by the juce::var made from it below, which counts references and deletes it.
        auto* record = new juce::DynamicObject();
        record->setProperty("id", group.id);
        record->setProperty("name", group.name);
        // Written as text and read back by getHexValue32: 0xFF4A90E2 becomes "ff4a90e2" and
        // returns with the same bits. The on/off state is not written.
        record->setProperty("colour", juce::String::toHexString((int) group.colour));
        records.add(juce::var(record));
    }
    return records;
}

void MixerModel::trackGroupsFromVar(const juce::var& records)
{
    ++changeCounter;
    // Copied before the list is replaced, because the records carry no on/off state and it has to
    // come from the old groups.
    const auto previous = groups;
    std::vector<TrackGroup> loaded;
    if (const auto* list = records.getArray())
        for (const auto& record : *list)
        {
            if (!record.isObject() || (int) record["id"] < 1)
                continue;
            TrackGroup group;
            group.id = (int) record["id"];
            group.name = record["name"].toString();
            group.colour = (juce::uint32) record["colour"].toString().getHexValue32();
            // Both id and name must match, so a different group that reuses an id starts switched
            // on.
            for (const auto& old : previous)
                if (old.id == group.id && old.name == group.name)
                    group.disabled = old.disabled;
            loaded.push_back(group);
        }
    groups = std::move(loaded);
    notify([](Listener& l) { l.mixerGroupsChanged(); });
}

// Strip view settings
// ----------------------------------------------------------------------------------------------------

const std::vector<int>& MixerModel::defaultSectionOrder()
{
    static const std::vector<int> defaults{1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 100, 5};
    return defaults;
}

juce::String MixerModel::sectionOrderText() const
{
    juce::StringArray parts;
    for (int id : order)
        parts.add(juce::String(id));
    return parts.joinIntoString(",");
}

void MixerModel::setSectionOrderText(const juce::String& text)
{
    std::vector<int> ids;
    // A piece with any other character, such as a space or a minus sign, is dropped; the list then
    // comes out short and the comparison below falls back to the default.
    for (const auto& piece : juce::StringArray::fromTokens(text, ",", ""))
        if (piece.containsOnly("0123456789"))
            ids.push_back(piece.getIntValue());
    // Sorted copies compare the ids regardless of their order, so a missing, repeated or unknown
    // id fails the test, while ids itself keeps the order to be taken.
    auto sorted = ids, wanted = defaultSectionOrder();
    std::sort(sorted.begin(), sorted.end());
    std::sort(wanted.begin(), wanted.end());
    const auto before = order;
    setSectionOrder(sorted == wanted ? ids : defaultSectionOrder());
    // The order read back at the start is the one shown already; a recalled window set brings another,
    // which the strips, what stores the order and undo's change count have to follow.
    if (order != before)
    {
        relayoutViews();
        notifyView(ViewSetting::sectionOrder);
    }
}

void MixerModel::setSectionOrder(const std::vector<int>& ids)
{
    order = ids;
    // Moves even when the same order is set again, and no listener is told; callers lay out and
    // notify themselves.
    ++orderGeneration;
}

void MixerModel::moveSection(int section, int before)
{
    const auto it = std::find(order.begin(), order.end(), section);
    // With section equal to before, the erase below would remove the target too, and the section
    // would land last instead of staying put.
    if (it == order.end() || section == before)
        return;
    order.erase(it);
    // Looked up after the erase, which invalidates earlier iterators. In the default order, moving
    // 4 before 0 gives 1, 4, 0, 2, 3, 8 and so on.
    const auto target = before < 0 ? order.end() : std::find(order.begin(), order.end(), before);
    order.insert(target, section);
    ++orderGeneration;
    relayoutViews();
    announceChange({}, "Section moved");
    notifyView(ViewSetting::sectionOrder);
}

void MixerModel::stepSection(int element, int step)
{
    if (step == 0)
    {
        setSectionOrder(defaultSectionOrder());
        relayoutViews();
        announceChange({}, "Section order reset");
        notifyView(ViewSetting::sectionOrder);
        return;
    }
    const auto it = std::find(order.begin(), order.end(), element);
    // The fader does not step itself; others step around it.
    if (it == order.end() || element == faderElement)
        return;
    const auto at = (size_t) (it - order.begin());
    const auto fader = (size_t) (std::find(order.begin(), order.end(), faderElement) - order.begin());
    // Past the end this gives -1, which moveSection takes as "put it last".
    const auto idAt = [this](size_t i) { return i < order.size() ? order[i] : -1; };
    // In the default order the fader stands at place 9. Element 4 above it goes before the section
    // at place 10, so right below the fader; element 5 below it goes right above the fader.
    if (step == 2)
        moveSection(element, at < fader ? idAt(fader + 1) : faderElement);
    else if (step < 0 && at > 0)
        moveSection(element, order[at - 1]);
    else if (step > 0 && at + 1 < order.size())
        moveSection(element, idAt(at + 2));
}

bool MixerModel::sectionVisible(int index) const noexcept
{
    return index >= 0 && index < numElements && shownElements[(size_t) index];
}

void MixerModel::setSectionVisible(int index, bool shown) noexcept
{
    if (index >= 0 && index < numElements)
        shownElements[(size_t) index] = shown;
}

void MixerModel::setElementShown(int element, bool shown)
{
    // The range test has to come first: sectionVisible answers false for an unknown element, so
    // showing element 20 would otherwise pass and read beyond elementNames.
    if (element < 0 || element >= numElements || sectionVisible(element) == shown)
        return;
    setSectionVisible(element, shown);
    relayoutViews();
    announceChange(elementNames[element], shown ? " shown" : " hidden");
    notifyView(ViewSetting::elementsShown);
}

void MixerModel::showAllElements()
{
    setAllElementsShown(true, "All strip sections shown");
}

void MixerModel::hideAllElements()
{
    setAllElementsShown(false, "All strip sections hidden");
}

void MixerModel::setAllElementsShown(bool shown, const char* announcement)
{
    if (std::all_of(shownElements.begin(), shownElements.end(), [shown](bool b) { return b == shown; }))
        return;
    shownElements.fill(shown);
    relayoutViews();
    announceChange({}, announcement);
    notifyView(ViewSetting::elementsShown);
}

int MixerModel::sectionSize(int section) const noexcept
{
    return section >= 0 && section < numSectionSizes ? sectionExtras[(size_t) section] : 0;
}

// Limits the value to the section's own range, then walks it back towards the current size until
// both the insert and send areas keep 40 px.
void MixerModel::setSectionSize(int section, int value)
{
    if (section < 0 || section >= numSectionSizes)
        return;
    struct Range
    {
        int lo, hi;
    };
    // Pan as a slider; the knob form is the strip layout's business.
    constexpr Range ranges[numSectionSizes] = {{0, 120}, {-9, 75}, {-4000, 4000},
                                               {-30, 0}, {-46, 0}, {-34, 0}};
    const int current = sectionExtras[(size_t) section];
    int v = juce::jlimit(ranges[section].lo, ranges[section].hi, value);
    // The extra heights are taken from the two areas in halves. With the split at 10 and all else
    // 0, a pan size of 120 leaves 36 px in one area; 113 is the first value down that leaves 40.
    auto fits = [&](int candidate)
    {
        auto trial = sectionExtras;
        trial[(size_t) section] = candidate;
        int sum = 0;
        for (int e : trial)
            sum += e;
        const int d = -sum, half = d / 2;
        return d - half + insertSendsSplit + 106 >= 40 && half - insertSendsSplit + 106 >= 40;
    };
    // Ends at the current size at the latest, so a request that cannot be met changes nothing.
    while (v != current && !fits(v))
        v += v > current ? -1 : 1;
    if (v == current)
        return;
    sectionExtras[(size_t) section] = v;
    notifyView(ViewSetting::sectionSize, section);
    relayoutViews();
}

bool MixerModel::anySectionSizeChanged() const noexcept
{
    for (int k = 0; k < numSectionSizes; ++k)
        if (sectionSize(k) != 0)
            return true;
    return insertSendsSplit != defaultInsertSendsSplit;
}

void MixerModel::resetAllSectionSizes()
{
    // A size that another one held back may need the second pass.
    for (int pass = 0; pass < 2 && anySectionSizeChanged(); ++pass)
    {
        // 0 lies within every section's range, so only the 40 px rule can hold a size back here.
        for (int k = 0; k < numSectionSizes; ++k)
            setSectionSize(k, 0);
        setInsertSendsSplit(defaultInsertSendsSplit);
    }
}

void MixerModel::setInsertSendsSplit(int value)
{
    int sum = 0;
    for (int e : sectionExtras)
        sum += e;
    // The delta of the last layout, which already holds the fader balancing.
    const int d = laidOutInsertSendsDelta().value_or(-sum);
    const int half = d / 2, rest = d - half;
    // The 40 px rule of setSectionSize solved for the split: 106 - 40 = 66, so a delta of 0 allows
    // -66..66.
    const int lo = -rest - 66, hi = half + 66;
    // Below a delta of -132 no split leaves both areas 40 px, and jlimit needs its bounds in
    // order; the old split then stays.
    if (lo > hi)
        return;
    const int v = juce::jlimit(lo, hi, value);
    if (v == insertSendsSplit)
        return;
    insertSendsSplit = v;
    notifyView(ViewSetting::insertSendsSplit);
    relayoutViews();
}

void MixerModel::setFadersAsKnobs(bool knobs)
{
    if (knobs == faderKnobs)
        return;
    faderKnobs = knobs;
    showFadersAsKnobs(knobs);
    announceChange({}, knobs ? "Faders shown as knobs" : "Faders shown as faders");
    notifyView(ViewSetting::fadersAsKnobs);
}

void MixerModel::setPanAsSlider(bool slider)
{
    // The display is told even when this mixer already says so; it ignores a choice it already shows.
    showPanAsSlider(slider);
    if (slider == panSlider)
        return;
    panSlider = slider;
    notifyView(ViewSetting::panDisplay);
}

void MixerModel::setStripWidth(int width) noexcept
{
    // Quiet: neither the change count nor the listeners hear of a new width.
    sharedStripWidth = juce::jlimit(52, 180, width);
}

void MixerModel::setVisibleRows(int inserts, int sends) noexcept
{
    insertRows = inserts;
    sendRows = sends;
}

// Gestures
// ----------------------------------------------------------------------------------------------------

void MixerModel::beginGesture(int type, int number)
{
    // Adds an entry even when the channel has one open, so two presses on one channel need two
    // releases.
    openGestures.emplace_back(type, number);
}

void MixerModel::endGesture(int type, int number)
{
    const auto open = std::find(openGestures.begin(), openGestures.end(), ChannelKey{type, number});
    // A release that comes after endGesturesOf has cleared the channel ends here and is not
    // counted twice.
    if (open == openGestures.end())
        return;
    openGestures.erase(open);
    // With gestures open on two channels, the first release leaves the counter alone and the
    // second moves it.
    if (openGestures.empty())
        ++gestureEnds;
}

void MixerModel::endGesturesOf(ChannelKey key, const ChannelView* going)
{
    for (const auto* other : views)
        if (other != going && other->viewedChannel() == key)
            return;
    const auto before = openGestures.size();
    // Removes all of the channel's entries at once, unlike endGesture, which takes out one.
    eraseValue(openGestures, key);
    // The earlier size matters: without it, a view that goes while no gesture is open would count
    // as the end of one.
    if (openGestures.empty() && before > 0)
        ++gestureEnds;
}
