#include "platform/SpeechOutput.h"

#include <juce_events/juce_events.h>

#include <libspeechd.h>

#include <csignal>
#include <deque>
#include <pthread.h>

namespace
{
/** The one connection to speech-dispatcher and the thread that talks to it. Deleted with the framework
    at shutdown. */
class SpeechWorker final : public juce::Thread, private juce::DeletedAtShutdown
{
public:
    SpeechWorker() : juce::Thread("Tessaro speech") { startThread(juce::Thread::Priority::low); }

    ~SpeechWorker() override
    {
        signalThreadShouldExit();
        wakeUp.signal();
        stopThread(2000);
        clearSingletonInstance();
    }

    /** Thread: any. */
    void add(const juce::String& text, bool urgent)
    {
        {
            const juce::ScopedLock lock(queueLock);
            // A listener who cannot keep up wants the latest texts, not a backlog.
            if (queue.size() >= maxQueued)
                queue.pop_front();
            queue.push_back({text, urgent});
        }
        wakeUp.signal();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(SpeechWorker)

private:
    struct Item
    {
        juce::String text;
        bool urgent = false;
    };

    static constexpr size_t maxQueued = 16;

    void run() override
    {
        // A speech service that closes its socket must not take the mixer down with SIGPIPE.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        while (!threadShouldExit())
        {
            Item item;
            if (!take(item))
            {
                wakeUp.wait(500);
                continue;
            }
            say(item);
        }

        disconnect();
    }

    bool take(Item& item)
    {
        const juce::ScopedLock lock(queueLock);
        if (queue.empty())
            return false;
        item = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    // Connecting to a socket nobody listens on costs next to nothing, so every text simply tries; a
    // connection that broke (the service was restarted) is replaced once.
    void say(const Item& item)
    {
        const bool wasConnected = connection != nullptr;
        if (!wasConnected && !connect())
            return;

        if (send(item))
            return;

        disconnect();
        if (wasConnected && connect() && !send(item))
            disconnect();
    }

    bool send(const Item& item)
    {
        return spd_say(connection, item.urgent ? SPD_IMPORTANT : SPD_MESSAGE, item.text.toRawUTF8()) >= 0;
    }

    bool connect()
    {
        // No autospawn: where the desktop runs no speech service, the mixer does not start one.
        char* error = nullptr;
        connection = spd_open2("Tessaro Nomi", "announcements", nullptr, SPD_MODE_SINGLE, nullptr, 0, &error);
        if (error != nullptr)
            free(error);
        return connection != nullptr;
    }

    void disconnect()
    {
        if (connection != nullptr)
            spd_close(connection);
        connection = nullptr;
    }

    juce::CriticalSection queueLock;
    std::deque<Item> queue;
    juce::WaitableEvent wakeUp;
    SPDConnection* connection = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SpeechWorker)
};

JUCE_IMPLEMENT_SINGLETON(SpeechWorker)
} // namespace

void SpeechOutput::speak(const juce::String& text, bool urgent)
{
    if (text.isEmpty())
        return;
    SpeechWorker::getInstance()->add(text, urgent);
}
