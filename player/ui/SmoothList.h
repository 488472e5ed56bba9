#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace SmoothList
{
/** Makes a list's wheel scrolling glide: each notch of the wheel sets a target 14 rows away per unit of
    wheel movement and a 16 ms timer covers 30 % of the remaining way per step. It also keeps the list's
    scroll bars thin and in the theme's colours. Thread: message. */
class Scroller : public juce::MouseListener, public juce::Timer
{
public:
    Scroller() = default;
    ~Scroller() override;

    /** Listens to the list and everything inside it; the owner keeps the list alive while attached. */
    void attach(juce::ListBox& list);
    void applyStyle();
    /** Into 0 .. content height - visible height. */
    double clampPosition(double y) const;
    void jumpTo(double y);

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void timerCallback() override;

    juce::ListBox* list = nullptr;
    double target = 0.0;
    int lastPosition = -1;
    bool gliding = false;

private:
    void detach();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Scroller)
};

/** The theme's three scroll-bar colours on the bar. */
void styleScrollBar(juce::ScrollBar& bar);
} // namespace SmoothList
