// libFuzzer entry for what phones send the web remote: any bytes as an HTTP request are read or refused,
// and a request that is read goes through the routes (signed in with a known token) without a crash; the
// same bytes as a WebSocket frame give a command only when it is one a phone may send.
#include "FuzzTempFolder.h"
#include "webremote/WebRemote.h"

#include <cstddef>
#include <cstdint>

namespace
{
/** The token the seed requests carry; the settings hold it in clear, which the server turns into its
    digest as it reads them. */
constexpr const char* knownToken = "0123456789abcdef0123456789abcdef01234567";

juce::File settingsFile()
{
    static const FuzzTempFolder folder("webremote");
    return folder.file().getChildFile("webremote.json");
}

void writeSettings()
{
    settingsFile().replaceWithText(R"({"enabled": true, "port": 8787, "pin": "123456", "tokens": [")" +
                                   juce::String(knownToken) + "\"]}");
}

WebRemote& server()
{
    static WebRemote* remote = []
    {
        writeSettings();
        auto* made = new WebRemote(settingsFile().getFullPathName());
        made->wrongTryPauseMs = 0;
        // A clock that moves a minute on each read, so a lockout after wrong tries never stops the rest.
        made->clock = []
        {
            static juce::uint32 now = 0;
            return now += 60001;
        };
        made->post = [](std::function<void()> call) { call(); };
        made->onCommand = [](const juce::var& command)
        {
            if (!WebRemote::isAllowedCommand(command))
                __builtin_trap();
        };
        return made;
    }();
    return *remote;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& remote = server();
    WebRemote::Request request;
    if (WebRemote::parseRequest(data, size, request))
    {
        request.peer = "192.168.1.20";
        const auto answer = remote.route(request);
        if (answer.status < 200 || answer.status > 599)
            __builtin_trap();
        // Signing in makes a token each time; the list of phones keeps only the newest few.
        if (remote.phoneCount() > WebRemote::maxPhones)
            __builtin_trap();
        if (!remote.isTokenValid(knownToken))
        {
            // Pushed out by newer sign-ins: the seeds' token is restored for the inputs to come.
            writeSettings();
            remote.loadSettings();
        }
    }
    const auto command = WebRemote::commandOf(data, size);
    if (!command.isVoid() && !WebRemote::isAllowedCommand(command))
        __builtin_trap();
    return 0;
}
