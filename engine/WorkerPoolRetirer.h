#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/WorkerPool.h"

/** Stops the worker pools an engine no longer hands out to, on a thread of its own: each waits until
    the audio thread has let go of it (the pool its current block took, or none between blocks), then
    its workers are stopped and it goes. A switch of the workers thus waits neither on the audio
    callback nor on the old workers' exit. Thread: message, but for its own thread. */
class WorkerPoolRetirer
{
public:
    /** `inUse` is the pool the audio thread's current block took (nullptr between blocks); it must
        outlive the retirer. */
    explicit WorkerPoolRetirer(const std::atomic<WorkerPool*>& inUse);
    /** Waits until every pool handed over is stopped. */
    ~WorkerPoolRetirer();

    /** Takes a pool that no block can take any more: the audio thread may still be in one that took
        it before. */
    void retire(std::unique_ptr<WorkerPool> pool);
    /** Waits until every pool handed over so far is stopped. Thread: message (tests, the engine's end). */
    void finish();
    /** Pools handed over and not yet stopped. Thread: any. */
    int pending() const noexcept { return waiting.load(); }

private:
    void run();

    const std::atomic<WorkerPool*>& poolInUse;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<WorkerPool>> queue;
    std::atomic<int> waiting{0};
    bool quitting = false;
    std::thread thread;

    WorkerPoolRetirer(const WorkerPoolRetirer&) = delete;
    WorkerPoolRetirer& operator=(const WorkerPoolRetirer&) = delete;
};
