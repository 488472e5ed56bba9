#include "platform/SpawnedProcess.h"

#include "platform/linux/ArgumentVector.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

extern char** environ;

SpawnedProcess::~SpawnedProcess()
{
    if (child <= 0 || ended)
        return;
    collect(false);
    if (!ended)
        std::thread(
            [pid = child]
            {
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
}

bool SpawnedProcess::start(const juce::StringArray& arguments, Output output)
{
    if (child > 0 || arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the child is given is made here, in this process, before it exists.
    ArgumentVector argv(arguments);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    bool ready = true;
    if (output == Output::discarded)
        ready = posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0 &&
                posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO) == 0;
    pid_t started = 0;
    // The C library reports a program it could not run (not found, not executable) here, having
    // collected the child it made for it.
    const bool spawned =
        ready && posix_spawnp(&started, argv.program(), &actions, nullptr, argv.get(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!spawned)
        return false;
    child = started;
    return true;
}

void SpawnedProcess::collect(bool wait)
{
    if (child <= 0 || ended)
        return;
    int s = 0;
    pid_t r;
    do
        r = ::waitpid(child, &s, wait ? 0 : WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == child)
    {
        ended = true;
        status = s;
    }
    else if (r < 0)
    {
        // Collected by someone else: its status is lost, and nothing says it succeeded.
        ended = true;
        status = -1;
    }
}

bool SpawnedProcess::isRunning()
{
    collect(false);
    return child > 0 && !ended;
}

bool SpawnedProcess::endedWithError()
{
    collect(false);
    return ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

bool SpawnedProcess::waitForSuccess()
{
    collect(true);
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
