// The Edit menu's channel items and the other changes of the selection as a whole: copy, paste, cut,
// delete, select all and deselect, and grouping the selected channels.
#include "mainwindow/ChannelsController.h"

#include "app/MenuCommand.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "strip/PresetParts.h"

void ChannelsController::addEditMenuItems(juce::PopupMenu& menu) const
{
    using MenuCommand::add;
    const bool selection = !mixer.selectedStrips().empty();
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
    switch (id)
    {
        case editMenuCopy:
        case editMenuCut:
            if (const auto selected = mixer.selectedStrips(); !selected.empty())
            {
                selected.front()->copyToClipboard(PresetParts::allParts);
                if (id == editMenuCut)
                    deleteSelectedChannel();
            }
            return true;
        case editMenuPaste:
            ChannelStrip::pasteToSelection(mixer);
            return true;
        case editMenuDelete:
            deleteSelectedChannel();
            return true;
        case editMenuSelectAll:
            selectAllChannels();
            return true;
        case editMenuDeselect:
            mixer.model().deselectAll();
            return true;
        default:
            return false;
    }
}

void ChannelsController::selectAllChannels()
{
    mixer.model().deselectAll();
    auto& strips = frame.channelStripList();
    for (auto& strip : strips)
        strip->setSelected(true);
    mixer.selectionAnchor() = strips.empty() ? nullptr : strips.front().get();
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
    // The selected channels, those without a strip too; the dialog opens at the first selected strip.
    const auto chosen = mixer.model().selectedChannels();
    if (chosen.empty())
        return;
    if (ungroup)
        ChannelStrip::setTrackGroup(mixer, chosen, 0);
    else if (const auto strips = mixer.selectedStrips(); !strips.empty())
        ChannelStrip::promptNewTrackGroup(*strips.front(), chosen);
}
