// libFuzzer entry for the web remote as a phone on the local network reaches it: the running server,
// started through its own start, takes each input as the bytes of one connection to its port on
// 127.0.0.1 (requests, bodies, a WebSocket upgrade and its frames), the sending side then closed. Every
// connection is answered or closed within the deadline, the server goes on running, and every command
// it hands on is one a phone may send. ":8787" in an input names the port the server actually has.
#include "FuzzTempFolder.h"
#include "LoopbackConnection.h"
#include "webremote/WebRemote.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
/** Stops the run, saying which check failed: the compiler merges the traps of one function into one,
    so the stack alone cannot tell a refused connection from a server that stopped or a late answer. */
[[noreturn]] void fail(const char* what, int error = 0)
{
    std::fprintf(stderr, "WebRemoteSocketFuzz: %s%s%s\n", what, error != 0 ? ": " : "",
                 error != 0 ? std::strerror(error) : "");
    __builtin_trap();
}

/** The token the seed requests carry, kept in clear in the settings as the server reads them. */
constexpr const char* knownToken = "0123456789abcdef0123456789abcdef01234567";

WebRemote& server()
{
    static WebRemote* remote = []
    {
        static const FuzzTempFolder folder("webremote-socket");
        const auto settings = folder.file().getChildFile("webremote.json");
        // A port of this process's own, so parallel runs do not meet.
        for (int attempt = 0; attempt < 64; ++attempt)
        {
            const int port = 20000 + (int) ((::getpid() * 7 + attempt * 101) % 30000);
            settings.replaceWithText("{\"enabled\": true, \"port\": " + juce::String(port) +
                                     ", \"pin\": \"123456\", \"tokens\": [\"" + knownToken + "\"]}");
            auto* made = new WebRemote(settings.getFullPathName());
            made->post = [](std::function<void()> call) { call(); };
            made->onCommand = [](const juce::var& command)
            {
                if (!WebRemote::isAllowedCommand(command))
                    fail("the server handed on a command a phone may not send");
            };
            if (made->start())
                return made;
            delete made;
        }
        fail("the server did not start on any of its ports");
    }();
    return *remote;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& remote = server();
    const auto port = remote.getPort();
    std::string input(reinterpret_cast<const char*>(data), size);
    const std::string named = ":" + std::to_string(port);
    for (size_t at = input.find(":8787"); at != std::string::npos;
         at = input.find(":8787", at + named.size()))
        input.replace(at, 5, named);

    const int s = LoopbackConnection::open(port);
    if (s < 0)
        fail("the server's port did not take the connection", errno);
    // A server that closes early (a request over its limits) ends the sending; the answer is read to its
    // end: the server closes a connection whose phone has said all it will.
    (void) LoopbackConnection::sendAll(s, input.data(), input.size());
    ::shutdown(s, SHUT_WR);
    const bool closed = LoopbackConnection::readUntilClosed(s, 8000);
    ::close(s);
    if (!closed)
        fail("the connection was neither answered nor closed within 8 s");
    if (!remote.isRunning())
        fail("the server stopped");
    return 0;
}
