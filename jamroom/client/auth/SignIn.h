#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <mutex>

namespace VeyraAuth
{

class Account;

/** The sign-in server and the jam-room service it issues tokens for, both as origins without a
    trailing slash. Only https origins, or http on the loopback interface, are ever contacted. A
    default-made value names no server at all, so an owner that was never told where to go contacts
    nothing; the program itself is handed `hostedServers`.
    Thread: message (given to an account when it is made) */
struct Servers
{
    juce::String signIn;
    juce::String service;
    /** The jam-room service's socket address; empty for the library's own endpoint. */
    juce::String socket;
};
/** The servers the released program signs in to and plays through. */
Servers hostedServers();
/** Whether requests may go to this origin: https anywhere, http only to this computer. */
bool allowedOrigin(const juce::String& origin);

/** Lets another thread end a running form POST at once. */
class PostCancel
{
public:
    void cancel();
    bool cancelled();

private:
    friend juce::var postForm(const Servers&, const juce::String&, int*, const juce::String&, PostCancel*);
    std::mutex mutex;
    juce::WebInputStream* stream = nullptr;
    bool stopped = false;
};

/** One form POST to the given sign-in server (connection time-out 8000 ms, no redirects followed): the HTTP
    status into status (when a response came) and the body parsed as JSON; void when no connection was
    made, the origin is not allowed or the post was cancelled. Thread: any but the message thread. */
juce::var postForm(const Servers& servers, const juce::String& body, int* status, const juce::String& path,
                   PostCancel* cancel = nullptr);

/** The browser sign-in of one account on a thread of its own ("Tessaro sign-in"); its result is handed
    to the message thread. */
class SignInThread : public juce::Thread
{
public:
    using Done = std::function<void(bool ok, const juce::String& message)>;

    SignInThread(Account* account, Done onDone);
    /** Stops and joins the thread. Thread: message. */
    ~SignInThread() override;

    void run() override;
    /** Asks the flow to end: the wait for the browser, the request read and the code exchange stop at
        once. Thread: any. */
    void requestStop();

    Account* const account;
    const Done onDone;
    PostCancel exchange;
};

/** The whole flow: loopback listener, browser, redirect check, code exchange. True when a refresh token
    was stored; else false with the message for the user. Thread: the sign-in thread. */
bool runSignIn(Account& account, SignInThread& thread, juce::String& message);

/** The computer's host name for the services. */
juce::String hostName();

} // namespace VeyraAuth
