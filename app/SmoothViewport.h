#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Whether the current wheel gesture is mainly horizontal. A gesture is decided by its first event and
    keeps that axis while its events come less than 150 ms apart. Each scrolling view keeps its own, and
    the controls inside it ask that of their view, so a gesture that begins over a strip and goes on
    over the strip area keeps its axis, while the views of another window keep theirs.
    Thread: message */
class WheelGesture
{
public:
    /** At the time of the high-resolution millisecond clock. */
    bool isHorizontal(const juce::MouseWheelDetails& wheel);
    /** At a given time on that clock. */
    bool isHorizontal(const juce::MouseWheelDetails& wheel, double nowMs) noexcept;

    /** The gesture of the nearest scrolling view around the component; for one outside any, the event
        alone decides. */
    static bool isHorizontalAround(juce::Component& component, const juce::MouseWheelDetails& wheel);
    /** The same at a given time on the high-resolution millisecond clock. */
    static bool isHorizontalAround(juce::Component& component, const juce::MouseWheelDetails& wheel,
                                   double nowMs);

private:
    double lastMs = -1.0e12;
    bool horizontal = false;
};

/** The scrolling area of the mixer, the strips and the docks: wheel notches glide to their target,
    trackpad gestures follow the fingers at once, Shift turns the wheel sideways, and Left and Right
    are left to the controls around it. It never takes the keyboard focus.
    Thread: message
*/
class SmoothViewport : public juce::Viewport, public juce::Timer
{
public:
    explicit SmoothViewport(const juce::String& componentName = {});
    ~SmoothViewport() override;

    /** Pixels one notch of a mouse wheel moves. */
    static constexpr double wheelNotchPixels = 14.0 * 16.0 * 1.4;
    /** Pixels a trackpad delta of 1.0 moves. */
    static constexpr double smoothDeltaPixels = 512.0;
    /** The share of the remaining distance each easing tick covers. */
    static constexpr double easing = 0.28;
    static constexpr int tickMs = 16;

    /** Wheel or trackpad deltas in pixels along one axis, turned round when `reversed`. */
    static double wheelPixels(float delta, bool smooth, bool reversed) noexcept;

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** Glides so that the rectangle (content coordinates) becomes visible. */
    void scrollToShow(juce::Rectangle<int> area);

    /** As the framework's call; vertical scrolling without a scrollbar stays allowed. */
    void setScrollBarsShown(bool showVertical, bool showHorizontal, bool allowVerticalWithoutScrollbar = true,
                            bool allowHorizontalWithoutScrollbar = false);

    bool keyPressed(const juce::KeyPress& key) override;
    void visibleAreaChanged(const juce::Rectangle<int>& newVisibleArea) override;

    /** One easing step. */
    void timerCallback() override;

    bool isAnimating() const noexcept { return animating; }
    /** The wheel gesture of this view, which the controls inside it share. */
    WheelGesture& wheelGesture() noexcept { return gesture; }
    juce::Point<double> scrollTarget() const noexcept { return {targetX, targetY}; }

    /** When set, horizontal wheel gestures are left to the parent. */
    bool passHorizontalGestures = false;

private:
    void applyPosition();
    void resetToViewPosition();

    double targetX = 0.0, targetY = 0.0;
    double currentX = 0.0, currentY = 0.0;
    bool animating = false;
    bool applying = false;
    bool allowVerticalWithout = true, allowHorizontalWithout = false;
    WheelGesture gesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SmoothViewport)
};
