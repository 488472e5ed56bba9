#include "pads/SamplePads.h"

SamplePads::SamplePads()
{
    for (int i = 0; i < numPads; ++i)
    {
        pads[(size_t) i].midiNote = firstMidiNote + i;
        pads[(size_t) i].key = {};
    }
}

void SamplePads::trigger(int padIndex, float velocity) noexcept
{
    if (padIndex < 0 || padIndex >= numPads)
        return;
    pads[(size_t) padIndex].pendingVelocity.store(juce::jlimit(0.0f, 1.0f, velocity));
}
