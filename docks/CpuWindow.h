#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/WindowPlace.h"

#include <functional>
#include <memory>

class CpuPanel;

/** The small always-on-top window that holds the CPU panel. Its close button asks the owner through
    onClose instead of closing by itself, since the meter owns the window.
    Thread: message
*/
class CpuWindow : public juce::DocumentWindow
{
public:
    /** The panel in a fixed-size, always-on-top window with the system's title bar, not yet shown. */
    explicit CpuWindow(std::unique_ptr<CpuPanel> panel);

    /** Shows the window in front with its top left corner there, kept inside the work area. */
    void openAt(juce::Point<int> topLeft);

    CpuPanel* getPanel() const noexcept;
    std::function<void()> onClose;

    void closeButtonPressed() override;

    /** Keeps the window where it was put while the window manager frames it. */
    WindowPlace::OpenOnWorkArea placement{*this};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpuWindow)
};
