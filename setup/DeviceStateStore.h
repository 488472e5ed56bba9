#pragma once

/** Where the device manager's state is kept for the next start, for those that end the program or its
    settings (quit, restart, reset). The hardware controller answers it. Thread: message */
class DeviceStateStore
{
public:
    virtual ~DeviceStateStore() = default;
    /** Stores the device manager's state in the settings and saves them at once. */
    virtual void saveAudioDeviceState() = 0;
};
