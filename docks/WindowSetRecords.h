#pragma once

#include <juce_core/juce_core.h>

/** What a window set records of the windows and how a recalled record is applied to them, as the docks'
    save and recall reach it. The window sets controller answers it. Thread: message */
class WindowSetRecords
{
public:
    virtual ~WindowSetRecords() = default;
    /** The record of the current layout, stored as a set's "set". */
    virtual juce::var captureWindowSet() = 0;
    /** Applies a recalled set's record to the windows. */
    virtual void applyWindowSet(const juce::var& record) = 0;
};
