#pragma once

#include <juce_core/juce_core.h>

/** Where a take saved outside the Media window is shown: the media controller brings the Media window up
    with the take in its library. Thread: message */
class SavedTakeView
{
public:
    virtual ~SavedTakeView() = default;
    /** A take written to `file`: it waits in the paused player, and the status line says `status`. */
    virtual void showSavedTake(const juce::File& file, const juce::String& status) = 0;
};
