/*
 * Hosts the strip's content in a resizable desktop window and keeps its size between what the
 * content needs and what the work area holds. The constructor wires the content's callbacks, then
 * restores the stored place or centres a default size, and sets the limits last. Later changes in
 * the content come back through onSizeChanged to updateLimits.
 */
#include "meters/ui/MeterStripContent.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <algorithm>

namespace MeterStripUi
{
Window::Window(const Host& host, const juce::String& storedBounds)
    : juce::DocumentWindow(Lang::tr("Meter Strip"), Theme::bodyBg, juce::DocumentWindow::closeButton),
      boundsWatch(*this, host.saveBounds)
{
    setUsingNativeTitleBar(true);
    setResizable(true, false);
    setConstrainer(&limits);
    auto* c = new Content(host);
    // The callbacks hold a SafePointer, so they do nothing once the window is gone.
    juce::Component::SafePointer<Window> self(this);
    c->onSizeChanged = [self]
    {
        if (self != nullptr)
            self->updateLimits();
    };
    // Opening the large view raises a lower window to 600 px; closing it leaves the height as it
    // is.
    c->onLargeChanged = [self](bool on)
    {
        if (self != nullptr && on && self->getHeight() < 600)
            self->setBounds(self->getX(), self->getY(), self->getWidth(), 600);
    };
    // The window now owns the content and takes its size from it.
    setContentOwned(c, true);
    const auto stored = WindowPlace::parse(storedBounds);
    // An empty or unusable stored place shows as a width or height of zero.
    if (stored.getWidth() > 0 && stored.getHeight() > 0)
        placement.place(stored);
    else
    {
        setSize(std::max(c->getWidth(), c->preferredWidth()), c->getHeight());
        centreWithSize(getWidth(), getHeight());
    }
    updateLimits();
}

Window::~Window() = default;

Content* Window::content() const
{
    return dynamic_cast<Content*>(getContentComponent());
}

void Window::updateLimits()
{
    auto* c = content();
    if (c == nullptr)
        return;
    // The limits never reach beyond the work area, frame included: the content lays out smaller instead.
    const auto area = WindowPlace::frameOf(*this).subtractedFrom(WindowPlace::workAreaFor(getScreenBounds()));
    const int D = area.getWidth();
    const int P = c->panelsOpen && c->visiblePanelCount() > 0 ? Content::panelColumnWidth : 0;
    // Undocked with the input list open this is 430 + 212 = 642 px, to which the open panel column
    // is added.
    const int T = (c->docked ? 350 : 430) + (c->inputList.isVisible() ? 212 : 0);
    const int M = std::min(std::max(c->panelsWidth(), P + T), D);
    // On a work area 400 px high the large view's 460 gives way to 400.
    const int minHeight = std::min(c->largeView != nullptr ? 460 : 240, area.getHeight());
    // Width limits, then height limits, in the framework's order: the height never has to be more than
    // the work area holds.
    const int maxHeight = std::max(area.getHeight(), minHeight);
    limits.setContentLimits(std::max(M, 0), minHeight, std::max(std::max(M, 0), D), maxHeight);
    // New limits alone do not resize a window that already stands, so it is enlarged here; width
    // and height go in one step.
    if (getWidth() < M)
        setBounds(getX(), getY(), M, std::clamp(getHeight(), minHeight, maxHeight));
    else if (getHeight() < minHeight)
        setBounds(getX(), getY(), getWidth(), minHeight);
    if (isShowing())
        placement.fit();
}

void Window::closeButtonPressed()
{
    if (onClose)
        onClose();
}

bool Window::keyPressed(const juce::KeyPress& key)
{
    // The content sees the key first, and the window's own handling gets what it leaves.
    if (auto* c = content(); c != nullptr && c->handleWidthKey(key))
        return true;
    return juce::DocumentWindow::keyPressed(key);
}
} // namespace MeterStripUi
