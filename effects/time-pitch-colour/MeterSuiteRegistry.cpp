/*
 * Keeps the list of suites under a mutex and tells listeners when it changes. add and remove,
 * reached through MeterSuiteEffect::listIn, edit the list and call changed only if the edit took
 * place. The mutex covers the list of suites alone; the listeners have no lock, so they must stay
 * on one thread.
 */
#include "effects/time-pitch-colour/MeterSuiteRegistry.h"
#include "effects/time-pitch-colour/MeterSuiteEffect.h"

#include <algorithm>

MeterSuiteRegistry::~MeterSuiteRegistry()
{
    std::lock_guard<std::mutex> guard(lock);
    // A suite still listed forgets this registry, so its own destructor later finds null and
    // doesn't call remove on a destroyed object.
    for (auto* suite : listed)
        suite->listedIn.store(nullptr);
    listed.clear();
}

std::vector<MeterSuiteEffect*> MeterSuiteRegistry::suites() const
{
    std::lock_guard<std::mutex> guard(lock);
    return listed;
}

bool MeterSuiteRegistry::contains(const MeterSuiteEffect* suite) const
{
    std::lock_guard<std::mutex> guard(lock);
    return suite != nullptr && std::find(listed.begin(), listed.end(), suite) != listed.end();
}

bool MeterSuiteRegistry::empty() const
{
    std::lock_guard<std::mutex> guard(lock);
    return listed.empty();
}

void MeterSuiteRegistry::addListener(Listener* listener)
{
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void MeterSuiteRegistry::removeListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void MeterSuiteRegistry::add(MeterSuiteEffect* suite)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (std::find(listed.begin(), listed.end(), suite) != listed.end())
            return;
        listed.push_back(suite);
    }
    // The inner scope has released the lock by now, so a listener can call suites or contains;
    // std::mutex isn't recursive.
    changed();
}

void MeterSuiteRegistry::remove(MeterSuiteEffect* suite)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        const auto found = std::find(listed.begin(), listed.end(), suite);
        if (found == listed.end())
            return;
        listed.erase(found);
    }
    changed();
}

void MeterSuiteRegistry::changed()
{
    // A listener may leave while it is told; one that left is not told after that.
    const auto told = listeners;
    for (auto* l : told)
        if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
            l->meterSuitesChanged();
}
