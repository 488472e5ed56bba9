#include "setup/MidiRouter.h"

MidiRouter::~MidiRouter()
{
    closeAll();
}

void MidiRouter::handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message)
{
    dispatch(source != nullptr ? source->getIdentifier() : juce::String(), message);
}

bool MidiRouter::dispatch(const juce::String& portId, const juce::MidiMessage& message) noexcept
{
    const juce::SpinLock::ScopedTryLockType lock(routeLock);
    if (!lock.isLocked())
        return false;
    // 0 keeps meaning "nothing yet".
    lastActivityMs.store(juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter()));
    const int channel = message.getChannel();
    for (const auto& route : routes)
    {
        if (route.port != anyPort && route.port != portId)
            continue;
        if (route.channel != 0 && route.channel != channel)
            continue;
        if (route.collector != nullptr)
            route.collector->addMessageToQueue(message);
        else if (route.callback)
            route.callback(message);
    }
    return true;
}

void MidiRouter::setRoutes(std::vector<Route> newRoutes)
{
    {
        const juce::SpinLock::ScopedLockType lock(routeLock);
        routes.swap(newRoutes);
    }
    // The old list, and any collector only it still held, goes here, outside the lock.
}

std::vector<MidiRouter::Route> MidiRouter::getRoutes() const
{
    const juce::SpinLock::ScopedLockType lock(routeLock);
    return routes;
}

juce::StringArray MidiRouter::wantedPorts(const std::vector<Route>& routeList,
                                          const juce::Array<juce::MidiDeviceInfo>& available)
{
    juce::StringArray wanted;
    for (const auto& device : available)
        for (const auto& route : routeList)
            if (route.port == anyPort || route.port == device.identifier)
            {
                wanted.addIfNotAlreadyThere(device.identifier);
                break;
            }
    return wanted;
}

void MidiRouter::openOnly(const juce::StringArray& wanted)
{
    for (auto it = openInputs.begin(); it != openInputs.end();)
    {
        if (wanted.contains(it->first))
        {
            ++it;
            continue;
        }
        it->second->stop();
        it = openInputs.erase(it);
    }
    for (const auto& id : wanted)
    {
        if (openInputs.count(id) != 0)
            continue;
        if (auto input = juce::MidiInput::openDevice(id, this))
        {
            input->start();
            openInputs.emplace(id, std::move(input));
        }
    }
}

void MidiRouter::closeAll()
{
    for (auto& [id, input] : openInputs)
        input->stop();
    openInputs.clear();
}

juce::StringArray MidiRouter::openPortIds() const
{
    juce::StringArray ids;
    for (const auto& entry : openInputs)
        ids.add(entry.first);
    return ids;
}

std::set<juce::String>& MidiRouter::disabledPorts()
{
    static std::set<juce::String> ports;
    return ports;
}

namespace
{
juce::String nameEntry(const juce::MidiDeviceInfo& port)
{
    return "name:" + port.name;
}
} // namespace

bool MidiRouter::isDisabled(const juce::MidiDeviceInfo& port)
{
    const auto& set = disabledPorts();
    return set.count(port.identifier) != 0 || (port.name.isNotEmpty() && set.count(nameEntry(port)) != 0);
}

void MidiRouter::setDisabled(const juce::MidiDeviceInfo& port, bool disabled)
{
    auto& set = disabledPorts();
    if (disabled)
    {
        set.insert(port.identifier);
        if (port.name.isNotEmpty())
            set.insert(nameEntry(port));
    }
    else
    {
        set.erase(port.identifier);
        set.erase(nameEntry(port));
    }
}

std::function<void()>& MidiRouter::portsChangedHook()
{
    static std::function<void()> hook;
    return hook;
}
