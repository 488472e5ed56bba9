/*
 * Lets a second copy of the program hand its command line to the one already running, over a Unix
 * socket in the private temporary folder. The listener takes a file lock, binds the socket and
 * starts a thread that reads one message per connection and posts it to the message thread.
 * sendToRunning() is the other side: it derives the same socket path, connects, writes and closes,
 * and the close marks the end of the message. The listener and its thread share one State.
 */
#include "platform/InstanceChannel.h"

#include "platform/PrivateTempFolder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
// Tested before each read, so a text can pass it by less than one read buffer.
constexpr size_t maxMessage = 64 * 1024;

// Both sides must build the same name here, or they never meet. An empty File means there is no
// private folder, and makeAddress() then refuses it.
juce::File socketFile(const juce::String& applicationName)
{
    const auto folder = PrivateTempFolder::get();
    if (folder == juce::File())
        return {};
    // One channel per home folder, like the framework's single-instance lock.
    const auto home = juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName();
    return folder.getChildFile(
        applicationName.retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") +
        "-" + juce::String::toHexString(home.hashCode64()) + ".instance");
}

bool makeAddress(const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName().toStdString();
    // The path has to fit with its terminating zero: with a 108-byte sun_path, 107 bytes pass and
    // 108 do not.
    if (path.empty() || path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}
} // namespace

// Descriptors are -1 while not held. A socket of 0 or more also means that the thread runs and the
// wake pipe is open, which is what the destructor relies on.
struct InstanceChannel::Listener::State
{
    int lock = -1;
    // True only when the lock was refused because someone else holds it, not for other failures.
    bool taken = false;
    int socket = -1;
    // Written by the destructor to end the poll, which has no time limit of its own.
    int wake[2] = {-1, -1};
    juce::File file;
    std::function<void(const juce::String&)> onMessage;
    std::thread thread;
    std::atomic<bool> alive{true};

    void serve(const std::shared_ptr<State>& self)
    {
        for (;;)
        {
            pollfd fds[2] = {{socket, POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            // Looked at before accepting, so a stop request wins over a connection that is
            // waiting.
            if (fds[1].revents != 0)
                return;
            const int peer = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                continue;
            std::string text;
            char buffer[4096];
            // A peer that sends nothing is given up after a second, so it cannot hold the channel.
            pollfd in{peer, POLLIN, 0};
            while (text.size() < maxMessage && ::poll(&in, 1, 1000) > 0)
            {
                const auto n = ::read(peer, buffer, sizeof(buffer));
                if (n <= 0)
                    break;
                text.append(buffer, (size_t) n);
            }
            ::close(peer);
            // A queued message holds the state weakly, so it neither prolongs its life nor calls
            // back after the listener has gone.
            std::weak_ptr<State> weak = self;
            juce::MessageManager::callAsync(
                [weak, message = juce::String::fromUTF8(text.data(), (int) text.size())]
                {
                    if (auto s = weak.lock(); s != nullptr && s->alive && s->onMessage)
                        s->onMessage(message);
                });
        }
    }
};

InstanceChannel::Listener::Listener(const juce::String& applicationName,
                                    std::function<void(const juce::String&)> onMessage)
    : state(std::make_shared<State>())
{
    state->onMessage = std::move(onMessage);
    state->file = socketFile(applicationName);
    sockaddr_un address;
    if (!makeAddress(state->file, address))
        return;
    // The lock goes with its process, however that ends; whoever holds it owns the socket, so a socket
    // still there was left by a copy that crashed.
    const auto lockPath = state->file.getFullPathName() + ".lock";
    state->lock = ::open(lockPath.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (state->lock < 0)
        return;
    // Does not wait: a held lock fails at once with EWOULDBLOCK, the sign of another running copy.
    if (::flock(state->lock, LOCK_EX | LOCK_NB) != 0)
    {
        state->taken = errno == EWOULDBLOCK;
        ::close(state->lock);
        state->lock = -1;
        return;
    }
    ::unlink(address.sun_path);
    state->socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // On failure the lock stays held until the destructor, while the socket goes back to -1 so
    // that isListening() says no.
    if (state->socket < 0 || ::bind(state->socket, (const sockaddr*) &address, sizeof(address)) != 0 ||
        ::listen(state->socket, 4) != 0 || ::pipe2(state->wake, O_CLOEXEC) != 0)
    {
        if (state->socket >= 0)
            ::close(state->socket);
        state->socket = -1;
        return;
    }
    state->thread = std::thread([s = state] { s->serve(s); });
}

// The order matters: the thread is joined before its descriptors close, and the lock goes last.
// Were it released before the unlink, a new copy could bind its socket and have it removed here.
InstanceChannel::Listener::~Listener()
{
    state->alive = false;
    if (state->socket < 0)
    {
        if (state->lock >= 0)
            ::close(state->lock);
        return;
    }
    const char stop = 1;
    [[maybe_unused]] const auto written = ::write(state->wake[1], &stop, 1);
    state->thread.join();
    ::close(state->socket);
    ::close(state->wake[0]);
    ::close(state->wake[1]);
    ::unlink(state->file.getFullPathName().toRawUTF8());
    ::close(state->lock);
}

bool InstanceChannel::Listener::isListening() const noexcept
{
    return state->socket >= 0;
}

bool InstanceChannel::Listener::anotherCopyRuns() const noexcept
{
    return state->taken;
}

// True means that the whole text was handed to the socket, not that the other copy has acted on
// it. An empty command line still connects and arrives as an empty message.
bool InstanceChannel::sendToRunning(const juce::String& applicationName, const juce::String& commandLine)
{
    sockaddr_un address;
    if (!makeAddress(socketFile(applicationName), address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool sent = ::connect(fd, (const sockaddr*) &address, sizeof(address)) == 0;
    const auto text = commandLine.toStdString();
    size_t done = 0;
    while (sent && done < text.size())
    {
        // MSG_NOSIGNAL turns a listener that has gone into an error return instead of a SIGPIPE. A
        // send may take part of the text, hence the loop.
        const auto n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            sent = false;
        else
            done += (size_t) n;
    }
    ::close(fd);
    return sent;
}
