#include "platform/SpeechOutput.h"

#include <juce_events/juce_events.h>

#include <libspeechd.h>

#include <csignal>
#include <cstring>
#include <deque>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
/** The connection to speech-dispatcher, made on the worker when a text comes. */
class DesktopVoice final : public SpeechOutput::Voice
{
public:
    DesktopVoice() = default;
    ~DesktopVoice() override { disconnect(); }

    // Every text tries to connect, so a service started later is found; a connection that broke (the
    // service was restarted) is replaced once.
    void say(const juce::String& text, bool urgent) override
    {
        const bool wasConnected = connection != nullptr;
        if (!wasConnected && !connect())
            return;

        if (send(text, urgent))
            return;

        disconnect();
        if (wasConnected && connect() && !send(text, urgent))
            disconnect();
    }

    void stop() override
    {
        const std::lock_guard<std::mutex> lock(socketLock);
        stopping = true;
        // Whatever waits on the socket returns at once; the worker closes it itself.
        if (activeSocket >= 0)
            ::shutdown(activeSocket, SHUT_RDWR);
    }

private:
    // A service that has answered within this time is taken for a live one.
    static constexpr int probeReplyMs = 2000;

    bool send(const juce::String& text, bool urgent)
    {
        return spd_say(connection, urgent ? SPD_IMPORTANT : SPD_MESSAGE, text.toRawUTF8()) >= 0;
    }

    bool connect()
    {
        char* error = nullptr;
        SPDConnectionAddress* address = spd_get_default_address(&error);
        free(error);
        if (address == nullptr)
            return false;

        // The library leaks a little on every open that fails and waits for a hung service without end,
        // and where no service runs every text would fail: the socket is asked first, which costs next to
        // nothing and can be given up when the output goes.
        if (address->method != SPD_METHOD_UNIX_SOCKET || answers(address->unix_socket_name))
        {
            // No autospawn: where the desktop runs no speech service, the mixer does not start one.
            error = nullptr;
            connection =
                spd_open2("Tessaro Nomi", "announcements", nullptr, SPD_MODE_SINGLE, address, 0, &error);
            free(error);
        }
        SPDConnectionAddress__free(address);

        if (connection != nullptr && !watch(connection->socket))
            disconnect();
        return connection != nullptr;
    }

    /** True when a speech service listens at the path and answers a harmless question in time. */
    bool answers(const char* socketPath)
    {
        sockaddr_un where{};
        if (socketPath == nullptr || std::strlen(socketPath) >= sizeof(where.sun_path))
            return false;
        where.sun_family = AF_UNIX;
        std::strcpy(where.sun_path, socketPath);

        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (probe < 0)
            return false;
        bool answered = false;
        if (watch(probe) && ::connect(probe, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) == 0)
        {
            static constexpr char question[] = "HISTORY GET CLIENT_ID\r\nQUIT\r\n";
            if (::send(probe, question, sizeof(question) - 1, MSG_NOSIGNAL) == (ssize_t) sizeof(question) - 1)
            {
                pollfd reply{probe, POLLIN, 0};
                char first = 0;
                answered = ::poll(&reply, 1, probeReplyMs) > 0 && (reply.revents & POLLIN) != 0 &&
                           ::recv(probe, &first, 1, 0) == 1;
            }
        }
        unwatch();
        ::close(probe);
        return answered;
    }

    /** The socket that stop() shuts down; false when the output is already going. */
    bool watch(int socket)
    {
        const std::lock_guard<std::mutex> lock(socketLock);
        activeSocket = stopping ? -1 : socket;
        return !stopping;
    }

    void unwatch()
    {
        const std::lock_guard<std::mutex> lock(socketLock);
        activeSocket = -1;
    }

    void disconnect()
    {
        if (connection == nullptr)
            return;
        unwatch();
        spd_close(connection);
        connection = nullptr;
    }

    SPDConnection* connection = nullptr;
    std::mutex socketLock;
    int activeSocket = -1;
    bool stopping = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DesktopVoice)
};
} // namespace

/** The thread that hands the queued texts to the voice one by one. */
class SpeechOutput::Worker final : public juce::Thread
{
public:
    explicit Worker(std::unique_ptr<Voice> v) : juce::Thread("Tessaro speech"), voice(std::move(v))
    {
        startThread(juce::Thread::Priority::low);
    }

    ~Worker() override
    {
        {
            const juce::ScopedLock lock(queueLock);
            queue.clear();
        }
        signalThreadShouldExit();
        if (voice != nullptr)
            voice->stop();
        wakeUp.signal();
        // The voice no longer waits on the service, so the worker is back at its flag soon: wait for it.
        stopThread(-1);
    }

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

private:
    struct Item
    {
        juce::String text;
        bool urgent = false;
    };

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
                wakeUp.wait(-1);
                continue;
            }
            if (voice != nullptr)
                voice->say(item.text, item.urgent);
        }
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

    const std::unique_ptr<Voice> voice;
    juce::CriticalSection queueLock;
    std::deque<Item> queue;
    juce::WaitableEvent wakeUp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Worker)
};

std::unique_ptr<SpeechOutput::Voice> SpeechOutput::desktopVoice()
{
    return std::make_unique<DesktopVoice>();
}

SpeechOutput::SpeechOutput(std::unique_ptr<Voice> voice) : worker(std::make_unique<Worker>(std::move(voice)))
{
}

SpeechOutput::~SpeechOutput() = default;

void SpeechOutput::speak(const juce::String& text, bool urgent)
{
    if (text.isEmpty())
        return;
    worker->add(text, urgent);
}
