#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
    /** Shows the panel in a fixed-size window with the system's title bar, visible and in front. */
    explicit CpuWindow(std::unique_ptr<CpuPanel> panel);

    CpuPanel* getPanel() const noexcept;
    std::function<void()> onClose;

    void closeButtonPressed() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CpuWindow)
};
