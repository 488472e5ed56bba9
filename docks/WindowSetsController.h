#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "docks/WindowSetRecords.h"

class CpuMeter;
class DocksController;
class MixerModel;
class StripViewStore;
class WindowSetMembers;
struct WindowSetMember;

namespace SideDocks
{
class RightBar;
class StripRail;
} // namespace SideDocks

/** What a window set records of the main window and the windows around it, and how a recalled one is
    applied to them: the record's keys, the "ui" object of layout settings with its reading rules, the
    order in which the docks, the strips, the right sidebar and the floating windows are set again. The
    stored list, its menu and the recall are the docks controller's, which hands a capture to store and a
    recalled record to apply. The docks, the mixer's strip view, the right sidebar, the strip sections bar
    and the CPU meter are worked on directly, the strip width through the strip view's store that writes
    it, the settings file through the docks controller, the panels around the main window through their
    owners (`Panels`), the main window's own layout through `Host`. Each floating
    window is reached only through the entry its owner registered for it; a key nobody registered is a
    window that does not exist, so a stored set that names it changes nothing there.
    Thread: message */
class WindowSetsController : public WindowSetRecords
{
public:
    /** The windows a set opens, places and closes by their keys. */
    enum class SetWindow
    {
        channels,
        meters,
        media,
        pads,
        vis,
        keys,
        hw,
        plugins
    };

    /** The main window's own view state that a set's "ui" object carries besides the docks. */
    struct View
    {
        int uiZoom = 100;
        int focusZoomWidth = 0;
        /** The docked Meter Strip exists (it is shown). */
        bool meterDockShown = false;
        /** The Sample Pads page of the right sidebar is offered. */
        bool padDockShown = false;
        double padWinScale = 1.0;
        /** The jam-room tab of the right sidebar is shown. */
        bool veyraDockShown = false;
    };

    /** What the controller asks of the window it sits in: its own layout alone. Its bounds are its
        document window's, the zoom and the strips' layout are its own views, and the view state is the
        one record of what its owners answer that a set's "ui" carries; none of them is another
        controller's to answer. */
    class Host
    {
    public:
        virtual ~Host() = default;

        // The main window ---------------------------------------------------------------------------
        /** The bounds of the top-level window the main window sits in; empty when it sits in none. */
        virtual juce::Rectangle<int> mainWindowBounds() = 0;
        /** Gives the main window's document window those bounds, unless it is full screen. */
        virtual void placeMainWindow(juce::Rectangle<int> bounds) = 0;

        // The view -------------------------------------------------------------------------------------
        virtual View layoutView() = 0;
        /** Sets the UI zoom without an announcement. */
        virtual void setLayoutZoom(int percent) = 0;
        virtual void setFocusZoomWidth(int width) = 0;
        /** The strip view settings were set: every strip is laid out and repainted, and the toolbar is
            built again from the settings. */
        virtual void stripViewApplied() = 0;
        /** A whole set was applied: the columns, the strips and the window are laid out again. */
        virtual void layoutAfterSet() = 0;
    };

    /** Where a recalled set puts the panels around the main window, each moved by its owner's own
        operation with its layout and announcement. An operation not handed over moves nothing. */
    struct Panels
    {
        std::function<void(bool docked)> dockChannelsList, dockMeterStrip;
        std::function<void(bool pinned)> pinVisualiser, pinPads;
        /** Unpins the player as its owner does; pins it quietly, as it was when the set was saved: no
            Media channel, no page change, no announcement. */
        std::function<void(bool pinned)> pinMediaPlayer;
        /** Shows or hides the Sample Pads page of the right sidebar. */
        std::function<void(bool shown)> showPadDockPage;
        /** Shows or hides the jam-room tab quietly: no page change, no unfolding, no announcement. */
        std::function<void(bool shown)> showJamRoomDock;
    };

    WindowSetsController(DocksController& docks, MixerModel& mixer, StripViewStore& stripView,
                         SideDocks::RightBar& rightBar, SideDocks::StripRail& stripRail, CpuMeter& cpuMeter,
                         Host& host);
    ~WindowSetsController() override;

    /** The layout settings a set's "ui" object holds, in their stored order: 42 named keys, then the
        strip elements' and the section sizes' keys. */
    static const juce::StringArray& uiLayoutKeys();
    /** The settings key of a window in a record ("channels", "meters", ...). */
    static const char* keyOf(SetWindow which) noexcept;

    /** Registers the window of that key as its owner offers it, in place of one registered before under
        it. A set's layout takes the windows down in the order their keys were first registered. */
    void registerWindow(SetWindow which, WindowSetMember member);
    /** The registered windows. */
    const WindowSetMembers& windows() const noexcept;
    /** The panels' owners' operations; once, as those owners are made after this controller. They
        outlive it. */
    void usePanels(Panels owners) { panels = std::move(owners); }

    /** The record of the current layout, with its "ui" object. */
    juce::var captureWindowSet() override;
    /** The layout keys the settings file holds, overwritten by the live values of the running window. */
    juce::var captureUiLayout();

    /** Applies a record: its layout first (or, for a record without "ui", the older four flags and the
        main bounds), then the floating windows, then the CPU and plug-in windows and the right
        sidebar. Anything but an object changes nothing. */
    void applyWindowSet(const juce::var& set) override;
    /** Writes the layout settings the record's "ui" holds, removes those it does not, and applies them;
        nothing without a "ui" object or a settings file. */
    void applyUiLayout(const juce::var& set);
    /** The record's "main" bounds, when it gives a size. */
    void applyMainBounds(const juce::var& set);
    /** Opens and places the window of that key, or closes it as its close button does. `place` puts
        the window at the bounds; when empty, they are given to it as they are. */
    void restoreWindowBounds(const juce::var& set, const char* key,
                             const std::function<juce::Component*()>& window,
                             const std::function<void()>& open,
                             const std::function<void(juce::Rectangle<int>)>& place = {});

private:
    /** `restoreWindowBounds` over the registered window of that key. */
    void restoreSetWindow(const juce::var& set, SetWindow which);
    void applyCpuWindow(const juce::var& set);
    void applyPluginsWindow(const juce::var& set);

    DocksController& docks;
    MixerModel& mixer;
    StripViewStore& stripView;
    SideDocks::RightBar& rightBar;
    SideDocks::StripRail& stripRail;
    CpuMeter& cpuMeter;
    Host& host;
    Panels panels;
    std::unique_ptr<WindowSetMembers> members;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowSetsController)
};
