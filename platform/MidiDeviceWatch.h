#pragma once

#include <cstdint>
#include <memory>

/** Tells when the system's MIDI devices may have come or gone, so their list (which the framework
    makes by opening and closing a sequencer client of its own each time) is read only then. It hears
    the sequencer's announcements of clients and ports that start, end or change; while the system has
    no sequencer at all it looks only whether one has appeared since.
    Thread: message */
class MidiDeviceWatch
{
public:
    MidiDeviceWatch();
    ~MidiDeviceWatch();

    /** Moves whenever the devices may have changed since the last call; a first call returns 1. Cheap
        when nothing happened: no client is opened and nothing is listed. */
    std::uint64_t changeCount();

    /** Whether a sequencer announcement of this event type can change the device list. Only ports are
        devices: a client that starts has none yet, one that leaves has its ports' ends announced first,
        and the framework's own client, made and closed with no port at every list, must not count, or
        each list would ask for the next. */
    static bool announcesDevices(int eventType) noexcept;

    MidiDeviceWatch(const MidiDeviceWatch&) = delete;
    MidiDeviceWatch& operator=(const MidiDeviceWatch&) = delete;

private:
    struct Native;
    std::unique_ptr<Native> native;
};
