#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

/** A program that a test starts and ends itself, with its process id known (the framework's child
    process hides it). Output goes to /dev/null unless a file is named; the environment is the test's own
    unless one is given. */
class ChildProgram
{
public:
    ChildProgram() = default;
    ~ChildProgram() { stop(); }

    /** Starts the program; with an output file given, its standard output and errors go there; with an
        environment given ("NAME=value" each), the program gets that one instead of the test's. */
    bool start(const juce::StringArray& arguments, const juce::File& output = {},
               const std::vector<std::string>* environment = nullptr)
    {
        stop();
        std::vector<std::string> storage;
        for (const auto& a : arguments)
            storage.push_back(a.toStdString());
        std::vector<char*> argv;
        for (auto& s : storage)
            argv.push_back(s.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        const std::string sink =
            output == juce::File() ? "/dev/null" : output.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen(&actions, 1, sink.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::vector<char*> envp;
        if (environment != nullptr)
        {
            for (const auto& entry : *environment)
                envp.push_back(const_cast<char*>(entry.c_str()));
            envp.push_back(nullptr);
        }
        pid_t child = 0;
        const int rc = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(),
                                    environment != nullptr ? envp.data() : environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            return false;
        pid = (int) child;
        return true;
    }

    /** Waits for the program to end by itself; its exit code, or -1 on time-out (it is then ended). */
    int waitForExit(int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (pid > 0)
        {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (juce::Time::getMillisecondCounter() >= end)
                break;
            juce::Thread::sleep(5);
        }
        stop();
        return -1;
    }

    /** Ends the program (politely first) and collects it. */
    void stop()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 200; ++i)
        {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
            {
                pid = 0;
                return;
            }
            juce::Thread::sleep(10);
        }
        ::kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        pid = 0;
    }

    /** True once the program has ended by itself (it is then collected). */
    bool hasEnded()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid)
            pid = 0;
        return pid <= 0;
    }

    bool running() const noexcept { return pid > 0; }
    int processId() const noexcept { return pid; }

private:
    int pid = 0;

    JUCE_DECLARE_NON_COPYABLE(ChildProgram)
};

/** The full path of a program found on PATH, or an invalid file. */
inline juce::File findProgram(const juce::String& name)
{
    for (const auto& dir :
         juce::StringArray::fromTokens(juce::SystemStats::getEnvironmentVariable("PATH", ""), ":", ""))
    {
        const juce::File f(juce::File(dir).getChildFile(name));
        if (dir.isNotEmpty() && f.existsAsFile())
            return f;
    }
    return {};
}
