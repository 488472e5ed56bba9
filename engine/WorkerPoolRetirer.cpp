#include "engine/WorkerPoolRetirer.h"

#include <chrono>

WorkerPoolRetirer::WorkerPoolRetirer(const std::atomic<WorkerPool*>& inUse) : poolInUse(inUse) {}

WorkerPoolRetirer::~WorkerPoolRetirer()
{
    {
        const std::lock_guard<std::mutex> hold(mutex);
        quitting = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void WorkerPoolRetirer::retire(std::unique_ptr<WorkerPool> pool)
{
    if (pool == nullptr)
        return;
    {
        const std::lock_guard<std::mutex> hold(mutex);
        queue.push_back(std::move(pool));
        waiting.fetch_add(1);
        if (!thread.joinable())
            thread = std::thread([this] { run(); });
    }
    changed.notify_all();
}

void WorkerPoolRetirer::finish()
{
    std::unique_lock<std::mutex> hold(mutex);
    changed.wait(hold, [this] { return queue.empty() && waiting.load() == 0; });
}

void WorkerPoolRetirer::run()
{
    juce::Thread::setCurrentThreadName("Tessaro pool end");
    std::unique_lock<std::mutex> hold(mutex);
    for (;;)
    {
        changed.wait(hold, [this] { return quitting || !queue.empty(); });
        if (queue.empty())
            return; // quitting with nothing left
        auto pool = std::move(queue.front());
        queue.pop_front();
        hold.unlock();
        // The audio thread cannot be told to wake anyone, so its letting go is looked for: a block is
        // a few milliseconds at most, and no block at all means the pool is free at once.
        while (poolInUse.load() == pool.get())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        pool->stop();
        pool.reset();
        hold.lock();
        waiting.fetch_sub(1);
        changed.notify_all();
    }
}
