#pragma once

#include <juce_core/juce_core.h>

#include "support/LoopbackSocket.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** An authorisation server of the tests' own on 127.0.0.1: "/authorize" redirects the browser back to
    the program's loopback address with a code, the state and its own origin as issuer (or whatever the
    test wants instead); "/token" checks the PKCE verifier against the challenge of the authorisation
    request and answers with the reply the test scripted; "/token/revoke" is recorded. */
class FakeSignInServer
{
public:
    struct Reply
    {
        int status = 200;
        std::string body;
        std::string extraHeaders;
    };

    FakeSignInServer()
    {
        listener = LoopbackSocket::listen(port);
        thread = std::thread([this] { serve(); });
    }

    ~FakeSignInServer()
    {
        stopping = true;
        release();
        thread.join();
        ::close(listener);
    }

    juce::String origin() const { return "http://127.0.0.1:" + juce::String(port); }

    /** A handler the test replaces between requests while answering threads may still read it: both
        sides take its lock (the socket that orders them is invisible to the thread sanitizer). */
    template <typename F> class SharedHandler
    {
    public:
        explicit SharedHandler(F f) : handler(std::move(f)) {}
        SharedHandler& operator=(F f)
        {
            std::lock_guard guard(lock);
            handler = std::move(f);
            return *this;
        }
        F get() const
        {
            std::lock_guard guard(lock);
            return handler;
        }

    private:
        mutable std::mutex lock;
        F handler;
    };

    /** What "/authorize" adds to the redirect; by default the code, the state and the issuer. */
    SharedHandler<std::function<std::string(const std::string& state, const std::string& origin)>>
        redirectQuery{[](const std::string& state, const std::string& origin)
                      { return "code=the%20code&state=" + state + "&iss=" + origin; }};

    /** The answer of "/token" to a grant (the form body given); by default a refresh token. */
    SharedHandler<std::function<Reply(const std::string& form)>> token{[](const std::string&) {
        return Reply{200, R"({"access_token":"access-1","refresh_token":"refresh-1"})", {}};
    }};

    /** While set, "/token" keeps the client waiting until release() is called. */
    std::atomic<bool> holdToken{false};
    void release()
    {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        changed.notify_all();
    }

    struct Request
    {
        std::string method, target, body;
    };
    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex);
        return received;
    }
    int count(const std::string& path)
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& r : received)
            n += r.target.rfind(path, 0) == 0 &&
                 (r.target.size() == path.size() || r.target[path.size()] == '?');
        return n;
    }
    bool waitFor(const std::function<bool()>& condition, int limitMs = 20000)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(limitMs),
                                [&]
                                {
                                    lock.unlock();
                                    const bool ok = condition();
                                    lock.lock();
                                    return ok;
                                });
    }
    /** The verifier that the token request carried matched the challenge of the authorisation request. */
    std::atomic<bool> verifierMatched{false};

    static std::string param(const std::string& query, const std::string& name)
    {
        for (const auto& piece : juce::StringArray::fromTokens(juce::String(query), "&", ""))
            if (piece.startsWith(juce::String(name) + "="))
                return juce::URL::removeEscapeChars(piece.fromFirstOccurrenceOf("=", false, false))
                    .toStdString();
        return {};
    }

private:
    void serve()
    {
        while (!stopping)
        {
            const int client = LoopbackSocket::acceptWithin(listener, 20);
            if (client >= 0)
            {
                std::thread(
                    [this, client]
                    {
                        answer(client);
                        ::close(client);
                    })
                    .detach();
            }
        }
        // Let the answering threads finish before the members go.
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return active == 0; });
    }

    void answer(int client)
    {
        {
            std::lock_guard lock(mutex);
            ++active;
        }
        handle(client);
        // Told under the lock: the server may be destroyed as soon as the count reaches 0 and the lock is
        // free, so this thread must be done with the condition variable by then.
        std::lock_guard lock(mutex);
        --active;
        changed.notify_all();
    }

    void handle(int client)
    {
        std::string data;
        size_t headEnd = std::string::npos;
        while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
            if (!LoopbackSocket::receiveSome(client, data, 5000))
                return;
        const juce::String head(data.substr(0, headEnd));
        size_t length = 0;
        for (const auto& line : juce::StringArray::fromLines(head))
            if (line.startsWithIgnoreCase("content-length:"))
                length = (size_t) line.fromFirstOccurrenceOf(":", false, false).trim().getLargeIntValue();
        std::string body = data.substr(headEnd + 4);
        while (body.size() < length)
            if (!LoopbackSocket::receiveSome(client, body, 5000))
                return;
        const auto requestLine = head.upToFirstOccurrenceOf("\r\n", false, false);
        Request r{requestLine.upToFirstOccurrenceOf(" ", false, false).toStdString(),
                  requestLine.fromFirstOccurrenceOf(" ", false, false)
                      .upToFirstOccurrenceOf(" ", false, false)
                      .toStdString(),
                  body};
        {
            std::lock_guard lock(mutex);
            received.push_back(r);
        }
        changed.notify_all();

        const std::string path = r.target.substr(0, r.target.find('?'));
        const std::string query =
            r.target.find('?') == std::string::npos ? "" : r.target.substr(r.target.find('?') + 1);
        Reply reply{404, "{}", {}};
        if (path == "/authorize")
        {
            {
                std::lock_guard lock(mutex);
                challenge = param(query, "code_challenge");
            }
            const auto back = param(query, "redirect_uri") + "?" +
                              redirectQuery.get()(param(query, "state"), origin().toStdString());
            reply = {302, "", "Location: " + back + "\r\n"};
        }
        else if (path == "/token")
        {
            if (holdToken)
            {
                std::unique_lock lock(mutex);
                changed.wait_for(lock, std::chrono::seconds(30), [&] { return released || stopping; });
            }
            const auto verifier = param(body, "code_verifier");
            if (!verifier.empty())
            {
                // The challenge is checked with OpenSSL's digest, not the program's own.
                verifierMatched = challengeOf(verifier) == challenge;
            }
            reply = token.get()(body);
        }
        else if (path == "/token/revoke")
            reply = {200, "{}", {}};

        const std::string text = "HTTP/1.1 " + std::to_string(reply.status) +
                                 " Answer\r\nContent-Length: " + std::to_string(reply.body.size()) +
                                 "\r\nContent-Type: application/json\r\n" + reply.extraHeaders +
                                 "Connection: close\r\n\r\n" + reply.body;
        ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
        ::shutdown(client, SHUT_WR);
        for (std::string rest; LoopbackSocket::receiveSome(client, rest, 2000);)
        {
        }
    }

    static std::string challengeOf(const std::string& verifier);

    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Request> received;
    std::string challenge;
    bool released = false;
    int active = 0;
    std::thread thread;
};
