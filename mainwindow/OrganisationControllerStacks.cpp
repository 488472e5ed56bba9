// Stacks: channels summed on a free Sum bus under a new Aux head, and the dissolving of a stack, which
// gives every member the output it had before.
#include "mainwindow/OrganisationController.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

#include <algorithm>

namespace
{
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
    auto& model = mixer.model();
    // The model makes the stack of the selected channels, those it holds without a strip too.
    const auto made = model.makeStack(model.selectedChannels(), Lang::tr("Sum "));
    if (made.outcome == MixerModel::MadeHead::Outcome::tooFew)
    {
        A11y::announce(views.window, Lang::tr("Select at least two channels to sum"), false);
        return;
    }
    if (made.outcome == MixerModel::MadeHead::Outcome::noFreeBus)
    {
        A11y::announce(views.window, Lang::tr("No free Sum bus left"), false);
        return;
    }
    auto* head = showMadeHead(made.head);
    if (head == nullptr)
        return;
    parts.channels.layOutChannels();
    views.strips.setViewPosition(viewPosition);
    views.window.repaint();
    auto text = Lang::tr("Stack ") + head->getName() + Lang::tr(" made with ") + juce::String(made.chosen) +
                Lang::tr(" channels");
    if (made.outerHead.has_value())
        if (const auto outerName = model.channelName(made.outerHead->first, made.outerHead->second))
            text += Lang::tr(", inside stack ") + *outerName;
    A11y::announce(views.window, text, false);
}

ChannelStrip* OrganisationController::showMadeHead(std::pair<int, int> head)
{
    if (auto* shown = mixer.findStrip(head.first, head.second))
        return shown;
    auto& model = mixer.model();
    const int at = model.channelIndex(head);
    if (at < 0)
        return nullptr;
    // The strip shows the head's record as the model made it; the head keeps the place the model gave
    // it among the channels held without a strip.
    const auto shown = parts.channels.showChannel(head);
    auto* strip = shown.has_value() ? mixer.findStrip(shown->first, shown->second) : nullptr;
    if (strip == nullptr)
        return nullptr;
    model.moveChannel(head, at);
    mixer.followModelOrder(strips);
    return strip;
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
