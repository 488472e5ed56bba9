#include "engine/BackgroundTask.h"

BackgroundTask::BackgroundTask(const juce::String& threadName) : juce::Thread(threadName) {}

BackgroundTask::~BackgroundTask()
{
    if (ending != nullptr)
        ending->orphaned = true;
    control.stopWanted.store(true);
    stopThread(-1);
}

bool BackgroundTask::start(Work newWork, Done done)
{
    if (busy.load() || newWork == nullptr)
        return false;
    // The last thread ended its work before it told the end, so waiting here is no wait.
    stopThread(-1);
    work = std::move(newWork);
    ending = std::make_shared<Ending>();
    ending->done = std::move(done);
    control.stopWanted.store(false);
    control.progressValue.store(0.0f);
    control.pause = betweenSteps;
    cancelled.store(false);
    busy.store(true);
    if (!startThread(juce::Thread::Priority::normal))
    {
        busy.store(false);
        return false;
    }
    return true;
}

void BackgroundTask::cancel() noexcept
{
    if (!busy.load())
        return;
    cancelled.store(true);
    control.stopWanted.store(true);
}

void BackgroundTask::run()
{
    const bool finished = work(control) && !control.shouldStop();
    auto end = ending;
    juce::MessageManager::callAsync(
        [this, end, finished]
        {
            if (end->orphaned)
                return;
            busy.store(false);
            // Read as the end is told: a Cancel pressed after the work ended but before this message
            // still wins, so what the work made is not applied after the user cancelled.
            const bool wasCancelled = cancelled.load();
            if (end->done)
                end->done(finished && !wasCancelled, wasCancelled);
        });
}
