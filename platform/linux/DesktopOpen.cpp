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

void DesktopOpen::revealFile(const juce::File& file, std::function<void(bool opened)> done)
{
    const auto tell = [done](bool opened)
    {
        juce::MessageManager::callAsync(
            [done, opened]
            {
                if (done)
                    done(opened);
            });
    };
    if (!file.existsAsFile())
    {
        tell(false);
        return;
    }
    const std::string path = file.getParentDirectory().getFullPathName().toStdString();
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(path.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
    {
        tell(false);
        return;
    }
    // The opener's exit status is the only word the desktop gives on whether anything opened; it is
    // waited for off the message thread.
    std::thread(
        [child, tell]
        {
            int status = 0;
            const bool ended = waitpid(child, &status, 0) == child;
            tell(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        })
        .detach();
}
