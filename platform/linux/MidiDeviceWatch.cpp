#include "platform/MidiDeviceWatch.h"

#include <alsa/asoundlib.h>
#include <sys/stat.h>

struct MidiDeviceWatch::Native
{
    snd_seq_t* seq = nullptr;
    std::uint64_t changes = 0;
    // Whether the sequencer's device node was there at the last look, while no client is open.
    bool nodeSeen = false;

    ~Native()
    {
        if (seq != nullptr)
            snd_seq_close(seq);
    }

    static bool sequencerPresent()
    {
        struct stat node;
        return ::stat("/dev/snd/seq", &node) == 0;
    }

    /** A client of its own that hears the system's announcements; false when there is no sequencer. */
    bool open()
    {
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0)
        {
            seq = nullptr;
            return false;
        }
        snd_seq_set_client_name(seq, "Tessaro Nomi device watch");
        const int port = snd_seq_create_simple_port(seq, "announcements",
                                                    SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0 ||
            snd_seq_connect_from(seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0)
        {
            snd_seq_close(seq);
            seq = nullptr;
            return false;
        }
        return true;
    }

    /** Takes every announcement that waits; true when one told of a port. */
    bool drain()
    {
        bool changed = false;
        snd_seq_event_t* event = nullptr;
        while (snd_seq_event_input(seq, &event) >= 0 && event != nullptr)
        {
            changed = changed || announcesDevices(event->type);
            event = nullptr;
        }
        return changed;
    }

    std::uint64_t look()
    {
        if (changes == 0)
        {
            // The first look: the list is to be read whatever the system has.
            nodeSeen = sequencerPresent();
            if (nodeSeen)
                open();
            return changes = 1;
        }
        if (seq != nullptr)
        {
            if (drain())
                ++changes;
            return changes;
        }
        // No sequencer yet: only its appearance (the module loaded) is a change, and then it is heard.
        const bool present = sequencerPresent();
        if (present != nodeSeen)
        {
            nodeSeen = present;
            if (present)
                open();
            ++changes;
        }
        return changes;
    }
};

bool MidiDeviceWatch::announcesDevices(int eventType) noexcept
{
    return eventType == SND_SEQ_EVENT_PORT_START || eventType == SND_SEQ_EVENT_PORT_EXIT ||
           eventType == SND_SEQ_EVENT_PORT_CHANGE;
}

MidiDeviceWatch::MidiDeviceWatch() : native(std::make_unique<Native>()) {}

MidiDeviceWatch::~MidiDeviceWatch() = default;

std::uint64_t MidiDeviceWatch::changeCount()
{
    return native->look();
}
