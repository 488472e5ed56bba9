#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Where the program's own windows stand: their stored bounds text, the check that stored bounds still
    lie on a present screen, and the save that waits until a move or resize has settled. */
namespace WindowPlace
{
/** Reads a bounds text: x, y, width and height as decimal integers, separated by blanks, commas,
    semicolons, tabs or line breaks; missing numbers read as 0. */
juce::Rectangle<int> parse(const juce::String& text);
/** The bounds as "x y width height". */
juce::String toText(juce::Rectangle<int> bounds);

/** True when the top band of the bounds, where the title bar stands, lies on one of the screens far
    enough to be grabbed: a window stored on a screen that is gone, or far off any screen, is not. */
bool onScreen(juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& screenAreas);
/** The same against the present screens' work areas. */
bool onPresentScreens(juce::Rectangle<int> bounds);

/** Puts a window at the stored bounds when they have a positive width and height and lie on a present
    screen; otherwise centres it at its current size. True when the stored bounds were used. */
bool restore(juce::Component& window, const juce::String& stored);

/** Saves a window's bounds once they have stopped changing for a while, not at every step of a drag.
    Thread: message */
class SettledSave : private juce::Timer
{
public:
    explicit SettledSave(int settleMs = 400);
    ~SettledSave() override;

    /** Called with the last bounds once they settled (or at `flush`). */
    std::function<void(juce::Rectangle<int>)> onSave;

    /** The window now stands at these bounds; the save waits for the next change or the settle time. */
    void note(juce::Rectangle<int> bounds);
    /** Saves a waiting change now. */
    void flush();
    /** Drops a waiting change unsaved. */
    void cancel();
    bool isPending() const noexcept { return pending; }

private:
    void timerCallback() override;

    const int settleMs;
    bool pending = false;
    juce::Rectangle<int> latest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettledSave)
};
} // namespace WindowPlace
