#include "engine/JobQueue.h"

#include <chrono>

class JobQueue::Worker : public juce::Thread
{
public:
    Worker(const juce::String& name, JobQueue& jobQueue) : juce::Thread(name), queue(jobQueue) {}
    void run() override { queue.work(); }

private:
    JobQueue& queue;
};

JobQueue::JobQueue(const juce::String& name, int threads)
{
    for (int i = 0; i < juce::jmax(1, threads); ++i)
        workers.push_back(std::make_unique<Worker>(name, *this));
    for (auto& worker : workers)
        worker->startThread();
}

JobQueue::~JobQueue()
{
    stop();
}

bool JobQueue::add(Job job)
{
    if (job == nullptr)
        return false;
    {
        const std::lock_guard<std::mutex> guard(lock);
        if (stopping)
            return false;
        jobs.push_back(std::move(job));
    }
    wake.notify_one();
    return true;
}

void JobQueue::cancelPending()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard<std::mutex> guard(lock);
        dropped.swap(jobs);
    }
    // Outside the lock: what a dropped job holds may be a thing whose end adds or cancels jobs.
    dropped.clear();
    idle.notify_all();
}

void JobQueue::stop()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard<std::mutex> guard(lock);
        stopping = true;
        dropped.swap(jobs);
    }
    dropped.clear();
    wake.notify_all();
    idle.notify_all();
    // The threads leave as soon as their jobs return: wait for them, never kill one.
    for (auto& worker : workers)
        worker->stopThread(-1);
}

bool JobQueue::isStopping() const noexcept
{
    const std::lock_guard<std::mutex> guard(lock);
    return stopping;
}

bool JobQueue::waitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> held(lock);
    const auto isIdle = [this] { return running == 0 && jobs.empty(); };
    if (timeoutMs < 0)
    {
        idle.wait(held, isIdle);
        return true;
    }
    return idle.wait_for(held, std::chrono::milliseconds(timeoutMs), isIdle);
}

void JobQueue::work()
{
    for (;;)
    {
        Job job;
        {
            std::unique_lock<std::mutex> held(lock);
            wake.wait(held, [this] { return stopping || !jobs.empty(); });
            if (stopping)
                return;
            job = std::move(jobs.front());
            jobs.pop_front();
            ++running;
        }
        job();
        // What the job holds goes here, on its thread, before the queue counts it as done.
        job = nullptr;
        {
            const std::lock_guard<std::mutex> guard(lock);
            --running;
        }
        idle.notify_all();
    }
}
