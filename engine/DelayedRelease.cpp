#include "engine/DelayedRelease.h"

DelayedRelease::~DelayedRelease()
{
    stopTimer();
}

void DelayedRelease::keep(std::shared_ptr<const void> held)
{
    if (held == nullptr || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    const std::lock_guard<std::mutex> guard(lock);
    kept.push_back(
        {std::move(held), juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax(0, delayMs)});
    // Started only when idle: restarting a running timer would put its next call off again.
    if (!isTimerRunning())
        startTimer(juce::jmax(1, delayMs));
}

void DelayedRelease::timerCallback()
{
    std::vector<Kept> due;
    {
        const std::lock_guard<std::mutex> guard(lock);
        const auto now = juce::Time::getMillisecondCounter();
        // The counter wraps after 49 days: compare differences, not values.
        auto isDue = [now](const Kept& k) { return (juce::int32)(now - k.releaseAtMs) >= 0; };
        for (auto it = kept.begin(); it != kept.end();)
        {
            if (isDue(*it))
            {
                due.push_back(std::move(*it));
                it = kept.erase(it);
            }
            else
                ++it;
        }

        if (kept.empty())
            stopTimer();
        else
        {
            juce::int32 next = delayMs;
            for (const auto& k : kept)
                next = juce::jmin(next, (juce::int32)(k.releaseAtMs - now));
            startTimer(juce::jmax(1, (int) next));
        }
    }
    // `due` is deleted here, outside the lock.
}
