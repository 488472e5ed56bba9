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
    owners (`Panels`), the view state a set carries besides the docks through its owners (`Views`), the
    main window's own bounds and layout through `Host`. Each floating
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

    /** The view state that a set's "ui" object carries besides the docks, as its owners answer it. */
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

    /** What the controller asks of the window it sits in: its own bounds and layout alone. Its bounds
        are its document window's, and its strips and columns are its own views; the view state is its
        owners' (`Views`). */
    class Host
    {
    public:
        virtual ~Host() = default;

        /** The bounds of the top-level window the main window sits in; empty when it sits in none. */
        virtual juce::Rectangle<int> mainWindowBounds() = 0;
        /** Gives the main window's document window those bounds, unless it is full screen. */
        virtual void placeMainWindow(juce::Rectangle<int> bounds) = 0;
        /** A whole set was applied: the columns, the strips and the window are laid out again. */
        virtual void layoutAfterSet() = 0;
    };

    /** The owners of the view state a set's "ui" carries besides the docks, each answering and setting
        its own part. A part not handed over reads as the `View` default and sets nothing. */
    struct Views
    {
        /** The UI zoom's owner: the zoom in percent, and setting it without an announcement. */
        std::function<int()> uiZoom;
        std::function<void(int percent)> setUiZoom;
        /** The focused zoom's owner: its width (0 while the derived one applies), and setting it as a set
            holds it, without storing or applying it. */
        std::function<int()> focusZoomWidth;
        std::function<void(int width)> setFocusZoomWidth;
        /** The Meter Strip's owner: the docked form exists (it is shown). */
        std::function<bool()> meterDockShown;
        /** The pads' owner: the Sample Pads page of the right sidebar is offered, and the pad window's
            zoom. */
        std::function<bool()> padDockShown;
        std::function<double()> padWindowScale;
        /** The jam-room tab's owner: the tab is shown. */
        std::function<bool()> jamRoomDockShown;
        /** The toolbar groups' owner: builds the toolbar again from the settings a set wrote. */
        std::function<void()> reloadToolbar;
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
    /** The view state's owners; once, as they are made around this controller. They outlive it. */
    void useViews(Views owners) { views = std::move(owners); }
    /** The view state as its owners answer it now. */
    View currentView() const;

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
    Views views;
    std::unique_ptr<WindowSetMembers> members;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WindowSetsController)
};
