// Stacks: channels summed on a free Sum bus under a new Aux head, and the dissolving of a stack, which
// gives every member the output it had before.
#include "mainwindow/OrganisationController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "mixer/ChannelSettingsEdit.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>

namespace
{
using IoRouting::firstSumBus;

void setOutputs(MixerModel& mixer, const ChannelStrip& s, int output,
                const std::array<int, ChannelStrip::numExtraOutputs>& extras)
{
    ChannelSettingsEdit::change(mixer, (int) s.getType(), s.getNumber(),
                                [output, &extras](ChannelSettings& settings)
                                {
                                    settings.outputId = output;
                                    settings.outputExtra = extras;
                                });
}
MixerModel::ChannelKey keyOf(const ChannelStrip& strip)
{
    return {(int) strip.getType(), strip.getNumber()};
}
} // namespace

int OrganisationController::stackLink(const ChannelStrip& strip) noexcept
{
    return strip.stackHead ? strip.stackParent : strip.stackOf;
}

std::vector<ChannelStrip*> OrganisationController::stackChain(const ChannelStrip* strip) const
{
    std::vector<ChannelStrip*> chain;
    if (strip == nullptr)
        return chain;
    // The heads are the model's, with a strip or held without one; only those with a strip are listed.
    for (const auto& [type, number] : mixer.model().stackChainOf(keyOf(*strip)))
        if (auto* head = mixer.findStrip(type, number))
            chain.push_back(head);
    return chain;
}

bool OrganisationController::isInsideStack(const ChannelStrip* strip, const ChannelStrip* head) const
{
    if (strip == nullptr || head == nullptr || !head->stackHead || strip == head)
        return false;
    const auto chain = mixer.model().stackChainOf(keyOf(*strip));
    const auto own = keyOf(*strip);
    return std::any_of(chain.begin(), chain.end(),
                       [&](const MixerModel::ChannelKey& h) { return h != own && h == keyOf(*head); });
}

ChannelStrip* OrganisationController::findSumHead(int bus) const
{
    const auto head = mixer.model().stackHeadOf(bus);
    return head.has_value() ? mixer.findStrip(head->first, head->second) : nullptr;
}

int OrganisationController::busChainDepth(const ChannelStrip* strip) const
{
    if (strip == nullptr)
        return 0;
    const auto chain = mixer.model().stackChainOf(keyOf(*strip));
    return (int) chain.size() - (strip->stackHead ? 1 : 0);
}

void OrganisationController::sumSelectedChannels()
{
    const auto viewPosition = views.strips.getViewPosition();
    std::vector<ChannelStrip*> candidates;
    for (auto& s : strips)
        if (s->isSelected() && (s->getType() == ChannelType::audio ||
                                s->getType() == ChannelType::instrument || s->getType() == ChannelType::aux))
            candidates.push_back(s.get());
    auto inside = [this](const ChannelStrip& s, const ChannelStrip& head)
    { return isInsideStack(&s, &head); };
    std::vector<ChannelStrip*> chosen;
    for (auto* c : candidates)
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const ChannelStrip* h) { return h != c && h->stackHead && inside(*c, *h); }))
            chosen.push_back(c);
    if (chosen.size() < 2)
    {
        A11y::announce(views.window, Lang::tr("Select at least two channels to sum"), false);
        return;
    }

    int outer = stackLink(*chosen.front());
    for (auto* c : chosen)
        if (stackLink(*c) != outer)
            outer = 0;
    auto* outerHead = findSumHead(outer);
    if (outerHead == nullptr)
        outer = 0;

    // Every channel of the mixer counts, those it holds without a strip too.
    std::vector<ChannelSettings> channels;
    for (const auto& [type, number] : mixer.model().channelKeys())
        if (auto settings = mixer.model().channelSettings(type, number))
            channels.push_back(std::move(*settings));
    auto busUsed = [&channels](int bus)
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
    };
    int bus = firstSumBus;
    while (bus <= IoRouting::numBuses && busUsed(bus))
        ++bus;
    if (bus > IoRouting::numBuses)
    {
        A11y::announce(views.window, Lang::tr("No free Sum bus left"), false);
        return;
    }

    const int heads =
        (int) std::count_if(strips.begin(), strips.end(), [](const auto& s) { return (bool) s->stackHead; });
    std::vector<ChannelStrip*> group;
    for (auto& s : strips)
        if (std::any_of(chosen.begin(), chosen.end(),
                        [&](const ChannelStrip* c)
                        { return c == s.get() || (c->stackHead && inside(*s, *c)); }))
            group.push_back(s.get());

    auto* head = parts.channels.addChannel(ChannelType::aux);
    if (head == nullptr)
        return;
    {
        const BulkChange::Scope batch{mixer.model().bulkChange()};
        int headOutput = 0;
        head->setName(Lang::tr("Sum ") + juce::String(heads + 1));
        head->stackHead = true;
        head->stackOf = bus;
        if (outer == 0)
        {
            const int first = chosen.front()->outputId();
            int index = 0;
            const auto kind = IoRouting::decodeDestination(first, index);
            const bool sumBus = kind == IoRouting::DestinationKind::bus && index >= firstSumBus;
            if (first > 0 && kind != IoRouting::DestinationKind::none && !sumBus)
                headOutput = first;
        }
        else
        {
            head->stackParent = outer;
            head->stackPrevOut = 0;
            headOutput = IoRouting::busDestinationId(outer);
        }
        ChannelSettingsEdit::change(mixer.model(), (int) head->getType(), head->getNumber(),
                                    [bus, headOutput](ChannelSettings& settings)
                                    {
                                        settings.inputId = IoRouting::busSourceId(bus);
                                        if (headOutput > 0)
                                            settings.outputId = headOutput;
                                    });

        for (auto* m : chosen)
        {
            const auto before =
                mixer.model().channelSettings((int) m->getType(), m->getNumber()).value_or(ChannelSettings{});
            m->stackPrevOut = before.outputId;
            // The extra outputs are kept too, so leaving the stack gives the channel all of them back; a
            // channel already playing into a stack keeps the ones it had before that stack.
            if (IoRouting::busOfDestination(before.outputId) < firstSumBus)
                m->stackPrevExtra = before.outputExtra;
            setOutputs(mixer.model(), *m, IoRouting::busDestinationId(bus), {});
            if (m->stackHead)
                m->stackParent = bus;
            else
                m->stackOf = bus;
        }
    }

    placeGroupAfterHead(head, group);

    mixer.model().deselectAll();
    head->setSelected(true);
    parts.channels.layOutChannels();
    views.strips.setViewPosition(viewPosition);
    views.window.repaint();
    auto text = Lang::tr("Stack ") + head->getName() + Lang::tr(" made with ") +
                juce::String((int) chosen.size()) + Lang::tr(" channels");
    if (outerHead != nullptr)
        text += Lang::tr(", inside stack ") + outerHead->getName();
    A11y::announce(views.window, text, false);
}

void OrganisationController::placeGroupAfterHead(ChannelStrip* head, const std::vector<ChannelStrip*>& group)
{
    int first = (int) strips.size();
    for (auto* g : group)
        first = juce::jmin(first, indexOfStrip(g));
    if (first >= (int) strips.size())
        return;
    auto moveTo = [this](ChannelStrip* s, int to) { moveStrip(indexOfStrip(s), to); };
    moveTo(head, first);
    for (int j = 0; j < (int) group.size(); ++j)
        moveTo(group[(size_t) j], juce::jmin(first + j + 1, (int) strips.size() - 1));
}

void OrganisationController::releaseStackMembers(ChannelStrip* head,
                                                 const std::vector<ChannelStrip*>& dissolving)
{
    if (head == nullptr)
        return;
    const auto keyOf = [](const ChannelStrip* s) {
        return MixerModel::ChannelKey{(int) s->getType(), s->getNumber()};
    };
    std::vector<MixerModel::ChannelKey> going;
    for (const auto* s : dissolving)
        going.push_back(keyOf(s));
    mixer.model().releaseStack(keyOf(head), going);
}

void OrganisationController::removeStack(ChannelStrip* head)
{
    // Only a head goes: any other channel would be deleted without its question and its fade.
    if (head == nullptr || !head->stackHead)
        return;
    parts.undo.noteMixerChange();
    const auto name = head->getName();
    releaseStackMembers(head, {});
    strips.erase(
        std::remove_if(strips.begin(), strips.end(), [head](const auto& s) { return s.get() == head; }),
        strips.end());
    relayout();
    A11y::announce(views.window, Lang::tr("Stack ") + name + Lang::tr(" removed"), false);
}
