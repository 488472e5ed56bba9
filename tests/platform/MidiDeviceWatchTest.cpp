// Which of the sequencer's announcements make the MIDI device list worth reading again.
#include <gtest/gtest.h>

#include "platform/MidiDeviceWatch.h"

#include <alsa/asoundlib.h>

// Guards against a watch that counted every client that came and went: the framework makes and closes
// a client of its own, with no port, each time it lists the devices, so each list asked for the next.
TEST(MidiDeviceWatch, OnlyAPortComingGoingOrChangingMovesTheDevices)
{
    const struct
    {
        int type;
        bool moves;
    } cases[] = {
        {SND_SEQ_EVENT_PORT_START, true},       {SND_SEQ_EVENT_PORT_EXIT, true},
        {SND_SEQ_EVENT_PORT_CHANGE, true},      {SND_SEQ_EVENT_CLIENT_START, false},
        {SND_SEQ_EVENT_CLIENT_EXIT, false},     {SND_SEQ_EVENT_CLIENT_CHANGE, false},
        {SND_SEQ_EVENT_PORT_SUBSCRIBED, false}, {SND_SEQ_EVENT_NOTEON, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiDeviceWatch::announcesDevices(c.type), c.moves) << "event type " << c.type;
}
