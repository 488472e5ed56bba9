// The strips of one mixer: the model's views on screen, and what only a screen has.
#include "strip/MixerStrips.h"

#include <algorithm>
#include <limits>
#include <map>

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/AudioEngine.h"
#include "mixer/MixerChannel.h"
#include "plugins/PluginHost.h"
#include "setup/CommandRegistry.h"
#include "strip/ChannelStrip.h"
#include "strip/IconFavourites.h"

MixerStrips::MixerStrips() : ownModel(std::make_unique<MixerModel>()), mixer(*ownModel)
{
    view.setViewedComponent(&area, false);
    mixer.setPresenter(*this);
    listPluginsToModel();
}

MixerStrips::MixerStrips(MixerModel& shown) : mixer(shown)
{
    // A model a window showed before keeps its pan display; the new strips start from it.
    pans.setShownAsSlider(mixer.panAsSlider());
    view.setViewedComponent(&area, false);
    mixer.setPresenter(*this);
    listPluginsToModel();
}

void MixerStrips::listPluginsToModel()
{
    // Asked of whichever host the strips use when the question comes; with none made yet, nothing is
    // known to be missing.
    mixer.usePluginListing(
        [this](int typeId)
        {
            const auto* host = lentPlugins != nullptr ? lentPlugins : ownPlugins.get();
            return host == nullptr || host->isPluginId(typeId);
        });
}

MixerStrips::~MixerStrips()
{
    dropAllStrips();
    view.setViewedComponent(nullptr, false);
    // The strips went before their mixer does; any left are let go here so that the model, which stays,
    // names no view of this window.
    for (auto* strip : std::vector<ChannelStrip*>(strips))
        removeStrip(*strip);
    mixer.clearPresenter(*this);
    mixer.usePluginListing({});
    if (ownPlugins != nullptr && mixer.pluginMaker() == ownPlugins.get())
        mixer.usePluginMaker(nullptr);
    // The engine and its hub may go before a model that stays; the next window hands them over again.
    if (handedOver)
    {
        mixer.useEngine(nullptr);
        mixer.useEditHub(nullptr);
        mixer.useNames(nullptr);
    }
}

void MixerStrips::useEngine(AudioEngine* audio)
{
    if (audio == lentEngine)
        return;
    lentEngine = audio;
    // A model that plays in this engine already (its session's) plays on there after the strips go:
    // they only bind to it and leave it as it is.
    const bool modelPlaysThere = audio != nullptr && mixer.engine() == audio && !handedOver;
    if (!modelPlaysThere && (audio != nullptr || handedOver))
    {
        handedOver = audio != nullptr;
        mixer.useEditHub(audio != nullptr ? &audio->editHub() : nullptr);
        mixer.useNames(audio != nullptr ? &audio->ioNames() : nullptr);
        // The model's channels play there, each strip's and those it holds alone.
        mixer.useEngine(audio);
    }
    for (auto* strip : strips)
        strip->followEngineSwitches();
}

CommandRegistry& MixerStrips::commands()
{
    if (lentCommands != nullptr)
        return *lentCommands;
    if (ownCommands == nullptr)
        ownCommands = std::make_unique<CommandRegistry>();
    return *ownCommands;
}

IoNames& MixerStrips::ioNames()
{
    return mixer.ioNames();
}

std::shared_ptr<IconFavourites> MixerStrips::iconFavourites()
{
    if (favourites == nullptr)
        favourites = std::make_shared<IconFavourites>(IconFavourites::defaultLocation());
    return favourites;
}

PluginHost& MixerStrips::plugins()
{
    if (lentPlugins != nullptr)
        return *lentPlugins;
    if (ownPlugins == nullptr)
    {
        // A mixer on its own, as a test or a tool makes one: its hosted inserts are its host's.
        ownPlugins = std::make_unique<PluginHost>(juce::File());
        if (mixer.pluginMaker() == nullptr)
            mixer.usePluginMaker(ownPlugins.get());
    }
    return *ownPlugins;
}

void MixerStrips::usePluginHost(PluginHost* host)
{
    lentPlugins = host;
    // The model loads the strips' plug-ins from the host they list.
    mixer.usePluginMaker(host != nullptr ? host : ownPlugins.get());
}

ChannelStrip* MixerStrips::stripOf(MixerModel::ChannelView* view) noexcept
{
    return static_cast<ChannelStrip*>(view);
}

void MixerStrips::addStrip(ChannelStrip& strip)
{
    if (std::find(strips.begin(), strips.end(), &strip) != strips.end())
        return;
    strips.push_back(&strip);
    mixer.addView(strip);
}

void MixerStrips::removeStrip(ChannelStrip& strip)
{
    strips.erase(std::remove(strips.begin(), strips.end(), &strip), strips.end());
    leaving.erase(std::remove_if(leaving.begin(), leaving.end(),
                                 [&strip](const auto& going) { return going.getComponent() == &strip; }),
                  leaving.end());
    mixer.removeView(strip);
}

template <typename List, typename StripOf> void MixerStrips::sortToModel(List& list, StripOf stripOf) const
{
    std::map<MixerModel::ChannelKey, size_t> ranks;
    const auto keys = mixer.channelKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        ranks.emplace(keys[i], i);
    const auto rank = [this, &ranks](const ChannelStrip* strip)
    {
        if (isLeaving(strip))
            return ranks.size() + 1;
        const auto found = ranks.find({(int) strip->getType(), strip->getNumber()});
        return found != ranks.end() ? found->second : ranks.size();
    };
    std::stable_sort(list.begin(), list.end(),
                     [&](const auto& a, const auto& b) { return rank(stripOf(a)) < rank(stripOf(b)); });
}

bool MixerStrips::followModelOrder(std::vector<std::unique_ptr<ChannelStrip>>& owned)
{
    std::vector<ChannelStrip*> before;
    before.reserve(owned.size());
    for (const auto& strip : owned)
        before.push_back(strip.get());
    sortToModel(owned, [](const std::unique_ptr<ChannelStrip>& strip) { return strip.get(); });
    sortToModel(strips, [](ChannelStrip* strip) { return strip; });
    for (size_t i = 0; i < owned.size(); ++i)
        if (owned[i].get() != before[i])
            return true;
    return false;
}

bool MixerStrips::moveStrips(std::vector<std::unique_ptr<ChannelStrip>>& owned,
                             const std::vector<ChannelStrip*>& moving, const ChannelStrip* before)
{
    std::vector<MixerModel::ChannelKey> keys;
    keys.reserve(moving.size());
    for (const auto* strip : moving)
        keys.push_back({(int) strip->getType(), strip->getNumber()});
    // The place among the channels that stay: where the channel of `before` stands once the moving
    // ones are out.
    int place = std::numeric_limits<int>::max();
    if (before != nullptr && !isLeaving(before))
    {
        const MixerModel::ChannelKey anchor{(int) before->getType(), before->getNumber()};
        int index = 0;
        for (const auto& key : mixer.channelKeys())
        {
            if (key == anchor)
            {
                place = index;
                break;
            }
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                ++index;
        }
    }
    const bool moved = mixer.moveChannels(keys, place);
    followModelOrder(owned);
    return moved;
}

bool MixerStrips::moveStrip(std::vector<std::unique_ptr<ChannelStrip>>& owned, int from, int to)
{
    if (from < 0 || from >= (int) owned.size())
        return false;
    auto* moving = owned[(size_t) from].get();
    const ChannelStrip* before = nullptr;
    int index = 0;
    for (const auto& strip : owned)
        if (strip.get() != moving && index++ == to)
            before = strip.get();
    return moveStrips(owned, {moving}, before);
}

void MixerStrips::reorderViews()
{
    strips.clear();
    for (auto* view : mixer.channelViews())
        strips.push_back(stripOf(view));
    // Once the message loop turns, however many moves came in one go.
    triggerAsyncUpdate();
}

void MixerStrips::handleAsyncUpdate()
{
    // A channel made or removed with no layout since: the strips stand in their order and are placed.
    if (layOutDue)
    {
        layOut();
        return;
    }
    if (onModelOrderChanged)
        onModelOrderChanged();
}

ChannelStrip& MixerStrips::makeStrip(int type, int number)
{
    owned.push_back(std::make_unique<ChannelStrip>(*this, (ChannelType) type, number));
    auto& strip = *owned.back();
    area.addAndMakeVisible(strip);
    return strip;
}

ChannelStrip* MixerStrips::ownedStripOf(MixerModel::ChannelKey key) const noexcept
{
    for (const auto& strip : owned)
        if ((int) strip->getType() == key.first && strip->getNumber() == key.second)
            return strip.get();
    return nullptr;
}

std::unordered_set<const MixerModel::ChannelView*>
MixerStrips::showStateChannels(const std::vector<MixerModel::ChannelKey>& keys)
{
    std::vector<ChannelStrip*> candidates;
    for (auto& strip : owned)
        candidates.push_back(strip.get());
    return followChannels(keys, std::move(candidates));
}

bool MixerStrips::showAddedChannel(MixerModel::ChannelKey key)
{
    std::vector<ChannelStrip*> candidates;
    for (auto& strip : owned)
        if ((int) strip->getType() == key.first && strip->getNumber() == key.second)
            candidates.push_back(strip.get());
    followChannels({key}, std::move(candidates));
    layOutDue = true;
    triggerAsyncUpdate();
    return true;
}

ChannelStrip* MixerStrips::showHeldChannel(MixerModel::ChannelKey key)
{
    if (mixer.channelIndex(key) < 0)
        return nullptr;
    if (auto* shown = findStrip(key.first, key.second); shown != nullptr && !isLeaving(shown))
        return shown;
    // A view that comes for a held channel starts from the type's defaults, and the model lets go of
    // what it held: the record it held becomes the new strip's values through the model, as a scene's
    // record reaches a strip made for it.
    const auto held = mixer.channelRecord(key.first, key.second);
    showAddedChannel(key);
    auto* strip = findStrip(key.first, key.second);
    if (strip != nullptr && held.isObject())
        mixer.setViewRecord(*strip, held);
    return strip;
}

void MixerStrips::letChannelsGo(const std::vector<MixerModel::ChannelKey>& keys)
{
    std::vector<ChannelStrip*> candidates;
    for (auto& strip : owned)
        if (!isLeaving(strip.get()) &&
            std::find(keys.begin(), keys.end(),
                      MixerModel::ChannelKey{(int) strip->getType(), strip->getNumber()}) != keys.end())
            candidates.push_back(strip.get());
    followChannels({}, std::move(candidates));
    layOutDue = true;
    triggerAsyncUpdate();
}

std::unordered_set<const MixerModel::ChannelView*>
MixerStrips::followChannels(const std::vector<MixerModel::ChannelKey>& keys,
                            std::vector<ChannelStrip*> leftover)
{
    std::unordered_set<const MixerModel::ChannelView*> made;
    for (const auto& key : keys)
    {
        // Named, not bound: clang 14 cannot capture a structured binding, and the fuzz build uses it.
        const int type = key.first, number = key.second;
        const auto kept = std::find_if(leftover.begin(), leftover.end(),
                                       [type, number](ChannelStrip* s)
                                       { return (int) s->getType() == type && s->getNumber() == number; });
        if (kept != leftover.end())
        {
            auto* strip = *kept;
            leftover.erase(kept);
            if (const auto going = std::find(leaving.begin(), leaving.end(), strip); going != leaving.end())
            {
                leaving.erase(going);
                if (onStateStripTakenBack)
                    onStateStripTakenBack(*strip);
            }
            strip->setVisible(true);
            continue;
        }
        auto& strip = makeStrip(type, number);
        made.insert(&strip);
        if (onStateStripMade)
            onStateStripMade(strip);
    }
    if (onStateStripsLeaving)
        onStateStripsLeaving(leftover);
    else
        for (auto* strip : leftover)
            dropStrip(strip);
    followModelOrder();
    return made;
}

void MixerStrips::dropStrip(const ChannelStrip* strip)
{
    owned.erase(
        std::remove_if(owned.begin(), owned.end(), [strip](const auto& own) { return own.get() == strip; }),
        owned.end());
}

void MixerStrips::dropAllStrips()
{
    leaving.clear();
    while (!owned.empty())
        owned.pop_back();
}

void MixerStrips::layOut()
{
    layOutDue = false;
    if (onLayOut)
    {
        onLayOut();
        return;
    }
    followModelOrder();
    int x = 0;
    for (auto& strip : owned)
        if (strip->isVisible())
        {
            strip->setBounds(x, 0, strip->effectiveWidth(), area.getHeight());
            x += strip->getWidth();
        }
    area.setSize(juce::jmax(x, view.getMaximumVisibleWidth()), area.getHeight());
}

void MixerStrips::layOutKeepingView()
{
    const int keptX = view.getViewPositionX();
    layOut();
    view.setViewPosition(keptX, view.getViewPositionY());
    if (auto* window = view.getParentComponent())
        window->repaint();
}

void MixerStrips::scrollToLeftEdge(const ChannelStrip& strip)
{
    view.setViewPosition(strip.getX(), view.getViewPositionY());
}

void MixerStrips::scrollIntoView(const ChannelStrip& strip)
{
    view.scrollToShow(strip.getBounds());
}

std::vector<ChannelStrip*> MixerStrips::listedStrips()
{
    std::vector<ChannelStrip*> list;
    for (auto& strip : owned)
        list.push_back(strip.get());
    return list;
}

bool MixerStrips::holdsListedStrip(const ChannelStrip* strip)
{
    return strip != nullptr &&
           std::any_of(owned.begin(), owned.end(), [strip](const auto& own) { return own.get() == strip; });
}

void MixerStrips::viewHeightsChanged()
{
    for (auto& strip : owned)
    {
        strip->resized();
        strip->repaint();
    }
    layOut();
}

ChannelStrip* MixerStrips::findStrip(int type, int number) const noexcept
{
    auto* view = mixer.findView(type, number);
    return view == nullptr ? nullptr : stripOf(view);
}

MixerStrips::AnchorStrip& MixerStrips::AnchorStrip::operator=(ChannelStrip* strip)
{
    if (strip == nullptr)
        owner.model().setSelectionAnchor(std::nullopt);
    else
        owner.model().setSelectionAnchor(MixerModel::ChannelKey{(int) strip->getType(), strip->getNumber()});
    return *this;
}

ChannelStrip* MixerStrips::AnchorStrip::getComponent() const
{
    const auto key = owner.model().selectionAnchor();
    return key.has_value() ? owner.findStrip(key->first, key->second) : nullptr;
}

bool MixerStrips::isLeaving(const ChannelStrip* strip) const noexcept
{
    return std::any_of(leaving.begin(), leaving.end(),
                       [strip](const auto& going) { return going.getComponent() == strip; });
}

bool MixerStrips::isLeavingView(const MixerModel::ChannelView& view) const noexcept
{
    return isLeaving(static_cast<const ChannelStrip*>(&view));
}

bool MixerStrips::isShownView(const MixerModel::ChannelView& view) const noexcept
{
    return static_cast<const ChannelStrip&>(view).isVisible();
}

// Selection
// ----------------------------------------------------------------------------------------------------

std::vector<ChannelStrip*> MixerStrips::selectedStrips() const
{
    std::vector<ChannelStrip*> list;
    const auto& keys = mixer.selectedChannels();
    if (keys.empty())
        return list;
    // One pass over the strips: the strip that shows each channel now, else the one still fading out.
    std::map<MixerModel::ChannelKey, ChannelStrip*> shown;
    for (auto* strip : strips)
    {
        const MixerModel::ChannelKey key{(int) strip->getType(), strip->getNumber()};
        if (!mixer.isSelected(key.first, key.second))
            continue;
        auto& found = shown[key];
        if (found == nullptr || (isLeaving(found) && !isLeaving(strip)))
            found = strip;
    }
    list.reserve(keys.size());
    for (const auto& key : keys)
        if (const auto found = shown.find(key); found != shown.end())
            list.push_back(found->second);
    return list;
}

bool MixerStrips::isSelected(const ChannelStrip* strip) const noexcept
{
    return strip != nullptr && mixer.isSelected((int) strip->getType(), strip->getNumber());
}

bool MixerStrips::setSelected(ChannelStrip& strip, bool on)
{
    return mixer.setSelected((int) strip.getType(), strip.getNumber(), on);
}

// Layout
// ----------------------------------------------------------------------------------------------------

ChannelStrip* MixerStrips::presetModeStrip() const noexcept
{
    return presetMode.getComponent();
}

void MixerStrips::setPresetModeStrip(ChannelStrip* strip)
{
    if (strip == presetMode.getComponent())
        return;
    auto* previous = presetMode.getComponent();
    presetMode = strip;
    if (previous != nullptr)
        previous->repaint();
    if (strip != nullptr)
    {
        strip->repaint();
        announceChange(strip->getName(), ": preset mode, left and right change the preset");
    }
    if (onPresetModeChanged)
        onPresetModeChanged(strip);
}

void MixerStrips::relayoutAll()
{
    relayoutViews();
}

void MixerStrips::relayoutViews()
{
    for (auto* strip : strips)
    {
        strip->resized();
        strip->repaint();
    }
}

void MixerStrips::showFadersAsKnobs(bool knobs)
{
    for (auto* strip : strips)
        strip->showFaderAsKnob(knobs);
}

void MixerStrips::showPanAsSlider(bool slider)
{
    pans.setShownAsSlider(slider);
}

std::optional<int> MixerStrips::laidOutInsertSendsDelta() const
{
    if (strips.empty())
        return std::nullopt;
    return strips.front()->insertSendsDelta();
}

void MixerStrips::announceChange(const juce::String& prefix, const char* text)
{
    // The model has no window of its own; its strips stand in the one it is a view of.
    if (!strips.empty() && A11y::screenReaderActive())
        A11y::announce(*strips.front(), prefix + Lang::tr(text), false);
}
