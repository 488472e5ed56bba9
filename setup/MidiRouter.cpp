#include "setup/MidiRouter.h"

#include <thread>

MidiRouter::~MidiRouter()
{
    // No input may call in once the routes are gone.
    closeAll();
    delete routes.exchange(nullptr);
}

void MidiRouter::handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message)
{
    if (source == nullptr)
        return;
    dispatch(source->getIdentifier(), message);
}

bool MidiRouter::dispatch(const juce::String& portId, const juce::MidiMessage& message) noexcept
{
    // 0 keeps meaning "nothing yet".
    const auto now = juce::jmax((juce::uint32) 1, juce::Time::getMillisecondCounter());
    advanceTime(lastActivityMs, now);

    // Register as a walker of the current epoch; when a swap moved on meanwhile, register again, so a
    // swap never misses a walker that could hold the list it retires.
    juce::uint32 entered = epoch.load();
    for (;;)
    {
        walkers[entered & 1].fetch_add(1);
        const auto now = epoch.load();
        if (now == entered)
            break;
        walkers[entered & 1].fetch_sub(1);
        entered = now;
    }

    if (const auto* list = routes.load())
    {
        const auto* data = message.getRawData();
        const bool systemMessage = message.getRawDataSize() > 0 && data[0] >= 0xF0;
        const int channel = systemMessage ? 0 : message.getChannel();
        for (const auto& route : *list)
        {
            if (route.collector == nullptr && !route.callback)
                continue;
            if (route.port != anyPort && route.port != portId)
                continue;
            if (route.channel != 0 && !systemMessage && route.channel != channel)
                continue;
            if (route.collector != nullptr)
                route.collector->add(message);
            else
                route.callback(message);
        }
    }
    walkers[entered & 1].fetch_sub(1);
    return true;
}

void MidiRouter::advanceTime(std::atomic<juce::uint32>& latest, juce::uint32 reading) noexcept
{
    reading = juce::jmax((juce::uint32) 1, reading);
    auto current = latest.load();
    for (;;)
    {
        // Unsigned difference: a reading just past the counter's wrap is ahead, not four billion behind.
        const juce::uint32 behind = current - reading;
        if (current != 0 && behind < 1000)
            return;
        if (latest.compare_exchange_weak(current, reading))
            return;
    }
}

void MidiRouter::setRoutes(std::vector<Route> newRoutes)
{
    const std::lock_guard<std::mutex> guard(swapLock);
    const auto* old = routes.exchange(new RouteList(std::move(newRoutes)));
    // Walkers that enter from here on see the new list. Those of the epoch before may hold the old
    // one: move on and wait for them alone.
    const auto before = epoch.fetch_add(1);
    while (walkers[before & 1].load() != 0)
        std::this_thread::yield();
    // The old list, and any collector only it still held, goes here, after the last walker left.
    delete old;
}

std::vector<MidiRouter::Route> MidiRouter::getRoutes() const
{
    const std::lock_guard<std::mutex> guard(swapLock);
    const auto* list = routes.load();
    return list != nullptr ? *list : RouteList();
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

namespace
{
juce::String nameEntry(const juce::MidiDeviceInfo& port)
{
    return "name:" + port.name;
}
} // namespace

bool MidiRouter::isDisabled(const juce::MidiDeviceInfo& port) const
{
    return isDisabled(port, juce::Array<juce::MidiDeviceInfo>{port});
}

bool MidiRouter::isDisabled(const juce::MidiDeviceInfo& port,
                            const juce::Array<juce::MidiDeviceInfo>& present) const
{
    const auto& set = switchedOff;
    if (set.count(port.identifier) != 0)
        return true;
    if (port.name.isEmpty() || set.count(nameEntry(port)) == 0)
        return false;
    // The port switched off under this name is still here: this one is another device of that name.
    for (const auto& other : present)
        if (other.name == port.name && other.identifier != port.identifier &&
            set.count(other.identifier) != 0)
            return false;
    return true;
}

void MidiRouter::setDisabled(const juce::MidiDeviceInfo& port, bool disabled)
{
    auto& set = switchedOff;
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
