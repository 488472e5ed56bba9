/*
 * Drives whole sign-ins against the tests' own server and checks what comes of them: the reported
 * result, the account's token, the stored token and the page the browser was shown. The fixture's
 * run() starts a SignInThread and pumps messages until it reports. A test shapes its case through
 * the server's handlers or through PATH, where the opener of the browser is looked up. This has to
 * be done before the thread starts, since it goes to the browser and the server by itself.
 */
#include "FakeSignInServer.h"
#include "TestDesktop.h"

#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"
#include "support/MessagePump.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace
{

struct Result
{
    bool done = false, ok = false;
    juce::String message;
};

class SignIn : public ::testing::Test
{
protected:
    Result run()
    {
        // Shared with the callback, so a report that comes after the wait below has run out still
        // writes to a live object.
        auto result = std::make_shared<Result>();
        account->signInThread =
            std::make_unique<VeyraAuth::SignInThread>(account.get(),
                                                      [result](bool ok, const juce::String& message) {
                                                          *result = {true, ok, message};
                                                      });
        account->signInThread->startThread();
        // If 60 seconds pass without a report, the test fails but goes on with an empty Result,
        // whose ok is false.
        EXPECT_TRUE(pumpMessagesUntil([&] { return result->done; }, 60000));
        return *result;
    }

    // The order counts: loadAccount() needs the origin of a server that is already listening, and
    // the account is destroyed before server and home.
    TempHome home;
    FakeSignInServer server;
    std::unique_ptr<VeyraAuth::Account> account = VeyraAuth::loadAccount({server.origin(), {}, {}});
};

} // namespace

TEST_F(SignIn, CodeWithPkceBecomesAStoredRefreshToken)
{
    TestDesktop desktop(home);
    const auto r = run();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_TRUE(server.verifierMatched) << "the code exchange carried the verifier of the challenge";
    EXPECT_EQ(account->token(), "refresh-1");
    EXPECT_EQ(VeyraAuth::loadRefreshToken(), "refresh-1");
    EXPECT_TRUE(desktop.shownPage().contains("You are signed in to Tessaro. You can close this tab."));

    const auto requests = server.requests();
    // The first request is read as the one to "/authorize" and the last as the one to "/token", so
    // there must be two at least.
    ASSERT_GE(requests.size(), 2u);
    const auto query =
        juce::String(requests[0].target).fromFirstOccurrenceOf("?", false, false).toStdString();
    EXPECT_EQ(FakeSignInServer::param(query, "client_id"), "tessaro-nomi");
    EXPECT_EQ(FakeSignInServer::param(query, "code_challenge_method"), "S256");
    EXPECT_TRUE(juce::String(FakeSignInServer::param(query, "redirect_uri")).startsWith("http://127.0.0.1:"));
    const auto form = requests.back().body;
    EXPECT_EQ(FakeSignInServer::param(form, "grant_type"), "authorization_code");
    // The server sent the%20code in the redirect, so the blank shows the code was decoded there
    // and carried whole into the form.
    EXPECT_EQ(FakeSignInServer::param(form, "code"), "the code");
}

TEST_F(SignIn, ListenerServesOtherRequestsUntilTheRedirectArrives)
{
    // Guards against a browser's request for the site icon ending the sign-in before the redirect came.
    TestDesktop desktop(home, true);
    const auto r = run();
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(desktop.shownPage().contains("You are signed in"));
}

TEST_F(SignIn, RedirectThatFailsTheChecksStoresNothing)
{
    struct Case
    {
        std::function<std::string(const std::string&, const std::string&)> query;
        const char* message;
    };
    // An empty message marks the row that must succeed. The issuer has to equal the origin
    // exactly, so one more slash is refused, as is a missing iss or an empty code; an error with a
    // good state and issuer is told apart as declined.
    const Case cases[] = {
        {[](const std::string& s, const std::string& o) { return "code=c&state=" + s + "&ISS=" + o; }, ""},
        {[](const std::string& s, const std::string& o) { return "code=c&state=" + s + "&iss=" + o + "/"; },
         "The sign-in was not completed."},
        {[](const std::string& s, const std::string&) { return "code=c&state=" + s; },
         "The sign-in was not completed."},
        {[](const std::string& s, const std::string& o) { return "code=&state=" + s + "&iss=" + o; },
         "The sign-in was not completed."},
        {[](const std::string& s, const std::string& o)
         { return "error=access_denied&state=" + s + "&iss=" + o; },
         "The sign-in was declined."},
    };
    for (const auto& c : cases)
    {
        TestDesktop desktop(home);
        server.redirectQuery = c.query;
        const auto r = run();
        if (juce::String(c.message).isEmpty())
        {
            EXPECT_TRUE(r.ok) << "parameter names match without regard to case";
            EXPECT_TRUE(desktop.shownPage().contains("You are signed in"));
            const juce::ScopedLock guard(account->lock);
            // The success stored a token; it is cleared because the rows after it expect
            // hasToken() to be false.
            account->storeTokenLocked({});
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_FALSE(account->hasToken());
        EXPECT_TRUE(desktop.shownPage().contains("The sign-in was not completed."));
    }
}

TEST_F(SignIn, PageSaysSignedInOnlyAfterTheCodeWasExchanged)
{
    // Guards against the page telling the user all is well while the exchange then failed.
    TestDesktop desktop(home);
    // The redirect keeps its default and is good, so the failure can come from the exchange alone.
    server.token = [](const std::string&) {
        return FakeSignInServer::Reply{400, R"({"error":"invalid_grant"})", {}};
    };
    const auto r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The service did not accept the sign-in.");
    EXPECT_TRUE(desktop.shownPage().contains("The sign-in was not completed."));
    EXPECT_FALSE(account->hasToken());
}

TEST_F(SignIn, AnAnswerNestedTooDeeplyIsRefusedAndTheStoredTokenKept)
{
    {
        const juce::ScopedLock guard(account->lock);
        account->storeTokenLocked("kept");
    }
    TestDesktop desktop(home);
    server.token = [](const std::string&) {
        // 60000 brackets are opened and none closed, under a status of 200, so the refusal has to
        // come from reading the body. A reader that called itself for each bracket would go 60000
        // calls deep.
        return FakeSignInServer::Reply{200, std::string(60000, '['), {}};
    };
    const auto r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The service did not accept the sign-in.");
    EXPECT_EQ(account->token(), "kept");
}

TEST_F(SignIn, FailedSignInKeepsAStoredToken)
{
    {
        const juce::ScopedLock guard(account->lock);
        account->storeTokenLocked("kept");
    }
    TestDesktop desktop(home);
    server.redirectQuery = [](const std::string&, const std::string& o)
    { return "code=c&state=wrong&iss=" + o; };
    // A redirect with a foreign state is answered but does not end the wait; the account is replaced
    // while the sign-in still waits, which stops and joins its thread.
    account->signInThread = std::make_unique<VeyraAuth::SignInThread>(account.get(), nullptr);
    // run() is not used here, as it waits for a report and a foreign state brings none.
    account->signInThread->startThread();
    ASSERT_TRUE(pumpMessagesUntil([&] { return desktop.page.existsAsFile(); }, 20000));
    EXPECT_TRUE(account->signInThread->isThreadRunning());
    const auto start = juce::Time::getMillisecondCounter();
    VeyraAuth::replaceAccount(account, VeyraAuth::loadAccount(account->servers));
    EXPECT_LT(juce::Time::getMillisecondCounter() - start, 2000u) << "a stop ends the wait at once";
    // account is now the object loadAccount() made, so this is the token read back from storage.
    EXPECT_EQ(account->token(), "kept");
}

TEST_F(SignIn, MissingBrowserIsReported)
{
    std::optional<ScopedEnvironment> path;
    path.emplace("PATH", "/nonexistent");
    const auto r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The browser could not be opened.");
}

namespace
{
int forkNotes[2] = {-1, -1};
// A fork handler cannot be taken back once installed, so this flag keeps it quiet outside the one
// test that wants it.
std::atomic<bool> notingForks{false};

void noteForkInChild()
{
    if (notingForks.load())
    {
        const char mark = 'f';
        [[maybe_unused]] const auto written = ::write(forkNotes[1], &mark, 1);
    }
}
} // namespace

TEST_F(SignIn, NothingOfOursRunsInTheOpenersChildBeforeItsProgram)
{
    // A fork handler runs in every child that fork() makes, after the fork and before the child runs
    // its program, just where any other code of this process would run: a child that runs it can
    // wait for ever on a lock another thread held at the fork.
    static const bool installed = ::pipe2(forkNotes, O_CLOEXEC | O_NONBLOCK) == 0 &&
                                  ::pthread_atfork(nullptr, nullptr, noteForkInChild) == 0;
    ASSERT_TRUE(installed);
    TestDesktop desktop(home);
    notingForks = true;
    const auto r = run();
    notingForks = false;
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(desktop.shownPage().contains("You are signed in"));
    char mark = 0;
    // The pipe does not block and its write end is still open here, so an empty pipe gives -1. A
    // mark written by a child would make read() return 1.
    EXPECT_EQ(::read(forkNotes[0], &mark, 1), -1) << "the browser's opener ran code of ours in its child";
}

TEST_F(SignIn, AnOpenerThatEndsWithAnErrorIsReported)
{
    const auto bin = home.file("bin");
    ASSERT_TRUE(bin.createDirectory().wasOk());
    const auto opener = bin.getChildFile("xdg-open");
    // This opener is found and starts, unlike in the test with no browser, so the failure has to
    // be learnt from its exit status.
    ASSERT_TRUE(opener.replaceWithText("#!/bin/sh\nexit 4\n", false, false, "\n"));
    ASSERT_TRUE(opener.setExecutePermission(true));
    std::optional<ScopedEnvironment> path;
    path.emplace("PATH", (bin.getFullPathName() + ":/usr/bin:/bin").toRawUTF8());
    const auto r = run();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "The browser could not be opened.");
}
