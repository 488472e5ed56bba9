#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SettingsFile;
class WindowLayout;

class AudioEngine;
class DocksController;
class MeterStripController;
struct WindowSetMember;
namespace SideDocks
{
class RightBar;
}
namespace VisualiserUi
{
class Window;
class Content;
struct Host;
} // namespace VisualiserUi

/** The visualiser as the mixer hosts it: the host record it reads its channel, the engine's tempo and
    its settings through, its own window, and its place pinned in the right sidebar under the "Visualiser"
    tab, with the switch between the two. It follows the Meter Strip's channel, so its channel hooks are
    the Meter Strip controller's. Whether it is pinned ("visPinned") is the docks controller's; of the
    window it sits in it is given only its content (the visualiser's window opens over it), the toolbar's
    Visualiser button and its layout. Thread: message */
class VisualiserController
{
public:
    /** The Visualiser button shows the visualiser from here on, until the controller goes. */
    VisualiserController(AudioEngine& engine, DocksController& docks, SideDocks::RightBar& rightBar,
                         MeterStripController& meters, SettingsFile& settings, juce::Component& windowContent,
                         juce::Button& toolbarButton, WindowLayout& layout);
    ~VisualiserController();

    /** The record the visualiser reads the mixer and its settings through; its channel hooks are the
        Meter Strip's. */
    VisualiserUi::Host makeVisHost();
    /** Pins the visualiser when "visPinned" is set, else opens its window or brings it to the front. */
    void showVisualiser();
    /** Moves the visualiser into the right sidebar's lower section or back into its window ("visPinned"). */
    void setVisualiserPinned(bool pinned);
    /** At start: a visualiser pinned before is pinned again once the window is built, unless the pin was
        taken back before then. */
    void restoreVisualiserPin();
    /** Both forms go; nothing is stored. */
    void closeAll();
    /** The Visualiser window as a window set saves and recalls it; a set's layout takes both forms down. */
    WindowSetMember windowSetMember();

    VisualiserUi::Window* getVisualiserWindow() const noexcept { return visualiserWindow.get(); }
    VisualiserUi::Content* getPinnedVisualiser() const noexcept { return pinnedVisualiser.get(); }

private:
    /** Posts `setVisualiserPinned`, dropped when the controller has gone by then. */
    void postVisualiserPinned(bool pinned);

    AudioEngine& engine;
    DocksController& docks;
    SideDocks::RightBar& rightBar;
    MeterStripController& meters;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& toolbarButton;
    WindowLayout& layout;
    std::unique_ptr<VisualiserUi::Window> visualiserWindow;
    std::unique_ptr<VisualiserUi::Content> pinnedVisualiser;

    JUCE_DECLARE_WEAK_REFERENCEABLE(VisualiserController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VisualiserController)
};
