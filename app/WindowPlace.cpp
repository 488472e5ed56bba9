#include "app/WindowPlace.h"

#include "platform/WindowManagerPresence.h"
#include "platform/WindowServerBounds.h"

namespace WindowPlace
{
namespace
{
/** How much of the title band must stay on a screen for the window to be grabbed and moved. */
constexpr int bandHeight = 30, graspWidth = 80, graspHeight = 12;
/** How often a window is put back where it was asked to be before the window manager's place holds:
    one that will not let go is not fought for ever. */
constexpr int maxAttempts = 12;
/** The window manager may tell of the frame without a move that would bring the window's notice, so a
    settling window looks again now and then; one whose frame is never told of is let go after a while. */
constexpr int lookIntervalMs = 50, maxLooks = 200;

bool isMaximised(const juce::Component& window)
{
    const auto* peer = window.getPeer();
    return peer != nullptr && (peer->isFullScreen() || peer->isKioskMode());
}

/** True when the window's bounds changed because the program set them, false when the window system
    told of them. The framework's peer records bounds the program sets as the window's normal bounds
    before the window's listeners hear of them, and bounds the window system tells of only after. */
bool setByTheProgram(const juce::Component& window)
{
    const auto* peer = window.getPeer();
    return peer == nullptr || peer->getNonFullScreenBounds() == window.getBounds();
}

/** True when the display server has the window where the framework has it. */
bool serverAgrees(const juce::Component& window, WindowServerBounds& server)
{
    const auto* peer = window.getPeer();
    int x = 0, y = 0, width = 0, height = 0;
    if (peer == nullptr || !server.get(peer->getNativeHandle(), x, y, width, height))
        return false;
    return juce::Desktop::getInstance().getDisplays().physicalToLogical(
               juce::Rectangle<int>(x, y, width, height)) == peer->getBounds();
}
} // namespace

juce::Rectangle<int> parse(const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens(text, " ,;\t\r\n", "");
    int values[4] = {0, 0, 0, 0};
    int found = 0;
    for (const auto& part : parts)
        if (part.isNotEmpty() && found < 4)
            values[found++] = part.getIntValue();
    return {values[0], values[1], values[2], values[3]};
}

juce::String toText(juce::Rectangle<int> bounds)
{
    return juce::String(bounds.getX()) + " " + juce::String(bounds.getY()) + " " +
           juce::String(bounds.getWidth()) + " " + juce::String(bounds.getHeight());
}

bool onScreen(juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& screenAreas)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return false;
    const auto band = bounds.withHeight(juce::jmin(bandHeight, bounds.getHeight()));
    for (const auto& area : screenAreas)
    {
        const auto common = band.getIntersection(area);
        if (common.getWidth() >= juce::jmin(graspWidth, band.getWidth()) &&
            common.getHeight() >= juce::jmin(graspHeight, band.getHeight()))
            return true;
    }
    return false;
}

bool onPresentScreens(juce::Rectangle<int> bounds)
{
    juce::Array<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add(display.userArea);
    return onScreen(bounds, areas);
}

bool restore(juce::Component& window, const juce::String& stored)
{
    const auto bounds = parse(stored);
    if (bounds.getWidth() >= 1 && bounds.getHeight() >= 1 && onPresentScreens(bounds))
    {
        window.setBounds(bounds);
        return true;
    }
    window.centreWithSize(window.getWidth(), window.getHeight());
    return false;
}

juce::Rectangle<int> workAreaFor(juce::Rectangle<int> bounds)
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect(bounds);
    if (display == nullptr || display->userArea.getIntersection(bounds).isEmpty())
        display = displays.getPrimaryDisplay();
    return display != nullptr ? display->userArea : bounds;
}

juce::Rectangle<int> keptInside(juce::Rectangle<int> bounds, juce::Rectangle<int> area)
{
    const int w = juce::jmin(area.getWidth(), bounds.getWidth());
    const int h = juce::jmin(area.getHeight(), bounds.getHeight());
    return {juce::jlimit(area.getX(), area.getRight() - w, bounds.getX()),
            juce::jlimit(area.getY(), area.getBottom() - h, bounds.getY()), w, h};
}

juce::BorderSize<int> frameOf(const juce::Component& window)
{
    if (const auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

juce::Rectangle<int> fittedBounds(const juce::Component& window, juce::Rectangle<int> wanted)
{
    const auto frame = frameOf(window);
    const auto framed = frame.addedTo(wanted);
    return frame.subtractedFrom(keptInside(framed, workAreaFor(framed)));
}

OpenOnWorkArea::OpenOnWorkArea(juce::Component& w) : window(w)
{
    window.addComponentListener(this);
}

OpenOnWorkArea::~OpenOnWorkArea()
{
    stopTimer();
    window.removeComponentListener(this);
}

void OpenOnWorkArea::place(juce::Rectangle<int> bounds)
{
    // Asked once as the window opens, over a connection of its own; a move of the open window, which
    // may come at every step of a drag, goes by the answer.
    managed = window.isOnDesktop() && WindowManagerPresence::running();
    hold(bounds, true);
}

void OpenOnWorkArea::hold(juce::Rectangle<int> bounds, bool fitted)
{
    wanted = bounds;
    fitting = fitted;
    attempts = 0;
    looks = 0;
    settling = window.isOnDesktop();
    apply();
    if (settling)
        startTimer(lookIntervalMs);
}

void OpenOnWorkArea::timerCallback()
{
    if (settling && ++looks <= maxLooks)
        apply();
    else
        settling = false;
    if (!settling)
    {
        stopTimer();
        server.close();
    }
}

void OpenOnWorkArea::apply()
{
    if (isMaximised(window))
    {
        settling = false;
        return;
    }
    auto target = fitting ? fittedBounds(window, wanted) : wanted;
    if (fitting && shrink &&
        (target.getWidth() < wanted.getWidth() || target.getHeight() < wanted.getHeight()))
        target = shrink(target, wanted).getIntersection(target);
    if (window.getBounds() != target)
    {
        if (++attempts > maxAttempts)
        {
            settling = false;
            return;
        }
        const juce::ScopedValueSetter<bool> guard(applying, true);
        window.setBounds(target);
    }
    // Without a window manager nothing moves the window but the program, so it stands where it was put
    // at once. With one it stands where it shows once the manager has told of its frame and has carried
    // out the last place asked for, as the display server has it. Visible, not showing: asking the
    // framework's connection whether the window is minimised, outside its event handler, would leave the
    // events that came meanwhile unhandled until more arrive.
    const auto* peer = window.getPeer();
    if (window.getBounds() == target && peer != nullptr && window.isVisible() &&
        (!managed || (peer->getFrameSizeIfPresent() && serverAgrees(window, server))))
        settling = false;
    // Looks come many times a second while the window opens: they share one connection, and a settled
    // window keeps none.
    if (!settling)
        server.close();
}

void OpenOnWorkArea::componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized)
{
    if (applying)
        return;
    if (!settling)
    {
        // A notice the window manager sent before it carried out this move may still be on its way, and
        // the framework takes the place it tells of (the one from before) as the window's: the window is
        // held where the program put it until the display server has it there. Held, not fitted: where
        // the program puts an open window is its own choice. A size alone is not held: the program sets
        // one at every step of a drag on the window's resizer, and in answer to the user's own drag of
        // the frame, which a hold would then fight.
        if (wasMoved && setByTheProgram(window) && window.isVisible() && !isMaximised(window))
            hold(window.getBounds(), false);
        return;
    }
    // What the program asks for meanwhile (the content's new size, a place of its own) is kept, and
    // fitted. The window manager's notices while it frames the window may tell of a size or a place
    // from before the last one asked for: those are put back.
    if (setByTheProgram(window))
    {
        if (wasMoved)
            wanted.setPosition(window.getPosition());
        if (wasResized)
            wanted.setSize(window.getWidth(), window.getHeight());
    }
    apply();
}

void OpenOnWorkArea::componentVisibilityChanged(juce::Component&)
{
    // Shown (again): where it was asked to be or was left, which the window manager may change.
    if (window.isVisible() && !isMaximised(window))
        place(window.getBounds());
    // Hidden: nothing is on the screen to keep, and a place asked for now would reach the window
    // manager while it lets the window go.
    else if (!window.isVisible() && settling)
    {
        settling = false;
        stopTimer();
        server.close();
    }
}

SettledSave::SettledSave(int settle) : settleMs(settle) {}

SettledSave::~SettledSave()
{
    stopTimer();
}

void SettledSave::note(juce::Rectangle<int> bounds)
{
    latest = bounds;
    pending = true;
    startTimer(settleMs);
}

void SettledSave::flush()
{
    stopTimer();
    if (!pending)
        return;
    pending = false;
    if (onSave)
        onSave(latest);
}

void SettledSave::cancel()
{
    stopTimer();
    pending = false;
}

void SettledSave::timerCallback()
{
    flush();
}
} // namespace WindowPlace
