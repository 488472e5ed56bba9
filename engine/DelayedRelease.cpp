#include "engine/DelayedRelease.h"

#include <juce_events/juce_events.h>

void DelayedRelease::keep(std::shared_ptr<const void> held)
{
    if (held == nullptr)
        return;
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;

    const void* key = held.get();
    {
        const std::lock_guard<std::mutex> guard(store->lock);
        store->held.push_back(std::move(held));
    }
    std::weak_ptr<Store> weak = store;
    auto release = [weak, key]
    {
        auto s = weak.lock();
        if (s == nullptr)
            return;
        std::shared_ptr<const void> last;
        {
            const std::lock_guard<std::mutex> guard(s->lock);
            for (auto it = s->held.begin(); it != s->held.end(); ++it)
                if (it->get() == key)
                {
                    last = std::move(*it);
                    s->held.erase(it);
                    break;
                }
        }
        // `last` is deleted here, outside the lock.
    };
    const int delay = delayMs;
    auto schedule = [release, delay] { juce::Timer::callAfterDelay(delay, release); };
    if (mm->isThisTheMessageThread())
        schedule();
    else
        juce::MessageManager::callAsync(schedule);
}
