#pragma once

#include <juce_core/juce_core.h>

class SamplePads;

/** What one pad shows on the computer, for views that are no pad button (the web remote). */
struct PadState
{
    /** The pad's name; a loaded pad without one keeps its number ("Pad 3"), an empty pad has none. */
    juce::String name;
    /** The computer key that plays it as one character; empty for none. */
    juce::String key;
    bool loaded = false;
    /** The voice sounded in the last block. */
    bool playing = false;

    /** The state of pad 0..63 now. Thread: message. */
    static PadState of(const SamplePads& pads, int index);
};
