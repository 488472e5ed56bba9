#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class ChannelStrip;

/** Whether strip captures carry hosted plug-in states in full (raised) or as "#ps:" references; the
    code that records a mixer for storing raises it for a while. */
struct StripCapture
{
    bool fullState = false;
    /** Puts a saved value back: the scope-exit action of code that raised the flag. */
    void restoreFullState(const bool& saved) noexcept { fullState = saved; }
};

/** The state of one mixer that its strips and its window share: the live strips and their order, the
    selection with its anchor, the channel groups, the clipboards, the drags in progress and the strip
    view settings. One per main window; strips are views of it, built with a reference to it, and every
    change goes through its operations, which tell the listeners. Thread: message. */
class MixerModel
{
public:
    MixerModel();
    ~MixerModel();

    static constexpr int numElements = 11;
    static constexpr int numSectionSizes = 6;
    static constexpr int defaultInsertSendsSplit = 10;
    static constexpr int defaultStripWidth = 100;

    /** The shared view setting that changed. */
    enum class ViewSetting
    {
        sectionOrder,
        elementsShown,
        sectionSize,
        fadersAsKnobs,
        insertSendsSplit
    };

    /** Hears the mixer's changes. Thread: message. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** After every change of the selection. */
        virtual void mixerSelectionChanged() {}
        /** After a strip was added or removed, or the strips were put in another order. */
        virtual void mixerStripsChanged() {}
        /** After a group was made, renamed, switched off or on, dropped, or the list was replaced. */
        virtual void mixerGroupsChanged() {}
        /** After a shared view setting changed; index names the section size that did. */
        virtual void mixerViewSettingChanged(ViewSetting setting, int index)
        {
            juce::ignoreUnused(setting, index);
        }
    };
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    // Strips -------------------------------------------------------------------------------------------

    /** The live strips of this mixer, in construction order unless `setStripOrder` gave another. */
    const std::vector<ChannelStrip*>& allStrips() const noexcept { return strips; }
    /** Called by a strip as it is built and as it goes; removal also drops it from the selection. */
    void addStrip(ChannelStrip& strip);
    void removeStrip(ChannelStrip& strip);
    /** Puts the listed strips of this mixer first, in the listed order; the others follow as they were. */
    void setStripOrder(const std::vector<ChannelStrip*>& order);

    // Selection ----------------------------------------------------------------------------------------

    /** The selected strips in the order they were selected. */
    const std::vector<ChannelStrip*>& selectedStrips() const noexcept { return selection; }
    bool isSelected(const ChannelStrip* strip) const noexcept;
    /** Adds the strip at the end of the selection or takes it out; false when nothing changed. The
        strip keeps its own flag in step (`ChannelStrip::setSelected`). */
    bool setSelected(ChannelStrip& strip, bool on);
    /** Deselects the last selected strip first, telling the listeners once per strip. */
    void deselectAll();
    /** The strip the next range selection starts from: the one last selected by a plain click. */
    juce::Component::SafePointer<ChannelStrip>& selectionAnchor() noexcept { return anchor; }
    /** The strip a lasso sweep started on, while it lasts. */
    juce::Component::SafePointer<ChannelStrip>& sweepOrigin() noexcept { return sweepStart; }

    // Channel groups -----------------------------------------------------------------------------------

    /** One channel group. */
    struct TrackGroup
    {
        int id = 0;
        juce::String name;
        juce::uint32 colour = 0;
        bool disabled = false;
    };
    /** The channel groups, in creation or load order. */
    const std::vector<TrackGroup>& trackGroups() const noexcept { return groups; }
    /** The group with that id, or null. */
    const TrackGroup* findTrackGroup(int id) const noexcept;
    /** One more than the highest group id, 1 without groups. */
    int nextTrackGroupId() const noexcept;
    /** The colour a new group with this id takes from the eight-colour palette. */
    static juce::uint32 trackGroupColour(int id) noexcept;
    /** Appends a group {id, name, palette colour, enabled}. */
    void addTrackGroup(int id, const juce::String& name);
    void addTrackGroup(const TrackGroup& group);
    /** Replaces the list as it is. */
    void setTrackGroups(std::vector<TrackGroup> list);
    /** Every group with that id takes the name; false when none has it. */
    bool renameTrackGroup(int id, const juce::String& name);
    /** Switches the listed groups off when any of them is on, else all of them on; returns whether
        they are now off. */
    bool toggleTrackGroups(const std::vector<int>& ids);
    /** Drops the groups whose id is not among the used ones; the others keep their order. */
    void pruneTrackGroups(const std::vector<int>& usedIds);
    /** The groups that one of the ids belongs to, in list order, each {"id", "name", "colour" as
        hexadecimal text}. */
    juce::var trackGroupsToVar(const std::vector<int>& memberIds) const;
    /** Replaces the list with the records whose id is 1 or more (none for a value that is not an
        array); a group whose id and name are unchanged keeps its on/off state. */
    void trackGroupsFromVar(const juce::var& records);

    // Clipboards and drags -----------------------------------------------------------------------------

    /** The channel clipboard: the copied record, the channel type it came from and whether anything was
        copied yet. */
    struct ChannelClipboard
    {
        juce::var record;
        int type = 0;
        bool filled = false;
    };
    ChannelClipboard& channelClipboard() noexcept { return channelClip; }
    /** The copied fader value. */
    struct FaderValueClipboard
    {
        double db = 0.0;
        bool hasValue = false;
    };
    FaderValueClipboard& faderValueClipboard() noexcept { return faderClip; }
    /** One section's settings; index -1 while nothing was copied. */
    struct SectionClipboard
    {
        int index = -1;
        juce::var settings;
    };
    SectionClipboard& sectionClipboard() noexcept { return sectionClip; }
    /** The icon that "Copy Icon" took; 0 none. */
    int& iconClipboard() noexcept { return iconClip; }

    /** The insert drag of this mixer; strips are null and slots -1 while none is active. */
    struct InsertDrag
    {
        bool active = false;
        juce::Component::SafePointer<ChannelStrip> source, target;
        int sourceSlot = -1, targetSlot = -1;
    };
    InsertDrag& insertDrag() noexcept { return insertDragState; }
    /** The send slot being dragged. */
    struct SendDragSource
    {
        juce::Component::SafePointer<ChannelStrip> strip;
        int slot = -1;
    };
    SendDragSource& sendDragSource() noexcept { return sendDrag; }
    /** The strip an icon drag points at. */
    juce::Component::SafePointer<ChannelStrip>& iconDropTarget() noexcept { return iconTarget; }
    /** Raised while an insert choice is being carried to the action targets, so that it spreads once. */
    bool& insertSpreadRunning() noexcept { return spreadingInsert; }

    /** Switch of the full plug-in-state capture of this mixer's strips. */
    StripCapture& capture() noexcept { return stripCapture; }
    /** The routing of every strip that the routing lists depend on, as last seen. */
    juce::String& routingSignature() noexcept { return signature; }

    // Strip view settings ------------------------------------------------------------------------------

    /** Section ids from top to bottom: the element ids 0..10 and 100, the channel-group band. */
    const std::vector<int>& sectionOrder() const noexcept { return order; }
    static const std::vector<int>& defaultSectionOrder();
    /** Raised on every change of the order; the channels sidebar compares it. */
    int sectionOrderGeneration() const noexcept { return orderGeneration; }
    /** The ids joined by ",". */
    juce::String sectionOrderText() const;
    /** An order naming every default section once is taken, anything else gives the default. Quiet: the
        listeners hear nothing (it is how stored settings come back). */
    void setSectionOrderText(const juce::String& text);
    /** Takes the order as it is, quietly. */
    void setSectionOrder(const std::vector<int>& ids);
    /** Puts the section before another; a negative or unknown target puts it last. */
    void moveSection(int section, int before);
    /** Moves an element in the order: -1 up, +1 down, 2 across the fader, 0 the default order. */
    void stepSection(int element, int step);

    bool sectionVisible(int index) const noexcept;
    /** Quiet: no layout, no listeners. */
    void setSectionVisible(int index, bool shown) noexcept;
    /** Shows or hides element 0..10 on every strip. */
    void setElementShown(int element, bool shown);
    void showAllElements();
    void hideAllElements();

    int sectionSize(int section) const noexcept;
    /** Clamps and stores the shared extra height of section 0..5 (Pan, Icon, Fader, Preset, Input,
        Filter); other numbers are ignored. */
    void setSectionSize(int section, int value);
    void sectionSizeSetting(int section, int size) { setSectionSize(section, size); }
    void resetAllSectionSizes();
    bool anySectionSizeChanged() const noexcept;

    int currentInsertSendsSplit() const noexcept { return insertSendsSplit; }
    /** Clamps and stores the shared insert/sends split so both areas keep at least 40 px. */
    void setInsertSendsSplit(int value);
    void applyInsertSendsSplitToAll(int value) { setInsertSendsSplit(value); }

    bool fadersAsKnobs() const noexcept { return faderKnobs; }
    /** Turns every strip's fader into a knob or back. */
    void setFadersAsKnobs(bool knobs);

    /** Default strip width in pixels, shared by strips without a width of their own. */
    int stripWidth() const noexcept { return sharedStripWidth; }
    /** Limited to 52..180. */
    void setStripWidth(int width) noexcept;
    int getPeakHoldSeconds() const noexcept { return peakHoldSeconds; }
    void setPeakHoldSeconds(int seconds) noexcept { peakHoldSeconds = seconds; }

    /** Insert and send rows shown by every strip, 1..4 each. */
    int visibleInsertRows() const noexcept { return insertRows; }
    int visibleSendRows() const noexcept { return sendRows; }
    void setVisibleRows(int inserts, int sends) noexcept;

    /** The strip whose preset row the Left and Right keys step, or null. */
    ChannelStrip* presetModeStrip() const noexcept;
    /** Puts one strip (or none) in keyboard preset mode; the previous one repaints. */
    void setPresetModeStrip(ChannelStrip* strip);

    /** Lays out and repaints every strip after a shared view setting changed. */
    void relayoutAll();

    // What the main window does for the strips ----------------------------------------------------------

    /** Filled by the main window: moving a strip by its name, the fold buttons, and the drop of a dragged
        Insert or Sends header (1, 2) or icon (3), with copy when Alt or Control is held. */
    std::function<void(ChannelStrip&, int distance)> onStripDragStart;
    std::function<void(ChannelStrip&, juce::Point<int> screen)> onStripDragMove, onStripDrop;
    std::function<void(ChannelStrip&)> onToggleStackCollapsed, onToggleVcaCollapsed, onToggleOutputsCollapsed;
    std::function<void(ChannelStrip& from, ChannelStrip* to, int header, bool copy)> headerDropHook;
    /** The system's MIDI inputs; empty asks the framework. */
    std::function<juce::Array<juce::MidiDeviceInfo>()> midiInputsHook;

private:
    void setAllElementsShown(bool shown, const juce::String& announcement);
    void notify(const std::function<void(Listener&)>& call);
    void notifyView(ViewSetting setting, int index = 0);

    juce::ListenerList<Listener> listeners;
    std::vector<ChannelStrip*> strips, selection;
    juce::Component::SafePointer<ChannelStrip> anchor, sweepStart, iconTarget, presetMode;
    std::vector<TrackGroup> groups;
    ChannelClipboard channelClip;
    FaderValueClipboard faderClip;
    SectionClipboard sectionClip;
    int iconClip = 0;
    InsertDrag insertDragState;
    SendDragSource sendDrag;
    bool spreadingInsert = false;
    StripCapture stripCapture;
    juce::String signature;

    std::vector<int> order;
    int orderGeneration = 0;
    std::array<bool, numElements> shownElements{};
    std::array<int, numSectionSizes> sectionExtras{};
    int insertSendsSplit = defaultInsertSendsSplit;
    bool faderKnobs = false;
    int sharedStripWidth = defaultStripWidth;
    int peakHoldSeconds = 0;
    int insertRows = 1, sendRows = 1;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerModel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerModel)
};
