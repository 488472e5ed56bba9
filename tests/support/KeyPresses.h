#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Key presses as a keyboard delivers them, for tests of key handling. */
namespace KeyPresses
{
constexpr int ctrl = juce::ModifierKeys::ctrlModifier, alt = juce::ModifierKeys::altModifier,
              shift = juce::ModifierKeys::shiftModifier;

/** The key code with the modifier bits, no typed character. */
inline juce::KeyPress press(int code, int mods = 0)
{
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}
} // namespace KeyPresses
