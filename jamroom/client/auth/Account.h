#pragma once

#include <juce_core/juce_core.h>

#include "jamroom/client/auth/SignIn.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace VeyraAuth
{

class SignInThread;
class Account;
std::unique_ptr<Account> loadAccount(const Servers& servers);

/** The signed-in account of one main window: the refresh token in memory (and in the token file), the
    sign-in thread of the current or last sign-in, and the background revocation of tokens given up.

    The lock guards the token alone and is never held through a network request; `hasToken` reads a
    flag that follows the token, so the message thread never waits for a token refresh.

    Thread: any (see each member)
*/
class Account
{
public:
    /** An account that signs in to, and asks tokens of, these servers alone. */
    explicit Account(const Servers& servers);
    /** Stops and joins the sign-in thread and the revocations. Thread: message. */
    ~Account();

    /** Whether a refresh token is stored, without the lock. Thread: any. */
    bool hasToken() const noexcept { return tokenStored.load(); }
    /** A copy of the token. Thread: any. */
    juce::String token() const;
    /** Makes the token the account's and writes (or, when empty, deletes) the token file. The caller holds
        the lock. Thread: any. */
    void storeTokenLocked(const juce::String& newToken);
    /** Asks the sign-in server, on the revocation thread, to forget a token the user gave up. The message
        thread never waits for it. Thread: message. */
    void revokeLater(const juce::String& token);

    /** Where this account signs in and what its tokens are for; never changed after construction, so
        every thread reads it without the lock. */
    const Servers servers;
    /** Guards `refreshToken`. */
    juce::CriticalSection lock;
    /** The stored refresh token; empty means signed out. Written only through storeTokenLocked. */
    juce::String refreshToken;
    /** The sign-in thread of the current or last sign-in. Thread: message. */
    std::unique_ptr<SignInThread> signInThread;
    /** Keeps refreshes of the access token one at a time; taken only by the library's thread. */
    std::mutex refreshMutex;

private:
    friend std::unique_ptr<Account> loadAccount(const Servers&);
    class Revoker;
    std::atomic<bool> tokenStored{false};
    std::unique_ptr<Revoker> revoker;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Account)
};

/** A new record for these servers holding the token read from the token file. Thread: message. */
std::unique_ptr<Account> loadAccount(const Servers& servers);
/** Puts next into the holder; the old record's sign-in thread is stopped and joined before it goes.
    Thread: message. */
void replaceAccount(std::unique_ptr<Account>& holder, std::unique_ptr<Account> next);

/** The token callback's work: a fresh access token for the jam-room service from the stored refresh
    token, written with a terminating zero into the buffer. Returns its length, 0 signed out (no token,
    or the server said the token is no good), -1 when no token could be had now.
    Thread: the library's service thread. */
int fetchAccessToken(Account& account, char* buffer, size_t capacity);

} // namespace VeyraAuth
