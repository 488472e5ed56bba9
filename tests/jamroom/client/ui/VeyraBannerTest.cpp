#include "LiveJamRoom.h"

#include "app/Theme.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "support/Artefacts.h"

#include <gtest/gtest.h>

namespace
{
const char* const amyInvites =
    R"({"type":"invite","from":{"id":"f5","name":"Amy"},"roomName":"Friday jam","link":"https://veyra.example/j/fri"})";
const char* const boInvites = R"({"type":"invite","name":"Bo","link":"https://veyra.example/j/bo"})";

/** The customer side of remote help with a status the test sets; its actions are not used by the banner. */
struct HelpStatusStandIn : VeyraHelp::Actions
{
    VeyraHelp::Status helpStatus() override { return status; }
    int requestHelp() override { return 0; }
    int acceptHelper() override { return 0; }
    int declineHelper() override { return 0; }
    int pauseHelp(bool) override { return 0; }
    int endHelp() override { return 0; }
    int closeHelp() override { return 0; }
    VeyraHelp::Status status;
};

/** The banner on the real client's room model, as the main window holds it, with its bell rings counted. */
struct BannerRig
{
    explicit BannerRig(LiveJamRoom& live) : banner(*live.client, help)
    {
        banner.ringBell = [this] { ++rings; };
        banner.onShowChange = [this] { ++showChanges; };
        banner.setBounds(0, 0, 900, 26);
    }
    juce::Image render()
    {
        juce::Image image(juce::Image::ARGB, banner.getWidth(), banner.getHeight(), true);
        juce::Graphics g(image);
        banner.paintEntireComponent(g, true);
        return image;
    }

    HelpStatusStandIn help;
    VeyraBanner banner;
    int rings = 0;
    int showChanges = 0;
};
} // namespace

TEST(VeyraBanner, AnInvitationShowsTheBannerRingsOnceAndCountsDown)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    BannerRig rig(live);
    EXPECT_FALSE(rig.banner.isVisible());
    ASSERT_TRUE(live.say(amyInvites, [&] { return rig.banner.isVisible(); }));
    EXPECT_EQ(rig.rings, 1);
    EXPECT_EQ(rig.showChanges, 1);
    EXPECT_EQ(rig.banner.getDescription(), "Amy invited you to Friday jam");
    EXPECT_TRUE(rig.banner.joinLink.isVisible());
    EXPECT_TRUE(rig.banner.declineLink.isVisible());
    // Right-aligned 36 px from the edge, Join 10 px left of Decline.
    EXPECT_EQ(rig.banner.declineLink.getRight(), 900 - 36);
    EXPECT_EQ(rig.banner.joinLink.getRight(), rig.banner.declineLink.getX() - 10);
    EXPECT_EQ(rig.banner.joinLink.getHeight(), 22);
    EXPECT_TRUE(saveArtefact(rig.render(), "jamroom/banner-invitation").existsAsFile());

    // The same invitation again replaces the entry: no second bell.
    live.service.send(amyInvites);
    live.service.send(boInvites);
    ASSERT_TRUE(live.until([&] { return live.model().invites.size() == 2; }));
    live.until([&] { return false; }, 500); // a few banner ticks
    EXPECT_EQ(rig.rings, 1);
    EXPECT_EQ(rig.banner.shownInviteId, "https://veyra.example/j/fri") << "the older one stays shown";
    EXPECT_TRUE(saveArtefact(rig.render(), "jamroom/banner-two-invitations").existsAsFile());

    // Decline shows the next one and rings for it.
    rig.banner.declineLink.onClick();
    ASSERT_TRUE(live.until([&] { return rig.banner.shownInviteId == "https://veyra.example/j/bo"; }));
    EXPECT_EQ(rig.rings, 2);
    EXPECT_EQ(rig.banner.getDescription(), "Bo invited you to Veyra");
    EXPECT_TRUE(saveArtefact(rig.render(), "jamroom/banner-no-room-name").existsAsFile());
    EXPECT_EQ(live.service.countText(R"({"type":"leave"})"), 0u) << "declining tells nobody";

    // The last one lapses: the banner hides and the window closes the gap.
    live.model().invites.front().expiresAt = (int) juce::Time::getMillisecondCounter();
    live.client->tick();
    ASSERT_TRUE(live.until([&] { return !rig.banner.isVisible(); }));
    EXPECT_EQ(rig.showChanges, 2);
    EXPECT_FALSE(rig.banner.joinLink.isVisible());
}

TEST(VeyraBanner, JoinFromInsideARoomLeavesItFirstThenJoinsByTheLink)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    BannerRig rig(live);
    ASSERT_TRUE(live.say(amyInvites, [&] { return rig.banner.isVisible(); }));
    live.model().inRoom = true;
    // The keyboard works the link as the mouse does.
    EXPECT_FALSE(rig.banner.joinLink.keyPressed(
        juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ(live.model().invites.size(), 1u);
    EXPECT_TRUE(rig.banner.joinLink.keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_TRUE(live.model().invites.empty());
    ASSERT_TRUE(live.service.waitForMatches([](const std::string& t)
                                            { return t.find("joinInvite") != std::string::npos; }));
    const auto texts = live.service.texts();
    const auto leave = std::find(texts.begin(), texts.end(), R"({"type":"leave"})");
    ASSERT_NE(leave, texts.end());
    EXPECT_NE(std::find_if(leave, texts.end(),
                           [](const std::string& t) {
                               return t.find(R"("link":"https://veyra.example/j/fri")") != std::string::npos;
                           }),
              texts.end());
    ASSERT_TRUE(live.until([&] { return !rig.banner.isVisible(); }));
}

TEST(VeyraBanner, OwnDeviceAskingToConnectRingsOncePerRequest)
{
    LiveJamRoom live;
    ASSERT_TRUE(live.connected);
    BannerRig rig(live);
    // A helper who is not one of the user's own devices: the consent sheet asks, the bell does not ring.
    rig.help.status.phase = 3;
    live.until([&] { return false; }, 500);
    EXPECT_EQ(rig.rings, 0);

    rig.help.status.mirror = true;
    ASSERT_TRUE(live.until([&] { return rig.rings == 1; }));
    live.until([&] { return false; }, 500);
    EXPECT_EQ(rig.rings, 1) << "one ring while the same request waits";
    rig.help.status.phase = 7; // answered: the session runs
    ASSERT_TRUE(live.until([&] { return !rig.banner.helpBellRung; }));
    rig.help.status.phase = 3;
    EXPECT_TRUE(live.until([&] { return rig.rings == 2; }));
    EXPECT_FALSE(rig.banner.isVisible()) << "no invitation, no banner";
}
