#include "platform/SpeechOutput.h"

#include <juce_events/juce_events.h>

#include <libspeechd.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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
        // The worker looks at the exit flag between items and at least every half second: wait for it.
        stopThread(-1);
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

    // Every text tries to connect, so a service started later is found; a connection that broke (the
    // service was restarted) is replaced once.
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
        char* error = nullptr;
        SPDConnectionAddress* address = spd_get_default_address(&error);
        free(error);
        if (address == nullptr)
            return false;

        // The library leaks a little on every open that fails, and where no service runs every text
        // would fail: the socket is tried first, which costs next to nothing.
        if (address->method != SPD_METHOD_UNIX_SOCKET || isListening(address->unix_socket_name))
        {
            // No autospawn: where the desktop runs no speech service, the mixer does not start one.
            error = nullptr;
            connection =
                spd_open2("Tessaro Nomi", "announcements", nullptr, SPD_MODE_SINGLE, address, 0, &error);
            free(error);
        }
        SPDConnectionAddress__free(address);
        return connection != nullptr;
    }

    static bool isListening(const char* socketPath)
    {
        sockaddr_un where{};
        if (socketPath == nullptr || std::strlen(socketPath) >= sizeof(where.sun_path))
            return false;
        where.sun_family = AF_UNIX;
        std::strcpy(where.sun_path, socketPath);

        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            return false;
        const bool listening =
            ::connect(probe, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0;
        ::close(probe);
        return listening;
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
