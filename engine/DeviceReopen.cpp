#include "engine/DeviceReopen.h"

DeviceReopen::DeviceReopen(juce::AudioDeviceManager& manager, std::function<bool()> attempt,
                           std::function<void()> changed)
    : devices(manager), tryOpen(std::move(attempt)), onChange(std::move(changed))
{
}

DeviceReopen::~DeviceReopen()
{
    stopTimer();
}

bool DeviceReopen::deviceRuns(const juce::AudioDeviceManager& manager)
{
    auto* device = manager.getCurrentAudioDevice();
    return device != nullptr && device->isOpen() && device->isPlaying();
}

void DeviceReopen::waitFor(const juce::String& name)
{
    if (deviceRuns(devices))
        return;
    what = name;
    if (!waiting)
    {
        waiting = true;
        tries = 0;
        pause = firstPauseMs;
        startTimer(pause);
    }
}

void DeviceReopen::watch()
{
    watching = true;
    if (!waiting)
        startTimer(watchIntervalMs);
}

void DeviceReopen::hold(bool on) noexcept
{
    holds = juce::jmax(0, holds + (on ? 1 : -1));
}

void DeviceReopen::stopWaiting()
{
    waiting = false;
    what.clear();
    tries = 0;
    pause = firstPauseMs;
    if (watching)
        startTimer(watchIntervalMs);
    else
        stopTimer();
}

void DeviceReopen::timerCallback()
{
    if (!waiting)
    {
        // A device that is there and no longer runs was lost (its server went away, for one); none at
        // all was closed on purpose.
        auto* device = devices.getCurrentAudioDevice();
        if (device != nullptr && !deviceRuns(devices))
        {
            const auto type = device->getTypeName();
            waitFor(type.isNotEmpty() ? type : device->getName());
            if (onChange)
                onChange();
        }
        return;
    }

    // A device opened meanwhile by other means (the Hardware window, a device chooser) is kept as it is.
    if (deviceRuns(devices))
    {
        stopWaiting();
        if (onChange)
            onChange();
        return;
    }
    if (holds > 0)
        return;
    ++tries;
    const bool opened = (tryOpen && tryOpen()) || deviceRuns(devices);
    if (opened)
        stopWaiting();
    else
    {
        pause = juce::jmin(longestPauseMs, pause * 2);
        startTimer(pause);
    }
}
