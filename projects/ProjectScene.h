#pragma once

#include <juce_core/juce_core.h>

/** One scene of a project: its name as the scene selector shows it, its mixer state in full form and
    whether it is locked against storing, renaming and deleting. A plain value. */
struct ProjectScene
{
    juce::String name;
    juce::var state;
    bool locked = false;
    /** Names the scene while the program runs (never stored): answers that arrive after the list
        changed find their scene by it, whatever its position or name. 0 until the list takes it. */
    juce::uint32 id = 0;
};
