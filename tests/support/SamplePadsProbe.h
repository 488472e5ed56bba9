#pragma once

#include "pads/SamplePads.h"

/** A test's way past the pads' operations, for states only the audio thread or a broken store makes: a
    voice's level and playing flag, a trim no operation would store. */
struct SamplePadsProbe
{
    static SamplePads::Pad& pad(SamplePads& pads, int index) { return pads.pads[(size_t) index]; }
    /** The stop-all request the next block takes. */
    static std::atomic<bool>& stopRequest(SamplePads& pads) { return pads.stopAllPending; }
};
