#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "projects/wizards/NewTrackWizard.h"
#include "setup/HardwareController.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"

/** Helpers that drive dialogs and painted widgets the way a user does: find controls by their
    accessible titles, click with the mouse, type keys, and render what a widget paints. */
namespace WizardDriving
{
/** Delivers what is already posted (text-change and Return notices), without waiting. */
inline void drainMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

template <typename T> T* findTitled(juce::Component& root, const juce::String& title)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*>(child); typed != nullptr && child->getTitle() == title)
            return typed;
        if (auto* deeper = findTitled<T>(*child, title))
            return deeper;
    }
    return nullptr;
}

template <typename T> T* findFirst(juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* typed = dynamic_cast<T*>(child))
            return typed;
        if (auto* deeper = findFirst<T>(*child))
            return deeper;
    }
    return nullptr;
}

/** The framework's own file chooser dialog on the desktop, if one is open. */
inline juce::FileChooserDialogBox* openFileDialog()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*>(desktop.getComponent(i)))
            return box;
    return nullptr;
}

/** The direct child text button whose text starts with `start`. */
inline juce::TextButton* findButton(juce::Component& root, const juce::String& start)
{
    for (auto* child : root.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*>(child);
            b != nullptr && b->getButtonText().startsWith(start))
            return b;
    return nullptr;
}

/** The modal dialog of that name once one is up (within a generous limit); null when none came or
    another one did. */
inline juce::DialogWindow* waitForDialog(const juce::String& name)
{
    pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 5000);
    auto* dialog = dynamic_cast<juce::DialogWindow*>(juce::Component::getCurrentlyModalComponent());
    return dialog != nullptr && dialog->getName() == name ? dialog : nullptr;
}

/** A mouse click in the middle of the component: down and up inside it. */
inline void click(juce::Component& c)
{
    const auto centre = c.getLocalBounds().getCentre().toFloat();
    c.mouseDown(mouseEventOn(c, centre));
    c.mouseUp(mouseEventOn(c, centre));
}

/** Types the characters into the editor and lets its change notices arrive. */
inline void typeInto(juce::TextEditor& editor, const juce::String& text)
{
    for (auto ch : text)
        editor.keyPressed(juce::KeyPress(0, {}, ch));
    drainMessages();
}

/** What the component paints over black. */
inline juce::Image renderOnBlack(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    c.paintEntireComponent(g, true);
    return image;
}

/** Gives a session an open device with that many input and output channels, as its hardware controller
    counts them, until it counts its device again. The session is the test's own, so nothing is put back. */
inline void setDeviceChannels(HardwareController& hardware, int inputs, int outputs)
{
    hardware.setHardwareChannelCounts(inputs, outputs);
}

/** Hands the New Channel wizard the counts of an open device with that many input and output channels,
    as a session hands it those of its own device. */
inline void lendDeviceChannels(NewTrackHooks& hooks, int inputs, int outputs)
{
    hooks.hardwareInputCount = [inputs] { return inputs; };
    hooks.hardwareOutputCount = [outputs] { return outputs; };
}
} // namespace WizardDriving
