// The stacks, VCAs and folders of this window's strips are the organisation controller's: the window's
// names forward to it, and the channels controller makes the strips it asks for.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

// Passes calls about stacks, VCAs and folders on to organisation with their arguments unchanged,
// so the state and the rules behind them live there. Two VCA questions take another path:
// controllingVcas and isInVcaChain ask the mixer's model, which knows a strip by its type and
// number instead of by pointer. Strips are therefore turned into such pairs on the way in, and
// controllingVcas turns the answers back into strips.
void MainComponent::installOrganisationHooks()
{
    organisation.installHooks();
}

void MainComponent::emptyOrganisationHooks()
{
    organisation.emptyHooks();
}

ChannelStrip* MainComponent::findSumHead(int bus) const
{
    return organisation.findSumHead(bus);
}

void MainComponent::sumSelectedChannels()
{
    organisation.sumSelectedChannels();
}

void MainComponent::removeStack(ChannelStrip* head)
{
    organisation.removeStack(head);
}

void MainComponent::releaseStackMembers(ChannelStrip* head, const std::vector<ChannelStrip*>& dissolving)
{
    organisation.releaseStackMembers(head, dissolving);
}

int MainComponent::busChainDepth(const ChannelStrip* strip) const
{
    return organisation.busChainDepth(strip);
}

// Needs no window and no controller object, since both functions are static and the answer comes
// from the strip alone.
int MainComponent::stackLink(const ChannelStrip& strip) noexcept
{
    return OrganisationController::stackLink(strip);
}

std::vector<ChannelStrip*> MainComponent::stackChain(const ChannelStrip* strip) const
{
    return organisation.stackChain(strip);
}

bool MainComponent::isInsideStack(const ChannelStrip* strip, const ChannelStrip* head) const
{
    return organisation.isInsideStack(strip, head);
}

std::set<ChannelStrip*> MainComponent::controllingVcas(const ChannelStrip* strip) const
{
    // The model walks the links, held heads included; only the heads with a strip can be named here.
    std::set<ChannelStrip*> heads;
    // A null strip gives an empty set. The model's answers are type and number pairs, and a pair
    // for which findStrip returns null is left out. The set is ordered by address, so its order
    // says nothing about the order of the chain.
    if (strip != nullptr)
        for (const auto& [type, number] :
             mixer.model().controllingVcas({(int) strip->getType(), strip->getNumber()}))
            if (auto* head = mixer.findStrip(type, number))
                heads.insert(head);
    return heads;
}

bool MainComponent::isInVcaChain(const ChannelStrip* strip, const ChannelStrip* head) const
{
    // A null on either side answers false before the model is asked. The first pair is the
    // controlled strip and the second the head, so swapping them asks a different question.
    return strip != nullptr && head != nullptr &&
           mixer.model().isInVcaChain({(int) strip->getType(), strip->getNumber()},
                                      {(int) head->getType(), head->getNumber()});
}

void MainComponent::rebuildVcaLinks()
{
    organisation.rebuildVcaLinks();
}

void MainComponent::rebuildStacks()
{
    organisation.rebuildStacks();
}

void MainComponent::toggleStackCollapsed(ChannelStrip* strip)
{
    organisation.toggleStackCollapsed(strip);
}

void MainComponent::toggleVcaCollapsed(ChannelStrip* strip)
{
    organisation.toggleVcaCollapsed(strip);
}

void MainComponent::toggleOutputsCollapsed(ChannelStrip* strip)
{
    organisation.toggleOutputsCollapsed(strip);
}

void MainComponent::updateFoldersAfterMove(const std::vector<ChannelStrip*>& moved)
{
    organisation.updateFoldersAfterMove(moved);
}

void MainComponent::makeVcaFromSelection(bool asFolder)
{
    organisation.makeVcaFromSelection(asFolder);
}

void MainComponent::removeVca(ChannelStrip* strip)
{
    organisation.removeVca(strip);
}

void MainComponent::leaveFolderOrVca(ChannelStrip* strip)
{
    organisation.leaveFolderOrVca(strip);
}

void MainComponent::makeAuxForBus(int bus)
{
    organisation.makeAuxForBus(bus);
}

void MainComponent::makeGroupChannel(int group)
{
    organisation.makeGroupChannel(group);
}
