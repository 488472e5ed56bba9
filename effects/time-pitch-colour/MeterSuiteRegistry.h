#pragma once

#include <juce_core/juce_core.h>

#include <mutex>
#include <vector>

class MeterSuiteEffect;

/** The Meter Suites one engine plays, in the order they were listed: the Meter Strip, the side bar and
    the compact meters find their suites here, and check a kept pointer against it before each use.
    A suite is listed by whoever places it (a channel slot, the engine's monitor) and leaves when it is
    placed elsewhere or destroyed; a registry that goes first lets its suites go unlisted.
    Listeners hear of every change on the thread that made it (the message thread in the program).
    Thread: any for the list, message for listeners
*/
class MeterSuiteRegistry
{
public:
    MeterSuiteRegistry() = default;
    ~MeterSuiteRegistry();

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** A suite was listed or left the list. */
        virtual void meterSuitesChanged() = 0;
    };

    /** A copy taken under the list's lock, since a suite may be listed or destroyed on any thread. */
    std::vector<MeterSuiteEffect*> suites() const;
    /** True while the suite is listed here. */
    bool contains(const MeterSuiteEffect* suite) const;
    bool empty() const;

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

private:
    friend class MeterSuiteEffect;
    void add(MeterSuiteEffect* suite);
    void remove(MeterSuiteEffect* suite);
    void changed();

    mutable std::mutex lock;
    std::vector<MeterSuiteEffect*> listed;
    std::vector<Listener*> listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterSuiteRegistry)
};
