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
constexpr int maxLinks = IoRouting::numBuses;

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

void OrganisationController::moveStrip(int from, int to)
{
    mixer.moveStrip(strips, from, to);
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

bool OrganisationController::isInVcaChain(const ChannelStrip* strip, const ChannelStrip* head)
{
    if (strip == nullptr)
        return false;
    const auto chain = strip->collectVcaChain();
    return std::find(chain.begin(), chain.end(), head) != chain.end();
}

std::set<ChannelStrip*> OrganisationController::controllingVcas(const ChannelStrip* strip)
{
    std::set<ChannelStrip*> heads;
    if (strip != nullptr)
        for (auto* h : strip->collectVcaChain())
            if (!h->vcaFolder)
                heads.insert(h);
    return heads;
}

void OrganisationController::rebuildVcaLinks()
{
    auto& model = mixer.model();
    // A link that names no head is dropped.
    for (auto& s : strips)
        if (s->vcaOf > 0 && model.vcaChainOf(keyOf(*s)).empty())
            s->vcaOf = 0;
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
        ChannelStrip* last = nullptr;
        for (size_t j = i + 1; j < strips.size() && isInVcaChain(strips[j].get(), head); ++j)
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
    // Links that stored data or a hand-made routing change broke.
    for (auto& owned : strips)
    {
        auto& s = *owned;
        const int link = stackLink(s);
        if (link <= 0)
            continue;
        const auto head = model.stackHeadOf(link);
        if (!head.has_value() || *head == keyOf(s) || s.outputId() != IoRouting::busDestinationId(link))
        {
            if (s.stackHead)
                s.stackParent = 0;
            else
                s.stackOf = 0;
            s.stackPrevOut = 0;
            s.stackPrevExtra.fill(0);
        }
    }
    for (auto& owned : strips)
    {
        auto& h = *owned;
        if (!h.stackHead || h.stackParent <= 0)
            continue;
        auto outer = model.stackHeadOf(h.stackParent);
        for (int hops = 0; outer.has_value() && hops < maxLinks;
             ++hops, outer = model.stackHeadOf(model.channelLinks(outer->first, outer->second)->stackParent))
            if (*outer == keyOf(h))
            {
                h.stackParent = 0;
                h.stackPrevOut = 0;
                break;
            }
    }
    // A head without members becomes a plain member of the stack around it.
    for (auto& owned : strips)
    {
        auto& h = *owned;
        if (!h.stackHead)
            continue;
        // Members held without a strip count too.
        const auto own = keyOf(h);
        const auto keys = model.channelKeys();
        const bool hasMember =
            model.stackHeadOf(h.stackOf) == own &&
            std::any_of(keys.begin(), keys.end(),
                        [&](const MixerModel::ChannelKey& m)
                        {
                            const auto links = model.channelLinks(m.first, m.second);
                            return m != own && links.has_value() &&
                                   (links->stackHead ? links->stackParent : links->stackOf) == h.stackOf;
                        });
        if (!hasMember)
        {
            h.stackHead = false;
            h.stackCollapsed = false;
            h.stackOf = h.stackParent;
            h.stackParent = 0;
        }
    }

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
        {
            instrument->vstiCollapsed = false;
            continue;
        }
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

    std::map<const ChannelStrip*, int> members;
    std::map<const ChannelStrip*, const ChannelStrip*> lastShown;
    for (auto& s : strips)
        if (auto* head = findSumHead(stackLink(*s)))
            ++members[head];
    std::map<const ChannelStrip*, std::vector<ChannelStrip*>> chains;
    for (auto& s : strips)
    {
        chains[s.get()] = stackChain(s.get());
        if (s->isVisible())
            for (auto* head : chains[s.get()])
                lastShown[head] = s.get();
    }

    for (auto& owned : strips)
    {
        auto& s = *owned;
        const auto& chain = chains[&s];
        s.stackLevels.clear();
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            s.stackLevels.push_back({(*it)->stackOf, *it == &s, lastShown[*it] == &s});

        juce::String text;
        if (s.stackHead)
        {
            text << Lang::tr("Stack ") << s.getName() << ", " << channelCount(members[&s]);
            if (s.stackCollapsed)
                text << Lang::tr(", collapsed");
        }
        for (auto* head : chain)
        {
            if (head == &s)
                continue;
            if (text.isEmpty())
                text << Lang::tr("In stack ") << head->getName();
            else
                text << Lang::tr(", inside stack ") << head->getName();
        }
        if (s.vcaHead && s.vcaFolder)
        {
            auto part = Lang::tr("Folder ") + s.getName() + ", " + channelCount(s.vcaMemberCount);
            if (s.vcaCollapsed)
                part << Lang::tr(", collapsed");
            appendPart(text, part);
        }
        if (auto* folder = s.folderOf())
            appendPart(text, Lang::tr("In folder ") + folder->getName());
        s.setStackDescription(text);
    }
    if (!strips.empty())
        ChannelStrip::refreshRoutingListsIfChanged(mixer);
}

void OrganisationController::toggleStackCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr || !strip->stackHead)
        return;
    strip->stackCollapsed = !strip->stackCollapsed;
    relayout();
    A11y::announce(views.window,
                   Lang::tr("Stack ") + strip->getName() +
                       Lang::tr(strip->stackCollapsed ? " collapsed" : " expanded"),
                   false);
}

void OrganisationController::toggleVcaCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr || !strip->vcaHead)
        return;
    strip->vcaCollapsed = !strip->vcaCollapsed;
    relayout();
    A11y::announce(views.window,
                   strip->getName() + Lang::tr(strip->vcaCollapsed ? ", collapsed" : ", expanded"), false);
}

void OrganisationController::toggleOutputsCollapsed(ChannelStrip* strip)
{
    if (strip == nullptr)
        return;
    strip->vstiCollapsed = !strip->vstiCollapsed;
    relayout();
}

void OrganisationController::updateFoldersAfterMove(const std::vector<ChannelStrip*>& moved)
{
    if (moved.empty())
        return;
    rebuildVcaLinks();
    int first = (int) strips.size(), last = -1;
    for (auto* m : moved)
    {
        const int index = indexOfStrip(m);
        if (index < (int) strips.size())
        {
            first = juce::jmin(first, index);
            last = juce::jmax(last, index);
        }
    }
    if (last < 0)
        return;
    auto* before = first > 0 ? strips[(size_t) first - 1].get() : nullptr;
    auto* after = last + 1 < (int) strips.size() ? strips[(size_t) last + 1].get() : nullptr;
    auto isFolder = [](const ChannelStrip* s) { return s != nullptr && s->vcaHead && s->vcaFolder; };

    ChannelStrip* target = nullptr;
    if (isFolder(before) && !before->vcaCollapsed)
        target = before;
    else if (before != nullptr && after != nullptr)
        for (auto* h : before->collectVcaChain())
            if (isFolder(h) && isInVcaChain(after, h))
            {
                target = h;
                break;
            }

    juce::String said;
    for (auto* m : moved)
    {
        const auto chain = m->collectVcaChain();
        const bool withItsHead = std::any_of(
            chain.begin(), chain.end(),
            [&](const ChannelStrip* h) { return std::find(moved.begin(), moved.end(), h) != moved.end(); });
        if (withItsHead || m->getType() == ChannelType::master)
            continue;
        auto* folder = m->folderOf();
        // Joining must not change which VCAs control the channel, and a head never joins a folder that
        // lies inside it.
        auto join = [&]
        {
            if (target == folder || isInVcaChain(target, m))
                return;
            if (controllingVcas(m) != controllingVcas(target))
                return;
            m->vcaOf = target->vcaNum;
            said = m->getName() + Lang::tr(" moved into ") + target->getName();
        };
        if (folder != nullptr && (folder == before || isInVcaChain(before, folder)))
        {
            if (target != nullptr && !isInVcaChain(folder, target))
                join();
        }
        else if (target != nullptr)
        {
            join();
        }
        else if (folder != nullptr)
        {
            int outerVca = 0;
            for (auto* h : folder->collectVcaChain())
                if (!h->vcaFolder)
                {
                    outerVca = h->vcaNum;
                    break;
                }
            m->vcaOf = outerVca;
            said = m->getName() + Lang::tr(" moved out of ") + folder->getName();
        }
    }
    rebuildVcaLinks();
    A11y::announce(views.window, said, false);
}
