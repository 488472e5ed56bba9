#include "platform/Relaunch.h"

#include "platform/linux/ArgumentVector.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{
// Runs in the forked helper, so only calls that are safe after a fork in a threaded process.
[[noreturn]] void waitThenExec(pid_t watched, const char* path, char* const* argv, int maxFd)
{
    const int pidfd = (int) ::syscall(SYS_pidfd_open, watched, 0);
    if (pidfd >= 0)
    {
        pollfd p{pidfd, POLLIN, 0};
        while (::poll(&p, 1, -1) < 0 && errno == EINTR)
        {
        }
        ::close(pidfd);
    }
    else
    {
        const timespec step{0, 50 * 1000 * 1000};
        while (::kill(watched, 0) == 0 || errno == EPERM)
            ::nanosleep(&step, nullptr);
    }
    // Nothing of the old copy (devices, sockets, files) reaches the new one.
    for (int fd = 3; fd < maxFd; ++fd)
        ::close(fd);
    ::execv(path, argv);
    ::_exit(127);
}
} // namespace

bool Relaunch::afterExit(int processId, const juce::File& executable, const juce::StringArray& arguments)
{
    if (processId <= 0 || !executable.existsAsFile())
        return false;

    // Everything the helper needs is made before the fork.
    juce::StringArray all{executable.getFullPathName()};
    all.addArray(arguments);
    ArgumentVector argv(all);
    const long openMax = ::sysconf(_SC_OPEN_MAX);
    const int maxFd = openMax > 0 && openMax < 65536 ? (int) openMax : 65536;

    const pid_t first = ::fork();
    if (first < 0)
        return false;
    if (first == 0)
    {
        // The first child only detaches the helper (new session, re-parented to init) and ends, so
        // the helper is nobody's zombie and outlives us.
        ::setsid();
        const pid_t helper = ::fork();
        if (helper == 0)
            waitThenExec((pid_t) processId, argv.program(), argv.get(), maxFd);
        ::_exit(helper < 0 ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
