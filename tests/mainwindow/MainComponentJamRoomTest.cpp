/*
 * Drives a main window and its session through the life of the jam-room client: made once, kept
 * when the window goes, taken over by the next window, and taken down by close(). The tests write
 * into the client's state and then either call onChanged() by hand or pump messages until the
 * window has followed. What they read back is shared between the parts: the audio bridge's binding
 * and private flag, the log, the settings file and the window's banner, card and panel. Sign-in
 * runs against a local server, and its browser pages are rendered and measured as pictures.
 */
#include "jamroom/client/FakeSignInServer.h"
#include "jamroom/client/TestDesktop.h"

#include "mainwindow/AppSession.h"
#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraBell.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraTexts.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "jamroom/client/ui/VeyraBanner.h"
#include "jamroom/client/ui/VeyraStillHere.h"
#include "support/Artefacts.h"
#include "support/MenuItems.h"
#include "support/LanguageScope.h"
#include "support/MainWindowRig.h"
#include "app/Lang.h"
#include "engine/AudioEngine.h"
#include "engine/IoRouting.h"

#include <gtest/gtest.h>

namespace
{

// The binding is read under a Use, which ends on return, so callers compare the pointer on the
// spot and do not keep it. Null means that no client is attached.
const PeerAudioLink::Binding* attached(PeerAudioLink& bridge)
{
    const PeerAudioLink::Use use(bridge);
    return use.binding();
}

} // namespace

TEST(MainComponentJamRoom, MakesTheClientOnceAndLetsItGoInOrder)
{
    // A session that outlives the window, as the application's does.
    AppSession session{[] {}};
    auto& bridge = session.jamBridge();
    MainWindowRig rig;
    rig.main = std::make_unique<MainComponent>(session);
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    auto* client = rig.main->jamRoom().client();
    ASSERT_NE(client, nullptr);
    // True here means that a client is there, not that one was made: the pointer stays the same.
    EXPECT_TRUE(rig.main->ensureVeyraClient(false));
    EXPECT_EQ(rig.main->jamRoom().client(), client) << "a second call leaves the client as it is";
    ASSERT_NE(attached(bridge), nullptr);
    EXPECT_EQ(attached(bridge)->user, client);
    EXPECT_EQ(rig.main->getEngine().ioNames().host(), &rig.main->getEngineHost());

    const auto log = rig.home.data().getChildFile("Veyra.log");
    EXPECT_TRUE(log.loadFileAsString().contains("  ==== Tessaro " TESSARO_VERSION " "));
    EXPECT_TRUE(log.loadFileAsString().contains("  veyra_create ok\n"));
    EXPECT_EQ(client->keyFilePath, rig.home.data().getChildFile("veyra-device.key").getFullPathName());

    // The change handler after every pump: recordings and the Output Router take silence exactly while
    // the room is private.
    auto& model = client->state();
    // Silence needs both flags. The last row puts the room back to private, which the checks after
    // the window's end build on.
    for (const auto& [inRoom, privateOn, silenced] :
         {std::tuple{true, true, true}, {true, false, false}, {false, true, false}, {true, true, true}})
    {
        model.inRoom = inRoom;
        model.privateOn = privateOn;
        client->onChanged();
        EXPECT_EQ(bridge.privateRoom.load(), silenced) << inRoom << privateOn;
    }
    // The window goes and the room stays: the session keeps the client playing through its bridge.
    rig.main.reset();
    EXPECT_EQ(session.engine().host(), nullptr) << "the session's engine outlives the window it asked";
    EXPECT_EQ(session.jamRoom().client(), client);
    ASSERT_NE(attached(bridge), nullptr);
    EXPECT_EQ(attached(bridge)->user, client);
    EXPECT_TRUE(bridge.privateRoom.load()) << "the room is still private";
    EXPECT_FALSE(log.loadFileAsString().contains("  veyra_destroy\n"));
    // One minute ahead on the millisecond counter, so the check is still pending when the second
    // window arrives. This change comes while no window exists, and the client has to take it
    // without one.
    model.checkDeadline = (int) (juce::Time::getMillisecondCounter() + 60000);
    client->onChanged();

    // A window made on the running session shows that client; a pending check covers it.
    rig.main = std::make_unique<MainComponent>(session);
    EXPECT_EQ(rig.main->jamRoom().client(), client);
    ASSERT_NE(rig.main->jamRoom().banner(), nullptr);
    EXPECT_EQ(rig.main->jamRoom().banner()->getParentComponent(), rig.main.get());
    EXPECT_NE(rig.main->jamRoom().helpCustomer(), nullptr);
    client->onChanged();
    ASSERT_NE(rig.main->jamRoom().stillHereCard(), nullptr);
    EXPECT_EQ(rig.main->jamRoom().stillHereCard()->getParentComponent(), rig.main.get());
    EXPECT_EQ(rig.main->getEngine().ioNames().host(), &rig.main->getEngineHost());

    // Quitting: the window goes, then the session takes the client down after the audio let go of it.
    rig.main.reset();
    // close() is what ends the client: the destroy line that was absent from the log after the
    // first window went is there now, and the bridge has neither binding nor silence left.
    session.jamRoom().close();
    EXPECT_EQ(attached(bridge), nullptr);
    EXPECT_FALSE(bridge.privateRoom.load());
    EXPECT_EQ(session.jamRoom().client(), nullptr);
    EXPECT_TRUE(log.loadFileAsString().contains("  veyra_destroy\n"));
}

TEST(MainComponentJamRoom, StoredSignInConnectsShortlyAfterTheStart)
{
    // Outside the inner block, so the server is still there while the window and its client are
    // being destroyed.
    FakeSignInServer auth;
    {
        MainWindowRig rig;
        // A service address where nothing listens: the client asks for its token and then retries.
        rig.main->jamRoom().setServers({auth.origin(), {}, "wss://127.0.0.1:9/ws"});
        // No client exists yet and the test does not make one: the start that finds this token has
        // to come from the message loop in the wait below.
        VeyraAuth::saveRefreshToken("stored-at-an-earlier-run");
        EXPECT_EQ(rig.main->jamRoom().client(), nullptr);
        ASSERT_TRUE(pumpMessagesUntil([&] { return auth.count("/token") >= 1; }, 20000));
        ASSERT_NE(rig.main->jamRoom().client(), nullptr);
        EXPECT_TRUE(rig.main->jamRoom().client()->state().signedIn);
        EXPECT_EQ(FakeSignInServer::param(auth.requests().front().body, "refresh_token"),
                  "stored-at-an-earlier-run");
    }
}

namespace
{

/** The page as a browser shows it: headless Chromium renders the saved page into the artefact folder. */
juce::Image renderInBrowser(const juce::File& page, const juce::String& name)
{
    const auto shot = juce::File(TESSARO_ARTEFACT_DIR).getChildFile(name + ".png");
    shot.getParentDirectory().createDirectory();
    // A picture left from an earlier run would otherwise pass for this one if Chromium wrote
    // nothing.
    shot.deleteFile();
    const auto profile = page.getSiblingFile("chromium-profile");
    juce::ChildProcess chromium;
    // The arguments go as an array, so paths with spaces stay whole. Stream flags of 0 leave the
    // browser's output unpiped, so there is no pipe that could fill up while nobody reads it.
    if (!chromium.start(juce::StringArray{"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                          "--user-data-dir=" + profile.getFullPathName(),
                                          "--window-size=800,400", "--screenshot=" + shot.getFullPathName(),
                                          juce::URL(page).toString(false)},
                        0))
        return {};
    // The result of the wait is not looked at: with no readable picture the image comes back
    // invalid, which the caller asserts on.
    chromium.waitForProcessToFinish(60000);
    return juce::ImageFileFormat::loadFrom(shot);
}

/** Pixels darker than the page's white: where the sentence was drawn. */
juce::Rectangle<int> inkOf(const juce::Image& image)
{
    juce::Rectangle<int> ink;
    // The first dark pixel starts the box and later ones widen it: dark pixels at (10, 5) and (14,
    // 8) give x 10, y 5, width 5, height 4. A blank page leaves it empty.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getBrightness() < 0.5f)
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
    return ink;
}

} // namespace

TEST(MainComponentJamRoom, BrowserPagesOfTheSignInReadInTheMiddleOfTheTab)
{
    FakeSignInServer auth;
    {
        MainWindowRig rig;
        rig.main->jamRoom().setServers({auth.origin(), {}, {}});
        ASSERT_TRUE(rig.main->ensureVeyraClient(true));
        auto* client = rig.main->jamRoom().client();
        for (const bool accepted : {true, false})
        {
            // Nothing puts the server's own reply back, so the refused round has to be the second
            // one.
            if (!accepted)
                auth.token = [](const std::string&) { return FakeSignInServer::Reply{400, "{}", {}}; };
            TestDesktop desktop(rig.home);
            client->signIn();
            ASSERT_TRUE(pumpMessagesUntil([&] { return !client->state().signingIn; }, 60000));
            EXPECT_TRUE(desktop.shownPage().contains(accepted ? "You are signed in" : "not completed"));
            EXPECT_EQ(client->state().notice,
                      accepted ? juce::String() : juce::String("The service did not accept the sign-in."));
            const auto image = renderInBrowser(desktop.page, accepted ? "jamroom/SignInPageSignedIn"
                                                                      : "jamroom/SignInPageNotCompleted");
            ASSERT_TRUE(image.isValid());
            const auto ink = inkOf(image);
            // One centred line of text a fifth of the way down.
            EXPECT_NEAR(ink.getCentreX(), image.getWidth() / 2, 40);
            // On a picture of 800 by 400 the sentence is centred between 360 and 440, starts below
            // 66 and is over 300 wide. A height under 60 shows that it was not broken into several
            // lines.
            EXPECT_GT(ink.getY(), image.getHeight() / 6);
            EXPECT_GT(ink.getWidth(), 300);
            EXPECT_LT(ink.getHeight(), 60);
        }
    }
}

TEST(MainComponentJamRoom, NoticesAndStatusTextsFollowTheInterfaceLanguage)
{
    LanguageScope english(0);
    MainWindowRig rig;
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    auto* client = rig.main->jamRoom().client();
    ASSERT_NE(client, nullptr);
    PeerAudioLink otherBridge;
    // This engine has no window behind it, so it has no host to ask for translated names. Its
    // bridge is declared first and so outlives it.
    AudioEngine unhosted{otherBridge};

    // Switched with the client and the window already made, so the texts below pass only if they
    // are looked up when asked for, not kept from the start.
    Lang::uiLanguage = 1;
    EXPECT_EQ(VeyraModel::refusalText("full", "", Lang::engineText()), juce::String("Room itu penuh."));
    VeyraModel::State m;
    m.room = juce::JSON::parse(R"({"visibility":"private"})");
    EXPECT_EQ(VeyraUi::roomStatusText(m, Lang::engineText()),
              "Belum ada sambungan audio - Privat - berakhir saat kosong");
    // What the window's client, engine and pads make up follows the language; an engine nobody
    // hosts keeps its English.
    EXPECT_EQ(client->texts()("That did not work."), Lang::tr("That did not work."));
    // Without this line a text missing from the translation table would pass too, since both sides
    // above would be the same English.
    EXPECT_NE(client->texts()("That did not work."), "That did not work.");
    EXPECT_EQ(rig.main->getEngine().ioNames().sourceName(IoRouting::noInputId), Lang::tr("None"));
    EXPECT_NE(Lang::tr("None"), "None");
    EXPECT_EQ(unhosted.ioNames().sourceName(IoRouting::noInputId), "None");
    const auto notAKit = rig.home.data().getChildFile("bad.tessarokit");
    // Well-formed JSON, but an array and no kit, so the file is turned down for its content. The
    // file name in the message stays as it is; the rest is translated.
    ASSERT_TRUE(notAKit.replaceWithText("[]"));
    juce::String error;
    EXPECT_FALSE(rig.main->getEngine().samplePads().loadKit(notAKit, error));
    EXPECT_EQ(error, "bad.tessarokit" + Lang::tr(" is not a sample pad kit."));

    Lang::uiLanguage = 0;
    EXPECT_EQ(VeyraUi::roomStatusText(m, Lang::engineText()),
              "No audio link yet - Private - ends when empty");
    EXPECT_EQ(rig.main->getEngine().ioNames().sourceName(IoRouting::noInputId), "None");
}

TEST(MainComponentJamRoom, InvitationBannerTakesAStripBelowTheToolbarRowsWhileShown)
{
    MainWindowRig rig;
    rig.main->setSize(1400, 800);
    const int stripTop = rig.main->getStripArea().getY();
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    auto* banner = rig.main->jamRoom().banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getParentComponent(), rig.main.get());
    EXPECT_FALSE(banner->isVisible());
    EXPECT_EQ(rig.main->getStripArea().getY(), stripTop) << "a hidden banner takes no room";

    // Signed out, the client settles waiting for a token, which empties the account's data once.
    auto& model = rig.main->jamRoom().client()->state();
    ASSERT_TRUE(pumpMessagesUntil([&] { return model.service == 2; }, 20000));
    // Put in earlier, the invitation would be emptied out with the rest. Its time lies 30 seconds
    // ahead, beyond the waits that follow, and no onChanged() is called: pumping alone has to
    // bring the banner up.
    model.invites.push_back({"https://veyra.example/j/fri", "Amy", "Friday jam",
                             "https://veyra.example/j/fri",
                             (int) (juce::Time::getMillisecondCounter() + 30000)});
    ASSERT_TRUE(pumpMessagesUntil([&] { return banner->isVisible(); }, 5000));
    EXPECT_EQ(banner->getBounds(), juce::Rectangle<int>(0, stripTop, 1400, 26));
    EXPECT_EQ(rig.main->getStripArea().getY(), stripTop + 26);
    {
        juce::Image image(juce::Image::ARGB, 1400, stripTop + 60, true);
        juce::Graphics g(image);
        rig.main->paintEntireComponent(g, true);
        EXPECT_TRUE(saveArtefact(image, "jamroom/main-window-banner").existsAsFile());
    }

    rig.main->jamRoom().banner()->decline();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !banner->isVisible(); }, 5000));
    EXPECT_EQ(rig.main->getStripArea().getY(), stripTop) << "the window closes the gap";
}

TEST(MainComponentJamRoom, StillHereCardCoversTheWindowWhileTheCheckIsPending)
{
    MainWindowRig rig;
    rig.main->setSize(1000, 700);
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    auto* client = rig.main->jamRoom().client();
    client->onChanged();
    EXPECT_EQ(rig.main->jamRoom().stillHereCard(), nullptr) << "no check, no card";

    client->state().checkDeadline = (int) (juce::Time::getMillisecondCounter() + 60000);
    client->onChanged();
    auto* card = rig.main->jamRoom().stillHereCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getBounds(), rig.main->getLocalBounds());
    EXPECT_TRUE(card->isVisible());
    client->onChanged();
    EXPECT_EQ(rig.main->jamRoom().stillHereCard(), card) << "one card per check";

    // Answered elsewhere (a room left or joined): the card goes by itself.
    client->state().checkDeadline = 0;
    // The card is looked up anew on each round, since the pointer from above is dead once the card
    // has gone.
    EXPECT_TRUE(pumpMessagesUntil([&] { return rig.main->jamRoom().stillHereCard() == nullptr; }, 5000));
}

TEST(MainComponentJamRoom, BellSwitchIsStoredAndReadWhenTheClientStarts)
{
    MainWindowRig rig;
    EXPECT_TRUE(rig.main->jamRoom().bellOn()) << "nothing stored yet: on";
    rig.main->jamRoom().toggleBell();
    EXPECT_FALSE(rig.main->jamRoom().bellOn());
    // The fallback is the opposite of the expected value here and below, so a key that was not
    // written fails the check.
    EXPECT_FALSE(rig.main->settingsFile()->getBoolValue("veyraBellOn", true));
    rig.main->handleSetupMenuResult(MainComponent::setupVeyraBellItem);
    EXPECT_TRUE(rig.main->jamRoom().bellOn());
    EXPECT_TRUE(rig.main->settingsFile()->getBoolValue("veyraBellOn", false));
    const auto item = MenuItems::find(rig.main->setupMenu(), MainComponent::setupVeyraBellItem);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->text, "Veyra notification sound");
    EXPECT_TRUE(item->isTicked);

    // Written straight into the file, past the room's own switch, so the value can only reach the
    // bell by being read when the client is made.
    rig.main->settingsFile()->setValue("veyraBellOn", false);
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    EXPECT_FALSE(rig.main->jamRoom().bellOn()) << "the stored choice holds once the client is made";
    ASSERT_NE(rig.main->jamRoom().bell(), nullptr);
    EXPECT_FALSE(rig.main->jamRoom().bell()->isOn());
    EXPECT_FALSE(rig.main->jamRoom().bell()->ring());
    rig.main->handleSetupMenuResult(MainComponent::setupVeyraBellItem);
    EXPECT_TRUE(rig.main->jamRoom().bell()->isOn()) << "the menu switches the bell that was made";
}

// Regression: the session took its client down under a window's jam-room panel, which kept acting on it.
TEST(MainComponentJamRoom, TheSessionTakingItsClientDownTakesTheWindowsPanelFirst)
{
    MainWindowRig rig;
    // A service address where nothing listens.
    rig.main->jamRoom().setServers({{}, {}, "wss://127.0.0.1:9/ws"});
    // Showing the panel also makes the client: nothing here asked for one before.
    rig.main->setVeyraDock(true, true);
    ASSERT_NE(rig.main->getVeyraPanel(), nullptr);
    ASSERT_NE(rig.main->jamRoom().client(), nullptr);

    // The reverse of the usual quitting order: the window is still alive and shows a panel on this
    // client. Panel and banner have to go with the client, and the sidebar must drop its own
    // pointer to the panel as well.
    rig.main->getSession().jamRoom().close();
    EXPECT_EQ(rig.main->getVeyraPanel(), nullptr);
    EXPECT_EQ(rig.main->getRightBar().veyraPanel, nullptr) << "the sidebar is left no panel that is gone";
    EXPECT_EQ(rig.main->jamRoom().banner(), nullptr);
    EXPECT_EQ(rig.main->jamRoom().client(), nullptr);
}
