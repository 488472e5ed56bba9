/*
 * Signs a user in through the desktop's browser and stores the refresh token. SignInThread runs
 * runSignIn on its own thread, which listens on a loopback port, opens the authorize address,
 * waits for the redirect carrying its state and trades the code for a token through postForm. Only
 * then does it take the account's lock, to store the token. A stop from another thread works in
 * two ways: the thread's exit flag is polled in the waiting loops, and PostCancel breaks off a
 * request under way.
 */
#include "jamroom/client/auth/SignIn.h"

#include "engine/OutsideJson.h"
#include "jamroom/client/auth/Account.h"
#include "jamroom/client/auth/Pkce.h"
#include "platform/SpawnedProcess.h"

#include <juce_events/juce_events.h>

#include <map>

namespace VeyraAuth
{

Servers hostedServers()
{
    return {"https://account.tessaronomi.app", "https://jam.tessaronomi.app", {}};
}

bool allowedOrigin(const juce::String& origin)
{
    if (origin.startsWith("https://"))
        return origin.length() > 8;
    for (const char* local : {"http://127.0.0.1", "http://localhost", "http://[::1]"})
    {
        const juce::String prefix(local);
        if (origin == prefix || origin.startsWith(prefix + ":"))
            return true;
    }
    return false;
}

void PostCancel::cancel()
{
    // The stream is cancelled under the mutex, so postForm cannot unregister and destroy it
    // meanwhile. The stopped flag is never reset: a later post with the same object returns
    // without sending.
    const std::lock_guard<std::mutex> guard(mutex);
    stopped = true;
    if (stream != nullptr)
        stream->cancel();
}

bool PostCancel::cancelled()
{
    const std::lock_guard<std::mutex> guard(mutex);
    return stopped;
}

juce::var postForm(const Servers& servers, const juce::String& body, int* status, const juce::String& path,
                   PostCancel* cancel)
{
    const auto base = servers.signIn;
    if (!allowedOrigin(base))
        return {};
    const juce::URL url = juce::URL(base + path).withPOSTData(body);
    juce::WebInputStream stream(url, true);
    // A token endpoint that answers with a redirect is not followed: the form carries secrets.
    stream.withExtraHeaders("Content-Type: application/x-www-form-urlencoded\r\n")
        .withConnectionTimeout(8000)
        .withNumRedirectsToFollow(0);
    if (cancel != nullptr)
    {
        // Checking stopped and registering the stream happen under one lock. A cancel therefore
        // comes either before, and nothing is sent, or after, and finds the stream to cancel.
        const std::lock_guard<std::mutex> guard(cancel->mutex);
        if (cancel->stopped)
            return {};
        cancel->stream = &stream;
    }
    // The mutex is free while the request runs; otherwise cancel would have to wait for the very
    // request it is meant to end.
    const bool connected = stream.connect(nullptr);
    juce::String text;
    if (connected)
    {
        if (status != nullptr)
            *status = stream.getStatusCode();
        text = stream.readEntireStreamAsString();
    }
    if (cancel != nullptr)
    {
        // The stream lives on this stack, so the pointer must be cleared before the function
        // returns. After a cancel the text may be cut short, so it is dropped and not parsed.
        const std::lock_guard<std::mutex> guard(cancel->mutex);
        cancel->stream = nullptr;
        if (cancel->stopped)
            return {};
    }
    return connected ? OutsideJson::parse(text) : juce::var();
}

juce::String hostName()
{
    return juce::SystemStats::getComputerName();
}

SignInThread::SignInThread(Account* a, Done done)
    : juce::Thread("Tessaro sign-in"), account(a), onDone(std::move(done))
{
}

SignInThread::~SignInThread()
{
    // The join has to happen in this destructor, because run uses members of this class that are
    // gone by the time the base destructor runs. The -1 waits without limit instead of killing the
    // thread, and the request to stop before it keeps that wait short.
    requestStop();
    stopThread(-1);
}

void SignInThread::requestStop()
{
    signalThreadShouldExit();
    exchange.cancel();
}

void SignInThread::run()
{
    juce::String message;
    const bool ok = account != nullptr && runSignIn(*account, *this, message);
    // The callback and its values are copied, since this object may be destroyed before the
    // message thread gets to them. A cancelled sign-in is reported too, with ok false.
    if (onDone)
        juce::MessageManager::callAsync([done = onDone, ok, message] { done(ok, message); });
}

namespace
{

/** Query parameters of the redirect: names compared without regard to case, the last value winning. */
struct Query
{
    std::map<juce::String, juce::String> values;

    explicit Query(const juce::String& query)
    {
        for (const auto& piece : juce::StringArray::fromTokens(query, "&", ""))
        {
            if (piece.isEmpty())
                continue;
            const int eq = piece.indexOfChar('=');
            const auto name = (eq < 0 ? piece : piece.substring(0, eq)).toLowerCase();
            // A piece without "=" becomes a name with an empty value, which the lookup below does
            // not tell from a missing name.
            values[name] = eq < 0 ? juce::String() : percentDecode(piece.substring(eq + 1));
        }
    }

    juce::String operator[](const char* name) const
    {
        const auto it = values.find(juce::String(name).toLowerCase());
        return it != values.end() ? it->second : juce::String();
    }
};

// Looks at the request line alone: "GET /cb?code=x&state=y HTTP/1.1" gives "code=x&state=y". The
// path is not checked; runSignIn goes by the state.
juce::String queryOf(const juce::String& request)
{
    const int lineEnd = request.indexOf("\r\n");
    const auto line = lineEnd < 0 ? request : request.substring(0, lineEnd);
    const int get = line.indexOf("GET ");
    if (get < 0)
        return {};
    const auto rest = line.substring(get + 4);
    const int space = rest.indexOfChar(' ');
    const auto target = space < 0 ? rest : rest.substring(0, space);
    const int question = target.indexOfChar('?');
    return question < 0 ? juce::String() : target.substring(question + 1);
}

/** Reads the browser's request head, in steps short enough to notice a stop. */
juce::String readRequest(juce::StreamingSocket& connection, juce::Thread& thread)
{
    juce::MemoryBlock bytes;
    // At most 8 reads of up to 2047 bytes, 16376 in all, with up to 2 s of waiting before each, so
    // a silent or endless sender cannot hold up the sign-in for good. What has arrived by then is
    // returned, even if the head is incomplete.
    for (int attempt = 0; attempt < 8 && connection.isConnected(); ++attempt)
    {
        if (bytes.toString().contains("\r\n\r\n"))
            break;
        int ready = 0;
        for (int waited = 0; waited < 2000 && ready == 0 && !thread.threadShouldExit(); waited += 100)
            ready = connection.waitUntilReady(true, 100);
        if (ready != 1)
            break;
        char buffer[2047];
        const int n = connection.read(buffer, (int) sizeof buffer, false);
        if (n <= 0)
            break;
        bytes.append(buffer, (size_t) n);
    }
    return juce::String::fromUTF8(static_cast<const char*>(bytes.getData()), (int) bytes.getSize());
}

void answer(juce::StreamingSocket& connection, const juce::String& status, const juce::String& sentence)
{
    const juce::String page = "<!doctype html><meta charset=utf-8><title>Tessaro</title>"
                              "<body style=\"font:16px -apple-system,sans-serif;text-align:center;"
                              "margin-top:20vh\">" +
                              sentence + "</body>";
    // Content-Length counts bytes, not characters, so the length is taken from the UTF-8 form.
    const auto pageBytes = page.toStdString();
    const auto text =
        ("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         juce::String((int) pageBytes.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n")
            .toStdString() +
        pageBytes;
    connection.write(text.data(), (int) text.size());
    connection.close();
}

/** Opens the address in the desktop's browser through xdg-open, the address as one argument and no
    shell in between. The browser's own messages are not ours to show. */
bool openBrowser(const juce::String& address, SpawnedProcess& opener)
{
    return opener.start({"xdg-open", address}, SpawnedProcess::Output::discarded);
}

} // namespace

bool runSignIn(Account& account, SignInThread& thread, juce::String& message)
{
    juce::StreamingSocket listener;
    // Port 0 lets the system pick a free port. Listening starts before the browser is opened,
    // because the redirect address needs the port and the answer may come quickly.
    if (!listener.createListener(0, "127.0.0.1"))
    {
        message = "No local port is free for the sign-in.";
        return false;
    }
    const int port = listener.getBoundPort();
    // The browser is given only the challenge made from the verifier; the verifier itself goes out
    // with the code exchange, which ties the code to this sign-in.
    const juce::String verifier = randomText(64);
    const juce::String state = randomText(32);
    const juce::String redirect = "http://127.0.0.1:" + juce::String(port) + "/cb";
    const juce::String base = account.servers.signIn;

    juce::StringArray parameters;
    const auto add = [&](const char* name, const juce::String& value) {
        parameters.add(value.isEmpty() ? percentEncode(name)
                                       : percentEncode(name) + "=" + percentEncode(value));
    };
    add("client_id", "tessaro-nomi");
    add("redirect_uri", redirect);
    add("code_challenge", pkceChallenge(verifier));
    add("code_challenge_method", "S256");
    add("state", state);
    add("device_name", hostName().substring(0, 60));
    const juce::String address = base + "/authorize?" + parameters.joinIntoString("&");

    SpawnedProcess opener;
    if (!allowedOrigin(base) || !openBrowser(address, opener))
    {
        message = "The browser could not be opened.";
        return false;
    }

    const juce::String done = "You are signed in to Tessaro. You can close this tab.";
    const juce::String notDone =
        "The sign-in was not completed. You can close this tab and try again in Tessaro.";

    // Every connection is served until the one carrying this sign-in's state arrives: a browser may ask
    // for the site icon or preload the page first.
    for (int wait = 0; wait < 1800; ++wait)
    {
        if (thread.threadShouldExit())
        {
            message = "Sign-in cancelled.";
            return false;
        }
        if (listener.waitUntilReady(true, 100) != 1)
        {
            // xdg-open that found no way to open the address (or was not there) ends with a fault.
            if (opener.endedWithError())
            {
                message = "The browser could not be opened.";
                return false;
            }
            continue;
        }
        std::unique_ptr<juce::StreamingSocket> connection(listener.waitForNextConnection());
        if (connection == nullptr)
            continue;
        const Query query(queryOf(readRequest(*connection, thread)));
        // A missing state reads as empty and so never equals the 32 characters made above. Such a
        // request gets its 404 and the wait goes on.
        if (query["state"] != state)
        {
            answer(*connection, "404 Not Found", notDone);
            continue;
        }

        // The state matched, so the attempt ends here, one way or the other. The iss value must
        // name the server that was asked, so that a code from a different issuer is not sent to
        // it.
        if (query["iss"] != base || query["code"].isEmpty())
        {
            answer(*connection, "200 OK", notDone);
            message = query["error"] == "access_denied" ? "The sign-in was declined."
                                                        : "The sign-in was not completed.";
            return false;
        }

        int status = 0;
        // OAuth wants the same redirect_uri here as in the authorize address. The verifier needs
        // no encoding, as randomText draws from unreserved characters alone.
        const juce::var reply = postForm(
            account.servers,
            "grant_type=authorization_code&client_id=tessaro-nomi&code=" + percentEncode(query["code"]) +
                "&code_verifier=" + verifier + "&redirect_uri=" + percentEncode(redirect),
            &status, "/token", &thread.exchange);
        const juce::String refresh = reply.isObject() && reply["refresh_token"].isString()
                                         ? reply["refresh_token"].toString()
                                         : juce::String();
        // A failed or cancelled post gives a void reply and thus an empty token, handled like a
        // refusal. A stop that comes after the reply still counts: the token is then not stored.
        if (refresh.isEmpty() || thread.threadShouldExit())
        {
            // The page tells the truth: the sign-in holds only once the code was exchanged.
            answer(*connection, "200 OK", notDone);
            message =
                thread.threadShouldExit() ? "Sign-in cancelled." : "The service did not accept the sign-in.";
            return false;
        }
        {
            // Taken only now that the network request is over, and released before the page is
            // written, so other users of the token wait for the store alone.
            const juce::ScopedLock guard(account.lock);
            account.storeTokenLocked(refresh);
        }
        answer(*connection, "200 OK", done);
        message = {};
        return true;
    }
    message = "Sign-in timed out.";
    return false;
}

} // namespace VeyraAuth
