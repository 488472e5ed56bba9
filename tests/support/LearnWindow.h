#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/ParamLearn.h"
#include "setup/CommandRegistry.h"

/** Stands for the mixer window an effect editor or a pad view belongs to: its registry answers their
    learn menus and key questions. Put the editor's owner or the view inside it. */
struct LearnWindow : juce::Component, FaderMidi::ParamLearn, CommandRegistry::Owner
{
    CommandRegistry& commandRegistry() override { return registry; }

    void openParamLearnMenu(juce::Component& control, InsertEffect* effect,
                            const juce::String& parameterName) override
    {
        registry.openParamLearnMenu(control, effect, parameterName);
    }

    CommandRegistry registry;
};
