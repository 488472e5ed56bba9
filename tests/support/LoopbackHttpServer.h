/*
 * Runs one background thread that accepts a connection, reads the request up to its blank line,
 * looks the path up, sends the response and closes. The test's thread meanwhile fills the table
 * and reads the recorded paths, both under one mutex. A route has to be set before its request
 * arrives, or the client gets the 404.
 */
#pragma once

#include "support/LoopbackSocket.h"

#include <juce_core/juce_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

/** A small HTTP/1.1 server on 127.0.0.1 for tests: answers GET requests from a table of paths, one
    connection at a time, and records every request path. Unknown paths get 404. */
class LoopbackHttpServer
{
public:
    struct Response
    {
        int status = 200;
        std::string body;
        /** The Content-Length announced; the body's own length when unset. */
        std::optional<long long> announcedLength;
        /** Runs on the server's thread after the headers went out and before the body does. */
        std::function<void()> beforeBody;
    };

    LoopbackHttpServer()
    {
        // Listening comes before the thread starts, so the port is known and early connections
        // queue up by the time the constructor returns.
        listener = LoopbackSocket::listen(port);
        thread = std::thread([this] { serve(); });
    }

    ~LoopbackHttpServer()
    {
        // The flag is looked at between connections only, so the join waits for a running answer,
        // its beforeBody included. The listener closes after the join because the thread still
        // polls it until then.
        stopping = true;
        thread.join();
        ::close(listener);
    }

    /** "http://127.0.0.1:port", without a trailing slash. */
    juce::String base() const { return "http://127.0.0.1:" + juce::String(port); }

    void set(const std::string& path, Response response)
    {
        std::lock_guard lock(mutex);
        routes[path] = std::move(response);
    }

    std::vector<std::string> requests() const
    {
        std::lock_guard lock(mutex);
        return received;
    }

    /** Waits until at least count requests arrived, at most the limit. */
    bool waitForRequests(size_t count, int limitMs = 10000)
    {
        // Counts from the server's start, not from this call, so it returns true at once when
        // enough have already come and false when the limit passes.
        std::unique_lock lock(mutex);
        return answered.wait_for(lock, std::chrono::milliseconds(limitMs),
                                 [&] { return received.size() >= count; });
    }

private:
    void serve()
    {
        while (!stopping)
        {
            const int client = LoopbackSocket::acceptWithin(listener, 20);
            if (client >= 0)
            {
                answer(client);
                ::close(client);
            }
        }
    }

    void answer(int client)
    {
        std::string request;
        char buffer[4096];
        // The headers may arrive in several pieces. A client silent for 5 seconds, or one that
        // hangs up early, is dropped without being recorded.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536)
        {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return;
            const auto n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, (size_t) n);
        }
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, which gives the 2 characters from 4,
        // "/a". A query string stays part of the path.
        const auto firstSpace = request.find(' ');
        const auto secondSpace = request.find(' ', firstSpace + 1);
        const auto path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);

        Response response{404, "not found", {}};
        {
            // Copied so that the lock is free while sending, and beforeBody may itself call set()
            // or requests().
            std::lock_guard lock(mutex);
            if (auto it = routes.find(path); it != routes.end())
                response = it->second;
        }
        {
            // Recorded after the lookup and before the first byte goes out: a client holding its
            // response finds its path in requests(), and a set() made after seeing the path
            // affects later requests only.
            std::lock_guard lock(mutex);
            received.push_back(path);
        }
        answered.notify_all();

        // Announcing 10 for a 3-byte body lets a test play a transfer that breaks off.
        const auto length = response.announcedLength.value_or((long long) response.body.size());
        std::string head = "HTTP/1.1 " + std::to_string(response.status) +
                           " Status\r\nContent-Length: " + std::to_string(length) +
                           "\r\nContent-Type: application/octet-stream\r\n" + "Connection: close\r\n\r\n";
        sendAll(client, head);
        if (response.beforeBody)
            response.beforeBody();
        sendAll(client, response.body);
        ::shutdown(client, SHUT_WR);
        // Let the client read to the end before the socket closes under it.
        for (pollfd p{client, POLLIN, 0};
             ::poll(&p, 1, 5000) > 0 && ::recv(client, buffer, sizeof buffer, 0) > 0;)
        {
        }
    }

    static void sendAll(int client, const std::string& data)
    {
        size_t sent = 0;
        while (sent < data.size())
        {
            // Without MSG_NOSIGNAL, a client that has hung up would end the test process with
            // SIGPIPE. A send may take only part of the data, hence the loop.
            const auto n = ::send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += (size_t) n;
        }
    }

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    mutable std::mutex mutex;
    std::condition_variable answered;
    std::map<std::string, Response> routes;
    std::vector<std::string> received;
    std::thread thread;
};
