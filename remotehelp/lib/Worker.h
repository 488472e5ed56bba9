#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace norvex::veyra::help
{

/** The thread on which one remote-help session (or the picture receiver's tick) runs its own logic.

    Posted tasks run one at a time in posting order; in between, one periodic timer task. Queued tasks
    always go before the timer, even an overdue one, and missed timer periods are dropped, not caught up.
    A Worker destroyed by one of its own tasks cannot join its thread: the thread is let go and ends as
    soon as that task returns, on state of its own that outlives the Worker.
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
    struct State
    {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::function<void()>> tasks;
        std::function<void()> timerTask;
        int periodMs = 0;
        int64_t dueNs = 0;
        bool stopping = false;
    };

    static void run(const std::shared_ptr<State>& state);
    static void runGuarded(const std::function<void()>& task);
    static int64_t steadyNs();

    std::shared_ptr<State> state = std::make_shared<State>();
    std::thread thread;
};

} // namespace norvex::veyra::help
