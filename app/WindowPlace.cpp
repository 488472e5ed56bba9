#include "app/WindowPlace.h"

#include "platform/WindowManagerPresence.h"

namespace WindowPlace
{
namespace
{
/** How much of the title band must stay on a screen for the window to be grabbed and moved. */
constexpr int bandHeight = 30, graspWidth = 80, graspHeight = 12;
/** How often a window is put back where it was asked to be before the window manager's place holds:
    one that will not let go is not fought for ever. */
constexpr int maxAttempts = 12;

bool isMaximised(const juce::Component& window)
{
    const auto* peer = window.getPeer();
    return peer != nullptr && (peer->isFullScreen() || peer->isKioskMode());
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
    window.removeComponentListener(this);
}

void OpenOnWorkArea::place(juce::Rectangle<int> bounds)
{
    wanted = bounds;
    attempts = 0;
    settling = window.isOnDesktop();
    apply();
}

void OpenOnWorkArea::apply()
{
    if (isMaximised(window))
    {
        settling = false;
        return;
    }
    const auto target = fittedBounds(window, wanted);
    if (window.getBounds() == target)
    {
        // Only once the window manager has told of its frame does the window stand where it shows;
        // without a window manager no frame comes and nothing moves the window but the program.
        const auto* peer = window.getPeer();
        if (window.isShowing() && peer != nullptr &&
            (peer->getFrameSizeIfPresent() || !WindowManagerPresence::running()))
            settling = false;
        return;
    }
    if (++attempts > maxAttempts)
    {
        settling = false;
        return;
    }
    const juce::ScopedValueSetter<bool> guard(applying, true);
    window.setBounds(target);
}

void OpenOnWorkArea::componentMovedOrResized(juce::Component&, bool, bool wasResized)
{
    if (!settling || applying)
        return;
    // A new size (the content's, or the user's) is kept, and fitted; only the place is held.
    if (wasResized)
        wanted.setSize(window.getWidth(), window.getHeight());
    apply();
}

void OpenOnWorkArea::componentVisibilityChanged(juce::Component&)
{
    // Shown (again): where it was asked to be or was left, which the window manager may change.
    if (window.isVisible() && !isMaximised(window))
        place(window.getBounds());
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
