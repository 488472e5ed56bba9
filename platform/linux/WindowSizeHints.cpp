#include "platform/WindowSizeHints.h"

// The framework's display connection is only reachable through its X11 layer's own header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

void WindowSizeHints::refresh(void* nativeWindow)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (nativeWindow == nullptr || display == nullptr)
        return;
    windowSystem->updateConstraints((::Window) reinterpret_cast<unsigned long>(nativeWindow));
    // Sent now: the framework's connection may not send its waiting requests until its next event.
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XFlush(display);
}
