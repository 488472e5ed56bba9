#pragma once

#include <limits>

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/AudioEngineChannel.h"
#include "engine/ChannelType.h"
#include "engine/ProcessingOrder.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelSettings.h"
#include "mixer/MixerChannel.h"
#include "strip/ModelBinding.h"
#include "strip/MixerStrips.h"
#include "strip/OutputPickerHolder.h"

class ArrowSafeComboBox;
class PresetComboBox;
class FilterKnob;
class FilterScPanel;
class SmoothViewport;
class SplitHandle;
class InsertEffect;
struct KeyOption;
class PanKnob;
class SendLevelKnob;

/** One channel's mixer strip, a view of its mixer's model. It binds to the channel's running channel,
    which the model owns and plays (`MixerModel::takeChannel`): the model registers its record with the
    engine and takes it out as the strip leaves the model's views; the destructor lets the model have it
    back. */
class ChannelStrip : public juce::Component,
                     public juce::TooltipClient,
                     public MixerModel::ChannelView,
                     private MixerModel::Listener
{
public:
    using ChannelType = ::ChannelType;

    static constexpr int numInsertSlots = ChannelSettings::numInsertSlots;
    static constexpr int numSendSlots = ChannelSettings::numSendSlots;
    static constexpr int numExtraAppSources = ChannelSettings::numExtraAppSources;
    static constexpr int numExtraInputs = ChannelSettings::numExtraInputs;
    static constexpr int numExtraOutputs = ChannelSettings::numExtraOutputs;
    static constexpr int maxStoredInsertValues = ChannelSettings::maxStoredInsertValues;

    /** The side-chain drive of one strip filter. */
    using FilterScSettings = ChannelSettings::FilterSc;
    /** The channel's settings record, which the strip shows and its controls edit. */
    using Settings = ChannelSettings;
    using EffectFactory = ChannelSettings::EffectFactory;

    /** The settings record's stored form (`ChannelSettings::toVar`). Thread: message. */
    static juce::var settingsToVar(const Settings& settings) { return ChannelSettings::toVar(settings); }
    /** Reads a stored form (`ChannelSettings::fromVar`); never fails. Thread: message. */
    static Settings settingsFromVar(const juce::var& tree) { return ChannelSettings::fromVar(tree); }
    /** The same with the effect factory that the note-order conversion asks. */
    static Settings settingsFromVar(const juce::var& tree, const EffectFactory& makeEffect)
    {
        return ChannelSettings::fromVar(tree, makeEffect);
    }

    class FaderSlider;
    class FaderValueBox;
    class InsertSlotBox;
    class PrePostButton;
    class GlyphButton;
    class RoundToggle;
    class ScChip;
    class LearnClicker;
    class ChildClickSelect;
    class HoverRelay;
    class FilterHoverListener;
    class MeterOverlay;

    /** The strip's four round state switches. */
    enum class Toggle
    {
        mute,
        solo,
        safe,
        arm
    };

    /** One value of the channel that the mixer model holds for the strip (`MixerModel::ShownValues`):
        reading it reads the model, and an assignment that changes it changes the model's value and
        tells the model (`noteRecordEdit`). It keeps nothing itself and cannot be copied; a read gives a
        plain value. Thread: message. */
    template <auto part, auto member> class ModelValue
    {
        using T = std::remove_cvref_t<decltype(std::declval<MixerModel::ShownValues&>().*part.*member)>;
        static constexpr bool isArray = requires(const T& v) { std::size(v); };

    public:
        explicit ModelValue(ChannelStrip* owner) : strip(owner) {}
        ModelValue(const ModelValue&) = delete;
        ModelValue& operator=(const ModelValue& other) { return *this = other.get(); }
        ModelValue& operator=(const T& next)
        {
            if (!(next == get()))
            {
                held() = next;
                strip->noteRecordEdit();
            }
            return *this;
        }
        const T& get() const noexcept { return strip->mixer.model().shownValues(*strip).*part.*member; }
        operator const T&() const noexcept { return get(); }
        /** Two values of the model compare by what they hold, whichever values they are (a VCA's number
            and a strip's VCA): exact for both sides, so neither side's conversion to a plain value is
            weighed against the other's in the reversed comparison. */
        template <auto otherPart, auto otherMember>
        friend bool operator==(const ModelValue& a, const ModelValue<otherPart, otherMember>& b)
        {
            return a.get() == b.get();
        }
        friend bool operator==(const ModelValue& a, const T& b) { return a.get() == b; }
        /** For array values: one element, the elements, and every element set to one value. */
        decltype(auto) operator[](size_t index) const requires isArray { return get()[index]; }
        auto begin() const requires isArray { return std::begin(get()); }
        auto end() const requires isArray { return std::end(get()); }
        template <typename V>
        requires isArray void fill(const V& element)
        {
            T next = get();
            next.fill(element);
            *this = next;
        }
        /** The model's value to change in place: the model hears of it now and reads the record in
            again until the message loop turns, so the change must be made before then. */
        T& edit()
        {
            auto& value = held();
            strip->noteRecordEdit();
            return value;
        }
        auto size() const noexcept requires isArray { return std::size(get()); }
        template <typename V>
        requires isArray void set(size_t index, const V& element)
        {
            T next = get();
            next[index] = element;
            *this = next;
        }

    private:
        T& held() { return strip->mixer.model().editShownValues(*strip).*part.*member; }
        ChannelStrip* strip;
    };
    /** A link of the channel, held by the model (`ChannelLinks`). */
    template <auto member> using LinkValue = ModelValue<&MixerModel::ShownValues::links, member>;
    /** A settings value that no control shows, held by the model. */
    template <auto member> using SettingValue = ModelValue<&MixerModel::ShownValues::settings, member>;
    /** The name, colour or icon of the channel, held by the model (`MixerModel::ChannelBasics`). */
    template <auto member> using BasicValue = ModelValue<&MixerModel::ShownValues::basics, member>;

    /** Something of the channel record changed (a control, a model value, an effect, a plug-in's state): the
        model re-reads the record before anyone reads it and tells its listeners once the change is
        over. Every change of the record calls it, whoever made it. Thread: message. */
    void noteRecordEdit();

    /** Thread: message. */
    ChannelStrip(MixerStrips& mixer, ChannelType type, int number);
    ~ChannelStrip() override;
    /** The model of the mixer the strip belongs to. */
    MixerModel& mixerModel() const noexcept { return mixer.model(); }
    /** The screen side of that mixer: its strips, this one among them, their drags and the window's
        hooks. */
    MixerStrips& mixerScreen() const noexcept { return mixer; }
    /** The port names the strip shows and edits, those of its mixer. */
    IoNames& ioNames() const { return mixer.ioNames(); }
    /** The plain state of the channel as the model holds it (name, fader, mute, solo, pan). */
    MixerModel::ChannelState shownChannelState() const;

    /** Section ids; 0..10 also index the element-visibility flags. */
    static constexpr int numElements = 11;
    static constexpr int faderElement = 9;
    static constexpr int insertElement = 3, sendsElement = 4;

    /** The channel's type and number: the key the strip was made with and its running channel is
        named after, so both stay readable while the strip goes and the model has taken that back. */
    ChannelType getType() const noexcept { return (ChannelType) hold.madeAs.first; }
    int getNumber() const noexcept { return hold.madeAs.second; }
    /** The engine's record of the channel, found through the model each time. */
    AudioEngine::Channel& engineChannel() noexcept { return record(); }
    /** The model's running channel that the strip shows, found through the model each time: the strip
        keeps no reference into it. The strip holds it from its first member to its last. */
    MixerChannel& runningChannel() noexcept;

    // Settings --------------------------------------------------------------------------------------------

    /** The channel's settings record: the model's values of the channel with what its inserts hold;
        hosted plug-in states as "#ps:" keys unless the full-state capture flag is raised. */
    Settings captureSettings() const;
    /** Sets the settings on the strip's channel through the model (`MixerModel::setViewSettings`), which
        has the strip show them: pickers, knobs, filters, pan, fader, meter source, inserts with their
        stored parameters, sends. Values are clamped or mapped, nothing is refused. */
    void applySettings(const Settings& settings);
    /** Carries insert parameter edits made since the last look to the same slot of the action targets.
        The strip looks as each edit of one of its effects passes the effects' write path, and when an
        effect moved values of its own; nothing is compared on a tick. */
    void propagateInsertParams();
    /** Shows what the model holds and the engine plays of the channel: the fader once the channel's
        record moved, the VCA offset mark, the safe mark, the slot-off marks, the meters, peak hold and
        latency read-out. Writes nothing to the engine: the session's tick publishes the channel
        (`MixerModel::publishChannels`). Thread: message (user-interface tick). */
    void periodicUpdate();
    /** The part of the channel's settings record that the engine's channel takes (I/O and levels), as
        the mixer model holds it. */
    const ChannelSettings& engineSettings() const;
    /** The displayed level of meter channel 0 or 1 in dB (floor -100), falling 1.5 dB per tick. */
    float displayedLevel(int meterChannel) const noexcept
    {
        return meterLevelDb[(size_t) (meterChannel & 1)];
    }
    /** The peak the label holds, in dB. */
    float heldPeakDb() const noexcept { return peakHoldDb; }
    /** Forgets the held peak; the label reads "-inf". */
    void resetPeakHold();
    juce::Label& peakText() noexcept { return *peakLabel; }
    juce::Label& latencyText() noexcept { return *latencyLabel; }
    /** The master strip's "Monitor mono" switch. */
    juce::TextButton& monoMonitorToggle() noexcept { return *monoMonitorButton; }

    /** The main output when set and not none, then the non-zero extra outputs. */
    std::vector<int> outputIds() const;
    void clearExtraOutputs();
    /** Drops group n from the outputs; Master 1 when nothing is left. */
    void removeGroupOutput(int group);
    /** Whether the strip reads from or writes to internal bus n. */
    bool usesBus(int bus) const;
    /** Rewrites the key sources of the inserts after channel ids changed; 0 (Internal) stays. */
    void remapInsertKeySources(const std::function<int(int)>& map);

    // Channel presets (ChannelStripPresets.cpp). Thread: message ----------------------------------------

    /** "InstrumentPresets" for instruments, "Presets" for every other kind. */
    juce::File presetFolder() const;
    /** The file of the named preset: the name made a legal file name, then ".plist". */
    juce::File presetFile(const juce::String& name) const;
    /** Refills the picker from the folder, "Default" first unless a "Default.plist" exists. */
    void rebuildPresetList(const juce::String& nameToSelect);
    /** Refills every sibling strip's picker; this one selects the name, the others keep their text. */
    void rebuildAllPresetLists(const juce::String& name);
    /** Asks for a name and the parts; a save that fails says why and leaves the dialog open. */
    void showSavePresetDialog();
    /** Saves at once, or after asking before a preset of that name is replaced; the result goes to done. */
    void confirmAndSavePreset(const juce::String& name, std::function<void(juce::Result)> done = {});
    /** Writes the chosen parts of the strip to the preset's file and refills the pickers. */
    juce::Result savePresetFile(const juce::String& name);
    /** Applies the preset; "Default" without a file applies the default settings. */
    void loadPreset(const juce::String& name);
    void resetToDefaults();
    /** Asks, then moves the preset to the desktop's trash; where that fails, asks before deleting it
        for good. */
    void confirmAndDeletePreset(const juce::String& name);
    /** Asks for the new name; a move that fails says why and leaves the dialog open. */
    void showRenamePresetDialog(const juce::String& oldName);
    /** The rename the dialog carries out; false when nothing was renamed. A move of the file that
        failed puts the reason into failure. */
    bool renamePreset(const juce::String& oldName, const juce::String& typedName,
                      juce::String* failure = nullptr);
    /** Selects the previous (-1) or next (+1) entry of the preset box, wrapping, and loads it; the other
        selected strips follow unless the strip steps `alone`, as each does when all step at once. */
    void stepPreset(int delta, bool alone = false);
    /** Asks before deleting a preset that the trash did not take, saying why. */
    void confirmDeleteForGood(const juce::String& name, const juce::String& reason);
    /** The first preset whose stored settings equal the strip's; empty when none does. */
    juce::String presetMatchingSettings() const;
    PresetComboBox& presetBox() noexcept { return *presetPicker; }
    /** The preset box's tooltip: its shown preset, a line break and the help text; the help text alone
        while it shows none. */
    void updatePresetTooltip();
    /** The MIDI port picker's tooltip: the chosen row's text, a line break and the port's help text. */
    void updateMidiPortTooltip();
    /** The "<" (delta -1) or ">" button beside the preset box. */
    juce::TextButton& presetStepButton(int delta) noexcept { return delta < 0 ? *presetPrev : *presetNext; }
    /** The parts the next save stores (bit mask, 63 all); back to 63 after every save. */
    int nextSaveMask = 63;

    /** A new effect of the type from the factory, prepared at the engine's rate; none when the factory
        does not make it. */
    std::unique_ptr<InsertEffect> createPreparedInsert(int typeId) const;
    InsertEffect* insertEffect(int slot) const noexcept;
    /** The slot's picker id (1 empty). */
    int insertId(int slot) const;
    /** True when the slot names an effect that could not be had: the picker says so and the stored
        record is kept for the next save. */
    bool insertMissing(int slot) const;

    // Insert slots: choices, effects, editor windows and plug-in loads ----------------------------------
    // (ChannelStripInserts.cpp, InsertChooser.cpp, ChannelStripPluginLoad.cpp)

    /** What one slot keeps besides its chooser, bypass toggle and effect. */
    struct InsertSlotState;
    /** Slot 0..3; the state of slot 0 for any other number. */
    InsertSlotState& insertSlot(int slot) noexcept;
    /** What the strip does itself for a choice of its slot: it shows the model's load of a hosted
        plug-in. The choice and the effect are the model's (`MixerModel::setChannelInsert`), made in the
        running channel of the channel whichever strip it was chosen in. Nothing while the strip is going
        away. */
    void followOwnInsertChoice(int slot, int id);
    /** Installs a new effect (or none) in the running channel's slot (`MixerChannel::placeInsert`):
        the old one rings out or is retired there. Closes the slot's editor. */
    void setSlotEffect(int slot, std::unique_ptr<InsertEffect> effect);
    /** Hands every slot's effect the switches of the engine its mixer now plays on (none without one)
        and the mixer's edit hub, and lists its Meter Suites with that engine, for a mixer handed
        another engine. */
    void followEngineSwitches();
    /** Opens (or brings to the front) the editor window of the slot's effect; false for an empty slot. */
    bool openInsertEditor(int slot);
    void closeInsertEditor(int slot);
    /** The slot's open editor window, or null. */
    juce::Component* insertEditorWindow(int slot) const noexcept;
    /** Puts the same choice into the same slot of every action target, without opening editors there. */
    void applyInsertToOthers(int slot, int id);
    /** The slot's chooser menu at another component (an editor window's Insert button). */
    void showInsertMenuFrom(int slot, juce::Component* from);
    /** Brings the slot's chooser items up to date with its selected id; free when nothing changed. */
    void insertSlotChanged(int slot);
    /** Fills a slot's cleared chooser: "- Empty -", the built-in effects (none in an instrument's first
        slot, which holds the instrument) and the plug-in host's sections, the selected id ticked. Hands
        the built-in catalogue to the plug-in host. */
    void fillInsertChooser(InsertSlotBox& picker, int slot, int selectedId);
    /** Clears every built chooser so that it is refilled (the known plug-in list changed). */
    void forgetInsertChoosers() noexcept;
    /** Gives the slot's chooser an item for an id set from outside its menu. */
    void ensureInsertItem(int slot, int id, const juce::String& pluginName);
    /** Shows the slot's stored plug-in as the model loads it (the model started the load as it took
        the record, `MixerModel::loadRecordPlugins`), which it places and shows as it comes unless the
        slot has moved on; the slot looks "loading" meanwhile, keeps the stored values for a save, and
        the editor opens as it comes when asked. False when the plug-in does not load with what was
        stored (its id names another plug-in now, or the load failed). */
    bool showPluginLoad(int slot, int pluginId, const juce::String& pluginName, const juce::String& stateText,
                        const std::vector<double>& params, bool openEditor);
    /** The slot shows the model's load of the plug-in chosen there: "loading" while it comes, a
        failure as the failed id, the plug-in itself with its editor when it came. */
    void followPluginLoad(int slot, int id);
    /** The side-chain sources offered to the effect in an insert slot: "Internal", the model's other
        audio, instrument and aux channels (shown or held alone), the buses; sources this channel feeds
        are marked unusable. */
    std::vector<KeyOption> keySourceOptions(int insertSlot);
    /** The name of a key-source id: "Internal", another channel's name, a bus name; empty for anything
        else. */
    juce::String keySourceName(int keyId) const;
    /** Refills the MIDI port picker from the system's inputs: "None", "All", the devices, and the
        stored port as "(missing device)" when no device offers it. */
    void rebuildMidiPortList();
    /** Copies this strip's MIDI port (or channel) choice to the instrument strips among its action
        targets; ascending gives the strips to its right the following ports or channels. */
    void applyMidiInputToTargets(bool port, bool ascending);
    juce::ComboBox& midiPortBox() noexcept { return *midiPortPicker; }
    /** The port identifiers behind the MIDI port picker's rows (row id = index + 1). */
    const juce::StringArray& midiPortIdentifiers() const noexcept { return midiPortIds; }
    /** The context menu of a used insert slot (its bypass) and of a used send slot (its mute, and the
        name of a bus or output pair it goes to); false, showing nothing, for an empty slot. */
    bool showInsertSlotMenu(int slot);
    bool showSendSlotMenu(int slot);
    juce::PopupMenu insertSlotMenu(int slot) const;
    juce::PopupMenu sendSlotMenu(int slot) const;
    void insertSlotMenuResult(int slot, int result);
    void sendSlotMenuResult(int slot, int result);
    // Rearranging slots, slot selection and slot drags (ChannelStripInsertMoves.cpp,
    // ChannelStripSlotDrag.cpp) ---------------------------------------------------------------------------

    /** Removes one slot's content (it rings out or is retired) and moves the later slots up. */
    void removeInsertAndShift(int slot);
    /** Inserts a copy of a used slot of the source (which may be this strip) at a position; without
        exact it closes up to the used slots. A built-in effect comes with all its values, a plug-in is
        reloaded from its state. True when the copy arrived. */
    bool copyInsertFrom(ChannelStrip* source, int sourceSlot, int position, bool exact);
    /** Moves a slot within the strip, leaving no gap (except when the last effect moves one down). */
    void moveInsertWithin(int from, int to);
    /** The insert slot drag by mouse: start on a used slot, each movement, release. */
    void beginInsertDrag(int slot, const juce::MouseEvent& e);
    void updateSlotDropTarget(const juce::MouseEvent& e);
    void dropInsertDrag(const juce::MouseEvent& e);
    struct SlotTarget
    {
        ChannelStrip* strip = nullptr;
        int slot = -1;
    };
    /** The sibling strip whose insert viewport holds the screen point and the row under it, at most one
        below its last used slot; no strip and -1 outside them. */
    SlotTarget findInsertDropTarget(juce::Point<int> screenPoint) const;
    /** The insert drag of the mixer (`MixerStrips::insertDrag`). */
    using InsertDrag = MixerStrips::InsertDrag;

    /** Bypass of one insert, carried to the action targets whose same slot holds the same effect. */
    void setInsertBypass(int slot, bool on);
    /** Mutes one used send or bypasses one used insert. */
    void setSlotOff(bool isSend, int slot, bool off);
    void setAllSlotsOff(bool isSend, bool off);
    /** Control-press on a slot: starts a sweep; the second press of a double click sets all four. */
    void toggleSlotOff(bool isSend, int slot, const juce::MouseEvent& e);
    /** Control-drag of that press: the sweep over this strip's rows and the neighbouring strips. */
    void dragSlotOffAcross(const juce::MouseEvent& e);
    /** The Control-drag hook of every insert and send slot box: carries the drag to the sweep. */
    void slotDragged(const juce::MouseEvent& e) { dragSlotOffAcross(e); }
    void endSlotOffSweep() noexcept { offDrag = {}; }
    struct OffDrag
    {
        bool active = false, isSend = false, target = false;
        int row = -1, startSlot = -1, lastX = 0;
        std::array<bool, 4> visited{}, earlier{};
    };
    const OffDrag& slotOffSweep() const noexcept { return offDrag; }
    void toggleSlotSelected(bool isSend, int slot);
    void clearSlotSelection();
    void refreshSlotSelection();
    std::array<bool, numInsertSlots> insertSlotSelected{};
    std::array<bool, numSendSlots> sendSlotSelected{};
    /** The send slot being dragged (`MixerStrips::sendDragSource`). */
    using SendDragSource = MixerStrips::SendDragSource;
    /** Release after dragging a send slot: copies (Control or Alt) or moves it, or the selected sends,
        onto the strip under the pointer. */
    void dropSendDrag(const juce::MouseEvent& e);
    /** Puts the listed source sends into the target from a row on, pushing the target's own down;
        a send whose destination the target does not offer stays where it was. Returns how many went. */
    static int transferSends(ChannelStrip& source, ChannelStrip& target, int firstRow,
                             const std::vector<int>& sourceSlots, bool copy);
    /** All used inserts (kind 1) or sends (kind 2) of the source to the target, with an announcement;
        returns how many arrived. */
    static int copyOrMoveSlots(ChannelStrip& source, ChannelStrip& target, int kind, bool copy);
    /** The same between two channels of the mixer, shown or held alone, through the model's transfer
        (`MixerModel::transferInserts`, `transferSends`); `announcer` says what arrived. */
    static int transferSlots(MixerStrips& mixer, MixerModel::ChannelKey from, MixerModel::ChannelKey to,
                             int kind, bool copy, juce::Component& announcer);
    /** The part a left press at a strip point starts to drag: the top 16 px of the Insert or Sends area,
        or the icon; 0 elsewhere. */
    int partAt(juce::Point<int> p) const;
    /** Whether a drop copies: Ctrl or Alt held, on the event or now. */
    static bool copyHeld(const juce::MouseEvent& e);
    /** Release after dragging a part onto another strip. */
    /** A dragged Insert or Sends header (1, 2) or the icon (3) was released at that screen point: the
        slots go to the strip whose area is under it, the icon to the strip under it. */
    void dropPart(int kind, juce::Point<int> screen, bool copy);
    /** The other showing strip of the container under a screen point, or null. */
    ChannelStrip* siblingStripAt(juce::Point<int> screenPoint) const;
    /** "channel.copyInserts", "channel.moveInserts", "channel.copySends" and "channel.moveSends": from
        the model's first selected channel to the next channel the mixer shows (in the mixer's order,
        `MixerModel::neighbourShownChannel`), or the previous one from the last, with a strip or
        without; the target's strip, else `announcer`, says what arrived. False when nothing is
        selected, the source is not shown or fewer than two channels are. */
    static bool runSlotTransferCommand(MixerStrips& mixer, const juce::String& commandId,
                                       juce::Component& announcer);

    /** A renamable port: its kind and number; kind -1 for none. */
    struct NamedPort
    {
        int kind = -1;
        int number = 0;
    };
    /** The port a send slot goes to, when it can carry a name. */
    NamedPort sendPort(int slot) const;
    /** While set, a fader move on this strip is not carried to its action targets. */
    bool faderSpreadSuppressed = false;
    /** The fader's last change of level, which its action targets follow. */
    double faderMoveDb = 0.0;

    // Selection, channel groups and action targets ------------------------------------------------------

    /** Keeps the strip's flag and the selection list in step; the first strip selected is announced. */
    void setSelected(bool on);
    /** Whether the strip's channel is in the mixer's selection. */
    bool isSelected() const noexcept { return mixer.isSelected(this); }
    /** One channel group of the mixer (`MixerModel::trackGroups`). */
    using TrackGroup = MixerModel::TrackGroup;
    /** The groups that at least one of the strips belongs to, in group-list order, each {"id", "name",
        "colour" as hexadecimal text}; an empty array for no strips. */
    static juce::var trackGroupsToVar(const std::vector<ChannelStrip*>& strips);
    /** The channel group the strip belongs to; 0 none. */
    LinkValue<&ChannelLinks::group> trackGroup{this};
    /** The colour a new group with this id takes from the eight-colour palette. */
    static juce::uint32 trackGroupColour(int id) noexcept { return MixerModel::trackGroupColour(id); }
    /** Gives the strips' channels the group id (0 none) as `setTrackGroup` below does. */
    static void setTrackGroup(const std::vector<ChannelStrip*>& strips, int groupId);
    /** Gives the channels, shown or held alone, the group id (0 none) through the model, which drops the
        groups that no channel of the mixer belongs to any more; the strips show it. */
    static void setTrackGroup(MixerStrips& mixer, const std::vector<MixerModel::ChannelKey>& channels,
                              int groupId);
    /** The "New Channel Group" dialog for the strips' channels, as below. */
    static void promptNewTrackGroup(std::vector<ChannelStrip*> strips);
    /** The "New Channel Group" dialog, placed at the strip; Create makes a group of the channels the
        mixer still has. Returns at once. */
    static void promptNewTrackGroup(ChannelStrip& near, std::vector<MixerModel::ChannelKey> channels);
    /** The same dialog over any component (the window when no strip shows a selected channel). */
    static void promptNewTrackGroup(MixerStrips& mixer, juce::Component& near,
                                    std::vector<MixerModel::ChannelKey> channels);
    /** The channels the strips show, in their order. */
    static std::vector<MixerModel::ChannelKey> keysOf(const std::vector<ChannelStrip*>& strips);
    /** The "Rename Channel Group" dialog for this strip's group; nothing without one. */
    void promptRenameTrackGroup();
    /** Switches the groups of the strips off when any of them is on, else all of them on. */
    static void toggleTrackGroupsEnabled(const std::vector<ChannelStrip*>& strips);
    /** The same for the groups of the channels, shown or held alone (`MixerModel::toggleGroupsOf`): the
        strips of those groups show it and `announcer` says it; nothing for channels in no group. */
    static void toggleTrackGroupsEnabled(MixerStrips& mixer,
                                         const std::vector<MixerModel::ChannelKey>& channels,
                                         juce::Component& announcer);
    /** The channel-group menu at the group band. */
    void showGroupMenu();
    /** The selected strips when this strip is selected among several, else it. */
    std::vector<ChannelStrip*> groupMenuTargets() const;
    /** What the group menu acts on: the model's selected channels, shown or held alone, when this
        strip's channel is selected among several, else its channel. */
    std::vector<MixerModel::ChannelKey> groupMenuChannels() const;
    juce::PopupMenu groupMenu() const;
    /** A group menu item chosen for the strips' channels (`groupMenuChoice`). */
    void groupMenuResult(int result, const std::vector<ChannelStrip*>& targets);
    /** A group menu item chosen for the channels the menu acted on as it opened. */
    void groupMenuChoice(int result, const std::vector<MixerModel::ChannelKey>& targets);
    /** The "Section Position" submenu of a section (not the fader): up, down, across the fader, reset. */
    static void addSectionMoveItems(MixerStrips& mixer, juce::PopupMenu& menu, int section, int baseId);
    /** True when the result was one of that submenu's items, which has then been carried out. */
    static bool handleSectionMoveItems(MixerStrips& mixer, int result, int section, int baseId);

    /** The strip's place among the mixer's strips from 1 and their number; given by the main window's
        layout. Both name the strip for screen readers. */
    void setPositionInView(int position, int count);
    int getPositionInView() const noexcept { return positionInView; }
    int getCountInView() const noexcept { return countInView; }

    /** "Audio ", "Inst ", "Aux ", "Group " followed by the number, or "Master". */
    static juce::String defaultName(ChannelType type, int number);

    // Stacks, VCA folders and view marks that the channel record carries ---------------------------------

    LinkValue<&ChannelLinks::stackOf> stackOf{this};
    LinkValue<&ChannelLinks::stackHead> stackHead{this};
    LinkValue<&ChannelLinks::stackParent> stackParent{this};
    LinkValue<&ChannelLinks::stackCollapsed> stackCollapsed{this};
    LinkValue<&ChannelLinks::vstiCollapsed> vstiCollapsed{this};
    LinkValue<&ChannelLinks::stackPrevOut> stackPrevOut{this};
    /** A member's extra outputs from before it was routed to the Sum bus; restored when it leaves. */
    LinkValue<&ChannelLinks::stackPrevExtra> stackPrevExtra{this};
    LinkValue<&ChannelLinks::vcaHead> vcaHead{this};
    LinkValue<&ChannelLinks::vcaNum> vcaNum{this};
    LinkValue<&ChannelLinks::vcaOf> vcaOf{this};
    LinkValue<&ChannelLinks::vcaCollapsed> vcaCollapsed{this};
    LinkValue<&ChannelLinks::vcaFolder> vcaFolder{this};
    LinkValue<&ChannelLinks::hidden> hiddenInView{this};
    LinkValue<&ChannelLinks::padsChannel> padsChannel{this};
    LinkValue<&ChannelLinks::mediaChannel> mediaChannel{this};
    LinkValue<&ChannelLinks::linkChannel> linkChannel{this};
    /** Remembered content width and height of each insert slot's effect window; 0 none. */
    LinkValue<&ChannelLinks::fxWindowSizes> fxWindowSizes{this};

    /** For a head, how many channels follow it, as the organisation last counted them in the model. */
    int vcaMemberCount = 0;
    /** The VCA role the strip was last laid out with: head, follows a head, folder head. */
    std::array<bool, 3> vcaStateSeen{};
    /** The strip of the head this channel follows when that head is a folder (`MixerModel::folderOf`),
        else null. */
    ChannelStrip* folderOf() const;
    /** The strips of the VCA heads above the channel, nearest first, as the model walks its links
        (`MixerModel::vcaChainOf`); a head held without a strip has none to list. */
    std::vector<ChannelStrip*> collectVcaChain() const;
    /** Sum of the faders of the non-folder heads above, in dB; 1000 when there is none. */
    double getVcaOffsetDb() const noexcept { return vcaOffsetDb; }
    /** What the heads above add to this strip's fader, as the engine side works it in. */
    ChannelEngine::VcaOffset vcaAbove() const;
    /** The fader's gain into the engine's channel now, with the heads above, through the mixer's engine
        side: a drag or a model edit is heard from the next block, not from the next tick. */
    void publishFader();

    // Small operations ------------------------------------------------------------------------------------

    /** The strip key: channel type, ":", number ("0:3"). */
    juce::String idKey() const;
    /** The MIDI and key learn id of one of the strip's controls. */
    juce::String learnTargetId(const juce::String& suffix) const { return idKey() + "/" + suffix; }
    /** A slot control's learn suffix: the control's word and the slot from 0. Never translated, so
        mappings hold in every language. */
    static juce::String learnSuffix(const char* control, int slot) { return control + juce::String(slot); }
    /** The learn key registered for one of the strip's controls; empty when it has none. */
    juce::String learnKeyOf(const juce::Component& control) const;
    bool groupOrMasterType() const noexcept;
    juce::String getName() const { return name.get(); }
    void setName(const juce::String& newName) override;
    juce::Colour getColour() const noexcept { return juce::Colour(colour.get()); }
    void setColour(juce::Colour c);
    int getIcon() const noexcept { return icon.get(); }
    /** Sets the icon; a name that is still the default name or the old icon's name follows the new
        icon (ChannelStripIcons.cpp). */
    void setIcon(int number);
    /** 0 for strips that are not audio strips; else 1 for no input or a mono hardware input, 2 otherwise. */
    int inputWidth() const;
    bool usesSource(int sourceId, int applicationCode) const;
    /** Mono hardware input to its pair, pair to its left channel, application capture mono flag
        inverted; other inputs stay. */
    void toggleInputMonoStereo();
    bool isMonoInput() const;

    /** The input picker's source id. */
    int inputId() const;
    int outputId() const;
    void setMeterSource(int source);
    int getMeterSource() const noexcept { return meterSource; }
    /** The side-chain drive of filter 0 (high-pass) or 1 (low-pass), as the model's record holds it. */
    const FilterScSettings& filterScSettings(int filter) const noexcept
    {
        const auto& held = mixer.model().shownValues(*this).settings;
        return (filter & 1) == 0 ? held.hpfSc : held.lpfSc;
    }
    /** Stores a side-chain drive clamped, through the model; with publish, the engine gets it at once. */
    void setFilterScSettings(int filter, const FilterScSettings& settings, bool publish);

    // Controls, for the strip's layout and its tests.
    ArrowSafeComboBox& inputBox() noexcept { return *inputPicker; }
    ArrowSafeComboBox& outputBox() noexcept { return *outputPicker; }
    SendLevelKnob& gainKnob() noexcept { return *inputGain; }
    juce::ComboBox& midiChannelBox() noexcept { return *midiChannelPicker; }
    juce::String midiPortText() const { return midiPort; }
    juce::ToggleButton& phaseButton() noexcept { return *phase; }
    FilterKnob& highPassKnob() noexcept { return *hpfKnob; }
    FilterKnob& lowPassKnob() noexcept { return *lpfKnob; }
    PanKnob& panKnob() noexcept { return *pan; }
    FaderSlider& faderSlider() noexcept { return *fader; }
    FaderValueBox& faderValueBox() noexcept { return *valueBox; }
    double faderLevelDb() const noexcept { return faderLevel; }
    InsertSlotBox& insertBox(int slot) noexcept { return *insertBoxes[(size_t) slot]; }
    juce::ToggleButton& bypassButton(int slot) noexcept { return *bypassButtons[(size_t) slot]; }
    InsertSlotBox& sendBox(int slot) noexcept { return *sendBoxes[(size_t) slot]; }
    SendLevelKnob& sendKnob(int slot) noexcept { return *sendKnobs[(size_t) slot]; }
    PrePostButton& prePostButton(int slot) noexcept { return *prePostButtons[(size_t) slot]; }
    bool sendMutedFlag(int slot) const noexcept { return sendMuted[(size_t) slot]; }
    PrePostButton& sendMuteButton(int slot) noexcept { return *sendMuteButtons[(size_t) slot]; }
    RoundToggle& toggle(Toggle which) noexcept { return *toggles[(size_t) which]; }
    ScChip& scChip(int filter) noexcept { return *scChips[(size_t) (filter & 1)]; }
    // Fader step buttons, the send position menu and the group band (ChannelStripGeometry.cpp) --------
    /** Height of the channel-group band; it sits where the section order puts id 100. */
    static constexpr int groupBandHeight = 18;
    /** The "−" (down) and "+" (up) buttons beside the fader's value box. */
    GlyphButton& faderStepButton(bool up) noexcept { return up ? *faderUpButton : *faderDownButton; }
    /** Moves the fader by a step, rounded to a tenth of a dB and kept within -96..+6 dB. */
    void stepFader(double stepDb);
    /** The right-click menu of a send's level knob: pre- or post-fader, then its learn items. */
    juce::PopupMenu sendPositionMenu(int slot) const;
    /** Carries out a result of that menu; the position also goes to the same send of the action targets. */
    void sendPositionMenuResult(int slot, int result);
    void showSendPositionMenu(int slot);
    static constexpr int sendPreItem = 1, sendPostItem = 2, sendLearnBase = 10;
    /** True while the pointer is over the filter's knob. */
    bool filterHovered(int filter) const noexcept { return filterHover[(size_t) (filter & 1)]; }
    SmoothViewport& insertsViewport() noexcept { return *insertsView; }
    SmoothViewport& sendsViewport() noexcept { return *sendsView; }
    MeterOverlay& meterOverlay() noexcept { return *overlay; }
    SplitHandle& insertSendsHandle() noexcept { return *splitHandle; }
    /** The resize handle of shared section size k (0 Pan, 1 Icon, 2 Fader, 3 Preset, 4 Input, 5 Filter). */
    SplitHandle& sectionResizeHandle(int k) noexcept { return *resizeHandles[(size_t) k]; }

    // Toggles, learn and the mouse ------------------------------------------------------------------------

    /** The channel of every showing sibling strip under the pointer's horizontal position takes the
        swept state of the switch, as a press of its own button would (`MixerModel::pressSwitch`). */
    void sweepToggle(Toggle which, const juce::MouseEvent& e, bool state);
    /** Alt: the toggle on only here; Ctrl: on everywhere but here, over every channel of the mixer
        (`MixerModel::switchExclusive`). Always consumes the click. */
    bool exclusiveToggle(Toggle which, const juce::MouseEvent& e);
    /** A right-click on the component or inside it opens the learn menu of the key. */
    void registerLearnTarget(juce::Component& component, const juce::String& key);
    /** The MIDI and key learn menu of one of the strip's controls, at the mouse. */
    void showLearnMenu(const juce::String& key);
    /** A vertical wheel over the inserts or sends scrolls them; anything else goes to the strip area. */
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    /** The current rectangle of element 0..10 in strip coordinates; empty for other ids or when the
        element is not shown. Written by the strip's layout. */
    juce::Rectangle<int> elementBounds(int element) const noexcept;
    void setElementBounds(int element, juce::Rectangle<int> area);

    // Visible slot rows and routing lists -----------------------------------------------------------------

    /** Over the mixer's strips: the highest used slot + 2, limited to 1..4; then every strip shows that
        many. */
    static void updateVisibleInsertSlots(MixerStrips& mixer);
    static void updateVisibleSendSlots(MixerStrips& mixer);
    /** Rebuilds the routing pickers of every strip of the mixer when any strip's routing or the sum
        buses changed since the last call. */
    static void refreshRoutingListsIfChanged(MixerStrips& mixer);
    /** Refills the input and output pickers, and with full the send pickers, keeping their choices;
        all their loop checks share one routing graph. */
    void rebuildRoutingLists(bool full);
    /** Queued for a picker rebuild, and whether that rebuild takes in the send pickers. */
    bool rebuildPending = false, fullRebuildPending = false;
    /** Does the strip's queued rebuild now; its queue entry is passed over later. */
    void flushPendingRebuild();
    /** Appends this strip's part of the routing signature. */
    void appendRoutingSignature(juce::String& signature) const;

    /** The routing graph of the whole mixer during one full list rebuild. */
    struct RoutingSnapshot;
    /** One strip's place in the routing graph that the loop checks walk. */
    using RoutingNode = ProcessingOrder::Node;
    /** Refills both pickers: the sources and destinations this kind of channel may use, loops and
        busy virtual cables greyed, a vanished choice kept as its " (n/a)" row; cleans the extra
        outputs. An id below 1 keeps the current one. Light (or queued, during a bulk change) selects
        only the chosen ids and leaves the full refill to the rebuild queue. */
    void rebuildIoLists(int inputId, int outputId, bool light = false);
    /** Refills the four send pickers: "- None -", buses and hardware output pairs; loops greyed. */
    void rebuildSendLists(const std::array<int, numSendSlots>& ids);
    /** Whether taking the candidate (0 input, 1 output, 2 send `sendSlot`; `targetId` a source,
        destination or send id) leads a path of sound or keys back to this strip. Never for masters. */
    bool wouldCreateLoop(int kind, int sendSlot, int targetId);
    /** The cable devices that feed some strip's main input (a) and that some strip's outputs or sends
        write to (b), over the strip's mixer. */
    void collectCableDevicesInUse(std::set<juce::String>& a, std::set<juce::String>& b) const;
    /** The sum-bus numbers the pickers offer, with `currentBus` when it is one. */
    std::vector<int> busIds(int currentBus) const;
    /** The strips of this strip's mixer: its sibling strips, itself included; only itself unparented. */
    std::vector<ChannelStrip*> mixerStrips() const;
    /** Hardware channels the lists offer: those of the open set, 8 until a device reports. */
    int hardwareInputs() const;
    int hardwareOutputs() const;
    /** Raised on a strip that is being removed (the main window fades it out): its master number no
        longer counts and its effects are left alone. */
    bool goingAway = false;
    /** The input picker's choice on this strip: an unchosen source becomes the main input or an extra
        one, a chosen one is removed (the first extra moves up), None clears every extra. */
    void chooseInput(int id);
    /** Adds or removes a destination that combines with others, or makes an exclusive one the only
        output; a ninth destination or an overlapping hardware output is refused. */
    void toggleOutput(int id);
    const std::array<int, numExtraInputs>& extraInputIds() const noexcept { return extraInputs; }
    const std::array<int, numExtraAppSources>& extraAppSlots() const noexcept { return extraAppSources; }

    // Routing pop-ups (ChannelStripRoutingMenus.cpp, ChannelStripRoutingTargets.cpp) --------------------

    using PickerRows = std::vector<OutputPickerHolder::Row>;
    /** The routing pop-ups of the input picker, the application-capture button, the output picker and
        send picker 0..3 (other slots do nothing); each stays open while rows toggle. */
    void showInputMenu();
    void showAppCaptureMenu();
    void showOutputMenu();
    void showSendMenu(int slot);
    PickerRows inputPickerRows() const;
    std::vector<int> inputPickerSelection() const;
    PickerRows appCaptureRows() const;
    std::vector<int> appCaptureSelection() const;
    PickerRows outputPickerRows() const;
    PickerRows sendPickerRows(int slot) const;
    /** Adds or removes an extra application (hash) or the sample pads or media player (marker). */
    void toggleExtraSource(int slotValue);
    /** The application picker's choice: a hash, a marker, or -2 to clear the extra applications. */
    void chooseApplication(int value);
    /** Recounts the extra sources: the application button's tooltip and the input picker's badge. */
    void updateAppCaptureButton();
    /** The 28-bit hash of the main input when it is an application, else -1. */
    int mainAppHash() const;
    /** Copies this strip's input (kind 0), output (1) or send `sendSlot` (2) to its action targets, each
        where it may take it and no loop follows; ascending gives the targets to the right the next
        channels, pairs, buses or groups. */
    void applyRoutingToTargets(int kind, int sendSlot, bool ascending);
    /** The rename menu of the port a source (isOutput false) or destination id names; ids that name no
        port open nothing. The strip's pending list rebuild runs before done. */
    void showRenameForPickerId(bool isOutput, int routingId, std::function<void()> done);
    /** "Rename" and "Reset name" for one port (an `IoNames::PortKind` and its number); done follows a
        reset or the rename dialog, not a dismissed menu. */
    void showIoRenameMenu(int portKind, int number, std::function<void()> done);
    juce::PopupMenu ioRenameMenu(int portKind, int number) const;
    /** The "Rename Port" dialog: an empty name gives the port its default name back; done runs after
        either button. */
    void showIoRenameDialog(int portKind, int number, std::function<void()> done);
    /** A hardware output pair as the send picker names it: its own name, else "HW Out " and channels. */
    juce::String hardwareOutName(int pair) const;
    /** Filled by the main window: after the strip was routed to a group, after a send went to a bus. */
    std::function<void(int group)> outputToGroupHook;
    std::function<void(int bus)> sendToBusHook;
    /** Filled by the main window: a new channel, deleting or duplicating the selection, and moving
        strips by dragging (mouse positions in screen coordinates). */
    std::function<void()> onAddChannel, onDeleteChannel, onDuplicateChannel, onSumSelected, onRemoveStack;
    /** Filled by the main window: a folder or a VCA of the selection, removing this strip's VCA or folder
        head (or taking it out of its VCA), and this strip leaving its folder or VCA. */
    std::function<void()> onMakeFolder, onMakeVca, onRemoveVca, onLeaveFolderOrVca;
    std::function<void(ChannelStrip*)> onDragStart;
    /** Filled by the main window: the outputs menu of this instrument strip. */
    std::function<void(ChannelStrip*)> onShowInstrumentOutputs;
    std::function<void(ChannelStrip*, juce::Point<int>)> onDragMove, onDragEnd;
    juce::Button& appCaptureToggle() noexcept { return *appCaptureButton; }
    /** The routing pop-up last opened from this strip, while it lives. */
    std::weak_ptr<OutputPickerHolder> openPicker;

    // View settings shared by the mixer's strips (kept by `MixerModel`) ----------------------------------

    static const std::vector<int>& defaultSectionOrder() { return MixerModel::defaultSectionOrder(); }
    /** The settings key of an element's visibility, "stripShow" and its suffix. */
    static juce::String elementShowText(int element);
    /** The settings key of section size 0..5; empty for other numbers. */
    static juce::String sectionSizeKey(int section);
    /** Gives the fader the knob or the fader form; the model calls it on every strip. */
    void showFaderAsKnob(bool knobs);
    /** Takes the current theme's colours into the status buttons, which keep theirs from construction;
        the main window calls it on every strip after a theme change. */
    void applyThemeColours();
    /** Adds the "Channel Strip View" submenu: "Show All" (base + 11), "Hide All" (base + 12), then the
        eleven elements by id (base + id), each ticked while shown. */
    static void addElementMenuItems(MixerStrips& mixer, juce::PopupMenu& menu, int baseId);
    /** True when the result came from that submenu; what it names has then been done. */
    static bool handleElementMenuResult(MixerStrips& mixer, int result, int baseId);
    /** While a lifted section is dragged: finds the section it would go in front of (-1 the end). */
    void dragSection(int section, juce::Point<int> mouse);
    /** The mouse was released: the dragged section moves to its target unless that keeps the order. */
    void endSectionDrag();
    int draggedSectionId() const noexcept { return draggedSection; }
    /** -2 while no target is known, -1 for the end of the order. */
    int sectionDropTarget() const noexcept { return dropTarget; }

    // Channel record and clipboard ------------------------------------------------------------------------

    /** The strip's channel record: type, number, name, colour, icon, group, view, stack and VCA fields,
        toggles, "settings" and the remembered effect-window sizes. */
    juce::var toChannelVar() const;
    /** The same with the settings record already captured. */
    juce::var toChannelVar(const Settings& settings) const;
    /** Sets a record on the strip's channel through the model whatever its "type" and "index"
        (`MixerModel::setViewRecord`); a partial record changes only what it carries. A value that is
        not an object changes nothing. */
    void applyChannelVar(const juce::var& record);
    /** The record a strip of that type and number has when it was just made in a mixer whose default
        Master output is `masterOut`, built without making one (which would add a channel to the
        running engine). */
    static juce::var freshChannelVar(ChannelType type, int number, int masterOut);
    /** The channel type and number a record names; false, leaving both untouched, when it names none. */
    static bool readChannelKey(const juce::var& record, int& type, int& index);
    /** The complete settings a settings object stands for; a partial one is laid over the strip's. */
    Settings applySettingsVar(const juce::var& settings) const;
    /** Pastes the clipboard record; the strip keeps its name, group, stack and VCA links. */
    void pasteFromClipboard();
    /** Pastes the mixer's clipboard record into every selected strip, in selection order. */
    static void pasteToSelection(MixerStrips& mixer);
    /** Fills the channel clipboard with the chosen parts of the strip (bit mask, 63 all), hosted plug-in
        states in full. */
    void copyToClipboard(int partsMask);
    /** The "Copy Channel" dialog: choose parts, then copy. Returns at once. */
    void showCopyPartsDialog();

    /** The channel kind (the channel type as a number) and the number within that kind. */
    int kind() const noexcept { return (int) getType(); }
    int kindIndex() const noexcept { return getNumber(); }

    /** How often the main window's timer runs the periodic update; peak hold and meter fall count in
        these ticks. */
    static constexpr int ticksPerSecond = 30;
    /** This strip's width; below 1 means the mixer's default (`MixerModel::stripWidth`). */
    int width = 0;
    int effectiveWidth() const noexcept { return width >= 1 ? width : mixer.model().stripWidth(); }

    // Layout, painting, meters, hover help and accessibility ----------------------------------------------
    // (ChannelStripLayout.cpp, ChannelStripPaint.cpp, StripMeter.cpp, ChannelStripAccessibility.cpp)

    static constexpr int groupSection = 100;
    enum class WidthClass
    {
        narrow,
        medium,
        wide
    };
    /** Below 58 px narrow, 58..71 medium, from 72 wide. */
    static WidthClass widthClass(int stripWidthPx) noexcept;
    /** The pan controls of this strip's mixer are horizontal sliders instead of knobs. */
    bool panAsSlider() const noexcept;

    /** Aux strips fed by this instrument's extra outputs (stack and VCA facts are with the record). */
    int instrumentOutputStrips = 0;

    /** Computes every section rectangle, then places the controls in them. Thread: message */
    void resized() override;
    /** The order pass: stacks the sized sections in the inner area in the shared order. */
    void layoutSections(juce::Rectangle<int> inner);
    /** The rectangle of section 0..10 or 100; empty for other ids and hidden sections. */
    juce::Rectangle<int> sectionRect(int id) const noexcept;
    /** The first id in the section order whose rectangle holds the point, else -1. */
    int sectionAt(juce::Point<int> p) const;
    juce::Rectangle<int> nameRowArea() const noexcept { return nameRow; }
    /** The insert/sends delta of the last layout. */
    int insertSendsDelta() const noexcept { return lastInsertSendsDelta; }
    /** Insert and send rows this strip showed in its last layout. */
    int shownInsertRows() const noexcept { return ownInsertRows; }
    int shownSendRows() const noexcept { return ownSendRows; }

    struct FaderColumns
    {
        int scale = 0, meter = 0, fader = 0;
    };
    /** Column widths of the fader section for its inner width (the section width less 8). */
    static FaderColumns faderColumns(int innerWidth) noexcept;
    juce::Rectangle<int> meterArea() const noexcept { return meterColumn; }
    /** The dim text of section titles on the panel painted over `panel`, readable in its title band. */
    static juce::Colour titleColour(juce::Rectangle<int> panel);
    juce::Rectangle<int> peakArea() const noexcept
    {
        return meterColumn.withHeight(juce::jmin(14, meterColumn.getHeight()));
    }
    juce::Rectangle<int> monoBadgeArea() const noexcept { return monoBadge; }
    juce::Rectangle<int> filterLabelArea(int filter) const noexcept
    {
        return filterLabels[(size_t) (filter & 1)];
    }
    juce::Rectangle<int> insertSlotArea(int slot) const noexcept { return insertSlotAreas[(size_t) slot]; }
    /** Puts the meter overlay, a child of the strip's parent, over the meter area. */
    void placeMeterOverlay();
    void parentHierarchyChanged() override;
    void visibilityChanged() override;
    void moved() override;

    void paint(juce::Graphics& g) override;
    /** Bit 1: the content can scroll up; bit 2: down. */
    static int scrollHints(juce::Viewport& view);
    /** The y of a level on the fader in strip coordinates. */
    int faderValueY(double levelDb);
    /** The fader taper with 0 dB at 1 and -96 dB at 0, clamped: the position of a level on a meter. */
    static double faderMeterPosition(double levelDb);
    /** Level to proportion of the fader's travel. */
    static double faderTaperProportion(double levelDb) noexcept;

    /** Empty when no side-chain source drives the filter, else "SC", "I" or "A" for an instrument or aux
        source, and the source channel's number. */
    juce::String filterScTag(int filter) const;

    /** What the meter draws: levels in dB (-100 silent), the held peak and its text; the periodic update
        writes them. */
    std::array<float, 2> meterLevelDb{{-100.0f, -100.0f}};
    float peakHoldDb = -100.0f;
    juce::String meterPeakText{"-inf"};
    /** The icon that the icon picker is hovering; -1 none. */
    int iconPreview = -1;

    // Icon picker and icon menu (ChannelStripIcons.cpp) ------------------------------------------------

    /** Opens the icon picker under the strip's icon; the icon chosen goes to every selected channel,
        shown or held alone, when this one is selected among several, else to this channel. */
    void showIconPicker();
    /** The icon menu at the pop-up point. */
    void showIconMenu();
    /** Copy Icon (1), Paste Icon (2) and Delete Icon (3), each enabled when it can act, then the Icon
        element's section items (from 50) and the channel items. */
    juce::PopupMenu iconMenu() const;
    /** Carries out an item of the icon menu; false for other results. */
    bool handleIconMenuItem(int result);
    static constexpr int iconElement = 8, iconSectionBase = 50;
    /** The icon section in strip coordinates. */
    juce::Rectangle<int> iconArea() const noexcept;

    /** The strip's answer for the areas it paints itself. */
    juce::String getTooltip() override;
    /** The help text for a point in strip coordinates: mono badge, icon, name row, meter; else empty. */
    juce::String tooltipAt(juce::Point<int> p) const;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
    /** Gives every control a spoken title with the channel name. Thread: message */
    void refreshAccessibleTitles();
    /** The strip's menu anchor in screen coordinates: its bottom band, at most 24 px tall. */
    juce::Rectangle<int> stripMenuAnchor() const;
    /** Opens the strip's context menu at an anchor in screen coordinates: the strip menu by default. */
    std::function<void(juce::Rectangle<int>)> onShowStripMenu = [this](juce::Rectangle<int> area)
    { showStripMenu(area); };
    /** 1-based position among the shown strips and their number; 0 before the first layout. */
    int stripPosition = 0, stripCount = 0;
    class MenuKey;
    /** The seven section header buttons, in the order Fader, Pan, Output, Sends, Insert, Input, Filter. */
    juce::Component& sectionHeader(int k) noexcept { return *sectionHeaders[(size_t) k]; }
    juce::Component& groupButton() noexcept { return *groupProxy; }
    juce::Component& stackButton() noexcept { return *stackProxy; }
    /** The strip's accessible description from the main window's layout; the stack button shows on a
        stack head, titled and described by whether the stack is folded. */
    void setStackDescription(const juce::String& text);
    juce::Component& nameLabel() noexcept { return *nameProxy; }
    juce::Component& iconButton() noexcept { return *iconProxy; }
    juce::Component& monoStereoButton() noexcept { return *monoProxy; }
    juce::Component& peakResetButton() noexcept { return *peakResetProxy; }
    juce::Component& meterReadout() noexcept { return *meterProxy; }

    // Mouse gestures, range selection, renaming, section lifting and overlays -------------------------
    // (ChannelStripGestures.cpp, ChannelStripOverlays.cpp)

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    /** Inside the name row: the in-place rename. */
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    /** Lift marks, side-chain dots, group decorations, level pop-ups and drag highlights. */
    void paintOverChildren(juce::Graphics& g) override;

    /** The menus a press on the painted parts opens; the number is the section or element. */
    enum class StripMenu
    {
        strip,
        group,
        meter,
        section,
        element,
        icon,
        fader,
        iconPicker
    };
    struct MenuChoice
    {
        StripMenu menu = StripMenu::strip;
        /** Section menu: 0 Fader, 1 Pan, 2 Output, 3 Sends, 4 Insert, 5 Input, 6 Filter; element menu:
            the element id. */
        int number = 0;
        bool operator==(const MenuChoice&) const = default;
    };
    /** Which menu a right-click at the point (strip coordinates) opens. */
    MenuChoice menuAt(juce::Point<int> p) const;
    /** Opens the menu that a right-click chose. */
    static void openContextMenu(ChannelStrip& strip, MenuChoice choice, juce::Point<int> at);
    /** Opens a menu for the strip at the point (strip coordinates); the strip's own menus by default. */
    std::function<void(ChannelStrip&, MenuChoice, juce::Point<int>)> menuHook = openContextMenu;

    // Context menus (ChannelStripContextMenus.cpp) -------------------------------------------------------
    // Each menu is built by one function and answered by another, so that its items can be invoked
    // without opening it; the show functions open it asynchronously at the pop-up point.

    /** Reset to 0 dB, copy and paste of the fader value, learn, the fader's section and channel items. */
    void showFaderMenu();
    juce::PopupMenu faderMenu() const;
    void faderMenuResult(int result);
    /** The mixer's copied fader value (`MixerModel::faderValueClipboard`). */
    using FaderValueClipboard = MixerModel::FaderValueClipboard;
    /** True while a learn of the strip's fader runs. */
    bool learnHighlight = false;

    /** Section menus by index: 0 Fader, 1 Pan, 2 Output, 3 Sends, 4 Insert, 5 Input, 6 Filter. */
    static constexpr int numMenuSections = 7;
    void showSectionMenu(int index);
    juce::PopupMenu sectionMenu(int index) const;
    void sectionMenuResult(int index, int result);
    /** The section's name (never translated), its element id and its settings keys; empty, -1 and none
        outside 0..6. */
    static juce::String sectionName(int index);
    static int sectionElementId(int index);
    static juce::StringArray sectionKeys(int index);
    /** The section's settings back to their defaults (Pan keeps its mode), on the menu targets. */
    void resetSection(int index);
    void copySection(int index);
    /** Only a copy of the same section is pasted. */
    void pasteSection(int index);
    /** One section's settings (`MixerModel::sectionClipboard`). */
    using SectionClipboard = MixerModel::SectionClipboard;
    /** The selected strips when this one is selected among several, else this one. */
    std::vector<ChannelStrip*> menuTargets() const;
    /** This channel's fader and those of its spread targets to the level, as the model's operation
        (`MixerModel::spreadFaderLevel`). */
    void setFaderOnTargets(double db);

    /** The learn menu of a learnable control (with Solo Safe for "solo"). */
    juce::PopupMenu learnMenu(const juce::String& suffix) const;
    void learnMenuResult(const juce::String& suffix, int result);

    /** Which strips a meter-source choice reaches. */
    enum class MeterScope
    {
        strip,
        targets,
        all
    };
    void showMeterMenu();
    juce::PopupMenu meterMenu(MeterScope scope) const;
    void meterMenuResult(int result, MeterScope scope);
    /** Source 0 input, 1 pre fader, 2 post fader. */
    void applyMeterSourceChoice(int source, MeterScope scope);

    /** The strip menu at a screen area, or at the pop-up point for an empty area. */
    void showStripMenu(juce::Rectangle<int> area);
    juce::PopupMenu stripMenu() const;
    void stripMenuResult(int result);
    /** The Sum, Stack, Folder and VCA items of the strip menu, each enabled only where it can act. */
    void addOrganisationItems(juce::PopupMenu& menu) const;

    /** A colour selector in a call-out at the strip's foot; every change applies at once. */
    void showColourPicker();
    /** A colour the picker chose: to every selected channel, shown or held alone, when this one is
        among several, else to this channel. */
    void colourPicked(juce::Colour picked);

    /** An element's title, the same in every language; empty outside 0..10. */
    static juce::String elementName(int element);
    /** The section and channel items of one element (0..10). */
    void showElementMenu(int element);
    juce::PopupMenu elementMenu(int element) const;
    void elementMenuResult(int element, int result);
    /** Show or hide (base), reset its size (+ 1), faders as sliders (+ 2) or knobs (+ 3), reset all
        sizes (+ 4) and the "Section Position" submenu (+ 5 .. + 8). */
    static void addSectionItems(MixerStrips& mixer, juce::PopupMenu& menu, int element, int baseId);
    static bool handleSectionItems(MixerStrips& mixer, int result, int element, int baseId);
    /** The shared size index of an element: Input 4, Preset 3, Filter 5, Pan 0, Icon 1, Fader 2; -1
        for the others. */
    static int sectionSizeIndex(int element) noexcept;
    /** The insert/sends divider at start, where its reset puts it. */
    static constexpr int defaultInsertSendsSplit = MixerModel::defaultInsertSendsSplit;
    /** Add, Delete, Duplicate, Copy, Paste and Reset Channel (ids 9901..9906). */
    static void addChannelMenuItems(MixerStrips& mixer, juce::PopupMenu& menu);
    /** Selects the strip alone unless it is selected, then carries out a channel item; false for other
        ids. */
    bool handleChannelMenuItems(int result);
    /** The defaults of every selected channel, shown or held alone, when this one is among several
        selected, else this one's. */
    void resetChannels();
    /** The preset picker names "Default" after a reset, unless a stored "Default" preset stands. */
    void showDefaultPreset();
    /** A type's default settings, which Reset Channel and a missing "Default" preset apply. */
    static Settings defaultSettings(ChannelType type);

    /** Selects the two strips' channels and every channel the mixer shows between them in its order,
        those held without a strip too (`MixerModel::selectChannelRange`); both must share a parent. */
    static void selectRange(ChannelStrip* anchor, ChannelStrip* clicked);
    /** Replaces the selection by the range from the leftmost to the rightmost visible strip of the
        container that the span touches, as the model takes a range between two channels (the shown
        channels held without a strip between them too); the first strip touched becomes the anchor. */
    static void selectStripsInXRange(MixerStrips& mixer, juce::Component* container, int x1, int x2);
    /** Re-runs a sweep in progress against the mouse's current position (the view scrolled). */
    static void updateLassoFromMouse(MixerStrips& mixer);

    /** Opens the in-place name editor over the name row; nothing while it is open. */
    void showNameEditor();
    /** Ends the rename: with apply, a non-blank trimmed text becomes the name. */
    void finishNameEdit(bool apply);
    juce::TextEditor* nameEditorBox() const noexcept;

    /** A section pressed and held still for 500 ms within 6 px lifts. */
    static constexpr juce::uint32 liftHoldMs = 500;
    /** One tick of the lift wait at the given time and pointer (strip coordinates); false once the
        wait is over, lifted or cancelled. */
    bool liftTick(juce::uint32 nowMs, juce::Point<int> pointer, bool buttonHeld);
    int liftCandidate() const noexcept;
    bool sectionLifted() const noexcept { return draggedSection >= 0; }
    /** The texts of the level pop-ups over a send's picker and over the input picker. */
    static juce::String sendLevelPopupText(const SendLevelKnob& knob);
    static juce::String gainPopupText(const SendLevelKnob& knob);

    /** One stack the strip lies in, outermost first so that each bracket keeps its inset across the
        strips of its stack; first marks the stack's head. Given by the main window's layout. */
    struct StackLevel
    {
        int id = 0;
        bool first = false, last = false;
    };
    std::vector<StackLevel> stackLevels;
    /** Place in a VCA group or among an instrument's outputs: 1 the head, 3 the last, 2 between, 0 none. */
    int vcaPosition = 0, outputsPosition = 0;
    /** The instrument channel number an output strip belongs to; 0 none. */
    int outputsOfInstrument = 0;
    /** The stack head's fold chevron, stored by its last paint. */
    juce::Rectangle<int> foldChevron;
    /** The last strip of the VCA chain above, or null. */
    ChannelStrip* topVcaHead() const;
    /** Drawn over the controls, in this order: the stack brackets (with the head's tint and fold
        chevron), the brackets of an instrument's output strips (with chevron and count badge), and the
        VCA and folder brackets, badges and member count. Each only reads the strip's state, except that
        a stack head stores its chevron's area. */
    void paintStackDecorations(juce::Graphics& g);
    void paintOutputsDecorations(juce::Graphics& g);
    void paintVcaDecorations(juce::Graphics& g);
    /** The opaque colour of the first sibling strip the test accepts; transparent when none does. */
    juce::Colour siblingColour(const std::function<bool(const ChannelStrip&)>& isHead) const;
    /** Where the brackets end: just below the mute toggle. */
    int decorationBottom();
    /** Shared with the lift timer and the mouse handlers. */
    struct GestureState;
    GestureState& gestureState();

    // Remote control: key commands, learned MIDI values and keys, the web remote -------------------------
    // (ChannelStripRemote.cpp)

    /** One strip command ("mute", "faderUp", "bypass2" ...) on every strip of the list; the first strip
        decides on/off commands. False for an empty list, an unknown command, and for "bypass" or
        "sendMute" with N when the first strip's slot is empty. */
    static bool runCommandOn(const juce::Array<ChannelStrip*>& strips, const juce::String& command);
    /** The same on the mixer model's channels, shown or not (`ChannelKeyCommands`): spoken once, by the
        first channel's strip, or by `speaker` when no strip shows it. */
    static bool runCommandOnChannels(MixerStrips& mixer, const std::vector<MixerModel::ChannelKey>& channels,
                                     const juce::String& command, const juce::Component& speaker);
    /** A learned MIDI value 0..127 on the control the learn suffix names; press is the rising edge that
        on/off controls act on: the model's operation on this channel (`MixerModel::applyLearnedControl`),
        and a switch that turned over is said. False for an unknown suffix or an effect parameter not
        found. */
    bool applyLearnedValue(const juce::String& suffix, int value, bool press);
    /** One learned key step on a continuous control: +1, -1 (Shift) or 0 (Alt: the default), the
        model's operation on this channel (`MixerModel::stepLearnedControl`). */
    bool stepLearnedControl(const juce::String& suffix, int steps);
    /** The learn id of a parameter of the effect in one of this strip's slots; empty when it sits in
        none. */
    juce::String effectLearnTargetId(const InsertEffect* effect, const juce::String& parameter) const;
    /** The web remote's setters; values that are not finite are ignored. The fader, send, gain and pan
        setters are the model's operations on this channel, which moves alone. */
    void remoteSetFader(double db);
    void remoteSetSend(int slot, double db);
    void remoteSetInsertParam(int slot, int index, double value);
    void remoteSetGain(double db);
    void remoteSetPan(double position);
    void remoteSetToggle(const juce::String& suffix, bool on);
    /** The strip's object in the web remote's state document: the model's state of its channel. */
    juce::var remoteState() const;
    /** The watched insert's object; empty unless the slot holds a built-in effect. */
    juce::var remoteInsertState(int slot) const;

    // Side chain of the input filters (ChannelStripSidechain.cpp) ------------------------------------------

    /** Both filters' drive into the engine record, the source last. */
    void pushFilterScSettings();
    /** Rebuilds the filter knobs' descriptions, live markers and side-chain tags, then the live state. */
    void updateFilterScTexts();
    /** A filter is live while hovered, pressed, focused or within 1.5 s of its last change. */
    void updateFilterScLiveState();
    bool filterScLive(int filter) const noexcept { return scLive[(size_t) (filter & 1)]; }
    /** The cutoff a live filter shows in its label row, in place of "HPF" or "LPF". */
    juce::Label& filterLiveLabel(int filter) noexcept { return *filterLiveLabels[(size_t) (filter & 1)]; }
    void createFilterLiveLabels();
    /** Shows each live filter's cutoff (its side-chain's moving one while that drives it). */
    void refreshFilterLiveLabels();
    /** Starts the filter's 1.5 s hold, unless a whole record is being applied. */
    void noteFilterScActivity(int filter);
    /** Opens the side-chain panel of filter 0 (high-pass) or 1 (low-pass) in a call-out at its knob. */
    void showFilterScPanel(int filter);
    /** The panel for filter 0 or 1, connected to this strip: its edits, source names, live values and
        knob menus. */
    std::unique_ptr<FilterScPanel> makeFilterScPanel(int filter);
    /** The panel's edit on this strip, then on the action targets where the source closes no loop. */
    void applyFilterScToTargets(int filter, const FilterScSettings& settings);
    /** The filter knob's right-click menu: MIDI learn and "Sidechain". */
    void showFilterScMenu(int filter);
    juce::PopupMenu filterScMenu(int filter) const;
    void filterScMenuResult(int filter, int result);
    /** A panel knob's menu: "Reset to the default value", and learn for the amount. */
    void showFilterScKnobMenu(FilterScPanel& panel, int filter, int knobIndex);
    juce::PopupMenu filterScKnobMenu(int filter, int knobIndex) const;
    void filterScKnobMenuResult(FilterScPanel& panel, int filter, int knobIndex, int result);
    /** The model's other audio, instrument and aux channels, shown or held alone; sources that would
        feed this channel back are marked unusable. */
    std::vector<KeyOption> filterScSourceOptions();
    /** "None" for no source, the channel's name, or "(not here)" once it is gone. */
    juce::String filterScSourceName(int keyId) const;

private:
    juce::Button* learnButton(const juce::String& suffix) const;
    std::array<float, 2> scLiveCutoff{};
    /** For each filter, the language its "off" sidechain description was written in (-1: not off), so
        the tick does not write the same text again. */
    std::array<int, 2> scOffTextLanguage{-1, -1};
    std::array<bool, 2> scLive{};
    std::array<juce::uint32, 2> scHoldUntil{};
    std::array<juce::String, 2> scTags;
    static int learnSlot(const juce::String& suffix, const juce::String& word);
    /** The fader set by a learned control or a key: the model's operation on this channel alone. */
    void setFaderQuietly(double db);

    /** Tells the model that a plain value of the channel changed; every change of the name, colour,
        icon, fader, a switch or the pan calls it. */
    void reportChannelState();
    /** The switches show the model's values, without their click actions. */
    void showSwitches();
    /** The send `slot` of this channel alone goes before the fader or after it in the model; the
        pre/post button then shows the model's. */
    void takeSendPre(size_t slot, bool pre);
    /** Raised at the end of the constructor, when the strip starts to listen to its model. */
    bool controlsBuilt = false;
    /** The selection changed: the strip's flag follows its channel's. */
    void mixerSelectionChanged() override;

    // What the model reads and sets through the strip while it shows the channel.
    MixerModel::ChannelKey viewedChannel() const override { return {(int) getType(), getNumber()}; }
    void showRecord(const juce::var&) override { showChannelRecord(); }
    void showState(const MixerModel::ChannelState& held) override;
    void showSettings(const ChannelSettings&) override { showChannelSettings(); }
    void showPhase(bool inverted) override;
    void showSwitch(size_t which, bool on) override;
    void showMonoMonitor(bool on) override;
    /** Tells a screen reader that the switch is on or off now. */
    void speakSwitch(const juce::Button& button, bool on) const;
    /** Raised while a key command runs: it speaks once for every channel, so the strips it switches
        show the change without a word. */
    bool switchSpeechHushed = false;
    void showInputGain(double db) override;
    void showFilterSc(int filter, const ChannelSettings::FilterSc& settings) override;
    /** The model bypassed the slot or took it back in: the button shows it quietly, unless the strip's
        own slot menu or effect window asked, which spreads it as the button's click does. */
    void showInsertBypass(int slot, bool bypassed) override;
    /** A learned switch the suffix names ("bypass" and the slot) moved: the button is pressed as its
        click would, so the action targets follow and the change is announced. */
    void followSwitch(const juce::String& suffix, bool on);
    void showSendLevel(int slot, double db) override;
    void showInsertChoice(int slot, const MixerModel::InsertChoice& choice) override;
    void showInsertLeaving(int slot) override;
    void showInsertOrder(const MixerModel::InsertOrder& order) override;
    void showFader(double db) override;
    void showPan(double position) override;
    void showPanWidth(double width, bool stereo) override;
    void showSendMute(int slot, bool muted) override;
    void showSendPre(int slot, bool pre) override;
    void showMeterSource(int source) override;
    void showFilters(double highPassHz, double lowPassHz) override;
    void showRouting(ChannelRouting::Part part, const ChannelSettings& settings) override;
    void showMidiInput(const juce::String& port, int midiChannel) override;

    /** Binds the record's controls to the model and hears the insert effects (StripRecordWatch.h). */
    struct RecordWatch;
    std::unique_ptr<RecordWatch> recordWatch;
    /** Binds the controls; the constructor's last step. */
    void installRecordWatch();

    /** Plain copies of the control values the tick reads, kept by the controls' values themselves
        (their model bindings, or bindings that write only the copy), so a tick does not reach into forty
        controls. The switches it reads from the model, which holds them. */
    struct ControlCopies
    {
        std::array<int, numInsertSlots> insertIds{}, bypassed{};
        std::array<int, numSendSlots> sendMuted{};
    };
    ControlCopies copies;
    std::vector<juce::ReferenceCountedObjectPtr<ModelBinding>> controlMirrors;
    /** Makes the controls that are not bound to the model keep `copies`; before the binding. */
    void installControlMirrors();

private:
    /** What a slot that could not get its effect stored, which the running channel keeps for the slot. */
    using KeptInsert = MixerChannel::KeptInsert;

    void installRoutingHandlers();
    void inputPickerChanged();
    /** The user, a record or a routing rule chose the value: the model takes it (and notes the edit when
        it changed); the control only shows the model's value. */
    template <typename T> void takeChoice(T ChannelSettings::*member, std::type_identity_t<T> value)
    {
        if (mixer.model().shownValues(*this).settings.*member == value)
            return;
        mixer.model().editShownValues(*this).settings.*member = value;
        noteRecordEdit();
    }
    /** The same for one slot of a value kept per send or per insert slot. */
    template <typename T, size_t N>
    void takeChoice(std::array<T, N> ChannelSettings::*member, size_t slot, std::type_identity_t<T> value)
    {
        if (slot >= N || (mixer.model().shownValues(*this).settings.*member)[slot] == value)
            return;
        (mixer.model().editShownValues(*this).settings.*member)[slot] = value;
        noteRecordEdit();
    }
    void takeSendChoice(size_t slot, int id) { takeChoice(&ChannelSettings::sendId, slot, id); }
    /** A cutoff chosen for the high-pass (0) or low-pass (1) filter; the other one makes way for it. */
    void takeFilterChoice(int filter, double hz);
    void setRouterUse(int routerId, bool use);
    std::shared_ptr<OutputPickerHolder> makePicker(PickerRows rows, std::vector<int> selection, int minWidth,
                                                   juce::Component& anchor, std::function<void(int)> choose);
    std::unique_ptr<juce::TextButton> appCaptureButton;
    void addSourceRows(int input);
    /** Buses 1..4 (or up to the current one) and the sum buses, loops greyed; kind 0 input, 1 output. */
    void addBusRows(int kind, int current, int currentBus);
    void addDestinationRows(int output, const std::set<juce::String>& cablesIn);
    void cleanExtraOutputs(int output);
    RoutingSnapshot* routingSnapshot = nullptr;
    int routingGraphsBuilt = 0;
    void createToggles();
    void createFilterChips();
    void createSplitHandles();
    void registerLearnTargets();
    void refreshToggleTitles();
    void updateSlotRowVisibility();
    void selectInsertItem(int slot, int id, const juce::String& pluginName, bool missing);
    /** Makes insert row `slot`: its chooser with "- Empty -" chosen and every hook of the slot, and its
        bypass button, transparent and passing clicks to the chooser. */
    void buildInsertRow(int slot);
    /** The send row's chooser, level knob, pre/post and mute buttons, added hidden to the send rows. */
    void buildSendRow(int slot);
    void installControlCallbacks();
    void installMidiInputCallbacks();
    juce::StringArray midiPortIds;
    void setSendMuted(size_t slot, bool muted);
    void insertChosen(int slot);
    /** What follows a slot's new choice, however it came: an emptied slot forgets its bypass, editor
        size and failed plug-in; the rows are counted again; a choice made in a menu here is remembered
        and reaches the action targets. */
    void followInsertChoice(int slot, int id);
    /** Whether the model shows the channel through this strip, rather than through another strip of
        the same channel: only then are the strip's insert edits the model's operations. */
    bool showsModelChannel() const;
    /** Shows the model's values of the channel on every control, quietly: a shown record or settings
        write nothing to the model. */
    void showChannelRecord();
    void showChannelSettings();
    /** Makes the mixer's own plug-in host, the model's plug-in maker, before settings that name a
        hosted plug-in are set. */
    void ensurePluginMaker(const Settings& s);
    /** One slot shown from stored settings, quietly: its chooser, bypass and effect, or the load of its
        plug-in, all of which the model made, started or kept (`MixerChannel::keptInserts`) already. */
    void showStoredInsert(int slot, const Settings& s);
    void chooseInsertFromMenu(int slot, int id);
    std::array<std::unique_ptr<InsertSlotState>, numInsertSlots> insertSlots;
    struct InsertRow;
    InsertRow takeInsertRow();
    void putInsertRow(InsertRow& row);
    void copySendSlot(ChannelStrip& from, int fromSlot, int toSlot);
    bool sendOffered(int slot, int id) const;
    OffDrag offDrag;
    /** The selection, drag and Control-sweep hooks of the send slots. */
    void installSlotDragCallbacks();
    void clearSendSlot(int slot);
    void filterChanged(int filter);

    MixerStrips& mixer;
    /** The model's running channel of the strip's channel, taken for the strip while it lives: before
        any control is made, and given back where the strip's members go, after the record left the
        engine and let go of the inserts. It keeps only the key the strip was made with; the running
        channel itself is looked up through the model (`MixerModel::channelOf`). */
    struct RunningHold
    {
        RunningHold(MixerModel& model, const MixerModel::ChannelView& view, MixerModel::ChannelKey key)
            : owner(model), shown(view), madeAs(key)
        {
            model.takeChannel(view, key);
        }
        ~RunningHold() { owner.releaseChannel(shown); }
        RunningHold(const RunningHold&) = delete;
        RunningHold& operator=(const RunningHold&) = delete;
        MixerModel& owner;
        const MixerModel::ChannelView& shown;
        const MixerModel::ChannelKey madeAs;
    };
    RunningHold hold;
    /** The running channel the model holds for the strip, or null once it has none. */
    MixerChannel* playedChannel() const noexcept { return mixer.model().channelOf(*this); }
    /** The running channel the strip holds; the strip's own code runs only while it holds one. */
    MixerChannel& played() const noexcept;
    /** Its engine record. */
    AudioEngine::Channel& record() const noexcept { return played().engineChannel(); }
    /** The running channel whose slots the strip shows: the model's running channel of the strip's
        channel, whichever strip plays it. */
    MixerChannel& slotsChannel() const noexcept;
    /** The insert effects the strip shows, and what their slots keep without one (the model's, which
        the strip only reads). */
    MixerChannel::InsertEffects& slotEffects() const noexcept;
    const MixerChannel::KeptInserts& keptSlots() const noexcept;
    BasicValue<&MixerModel::ChannelBasics::name> name{this};
    BasicValue<&MixerModel::ChannelBasics::colour> colour{this};
    BasicValue<&MixerModel::ChannelBasics::icon> icon{this};
    bool selected = false;
    bool applying = false;
    bool wheelReentry = false;
    bool slotLayout = false;
    std::array<juce::Rectangle<int>, numElements> elementAreas;
    int draggedSection = -1, dropTarget = -2;
    std::array<bool, 2> filterHover{};

    SettingValue<&ChannelSettings::extraAppHashes> extraAppSources{this};
    SettingValue<&ChannelSettings::extraInputIds> extraInputs{this};
    SettingValue<&ChannelSettings::outputExtra> extraOutputs{this};
    SettingValue<&ChannelSettings::appMono> appMono{this};
    SettingValue<&ChannelSettings::midiPort> midiPort{this};
    SettingValue<&ChannelSettings::meterSrc> meterSource{this};
    SettingValue<&ChannelSettings::fader> faderLevel{this};
    SettingValue<&ChannelSettings::sendMuted> sendMuted{this};

    std::unique_ptr<ArrowSafeComboBox> inputPicker, outputPicker;
    std::unique_ptr<SendLevelKnob> inputGain;
    std::unique_ptr<juce::ComboBox> midiPortPicker, midiChannelPicker;
    std::unique_ptr<juce::ToggleButton> phase;
    std::unique_ptr<FilterKnob> hpfKnob, lpfKnob;
    std::unique_ptr<PanKnob> pan;
    std::unique_ptr<FaderSlider> fader;
    std::unique_ptr<FaderValueBox> valueBox;
    std::array<std::unique_ptr<InsertSlotBox>, numInsertSlots> insertBoxes;
    std::array<std::unique_ptr<juce::ToggleButton>, numInsertSlots> bypassButtons;
    std::array<std::unique_ptr<InsertSlotBox>, numSendSlots> sendBoxes;
    std::array<std::unique_ptr<SendLevelKnob>, numSendSlots> sendKnobs;
    std::array<std::unique_ptr<PrePostButton>, numSendSlots> prePostButtons;
    std::array<std::unique_ptr<PrePostButton>, numSendSlots> sendMuteButtons;
    std::unique_ptr<juce::Component> insertRows, sendRows;
    std::unique_ptr<SmoothViewport> insertsView, sendsView;
    std::array<std::unique_ptr<RoundToggle>, 4> toggles;
    std::array<std::unique_ptr<ScChip>, 2> scChips;
    std::array<std::unique_ptr<FilterHoverListener>, 2> filterHoverListeners;
    std::unique_ptr<LearnClicker> learnClicker;
    std::unique_ptr<ChildClickSelect> childClickSelect;
    std::unique_ptr<MeterOverlay> overlay;
    std::unique_ptr<SplitHandle> splitHandle;
    std::array<std::unique_ptr<SplitHandle>, 6> resizeHandles;

    // Periodic update state.
    static juce::Colour typeColour(ChannelType type) noexcept;
    /** The icon a new strip of the type starts with: none for audio, else the type's own picture. */
    static int typeIcon(ChannelType type) noexcept;
    void createReadouts();
    void createPresetPicker();
    std::unique_ptr<PresetComboBox> presetPicker;
    std::unique_ptr<juce::TextButton> presetPrev, presetNext;
    void layoutPresetRow();
    void publishMeters();
    void updateLatencyText();
    std::unique_ptr<juce::Label> peakLabel, latencyLabel;
    std::unique_ptr<juce::TextButton> monoMonitorButton;
    double vcaOffsetDb = 1000.0;
    /** The model's change count of the channel that the fader was last set for; none before the first
        tick. */
    std::optional<juce::uint64> faderShownFor;
    juce::String lastValueText;
    /** The fader level and learn state the value text was last made for: the tick formats it again
        only when one of them changed. */
    double valueTextLevel = std::numeric_limits<double>::quiet_NaN();
    bool valueTextLearn = false;
    /** What the upkeep last put into the peak label, and the latency figures its label last showed:
        the tick compares these instead of reading back and rebuilding the labels' texts. */
    juce::String peakLabelText;
    float peakTextFor = std::numeric_limits<float>::quiet_NaN();
    int shownInsertLatency = -1, shownExtraDelay = -1;
    double shownLatencyRate = 0.0;
    /** The "slotOff" marks last set on the insert and send boxes (the look and feel reads them). */
    std::array<int, numInsertSlots> insertSlotOff{};
    std::array<int, numSendSlots> sendSlotOff{};
    /** The "safeMark" last set on the solo button. */
    bool soloSafeMarked = false;
    /** While the strip steps its preset alone: the other selected strips do not follow. */
    bool presetStepAlone = false;
    int positionInView = 0, countInView = 0;

    std::array<std::vector<float>, numInsertSlots> snapshots;
    std::array<const InsertEffect*, numInsertSlots> snapshotOwners{};
    /** Snapshots the slots whose effect is not the owner of their snapshot yet, before a write changes
        one of them, so the write's value is spread. */
    void takeInsertSnapshots();
    /** Takes every slot's snapshot afresh: the values the slots hold now are not spread. */
    void resetInsertSnapshots();
    /** A value that is not to be spread (restored, or spread here from another strip): the snapshot
        takes it as it is. */
    void noteInsertParamKept(const InsertEffect& effect, int index);

    // Layout, painting and accessibility state.
    int sizeMiddleSections(int faderExtra, int panShrink, int iconShrink);
    void placeControls();
    void layoutInputSection();
    void layoutFilterSection();
    void layoutInsertSection();
    void layoutSendsSection();
    void layoutFaderSection();
    void placeResizeHandles();
    void createProxies();
    void paintSection(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title);
    /** The title in the area, inside the section panel painted over `panel`. */
    void paintSectionTitle(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title,
                           juce::Rectangle<int> panel);
    void paintScrollTitle(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& title, int hints);
    void paintFaderSection(juce::Graphics& g);
    void paintNameRow(juce::Graphics& g);
    void paintGroupBand(juce::Graphics& g);
    void createFaderStepButtons();
    void layoutFaderStepButtons(juce::Rectangle<int> valueRow, juce::Rectangle<int> box, bool shown);
    std::unique_ptr<GlyphButton> faderDownButton, faderUpButton;
    juce::Rectangle<int> groupArea, nameRow, monoBadge, meterColumn;
    std::array<juce::Rectangle<int>, 2> filterLabels;
    std::array<std::unique_ptr<juce::Label>, 2> filterLiveLabels;
    std::array<juce::Rectangle<int>, numInsertSlots> insertSlotAreas;
    int lastInsertSendsDelta = 0, ownInsertRows = 1, ownSendRows = 1;
    std::array<std::unique_ptr<juce::Component>, 7> sectionHeaders;
    std::unique_ptr<juce::Component> nameProxy, iconProxy, monoProxy, peakResetProxy, groupProxy, stackProxy;
    /** The meter's level for screen readers, over the meter column. */
    std::unique_ptr<juce::Component> meterProxy;
    juce::String cachedStackDescription;
    std::unique_ptr<MenuKey> menuKey;
    juce::Rectangle<int> middleFader;
    std::shared_ptr<GestureState> gestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelStrip)
};
