// Making and removing VCAs and folders, leaving them, and the Aux and Group channels that a send or an
// output choice asks for.
#include "mainwindow/OrganisationController.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "mixer/MixerUndoSteps.h"
#include "projects/ChannelMaking.h"
#include "mixer/ChannelSettingsEdit.h"
#include "strip/ChannelStrip.h"

#include <algorithm>

void OrganisationController::makeVcaFromSelection(bool asFolder)
{
    // Strips under a selected head come along with it.
    std::vector<ChannelStrip*> chosen;
    for (auto& s : strips)
    {
        if (!s->isSelected() || s->getType() == ChannelType::master)
            continue;
        const auto chain = s->collectVcaChain();
        if (std::none_of(chain.begin(), chain.end(), [](const ChannelStrip* h) { return h->isSelected(); }))
            chosen.push_back(s.get());
    }
    if (chosen.empty())
    {
        A11y::announce(views.window,
                       Lang::tr(asFolder ? "Select at least one channel for the folder"
                                         : "Select at least one channel for the VCA"),
                       false);
        return;
    }
    const int common = chosen.front()->vcaOf;
    const bool allSame = std::all_of(chosen.begin(), chosen.end(),
                                     [common](const ChannelStrip* c) { return c->vcaOf == common; });
    if (asFolder && !allSame &&
        std::any_of(chosen.begin(), chosen.end(),
                    [this](const ChannelStrip* c) { return !controllingVcas(c).empty(); }))
    {
        DialogUtil::showAsync(
            juce::MessageBoxOptions()
                .withIconType(juce::MessageBoxIconType::InfoIcon)
                .withTitle(Lang::tr("Put in Folder"))
                .withMessage(Lang::tr("These channels follow different VCAs. Put the VCA heads "
                                      "in the folder, or make one folder for each VCA."))
                .withButton(Lang::tr("OK"))
                .withAssociatedComponent(&views.window),
            nullptr);
        return;
    }
    // A new VCA never lies inside the VCA its channels followed; a folder takes their common parent.
    const int parent = allSame && (asFolder || chosen.front()->folderOf() != nullptr) ? common : 0;

    parts.undo.noteMixerChange();
    const auto viewPosition = views.strips.getViewPosition();
    int nextNum = 1, sameKind = 0;
    for (auto& s : strips)
        if (s->vcaHead)
        {
            nextNum = juce::jmax(nextNum, s->vcaNum + 1);
            sameKind += s->vcaFolder == asFolder ? 1 : 0;
        }

    auto* head = parts.channels.addChannel(ChannelType::aux);
    if (head == nullptr)
        return;
    head->vcaHead = true;
    head->vcaNum = nextNum;
    head->vcaFolder = asFolder;
    head->vcaOf = parent;
    head->setName(Lang::tr(asFolder ? "Folder " : "VCA ") + juce::String(sameKind + 1));
    for (auto* c : chosen)
        c->vcaOf = nextNum;
    rebuildVcaLinks();

    std::vector<ChannelStrip*> group;
    for (auto& s : strips)
    {
        if (s.get() == head)
            continue;
        const auto chain = s->collectVcaChain();
        const bool chosenOrUnder =
            std::any_of(chosen.begin(), chosen.end(),
                        [&](const ChannelStrip* c)
                        { return c == s.get() || std::find(chain.begin(), chain.end(), c) != chain.end(); });
        if (chosenOrUnder)
            group.push_back(s.get());
    }
    placeGroupAfterHead(head, group);

    rebuildVcaLinks();
    mixer.model().deselectAll();
    head->setSelected(true);
    parts.channels.layOutChannels();
    views.strips.setViewPosition(viewPosition);
    views.window.repaint();
    A11y::announce(views.window,
                   head->getName() + Lang::tr(" made with ") + juce::String((int) chosen.size()) +
                       Lang::tr(" channels"),
                   false);
}

void OrganisationController::removeVca(ChannelStrip* strip)
{
    if (strip == nullptr)
        return;
    parts.undo.noteMixerChange();
    if (!strip->vcaHead)
    {
        strip->vcaOf = 0;
        relayout();
        A11y::announce(views.window, Lang::tr("Removed from the VCA"), false);
        return;
    }
    const auto name = strip->getName();
    // Its members move up a level, those held without a strip too.
    mixer.model().releaseVcaMembers({(int) strip->getType(), strip->getNumber()});
    // The head goes at once: it carries no sound of its own that would need a fade.
    strips.erase(
        std::remove_if(strips.begin(), strips.end(), [strip](const auto& s) { return s.get() == strip; }),
        strips.end());
    relayout();
    A11y::announce(views.window, name + Lang::tr(" removed"), false);
}

void OrganisationController::leaveFolderOrVca(ChannelStrip* strip)
{
    if (strip == nullptr)
        return;
    parts.undo.noteMixerChange();
    // Its heads are the model's, with a strip or held without one.
    const bool leftFolder = mixer.model().leaveFolderOrVca({(int) strip->getType(), strip->getNumber()});
    relayout();
    A11y::announce(views.window, Lang::tr(leftFolder ? "Removed from the folder" : "Removed from the VCA"),
                   false);
}

void OrganisationController::makeAuxForBus(int bus)
{
    if (bus < 1 || bus > IoRouting::numUserBuses)
        return;
    const int source = IoRouting::busSourceId(bus);
    size_t place = strips.size();
    for (size_t i = 0; i < strips.size(); ++i)
    {
        auto& s = strips[i];
        if (s->inputId() == source)
            return;
        if (s->getType() == ChannelType::master)
            place = i;
    }
    int number = 1;
    for (const auto& s : strips)
        if (s->getType() == ChannelType::aux)
            number = juce::jmax(number, s->getNumber() + 1);
    // Named after its bus, unless another channel already bears that name: then after its own number,
    // so that no two panels read alike.
    const auto custom = mixer.ioNames().customName(IoNames::bus, bus);
    auto name = custom.isNotEmpty() ? custom : Lang::tr("Aux ") + juce::String(bus);
    if (std::any_of(strips.begin(), strips.end(), [&](const auto& s) { return s->getName() == name; }))
        name = Lang::tr("Aux ") + juce::String(number);
    auto* strip = parts.channels.insertStrip(place, ChannelType::aux, number);
    if (strip == nullptr)
        return;
    strip->setName(name);
    ChannelSettingsEdit::change(mixer.model(), (int) ChannelType::aux, strip->getNumber(),
                                [source](ChannelSettings& s) { s.inputId = source; });
    relayout();
}

void OrganisationController::makeGroupChannel(int group)
{
    if (group <= 0 || mixer.findStrip((int) ChannelType::group, group) != nullptr)
        return;
    const auto master = std::find_if(strips.begin(), strips.end(),
                                     [](const auto& s) { return s->getType() == ChannelType::master; });
    auto* strip = parts.channels.insertStrip((size_t) (master - strips.begin()), ChannelType::group, group);
    if (strip == nullptr)
        return;
    const auto custom = mixer.ioNames().customName(IoNames::group, group);
    strip->setName(custom.isNotEmpty() ? custom : Lang::tr("Group ") + juce::String(group));
    relayout();
    A11y::announce(views.window, Lang::tr("Group ") + juce::String(group) + Lang::tr(" channel made"), false);
}
