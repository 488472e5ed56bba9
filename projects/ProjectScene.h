#pragma once

#include <juce_core/juce_core.h>

/** One scene of a project: its name as the scene selector shows it, its mixer state in full form and
    whether it is locked against storing, renaming and deleting. A plain value. */
struct ProjectScene
{
    juce::String name;
    juce::var state;
    bool locked = false;
};
