// Channel groups: the group operations, the group menu and dialogs, and the groups in a scene state.
#include "strip/ChannelStrip.h"

#include <algorithm>

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"

namespace
{
// Edits channel groups through the mixer's model, either straight from calls with strips or
// channels, or from the menu that groupMenu builds and groupMenuChoice answers. Functions that
// take strips turn them into channel keys and pass those on, since a dialog or menu can be
// answered after a strip has gone. The model holds the groups and their members, and group id 0
// stands for no group. After a change the strips are repainted, as their bands are drawn from the
// model's state.
constexpr int newGroupItem = 1, removeItem = 2, renameItem = 3, deleteItem = 4, enableItem = 5;
// A join item's id is joinBase plus the group's index in trackGroups(), so ids 100 to 899 mean
// "join". Ids from positionBase on belong to the section move items; moving either base must keep
// these ranges apart.
constexpr int joinBase = 100, positionBase = 900;

/** A dialog with one name field; the continuation hears the trimmed name when the user confirmed. The
    owner only places the box: the answer counts even when the owner has gone. */
void askForName(juce::Component& owner, const juce::String& title, const juce::String& message,
                const juce::String& initial, const juce::String& confirm,
                std::function<void(const juce::String&)> done)
{
    auto* window = new juce::AlertWindow(title, message, juce::MessageBoxIconType::NoIcon, &owner);
    window->addTextEditor("name", initial, "Name:");
    window->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    window->addButton(Lang::tr(confirm), 1, juce::KeyPress(juce::KeyPress::returnKey));
    DialogUtil::placeNearMouseSoon(*window);
    juce::Component::SafePointer<juce::AlertWindow> weak(window);
    // The last argument has JUCE delete the window once it is dismissed, so nothing here deletes
    // it.
    window->enterModalState(true,
                            juce::ModalCallbackFunction::create(
                                [weak, done = std::move(done)](int result)
                                {
                                    // 1 is the confirm button or Return, 0 is Cancel or Escape.
                                    // The pointer is null if the window was destroyed before the
                                    // answer came.
                                    if (result != 1 || weak == nullptr)
                                        return;
                                    const auto name = weak->getTextEditorContents("name").trim();
                                    // A blank name counts as a cancel: the continuation is not
                                    // called.
                                    if (name.isNotEmpty())
                                        done(name);
                                }),
                            true);
    DialogUtil::focusNameField(*window, "name");
}

/** "Group " and the first number from `first` on whose name no channel group and no channel has: the
    group bus strips are named so too, and a proposal equal to one would read as that strip. */
juce::String freeGroupName(MixerModel& model, int first)
{
    // Case and outer spaces are ignored, so a channel called " group 3" takes "Group 3".
    const auto taken = [&model](const juce::String& name)
    {
        for (const auto& group : model.trackGroups())
            if (group.name.trim().equalsIgnoreCase(name))
                return true;
        for (const auto& [type, number] : model.channelKeys())
            if (const auto channel = model.channelName(type, number);
                channel.has_value() && channel->trim().equalsIgnoreCase(name))
                return true;
        return false;
    };
    // With first = 3, a group "Group 3" and a channel "group 4", the proposal is "Group 5". A
    // start below 1 counts from 1.
    int n = juce::jmax(1, first);
    while (taken("Group " + juce::String(n)))
        ++n;
    return "Group " + juce::String(n);
}
} // namespace

// The strips must all belong to one mixer, as only the first one's is used. An empty list changes
// nothing.
void ChannelStrip::setTrackGroup(const std::vector<ChannelStrip*>& strips, int groupId)
{
    if (!strips.empty())
        setTrackGroup(strips.front()->mixer, keysOf(strips), groupId);
}

// A groupId of 0 takes the channels out of their groups; deleting a group and removing channels
// both come through here.
void ChannelStrip::setTrackGroup(MixerStrips& mixer, const std::vector<MixerModel::ChannelKey>& channels,
                                 int groupId)
{
    mixer.model().setChannelsGroup(channels, groupId);
    // The group bands follow the model: every strip, as a dropped group leaves its members' bands too.
    for (auto* strip : mixer.allStrips())
        strip->repaint();
}

void ChannelStrip::promptNewTrackGroup(std::vector<ChannelStrip*> strips)
{
    if (!strips.empty())
        promptNewTrackGroup(*strips.front(), keysOf(strips));
}

void ChannelStrip::promptNewTrackGroup(ChannelStrip& near, std::vector<MixerModel::ChannelKey> channels)
{
    promptNewTrackGroup(near.mixer, near, std::move(channels));
}

void ChannelStrip::promptNewTrackGroup(MixerStrips& mixer, juce::Component& near,
                                       std::vector<MixerModel::ChannelKey> channels)
{
    if (channels.empty())
        return;
    // Read once, before the box opens: the same id seeds the proposed name and is the one the
    // confirmed group is made with.
    const int id = mixer.model().nextTrackGroupId();
    const int n = (int) channels.size();
    // Three channels read "Group the 3 selected channels. Group name:", with each piece translated
    // on its own.
    const auto message = Lang::tr("Group the ") + juce::String(n) +
                         Lang::tr(n == 1 ? " selected channel" : " selected channels") +
                         Lang::tr(". Group name:");
    // The answer may come after the strips went: the channels the model still has join the group.
    askForName(near, Lang::tr("New Channel Group"), message, freeGroupName(mixer.model(), id), "Create",
               [strips = juce::WeakReference<MixerStrips>(&mixer), channels, id](const juce::String& name)
               {
                   // The mixer itself may be gone by the time of the answer; then there is no
                   // model left to change.
                   if (strips == nullptr)
                       return;
                   // The group is added first, so that the id exists in the model when the
                   // channels are given it.
                   strips->model().addTrackGroup(id, name);
                   setTrackGroup(*strips, channels, id);
               });
}

// Gives one key per strip in the same order; the strips must not be null. Two strips that view one
// channel give its key twice.
std::vector<MixerModel::ChannelKey> ChannelStrip::keysOf(const std::vector<ChannelStrip*>& strips)
{
    std::vector<MixerModel::ChannelKey> keys;
    for (auto* strip : strips)
        keys.push_back(strip->viewedChannel());
    return keys;
}

// Renames the group of this strip, whatever else is selected; does nothing when the strip has no
// group the model knows.
void ChannelStrip::promptRenameTrackGroup()
{
    const auto* group = mixer.model().findTrackGroup(trackGroup);
    if (group == nullptr)
        return;
    // The parent is kept rather than the strip: repainting it refreshes the sibling strips that
    // show the name, even if this strip has gone.
    juce::Component::SafePointer<juce::Component> container(getParentComponent());
    // The group's id is captured, not the pointer, which need not outlast changes to the model's
    // groups while the box is open.
    askForName(*this, Lang::tr("Rename Channel Group"), Lang::tr("Group name:"), group->name, "Rename",
               [model = juce::WeakReference<MixerModel>(&mixer.model()), container,
                id = group->id](const juce::String& name)
               {
                   if (model != nullptr)
                       model->renameTrackGroup(id, name);
                   if (container != nullptr)
                       container->repaint();
               });
}

void ChannelStrip::toggleTrackGroupsEnabled(const std::vector<ChannelStrip*>& strips)
{
    if (!strips.empty())
        toggleTrackGroupsEnabled(strips.front()->mixer, keysOf(strips), *strips.front());
}

void ChannelStrip::toggleTrackGroupsEnabled(MixerStrips& mixer,
                                            const std::vector<MixerModel::ChannelKey>& channels,
                                            juce::Component& announcer)
{
    const auto disabled = mixer.model().toggleGroupsOf(channels);
    // No value means that no group was switched, so nothing is repainted or announced. Otherwise
    // the value is true when the groups are now disabled.
    if (!disabled.has_value())
        return;
    // Every grouped strip repaints its band: those of the switched groups show it, also one whose
    // channel was not among the channels.
    for (auto* strip : mixer.allStrips())
        if (strip->trackGroup > 0)
            strip->repaint(strip->sectionRect(groupSection));
    A11y::announce(announcer, Lang::tr(*disabled ? "Group disabled" : "Group enabled"), false);
}

// With strips 1, 2 and 3 selected, a menu on strip 2 acts on all three, a menu on strip 5 on strip
// 5 alone.
std::vector<ChannelStrip*> ChannelStrip::groupMenuTargets() const
{
    if (selected && mixer.selectedStrips().size() > 1)
        return mixer.selectedStrips();
    return {const_cast<ChannelStrip*>(this)};
}

// The same choice made by the model in channel keys, so it does not depend on strips being there.
// The menu itself uses this one.
std::vector<MixerModel::ChannelKey> ChannelStrip::groupMenuChannels() const
{
    const auto [type, number] = viewedChannel();
    return mixer.model().selectionOrChannel(type, number);
}

juce::PopupMenu ChannelStrip::groupMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Channel Group"));
    menu.addItem(newGroupItem,
                 Lang::tr(groupMenuChannels().size() == 1 ? "New Group" : "New Group from Selection"));
    juce::PopupMenu join;
    const auto& groups = mixer.model().trackGroups();
    // The id carries the index, not the group's own id; groupMenuChoice turns it back. The tick
    // marks the group this strip is in.
    for (size_t i = 0; i < groups.size(); ++i)
        join.addItem(joinBase + (int) i, groups[i].name, true, groups[i].id == trackGroup);
    menu.addSubMenu(Lang::tr("Add Channel to Group"), join, !groups.empty());
    // These items act on an existing group, so a strip without one does not offer them.
    if (trackGroup > 0)
    {
        const auto* group = mixer.model().findTrackGroup(trackGroup);
        menu.addItem(enableItem,
                     Lang::tr(group != nullptr && !group->disabled ? "Disable Group" : "Enable Group"));
        menu.addItem(deleteItem, Lang::tr("Delete Group"));
        menu.addSeparator();
        menu.addItem(removeItem, Lang::tr("Remove from Group"));
        menu.addItem(renameItem, Lang::tr("Rename Group"));
    }
    addSectionMoveItems(mixer, menu, groupSection, positionBase);
    return menu;
}

void ChannelStrip::groupMenuResult(int result, const std::vector<ChannelStrip*>& targets)
{
    groupMenuChoice(result, keysOf(targets));
}

void ChannelStrip::groupMenuChoice(int result, const std::vector<MixerModel::ChannelKey>& targets)
{
    // 0 is a menu closed without a choice. The section move items must get the same base here as
    // in groupMenu.
    if (result == 0 || handleSectionMoveItems(mixer, result, groupSection, positionBase))
        return;
    if (result >= joinBase && result < positionBase)
    {
        const auto index = (size_t) (result - joinBase);
        // Result 102 is the group at index 2. The list may have become shorter while the menu was
        // open, hence the check.
        if (index < mixer.model().trackGroups().size())
            setTrackGroup(mixer, targets, mixer.model().trackGroups()[index].id);
        return;
    }
    switch (result)
    {
        case newGroupItem:
            promptNewTrackGroup(*this, targets);
            break;
        case enableItem:
            // Only this strip's channel is passed, not the targets: the menu's wording was chosen
            // from this strip's group.
            toggleTrackGroupsEnabled(mixer, {viewedChannel()}, *this);
            break;
        case deleteItem:
            // Deleting means taking out every member the model lists, selected or not.
            setTrackGroup(mixer, mixer.model().groupMembers(trackGroup), 0);
            break;
        case removeItem:
            // Here the targets count: with several channels selected, each leaves its group, even
            // one in a different group from this strip's.
            setTrackGroup(mixer, targets, 0);
            break;
        case renameItem:
            promptRenameTrackGroup();
            break;
        default:
            break;
    }
}

void ChannelStrip::showGroupMenu()
{
    juce::Component::SafePointer<ChannelStrip> weak(this);
    // The channels are fixed as the menu opens, so a selection that changes meanwhile does not
    // change whom the choice reaches.
    groupMenu().showMenuAsync(juce::PopupMenu::Options()
                                  .withTargetScreenArea(localAreaToGlobal(sectionRect(groupSection)))
                                  .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight()),
                              [weak, targets = groupMenuChannels()](int result)
                              {
                                  if (auto* strip = weak.getComponent(); strip != nullptr && result != 0)
                                      strip->groupMenuChoice(result, targets);
                              });
}

juce::var ChannelStrip::trackGroupsToVar(const std::vector<ChannelStrip*>& strips)
{
    if (strips.empty())
        return juce::Array<juce::var>();
    // Ids are gathered as they come, with repeats and with 0 for strips that have no group.
    std::vector<int> used;
    for (auto* strip : strips)
        used.push_back(strip->trackGroup);
    return strips.front()->mixer.model().trackGroupsToVar(used);
}
