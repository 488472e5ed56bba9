#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The windows the program has on the desktop, whoever made them. */
namespace DesktopWindows
{
/** The one window of that kind on the desktop; null when there is none. */
template <typename Window> Window* find()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* found = dynamic_cast<Window*>(desktop.getComponent(i)))
            return found;
    return nullptr;
}
} // namespace DesktopWindows
