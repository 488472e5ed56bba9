/*
 * Turns wheel events on an attached list into a glide. The wheel handler undoes the viewport's own
 * small scroll, sets a target and speeds up the timer; the timer then moves the view part of the
 * way on each tick until it arrives or something else moves the view. Between glides the same
 * timer runs slowly and renews the scroll bars' style.
 */
#include "player/ui/SmoothList.h"

#include <cmath>

#include "app/ThemeUtil.h"

namespace SmoothList
{
void styleScrollBar(juce::ScrollBar& bar)
{
    const auto colours = ThemeUtil::scrollColours();
    bar.setColour(juce::ScrollBar::thumbColourId, colours.thumb);
    bar.setColour(juce::ScrollBar::trackColourId, colours.track);
    bar.setColour(juce::ScrollBar::backgroundColourId, colours.background);
}

Scroller::~Scroller()
{
    // The list still holds this object as a mouse listener, so it has to be removed before the
    // object goes.
    stopTimer();
    detach();
}

void Scroller::detach()
{
    if (list != nullptr)
        list->removeMouseListener(this);
    list = nullptr;
}

void Scroller::attach(juce::ListBox& newList)
{
    stopTimer();
    detach();
    list = &newList;
    list->addMouseListener(this, true);
    applyStyle();
    startTimer(250);
}

void Scroller::applyStyle()
{
    if (list == nullptr)
        return;
    if (auto* viewport = list->getViewport())
    {
        // The vertical step of 1 is what mouseWheelMove() reckons with when it undoes the
        // viewport's own scroll; change both together.
        viewport->setSingleStepSizes(20, 1);
        viewport->setScrollBarThickness(10);
        styleScrollBar(viewport->getVerticalScrollBar());
        styleScrollBar(viewport->getHorizontalScrollBar());
    }
}

double Scroller::clampPosition(double y) const
{
    if (y < 0.0)
        return 0.0;
    auto* viewport = list != nullptr ? list->getViewport() : nullptr;
    if (viewport == nullptr)
        return 0.0;
    const auto* content = viewport->getViewedComponent();
    const int contentHeight = content != nullptr ? content->getHeight() : 0;
    // Content of 1000 pixels in a view of 300 allows 0 to 700. Content shorter than the view
    // allows only 0.
    return juce::jmin(y, (double) juce::jmax(0, contentHeight - viewport->getViewHeight()));
}

void Scroller::jumpTo(double y)
{
    auto* viewport = list != nullptr ? list->getViewport() : nullptr;
    const int p = juce::roundToInt(clampPosition(y));
    // Remembers the object's own move, so the timer can tell it from a move made by others.
    lastPosition = p;
    if (viewport != nullptr && viewport->getViewedComponent() != nullptr)
        viewport->setViewPosition(viewport->getViewPositionX(), p);
}

void Scroller::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    auto* viewport = list != nullptr ? list->getViewport() : nullptr;
    if (viewport == nullptr || e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
        return;
    if (e.eventComponent != viewport && !viewport->isParentOf(e.eventComponent))
        return;
    if (wheel.deltaY == 0.0f || std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ||
        !viewport->getVerticalScrollBar().isVisible())
        return;

    // The viewport has already taken its own 1-pixel-step scroll for this event: undo that first.
    double s = 14.0 * wheel.deltaY;
    s = s < 0.0 ? juce::jmin(s, -1.0) : juce::jmax(s, 1.0);
    const int r = juce::roundToInt(s);
    const double before = viewport->getViewPositionY() + r;
    const double distance = wheel.deltaY * 14.0 * list->getRowHeight();
    if (wheel.isSmooth)
    {
        gliding = false;
        jumpTo(before - distance);
        return;
    }
    // During a glide a new notch adds to the target, not to the position reached so far, so quick
    // notches add up.
    const double start = gliding ? target : before;
    target = clampPosition(start - distance);
    if (!gliding)
        lastPosition = viewport->getViewPositionY(); // not the end of an earlier glide: the view moved since
    gliding = true;
    startTimer(16);
}

void Scroller::timerCallback()
{
    if (list == nullptr)
        return;
    auto* viewport = list->getViewport();
    if (!gliding || viewport == nullptr)
    {
        applyStyle();
        startTimer(250);
        return;
    }
    const double v = viewport->getViewPositionY();
    if (lastPosition >= 0 && std::abs(v - lastPosition) > 1.0)
    {
        gliding = false; // the scroll bar, the keys or the owner moved the view
        return;
    }
    double next = v + (target - v) * 0.3;
    // Close to the target, 30 % of the rest would round to no movement, so the last step goes all
    // the way.
    if (std::abs(target - next) < 1.0)
    {
        next = target;
        gliding = false;
    }
    jumpTo(next);
}
} // namespace SmoothList
