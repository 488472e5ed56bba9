#pragma once

#include <juce_core/juce_core.h>

/** What other views show and ask of the update checks: the version a check of this run found, and a
    check asked for by the user. The window's update controller answers it. Thread: message */
class UpdateChecks
{
public:
    virtual ~UpdateChecks() = default;
    /** The version the update notice announces; empty when none. */
    virtual const juce::String& foundVersion() const noexcept = 0;
    /** Looks for a newer release; a manual check tells the user what it found. */
    virtual void checkForUpdates(bool manual) = 0;
};
