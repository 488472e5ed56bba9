#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** What the wizards' content components share: the modal dialog they run in, Return that creates, the
    field that takes the focus as the dialog opens, and their painted frame and boxes.

    Thread: message
*/
class WizardPage : public juce::Component, private juce::Timer
{
public:
    /** Opens the page in an asynchronous modal dialog that owns it: background `bodyBg`, centred on
        the component, Escape closes it, native title bar, not resizable. */
    static void launch(const juce::String& title, WizardPage* page, juce::Component* centreAround);

    /** Ends the enclosing dialog's modal state, which deletes the dialog and the page. */
    void closeDialog();

    /** Closes the dialog, then hands the value to the hook from the message loop, so the receiver never
        runs inside the page's own handling. */
    template <typename T> void closeAndDeliver(std::function<void(const T&)> hook, T value)
    {
        closeDialog();
        juce::MessageManager::callAsync(
            [hook = std::move(hook), value = std::move(value)]
            {
                if (hook)
                    hook(value);
            });
    }

    /** Return without Shift, Ctrl or Alt creates. */
    bool keyPressed(const juce::KeyPress& key) override;
    /** As the dialog shows, the focus field takes the keyboard focus. */
    void parentHierarchyChanged() override;

    /** The page's background and its two panels (cards on the left, controls on the right). */
    static void paintFrame(juce::Graphics& g, int width, int height);
    /** A rounded section box with its outline. */
    static void paintBox(juce::Graphics& g, juce::Rectangle<int> box);

private:
    void timerCallback() override;
    int focusTries = 0;

protected:
    virtual void create() = 0;
    /** Gives the keyboard focus to the page's first field. */
    virtual void focusFirstField() = 0;
};
