/*
 * Runs the panel on a connected client and checks both directions. live.say sends a service
 * message together with a condition on the panel or model that shows its arrival, and
 * live.received or waitForMatches looks for the request that a click should cause. The panel is
 * declared after the room in each test, so it is destroyed before the client it was built on.
 */
#include "LiveJamRoom.h"
#include "PanelDriving.h"

#include "jamroom/client/ui/VeyraPanel.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

using namespace PanelDriving;

// The panel's first cards with the real client: what the service says is shown, and what the user does
// arrives at the service as the client's requests (the library writes their keys in sorted order).

namespace
{
// Matches fragments in whatever order they occur, so a request may hold further keys. An empty
// list matches any text.
bool has(const std::string& text, std::initializer_list<const char*> parts)
{
    for (const auto* part : parts)
        if (text.find(part) == std::string::npos)
            return false;
    return true;
}
} // namespace

TEST(VeyraPanelLive, DevicesOfTheServiceAreListedAndRemoveAccessIsSent)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(320, 900);
    // Three devices are sent but the awaited subtitle is "2", because the entry with "this" set is
    // not counted.
    ASSERT_TRUE(live.say(R"({"type":"mirrorDevices","devices":[
        {"id":"d0","name":"This one","this":true,"online":true},
        {"id":"d1","name":"Studio","online":false,"canControl":true},
        {"id":"d2","name":"Laptop","online":true,"sameNetwork":false}]})",
                         [&] { return cardTitled(panel, "YOUR DEVICES")->subtitle == "2"; }));
    auto* devices = cardTitled(panel, "YOUR DEVICES");
    EXPECT_EQ(names(*devices), juce::StringArray({"Studio", "Laptop"}));
    EXPECT_EQ(personNamed(*devices, "Studio")->detail, "switched off");
    EXPECT_EQ(personNamed(*devices, "Laptop")->detail, "online, on another network");
    // Studio may be controlled but is offline, and Laptop is online but on another network, so
    // neither row gets the button.
    EXPECT_EQ(button(*devices, "Control"), nullptr) << "no control across networks";
    click(button(*devices, "Remove access"));
    EXPECT_TRUE(live.received(R"({"device":"d1","type":"mirrorRevoke"})"));
}

TEST(VeyraPanelLive, PastedLinkAndNewRoomReachTheService)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(320, 1000);
    // The field reports its change through a posted message, so the messages are pumped before
    // Join is clicked.
    panel.inviteLinkField.setText("  https://veyra.example/j/xyz \n", true);
    EXPECT_TRUE(pumpPostedMessages());
    click(button(*cardTitled(panel, "IN ROOM"), "Join"));
    EXPECT_TRUE(live.received(R"({"link":"https://veyra.example/j/xyz","type":"joinInvite"})"));

    click(button(panel, "New room..."));
    settle(panel);
    click(button(panel, "Public"));
    settle(panel);
    panel.form.tags = {"Jam"};
    panel.newRoomNameField.setText(" Friday jam ");
    click(button(panel, "Start room"));
    EXPECT_TRUE(live.service.waitForMatches(
        [](const std::string& t)
        {
            // The limit of 4 and the high quality were not touched above, so they are the form's
            // starting values.
            return has(t, {R"("type":"create")", R"("name":"Friday jam")", R"("visibility":"public")",
                           R"("tags":["Jam"])", R"("limit":4)", R"("quality":"high")"});
        }));
    EXPECT_FALSE(panel.formOpen);
}

TEST(VeyraPanelLive, TheRoomOfTheServiceIsShownAndItsQualityAndLeaveAreSent)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(320, 1400);
    // The library reports being in a room once its room transport runs, which these tests do not start.
    live.model().inRoom = true;
    // The condition can run before the room card exists, hence its null check. Two members with a
    // limit of 8 read "2 of 8".
    ASSERT_TRUE(live.say(R"({"type":"room","room":{"name":"Friday jam","limit":8,"quality":"high",
        "members":[{"id":"p1","name":"Ann","role":"moderator","you":true},{"id":"p2","name":"Bo","role":"member"}]}})",
                         [&] {
                             return cardTitled(panel, "IN ROOM") != nullptr &&
                                    cardTitled(panel, "IN ROOM")->subtitle == "2 of 8";
                         }));
    click(button(*cardTitled(panel, "IN ROOM"), "Lossless"));
    click(button(*cardTitled(panel, "IN ROOM"), "Each person"));
    click(button(*cardTitled(panel, "IN ROOM"), "Leave"));
    EXPECT_TRUE(live.received(R"({"quality":"lossless","scope":"room","type":"set"})"));
    // The scope request still carries high after the click on Lossless, as no new room message
    // came in between.
    EXPECT_TRUE(live.received(R"({"quality":"high","scope":"each","type":"set"})"));
    EXPECT_TRUE(live.received(R"({"type":"leave"})"));
}

TEST(VeyraPanelLive, SignOutForgetsTheAccountAndShowsTheSignInMessage)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    VeyraUi::Panel panel(*live.client);
    panel.setSize(320, 900);
    ASSERT_TRUE(live.say(R"({"type":"account","name":"Ann Lee","username":"ann"})",
                         [&] { return live.model().accountName() == "Ann Lee"; }));
    // The model already holds the account here. Settling and running the timer callback by hand
    // bring the panel up to date before its button is looked up.
    settle(panel);
    panel.timerCallback();
    click(button(panel, "Sign out"));
    EXPECT_TRUE(live.until([&] { return live.auth.count("/token/revoke") >= 1; }));
    ASSERT_EQ(panel.cards.size(), 1);
    EXPECT_NE(button(panel, "Sign in"), nullptr);
    EXPECT_FALSE(live.account->hasToken());
}
