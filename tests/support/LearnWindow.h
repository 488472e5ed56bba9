#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/ParamLearn.h"
#include "setup/CommandRegistry.h"

/** Stands for the mixer window an effect editor belongs to: its registry answers the editor's learn
    menus. Put the editor's owner inside it. */
struct LearnWindow : juce::Component, FaderMidi::ParamLearn
{
    void openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                            const juce::String& parameterName) override
    {
        registry.openParamLearnMenu(control, effect, parameterName);
    }

    CommandRegistry registry;
};
