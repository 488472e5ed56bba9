/*
 * Copies one pad into plain values for a view; loaded follows the published sample pointer, not
 * the path, so a pad whose file is missing shows as empty and nameless.
 */
#include "pads/PadState.h"

#include "pads/SamplePads.h"

PadState PadState::of(const SamplePads& pads, int index)
{
    const auto& pad = pads.pad(index);
    PadState state;
    state.loaded = pad.sample.load() != nullptr;
    state.playing = pad.playing.load();
    state.key = pad.key != 0 ? juce::String::charToString((juce::juce_wchar) pad.key) : juce::String();
    state.name = !state.loaded           ? juce::String()
                 : pad.name.isNotEmpty() ? pad.name
                                         : "Pad " + juce::String(index + 1);
    return state;
}
