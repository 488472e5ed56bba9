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

namespace
{
/** The place in the model's channel list of the channel whose strip stands at that index of the list;
    the list's end past the strips or for a strip on its way out. */
size_t modelPlaceOf(const MixerModel& model, const std::vector<std::unique_ptr<ChannelStrip>>& strips,
                    size_t index)
{
    const int at = index < strips.size()
                       ? model.channelIndex({(int) strips[index]->getType(), strips[index]->getNumber()})
                       : -1;
    return at >= 0 ? (size_t) at : model.channelKeys().size();
}
} // namespace

void OrganisationController::makeVcaFromSelection(bool asFolder)
{
    const auto viewPosition = views.strips.getViewPosition();
    auto& model = mixer.model();
    // The model makes the head of the selected channels, those it holds without a strip too.
    const auto made =
        model.makeVcaHead(model.selectedChannels(), asFolder, Lang::tr(asFolder ? "Folder " : "VCA "),
                          [this] { parts.undo.noteMixerChange(); });
    if (made.outcome == MixerModel::MadeHead::Outcome::tooFew)
    {
        A11y::announce(views.window,
                       Lang::tr(asFolder ? "Select at least one channel for the folder"
                                         : "Select at least one channel for the VCA"),
                       false);
        return;
    }
    if (made.outcome == MixerModel::MadeHead::Outcome::differentVcas)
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
    auto* head = showMadeHead(made.head);
    if (head == nullptr)
        return;
    parts.channels.layOutChannels();
    views.strips.setViewPosition(viewPosition);
    views.window.repaint();
    A11y::announce(
        views.window,
        head->getName() + Lang::tr(" made with ") + juce::String(made.chosen) + Lang::tr(" channels"), false);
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
    auto& model = mixer.model();
    // Over every channel the mixer has, held ones too: a held channel that hears the bus already is its
    // Aux, and a held Aux's number is taken.
    const auto keys = model.channelKeys();
    for (const auto& [type, number] : keys)
        if (const auto settings = model.channelSettings(type, number);
            settings && settings->inputId == source)
            return;
    size_t place = strips.size();
    for (size_t i = 0; i < strips.size(); ++i)
        if (strips[i]->getType() == ChannelType::master)
            place = i;
    const int number = model.nextChannelNumber((int) ChannelType::aux);
    // Named after its bus, unless another channel already bears that name: then after its own number,
    // so that no two panels read alike.
    const auto custom = mixer.ioNames().customName(IoNames::bus, bus);
    auto name = custom.isNotEmpty() ? custom : Lang::tr("Aux ") + juce::String(bus);
    if (std::any_of(keys.begin(), keys.end(),
                    [&](const auto& key) { return model.channelName(key.first, key.second) == name; }))
        name = Lang::tr("Aux ") + juce::String(number);
    const auto made =
        parts.channels.insertChannel(modelPlaceOf(mixer.model(), strips, place), ChannelType::aux, number);
    if (!made.has_value())
        return;
    // The model names and routes it; its strip, when there is one, shows what the model holds.
    model.setChannelName(made->first, made->second, name);
    ChannelSettingsEdit::change(model, made->first, made->second,
                                [source](ChannelSettings& s) { s.inputId = source; });
    relayout();
}

void OrganisationController::makeGroupChannel(int group)
{
    if (group <= 0 || mixer.findStrip((int) ChannelType::group, group) != nullptr)
        return;
    const auto master = std::find_if(strips.begin(), strips.end(),
                                     [](const auto& s) { return s->getType() == ChannelType::master; });
    const auto made = parts.channels.insertChannel(
        modelPlaceOf(mixer.model(), strips, (size_t) (master - strips.begin())), ChannelType::group, group);
    auto* strip = made.has_value() ? mixer.findStrip(made->first, made->second) : nullptr;
    if (strip == nullptr)
        return;
    const auto custom = mixer.ioNames().customName(IoNames::group, group);
    strip->setName(custom.isNotEmpty() ? custom : Lang::tr("Group ") + juce::String(group));
    relayout();
    A11y::announce(views.window, Lang::tr("Group ") + juce::String(group) + Lang::tr(" channel made"), false);
}
