#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/UserPreferences.h"

/** Answers for the user's preferences above a component tree, as a main window does for its controls:
    the tree's top is placed inside the host while it lives and taken out again at its end. */
class PreferencesHost : public juce::Component, public UserPreferences::Source
{
public:
    explicit PreferencesHost(const UserPreferences::Values& values = {}) { preferences.set(values); }
    PreferencesHost(juce::Component& inside, const UserPreferences::Values& values) : PreferencesHost(values)
    {
        hold(inside);
    }
    ~PreferencesHost() override
    {
        if (top != nullptr && top->getParentComponent() == this)
            removeChildComponent(top.getComponent());
    }

    /** Places the top of the component's tree inside the host, its visibility as it was. */
    void hold(juce::Component& inside)
    {
        top = inside.getTopLevelComponent();
        addChildComponent(*top);
    }

    UserPreferences& userPreferences() override { return preferences; }

    UserPreferences preferences;

private:
    juce::Component::SafePointer<juce::Component> top;
};
