#include "../remotehelp/lib/FakeHelpService.h"
#include "../remotehelp/ClickPatch.h"
#include "../remotehelp/lib/TurnRelay.h"

#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/lib/VeyraHandle.h"
#include "remotehelp/HelpCustomer.h"
#include "remotehelp/SupportWindow.h"
#include "mainwindow/AppSession.h"
#include "remotehelp/RemoteView.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/WindowManagedTest.h"

#include <gtest/gtest.h>

namespace
{

/** Sends one client's help messages through a side of the fake pairing service. */
void routeHelp(VeyraClient& client, helptest::SideChannel& side)
{
    veyra* h = client.handle;
    h->replaceHelpHost(h->makeHelpHost([&side](const std::string& text) { return side.send(text); }));
    side.setHandler([h](const std::string& text) { h->parseLobby(text); });
}

/** The customer's main window on screen with its own jam-room client, and a helper's client, both on the
    fake pairing service with a relay on loopback. */
class MainComponentRemoteHelp : public WindowManagedTest
{
protected:
    MainComponentRemoteHelp()
    {
        service.iceServers = "[{\"urls\":[\"" + turn.url("turn", turn.port) + "\"],\"username\":\"" +
                             helptest::TurnRelay::user + "\",\"credential\":\"" +
                             helptest::TurnRelay::password + "\"}]";
        // A service address where nothing listens: remote help goes through the fake pairing service.
        rig.main->jamRoom().setServers({{}, {}, "wss://127.0.0.1:9/ws"});
    }
    ~MainComponentRemoteHelp() override
    {
        service.customer.setHandler({});
        service.helper.setHandler({});
        helper.reset();
        VeyraAuth::replaceAccount(helperAccount, nullptr);
        Alerts::closeAll();
        rig.main.reset();
    }

    void startCustomer()
    {
        auto& main = *rig.main;
        main.setSize(1200, 700);
        main.setTopLeftPosition(60, 60);
        main.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        main.setVisible(true);
        main.addAndMakeVisible(patch);
        patch.setBounds(500, 300, 160, 80);
        patch.toFront(false);
        ASSERT_TRUE(main.ensureVeyraClient(true));
        routeHelp(*main.jamRoom().client(), service.customer);

        VeyraClient::Options options;
        options.version = "2.5.4";
        options.serviceAddress = "wss://127.0.0.1:9/ws";
        helper = VeyraClient::start(helperAccount.get(), options);
        ASSERT_NE(helper, nullptr);
        routeHelp(*helper, service.helper);
    }

    VeyraHelp::Actions& customerSide() { return *rig.main->jamRoom().client(); }
    VeyraSupport::Actions& helperSide() { return *helper; }

    /** A move, press or release of the helper's left button at the patch's middle. */
    VeyraHelp::InputEvent atPatch(int kind, bool left)
    {
        const auto& main = *rig.main;
        VeyraHelp::InputEvent e;
        e.kind = kind;
        e.surface = 0;
        e.x = (float) patch.getBounds().getCentreX() / (float) main.getWidth();
        e.y = (float) patch.getBounds().getCentreY() / (float) main.getHeight();
        e.left = left;
        return e;
    }

    helptest::TurnRelay turn;
    helptest::FakeHelpService service;
    MainWindowRig rig;
    ClickPatch patch;
    std::unique_ptr<VeyraAuth::Account> helperAccount = VeyraAuth::loadAccount({});
    std::unique_ptr<VeyraClient> helper;
};

} // namespace

TEST_F(MainComponentRemoteHelp, AHelpersClickReachesTheCustomersWindowAndTheHelperSeesItsPicture)
{
    startCustomer();
    ASSERT_FALSE(HasFatalFailure());
    auto& main = *rig.main;
    auto* session = main.jamRoom().remoteSession();
    ASSERT_NE(session, nullptr) << "the client brings the remote session with it";
    auto& customer = *session->customer;
    EXPECT_TRUE(customer.keepRunning);
    EXPECT_TRUE(customer.isTimerRunning());
    EXPECT_TRUE(RemoteView::isExcluded(&main.getAccountButton()));

    // Get Help asks for a code and shows it on the sheet.
    main.jamRoom().startRemoteHelp();
    ASSERT_TRUE(pumpMessagesUntil([&] { return customerSide().helpStatus().phase == 2; }, 20000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return customer.sheet != nullptr; }, 5000));
    main.jamRoom().startRemoteHelp();
    EXPECT_EQ(customerSide().helpStatus().phase, 2) << "a second Get Help asks for no second code";

    ASSERT_EQ(helperSide().joinSupport(customerSide().helpStatus().code), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return customerSide().helpStatus().phase == 3; }, 20000));
    ASSERT_EQ(customerSide().acceptHelper(), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return customerSide().helpStatus().phase == 7; }, 90000));
    ASSERT_TRUE(pumpMessagesUntil([&] { return helperSide().helpStatus().phase == 7; }, 90000));

    // The chip stands at the right end of the bottom bar; the guard holds while the helper controls.
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return customer.chip.isVisible() && customer.sheet == nullptr; }, 5000));
    EXPECT_TRUE(rig.main->getSession().remoteGuard().underControl);
    EXPECT_EQ(customer.chip.getRight(), main.getWidth() - 6);
    EXPECT_EQ(customer.chip.getBottom(), main.getHeight() - 3);
    EXPECT_EQ(customer.chip.getHeight(), 22);
    saveArtefact(main.createComponentSnapshot(main.getLocalBounds().removeFromBottom(60)),
                 "mainwindow/help-chip-in-bottom-bar");

    // The helper sees the main window whole, the patch in its colour (the mixer around it is dark).
    juce::Colour seen;
    int width = 0, height = 0;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            helperSide().pullFrame(
                [&](const VeyraSupport::Picture& p)
                {
                    for (const auto& s : p.surfaces)
                        if (s.id == 0)
                        {
                            width = s.width;
                            height = s.height;
                            const auto c = patch.getBounds().getCentre();
                            const auto* px = static_cast<const uint8_t*>(s.pixels) +
                                             size_t(c.y) * size_t(s.stride) + size_t(c.x) * 4;
                            seen = juce::Colour(px[2], px[1], px[0]);
                        }
                });
            return width == main.getWidth() && ClickPatch::near(seen, patch.colour);
        },
        20000))
        << width << "x" << height << " " << seen.toDisplayString(false);
    EXPECT_EQ(height, main.getHeight());

    // The helper's click reaches the patch through the real transport and the main window's pump.
    for (const auto& e : {atPatch(1, false), atPatch(2, true), atPatch(3, false)})
        ASSERT_EQ(helperSide().sendInput(e), 1);
    ASSERT_TRUE(pumpMessagesUntil([&] { return patch.clicks == 1; }, 20000));
    EXPECT_TRUE(customer.pointer.isVisible()) << "the customer sees where the helper points";
    EXPECT_EQ(customer.pointer.getPosition(), patch.getBounds().getCentre());
    EXPECT_TRUE(rig.main->getSession().remoteGuard().remoteInputSeen);

    // The helper ends: control and the capture go, the chip leaves the bar.
    helperSide().endSupport();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.main->getSession().remoteGuard().underControl; }, 20000));
    EXPECT_TRUE(session->capture.surfaces.empty());
    EXPECT_FALSE(session->capture.held);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !customer.chip.isVisible(); }, 5000));
}

TEST_F(MainComponentRemoteHelp, RemoteSupportOpensOnceAndNotWhileThisProgramIsControlled)
{
    startCustomer();
    ASSERT_FALSE(HasFatalFailure());
    auto& main = *rig.main;
    auto* customer = main.jamRoom().helpCustomer();
    ASSERT_NE(customer, nullptr);
    EXPECT_TRUE(main.jamRoom().ensureRemoteSession());
    EXPECT_EQ(main.jamRoom().helpCustomer(), customer) << "a second set-up keeps the controller";

    // A mirror of one's own device needs no support right.
    main.jamRoom().client()->onMirrorStarted();
    auto* window = main.jamRoom().remoteSupportWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getName(), "Remote support");
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    main.jamRoom().openRemoteSupport();
    EXPECT_EQ(main.jamRoom().remoteSupportWindow(), window) << "the window is built once and reused";
    EXPECT_TRUE(window->isVisible());
    window->setVisible(false);

    // Under remote control the mirror tells why and opens nothing.
    int refused = 0;
    auto& guard = rig.main->getSession().remoteGuard();
    guard.blockedHook = [&] { ++refused; };
    guard.setUnderControl(true);
    main.jamRoom().client()->onMirrorStarted();
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(window->isVisible());
    // The account path stops earlier for an account without the support right.
    main.jamRoom().remoteSupportAction();
    EXPECT_FALSE(window->isVisible());
    guard.setUnderControl(false);
    guard.blockedHook = nullptr;
}
