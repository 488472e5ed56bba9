/*
 * Plays the server side of a speech conversation over a Unix socket in a temporary folder. The
 * constructor listens, sets the environment variable and starts a worker, which accepts one client
 * at a time and works through its lines until it quits, hangs up or the server is destroyed.
 * Finished messages go into a list shared with the test under a mutex, and spoken() returns a copy
 * of it. The waits are short polls, so the worker keeps noticing the request to stop.
 */
#pragma once

#include <juce_core/juce_core.h>

#include "support/ScopedEnvironment.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

/** A speech-dispatcher stand-in for tests: a socket of its own that answers the speech protocol and
    records what it was asked to speak. SPEECHD_ADDRESS points at it while it lives. With answering
    off it accepts connections and never replies, like a hung speech service. */
class FakeSpeechServer
{
public:
    struct Spoken
    {
        std::string text;
        std::string priority;
    };

    explicit FakeSpeechServer(bool answering = true) : answering(answering)
    {
        socketPath = folder.getFile().getChildFile("speechd.sock").getFullPathName().toStdString();
        folder.getFile().createDirectory();

        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener, 4);

        const auto speechdAddress = "unix_socket:" + socketPath;
        // The socket already listens by now, so a client that connects at once waits in the queue
        // until the worker accepts it.
        environment = std::make_unique<ScopedEnvironment>("SPEECHD_ADDRESS", speechdAddress.c_str());

        worker = std::thread([this] { serve(); });
    }

    ~FakeSpeechServer()
    {
        // The worker sees this within about one 20 ms poll, even when a client is silent. It is
        // joined before the listener it polls is closed.
        stopping = true;
        worker.join();
        ::close(listener);
        // The framework's file calls do not see a socket as a file, so its folder would stay.
        ::unlink(socketPath.c_str());
    }

    std::vector<Spoken> spoken() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return said;
    }

    int connections() const { return accepted.load(); }

private:
    void serve()
    {
        while (!stopping)
        {
            pollfd p{listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0)
                continue;
            ++accepted;
            // Returns when this client is finished with. Until then a second client stays in the
            // listen queue and is missing from connections().
            talk(client);
            ::close(client);
        }
    }

    // A client may hang up before the answer (a probe that asks once and goes): no SIGPIPE for that.
    void reply(int client, const std::string& text)
    {
        (void) !::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }

    void talk(int client)
    {
        // A priority holds for the later messages of the same connection until it is set again;
        // each new connection starts at "text".
        std::string buffer, priority = "text";
        bool inText = false;
        std::string text;

        while (!stopping)
        {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            char chunk[512];
            const auto n = ::read(client, chunk, sizeof(chunk));
            // Zero means the client hung up, and a negative value a failed read; both end the
            // conversation.
            if (n <= 0)
                return;
            // Input is read and dropped even when silent, so that a hang-up is still noticed and
            // the next client can be accepted.
            if (!answering)
                continue;
            buffer.append(chunk, (size_t) n);

            // A read may end in mid-line or hold several lines: "SPEAK\r\nHel" gives one command
            // and leaves "Hel" in the buffer until the rest arrives.
            for (auto end = buffer.find("\r\n"); end != std::string::npos; end = buffer.find("\r\n"))
            {
                const auto line = buffer.substr(0, end);
                buffer.erase(0, end + 2);

                // Within a message each line is text, even one that reads QUIT, until a line
                // holding a single dot ends it. Lines are joined with "\n".
                if (inText)
                {
                    if (line == ".")
                    {
                        inText = false;
                        {
                            // Stored before the reply goes out, so a client that has received its
                            // 225 answer can rely on the message being in spoken().
                            std::lock_guard<std::mutex> lock(mutex);
                            said.push_back({text, priority});
                        }
                        text.clear();
                        reply(client, "225-1\r\n225 OK MESSAGE QUEUED\r\n");
                    }
                    else
                        text += (text.empty() ? "" : "\n") + line;
                    continue;
                }

                // Upper case is for matching only, so "speak" works like "SPEAK". A command
                // without a branch below is answered 208 OK and changes nothing.
                const auto upper = juce::String(line).toUpperCase().toStdString();
                if (upper == "SPEAK")
                {
                    inText = true;
                    reply(client, "230 OK RECEIVING DATA\r\n");
                }
                else if (upper.rfind("SET SELF PRIORITY ", 0) == 0)
                {
                    // Taken from the original line and stored in lower case: "SET SELF PRIORITY
                    // IMPORTANT" records "important".
                    const auto word = juce::String(line).fromLastOccurrenceOf(" ", false, false);
                    priority = word.toLowerCase().toStdString();
                    reply(client, "202 OK PRIORITY SET\r\n");
                }
                else if (upper == "HISTORY GET CLIENT_ID")
                    reply(client, "245-1\r\n245 OK CLIENT ID SENT\r\n");
                else if (upper == "QUIT")
                {
                    reply(client, "231 HAPPY HACKING\r\n");
                    return;
                }
                else
                    reply(client, "208 OK\r\n");
            }
        }
    }

    juce::TemporaryFile folder;
    std::string socketPath;
    std::unique_ptr<ScopedEnvironment> environment;
    const bool answering;
    int listener = -1;
    std::atomic<bool> stopping{false};
    std::atomic<int> accepted{0};
    // Guards the list of messages, which the worker extends while the test may be copying it.
    mutable std::mutex mutex;
    std::vector<Spoken> said;
    std::thread worker;
};
