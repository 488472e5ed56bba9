#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace norvex::veyra::help
{

/** The thread on which one remote-help session (or the picture receiver's tick) runs its own logic.

    Posted tasks run one at a time in posting order; in between, one periodic timer task. Queued tasks
    always go before the timer, even an overdue one, and missed timer periods are dropped, not caught up.
    A Worker must not be destroyed by one of its own tasks: its thread could not be joined.
*/
class Worker
{
public:
    /** Starts the thread; throws std::system_error when it cannot be started. */
    Worker();
    ~Worker();

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    /** Queues a task; once stopped, the task is destroyed without running. Thread: any. */
    void post(std::function<void()> task);
    /** Replaces the timer task, first due periodMs from now; a period of 0 or less turns it off. Thread: any.
     */
    void setTimer(int periodMs, std::function<void()> task);
    /** Drops every queued task and ends the thread; joins it unless called on it. Thread: any. */
    void stop();

private:
    void run();
    static int64_t steadyNs();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    std::function<void()> timerTask;
    int periodMs = 0;
    int64_t dueNs = 0;
    bool stopping = false;
    std::thread thread;
};

} // namespace norvex::veyra::help
