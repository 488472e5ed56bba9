#include "remotehelp/lib/Worker.h"

#include <algorithm>
#include <chrono>

namespace norvex::veyra::help
{

Worker::Worker()
{
    thread = std::thread([this] { run(); });
}

Worker::~Worker()
{
    stop();
    // A stop from one of its own tasks left the thread running to the end of that task.
    if (thread.joinable())
        thread.join();
    timerTask = nullptr;
    tasks.clear();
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
        std::lock_guard<std::mutex> lock(mutex);
        if (!stopping)
        {
            tasks.push_back(std::move(task));
            task = nullptr;
        }
    }
    // A refused task is destroyed here, outside the lock, in case its captures post or stop in turn.
    task = nullptr;
    wake.notify_one();
}

void Worker::setTimer(int period, std::function<void()> task)
{
    std::function<void()> old;
    {
        std::lock_guard<std::mutex> lock(mutex);
        periodMs = period;
        old = std::move(timerTask);
        timerTask = std::move(task);
        dueNs = steadyNs() + int64_t(std::max(period, 0)) * 1000000;
    }
    wake.notify_all();
}

void Worker::stop()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (stopping)
            return;
        stopping = true;
        dropped.swap(tasks);
    }
    dropped.clear();
    wake.notify_all();
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
        thread.join();
}

void Worker::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        if (stopping)
            return;
        if (!tasks.empty())
        {
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;
            lock.lock();
            continue;
        }
        if (periodMs < 1)
        {
            wake.wait(lock);
            continue;
        }
        const int64_t now = steadyNs();
        if (now < dueNs)
        {
            const int64_t waitMs = std::min<int64_t>((dueNs - now + 999999) / 1000000, 86400000);
            wake.wait_for(lock, std::chrono::milliseconds(waitMs));
            continue;
        }
        const int64_t periodNs = int64_t(periodMs) * 1000000;
        dueNs += periodNs;
        if (dueNs < now)
            dueNs = now + periodNs;
        auto task = timerTask;
        lock.unlock();
        if (task)
            task();
        task = nullptr;
        lock.lock();
    }
}

} // namespace norvex::veyra::help
