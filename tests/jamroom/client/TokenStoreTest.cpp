/*
 * Exercises the refresh token on disk and its exchange for access tokens. The first tests call the
 * save and load functions directly inside a temporary home and then look at the files left behind.
 * The fixture tests store a token in an account, script the local sign-in server's reply, fetch,
 * and compare the result with the account, the file and the requests received. A fetch gives the
 * length of the access token, 0 when signed out, or -1 when no token can be handed out.
 */
#include "FakeSignInServer.h"

#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

namespace
{

juce::String fileText(const juce::File& f)
{
    // Raw bytes are read because a sealed file is not text; the caller just searches the result
    // for the token.
    juce::MemoryBlock m;
    f.loadFileAsData(m);
    return m.toString();
}

} // namespace

TEST(TokenFile, TokenSurvivesARestartSealedInTheDataFolder)
{
    TempHome home;
    VeyraAuth::saveRefreshToken("refresh-secret-123");
    const auto file = home.data().getChildFile("veyra-refresh.dat");
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(VeyraAuth::refreshTokenPath(), file);
    EXPECT_FALSE(fileText(file).contains("refresh-secret")) << "the token is never stored in the clear";

    // Empty braces zero the struct, so a mode left over from the stack cannot pass the check.
    struct stat st
    {
    };
    ASSERT_EQ(::stat(VeyraAuth::refreshKeyPath().getFullPathName().toRawUTF8(), &st), 0);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600, read and write for
    // the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A fresh account takes its token from the file, which is what a restart amounts to.
    auto account = VeyraAuth::loadAccount({});
    EXPECT_TRUE(account->hasToken());
    EXPECT_EQ(account->token(), "refresh-secret-123");
}

TEST(TokenFile, KeyThatOthersCanReadIsNeverUsed)
{
    TempHome home;
    VeyraAuth::saveRefreshToken("refresh-secret-123");
    ::chmod(VeyraAuth::refreshKeyPath().getFullPathName().toRawUTF8(), 0644);
    // Mode 0644 lets group and others read the key, so the load gives an empty token although the
    // sealed file itself is untouched.
    EXPECT_TRUE(VeyraAuth::loadRefreshToken().isEmpty());
    // The next save makes a key of its own instead of trusting the exposed one.
    VeyraAuth::saveRefreshToken("refresh-2");
    struct stat st
    {
    };
    ::stat(VeyraAuth::refreshKeyPath().getFullPathName().toRawUTF8(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Reading the token back shows that it was sealed with the new key and not with the rejected
    // one.
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "refresh-2");
}

TEST(TokenFile, ChangedOrForeignFilesCountAsNoToken)
{
    TempHome home;
    VeyraAuth::saveRefreshToken("refresh-secret-123");
    const auto file = VeyraAuth::refreshTokenPath();
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    // One flipped bit in the sealed bytes must be enough to refuse the whole file. Index 20 needs
    // a file of at least 21 bytes.
    static_cast<char*>(bytes.getData())[20] ^= 1;
    file.replaceWithData(bytes.getData(), bytes.getSize());
    EXPECT_TRUE(VeyraAuth::loadRefreshToken().isEmpty());

    // Plain text in place of sealed bytes must not be taken for a token either.
    file.replaceWithText("refresh-in-the-clear");
    EXPECT_TRUE(VeyraAuth::loadRefreshToken().isEmpty());
}

TEST(TokenFile, LeftoverNewFileIsNeverReadAndEmptyTokenDeletesTheFile)
{
    TempHome home;
    const auto file = VeyraAuth::refreshTokenPath();
    // The sibling stands for a save that was cut short. A load ignores it, and the next completed
    // save leaves none behind.
    file.getSiblingFile("veyra-refresh.dat.new").replaceWithText("half");
    EXPECT_TRUE(VeyraAuth::loadRefreshToken().isEmpty());
    VeyraAuth::saveRefreshToken("t1");
    EXPECT_FALSE(file.getSiblingFile("veyra-refresh.dat.new").exists());
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "t1");
    // Saving an empty token is how the stored one is removed; no file holding an empty token
    // remains.
    VeyraAuth::saveRefreshToken({});
    EXPECT_FALSE(file.exists());
}

class AccessToken : public ::testing::Test
{
protected:
    // The buffer is filled with 'x' first, so a string that ends correctly proves that the fetch
    // wrote the terminator itself.
    int fetch(size_t capacity = 8192)
    {
        buffer.assign(capacity, 'x');
        return VeyraAuth::fetchAccessToken(*account, buffer.data(), capacity);
    }
    // Takes the account's lock around storeTokenLocked, which changes the token in memory and on
    // disk: a second account loaded afterwards finds the same token.
    void storeToken(const juce::String& token)
    {
        const juce::ScopedLock guard(account->lock);
        account->storeTokenLocked(token);
    }

    // The order of these members matters. Loading the account reads the token file, so the
    // temporary home must exist first, and it asks the server for its origin, so the server must
    // exist too. Destruction runs the other way round.
    TempHome home;
    FakeSignInServer server;
    std::unique_ptr<VeyraAuth::Account> account =
        VeyraAuth::loadAccount({server.origin(), "http://127.0.0.1:1", {}});
    std::vector<char> buffer;
};

TEST_F(AccessToken, SignedOutAsksNothing)
{
    EXPECT_EQ(fetch(), 0);
    EXPECT_EQ(server.count("/token"), 0);
}

TEST_F(AccessToken, ReplyWithNewRefreshTokenReplacesTheStoredOne)
{
    storeToken("old");
    // The result counts characters without the terminator: "access-1" gives 8.
    ASSERT_EQ(fetch(), 8);
    EXPECT_STREQ(buffer.data(), "access-1");
    EXPECT_EQ(account->token(), "refresh-1");
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "refresh-1");
    const auto form = server.requests().back().body;
    EXPECT_EQ(FakeSignInServer::param(form, "grant_type"), "refresh_token");
    EXPECT_EQ(FakeSignInServer::param(form, "refresh_token"), "old");
    EXPECT_EQ(FakeSignInServer::param(form, "scope"), "link");
}

TEST_F(AccessToken, EachAccountAsksOnlyTheServersItWasMadeFor)
{
    // Two windows' accounts side by side: each refresh goes to its own sign-in server and names its own
    // jam-room service, whichever account was made last.
    storeToken("old");
    FakeSignInServer otherServer;
    // This account must be loaded before the first fetch, because that fetch replaces the stored
    // "old" with the token from the reply.
    auto other = VeyraAuth::loadAccount({otherServer.origin(), "http://127.0.0.1:2", {}});
    ASSERT_EQ(other->token(), "old");

    ASSERT_EQ(fetch(), 8);
    EXPECT_EQ(server.count("/token"), 1);
    EXPECT_EQ(otherServer.count("/token"), 0);
    EXPECT_EQ(FakeSignInServer::param(server.requests().back().body, "resource"), "http://127.0.0.1:1");

    std::vector<char> otherBuffer(8192, 'x');
    ASSERT_EQ(VeyraAuth::fetchAccessToken(*other, otherBuffer.data(), otherBuffer.size()), 8);
    EXPECT_EQ(server.count("/token"), 1);
    EXPECT_EQ(otherServer.count("/token"), 1);
    EXPECT_EQ(FakeSignInServer::param(otherServer.requests().back().body, "resource"), "http://127.0.0.1:2");
}

TEST_F(AccessToken, ReplyWithoutRefreshTokenKeepsTheOldOne)
{
    storeToken("old");
    server.token = [](const std::string&) {
        return FakeSignInServer::Reply{200, R"({"access_token":"a2"})", {}};
    };
    // "a2" has two characters, hence 2; with no refresh token in the reply, the file keeps "old".
    EXPECT_EQ(fetch(), 2);
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "old");
}

TEST_F(AccessToken, OnlyARejectedTokenSignsOut)
{
    // One server reply with the expected fetch result and whether the token outlives it.
    struct Case
    {
        int status;
        const char* body;
        int result;
        bool keeps;
    };
    // Signing out takes both the error invalid_grant and a status of 400 or 401. The same error
    // with a 500, another error with a 400, or a 200 that cannot be parsed gives -1 and keeps the
    // token.
    for (const auto& c :
         {Case{400, R"({"error":"invalid_grant"})", 0, false},
          Case{401, R"({"error":"invalid_grant"})", 0, false},
          Case{400, R"({"error":"invalid_request"})", -1, true},
          Case{400, R"({"error":"invalid_scope"})", -1, true},
          Case{500, R"({"error":"invalid_grant"})", -1, true}, Case{200, "not json", -1, true}})
    {
        // Stored anew in each round, since the round before may have signed the account out.
        storeToken("old");
        // The case is captured by copy because the handler stays in the server after the loop
        // variable is gone.
        server.token = [c](const std::string&) { return FakeSignInServer::Reply{c.status, c.body, {}}; };
        EXPECT_EQ(fetch(), c.result) << c.status << " " << c.body;
        EXPECT_EQ(account->hasToken(), c.keeps) << c.status << " " << c.body;
        EXPECT_EQ(VeyraAuth::refreshTokenPath().existsAsFile(), c.keeps);
    }
    storeToken("old");
    server.token = [](const std::string&) {
        return FakeSignInServer::Reply{400, R"({"error":"invalid_grant"})", {}};
    };
    EXPECT_EQ(fetch(), 0);
    // Signed out now: the next callback asks nobody.
    const int asked = server.count("/token");
    EXPECT_EQ(fetch(), 0);
    EXPECT_EQ(server.count("/token"), asked);
}

TEST_F(AccessToken, UnreachableServerKeepsTheToken)
{
    VeyraAuth::replaceAccount(account, VeyraAuth::loadAccount({"http://127.0.0.1:9", {}, {}}));
    storeToken("old");
    // A failed connection says nothing about the token, so the account stays signed in.
    EXPECT_EQ(fetch(), -1);
    EXPECT_EQ(account->token(), "old");
}

TEST_F(AccessToken, TokenMustFitWithItsTerminator)
{
    storeToken("old");
    // "access-1" needs 8 characters and a terminator: a capacity of 9 just fits, 8 is refused.
    EXPECT_EQ(fetch(9), 8);
    EXPECT_EQ(fetch(8), -1);
}

TEST_F(AccessToken, RedirectOfTheTokenEndpointIsNotFollowed)
{
    storeToken("old");
    server.token = [this](const std::string&)
    {
        // A 307 asks the client to repeat the POST with its body, so following it would send the
        // refresh token to a second address.
        return FakeSignInServer::Reply{307, "{}",
                                       "Location: " + server.origin().toStdString() + "/elsewhere\r\n"};
    };
    EXPECT_EQ(fetch(), -1);
    EXPECT_EQ(server.count("/elsewhere"), 0) << "the form with the token went to one address only";
}

TEST_F(AccessToken, NoLockIsHeldWhileTheRequestRuns)
{
    // Guards against the refresh holding the account lock through the request: sign-out on the message
    // thread would then wait for the network.
    storeToken("old");
    server.holdToken = true;
    int result = 99;
    std::thread library([&] { result = fetch(); });
    // Waits until the request has reached the server; trying the lock earlier could succeed before
    // the refresh had begun.
    ASSERT_TRUE(server.waitFor([&] { return server.count("/token") == 1; }));
    {
        // The try runs on another thread than the refresh. A JUCE lock can be re-entered by its
        // own holder, so a try on the refreshing thread would prove nothing.
        const juce::ScopedTryLock guard(account->lock);
        EXPECT_TRUE(guard.isLocked());
        // The user signs out while the refresh is in flight.
        account->storeTokenLocked({});
    }
    server.release();
    // Joining comes before result is read, as the other thread writes it without a lock.
    library.join();
    EXPECT_EQ(result, -1) << "no access token is handed out for an account given up meanwhile";
    EXPECT_FALSE(account->hasToken()) << "the late reply does not bring the given-up account back";
    EXPECT_FALSE(VeyraAuth::refreshTokenPath().existsAsFile());
}
