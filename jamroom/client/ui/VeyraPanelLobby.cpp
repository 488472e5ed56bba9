/*
 * Builds the cards for what lies outside the current room: invitations with friend requests, the
 * friend list, and the public rooms. The build methods read the model's lists through text() and
 * elements(), which turn absent data into empty values, and lay out new components on a card.
 * Choices that must outlast one build, such as the tag filter, the friends already invited and the
 * room waiting for a password, are kept in the panel, and handlers that change them then ask for
 * an asynchronous update. Menu choices reach the panel through a SafePointer, because it can be
 * deleted while a menu is open.
 */
#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "jamroom/client/VeyraFriendSort.h"
#include "jamroom/client/VeyraTexts.h"
#include "jamroom/client/ui/VeyraPanel.h"

// What waits for the user outside a room: invitations and friend requests, friends, public rooms.
namespace VeyraUi
{
using Lang::tr;

namespace
{
// A missing property, or a var that is no object, gives an empty string, so callers test for empty
// text and need no check of their own.
juce::String text(const juce::var& object, const char* key)
{
    return object.getProperty(key, {}).toString();
}

/** The elements of an array property; none when it is not an array. */
juce::Array<juce::var> elements(const juce::var& object, const char* key)
{
    if (const auto* list = object.getProperty(key, {}).getArray())
        return *list;
    return {};
}

/** Seconds until a millisecond-counter time, rounded up; the difference taken in 32 bits, never below 0. */
int secondsUntil(int expiresAt)
{
    // The counter is 32 bits wide and wraps after about 49.7 days. Subtracting unsigned and
    // reading the result as signed stays right across the wrap: with the counter at 4294967196 and
    // expiresAt at 400, 500 ms are left.
    const auto now = (int32_t) juce::Time::getMillisecondCounter();
    const auto left = (int32_t) ((uint32_t) expiresAt - (uint32_t) now);
    // Adding 999 first rounds up: 1 and 1000 ms both give 1, 1001 gives 2. The sum is taken in 64
    // bits so that a large difference cannot overflow. A time 5000 ms past gives -4, which jmax
    // lifts to 0.
    return juce::jmax(0, (int) (((int64_t) left + 999) / 1000));
}

// Being in the user's own room wins over the reported presence. A presence that matches none of
// the tests reads as Offline.
juce::String presenceText(const VeyraModel::Friend& f, bool inMyRoom)
{
    if (inMyRoom)
        return tr("In your room");
    if (f.presence == "in_room")
        return f.room.isNotEmpty() ? tr("In Veyra") + " - " + f.room : tr("In Veyra");
    if (f.presence == "live")
        return tr("Live");
    if (f.presence == "online")
        return tr("Online");
    if (f.presence == "away")
        return tr("Away");
    return tr("Offline");
}

// Tests the same four words as presenceText; a new presence has to be added to both, or dot and
// text will disagree.
juce::Colour presenceColour(const juce::String& presence)
{
    if (presence == "in_room")
        return Theme::accentBlue;
    if (presence == "live")
        return Theme::muteRed;
    if (presence == "online")
        return Theme::meterGreen;
    if (presence == "away")
        return Theme::soloYellow;
    return Theme::textDim;
}

// High is the fallback, so a room with no quality, or one with an unknown word, still shows one.
juce::String qualityWord(const juce::String& quality)
{
    if (quality == "standard")
        return tr("Standard");
    if (quality == "lossless")
        return tr("Lossless");
    return tr("High");
}
} // namespace

// ---- Invitations and friend requests

void Panel::buildInvitations(const VeyraModel::State& model)
{
    const auto incoming = elements(model.friends, "incoming");
    // The header number covers both kinds together; with neither waiting, no card is added.
    const int total = (int) model.invites.size() + incoming.size();
    if (total == 0)
        return;
    auto* card = addCard(tr("INVITATIONS"), juce::String(total));
    for (const auto& invite : model.invites)
    {
        const auto detail = invite.roomName.isNotEmpty() ? tr("invites you to ") + invite.roomName
                                                         : tr("invites you to Veyra");
        auto* person = card->keep(new Person(invite.from, detail, avatarColour(invite.from)));
        person->refreshTitle();
        auto* countdown =
            card->keep(new Words({}, Theme::textDim, false, 14.0f, juce::Justification::centredRight));
        card->addRow({{person, 0}, {countdown, 40}}, 40);
        // The label starts empty and gets its text from this ticker. expiresAt is copied because
        // invite is a reference into the model's list, which may change before the next tick.
        // countdown is a bare pointer, so the ticker must not run after the label is deleted. At
        // the end the text rests at "0 s"; the ticker does not remove the row.
        tickers.push_back(
            [countdown, expiresAt = invite.expiresAt]
            { countdown->setText(juce::String(secondsUntil(expiresAt)) + " s", Theme::textDim); });
        const auto link = invite.link, id = invite.id;
        auto* join = addButton(
            *card, tr("Join"), tr("Join the room you are invited to."),
            [this, link, id]
            {
                // The invitation is dropped first, so it no longer waits while the join is under
                // way. The current room is left before the new one is asked for; called after
                // joinInvite, leaveRoom could act on the room just joined. link and id are copies,
                // as the model's own entry may be gone by now.
                actions.state().dropInvite(id);
                if (actions.state().inRoom)
                    actions.leaveRoom();
                actions.joinInvite(link);
                triggerAsyncUpdate();
            },
            true, true);
        auto* decline = addButton(
            *card, tr("Decline"), tr("Do not join; the invitation goes away."),
            [this, id]
            {
                actions.state().dropInvite(id);
                triggerAsyncUpdate();
            },
            false, true);
        card->addRow({{join, 0}, {decline, 0}}, 30);
        card->addSeparator();
    }
    // One note serves all invitations. It is left out when the card holds friend requests only,
    // since accepting those does not touch the current room.
    if (model.inRoom && !model.invites.empty())
        addNote(*card, tr("Joining leaves ") + text(model.room, "name") + ".", Theme::textDim, false);
    for (const auto& requester : incoming)
    {
        const auto id = text(requester, "id");
        auto* person =
            card->keep(new Person(text(requester, "name"), tr("wants to be your friend"), avatarColour(id)));
        person->setHandle(handleOf(requester));
        card->addRow({{person, 0}}, 40);
        // answer(type) returns the click handler, so both keys share one body and differ in the
        // message type. The handler keeps type as a bare pointer, so callers must pass string
        // literals, which live as long as the program.
        auto answer = [this, id](const char* type)
        {
            return [this, id, type]
            {
                actions.sendRequest(request(type, {{"id", id}}));
                triggerAsyncUpdate();
            };
        };
        auto* accept =
            addButton(*card, tr("Accept"), tr("Become friends."), answer("friendAccept"), true, true);
        // Declining sends friendRemove, the same message that makeFriendMenu uses to end a
        // friendship. The row stays until model.friends no longer lists the requester under
        // "incoming".
        auto* decline = addButton(*card, tr("Decline"), tr("Turn the friend request down."),
                                  answer("friendRemove"), false, true);
        card->addRow({{accept, 0}, {decline, 0}}, 30);
        card->addSeparator();
    }
}

// ---- Friends

void Panel::buildFriends(const VeyraModel::State& model)
{
    const auto list = elements(model.friends, "friends");
    std::vector<VeyraModel::Friend> friends;
    for (const auto& f : list)
    {
        auto* object = f.getDynamicObject();
        // A friend with no "state" property counts as offline, and so does an entry that is not an
        // object.
        const auto presence =
            object != nullptr && object->hasProperty("state") ? text(f, "state") : juce::String("offline");
        // The fields are filled by position: id, name, presence, room, handle. All are strings, so
        // a new order in VeyraModel::Friend would still compile and mix them up.
        friends.push_back({text(f, "id"), text(f, "name"), presence, text(f, "room"), handleOf(f)});
    }
    sortFriends(friends);
    // Counted over the whole list before hidden friends are skipped, so the numbers do not depend
    // on showOfflineFriends. Five friends with two offline give 3 in the header and "Offline (2)"
    // on the key below.
    int offline = 0;
    for (const auto& f : friends)
        offline += f.presence == "offline" ? 1 : 0;
    const int online = (int) friends.size() - offline;
    auto* card = addCard(tr("ONLINE"), juce::String(online));

    // Friends are matched to room members by exact name, not by id. Outside a room the list stays
    // empty and nobody is shown as being in it.
    juce::StringArray roomNames;
    if (model.inRoom)
        for (const auto& m : elements(model.room, "members"))
            roomNames.add(text(m, "name"));
    const auto myRole = model.myRole();
    const bool canInvite = myRole == "owner" || myRole == "moderator";

    for (const auto& f : friends)
    {
        if (f.presence == "offline" && !showOfflineFriends)
            continue;
        const bool inMyRoom = roomNames.contains(f.name);
        auto* person = card->keep(new Person(f.name, presenceText(f, inMyRoom), avatarColour(f.id)));
        person->dotColour = presenceColour(f.presence).getARGB();
        person->setHandle(f.handle);
        person->setTooltip(tr("Right-click: remove or block."));
        const auto id = f.id;
        person->onMenu = [this, person, id]
        {
            auto menu = makeFriendMenu(id);
            showMenu(menu, person);
        };
        if (f.presence != "offline" && !inMyRoom)
        {
            // Once the id is in invitedFriends the key reads "Invite sent" and is disabled, which
            // keeps a second click from sending the invitation twice.
            const bool sent = invitedFriends.count(id) > 0;
            const auto label = sent ? tr("Invite sent") : tr("Invite");
            // The tip also explains a disabled key: it tells a member who lacks the role apart
            // from a user who is in no room at all.
            const auto tip = canInvite      ? tr("Invite this friend into your room.")
                             : model.inRoom ? tr("Only the owner or a moderator can invite.")
                                            : tr("Join or make a room first.");
            auto* invite = addButton(
                *card, label, tip,
                [this, id]
                {
                    invitedFriends.insert(id);
                    actions.inviteFriend(id);
                    triggerAsyncUpdate();
                },
                false, canInvite && !sent);
            card->addRow({{person, 0}, {invite, buttonWidth(label, 66)}}, 40);
        }
        else
            card->addRow({{person, 0}}, 40);
    }
    // With offline friends hidden and nobody online the list would be blank, so the note says
    // whether there are no friends at all or just none online.
    if (online == 0 && !showOfflineFriends)
        addNote(*card, friends.empty() ? tr("No friends yet. Add someone below.") : tr("Nobody is online."),
                Theme::textDim, false);

    auto* add = addButton(
        *card, tr("Add"), tr("Send a friend request."), [this] { sendFriendRequest(); }, false,
        addFriendField.getText().trim().isNotEmpty());
    // Each build makes a new key, so the pointer is stored anew each time. The enabled state above
    // is only the field's content at this moment.
    addFriendButton = add;
    card->addRow({{&addFriendField, 0}, {add, buttonWidth(tr("Add"), 56)}}, 30);

    const auto friendLink = text(model.account, "friendLink");
    auto* copy = addButton(*card, tr("Copy my friend link"), tr("Copy the link friends use to add you."), {},
                           false, friendLink.isNotEmpty());
    // The handler is set after creation because it needs the pointer to its own key. It asks for
    // no update, since a new build would replace "Copied" with the first label again.
    copy->onClick = [copy, friendLink]
    {
        juce::SystemClipboard::copyTextToClipboard(friendLink);
        copy->setButtonText(tr("Copied"));
        A11y::announce(*copy, tr("Friend link copied"), false);
    };
    card->addRow({{copy, 0}}, 30);

    std::vector<Card::Item> last;
    const auto blocked = elements(model.friends, "blocked");
    if (!blocked.isEmpty())
    {
        auto* blockedButton = addButton(*card, tr("Blocked") + " (" + juce::String(blocked.size()) + ")",
                                        tr("The people you blocked."), {}, false, true);
        // The handler holds its own copy of the list, so the menu shows the people blocked at the
        // time of this build.
        blockedButton->onClick = [this, blockedButton, blocked]
        {
            auto menu = makeBlockedMenu(blocked);
            showMenu(menu, blockedButton);
        };
        last.push_back({blockedButton, 0});
    }
    auto* offlineButton = addButton(
        *card, tr("Offline") + " (" + juce::String(offline) + ")", tr("Show or hide the offline friends."),
        [this]
        {
            showOfflineFriends = !showOfflineFriends;
            triggerAsyncUpdate();
        },
        showOfflineFriends, offline >= 1);
    last.push_back({offlineButton, 0});
    card->addRow(last, 30);
}

void Panel::sendFriendRequest()
{
    const auto name = addFriendField.getText().trim();
    if (name.isEmpty())
        return;
    // The typed text travels in the "id" field, where the other friend messages carry the id from
    // the friend list. It is read before the field is cleared.
    actions.sendRequest(request("friendRequest", {{"id", name}}));
    addFriendField.clear();
    A11y::announce(*this, tr("Friend request sent"), false);
    triggerAsyncUpdate();
}

juce::PopupMenu Panel::makeFriendMenu(const juce::String& friendId)
{
    juce::Component::SafePointer<Panel> panel(this);
    // The outer lambda picks the message type, and the inner one runs when the item is chosen. The
    // inner one holds copies, because this method has long returned by then.
    auto send = [panel, friendId](const char* type)
    {
        return [panel, friendId, type]
        {
            if (panel != nullptr)
                panel->actions.sendRequest(request(type, {{"id", friendId}}));
        };
    };
    juce::PopupMenu menu;
    menu.addItem(tr("Remove friend"), send("friendRemove"));
    menu.addItem(tr("Block"), send("friendBlock"));
    return menu;
}

juce::PopupMenu Panel::makeBlockedMenu(const juce::Array<juce::var>& blocked)
{
    juce::Component::SafePointer<Panel> panel(this);
    juce::PopupMenu menu;
    for (const auto& person : blocked)
    {
        const auto id = text(person, "id");
        menu.addItem(tr("Unblock ") + text(person, "name"), true, false,
                     [panel, id]
                     {
                         if (panel != nullptr)
                             panel->actions.sendRequest(request("friendUnblock", {{"id", id}}));
                     });
    }
    return menu;
}

// ---- Public rooms

void Panel::buildRooms(const VeyraModel::State& model)
{
    // One pass gathers two lists: the tags of every public room, also of those the filter hides,
    // and the rooms that pass. With the filter on Jazz and rooms tagged Rock and Jazz, only the
    // second is shown, but the menu still offers Rock.
    juce::StringArray tags;
    juce::Array<juce::var> shown;
    for (const auto& room : elements(model.rooms, "public"))
    {
        bool passes = tagFilter.isEmpty();
        for (const auto& tag : elements(room, "tags"))
        {
            tags.addIfNotAlreadyThere(tag.toString());
            passes = passes || tag.toString() == tagFilter;
        }
        if (passes)
            shown.add(room);
    }
    auto* card = addCard(tr("PUBLIC ROOMS"), juce::String(shown.size()));

    auto* tagButton = addButton(*card, tagFilter.isEmpty() ? tr("All tags") : tagFilter,
                                tr("Show only the rooms with one tag."), {}, false, true);
    tagButton->onClick = [this, tagButton, tags]
    {
        auto menu = makeTagMenu(tags);
        showMenu(menu, tagButton);
    };
    card->addRow({{&roomSearchField, 0}, {tagButton, 100}}, 30);

    // Six rows at first. With nine rooms passing the filter, six are built and a "Show all 9" key
    // follows; once showAllRooms is set, all nine are.
    const int count = showAllRooms ? shown.size() : juce::jmin(6, shown.size());
    for (int i = 0; i < count; ++i)
    {
        // room refers into shown, so the array must stay unchanged inside the loop. The click
        // handler outlives both and therefore copies id and password.
        const auto& room = shown.getReference(i);
        const auto id = text(room, "id");
        const int people = (int) room.getProperty("people", 0);
        const int limit = (int) room.getProperty("limit", 0);
        const bool password = (bool) room.getProperty("password", false);
        // A limit of 0, which a missing property also gives, means no limit here, so such a room
        // does not count as full. With a limit of 8, the eighth person fills it.
        const bool full = limit >= 1 && people >= limit;

        auto name = text(room, "name");
        if (password)
            name << " (" << tr("password") << ")";
        juce::StringArray parts;
        parts.add(text(room, "owner"));
        for (const auto& tag : elements(room, "tags"))
            parts.add(tag.toString());
        parts.add(qualityWord(text(room, "quality")));
        // Blank parts are dropped before joining, or a room without an owner name would start with
        // a stray " - ".
        juce::StringArray kept;
        for (const auto& part : parts)
            if (part.trim().isNotEmpty())
                kept.add(part);

        auto* person = card->keep(new Person(name, kept.joinIntoString(" - "), avatarColour(id)));
        auto* countLabel = card->keep(new Words(juce::String(people) + "/" + juce::String(limit),
                                                full ? Theme::soloYellow : Theme::textDim, false, 14.0f,
                                                juce::Justification::centredRight));
        // Full comes before the password: a full room with a password reads "Full" and its key is
        // disabled.
        const auto label = full ? tr("Full") : password ? tr("Enter") : tr("Join");
        auto* join = addButton(
            *card, label, full ? tr("The room is full.") : tr("Join this room."),
            [this, id, password]
            {
                // A room with a password is not joined yet. Its id is remembered so that the next
                // build puts the password field under its row, and the field is emptied so that
                // text typed for another room is not sent to this one.
                if (password)
                {
                    passwordRoomId = id;
                    roomPasswordField.clear();
                }
                else
                    actions.joinRoom(id, {});
                triggerAsyncUpdate();
            },
            false, !full && !model.inRoom);
        card->addRow({{person, 0}, {countLabel, 40}, {join, buttonWidth(label, 56)}}, 40);

        // All rooms share one password field, so only the row with the remembered id may take it.
        if (password && id == passwordRoomId && !model.inRoom)
        {
            auto* enter = addButton(
                *card, tr("Join"), tr("Join with this password."), [this] { joinWithPassword(); }, false,
                true);
            card->addRow({{&roomPasswordField, 0}, {enter, buttonWidth(tr("Join"), 56)}}, 30);
        }
    }
    if (shown.isEmpty())
        addNote(*card, tr("No rooms match."), Theme::textDim, false);
    if (count < shown.size())
    {
        auto* all = addButton(
            *card, tr("Show all ") + juce::String(shown.size()), tr("Show every room."),
            [this]
            {
                showAllRooms = true;
                triggerAsyncUpdate();
            },
            false, true);
        card->addRow({{all, 0}}, 30);
    }
}

juce::PopupMenu Panel::makeTagMenu(const juce::StringArray& tags)
{
    juce::Component::SafePointer<Panel> panel(this);
    auto choose = [panel](const juce::String& tag)
    {
        return [panel, tag]
        {
            if (panel == nullptr)
                return;
            // "All tags" passes an empty tag, which buildRooms reads as no filter.
            panel->tagFilter = tag;
            panel->triggerAsyncUpdate();
        };
    };
    juce::PopupMenu menu;
    menu.addItem(tr("All tags"), true, tagFilter.isEmpty(), choose({}));
    for (const auto& tag : tags)
        menu.addItem(tag, true, tag == tagFilter, choose(tag));
    return menu;
}

void Panel::joinWithPassword()
{
    if (passwordRoomId.isEmpty())
        return;
    // The password is taken, untrimmed, before the field is cleared. passwordRoomId is kept, so
    // until the user is in a room the next build shows the field again and another try is
    // possible.
    actions.joinRoom(passwordRoomId, roomPasswordField.getText());
    roomPasswordField.clear();
    triggerAsyncUpdate();
}

} // namespace VeyraUi
