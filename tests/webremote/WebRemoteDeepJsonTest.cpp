/*
 * Feeds JSON nested thousands of levels deep to the web remote by three ways in: HTTP bodies sent
 * to a running server, frames handed straight to the command parser, and the stored settings file.
 * Refusal has to leave the server answering and its earlier state unchanged.
 */
#include "webremote/WebRemote.h"

#include "WebRemoteTestClient.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace WebRemoteTestClient;

namespace
{
/** Bodies under the 64 KiB limit, the deepest of 60 000 levels: each must be refused before it is read,
    on the pool thread that serves it. */
const juce::String deepBodies[] = {
    juce::String::repeatedString("[", 60000),
    juce::String::repeatedString("{\"a\":", 13000),
    juce::String::repeatedString("[{\"c\":", 10000),
};
} // namespace

TEST(WebRemoteDeepJson, RequestsAndFramesNestedTooDeeplyAreRefusedAndTheServerGoesOn)
{
    TempFolder temp;
    const auto settings = temp.file("webremote.json");
    ASSERT_TRUE(settings.replaceWithText("{\"enabled\": true}"));
    WebRemote server(settings.getFullPathName());
    server.wrongTryPauseMs = 5;
    server.post = [](std::function<void()>) {};
    std::vector<juce::var> commands;
    server.onCommand = [&](const juce::var& command) { commands.push_back(command); };
    // Set before start(), which binds the port; getPort() is read only afterwards.
    server.systemPicksPort = true;
    ASSERT_TRUE(server.start());
    const int port = server.getPort();
    const auto token = tokenOf(signIn(port, server.getPin()));
    ASSERT_TRUE(token.isNotEmpty());
    const std::map<std::string, std::string> signedIn{{"X-Token", token.toStdString()}};
    // Stored before the deep bodies are sent, so that the last request can show that none of them
    // replaced it.
    ASSERT_EQ(request(port, "POST", "/api/layout", R"({"buttons":[{"l":"Kept"}]})", signedIn).status, 200);

    for (const auto& body : deepBodies)
    {
        // Signing in answers an unreadable body with 403, while the paths behind the token answer
        // 400.
        EXPECT_EQ(request(port, "POST", "/api/auth", body).status, 403);
        EXPECT_EQ(request(port, "POST", "/api/cmd", body, signedIn).status, 400);
        EXPECT_EQ(request(port, "POST", "/api/layout", body, signedIn).status, 400);
    }
    for (const char* level : {"[", "{\"c\":", "[{\"c\":"})
    {
        // No request carries these, so the body limit does not apply: the longest is 6 * 60000 =
        // 360000 bytes.
        const auto frame = juce::String::repeatedString(level, 60000).toStdString();
        EXPECT_TRUE(WebRemote::commandOf(frame.data(), frame.size()).isVoid()) << level;
    }
    EXPECT_TRUE(commands.empty());
    const auto layout = request(port, "GET", "/api/layout", {}, signedIn);
    EXPECT_EQ(layout.status, 200);
    EXPECT_TRUE(layout.body.contains("Kept")) << layout.body;
}

TEST(WebRemoteDeepJson, StoredSettingsNestedTooDeeplyGiveTheDefaults)
{
    TempFolder temp;
    const auto settings = temp.file("webremote.json");
    // The key is a real setting, yet nothing of the file may be taken over: enabled stays false.
    // The server is never started, so the values checked are those it holds after construction.
    ASSERT_TRUE(settings.replaceWithText(juce::String::repeatedString("{\"enabled\":", 60000)));
    WebRemote server(settings.getFullPathName());
    EXPECT_FALSE(server.enabled);
    EXPECT_EQ(server.getPort(), 8787);
    EXPECT_EQ(server.getPin().length(), 6);
}
