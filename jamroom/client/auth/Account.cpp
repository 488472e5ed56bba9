/*
 * Holds the refresh token of one account, trades it for access tokens and has given-up tokens
 * revoked by a background thread. The account's lock guards the token and its stored flag, while
 * refreshMutex lets one exchange run at a time. The lock is not held during the network request,
 * so the token can change meanwhile; fetchAccessToken therefore compares it again before acting on
 * the reply.
 */
#include "jamroom/client/auth/Account.h"

#include "jamroom/client/auth/Pkce.h"
#include "jamroom/client/auth/SignIn.h"
#include "jamroom/client/auth/TokenFile.h"

#include <cstring>

namespace VeyraAuth
{

/** Sends the revocations of given-up tokens, one after the other, off the message thread. */
class Account::Revoker : public juce::Thread
{
public:
    explicit Revoker(const Servers& to) : juce::Thread("Tessaro sign-out"), servers(to) {}
    ~Revoker() override
    {
        // The order matters: the exit flag is set first, so that once the running request is
        // cancelled or the wait is woken, the loop ends. stopThread(-1) then waits without limit,
        // because run uses the members destroyed next. Tokens still queued are not sent.
        signalThreadShouldExit();
        post.cancel();
        wake.signal();
        stopThread(-1);
    }

    void add(const juce::String& token)
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            waiting.push_back(token);
        }
        // Signalled after the push, so the woken thread finds the token. The thread starts with
        // the first token, not with the object.
        wake.signal();
        if (!isThreadRunning())
            startThread();
    }

    void run() override
    {
        while (!threadShouldExit())
        {
            juce::String token;
            {
                const std::lock_guard<std::mutex> guard(mutex);
                if (!waiting.empty())
                {
                    token = waiting.front();
                    waiting.pop_front();
                }
            }
            // An empty token stands for an empty queue, which works because revokeLater never
            // passes one on.
            if (token.isEmpty())
            {
                // The event stays signalled until a wait consumes it, so an add between the queue
                // check and this wait is not missed.
                wake.wait(-1);
                continue;
            }
            int status = 0;
            // The answer does not matter: the local sign-out is complete whatever the server says.
            postForm(servers, "refresh_token=" + percentEncode(token), &status, "/token/revoke", &post);
        }
    }

private:
    const Servers servers;
    std::mutex mutex;
    std::deque<juce::String> waiting;
    juce::WaitableEvent wake;
    PostCancel post;
};

Account::Account(const Servers& to) : servers(to) {}

Account::~Account()
{
    // Both threads are ended in the destructor's body, while the locks and the token still exist.
    if (signInThread != nullptr)
        signInThread->requestStop();
    signInThread.reset();
    revoker.reset();
}

juce::String Account::token() const
{
    const juce::ScopedLock guard(lock);
    return refreshToken;
}

// The caller must hold the account's lock, so that the token, its flag and the saved copy change
// together. An empty token records the signed-out state.
void Account::storeTokenLocked(const juce::String& newToken)
{
    refreshToken = newToken;
    tokenStored = newToken.isNotEmpty();
    saveRefreshToken(newToken);
}

void Account::revokeLater(const juce::String& token)
{
    if (token.isEmpty())
        return;
    if (revoker == nullptr)
        revoker = std::make_unique<Revoker>(servers);
    revoker->add(token);
}

std::unique_ptr<Account> loadAccount(const Servers& servers)
{
    auto account = std::make_unique<Account>(servers);
    // The guard refers to a lock inside the account. Returning moves only the pointer, so the
    // account is still alive when the guard releases it.
    const juce::ScopedLock guard(account->lock);
    account->refreshToken = loadRefreshToken();
    account->tokenStored = account->refreshToken.isNotEmpty();
    return account;
}

void replaceAccount(std::unique_ptr<Account>& holder, std::unique_ptr<Account> next)
{
    // The holder has the new account before the old one is destroyed, so it does not point to an
    // account being torn down while the old threads are joined.
    std::unique_ptr<Account> old = std::exchange(holder, std::move(next));
    old.reset(); // the destructor stops and joins its threads
}

// Returns the length of the access token written to buffer, 0 when there is no usable refresh
// token, and -1 when this attempt gave nothing but a later one may.
int fetchAccessToken(Account& account, char* buffer, size_t capacity)
{
    // Taken before the token is read: a second caller waits and then starts from the rotated
    // token, not from the one just spent.
    const std::lock_guard<std::mutex> oneAtATime(account.refreshMutex);
    const juce::String refresh = account.token();
    if (refresh.isEmpty())
        return 0;

    int status = 0;
    const juce::var reply = postForm(
        account.servers,
        "grant_type=refresh_token&refresh_token=" + percentEncode(refresh) +
            "&client_id=tessaro-nomi&resource=" + percentEncode(account.servers.service) + "&scope=link",
        &status, "/token");

    const juce::String access = reply.isObject() ? reply["access_token"].toString() : juce::String();
    if (reply.isObject() && reply["access_token"].isString() && access.isNotEmpty())
    {
        // A reply without a new refresh token leaves the current one in use.
        const juce::String rotated =
            reply["refresh_token"].isString() ? reply["refresh_token"].toString() : "";
        {
            const juce::ScopedLock guard(account.lock);
            // A sign-out or a new sign-in while the request ran wins over this answer.
            if (account.refreshToken != refresh)
                return -1;
            if (rotated.isNotEmpty())
                account.storeTokenLocked(rotated);
        }
        const std::string bytes = access.toStdString();
        // The terminator needs a byte too: a token of 100 bytes needs a capacity of 101. A rotated
        // refresh token is already stored by then, so a too-small buffer does not lose it.
        if (bytes.size() + 1 > capacity)
            return -1;
        std::memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = '\0';
        return (int) bytes.size();
    }

    // Only an answer saying the token itself is no good signs the user out; a malformed request, a
    // server fault or a refused scope leaves the token for the next attempt.
    const bool tokenRejected =
        (status == 400 || status == 401) && reply.isObject() && reply["error"].toString() == "invalid_grant";
    if (tokenRejected)
    {
        const juce::ScopedLock guard(account.lock);
        if (account.refreshToken != refresh)
            return -1;
        account.storeTokenLocked({});
        return 0;
    }
    return -1;
}

} // namespace VeyraAuth
