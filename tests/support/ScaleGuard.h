#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts the desktop's scale factor, which the UI zoom changes, back to 1 at the end of a test. */
struct ScaleGuard
{
    ScaleGuard() = default;
    ~ScaleGuard() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
    ScaleGuard(const ScaleGuard&) = delete;
    ScaleGuard& operator=(const ScaleGuard&) = delete;
};
