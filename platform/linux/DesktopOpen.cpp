#include "platform/DesktopOpen.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;

bool DesktopOpen::openFile(const juce::File& file)
{
    if (!file.existsAsFile())
        return false;
    const std::string path = file.getFullPathName().toStdString();
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    // The handler runs on by itself; its end is collected off the message thread so it leaves no zombie.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}
