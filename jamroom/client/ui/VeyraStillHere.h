#pragma once

#include "jamroom/client/VeyraModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace VeyraUi
{

/** The still-here card: a dimmed cover over the main window with a centred card that asks whether the
    user is still there after 5 hours in a room, counts the time down and answers with Continue. It
    closes itself once the client has no check pending.

    Thread: message
*/
class StillHere : public juce::Component, public juce::Timer
{
public:
    explicit StillHere(VeyraModel::Actions& actions);
    ~StillHere() override;

    /** Whole seconds until the check runs out, rounded up; 0 with no check pending or when past. */
    int secondsLeft() const;
    /** Answers the check, tells the screen reader and closes. */
    void onContinue();
    /** Hides the card and posts onClose (never runs it from inside). */
    void close();

    bool keyPressed(const juce::KeyPress& key) override;
    void timerCallback() override;
    void resized() override;
    void paint(juce::Graphics& g) override;

    /** Where the card sits for the cover's size: the card itself and its inner area. */
    struct Geometry
    {
        juce::Rectangle<int> card;
        int innerX = 0, innerWidth = 0;
    };
    static Geometry geometryFor(int width, int height);

    std::function<void()> onClose;
    VeyraModel::Actions& actions;
    juce::TextButton continueButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StillHere)
};

} // namespace VeyraUi
