#include "app/DesktopWhileShown.h"

namespace DesktopWhileShown
{
void setVisible(juce::TopLevelWindow& window, bool shouldBeVisible, const std::function<void(bool)>& base)
{
    if (shouldBeVisible)
    {
        if (!window.isOnDesktop())
            window.addToDesktop();
        base(true);
        return;
    }
    // Held before the hide: the window manager takes its frame away as the window leaves the screen, and
    // the framework may read the frame's corner as the window's own place from then on.
    const auto kept = window.getBounds();
    base(false);
    if (window.isOnDesktop())
    {
        window.removeFromDesktop();
        window.setBounds(kept);
    }
}
} // namespace DesktopWhileShown
