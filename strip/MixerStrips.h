#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SmoothViewport.h"
#include "docks/DocksController.h"
#include "effects/framework/ui/EffectWindow.h"
#include "mixer/MixerModel.h"
#include "strip/ListRebuildQueue.h"
#include "strip/PanKnob.h"
#include "strip/PresetParts.h"
#include "strip/SendLevelKnob.h"
#include "strip/StripContainer.h"
#include "strip/StripViewStore.h"

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

class AudioEngine;
class ChannelStrip;
class CommandRegistry;
class DeviceOutHost;
class IconFavourites;
class IoNames;
class PluginHost;

/** The strips that show one mixer's model: the live strips in the mixer's order, the strips on their way
    out, the selection as strips, the anchors and targets of gestures, the drags in progress and the main
    window's hooks. What the model keeps by channel key it keeps there (`model`); this adds what only a
    screen has, and presents the model's changes on its strips while it lives. One per main window, on the
    session's model; every strip is built with a reference to it. Thread: message. */
class MixerStrips : public DocksController::ListedStrips,
                    public StripViewStore::Frame,
                    public MixerModel::StateViews,
                    private MixerModel::Presenter,
                    private juce::AsyncUpdater
{
public:
    /** Strips on a model of their own, as a test or a tool makes them. */
    MixerStrips();
    /** Strips on the model, which outlives them; they present its changes until they go. */
    explicit MixerStrips(MixerModel& shown);
    ~MixerStrips() override;

    /** The mixer the strips show: every channel's record, the selection, the groups and the settings. */
    MixerModel& model() noexcept { return mixer; }
    const MixerModel& model() const noexcept { return mixer; }

    // Strips -------------------------------------------------------------------------------------------

    /** The live strips of this mixer, in the model's order of their channels (`MixerModel::channelKeys`);
        a strip joins last until the model gives its channel a place. */
    const std::vector<ChannelStrip*>& allStrips() const noexcept { return strips; }
    /** Called by a strip as it is built and as it goes; removal also drops it from the selection. */
    void addStrip(ChannelStrip& strip);
    void removeStrip(ChannelStrip& strip);
    /** Puts a window's list of these strips in the model's order of their channels, strips on their way
        out last; strips of one channel keep the list's order. True when the list changed. */
    bool followModelOrder(std::vector<std::unique_ptr<ChannelStrip>>& owned);
    /** Moves the channels of the listed strips, in the listed order, before the channel of `before`
        (null, or a strip on its way out: to the end) in the model (`MixerModel::moveChannels`), and the
        list follows. True when the order changed. */
    bool moveStrips(std::vector<std::unique_ptr<ChannelStrip>>& owned,
                    const std::vector<ChannelStrip*>& moving, const ChannelStrip* before);
    /** Moves the list's strip at `from` so that it stands at `to` of the list without it, through the
        model as `moveStrips` does; nothing for a place outside the list. */
    bool moveStrip(std::vector<std::unique_ptr<ChannelStrip>>& owned, int from, int to);
    /** The live strip showing the channel with that type (0 audio .. 4 master) and number, or null. Strips
        on their way out count too, as they still show their channel until they go. */
    ChannelStrip* findStrip(int type, int number) const noexcept;
    /** Strips that a scene fades out before the window removes them: no longer channels of the mixer. */
    std::vector<juce::Component::SafePointer<ChannelStrip>>& leavingStrips() noexcept { return leaving; }
    bool isLeaving(const ChannelStrip* strip) const noexcept;
    /** The strip behind a view of this mixer; every view of it is a strip. */
    static ChannelStrip* stripOf(MixerModel::ChannelView* view) noexcept;

    // The screen's own strips and the area they stand in ------------------------------------------------

    /** The strips this screen made and owns, in the model's order of their channels once laid out, strips
        on their way out last. Whoever makes a strip for the screen hands it over here and puts it in
        `stripArea`. */
    std::vector<std::unique_ptr<ChannelStrip>>& ownedStrips() noexcept { return owned; }
    const std::vector<std::unique_ptr<ChannelStrip>>& ownedStrips() const noexcept { return owned; }
    /** Lets the owned strip go at once; nothing for a strip this screen does not own. */
    void dropStrip(const ChannelStrip* strip);
    /** Lets every owned strip go, last to first, while what they are registered with still exists. */
    void dropAllStrips();
    /** The component the strips stand in side by side, and the view it scrolls in. */
    StripContainer& stripArea() noexcept { return area; }
    SmoothViewport& stripViewport() noexcept { return view; }
    /** Puts the owned strips in the model's order of their channels; true when the list changed. */
    bool followModelOrder() { return followModelOrder(owned); }
    /** Lays the strips out: through `onLayOut` when the window set one (its stacks, folders and rail
        belong to the layout), else in the model's order side by side at the area's height. */
    void layOut();
    /** Lays the strips out again after their widths or shown state changed, the view keeping its place,
        and repaints. */
    void layOutKeepingView();
    /** Scrolls the view so that the strip stands at its left edge, as far as the view reaches. */
    void scrollToLeftEdge(const ChannelStrip& strip);
    /** Scrolls the view as little as it takes to show the whole strip. */
    void scrollIntoView(const ChannelStrip& strip);
    /** The window's own layout of the strips (stacks, folders, the rail), which `layOut` calls. */
    std::function<void()> onLayOut;

    /** Makes a strip of the channel for this screen: owned here and standing in the strip area; it joins
        the list last until the model gives its channel a place. */
    ChannelStrip& makeStrip(int type, int number);
    /** Gives a channel the model holds without a strip its strip, as the model's own adds get theirs
        (`followChannels`), showing the record the model held for it; the strip it has when it has one;
        null when the model has no such channel. */
    ChannelStrip* showHeldChannel(MixerModel::ChannelKey key);
    /** The first owned strip of the channel, live or on its way out, or null. */
    ChannelStrip* ownedStripOf(MixerModel::ChannelKey key) const noexcept;
    /** The strips follow the channel list a state gives the model (which holds the state's channels
        already): each channel keeps its strip, one on its way out taken back (`onStateStripTakenBack`),
        or gets a new one (`makeStrip`, then `onStateStripMade`); the strips of the other channels are
        handed to `onStateStripsLeaving`, or go at once without it; the strips then stand in the model's
        order. Returns the strips made, whose records the model then applies in full. */
    std::unordered_set<const MixerModel::ChannelView*>
    showStateChannels(const std::vector<MixerModel::ChannelKey>& keys) override;
    /** What a state's change of the strips asks beyond them: wiring a strip made for it, fading a strip
        taken back in, fading the strips of the channels it left out before they go. */
    std::function<void(ChannelStrip&)> onStateStripMade, onStateStripTakenBack;
    /** The same hooks serve the model's own changes of its list: a channel it made
        (`MixerModel::addChannel`: Add Channel, a duplicate, the phone, a template) gets its strip as a
        state's channel does, and the strips of channels it removed leave as a state's do; the strips
        are laid out once the message loop turns, unless a layout came first. */
    std::function<void(const std::vector<ChannelStrip*>&)> onStateStripsLeaving;

    /** The channels list's strips: the owned ones in their order. */
    std::vector<ChannelStrip*> listedStrips() override;
    bool holdsListedStrip(const ChannelStrip* strip) override;
    void listedStripsShownChanged() override { layOutKeepingView(); }
    /** The view store's widths changed: the strips are placed again. */
    void layOutViewStrips() override { layOut(); }
    /** The sections' heights changed: every strip lays itself out anew, then the strips are placed. */
    void viewHeightsChanged() override;

    // Selection ----------------------------------------------------------------------------------------

    /** The strips of the selected channels in the order they were selected. */
    std::vector<ChannelStrip*> selectedStrips() const;
    bool isSelected(const ChannelStrip* strip) const noexcept;
    /** Adds the strip's channel at the end of the selection or takes it out; false when nothing changed.
        The strip's own flag follows (`ChannelStrip::setSelected`). */
    bool setSelected(ChannelStrip& strip, bool on);
    /** The model's selection anchor (`MixerModel::selectionAnchor`) as the strips set and read it: a
        strip given sets its channel, null none; read, the live strip of the anchor's channel, or null
        while there is none or its channel is held without a strip here. */
    class AnchorStrip
    {
    public:
        explicit AnchorStrip(MixerStrips& mixer) noexcept : owner(mixer) {}
        AnchorStrip(const AnchorStrip&) = delete;
        AnchorStrip& operator=(const AnchorStrip&) = delete;
        AnchorStrip& operator=(ChannelStrip* strip);
        ChannelStrip* getComponent() const;

    private:
        MixerStrips& owner;
    };
    /** The channel the next range selection starts from: the one last selected by a plain click. */
    AnchorStrip& selectionAnchor() noexcept { return anchor; }
    /** The strip a lasso sweep started on, while it lasts. */
    juce::Component::SafePointer<ChannelStrip>& sweepOrigin() noexcept { return sweepStart; }

    // Drags --------------------------------------------------------------------------------------------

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
    /** The routing of every strip that the routing lists depend on, as last seen. */
    juce::String& routingSignature() noexcept { return signature; }

    // Layout -------------------------------------------------------------------------------------------

    /** The strip whose preset row the Left and Right keys step, or null. */
    ChannelStrip* presetModeStrip() const noexcept;
    /** Puts one strip (or none) in keyboard preset mode; the previous one repaints and
        `onPresetModeChanged` is told. */
    void setPresetModeStrip(ChannelStrip* strip);
    /** Lays out and repaints every strip after a shared view setting changed. */
    void relayoutAll();
    /** The display of this mixer's pan controls, which follows `MixerModel::panAsSlider`; every strip
        builds its pan control with it. */
    PanKnob::Display& panDisplay() noexcept { return pans; }
    /** The wheel gesture the level knobs of this mixer's strips share. */
    SendLevelKnob::WheelGestures& levelKnobWheels() noexcept { return levelWheels; }

    // What the main window does for the strips ----------------------------------------------------------

    /** Filled by the main window: moving a strip by its name, the fold buttons, and the drop of a dragged
        Insert or Sends header (1, 2) or icon (3), with copy when Alt or Control is held. */
    std::function<void(ChannelStrip&, int distance)> onStripDragStart;
    std::function<void(ChannelStrip&, juce::Point<int> screen)> onStripDragMove, onStripDrop;
    std::function<void(ChannelStrip&)> onToggleStackCollapsed, onToggleVcaCollapsed, onToggleOutputsCollapsed;
    std::function<void(ChannelStrip& from, ChannelStrip* to, int header, bool copy)> headerDropHook;
    /** The system's MIDI inputs; empty asks the framework. */
    std::function<juce::Array<juce::MidiDeviceInfo>()> midiInputsHook;
    /** Told the strip that went into preset mode, or null when the mode ended. */
    std::function<void(ChannelStrip*)> onPresetModeChanged;
    /** Told, once the message loop turns, that the model put its channels in another order: the window
        puts its strips in it (`followModelOrder`) and lays them out. */
    std::function<void()> onModelOrderChanged;

    // What the session lends the strips ----------------------------------------------------------------

    /** The plug-in host the strips' insert menus list from and the model loads from (its plug-in
        maker): the one handed over, else one of this mixer's own over the user's data folder, made when
        first asked for. */
    PluginHost& plugins();
    void usePluginHost(PluginHost* host);
    /** The key commands and learn state the strips' learn menus work with: the registry handed over,
        else one of this mixer's own, made when first asked for. */
    CommandRegistry& commands();
    void useCommands(CommandRegistry* registry) noexcept { lentCommands = registry; }
    /** The host of the effect windows this mixer's strips open (their shared on-top choice, the keys they
        do not use, the settings clipboard); null while none was handed over, and the windows then keep
        their own. */
    EffectWindow::Host* effectWindowsHost() const noexcept { return lentEffectWindows; }
    void useEffectWindowsHost(EffectWindow::Host* host) noexcept { lentEffectWindows = host; }
    /** The Output Router's device menus the strips' output pickers offer; null while none was handed
        over, and the pickers then offer none. */
    DeviceOutHost* deviceOutHost() const noexcept { return lentDeviceOuts; }
    void useDeviceOutHost(DeviceOutHost* host) noexcept { lentDeviceOuts = host; }
    /** The picker rebuilds of this mixer's strips, spread over ticks. */
    ListRebuildQueue& listRebuilds() noexcept { return rebuilds; }
    /** The parts last chosen in this mixer's Copy Channel and Save Channel Preset dialogs (a
        `PresetParts` mask); every part at first. */
    int& chosenPresetParts() noexcept { return presetParts; }
    /** The engine that plays the strips' channels and rings out their inserts; null when none was
        handed over. */
    AudioEngine* engine() const noexcept { return lentEngine; }
    /** Hands the model this engine (null: none) to play every channel of the mixer in, each strip's and
        those the model holds alone (`MixerModel::useEngine`), and the strips' inserts follow its
        switches. A model that plays in that engine already (its session's) is only bound to: it keeps
        the engine when the strips go. A channel made before its mixer has an engine waits silent until
        it is handed one; the mixer lets its channels go before the engine that plays them does. */
    void useEngine(AudioEngine* audio);
    /** The port names the strips show and edit: the model's (`MixerModel::ioNames`), which are those of
        the engine that plays them, else a book of the model's own. */
    IoNames& ioNames();
    /** The favourite and recent icons this mixer's icon pickers show and keep: the store in the
        application data folder of the moment it is first asked for, held from then on. */
    std::shared_ptr<IconFavourites> iconFavourites();

private:
    void relayoutViews() override;
    void showFadersAsKnobs(bool knobs) override;
    void showPanAsSlider(bool slider) override;
    std::optional<int> laidOutInsertSendsDelta() const override;
    void announceChange(const juce::String& prefix, const char* text) override;
    bool isLeavingView(const MixerModel::ChannelView& view) const noexcept override;
    /** The layout shows a strip or folds it away (a collapsed stack, VCA folder or instrument, a hidden
        channel, a strip on its way out): the strip's own visibility is that layout's result. */
    bool isShownView(const MixerModel::ChannelView& view) const noexcept override;
    /** The strips take the model's order of its views at once, and the window is told when the
        message loop turns. */
    void reorderViews() override;
    bool showAddedChannel(MixerModel::ChannelKey key) override;
    void letChannelsGo(const std::vector<MixerModel::ChannelKey>& keys) override;
    void handleAsyncUpdate() override;
    /** The one way the strips follow the channels they are to show: each channel of `keys` keeps a strip
        among `candidates` (one on its way out taken back) or gets a new one; the candidates left over
        leave; the strips then stand in the model's order. The strips made. */
    std::unordered_set<const MixerModel::ChannelView*>
    followChannels(const std::vector<MixerModel::ChannelKey>& keys, std::vector<ChannelStrip*> candidates);
    /** The strips in the model's order, strips on their way out last. */
    template <typename List, typename StripOf> void sortToModel(List& list, StripOf stripOf) const;

    /** Lets the model ask the strips' plug-in host which plug-ins it lists. */
    void listPluginsToModel();

    std::unique_ptr<MixerModel> ownModel;
    MixerModel& mixer;
    std::vector<ChannelStrip*> strips;
    // The area and its view outlive the strips that stand in them: the strips go first in the teardown.
    SmoothViewport view;
    StripContainer area;
    std::vector<std::unique_ptr<ChannelStrip>> owned;
    std::vector<juce::Component::SafePointer<ChannelStrip>> leaving;
    AnchorStrip anchor{*this};
    juce::Component::SafePointer<ChannelStrip> sweepStart, iconTarget, presetMode;
    InsertDrag insertDragState;
    SendDragSource sendDrag;
    bool spreadingInsert = false;
    juce::String signature;
    PluginHost* lentPlugins = nullptr;
    std::unique_ptr<PluginHost> ownPlugins;
    CommandRegistry* lentCommands = nullptr;
    std::unique_ptr<CommandRegistry> ownCommands;
    EffectWindow::Host* lentEffectWindows = nullptr;
    DeviceOutHost* lentDeviceOuts = nullptr;
    AudioEngine* lentEngine = nullptr;
    /** Whether these strips handed the model the engine, and so take it back as they go. */
    bool handedOver = false;
    std::shared_ptr<IconFavourites> favourites;
    ListRebuildQueue rebuilds{mixer.bulkChange()};
    PanKnob::Display pans;
    SendLevelKnob::WheelGestures levelWheels;
    int presetParts = PresetParts::allParts;
    /** Whether the model's channel list changed with no layout since. */
    bool layOutDue = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerStrips)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerStrips)
};
