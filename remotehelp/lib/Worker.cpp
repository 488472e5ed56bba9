#include "remotehelp/lib/Worker.h"

#include <algorithm>
#include <chrono>

namespace norvex::veyra::help
{

Worker::Worker()
{
    thread = std::thread([s = state] { run(s); });
}

Worker::~Worker()
{
    stop();
    if (thread.joinable())
    {
        // Destroyed by one of its own tasks: the thread holds its own share of the state and ends when that
        // task returns; joining here would end the process.
        if (thread.get_id() == std::this_thread::get_id())
            thread.detach();
        else
            thread.join();
    }
    std::function<void()> timer;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        timer.swap(state->timerTask);
    }
}

int64_t Worker::steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Worker::post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->stopping)
        {
            state->tasks.push_back(std::move(task));
            task = nullptr;
        }
    }
    // A refused task is destroyed here, outside the lock, in case its captures post or stop in turn.
    task = nullptr;
    state->wake.notify_one();
}

void Worker::setTimer(int period, std::function<void()> task)
{
    std::function<void()> old;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->periodMs = period;
        old = std::move(state->timerTask);
        state->timerTask = std::move(task);
        state->dueNs = steadyNs() + int64_t(std::max(period, 0)) * 1000000;
    }
    state->wake.notify_all();
}

void Worker::stop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        if (state->stopping)
            return;
        state->stopping = true;
        dropped.swap(state->tasks);
    }
    dropped.clear();
    state->wake.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

void Worker::runGuarded(const std::function<void()>& task)
{
    // A failing task (memory, a connection that cannot be built) loses only itself: an exception leaving
    // the thread would end the whole program in the middle of a show.
    try
    {
        task();
    }
    catch (...)
    {
    }
}

void Worker::run(const std::shared_ptr<State>& s)
{
    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;)
    {
        if (s->stopping)
        {
            // Captures of the timer task are let go on this thread, outside the lock.
            auto timer = std::move(s->timerTask);
            s->timerTask = nullptr;
            lock.unlock();
            timer = nullptr;
            return;
        }
        if (!s->tasks.empty())
        {
            auto task = std::move(s->tasks.front());
            s->tasks.pop_front();
            lock.unlock();
            runGuarded(task);
            task = nullptr;
            lock.lock();
            continue;
        }
        if (s->periodMs < 1)
        {
            s->wake.wait(lock);
            continue;
        }
        const int64_t now = steadyNs();
        if (now < s->dueNs)
        {
            const int64_t waitMs = std::min<int64_t>((s->dueNs - now + 999999) / 1000000, 86400000);
            s->wake.wait_for(lock, std::chrono::milliseconds(waitMs));
            continue;
        }
        const int64_t periodNs = int64_t(s->periodMs) * 1000000;
        s->dueNs += periodNs;
        if (s->dueNs < now)
            s->dueNs = now + periodNs;
        auto task = s->timerTask;
        lock.unlock();
        if (task)
            runGuarded(task);
        task = nullptr;
        lock.lock();
    }
}

} // namespace norvex::veyra::help
