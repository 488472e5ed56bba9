#include "app/ContentSizeLimits.h"

#include "platform/WindowManagerPresence.h"
#include "platform/WindowSizeHints.h"

namespace
{
/** The window manager may tell of the frame without moving the window, which would bring its notice:
    a shown window looks again now and then, and one whose frame is never told of is let go. */
constexpr int lookIntervalMs = 50, maxLooks = 200;

/** The frame as the framework knows it now; none while it is not known. */
juce::BorderSize<int> knownFrame(const juce::Component& window)
{
    if (const auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            return *frame;
    return {};
}

bool frameKnown(const juce::Component& window)
{
    const auto frame = knownFrame(window);
    // The framework takes a frame of nothing as not known yet and asks for it again.
    return frame.getTopAndBottom() > 0 || frame.getLeftAndRight() > 0;
}
} // namespace

ContentSizeLimits::ContentSizeLimits(juce::ResizableWindow& w) : window(w)
{
    // Where the framework's own window limits keep a window, so a title bar stays where it can be grabbed.
    setMinimumOnscreenAmounts(0x10000, 16, 24, 16);
    setSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    window.addComponentListener(this);
}

ContentSizeLimits::~ContentSizeLimits()
{
    stopTimer();
    window.removeComponentListener(this);
    // The peer would otherwise still point here while the window's bases go.
    if (auto* peer = window.getPeer(); peer != nullptr && peer->getConstrainer() == this)
        peer->setConstrainer(nullptr);
}

void ContentSizeLimits::setContentLimits(int minimumWidth, int minimumHeight, int maximumWidth,
                                         int maximumHeight)
{
    minWidth = juce::jmax(0, minimumWidth);
    minHeight = juce::jmax(0, minimumHeight);
    maxWidth = juce::jmax(minWidth, maximumWidth);
    maxHeight = juce::jmax(minHeight, maximumHeight);
    follow();
    watchForFrame();
}

void ContentSizeLimits::limitWindow(int minimumWidth, int minimumHeight, int maximumWidth, int maximumHeight)
{
    window.setConstrainer(this);
    setContentLimits(minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    window.setBoundsConstrained(window.getBounds());
}

void ContentSizeLimits::follow()
{
    frame = knownFrame(window);
    const int across = frame.getLeftAndRight(), down = frame.getTopAndBottom();
    const int limits[] = {minWidth + across, minHeight + down, maxWidth + across, maxHeight + down};
    if (limits[0] == getMinimumWidth() && limits[1] == getMinimumHeight() && limits[2] == getMaximumWidth() &&
        limits[3] == getMaximumHeight())
        return;
    setSizeLimits(limits[0], limits[1], limits[2], limits[3]);
    // The framework tells the window manager new limits only at the window's next move or resize.
    if (auto* peer = window.getPeer(); peer != nullptr && peer->getConstrainer() == this)
        WindowSizeHints::refresh(peer->getNativeHandle());
}

void ContentSizeLimits::watchForFrame()
{
    // Once for each native window: whether a window manager runs is asked over a connection of its own.
    const auto* peer = window.getPeer();
    if (peer == nullptr || !window.isVisible() || peer->getNativeHandle() == watchedWindow)
        return;
    watchedWindow = peer->getNativeHandle();
    if (frameKnown(window) || !WindowManagerPresence::running())
        return;
    looks = 0;
    startTimer(lookIntervalMs);
}

void ContentSizeLimits::timerCallback()
{
    follow();
    if (frameKnown(window) || ++looks > maxLooks || !window.isOnDesktop())
        stopTimer();
}

void ContentSizeLimits::componentMovedOrResized(juce::Component&, bool, bool)
{
    follow();
}

void ContentSizeLimits::componentVisibilityChanged(juce::Component&)
{
    follow();
    watchForFrame();
}
