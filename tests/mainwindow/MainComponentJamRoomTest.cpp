#include "jamroom/client/FakeSignInServer.h"
#include "jamroom/client/TestDesktop.h"

#include "jamroom/client/VeyraAudioBridge.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraTexts.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "support/MainWindowRig.h"
#include "app/Lang.h"
#include "engine/EngineText.h"

#include <gtest/gtest.h>

namespace
{

const VeyraAudioBridge::Binding* attached()
{
    const VeyraAudioBridge::Use use(VeyraAudioBridge::get());
    return use.binding();
}

} // namespace

TEST(MainComponentJamRoom, MakesTheClientOnceAndLetsItGoInOrder)
{
    MainWindowRig rig;
    ASSERT_TRUE(rig.main->ensureVeyraClient(true));
    auto* client = rig.main->getVeyraClient();
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(rig.main->ensureVeyraClient(false));
    EXPECT_EQ(rig.main->getVeyraClient(), client) << "a second call leaves the client as it is";
    ASSERT_NE(attached(), nullptr);
    EXPECT_EQ(attached()->client, client);
    EXPECT_TRUE((bool) IoNames::jamPeersHook);

    const auto log = rig.home.data().getChildFile("Veyra.log");
    EXPECT_TRUE(log.loadFileAsString().contains("  ==== Tessaro " TESSARO_VERSION " "));
    EXPECT_TRUE(log.loadFileAsString().contains("  veyra_create ok\n"));
    EXPECT_EQ(client->keyFilePath, rig.home.data().getChildFile("veyra-device.key").getFullPathName());

    // The change handler after every pump: recordings and the Output Router take silence exactly while
    // the room is private.
    auto& model = client->state();
    for (const auto& [inRoom, privateOn, silenced] :
         {std::tuple{true, true, true}, {true, false, false}, {false, true, false}, {true, true, true}})
    {
        model.inRoom = inRoom;
        model.privateOn = privateOn;
        client->onChanged();
        EXPECT_EQ(VeyraAudioBridge::get().privateRoom.load(), silenced) << inRoom << privateOn;
    }
    rig.main.reset();
    EXPECT_EQ(attached(), nullptr);
    EXPECT_FALSE(VeyraAudioBridge::get().privateRoom.load());
    EXPECT_FALSE((bool) IoNames::jamPeersHook);
    EXPECT_TRUE(log.loadFileAsString().contains("  veyra_destroy\n"));
}

TEST(MainComponentJamRoom, StoredSignInConnectsShortlyAfterTheStart)
{
    FakeSignInServer auth;
    const auto saved = VeyraAuth::servers();
    VeyraAuth::servers().signIn = auth.origin();
    // A service address where nothing listens: the client asks for its token and then retries.
    VeyraAuth::servers().socket = "wss://127.0.0.1:9/ws";
    {
        MainWindowRig rig;
        VeyraAuth::saveRefreshToken("stored-at-an-earlier-run");
        EXPECT_EQ(rig.main->getVeyraClient(), nullptr);
        ASSERT_TRUE(pumpMessagesUntil([&] { return auth.count("/token") >= 1; }, 20000));
        ASSERT_NE(rig.main->getVeyraClient(), nullptr);
        EXPECT_TRUE(rig.main->getVeyraClient()->state().signedIn);
        EXPECT_EQ(FakeSignInServer::param(auth.requests().front().body, "refresh_token"),
                  "stored-at-an-earlier-run");
    }
    VeyraAuth::servers() = saved;
}

namespace
{

/** The page as a browser shows it: headless Chromium renders the saved page into the artefact folder. */
juce::Image renderInBrowser(const juce::File& page, const juce::String& name)
{
    const auto shot = juce::File(TESSARO_ARTEFACT_DIR).getChildFile(name + ".png");
    shot.getParentDirectory().createDirectory();
    shot.deleteFile();
    const auto profile = page.getSiblingFile("chromium-profile");
    juce::ChildProcess chromium;
    if (!chromium.start(juce::StringArray{"chromium", "--headless", "--no-sandbox", "--disable-gpu",
                                          "--user-data-dir=" + profile.getFullPathName(),
                                          "--window-size=800,400", "--screenshot=" + shot.getFullPathName(),
                                          juce::URL(page).toString(false)},
                        0))
        return {};
    chromium.waitForProcessToFinish(60000);
    return juce::ImageFileFormat::loadFrom(shot);
}

/** Pixels darker than the page's white: where the sentence was drawn. */
juce::Rectangle<int> inkOf(const juce::Image& image)
{
    juce::Rectangle<int> ink;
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
    const auto saved = VeyraAuth::servers();
    VeyraAuth::servers().signIn = auth.origin();
    {
        MainWindowRig rig;
        ASSERT_TRUE(rig.main->ensureVeyraClient(true));
        auto* client = rig.main->getVeyraClient();
        for (const bool accepted : {true, false})
        {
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
            EXPECT_GT(ink.getY(), image.getHeight() / 6);
            EXPECT_GT(ink.getWidth(), 300);
            EXPECT_LT(ink.getHeight(), 60);
        }
    }
    VeyraAuth::servers() = saved;
}

TEST(MainComponentJamRoom, NoticesAndStatusTextsFollowTheInterfaceLanguage)
{
    struct LanguageGuard
    {
        int saved = Lang::uiLanguage;
        EngineText::Translator translator = EngineText::translator;
        ~LanguageGuard()
        {
            Lang::uiLanguage = saved;
            EngineText::translator = translator;
        }
    } guard;
    Lang::installEngineTranslator();
    Lang::uiLanguage = 1;
    EXPECT_EQ(VeyraModel::refusalText("full", ""), juce::String("Room itu penuh."));
    VeyraModel::State m;
    m.room = juce::JSON::parse(R"({"visibility":"private"})");
    EXPECT_EQ(VeyraUi::roomStatusText(m), "Belum ada sambungan audio - Privat - berakhir saat kosong");
    Lang::uiLanguage = 0;
    EXPECT_EQ(VeyraUi::roomStatusText(m), "No audio link yet - Private - ends when empty");
}
