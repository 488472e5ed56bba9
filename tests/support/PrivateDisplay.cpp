#include "support/PrivateDisplay.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

PrivateDisplay::PrivateDisplay()
{
    if (std::getenv("TESSARO_TEST_SHARED_DISPLAY") != nullptr)
        return;

    int fds[2];
    if (pipe(fds) != 0)
        return;

    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
        // The read end goes first: when it is fd 3 itself, closing it after the dup2 would close the
        // write end that Xvfb reports on.
        close(fds[0]);
        if (fds[1] != 3)
        {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        const int devNull = open("/dev/null", O_WRONLY);
        if (devNull >= 0)
        {
            dup2(devNull, 1);
            dup2(devNull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
               "-noreset", (char*) nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0)
    {
        close(fds[0]);
        return;
    }

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0)
    {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(fds[0]);

    if (number.empty())
    {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);

    // Xvfb names its display before it serves clients, and a SIGTERM in that window is forgotten when
    // the server enters its loop, so a short test run left the destructor waiting for ever. The
    // connection set-up is answered only from inside the loop: once it is, the server can be ended.
    if (Display* probe = XOpenDisplay((":" + number).c_str()))
        XCloseDisplay(probe);
}

PrivateDisplay::~PrivateDisplay()
{
    if (pid <= 0)
        return;
    // The server sees a termination signal only when it next wakes; one that lands just before it goes
    // to sleep waits for its ten-minute timeout. The signal is sent again until it ends.
    for (int i = 0; i < 200; ++i)
    {
        kill(pid, SIGTERM);
        for (int j = 0; j < 10; ++j)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
            usleep(10000);
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}
