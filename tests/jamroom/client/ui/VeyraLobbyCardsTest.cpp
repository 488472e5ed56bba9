/*
 * Drives the jam-room panel's public rooms, friends and invitations cards against a real client
 * connected to a test service. Service messages enter through LiveJamRoom, change the client's
 * model and appear in the cards, while clicks and menu picks go the other way and are checked by
 * the texts the service received. Where the service cannot easily produce a state, such as being
 * in a room, a test writes it into the model and rebuilds the panel. Cards belong to one build of
 * the panel, so they are looked up again by title after anything that may rebuild it.
 */
#include "LiveJamRoom.h"
#include "PanelDriving.h"

#include "app/Theme.h"
#include "jamroom/client/ui/VeyraPanel.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

using namespace PanelDriving;

namespace
{
/** Eight public rooms: a full one, one with a password and no limit, one with only blank tags and no
    owner, and five more. */
const char* const eightRooms = R"({"type":"rooms","public":[
 {"id":"r1","name":"Blues","people":4,"limit":4,"owner":"Ann","tags":["Jazz"],"quality":"lossless"},
 {"id":"r2","name":"Night","people":9,"limit":0,"password":true,"owner":"Bo","tags":["Rock","jazz"]},
 {"id":"r3","name":"Quiet","people":1,"limit":8,"tags":["  "],"quality":"standard"},
 {"id":"r4","name":"Four","people":2,"limit":6,"owner":"Cy","tags":["Rock"],"quality":"high"},
 {"id":"r5","name":"Five","people":1,"limit":6,"owner":"Di","tags":["Rock"]},
 {"id":"r6","name":"Six","people":1,"limit":6,"owner":"Ed","tags":["Rock"]},
 {"id":"r7","name":"Seven","people":1,"limit":6,"owner":"Flo","tags":["Rock"]},
 {"id":"r8","name":"Eight","people":1,"limit":6,"owner":"Gus","tags":["Rock"]}]})";

// The names and states are picked for the sorting and counting checks. b2 and b10 tell natural
// order from plain text order, f7 has no state at all, and f8 has a word the panel does not know.
// Six friends land in the main list (f1 to f5 and f8), and f6 and f7 go under the Offline button.
const char* const someFriends = R"({"type":"friends","friends":[
 {"id":"f1","name":"b10","state":"online","username":"bten"},
 {"id":"f2","name":"a","state":"away"},
 {"id":"f3","name":"b2","state":"online"},
 {"id":"f4","name":"Zed","state":"in_room","room":"Friday jam"},
 {"id":"f5","name":"Amy","state":"online"},
 {"id":"f6","name":"Old","state":"offline"},
 {"id":"f7","name":"Nobody"},
 {"id":"f8","name":"Busy","state":"busy"}],
 "blocked":[{"id":"x1","name":"Troll"}],"incoming":[]})";

// Finds a text by its exact wording anywhere inside the card, the first in child order when
// several match, and gives null when there is none. A count or a countdown is found by the value
// it shows at that moment.
VeyraUi::Words* countLabel(VeyraUi::Card& card, const juce::String& text)
{
    for (auto* w : all<VeyraUi::Words>(card))
        if (w->text == text)
            return w;
    return nullptr;
}

/** The room the user is in, as the service describes it; the library only reports a room it entered
    through its room transport, which these tests do not run, so the test puts the user there. */
void enterRoom(LiveJamRoom& live, const char* myRole)
{
    // The model is written directly, so the tests call panel.rebuild() afterwards to get cards
    // built from the new state.
    live.model().inRoom = true;
    // The role is pasted between JSON quotes without escaping, so it has to be a plain word such
    // as owner. The second member carries the id and name of the friend Zed in someFriends, which
    // lets the friends test see a friend who shares the user's room.
    live.model().room =
        juce::JSON::parse(juce::String(R"({"name":"Friday jam","members":[
        {"id":"me","name":"Me","role":")") +
                          myRole + R"(","you":true},{"id":"f4","name":"Zed","role":"member"}]})");
}
} // namespace

// Checks the short list, the marks on each row and the expansion to the whole list. The six names
// also show that rooms keep the order in which the service sent them.
TEST(VeyraPublicRooms, ListsSixRoomsThenAllWithFullAndPasswordRoomsMarked)
{
    // Declared before the panel, which is built on its client, so the panel is destroyed first.
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 900);
    ASSERT_TRUE(live.say(eightRooms,
                         [&]
                         {
                             return cardTitled(panel, "PUBLIC ROOMS") != nullptr &&
                                    cardTitled(panel, "PUBLIC ROOMS")->subtitle == "8";
                         }));
    auto* rooms = cardTitled(panel, "PUBLIC ROOMS");
    EXPECT_EQ(names(*rooms),
              juce::StringArray({"Blues", "Night (password)", "Quiet", "Four", "Five", "Six"}));
    EXPECT_NE(button(*rooms, "Show all 8"), nullptr);

    auto* blues = personNamed(*rooms, "Blues");
    // The detail joins owner, tags and quality with dashes and leaves out the parts that are
    // empty.
    EXPECT_EQ(blues->detail, "Ann - Jazz - Lossless");
    EXPECT_EQ(personNamed(*rooms, "Quiet")->detail, "Standard")
        << "blank tags and no owner leave only quality";
    // This room was sent without a quality and reads High. Both of its tags are shown, spelled as
    // they were sent.
    EXPECT_EQ(personNamed(*rooms, "Night (password)")->detail, "Bo - Rock - jazz - High");
    // Four people at a limit of four is a full room, and its count turns yellow.
    EXPECT_EQ(countLabel(*rooms, "4/4")->colour, Theme::soloYellow.getARGB());
    EXPECT_EQ(countLabel(*rooms, "9/0")->colour, Theme::textDim.getARGB()) << "limit 0 is never full";
    // Blues is the one room at its limit, so it has a disabled Full button where the others have
    // Join or Enter.
    auto* full = button(*rooms, "Full");
    ASSERT_NE(full, nullptr);
    EXPECT_FALSE(full->isEnabled());
    EXPECT_EQ(full->getTooltip(), "The room is full.");
    // Enter is the button of a room with a password, here Night.
    EXPECT_TRUE(button(*rooms, "Enter")->isEnabled());
    EXPECT_EQ(button(*rooms, "Enter")->getWidth(), VeyraUi::buttonWidth("Enter", 56));

    // The click rebuilds the list, so the card is looked up afresh below instead of going through
    // the earlier pointer.
    click(button(*rooms, "Show all 8"));
    EXPECT_EQ(names(*cardTitled(panel, "PUBLIC ROOMS")).size(), 8);
    EXPECT_EQ(button(*cardTitled(panel, "PUBLIC ROOMS"), "Show all 8"), nullptr);
    // A fresh list from the service keeps every room shown.
    ASSERT_TRUE(live.say(juce::String(eightRooms).replace("Eight", "Eighth").toStdString(), [&]
                         { return personNamed(*cardTitled(panel, "PUBLIC ROOMS"), "Eighth") != nullptr; }));
    // Eighth is the last room, past the first six, so finding it at all already needs the expanded
    // list.
    EXPECT_EQ(names(*cardTitled(panel, "PUBLIC ROOMS")).size(), 8);

    EXPECT_TRUE(saveArtefact(render(panel), "jamroom/panel-public-rooms").existsAsFile());
}

TEST(VeyraPublicRooms, TagMenuFiltersByTheExactTagAndAllTagsShowsEveryRoomAgain)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 900);
    ASSERT_TRUE(live.say(eightRooms, [&] { return cardTitled(panel, "PUBLIC ROOMS")->subtitle == "8"; }));
    // The list holds two spellings that differ only in case, and a blank tag. The menu offers them
    // unchanged and in this order, after its own All tags entry.
    const juce::StringArray tags{"Jazz", "Rock", "jazz", "  "};
    EXPECT_EQ(itemTexts(panel.makeTagMenu(tags)),
              juce::StringArray({"All tags", "Jazz", "Rock", "jazz", "  "}));
    ASSERT_TRUE(pick(panel.makeTagMenu(tags), "Jazz"));
    // Runs an update the pick left pending right away, so the next lookup sees the filtered cards.
    settle(panel);
    auto* rooms = cardTitled(panel, "PUBLIC ROOMS");
    // The subtitle counts the rooms that pass the filter, not all eight.
    EXPECT_EQ(rooms->subtitle, "1");
    EXPECT_EQ(names(*rooms), juce::StringArray({"Blues"})) << "case matters: jazz is another tag";
    EXPECT_NE(button(*rooms, "Jazz"), nullptr) << "the tag button shows the filter";
    ASSERT_TRUE(pick(panel.makeTagMenu(tags), "Rock"));
    settle(panel);
    // Rock is carried by r2 and by r4 to r8, which makes six. That is exactly the length of the
    // short list, so no button to show more is needed.
    EXPECT_EQ(cardTitled(panel, "PUBLIC ROOMS")->subtitle, "6");
    EXPECT_EQ(button(*cardTitled(panel, "PUBLIC ROOMS"), "Show all 6"), nullptr) << "six pass, six shown";

    // A filter naming a tag that no room carries any more leaves the list empty.
    ASSERT_TRUE(live.say(R"({"type":"rooms","public":[{"id":"r9","name":"Lone","tags":["Pop"]}]})",
                         [&] { return cardTitled(panel, "PUBLIC ROOMS")->subtitle == "0"; }));
    juce::StringArray notes;
    for (auto* w : all<VeyraUi::Words>(*cardTitled(panel, "PUBLIC ROOMS")))
        notes.add(w->text);
    EXPECT_TRUE(notes.contains("No rooms match."));
    // The filter outlives the rooms that carried its tag, and the button keeps naming it, so the
    // user can see why the list is empty.
    EXPECT_NE(button(*cardTitled(panel, "PUBLIC ROOMS"), "Rock"), nullptr);
    // All tags is offered whatever tags the menu is given, so a filter whose tag is gone can still
    // be cleared.
    ASSERT_TRUE(pick(panel.makeTagMenu({"Pop"}), "All tags"));
    settle(panel);
    EXPECT_EQ(names(*cardTitled(panel, "PUBLIC ROOMS")), juce::StringArray({"Lone"}));
}

// Follows both ways into a room: a plain Join sends its message at once, while Enter first opens a
// password row under the room and the row's own Join sends the message.
TEST(VeyraPublicRooms, JoinAsksThePasswordWhereTheRoomHasOneAndSendsIt)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 900);
    ASSERT_TRUE(live.say(eightRooms, [&] { return cardTitled(panel, "PUBLIC ROOMS")->subtitle == "8"; }));

    // The first Join in the card belongs to r3, because r1 shows Full and r2 shows Enter. The
    // message still has a password member, sent empty.
    click(button(*cardTitled(panel, "PUBLIC ROOMS"), "Join"));
    EXPECT_TRUE(live.service.waitForMatches(
        [](const std::string& t)
        {
            return t.find(R"("type":"join")") != std::string::npos &&
                   t.find(R"("room":"r3")") != std::string::npos &&
                   t.find(R"("password":"")") != std::string::npos;
        }));

    // Leftover text is planted so that the check below can tell a cleared field from one that was
    // never filled.
    panel.roomPasswordField.setText("earlier");
    click(button(*cardTitled(panel, "PUBLIC ROOMS"), "Enter"));
    EXPECT_EQ(panel.passwordRoomId, "r2");
    EXPECT_TRUE(panel.roomPasswordField.isEmpty()) << "the row opens with an empty field";
    auto* rooms = cardTitled(panel, "PUBLIC ROOMS");
    // The panel has one password field for all rooms and places it in the card while a row is
    // open, so its parent tells whether the row is showing.
    ASSERT_EQ(panel.roomPasswordField.getParentComponent(), rooms);
    EXPECT_GT(panel.roomPasswordField.getY(), personNamed(*rooms, "Night (password)")->getBottom())
        << "the password row sits under its room";
    EXPECT_TRUE(saveArtefact(render(panel), "jamroom/panel-public-rooms-password").existsAsFile());
    panel.roomPasswordField.setText("pw 1");
    // The password row's Join is the one right of the field.
    juce::TextButton* rowJoin = nullptr;
    // Other rooms in the card have Join buttons too, and only the row's button shares the field's
    // top edge.
    for (auto* b : all<juce::TextButton>(*rooms))
        if (b->getButtonText() == "Join" && b->getY() == panel.roomPasswordField.getY())
            rowJoin = b;
    ASSERT_NE(rowJoin, nullptr);
    EXPECT_EQ(rowJoin->getTooltip(), "Join with this password.");
    click(rowJoin);
    EXPECT_TRUE(live.service.waitForMatches(
        [](const std::string& t)
        {
            return t.find(R"("room":"r2")") != std::string::npos &&
                   t.find(R"("password":"pw 1")") != std::string::npos;
        }));
    // Sending empties the field, so the password does not linger in the panel.
    EXPECT_TRUE(panel.roomPasswordField.isEmpty());

    // Inside a room nothing can be joined from the list and no password row shows.
    enterRoom(live, "member");
    // Any update still pending from the join is worked off first, then the rebuild makes the cards
    // for the room the test has just set.
    settle(panel);
    panel.rebuild();
    rooms = cardTitled(panel, "PUBLIC ROOMS");
    for (const auto* text : {"Join", "Enter"})
        for (auto* b : all<juce::TextButton>(*rooms))
            if (b->getButtonText() == text)
                EXPECT_FALSE(b->isEnabled()) << text;
    // The rebuild has taken the field out of the card, which closes the password row.
    EXPECT_EQ(panel.roomPasswordField.getParentComponent(), nullptr);
}

// Checks the order of the list, the wording and dot colour for each state, and that a presence
// message alone is enough to sort a friend anew.
TEST(VeyraFriends, FriendsSortByPresenceInNaturalNameOrderAndFollowPresenceChanges)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 1400);
    ASSERT_TRUE(live.say(someFriends, [&] { return cardTitled(panel, "ONLINE")->subtitle == "6"; }));
    auto* friends = cardTitled(panel, "ONLINE");
    // State comes before name: Zed in a room leads, then the online friends Amy, b2 and b10, then
    // a, who is away, and last Busy. Plain text order would put b10 before b2.
    EXPECT_EQ(names(*friends), juce::StringArray({"Zed", "Amy", "b2", "b10", "a", "Busy"}));
    EXPECT_EQ(personNamed(*friends, "Zed")->detail, "In Veyra - Friday jam");
    EXPECT_EQ(personNamed(*friends, "Zed")->dotColour, Theme::accentBlue.getARGB());
    EXPECT_EQ(personNamed(*friends, "a")->detail, "Away");
    EXPECT_EQ(personNamed(*friends, "a")->dotColour, Theme::soloYellow.getARGB());
    EXPECT_EQ(personNamed(*friends, "b10")->handle, "@bten");
    EXPECT_EQ(personNamed(*friends, "Busy")->detail, "Offline") << "an unknown word reads offline";
    EXPECT_EQ(personNamed(*friends, "Busy")->dotColour, Theme::textDim.getARGB());
    // Not in a room: six invite buttons, none usable.
    int invites = 0;
    for (auto* b : all<juce::TextButton>(*friends))
        if (b->getButtonText() == "Invite")
        {
            ++invites;
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(b->getTooltip(), "Join or make a room first.");
        }
    EXPECT_EQ(invites, 6);
    EXPECT_NE(button(*friends, "Blocked (1)"), nullptr);
    // Old is offline and Nobody has no state. Busy is not counted here, although its line reads
    // Offline too, because it stays in the main list.
    EXPECT_NE(button(*friends, "Offline (2)"), nullptr);
    EXPECT_TRUE(saveArtefact(render(panel), "jamroom/panel-friends").existsAsFile());

    // The service says a went live: a moves up to the live friends.
    ASSERT_TRUE(live.say(R"({"type":"presence","changes":[{"id":"f2","name":"a","state":"live"}]})",
                         [&] { return personNamed(*cardTitled(panel, "ONLINE"), "a")->detail == "Live"; }));
    // By name a would come before Zed, so being in a room ranks above being live.
    EXPECT_EQ(names(*cardTitled(panel, "ONLINE")),
              juce::StringArray({"Zed", "a", "Amy", "b2", "b10", "Busy"}));

    click(button(*cardTitled(panel, "ONLINE"), "Offline (2)"));
    friends = cardTitled(panel, "ONLINE");
    // The offline friends are added below the others in the same card and sorted by name, since
    // the service sent Old before Nobody.
    EXPECT_EQ(names(*friends), juce::StringArray({"Zed", "a", "Amy", "b2", "b10", "Busy", "Nobody", "Old"}));
    EXPECT_EQ(personNamed(*friends, "Old")->detail, "Offline");
    // The button stays pressed while the offline friends are showing.
    EXPECT_TRUE(button(*friends, "Offline (2)")->getToggleState());
}

// Each friend action is started from the panel and confirmed by the exact message the service
// gets, with the person's id and not the name.
TEST(VeyraFriends, RequestsRemoveBlockAndUnblockReachTheService)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 1400);
    ASSERT_TRUE(live.say(someFriends, [&] { return cardTitled(panel, "ONLINE")->subtitle == "6"; }));

    // Looks the button up on each use, so it does not hold on to one from an earlier build.
    auto add = [&] { return button(*cardTitled(panel, "ONLINE"), "Add"); };
    EXPECT_FALSE(add()->isEnabled());
    panel.addFriendField.setText("   ", true);
    // The field reports its change through the message loop, so the button's state is only right
    // after the pump.
    EXPECT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(add()->isEnabled());
    // Called directly because the disabled button cannot be clicked. The method itself has to
    // refuse a blank name, which the count at the end of the test confirms.
    panel.sendFriendRequest();
    panel.addFriendField.setText("  carla  ", true);
    EXPECT_TRUE(pumpPostedMessages());
    EXPECT_TRUE(add()->isEnabled());
    click(add());
    // The name was typed with two spaces on each side and is sent without them.
    EXPECT_TRUE(live.received(R"({"type": "friendRequest", "id": "carla"})"));
    EXPECT_TRUE(panel.addFriendField.isEmpty());

    EXPECT_EQ(itemTexts(panel.makeFriendMenu("f1")), juce::StringArray({"Remove friend", "Block"}));
    ASSERT_TRUE(pick(panel.makeFriendMenu("f1"), "Block"));
    ASSERT_TRUE(pick(panel.makeFriendMenu("f3"), "Remove friend"));
    juce::Array<juce::var> blocked{juce::JSON::parse(R"({"id":"x1","name":"Troll"})")};
    EXPECT_EQ(itemTexts(panel.makeBlockedMenu(blocked)), juce::StringArray({"Unblock Troll"}));
    ASSERT_TRUE(pick(panel.makeBlockedMenu(blocked), "Unblock Troll"));
    EXPECT_TRUE(live.received(R"({"type": "friendBlock", "id": "f1"})"));
    EXPECT_TRUE(live.received(R"({"type": "friendRemove", "id": "f3"})"));
    EXPECT_TRUE(live.received(R"({"type": "friendUnblock", "id": "x1"})"));
    // Only the one whole request went out; the blank field sent nothing.
    size_t requests = 0;
    for (const auto& t : live.service.texts())
        requests += t.find("friendRequest") != std::string::npos ? 1 : 0;
    // The blank request would have gone out before the three messages awaited above, so it would
    // be among the texts by now.
    EXPECT_EQ(requests, 1u);
}

// Inviting depends on the user's role and on who is already in the room. The same friends list is
// therefore rebuilt as a member, as an owner and outside a room.
TEST(VeyraFriends, OwnersInviteFriendsNotInTheirRoomOnce)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 1600);
    ASSERT_TRUE(live.say(someFriends, [&] { return cardTitled(panel, "ONLINE")->subtitle == "6"; }));
    enterRoom(live, "member");
    panel.rebuild();
    auto* friends = cardTitled(panel, "ONLINE");
    // Outside a room the same friend reads In Veyra with the room's name. Being among the members
    // of the user's own room takes precedence over that.
    EXPECT_EQ(personNamed(*friends, "Zed")->detail, "In your room");
    EXPECT_EQ(personNamed(*friends, "Zed")->dotColour, Theme::accentBlue.getARGB());
    EXPECT_EQ(button(*friends, "Invite")->getTooltip(), "Only the owner or a moderator can invite.");
    EXPECT_FALSE(button(*friends, "Invite")->isEnabled());

    // Replaces the whole room, so only the user's own role differs from the step before.
    enterRoom(live, "owner");
    panel.rebuild();
    friends = cardTitled(panel, "ONLINE");
    int invites = 0;
    for (auto* b : all<juce::TextButton>(*friends))
        invites += b->getButtonText() == "Invite" ? 1 : 0;
    // Six friends are listed and Zed has no Invite button, which leaves five.
    EXPECT_EQ(invites, 5) << "Zed is in the room already";
    auto* amy = personNamed(*friends, "Amy");
    juce::TextButton* inviteAmy = nullptr;
    // Nothing but position ties a button to a person, so the one whose height range overlaps Amy's
    // line is taken. This works because both are placed in the same parent's coordinates.
    for (auto* b : all<juce::TextButton>(*friends))
        if (b->getButtonText() == "Invite" && b->getY() <= amy->getBottom() && b->getBottom() >= amy->getY())
            inviteAmy = b;
    ASSERT_NE(inviteAmy, nullptr);
    EXPECT_TRUE(inviteAmy->isEnabled());
    click(inviteAmy);
    EXPECT_TRUE(live.service.waitForMatches(
        [](const std::string& t)
        {
            return t.find(R"("type":"invite")") != std::string::npos &&
                   t.find(R"("friend":"f5")") != std::string::npos;
        }));
    // The button for the invited friend changes its text and is disabled, so the same friend
    // cannot be invited twice from here.
    auto* sent = button(*cardTitled(panel, "ONLINE"), "Invite sent");
    ASSERT_NE(sent, nullptr);
    EXPECT_FALSE(sent->isEnabled());

    // Leaving the room forgets who was invited.
    live.model().inRoom = false;
    live.model().room = juce::var();
    panel.rebuild();
    EXPECT_EQ(button(*cardTitled(panel, "ONLINE"), "Invite sent"), nullptr);
}

// Takes the card through its whole life: it appears with the first entry, counts down, loses
// entries by lapsing and joining, and goes away with the last one.
TEST(VeyraInvitations, InvitationsCountDownAndAreJoinedOrDeclinedAndRequestsAnswered)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 1600);
    bool badge = false;
    // Keeps the last value the panel reported, so the test can wait for the badge to come on and
    // go off.
    panel.onInviteBadge = [&](bool on) { badge = on; };
    EXPECT_EQ(cardTitled(panel, "INVITATIONS"), nullptr);

    // The friend request is sent first on purpose: the card must still list the invitations above
    // it.
    live.service.send(
        R"({"type":"friends","friends":[],"incoming":[{"id":"u9","name":"Dee","username":"dee"}]})");
    live.service.send(
        R"({"type":"invite","from":{"id":"f5","name":"Amy"},"roomName":"Friday jam","link":"https://veyra.example/j/fri"})");
    live.service.send(R"({"type":"invite","name":"Bo","link":"https://veyra.example/j/bo"})");
    ASSERT_TRUE(live.until(
        [&]
        {
            return cardTitled(panel, "INVITATIONS") != nullptr &&
                   cardTitled(panel, "INVITATIONS")->subtitle == "3";
        }));
    EXPECT_TRUE(live.until([&] { return badge; }));
    EXPECT_EQ(panel.cards[0], cardTitled(panel, "INVITATIONS")) << "the card leads the panel";
    auto* invitations = cardTitled(panel, "INVITATIONS");
    // Invitations come first, in order of arrival, and friend requests follow.
    EXPECT_EQ(names(*invitations), juce::StringArray({"Amy", "Bo", "Dee"}));
    EXPECT_EQ(personNamed(*invitations, "Amy")->detail, "invites you to Friday jam");
    // Bo's message names no room, so the text falls back to Veyra.
    EXPECT_EQ(personNamed(*invitations, "Bo")->detail, "invites you to Veyra");
    EXPECT_EQ(personNamed(*invitations, "Dee")->detail, "wants to be your friend");
    EXPECT_EQ(personNamed(*invitations, "Dee")->handle, "@dee");

    // Each invitation counts its 30 s down, one second per second.
    auto* first = countLabel(*invitations, "30 s");
    ASSERT_NE(first, nullptr);
    // The label is changed in place as time passes, so the pointer found at 30 s can be watched
    // until it reads 29 s.
    EXPECT_TRUE(live.until([&] { return first->text == "29 s"; }, 5000));
    EXPECT_TRUE(saveArtefact(render(panel), "jamroom/panel-invitations").existsAsFile());

    // An invitation close to lapsing counts its last second, then the client drops it.
    live.model().invites[1].expiresAt = (int) (juce::Time::getMillisecondCounter() + 600);
    // Asking for an update and running it at once refreshes the text well within the 600 ms that
    // are left.
    panel.triggerAsyncUpdate();
    settle(panel);
    // Part of a second counts as a whole one, so 600 ms reads 1 s and not 0 s.
    EXPECT_NE(countLabel(*cardTitled(panel, "INVITATIONS"), "1 s"), nullptr);
    ASSERT_TRUE(live.until([&] { return cardTitled(panel, "INVITATIONS")->subtitle == "2"; }, 5000));
    invitations = cardTitled(panel, "INVITATIONS");
    EXPECT_EQ(names(*invitations), juce::StringArray({"Amy", "Dee"}));

    // Only the friend request has an Accept button, as invitations offer Join and Decline.
    click(button(*invitations, "Accept"));
    EXPECT_TRUE(live.received(R"({"type": "friendAccept", "id": "u9"})"));

    // Joining from inside a room leaves it first; the note says which room goes.
    enterRoom(live, "member");
    panel.rebuild();
    invitations = cardTitled(panel, "INVITATIONS");
    juce::StringArray notes;
    for (auto* w : all<VeyraUi::Words>(*invitations))
        notes.add(w->text);
    EXPECT_TRUE(notes.contains("Joining leaves Friday jam."));
    click(button(*invitations, "Join"));
    EXPECT_TRUE(live.received(R"({"type":"leave"})"));
    EXPECT_TRUE(live.service.waitForMatches(
        [](const std::string& t) {
            return t.find(R"("type":"joinInvite")") != std::string::npos &&
                   t.find("j/fri") != std::string::npos;
        }));
    const auto texts = live.service.texts();
    const auto leave = std::find(texts.begin(), texts.end(), R"({"type":"leave"})");
    const auto join =
        std::find_if(texts.begin(), texts.end(),
                     [](const std::string& t) { return t.find("joinInvite") != std::string::npos; });
    // The texts are in the order the service received them. A missing leave would give the end
    // position, which does not come before the join, so that case fails here too.
    EXPECT_LT(leave, join) << "the room is left before the invitation is joined";
    // Joining uses up Amy's invitation, and Bo's has lapsed already.
    EXPECT_TRUE(live.model().invites.empty());

    // The friend request stays until the service's friend list drops it; then the card and badge go.
    ASSERT_NE(cardTitled(panel, "INVITATIONS"), nullptr);
    // The new list has Dee among the friends and names no incoming requests, so the last entry
    // goes.
    ASSERT_TRUE(live.say(R"({"type":"friends","friends":[{"id":"u9","name":"Dee","state":"online"}]})",
                         [&] { return cardTitled(panel, "INVITATIONS") == nullptr && !badge; }));
}

// Shows that nothing was sent by having the client send something else afterwards and looking at
// what arrives first, which needs no fixed waiting time.
TEST(VeyraInvitations, DeclineDropsTheInvitationAndTellsNobody)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(340, 1200);
    ASSERT_TRUE(live.say(R"({"type":"invite","name":"Bo","link":"https://veyra.example/j/bo"})",
                         [&] { return cardTitled(panel, "INVITATIONS") != nullptr; }));
    const auto before = live.service.texts().size();
    click(button(*cardTitled(panel, "INVITATIONS"), "Decline"));
    EXPECT_EQ(cardTitled(panel, "INVITATIONS"), nullptr);
    EXPECT_TRUE(live.model().invites.empty());
    // Something the client does send afterwards arrives alone: the decline sent nothing before it.
    live.client->searchRooms("after");
    ASSERT_TRUE(live.service.waitForTextCount(before + 1));
    // The count taken before the decline is also the index of the next text. With 3 texts before,
    // texts()[3] must be the search, and a message sent by the decline would stand there instead.
    EXPECT_NE(live.service.texts()[before].find("after"), std::string::npos);
}
