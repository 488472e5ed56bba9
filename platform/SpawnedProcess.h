#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

/** A program started straight from its arguments (the first one looked up on the search path, no shell
    in between) by posix_spawnp, so that no code of this process runs in the child between its fork and
    its exec. Anything that did could wait for ever there: in a process with threads, a lock another
    thread held at the fork (the allocator's, a sanitizer's) stays held in the child, with nobody left
    to release it.

    The program's end is collected here. One still running when this is destroyed is collected by a
    waiter of its own, so it leaves no zombie; it is never ended by force.

    Thread: any, one at a time
*/
class SpawnedProcess
{
public:
    /** Where the program's standard output and error go. */
    enum class Output
    {
        inherited,
        discarded
    };

    SpawnedProcess() = default;
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    /** False when the program could not be started: not found, not runnable, no process left, or
        started already. */
    bool start(const juce::StringArray& arguments, Output output = Output::inherited);

    /** True while the started program runs; never waits. */
    bool isRunning();

    /** True once the program has ended and failed: a non-zero exit status, or a signal ended it. Never
        waits. */
    bool endedWithError();

    /** Waits for the program's end; true when it ended with exit status 0. */
    bool waitForSuccess();

private:
    void collect(bool wait);

    pid_t child = 0;
    bool ended = false;
    int status = 0;
};
