#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_core/juce_core.h>

/** Jobs run in the background on a few threads of the queue's own, taken in the order they were added.
    Unlike the framework's pool, whose threads are killed when they do not end within its limits (which
    aborts the process), the queue waits for its running jobs and its threads as long as they take: a long
    job looks at `isStopping()` between its steps to end early.
    Thread: any for `add`, `cancelPending` and `isStopping`; not a job of the queue for `stop`,
    `waitUntilIdle` and the destructor.
*/
class JobQueue
{
public:
    using Job = std::function<void()>;

    /** Starts `threads` threads (at least one) named `name`. */
    JobQueue(const juce::String& name, int threads);
    /** Stops the queue: see `stop`. */
    ~JobQueue();

    /** Queues the job behind the others; false (the job dropped unrun) once the queue is stopping. */
    bool add(Job job);
    /** Drops the jobs not started yet; the running ones go on. */
    void cancelPending();
    /** Drops the jobs not started yet, lets the running ones end and waits for every thread, with no
        time limit; no job runs afterwards. */
    void stop();
    /** True once `stop` (or the destructor) began: a running job ends soon. */
    bool isStopping() const noexcept;
    /** Waits until no job runs or waits, at most `timeoutMs` (no limit when negative); true when idle. */
    bool waitUntilIdle(int timeoutMs);

private:
    class Worker;
    void work();

    mutable std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<Job> jobs;
    int running = 0;
    bool stopping = false;
    std::vector<std::unique_ptr<Worker>> workers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JobQueue)
};
