#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "docks/HSplitter.h"
#include "docks/ListedStripSelection.h"
#include "docks/PadDockDivider.h"
#include "docks/PadPin.h"
#include "docks/SidebarFold.h"
#include "docks/WindowSetCommands.h"
#include "docks/model/WindowSetStore.h"

#include <vector>

class ChannelListSwitch;
class ChannelStrip;
class MeterDock;
class WindowSetRecords;

namespace ChannelSidebarUi
{
struct Host;
} // namespace ChannelSidebarUi

/** The main window's docks and window sets: the dividers of the right sidebar, the docked channels list
    and the docked Meter Strip with the sizes and folds they keep in the settings, where the pads, the
    media player, the visualiser and the Meter Strip are pinned, and the named window sets with their
   View-menu submenu, Save dialog, recall, rename and delete. What a set records and how it is applied to the
   windows is `WindowSetsController`'s, the channels list and the docked Meter Strip are their controllers';
   each is made after the docks and given to them as it is made (`usePanels`). Of the window it sits in it
   knows only its settings file, its content (the dividers' parent, the Save dialog's owner and the width
   the right sidebar may take half of) and its layout. Thread: message */
class DocksController : public SidebarFold, public PadPin, public WindowSetCommands
{
public:
    /** The panels the docks reach that are made after them; each may be missing (null), as in a window
        without it: no Meter Strip height, a closed channels list, an empty record that applies nothing. */
    struct Panels
    {
        WindowSetRecords* windowSets = nullptr;
        ChannelListSwitch* channelList = nullptr;
        MeterDock* meterDock = nullptr;
    };

    /** The strips as the channels list reaches them, offered by the window that holds them. */
    class ListedStrips
    {
    public:
        virtual ~ListedStrips() = default;
        /** The window's strips in its order. */
        virtual std::vector<ChannelStrip*> listedStrips() = 0;
        /** Whether the strip is still one of them. */
        virtual bool holdsListedStrip(const ChannelStrip* strip) = 0;
        /** Strips were shown or hidden: they are laid out again, the view keeping its place. */
        virtual void listedStripsShownChanged() = 0;
    };

    /** The sizes and folds of the three docks. */
    struct Sizes
    {
        /** The right sidebar's width. */
        int padDockWidth = 260;
        /** The last right sidebar width a drag or key asked for, and the width its drag began at (0 when
            the sidebar was folded). */
        int padDockRequest = 260, padDragStart = 260;
        bool rightBarCollapsed = false;
        /** The docked channels list: its width, the last width asked for and the width its drag began at. */
        int channelDockWidth = 220, channelDockRequest = 0, channelDragStart = 220;
        bool channelsDocked = false, channelDockCollapsed = false;
        int meterDockHeight = 300;
        /** The docked Meter Strip's height when its divider's drag began (0 when it began folded). */
        int meterDragStart = 300;
        bool meterDockCollapsed = false;
    };

    /** Where the pads, the media player, the visualiser and the Meter Strip live: pinned into the main
        window, or each in a window of its own. Each is kept under the settings key of its name. */
    struct Pins
    {
        bool padsPinned = false, mediaPinned = false, visPinned = false, meterDocked = false;
    };

    static constexpr int foldBelow = 110, padMinimum = 140, padStoredMaximum = 520, channelMinimum = 150,
                         channelMaximum = 600, meterMinimum = 160, meterMaximum = 2000;
    /** The View menu's window-set ids: save, recall 9301 + i, delete 9351 + i, and the end of the block. */
    static constexpr int menuSave = 9300, menuRecall = 9301, menuDelete = 9351, menuEnd = 9399,
                         menuListed = 40, keyCommandSets = 8;

    /** Over the window's settings file, content and layout, which outlive it. */
    DocksController(SettingsFile& settingsFile, juce::Component& content, WindowLayout& layout);
    ~DocksController();

    /** The panels that are made after the docks; their controllers hand themselves in as they are made
        and take themselves back as they go. */
    Panels& panels() noexcept { return madeLater; }

    // Docks -------------------------------------------------------------------------------------------------
    /** Adds the three dividers to the window (hidden until laid out) and installs their hooks; once, before
        the stored settings are read. */
    void setupDividers();
    /** Reads the sizes and folds back from the settings, without writing or announcing; posts the opening
        of the channels list when it was open at the last exit. */
    void loadSettings();
    /** Asks for a right sidebar width: under 110 folds it, else at least 140 and at most half the window. */
    void setPadDockWidth(int width);
    /** Asks for a docked channels list width: under 110 folds it, else 150..600. */
    void setChannelDockWidth(int width);
    /** Folds the right sidebar to its divider or opens it at its kept width. */
    void setRightBarCollapsed(bool collapsed);
    /** Opens a folded right sidebar without laying out or announcing, as showing the jam-room tab does. */
    void unfoldRightBarQuietly() override;
    /** Folds the docked channels list to its divider or opens it at its kept width. */
    void setChannelDockCollapsed(bool collapsed);
    /** Asks for a docked Meter Strip height, 160..2000; while folded a height above 0 opens it. */
    void setMeterDockHeight(int height);
    /** Folds the docked Meter Strip to its divider or opens it; writes and announces even unchanged. */
    void setMeterDockCollapsed(bool collapsed);
    /** Keeps the right sidebar's width for the delayed save. */
    void savePadDockWidth();
    /** Keeps the channels list's width and saves the settings file at once. */
    void saveChannelDockWidth();
    /** A window set's dock sizes and folds, with the dividers' titles and folds in step; nothing is laid
        out, written or announced. */
    void applyStoredDocks(const WindowSetValues::Reader& read);

    // Pinning ---------------------------------------------------------------------------------------------
    /** Reads the four pins back from the settings, without writing or announcing; before the panels that
        follow them are restored. */
    void loadPins();
    const Pins& pins() const noexcept { return pinState; }
    bool padsPinned() const noexcept override { return pinState.padsPinned; }
    /** Keeps the pads' pin, left to the settings file's delayed save. */
    void setPadsPinned(bool pinned) override;
    /** Keeps the media player's pin and writes it at once. */
    void setMediaPinned(bool pinned);
    /** Keeps the visualiser's pin and writes it at once. */
    void setVisPinned(bool pinned);
    /** Keeps whether the Meter Strip is docked and writes it at once. */
    void setMeterDocked(bool docked);
    /** A window set's pins of the pads, the visualiser and the Meter Strip, taken without writing; the
        views follow with the set's own calls, as the media player's pin does with its own. */
    void applyStoredPins(const WindowSetValues::Reader& read);

    /** The channels list's way to the strips and to its own settings ("channelsCollapsed" and
        "channelsSizes"). A strip the list still names may have gone since, with a scene change or a
        delete: it is passed over. Choosing strips goes to `selection`, which outlives the host as `strips`
        does. Each call holds only a weak reference to the controller. */
    ChannelSidebarUi::Host makeSidebarHost(ListedStrips& strips, ListedStripSelection& selection);

    Sizes& sizes() noexcept { return dockSizes; }
    const Sizes& sizes() const noexcept { return dockSizes; }
    PadDockDivider& rightBarDivider() noexcept { return rightDivider; }
    PadDockDivider& channelDockDivider() noexcept { return channelDivider; }
    SideDocks::HSplitter& meterDockDivider() noexcept { return meterDivider; }

    // Window sets -------------------------------------------------------------------------------------------
    /** The stored sets, over the window's settings file. */
    WindowSetStore windowSets() { return WindowSetStore(windowSettings.get()); }
    /** The window's settings file, for the layout settings a window set records and applies; null when
        it cannot be opened. */
    juce::PropertiesFile* settingsFile() { return windowSettings.get(); }
    /** Sets a settings key and writes the file at once. */
    void saveSetting(const juce::String& key, const juce::var& value) { windowSettings.save(key, value); }
    /** Sets a settings key, left to the file's delayed save. */
    void storeSetting(const juce::String& key, const juce::var& value) { windowSettings.store(key, value); }
    /** The View menu's "Window Sets" submenu: save (9300), recall (9301 + i) and delete (9351 + i), and a
        disabled line saying so when the stored list cannot be read. */
    void addWindowSetsMenu(juce::PopupMenu& menu);
    /** Takes the ids 9300..9399 (true whatever the outcome); false, untouched, for any other id. */
    bool handleWindowSetMenu(int id);
    /** "windowset.N" recalls set N (counted from 1); false for any other id. */
    bool runWindowSetCommand(const juce::String& id) override;
    /** Posts the set at that position (from 0) to be applied on the next turn of the message loop, and
        announces it; an index out of range does nothing. */
    void recallWindowSet(int index);
    /** Stores the panel's current record under the trimmed name, replacing the last set of that name
        (ignoring case) in place; false, nothing stored, for an empty name. */
    bool saveWindowSet(const juce::String& name);
    /** The Save dialog, with the next free number's name suggested; saves on Save or Return. */
    void showSaveWindowSetDialog();
    /** Renames the set at that position, keeping its place; false unless it has the expected name and the
        new one is neither blank nor another set's. */
    bool renameWindowSet(int index, const juce::String& expectedName, const juce::String& newName);
    /** Deletes without a question; false when the set at that position is not of that name. */
    bool deleteWindowSet(int index, const juce::String& expectedName);

private:
    SettingsFile& windowSettings;
    juce::Component& content;
    WindowLayout& layout;
    Panels madeLater;
    Sizes dockSizes;
    Pins pinState;
    PadDockDivider rightDivider, channelDivider;
    SideDocks::HSplitter meterDivider;

    JUCE_DECLARE_WEAK_REFERENCEABLE(DocksController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DocksController)
};
