#pragma once

#include "effects/framework/ui/KeySearch.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

/** The search list that a call-out box on the desktop shows, or null. */
inline KeySearch::Content* openSearchList()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*>(desktop.getComponent(i)))
            for (auto* child : box->getChildren())
                if (auto* content = dynamic_cast<KeySearch::Content*>(child))
                    return content;
    return nullptr;
}

/** Dismisses the open search list, if any, and waits until it is gone. */
inline void closeSearchList()
{
    if (auto* content = openSearchList())
        if (auto* box = content->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
    pumpMessagesUntil([] { return openSearchList() == nullptr; });
}

/** A left click in the middle of the component, as the mouse gives it. */
inline void click(juce::Component& c)
{
    const auto middle = c.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    auto event = [&](juce::ModifierKeys mods)
    {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), middle, mods,
                                juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                                middle, now, 1, false);
    };
    c.mouseDown(event(juce::ModifierKeys::leftButtonModifier));
    c.mouseUp(event(juce::ModifierKeys::leftButtonModifier));
}

/** A window on the desktop that shows one component at (10, 10); closes any search list at the end. */
struct ShownOnDesktop
{
    explicit ShownOnDesktop(juce::Component& shown, juce::Rectangle<int> bounds = {10, 10, 200, 24})
    {
        X11Support::tolerateXErrors();
        window.setBounds(100, 100, bounds.getRight() + 20, bounds.getBottom() + 20);
        shown.setBounds(bounds);
        window.addAndMakeVisible(shown);
        window.addToDesktop(0);
        window.setVisible(true);
        pumpMessagesUntil([this] { return window.getPeer() != nullptr && window.isShowing(); });
    }
    ~ShownOnDesktop() { closeSearchList(); }

    juce::Component window;
};
