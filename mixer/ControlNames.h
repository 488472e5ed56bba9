#pragma once

#include <juce_core/juce_core.h>

/** A slot's control is named by a word and the slot's number ("send3", "bypass2") in the learn targets
    and the strip's commands; the model and the strip read the names the same way. Thread: any. */
namespace ControlNames
{
/** The number after `word` at the end of the control's name (up to three digits), else -1. */
inline int numberAfter(const juce::String& control, const juce::String& word)
{
    if (!control.startsWith(word) || control.length() == word.length())
        return -1;
    const auto digits = control.substring(word.length());
    if (!digits.containsOnly("0123456789") || digits.length() > 3)
        return -1;
    return digits.getIntValue();
}
} // namespace ControlNames
