/*
 * Scrolls a viewport by wheel, gliding for notched wheels and following smooth devices directly. A
 * wheel event or scrollToShow sets a target position, and the timer eases the current position
 * towards it until both meet. Both positions are kept as fractions and rounded only when applied,
 * so they must be brought back in line whenever something else moves the view. A separate gesture
 * tracker decides whether a run of wheel events counts as sideways.
 */
#include "app/SmoothViewport.h"

#include "app/UserPreferences.h"

#include <cmath>

bool WheelGesture::isHorizontal(const juce::MouseWheelDetails& wheel)
{
    return isHorizontal(wheel, juce::Time::getMillisecondCounterHiRes());
}

// The axis is chosen only after a pause of more than 150 ms, and each event renews the clock. If
// an event at 1000 ms starts a gesture, those at 1100 and 1200 keep its axis, while one at 1351
// chooses again. Equal deltas count as vertical.
bool WheelGesture::isHorizontal(const juce::MouseWheelDetails& wheel, double nowMs) noexcept
{
    if (nowMs - lastMs > 150.0)
        horizontal = std::abs(wheel.deltaX) > std::abs(wheel.deltaY);
    lastMs = nowMs;
    return horizontal;
}

bool WheelGesture::isHorizontalAround(juce::Component& component, const juce::MouseWheelDetails& wheel)
{
    return isHorizontalAround(component, wheel, juce::Time::getMillisecondCounterHiRes());
}

// Asking the enclosing viewport's own tracker makes a child and the viewport agree on one gesture;
// without a viewport each event is judged alone.
bool WheelGesture::isHorizontalAround(juce::Component& component, const juce::MouseWheelDetails& wheel,
                                      double nowMs)
{
    if (auto* view = component.findParentComponentOfClass<SmoothViewport>())
        return view->wheelGesture().isHorizontal(wheel, nowMs);
    return std::abs(wheel.deltaX) > std::abs(wheel.deltaY);
}

SmoothViewport::SmoothViewport(const juce::String& componentName) : juce::Viewport(componentName)
{
    setWantsKeyboardFocus(false);
    juce::Viewport::setScrollBarsShown(true, true, allowVerticalWithout, allowHorizontalWithout);
}

SmoothViewport::~SmoothViewport()
{
    stopTimer();
}

double SmoothViewport::wheelPixels(float delta, bool smooth, bool reversed) noexcept
{
    // Without this exit the one-pixel minimum below would turn an idle axis into a movement.
    if (juce::approximatelyEqual(delta, 0.0f))
        return 0.0;
    double pixels = 0.0;
    if (smooth)
        pixels = delta * smoothDeltaPixels;
    else
    {
        pixels = delta * wheelNotchPixels;
        // A tiny notch still moves one pixel.
        if (std::abs(pixels) < 1.0)
            pixels = pixels < 0.0 ? -1.0 : 1.0;
    }
    return reversed ? -pixels : pixels;
}

void SmoothViewport::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Events handed up by a child arrive readdressed to this component, so they pass this test.
    if (e.eventComponent != this)
        return;
    auto* content = getViewedComponent();
    if (e.mods.isCtrlDown() || e.mods.isAltDown() || content == nullptr ||
        (passHorizontalGestures && gesture.isHorizontal(wheel)))
    {
        // Calling Component's version skips Viewport's own scrolling and hands the event on to the
        // parent.
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }

    // The furthest scroll position: content 1000 wide in a view of 400 gives 600, and content that
    // fits gives 0.
    const double maxX = juce::jmax(0, content->getWidth() - getViewWidth());
    const double maxY = juce::jmax(0, content->getHeight() - getViewHeight());
    const bool canH = maxX > 0 && (allowHorizontalWithout || getHorizontalScrollBar().isVisible());
    const bool canV = maxY > 0 && (allowVerticalWithout || getVerticalScrollBar().isVisible());
    if (!canH && !canV)
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }

    const bool reversed = UserPreferences::at(*this).reverseWheel;
    const double h = wheelPixels(wheel.deltaX, wheel.isSmooth, reversed);
    const double v = wheelPixels(wheel.deltaY, wheel.isSmooth, reversed);
    double moveX = 0.0, moveY = 0.0;
    if (canH && canV && h != 0.0 && v != 0.0)
    {
        moveX = h;
        moveY = v;
    }
    else if (canH)
    {
        if (h != 0.0)
            moveX = h;
        else if (canV && !e.mods.isShiftDown())
            moveY = v;
        else
            moveX = v; // Shift, or a viewport that only scrolls sideways, turns the wheel sideways.
    }
    else
        moveY = v;

    if (moveX == 0.0 && moveY == 0.0)
        return;

    // During a glide the old target stays, so quick notches add up instead of starting again from
    // the half-way position.
    if (!animating)
    {
        const auto view = getViewPosition();
        // A glide that just ended keeps its fractional position; anything else starts from the view.
        if (view != juce::Point<int>((int) std::nearbyint(currentX), (int) std::nearbyint(currentY)))
            resetToViewPosition();
        else
        {
            targetX = currentX;
            targetY = currentY;
        }
    }
    // A positive move goes towards the start: a target of 100 with a move of 60 becomes 40, and
    // the limits stop it at either end.
    targetX = juce::jlimit(0.0, maxX, targetX - moveX);
    targetY = juce::jlimit(0.0, maxY, targetY - moveY);

    if (wheel.isSmooth)
    {
        stopTimer();
        animating = false;
        currentX = targetX;
        currentY = targetY;
        applyPosition();
    }
    else
    {
        animating = true;
        startTimer(tickMs);
    }
}

void SmoothViewport::timerCallback()
{
    currentX += (targetX - currentX) * easing;
    currentY += (targetY - currentY) * easing;
    // Both axes must be within half a pixel before the glide ends; landing exactly on the target
    // ends an approach that would otherwise only keep shrinking the gap.
    if (std::abs(targetX - currentX) < 0.5 && std::abs(targetY - currentY) < 0.5)
    {
        currentX = targetX;
        currentY = targetY;
        stopTimer();
        animating = false;
    }
    applyPosition();
}

void SmoothViewport::applyPosition()
{
    // Setting the position calls visibleAreaChanged, which without this guard would replace a
    // current position of 10.4 with the rounded 10.
    const juce::ScopedValueSetter<bool> guard(applying, true);
    // nearbyint rounds halves to even in the default rounding mode.
    setViewPosition((int) std::nearbyint(currentX), (int) std::nearbyint(currentY));
}

void SmoothViewport::resetToViewPosition()
{
    const auto view = getViewPosition();
    targetX = currentX = view.x;
    targetY = currentY = view.y;
}

// Adopts a position set from elsewhere, such as a scroll bar drag, so the next wheel step starts
// there. A running glide keeps its target.
void SmoothViewport::visibleAreaChanged(const juce::Rectangle<int>&)
{
    if (!applying && !animating)
        resetToViewPosition();
}

void SmoothViewport::scrollToShow(juce::Rectangle<int> area)
{
    auto* content = getViewedComponent();
    if (content == nullptr)
        return;
    const auto view = getViewPosition();
    const int vw = getViewWidth(), vh = getViewHeight();

    // Moves as little as possible: with the view at 100 and 50 long, an area of 80 to 90 gives 80,
    // 170 to 180 gives 130, and 110 to 120 leaves 100.
    auto axis = [](int start, int end, int viewStart, int viewSize)
    {
        if (start < viewStart)
            return start;
        if (end > viewStart + viewSize)
            return end - viewSize;
        return viewStart;
    };
    int x = axis(area.getX(), area.getRight(), view.x, vw);
    int y = axis(area.getY(), area.getBottom(), view.y, vh);
    x = juce::jlimit(0, juce::jmax(0, content->getWidth() - getMaximumVisibleWidth()), x);
    y = juce::jlimit(0, juce::jmax(0, content->getHeight() - getMaximumVisibleHeight()), y);
    if (juce::Point<int>(x, y) == view)
        return;
    // A glide under way keeps its current position and only changes its target, so the motion does
    // not jump.
    if (!animating)
        resetToViewPosition();
    targetX = x;
    targetY = y;
    animating = true;
    startTimer(tickMs);
}

// The unnamed argument is ignored: vertical scrolling stays allowed without a scroll bar whatever
// the caller passes. The flags are kept because mouseWheelMove consults them.
void SmoothViewport::setScrollBarsShown(bool showVertical, bool showHorizontal, bool,
                                        bool allowHorizontalWithoutScrollbar)
{
    allowVerticalWithout = true;
    allowHorizontalWithout = allowHorizontalWithoutScrollbar;
    juce::Viewport::setScrollBarsShown(showVertical, showHorizontal, true, allowHorizontalWithoutScrollbar);
}

bool SmoothViewport::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    // Returning false leaves the sideways arrows unused here, so the framework offers them to the
    // parent components.
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
        return false;
    return juce::Viewport::keyPressed(key);
}
