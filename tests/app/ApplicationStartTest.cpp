#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include "support/DisplayLock.h"

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
bool windowTitled(const juce::String& title)
{
    juce::ChildProcess tree;
    if (!tree.start("xwininfo -root -tree"))
        return false;
    return tree.readAllProcessOutput().contains("\"" + title + "\"");
}
} // namespace

TEST(ApplicationStart, OpensItsWindowUnderTheDisplayAndQuitsCleanly)
{
    if (juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display (ctest runs under xvfb-run)";

    // The window takes the keyboard focus from other tests' windows.
    DisplayLock displayLock;
    juce::TemporaryFile home;
    ASSERT_TRUE(home.getFile().createDirectory());
    const auto homePath = home.getFile().getFullPathName().toStdString();
    setenv("HOME", homePath.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (homePath + "/.config").c_str(), 1);
    // The program stays off the network: its automatic update check is switched off.
    const auto settings = home.getFile().getChildFile(".config/TessaroNomi/Tessaro Nomi.settings");
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    ASSERT_TRUE(
        settings.replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<PROPERTIES><VALUE name=\"updateAuto\" val=\"0\"/></PROPERTIES>\n"));

    const char* app = TESSARO_APP_PATH;
    char* argv[] = {const_cast<char*>(app), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, app, nullptr, nullptr, argv, environ), 0);

    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i)
    {
        juce::Thread::sleep(50);
        seen = windowTitled("Tessaro Nomi");
    }
    EXPECT_TRUE(seen) << "no window titled \"Tessaro Nomi\"";

    kill(pid, SIGINT);
    int status = -1;
    for (int i = 0; i < 200; ++i)
    {
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        juce::Thread::sleep(50);
    }
    if (!WIFEXITED(status))
    {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the application did not quit";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
