/*
 * Tests the panel on a recording object that plays the client: it holds the model the panel reads
 * and logs the requests the panel makes. A test fills the model, builds a panel on it, drives
 * buttons, fields or menus, and compares the log with the expected calls. State that shapes the
 * cards is set before the panel is built, and meter levels arrive through a timer callback run by
 * hand. Since clicks can rebuild the cards, a component found before a click should be looked up
 * again after it.
 */
#include "jamroom/client/ui/VeyraPanel.h"

#include "PanelDriving.h"

#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "app/Theme.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <gtest/gtest.h>

#include <map>

using namespace PanelDriving;

namespace
{
/** Records every action the panel asks for, as the client would pass them to the service. */
class RecordingActions : public VeyraModel::Actions
{
public:
    // Hands out the one model by reference, so a change made by the panel, such as clearing the
    // notice, is visible to the test.
    VeyraModel::State& state() override { return model; }
    // Neither this nor stillHere leaves an entry in calls, so they cannot upset a comparison of
    // the whole list.
    void tick() override {}
    void signIn() override { calls.add("signIn"); }
    void signOut() override { calls.add("signOut"); }
    void searchRooms(const juce::String& t) override { calls.add("search " + t); }
    int createRoom(const juce::String& json) override { return record("create " + json); }
    int joinRoom(const juce::String& id, const juce::String& pw) override
    {
        return record("join " + id + " " + pw);
    }
    int joinInvite(const juce::String& link) override { return record("invite " + link); }
    int leaveRoom() override { return record("leave"); }
    int endRoom() override { return record("end"); }
    int setPrivate(bool on) override { return record(on ? "private on" : "private off"); }
    int setQuality(const juce::String& q, const juce::String& s) override
    {
        return record("quality " + q + " " + s);
    }
    int sendRequest(const juce::String& json) override { return record(json); }
    int inviteFriend(const juce::String& id) override { return record("inviteFriend " + id); }
    void stillHere() override {}
    void mirrorStart(const juce::String& id) override { calls.add("control " + id); }
    int mirrorRevoke(const juce::String& id) override { return record("revoke " + id); }
    // Looking up an unknown id inserts a zeroed pair, so a person without stored audio reads as
    // gain 0 and not muted.
    float personGain(const juce::String& id) override { return audio[id].first; }
    bool isPersonMuted(const juce::String& id) override { return audio[id].second; }
    // Stores the values without logging a call. Tests can therefore change volume and mute and
    // still expect calls to be empty.
    void setPersonAudio(const juce::String& id, float gain, bool muted) override
    {
        audio[id] = {gain, muted};
    }
    // Reading does not reset the value, so repeated timer callbacks see the same peak. A slot with
    // no entry reads as 0.
    float takeLevel(int slot) override { return levels[slot]; }

    // Gives the same result to each request, so requests are told apart by their text in calls and
    // not by the returned number.
    int record(const juce::String& call)
    {
        calls.add(call);
        return 1;
    }

    VeyraModel::State model;
    juce::StringArray calls;
    // Keyed by person id: the gain in dB, then the mute flag.
    std::map<juce::String, std::pair<float, bool>> audio;
    std::map<int, float> levels;
};

// Builds one entry of a room's member list. The two flags are written only when true, so a missing
// key has to be read as false. The returned var shares ownership of the reference-counted object,
// which is why nothing deletes it here.
juce::var member(const char* id, const char* name, const char* role, bool you = false, bool muted = false)
{
    auto* o = new juce::DynamicObject();
    o->setProperty("id", id);
    o->setProperty("name", name);
    o->setProperty("role", role);
    o->setProperty("username", juce::String(name).toLowerCase());
    if (you)
        o->setProperty("you", true);
    if (muted)
        o->setProperty("muted", true);
    return juce::var(o);
}

// The least state that gives the normal signed-in view. The tests use service 4 for a working
// connection, 2 for connecting and 3 for unreachable.
void connect(RecordingActions& a)
{
    a.model.signedIn = true;
    a.model.service = 4;
    a.model.account = juce::JSON::parse(R"({"name":"Ann Lee","username":"ann"})");
}

// Puts the user, p1, into a room with Bo and Cy, where myRole decides what the user may do. The
// user's own entry is second in the list, so finding it first in the panel shows that the rows
// were reordered. The room names no quality, which the panel treats as high.
void enterRoom(RecordingActions& a, const char* myRole)
{
    connect(a);
    a.model.inRoom = true;
    juce::Array<juce::var> members{member("p2", "Bo", "member"), member("p1", "Ann", myRole, true),
                                   member("p3", "Cy", "moderator", false, true)};
    auto* room = new juce::DynamicObject();
    room->setProperty("name", "Friday jam");
    room->setProperty("limit", 8);
    room->setProperty("visibility", "private");
    room->setProperty("invite", "https://veyra.example/j/abc");
    room->setProperty("members", members);
    a.model.room = juce::var(room);
    // A link belongs to a member through its id and to a meter through its slot: p2 uses slot 0
    // and p3 slot 1.
    VeyraModel::Link bo;
    bo.id = "p2";
    bo.slot = 0;
    bo.state = 1;
    bo.delayMs = 23.5;
    VeyraModel::Link cy;
    cy.id = "p3";
    cy.slot = 1;
    cy.state = 2;
    cy.delayMs = 120;
    a.model.links = {bo, cy};
    // Peaks by slot. Slot -1 is the user's own, and Cy's 0.9 is louder than Bo's 0.2, which the
    // meter test relies on.
    a.levels = {{-1, 0.5f}, {0, 0.2f}, {1, 0.9f}};
}

} // namespace

TEST(VeyraPanel, SignedOutShowsOneMessageCardWhoseSignInReachesTheClient)
{
    RecordingActions a;
    a.model.notice = "Waiting for the browser";
    VeyraUi::Panel panel(a);
    panel.setSize(300, 600);
    ASSERT_EQ(panel.cards.size(), 1);
    EXPECT_EQ(card(panel, 0)->getTitle(), "Veyra");
    auto* signIn = button(panel, "Sign in");
    ASSERT_NE(signIn, nullptr);
    EXPECT_EQ(signIn->getWidth(), 160);
    click(signIn);
    EXPECT_TRUE(a.calls.contains("signIn"));
}

TEST(VeyraPanel, ServiceStateChoosesTheMessageAndFooter)
{
    struct Case
    {
        int service;
        const char* text;
    };
    for (const auto& c : {Case{2, "Connecting to Veyra..."},
                          Case{3, "Veyra cannot be reached right now. Check your internet connection."}})
    {
        RecordingActions a;
        a.model.signedIn = true;
        a.model.service = c.service;
        VeyraUi::Panel panel(a);
        // One card carries the message and the other is the footer, which keeps Sign out reachable
        // while there is no connection.
        ASSERT_EQ(panel.cards.size(), 2) << c.service;
        auto words = all<VeyraUi::Words>(*card(panel, 0));
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words.front()->text, c.text);
        EXPECT_NE(button(*card(panel, 1), "Sign out"), nullptr);
    }
}

TEST(VeyraPanel, FooterShowsTheHandleOnASecondLine)
{
    RecordingActions a;
    connect(a);
    VeyraUi::Panel panel(a);
    auto* footer = card(panel, panel.cards.size() - 1);
    ASSERT_EQ(footer->rows.size(), 1u);
    // The name and handle are a single text with a line break, so the one row needs the height of
    // two lines.
    EXPECT_EQ(footer->rows[0].height, 40);
    // The cast is unchecked, so the first item of the footer's row has to stay a Words.
    EXPECT_EQ(static_cast<VeyraUi::Words*>(footer->rows[0].items[0].component)->text,
              "Signed in as Ann Lee\n@ann");
}

TEST(VeyraPanel, DevicesCardOffersControlAndRemoveAccessByNetworkAndPairing)
{
    RecordingActions a;
    connect(a);
    VeyraModel::Device self{"d0", "This one", true, true};
    VeyraModel::Device off{"d1", "Studio", false, false, true};
    VeyraModel::Device far{"d2", "Laptop", false, true, false, false, 0};
    // The last value describes the network. With 0 the laptop reads as being on another network
    // and gets no Control, while 255 reads as plain "online" and keeps it.
    VeyraModel::Device unknown{"d3", "Tablet", false, true, false, false, 255};
    a.model.devices = {self, off, far, unknown};
    VeyraUi::Panel panel(a);
    panel.setSize(300, 900);
    auto* devices = card(panel, 0);
    EXPECT_EQ(devices->title, "YOUR DEVICES");
    // Four devices are in the model, but the user's own is left out of both the count and the
    // rows, so people[0] is Studio.
    EXPECT_EQ(devices->subtitle, "3");
    auto people = all<VeyraUi::Person>(*devices);
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0]->detail, "switched off");
    EXPECT_EQ(people[1]->detail, "online, on another network");
    EXPECT_EQ(people[2]->detail, "online");
    // Index 1 asks for a second Control button. There is only one, on the tablet, so the click
    // below must reach d3.
    EXPECT_EQ(button(*devices, "Control", 1), nullptr);
    click(button(*devices, "Control"));
    click(button(*card(panel, 0), "Remove access")); // the click rebuilt the cards
    EXPECT_EQ(lines(a.calls), lines({"control d3", "revoke d1"}));
}

TEST(VeyraPanel, PastedLinkJoinsTrimmedAndEmptiesTheField)
{
    RecordingActions a;
    connect(a);
    VeyraUi::Panel panel(a);
    // This pointer is used through three states of the field, so editing the text has to update
    // the same button and not rebuild the card.
    auto* join = button(panel, "Join");
    ASSERT_NE(join, nullptr);
    EXPECT_FALSE(join->isEnabled());
    // Blanks alone count as empty, so Join stays disabled. The change is delivered by a posted
    // message, so each edit is pumped before the button is checked.
    panel.inviteLinkField.setText("   ", true);
    pumpPostedMessages();
    EXPECT_FALSE(join->isEnabled());
    panel.inviteLinkField.setText("  https://veyra.example/j/xyz \n", true);
    pumpPostedMessages();
    EXPECT_TRUE(join->isEnabled());
    click(join);
    EXPECT_EQ(lines(a.calls), lines({"invite https://veyra.example/j/xyz"}));
    EXPECT_TRUE(panel.inviteLinkField.isEmpty());
}

TEST(VeyraRoomView, OwnerSeesTheRoomWithOwnRowsFirstAndLiveMeters)
{
    RecordingActions a;
    enterRoom(a, "owner");
    VeyraUi::Panel panel(a);
    panel.setSize(320, 1400);
    // The meters take their levels in the timer callback, so it is run once by hand instead of
    // waiting for the timer.
    panel.timerCallback();
    auto* room = card(panel, 1);
    EXPECT_EQ(room->title, "IN ROOM");
    EXPECT_EQ(room->subtitle, "3 of 8");
    EXPECT_EQ(all<VeyraUi::Lock>(*room).size(), 1u);
    auto people = all<VeyraUi::Person>(*room);
    ASSERT_EQ(people.size(), 3u);
    EXPECT_EQ(people[0]->name, "You");
    EXPECT_EQ(people[1]->name, "Bo");
    EXPECT_EQ(people[2]->detail, "Muted by a moderator");
    // Owner: a menu on everybody else, volume and mute for each other person.
    EXPECT_EQ(all<VeyraUi::Volume>(*room).size(), 2u);
    int menus = 0;
    for (auto* b : all<juce::TextButton>(*room))
        menus += b->getButtonText() == "..." ? 1 : 0;
    EXPECT_EQ(menus, 3); // the room menu and two person menus
    // The meters follow the audio bridge's peaks.
    auto meters = all<VeyraUi::Level>(*room);
    ASSERT_EQ(meters.size(), 3u);
    // The scale is not linear: the user's own peak of 0.5 shows above 0.8.
    EXPECT_GT(meters[0]->level, 0.8f);
    EXPECT_GT(meters[2]->level, meters[1]->level);
    // Status texts of the links.
    juce::StringArray texts;
    for (auto* w : all<VeyraUi::Words>(*room))
        texts.add(w->text);
    // The delay keeps its decimal only where it has one: 23.5 is written in full, 120 without
    // ".0".
    EXPECT_TRUE(texts.contains("Relay 23.5 ms"));
    EXPECT_TRUE(texts.contains("Relay 120 ms"));
    EXPECT_TRUE(texts.contains("Breaking up"));
    EXPECT_TRUE(texts.contains("Leader-follower"));
    EXPECT_TRUE(texts.contains("Everyone sends High."));
    EXPECT_TRUE(button(*room, "End for everyone")->isEnabled());

    // The image is as tall as the content, up to 1400 pixels. The inner scope ends the Graphics
    // object before the image is saved.
    juce::Image image(juce::Image::ARGB, panel.getWidth(), juce::jmin(1400, panel.content.getHeight()), true);
    {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
    }
    EXPECT_TRUE(saveArtefact(image, "jamroom/panel-room-owner").existsAsFile());
}

TEST(VeyraRoomView, MemberRowsControlLocalAudioOnly)
{
    RecordingActions a;
    enterRoom(a, "member");
    // Set before the panel is built, because the slider takes its starting position from the
    // stored gain.
    a.audio["p2"] = {-40.0f, false};
    VeyraUi::Panel panel(a);
    panel.setSize(320, 1400);
    auto* room = card(panel, 1);
    int menus = 0;
    for (auto* b : all<juce::TextButton>(*room))
        menus += b->getButtonText() == "..." ? 1 : 0;
    EXPECT_EQ(menus, 1); // only the room menu
    EXPECT_FALSE(button(*room, "End for everyone")->isEnabled());
    // A plain member still sees the quality buttons but cannot use them.
    EXPECT_FALSE(button(*room, "High")->isEnabled());
    auto volumes = all<VeyraUi::Volume>(*room);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_DOUBLE_EQ(volumes[0]->getValue(), 0.0); // -40 dB clamps to the bottom
    // Cy has no stored audio and so starts at gain 0, which lies near 0.8 on the slider. The
    // tolerance of 1/76 is about 0.013.
    EXPECT_NEAR(volumes[1]->getValue(), 0.8, 1.0 / 76.0);
    // 71/76 is about 0.934, above the position of 0 dB, and gives 5.1 dB. The synchronous
    // notification stores the gain before setValue returns, so it can be checked at once.
    volumes[0]->setValue(71.0 / 76.0, juce::sendNotificationSync); // 5.1 dB
    EXPECT_NEAR(a.audio["p2"].first, 5.1f, 1e-3);
    EXPECT_FALSE(a.audio["p2"].second);
    // The first "M" belongs to Bo, the first person below the user. Gain and mute are stored
    // together, so the click has to pass the current gain along with the new flag.
    click(button(*room, "M"));
    EXPECT_TRUE(a.audio["p2"].second);
    EXPECT_NEAR(a.audio["p2"].first, 5.1f, 1e-3); // muting keeps the gain
    EXPECT_TRUE(a.calls.isEmpty());
}

TEST(VeyraRoomView, QualityScopeAndLeaveReachTheClient)
{
    RecordingActions a;
    enterRoom(a, "moderator");
    VeyraUi::Panel panel(a);
    // Every click rebuilds the cards, so each looks its button up again.
    click(button(*card(panel, 1), "Lossless"));
    click(button(*card(panel, 1), "Each person"));
    click(button(*card(panel, 1), "Leave"));
    // The recorder does not change the room when Lossless is clicked, so the scope request still
    // goes out with high.
    EXPECT_EQ(lines(a.calls), lines({"quality lossless room", "quality high each", "leave"}));
}

TEST(VeyraRoomMenu, ItemsSendTheRoomSettings)
{
    RecordingActions a;
    enterRoom(a, "owner");
    // The lock item toggles: with the room already locked, choosing it must send false.
    a.model.room.getDynamicObject()->setProperty("locked", true);
    VeyraUi::Panel panel(a);
    // Each pick works on a newly built menu. The recorder leaves the model as it is, so the room
    // still counts as locked for the later menus.
    EXPECT_TRUE(pick(panel.makeRoomMenu(true, false), "Lock room"));
    EXPECT_TRUE(pick(panel.makeRoomMenu(true, false), "Moderators speak"));
    EXPECT_TRUE(pick(panel.makeRoomMenu(true, false), "Go Private"));
    // Requests are compared as text, so the order of the keys and the spacing matter too.
    EXPECT_EQ(lines(a.calls), lines({R"({"type": "set", "locked": false})",
                                     R"({"type": "set", "speak": "moderators"})", "private on"}));
    // A plain member may go private but not lock; once private, only its starter ends it.
    EXPECT_FALSE(pick(panel.makeRoomMenu(false, false), "Lock room"));
    a.model.privateOn = true;
    EXPECT_FALSE(pick(panel.makeRoomMenu(false, false), "End Private mode"));
    EXPECT_TRUE(pick(panel.makeRoomMenu(false, true), "End Private mode"));
}

TEST(VeyraPersonMenu, ItemsFollowRolesAndSendModerationById)
{
    RecordingActions a;
    enterRoom(a, "owner");
    VeyraUi::Panel panel(a);
    // The menu follows the arguments, not the room set up above, so one panel can serve for both
    // roles. Cy is passed as muted, which turns the item into "Unmute", and "chosen" as the
    // speaking rule brings in "Allow to speak".
    const auto onModerator = panel.makePersonMenu("p3", "Cy", "moderator", true, false, "owner", "chosen");
    EXPECT_EQ(itemTexts(onModerator),
              juce::StringArray({"Cy", "Unmute for the room", "Allow to speak", "Remove as moderator",
                                 "Kick from room", "Ban from room..."}));
    // A moderator gets no item for changing roles, and with "everyone" speaking there is nothing
    // to allow.
    const auto asModerator = panel.makePersonMenu("p2", "Bo", "member", false, true, "moderator", "everyone");
    EXPECT_EQ(itemTexts(asModerator),
              juce::StringArray({"Bo", "Mute for the room", "Kick from room", "Ban from room..."}));
    EXPECT_TRUE(pick(onModerator, "Remove as moderator"));
    EXPECT_TRUE(pick(asModerator, "Kick from room"));
    EXPECT_TRUE(pick(asModerator, "Mute for the room"));
    EXPECT_EQ(lines(a.calls), lines({R"({"type": "mod", "member": "p3", "action": "removeModerator"})",
                                     R"({"type": "mod", "member": "p2", "action": "kick"})",
                                     R"({"type": "mod", "member": "p2", "action": "mute"})"}));
}

TEST(VeyraPersonMenu, BanAsksFirstAndSendsOnlyOnBan)
{
    X11Support::tolerateXErrors(); // the confirmation is a real top-level window
    RecordingActions a;
    enterRoom(a, "owner");
    VeyraUi::Panel panel(a);
    panel.setSize(320, 800);
    // Opens the ban question from a new menu and closes it with the given result. A failed ASSERT
    // returns only from this lambda, so the test goes on after it.
    const auto answer = [&](int result)
    {
        ASSERT_TRUE(pick(panel.makePersonMenu("p2", "Bo", "member", false, true, "owner", "everyone"),
                         "Ban from room..."));
        auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent(0);
        auto* window = dynamic_cast<juce::AlertWindow*>(modal);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getName(), "Ban from room");
        // The result reaches the waiting callback through the message loop, so messages are pumped
        // before calls is checked. Waiting until no modal component is left lets the next answer
        // find its own window at index 0.
        window->exitModalState(result);
        EXPECT_TRUE(pumpPostedMessages());
        EXPECT_TRUE(pumpMessagesUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    };
    // Result 0 dismisses the question and must send nothing, while 1 confirms the ban.
    answer(0);
    EXPECT_TRUE(a.calls.isEmpty());
    answer(1);
    EXPECT_EQ(lines(a.calls), lines({R"({"type": "mod", "member": "p2", "action": "ban"})"}));
}

TEST(VeyraNewRoomForm, OpensFreshAndSendsTheRoomSettingsInOrder)
{
    RecordingActions a;
    connect(a);
    // An old notice, which opening the form has to clear.
    a.model.notice = "Room refused";
    VeyraUi::Panel panel(a);
    panel.setSize(320, 1000);
    click(button(panel, "New room..."));
    settle(panel);
    EXPECT_TRUE(a.model.notice.isEmpty());
    ASSERT_TRUE(panel.formOpen);
    EXPECT_EQ(card(panel, 1)->title, "NEW ROOM");
    // A name of blanks is refused after trimming: the error is set, nothing is sent, and the form
    // stays open for the second attempt below.
    panel.newRoomNameField.setText("   ");
    click(button(panel, "Start room"));
    settle(panel);
    EXPECT_EQ(panel.formError, "Give the room a name.");
    EXPECT_TRUE(a.calls.isEmpty());
    panel.newRoomNameField.setText("  Friday jam ");
    click(button(panel, "Start room"));
    settle(panel);
    // Only the name was entered, so the other values are the form's defaults. The two adjacent
    // literals form one string, and the comparison fixes the order of the keys.
    EXPECT_EQ(
        a.calls,
        juce::StringArray(
            {R"(create {"name": "Friday jam", "visibility": "private", "password": "", "tags": [], "limit": 4, )"
             R"("quality": "high", "kind": "quick"})"}));
    EXPECT_FALSE(panel.formOpen);
}

TEST(VeyraNewRoomForm, PublicTagsSizeAndQualityAreSent)
{
    RecordingActions a;
    connect(a);
    VeyraUi::Panel panel(a);
    panel.setSize(320, 1000);
    click(button(panel, "New room..."));
    settle(panel);
    click(button(panel, "Public"));
    settle(panel);
    // The tags are put straight into the form's state, which is what gets sent.
    panel.form.tags = {"Jam", "Rock"};
    click(button(panel, "Lossless"));
    settle(panel);
    // The item ids of this box are the room sizes themselves, so choosing id 12 must send a limit
    // of 12.
    auto* size = all<juce::ComboBox>(panel).front();
    size->setSelectedId(12, juce::sendNotificationSync);
    // Each character takes two bytes in UTF-8, so the name has 40 characters but 80 bytes. The
    // check for length 40 below shows that it is not cut by bytes.
    panel.newRoomNameField.setText(juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 40));
    // Unlike the name, the password keeps its outer blanks, since they may be part of it.
    panel.newRoomPasswordField.setText(" pw ");

    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.content.getHeight(), true);
    {
        juce::Graphics g(image);
        panel.paintEntireComponent(g, true);
    }
    EXPECT_TRUE(saveArtefact(image, "jamroom/panel-new-room").existsAsFile());

    panel.submitForm();
    ASSERT_EQ(a.calls.size(), 1);
    // Drops the recorder's "create " prefix, so that the rest parses as JSON and can be checked
    // key by key.
    const auto sent = juce::JSON::parse(a.calls[0].fromFirstOccurrenceOf("create ", false, false));
    EXPECT_EQ(sent["visibility"].toString(), "public");
    EXPECT_EQ(sent["password"].toString(), " pw ");
    EXPECT_EQ(juce::JSON::toString(sent["tags"], true), R"(["Jam", "Rock"])");
    EXPECT_EQ((int) sent["limit"], 12);
    EXPECT_EQ(sent["quality"].toString(), "lossless");
    EXPECT_EQ(sent["name"].toString().length(), 40);
}

TEST(VeyraPanel, TheNoticeReadsInYellowUnderTheMessageAndTheCardSaysWhatWaits)
{
    struct Case
    {
        bool signedIn;
        int service;
        const char* why;
    };
    for (const auto& c :
         {Case{false, 2, "Rooms, Get Help and Remote support work only while you are signed in."},
          Case{true, 3, "Rooms, Get Help and Remote support need the connection to Veyra."}})
    {
        RecordingActions a;
        a.model.signedIn = c.signedIn;
        a.model.service = c.service;
        a.model.notice = "The browser could not be opened.";
        VeyraUi::Panel panel(a);
        panel.setSize(300, 600);
        auto words = all<VeyraUi::Words>(*card(panel, 0));
        // The order is message, notice, explanation. The assertion guards the indexing below.
        ASSERT_GE(words.size(), 3u) << c.service;
        EXPECT_EQ(words[1]->text, a.model.notice);
        EXPECT_EQ(words[2]->text, c.why);
        EXPECT_LT(words[0]->getBottom(), words[1]->getY()) << "under the message";

        // At scale 1 a panel coordinate is also a pixel coordinate, so the areas converted with
        // getLocalArea can be used on the image directly.
        const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        const auto notice = panel.getLocalArea(words[1], words[1]->getLocalBounds());
        // Asks for more than 20 pixels near the colour rather than an exact match, because
        // smoothed text edges blend with the background.
        EXPECT_GT(countPixelsNear(image, notice, Theme::soloYellow, 40), 20) << c.service;
        const auto why = panel.getLocalArea(words[2], words[2]->getLocalBounds());
        EXPECT_GT(countPixelsNear(image, why, Theme::textDim, 40), 20) << c.service;
        // The explanation must not take on the notice's colour, so not one pixel near yellow is
        // accepted in its area.
        EXPECT_EQ(countPixelsNear(image, why, Theme::soloYellow, 40), 0) << c.service;
    }
}

// Regression: a device key file the library refused was only logged, so rooms stayed silent unexplained.
TEST(VeyraPanel, AKeyProblemShowsOnTopOfEveryViewInTheNoticeColour)
{
    const juce::String problem = "The device key file belongs to another user, so rooms carry no sound.";
    // Covers the two ends: an untouched model, which is signed out, and a user inside a room. The
    // problem has to be the first text of the first card in both.
    for (const bool connected : {false, true})
    {
        RecordingActions a;
        if (connected)
            enterRoom(a, "member");
        a.model.keyProblem = problem;
        VeyraUi::Panel panel(a);
        panel.setSize(320, 1000);
        auto words = all<VeyraUi::Words>(*card(panel, 0));
        ASSERT_FALSE(words.empty()) << connected;
        EXPECT_EQ(words[0]->text, problem) << connected;
        const auto image = panel.createComponentSnapshot(panel.getLocalBounds(), true, 1.0f);
        const auto area = panel.getLocalArea(words[0], words[0]->getLocalBounds());
        EXPECT_GT(countPixelsNear(image, area, Theme::soloYellow, 40), 20) << connected;
    }
}
