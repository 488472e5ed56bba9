// How stacks, VCAs, folders and instrument outputs group the strips: the links kept consistent, what is
// shown, the marks the strips draw their frames from and the spoken place of each strip.
#include "mainwindow/OrganisationController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "strip/ChannelStrip.h"

#include <algorithm>
#include <map>

namespace
{
juce::String channelCount(int count)
{
    return juce::String(count) + Lang::tr(count == 1 ? " channel" : " channels");
}

MixerModel::ChannelKey keyOf(const ChannelStrip& strip)
{
    return {(int) strip.getType(), strip.getNumber()};
}

void appendPart(juce::String& text, const juce::String& part)
{
    if (text.isNotEmpty())
        text << ", ";
    text << part;
}
} // namespace

OrganisationController::OrganisationController(MixerStrips& mixerStrips, StripList& list,
                                               Parts organisationParts, Views windowViews)
    : mixer(mixerStrips), strips(list), parts(organisationParts), views(windowViews)
{
}

OrganisationController::~OrganisationController() = default;

int OrganisationController::indexOfStrip(const ChannelStrip* strip) const
{
    return (int) (std::find_if(strips.begin(), strips.end(),
                               [strip](const auto& o) { return o.get() == strip; }) -
                  strips.begin());
}

void OrganisationController::relayout()
{
    parts.channels.layOutChannels();
    views.window.repaint();
}

int OrganisationController::instrumentOfAux(const ChannelStrip& strip) noexcept
{
    return strip.getType() == ChannelType::aux ? IoRouting::instrumentOfOutput(strip.inputId()) : 0;
}

void OrganisationController::installHooks()
{
    mixer.onToggleStackCollapsed = [this](ChannelStrip& s) { toggleStackCollapsed(&s); };
    mixer.onToggleVcaCollapsed = [this](ChannelStrip& s) { toggleVcaCollapsed(&s); };
    mixer.onToggleOutputsCollapsed = [this](ChannelStrip& s) { toggleOutputsCollapsed(&s); };
}

void OrganisationController::emptyHooks()
{
    mixer.onToggleStackCollapsed = nullptr;
    mixer.onToggleVcaCollapsed = nullptr;
    mixer.onToggleOutputsCollapsed = nullptr;
}

void OrganisationController::rebuildVcaLinks()
{
    auto& model = mixer.model();
    // The model repairs what its own operations break (a removal, a rerouting, an open). Two paths
    // remain that none covers, so the upkeep still asks: records laid over whole through the record
    // setters (a preset, a paste, an import), which take a record as told, and a head whose strip goes
    // at once (`removeStack`, `removeVca`), which the strip's removal takes out of the model.
    model.repairVcaLinks();
    for (auto& s : strips)
    {
        s->vcaMemberCount = s->vcaHead ? (int) model.vcaMembersOf(keyOf(*s)).size() : 0;
        s->vcaPosition = 0;
    }
    // A top-level head frames the unbroken run of strips after it that follow it at any depth.
    for (size_t i = 0; i < strips.size(); ++i)
    {
        auto* head = strips[i].get();
        if (!head->vcaHead || head->vcaOf > 0)
            continue;
        head->vcaPosition = 1;
        const auto headKey = keyOf(*head);
        const auto follows = [&](const ChannelStrip& s)
        {
            const auto chain = model.vcaChainOf(keyOf(s));
            return std::find(chain.begin(), chain.end(), headKey) != chain.end();
        };
        ChannelStrip* last = nullptr;
        for (size_t j = i + 1; j < strips.size() && follows(*strips[j]); ++j)
        {
            last = strips[j].get();
            last->vcaPosition = 2;
        }
        if (last != nullptr)
            last->vcaPosition = 3;
    }
    for (auto& s : strips)
    {
        const std::array<bool, 3> role{s->vcaHead, s->vcaOf > 0, s->vcaHead && s->vcaFolder};
        if (role != s->vcaStateSeen)
        {
            s->vcaStateSeen = role;
            s->resized();
            s->repaint();
        }
    }
}

void OrganisationController::rebuildStacks()
{
    auto& model = mixer.model();
    // The repair is the model's, for channels held without a strip too; asked here only for the paths
    // no model operation covers (see `rebuildVcaLinks`). The strips show the result.
    model.repairStackLinks();

    for (auto& s : strips)
    {
        s->instrumentOutputStrips = 0;
        s->outputsPosition = 0;
        s->outputsOfInstrument = 0;
    }
    for (auto& instrument : strips)
    {
        if (instrument->getType() != ChannelType::instrument)
            continue;
        std::vector<ChannelStrip*> outputs;
        for (auto& s : strips)
            if (instrumentOfAux(*s) == instrument->getNumber())
                outputs.push_back(s.get());
        if (outputs.empty())
            continue;
        instrument->instrumentOutputStrips = (int) outputs.size();
        instrument->outputsPosition = 1;
        for (auto* s : outputs)
        {
            s->outputsOfInstrument = instrument->getNumber();
            s->outputsPosition = s == outputs.back() ? 3 : 2;
        }
    }

    for (auto& owned : strips)
    {
        auto& s = *owned;
        // A strip fading out before its removal stays as it is until it goes.
        if (mixer.isLeaving(&s))
            continue;
        // Folded away as the model says it, under heads with a strip or held without one.
        const bool folded = mixer.model().channelFolded(keyOf(s));
        const bool shown = !folded && !s.hiddenInView;
        if (s.isVisible() != shown)
            s.setVisible(shown);
        if (folded && s.isSelected())
            s.setSelected(false);
        s.repaint();
    }

    // The frames and the spoken places follow the model's links; a head held without a strip draws no
    // frame and is not spoken of.
    const auto shownHead = [this](const MixerModel::ChannelKey& key)
    { return mixer.findStrip(key.first, key.second) != nullptr; };
    const auto nameOf = [&model](const MixerModel::ChannelKey& key)
    { return model.channelName(key.first, key.second).value_or(juce::String()); };
    std::map<MixerModel::ChannelKey, int> members;
    std::map<MixerModel::ChannelKey, MixerModel::ChannelKey> lastShown;
    std::map<MixerModel::ChannelKey, std::vector<MixerModel::ChannelKey>> chains;
    for (auto& s : strips)
    {
        const auto own = keyOf(*s);
        if (const auto head = model.stackHeadOf(stackLink(*s)); head.has_value() && shownHead(*head))
            ++members[*head];
        auto& chain = chains[own];
        for (const auto& head : model.stackChainOf(own))
            if (shownHead(head))
                chain.push_back(head);
        if (s->isVisible())
            for (const auto& head : chain)
                lastShown[head] = own;
    }

    for (auto& owned : strips)
    {
        auto& s = *owned;
        const auto own = keyOf(s);
        const auto& chain = chains[own];
        s.stackLevels.clear();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        {
            const auto links = model.channelLinks(it->first, it->second).value_or(ChannelLinks());
            const auto shownLast = lastShown.find(*it);
            s.stackLevels.push_back(
                {links.stackOf, *it == own, shownLast != lastShown.end() && shownLast->second == own});
        }

        juce::String text;
        if (s.stackHead)
        {
            text << Lang::tr("Stack ") << s.getName() << ", " << channelCount(members[own]);
            if (s.stackCollapsed)
                text << Lang::tr(", collapsed");
        }
        for (const auto& head : chain)
        {
            if (head == own)
                continue;
            if (text.isEmpty())
                text << Lang::tr("In stack ") << nameOf(head);
            else
                text << Lang::tr(", inside stack ") << nameOf(head);
        }
        if (s.vcaHead && s.vcaFolder)
        {
            auto part = Lang::tr("Folder ") + s.getName() + ", " + channelCount(s.vcaMemberCount);
            if (s.vcaCollapsed)
                part << Lang::tr(", collapsed");
            appendPart(text, part);
        }
        if (const auto folder = model.folderOf(own); folder.has_value() && shownHead(*folder))
            appendPart(text, Lang::tr("In folder ") + nameOf(*folder));
        s.setStackDescription(text);
    }
    if (!strips.empty())
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
}

void OrganisationController::toggleStackCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr)
        return;
    const auto folded = mixer.model().toggleFolded(keyOf(*strip), MixerModel::Fold::stack);
    if (!folded.has_value())
        return;
    relayout();
    A11y::announce(views.window,
                   Lang::tr("Stack ") + strip->getName() + Lang::tr(*folded ? " collapsed" : " expanded"),
                   false);
}

void OrganisationController::toggleVcaCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr)
        return;
    const auto folded = mixer.model().toggleFolded(keyOf(*strip), MixerModel::Fold::vca);
    if (!folded.has_value())
        return;
    relayout();
    A11y::announce(views.window, strip->getName() + Lang::tr(*folded ? ", collapsed" : ", expanded"), false);
}

void OrganisationController::toggleOutputsCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr || !mixer.model().toggleFolded(keyOf(*strip), MixerModel::Fold::outputs).has_value())
        return;
    relayout();
}

void OrganisationController::updateFoldersAfterMove(const std::vector<ChannelStrip*>& moved)
{
    if (moved.empty())
        return;
    rebuildVcaLinks();
    int first = (int) strips.size(), last = -1;
    std::vector<MixerModel::ChannelKey> keys;
    for (auto* m : moved)
    {
        const int index = indexOfStrip(m);
        if (index < (int) strips.size())
        {
            first = juce::jmin(first, index);
            last = juce::jmax(last, index);
        }
        keys.push_back(keyOf(*m));
    }
    if (last < 0)
        return;
    // Where the channels landed is the screen's: the strips on either side of them. What that does to
    // their folders is the model's.
    std::optional<MixerModel::ChannelKey> before, after;
    if (first > 0)
        before = keyOf(*strips[(size_t) first - 1]);
    if (last + 1 < (int) strips.size())
        after = keyOf(*strips[(size_t) last + 1]);
    auto& model = mixer.model();
    const auto move = model.settleDropInFolders(keys, before, after);
    rebuildVcaLinks();
    juce::String said;
    if (move.has_value())
        said = model.channelName(move->channel.first, move->channel.second).value_or(juce::String()) +
               Lang::tr(move->into ? " moved into " : " moved out of ") +
               model.channelName(move->folder.first, move->folder.second).value_or(juce::String());
    A11y::announce(views.window, said, false);
}
