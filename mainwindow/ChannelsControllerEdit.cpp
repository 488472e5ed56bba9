// The Edit menu's channel items and the other changes of the selection as a whole: copy, paste, cut,
// delete, select all and deselect, and grouping the selected channels.
#include "mainwindow/ChannelsController.h"

#include "app/MenuCommand.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"

void ChannelsController::addEditMenuItems(juce::PopupMenu& menu) const
{
    using MenuCommand::add;
    const bool selection = !mixer.model().selectedChannels().empty();
    add(menu, editMenuCopy, "Copy Channel", "Cmd+C", selection);
    add(menu, editMenuPaste, "Paste Channel", "Cmd+V", selection && mixer.model().channelClipboard().filled);
    add(menu, editMenuCut, "Cut Channel", "Cmd+X", selection);
    add(menu, editMenuDelete, "Delete Channel", "Delete", selection);
    menu.addSeparator();
    add(menu, editMenuSelectAll, "Select All Channels", "Cmd+A");
    add(menu, editMenuDeselect, "Deselect", "Esc", selection);
}

bool ChannelsController::handleEditMenuItem(int id)
{
    // The items are the keys' commands, carried out on the one path both take.
    switch (id)
    {
        case editMenuCopy:
            runChannelEditCommand("edit.copy");
            return true;
        case editMenuCut:
            runChannelEditCommand("edit.cut");
            return true;
        case editMenuPaste:
            runChannelEditCommand("edit.paste");
            return true;
        case editMenuDelete:
            runChannelEditCommand("edit.delete");
            return true;
        case editMenuSelectAll:
            selectAllChannels();
            return true;
        case editMenuDeselect:
            runChannelEditCommand("edit.deselect");
            return true;
        default:
            return false;
    }
}

bool ChannelsController::runChannelEditCommand(const juce::String& commandId)
{
    auto& model = mixer.model();
    // A copy: a cut's delete changes the selection.
    const auto chosen = model.selectedChannels();
    if (commandId == "edit.paste")
    {
        model.pasteChannelClipboardToSelection();
        return true;
    }
    if (commandId == "edit.copy" || commandId == "edit.cut")
    {
        // A menu's answer may come after the selection emptied: nothing then.
        if (!chosen.empty() && model.copyChannelToClipboard(chosen.front().first, chosen.front().second) &&
            commandId == "edit.cut")
            deleteSelectedChannel();
        return true;
    }
    if (commandId == "edit.group" || commandId == "edit.ungroup")
    {
        groupSelectedChannels(commandId == "edit.ungroup");
        return true;
    }
    if (commandId != "edit.delete" && commandId != "edit.deselect")
        return false;
    if (chosen.empty())
        return false;
    if (commandId == "edit.delete")
        deleteSelectedChannel();
    else
        model.deselectAll();
    return true;
}

void ChannelsController::selectAllChannels()
{
    auto& model = mixer.model();
    model.selectAllChannels();
    // A range from here on starts at the mixer's first channel, with a strip or held without one.
    const auto keys = model.channelKeys();
    model.setSelectionAnchor(keys.empty() ? std::nullopt : std::optional(keys.front()));
}

bool ChannelsController::runViewCommand(const juce::String& id)
{
    if (id != "edit.selectAll")
        return false;
    selectAllChannels();
    return true;
}

void ChannelsController::groupSelectedChannels(bool ungroup)
{
    // The selected channels, those without a strip too; the dialog opens at the first selected strip,
    // or over the window while none shows a selected channel.
    const auto chosen = mixer.model().selectedChannels();
    if (chosen.empty())
        return;
    if (ungroup)
        ChannelStrip::setTrackGroup(mixer, chosen, 0);
    else if (const auto strips = mixer.selectedStrips(); !strips.empty())
        ChannelStrip::promptNewTrackGroup(*strips.front(), chosen);
    else
        ChannelStrip::promptNewTrackGroup(mixer, windowContent, chosen);
}
