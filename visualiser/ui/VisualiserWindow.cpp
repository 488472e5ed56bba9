#include "app/A11y.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "app/WindowPlace.h"
#include "platform/WindowFullScreen.h"
#include "visualiser/ui/VisualiserContent.h"

namespace VisualiserUi
{
Window::Window(Host host, const juce::String& storedBounds)
    : juce::DocumentWindow(Lang::tr("Visualiser"), Theme::bodyBg, juce::DocumentWindow::allButtons, false),
      boundsWatch(*this, host.saveBounds)
{
    boundsWatch.reports = [this] { return !fullScreen; };
    auto* c = new Content(std::move(host));
    setUsingNativeTitleBar(true);
    setContentOwned(c, true);
    setResizable(true, true);
    limits.limitWindow(360, 240, 8000, 8000);
    juce::Component::SafePointer<Window> self(this);
    c->onToggleFullScreen = [self]
    {
        if (self != nullptr)
            self->toggleFullScreen();
    };
    c->onSourceChanged = [self]
    {
        if (self != nullptr)
            self->updateTitle();
    };
    updateTitle();
    const auto stored = parseBounds(storedBounds);
    if (stored.getWidth() >= 1 && stored.getHeight() >= 1)
        setBounds(stored);
    else
        centreWithSize(720, 480);
    // On the desktop only now, at its own size: the framework rebuilds a desktop window for its title bar
    // and its resizing and brings the rebuilt one to the front, and a window manager that took it in at
    // the content's size then now and then kept that size instead of the stored one.
    addToDesktop();
    setVisible(true);
    toFront(true);
}

Window::~Window() = default;

Content* Window::content() const
{
    return dynamic_cast<Content*>(getContentComponent());
}

juce::Rectangle<int> Window::parseBounds(const juce::String& text)
{
    return WindowPlace::parse(text);
}

void Window::updateTitle()
{
    auto* c = content();
    const auto channel = c != nullptr && c->host().currentChannel ? c->host().currentChannel() : std::nullopt;
    const auto named = channel && c->host().channelName ? c->host().channelName(*channel) : std::nullopt;
    const auto name = named ? *named : Lang::tr("No input");
    setName(name + Lang::tr(" - Visualiser"));
}

void Window::toggleFullScreen()
{
    fullScreen = !fullScreen;
    // The window manager's full screen covers the whole screen without the frame; the framework's own
    // full screen only maximises a window with a native title bar, which keeps its frame. Without a
    // window manager that offers it, the framework's is all there is.
    auto* peer = getPeer();
    if (fullScreen)
        managedFullScreen = peer != nullptr && WindowFullScreen::set(peer->getNativeHandle(), true);
    else if (std::exchange(managedFullScreen, false) && peer != nullptr)
        WindowFullScreen::set(peer->getNativeHandle(), false);
    if (!managedFullScreen)
        setFullScreen(fullScreen);
    if (auto* c = content())
    {
        c->fullScreenButton.setToggleState(fullScreen, juce::dontSendNotification);
        c->setControlsShown(!fullScreen);
        c->setWantsKeyboardFocus(true);
        c->grabKeyboardFocus();
    }
    if (A11y::screenReaderActive())
        A11y::announce(*this, Lang::tr(fullScreen ? "Visualiser full screen" : "Visualiser window"), false);
}

void Window::closeButtonPressed()
{
    if (onClose)
        onClose();
}
} // namespace VisualiserUi
