#include "platform/ThreadState.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int ThreadState::currentId() noexcept
{
    return (int) ::syscall(SYS_gettid);
}

bool ThreadState::isReadyToRun(int threadId) noexcept
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", threadId);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const auto got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0)
        return false;
    text[got] = 0;
    // The state follows the thread's name in parentheses, and the name may hold any character.
    const char* nameEnd = std::strrchr(text, ')');
    return nameEnd != nullptr && nameEnd[1] == ' ' && nameEnd[2] == 'R';
}
