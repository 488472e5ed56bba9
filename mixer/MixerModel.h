#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "effects/framework/EffectEdit.h"
#include "engine/AudioEngine.h"
#include "mixer/BulkChange.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelLinks.h"
#include "mixer/ChannelRouting.h"
#include "mixer/ChannelSettings.h"
#include "mixer/SwitchKeys.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class InsertEffect;
class InsertRecordWatch;
class MixerChannel;
class PluginMaker;

/** Whether strip captures carry hosted plug-in states in full (raised) or as "#ps:" references; the
    code that records a mixer for storing raises it for a while. */
struct StripCapture
{
    bool fullState = false;
    /** Puts a saved value back: the scope-exit action of code that raised the flag. */
    void restoreFullState(const bool& saved) noexcept { fullState = saved; }
};

/** The state of one mixer, below any user interface: its channels in their order with their records,
    the selection and the channel groups as channel keys, the clipboards and the strip view settings.
    One per session, outliving its windows; what shows a channel (a strip, `ChannelView`) registers with
    it, and every change goes through its operations, which tell the listeners. The strips themselves, with
    what only a screen has (drags, anchors, the window's hooks), are `MixerStrips`, built on it, which
    present its changes on screen (`Presenter`) while they show it. Its views' channels and those it holds
    alone all play in its engine (`useEngine`). A shown channel goes with its view: a window that goes
    leaves it its settings, groups, clipboards and held channels, not those it showed. Thread: message. */
class MixerModel : private juce::AsyncUpdater
{
public:
    MixerModel();
    ~MixerModel() override;

    /** A channel's type (0 audio .. 4 master) and its number within the type. */
    using ChannelKey = std::pair<int, int>;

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
        insertSendsSplit,
        /** The pan controls are drawn as sliders or as knobs. */
        panDisplay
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
        /** After a channel's record or one of its plain values was set through the model. */
        virtual void mixerChannelChanged(int type, int number) { juce::ignoreUnused(type, number); }
        /** Before the effect in a channel's insert slot 0..3 goes, shown or held alone (another, or none,
            comes), while it still runs there: what holds something of it lets go of it. Not told for an
            empty slot that an effect fills. A step of the running inserts, not a change of the channel's
            record. */
        virtual void mixerInsertLeaving(int type, int number, int slot)
        {
            juce::ignoreUnused(type, number, slot);
        }
    };
    void addListener(Listener* listener);
    void removeListener(Listener* listener);
    /** Moves on every change that the listeners hear and on every change of a channel record or of the
        groups, heard or quiet (a strip's record edits count as they are noted, before they are heard),
        but a group switched off or on, which nothing stores; it may also move without a change. What
        watches the mixer compares it instead of the mixer. */
    juce::uint64 changeCount() const noexcept { return changeCounter; }

    // Gestures -----------------------------------------------------------------------------------------
    // A user's hand on a channel's control, from the press to the release (a fader's or a knob's drag, a
    // reset by click, one wheel step): whatever pauses it holds, what watches the mixer for undo takes it
    // as one change when the last open gesture ends. Key commands, learned MIDI and the web remote make
    // none.

    /** A gesture on the channel's control begins; gestures nest, on one channel or several. */
    void beginGesture(int type, int number);
    /** One gesture of the channel ends; nothing when the channel has none open. */
    void endGesture(int type, int number);
    /** Whether any gesture is open. */
    bool gestureOpen() const noexcept { return !openGestures.empty(); }
    /** Moves each time the last open gesture ends, by its release or because the view it was made on
        went (its release never comes then). */
    juce::uint64 gesturesEnded() const noexcept { return gestureEnds; }

    // Channels shown on screen ----------------------------------------------------------------------

    class ChannelView;

    /** What a screen does on the model's changes: lays its views out again, turns their faders and pans,
        tells a screen reader, and knows which views are on their way out. One presenter at a time (the
        strips of the window that shows the model) sets itself and clears itself as it goes; without one
        the model does none of this and counts every view as staying. Thread: message. */
    class Presenter
    {
    public:
        virtual ~Presenter() = default;
        /** Lays out and repaints every view after a shared view setting changed. */
        virtual void relayoutViews() = 0;
        /** Turns every view's fader into a knob or back. */
        virtual void showFadersAsKnobs(bool knobs) = 0;
        /** Draws every pan control as a slider or as a knob. */
        virtual void showPanAsSlider(bool slider) = 0;
        /** The fader balancing of the last layout, when something was laid out. */
        virtual std::optional<int> laidOutInsertSendsDelta() const = 0;
        /** Tells a screen reader of a change: the prefix as it is, then the text in the user's language. */
        virtual void announceChange(const juce::String& prefix, const char* text) = 0;
        /** Whether the view is on its way out: its channel is no longer the mixer's. */
        virtual bool isLeavingView(const ChannelView& view) const noexcept = 0;
        /** Whether the view is on screen now: not folded away under a collapsed stack, VCA folder or
            instrument, nor hidden. A screen that folds nothing away shows every view. */
        virtual bool isShownView(const ChannelView& view) const noexcept
        {
            juce::ignoreUnused(view);
            return true;
        }
        /** The mixer's channel order changed (a move, a state's order, a channel taking its place):
            the views are to stand in the model's order (`channelKeys`). */
        virtual void reorderViews() {}
        /** A channel that `addChannel` made: the presenter makes its view now, which stands last until
            the model gives it its place (true), or leaves the model to hold it alone (false). */
        virtual bool showAddedChannel(ChannelKey key)
        {
            juce::ignoreUnused(key);
            return false;
        }
        /** The channels, which views show, are the mixer's no more (`removeChannels`): their views go, a
            screen may fade them out first; by the call's end none of them counts as the mixer's. */
        virtual void letChannelsGo(const std::vector<ChannelKey>& keys) { juce::ignoreUnused(keys); }
    };
    /** Makes the presenter the model's, in place of any other. */
    void setPresenter(Presenter& shown) noexcept { screen = &shown; }
    /** Lets go of the presenter, when it is the model's; the model presents nothing from then on. */
    void clearPresenter(const Presenter& going) noexcept
    {
        if (screen == &going)
            screen = nullptr;
    }
    /** The presenter set now, or null. */
    Presenter* presenter() const noexcept { return screen; }
    /** How many listeners are registered now: what went must have taken itself out. */
    int numListeners() const noexcept { return listeners.size(); }

    /** The views of this mixer's channels, in the mixer's order. */
    const std::vector<ChannelView*>& channelViews() const noexcept { return views; }
    /** Called as a view is made and as it goes; removal also drops its channel from the selection when
        no other view shows it. A channel the model held alone is the view's from then on. */
    void addView(ChannelView& view);
    void removeView(ChannelView& view);
    /** The view showing the channel, or null. Views on their way out count too, as they still show their
        channel until they go. */
    ChannelView* findView(int type, int number) const noexcept;
    /** The view that shows the channel now, the one the model shows it through: views on their way out
        do not count. */
    ChannelView* viewOf(int type, int number) const noexcept;

    // Running channels ---------------------------------------------------------------------------------
    // Every channel of the mixer has its running channel here (`MixerChannel`: the engine's record of it
    // and the engine that plays it), in one list in the mixer's order (`channelKeys`), whether a view
    // shows the channel or the model holds it alone. The model decides what plays: a running channel
    // plays in the mixer's engine (`useEngine`) from the moment the model has its channel, and stops as
    // the model drops the channel (a held channel removed, or its view taken out of the model's views);
    // it is freed once it left the engine. A strip only binds to its channel's running channel as it is
    // made and lets go as its last step; a held channel's running channel is the one its first strip
    // takes, playing on. A second view of a channel that another view plays already (a strip still on
    // its way out) plays a running channel of its own.

    /** The engine the mixer's channels play in from now on (null: none), shown or held alone; the
        effects of the held ones follow its switches and the model's edit hub. It outlives the model's
        time with it. */
    void useEngine(AudioEngine* engine);
    AudioEngine* engine() const noexcept { return playingIn; }
    /** The one publish of the mixer, at every tick of the session: hands the engine's record of every
        running channel the model has, shown or held alone, its channel's values in the list's order:
        a shown one's as `publishChannel` does, a held one's from its record with the heads above over
        every channel's links. The inserts' bypass is written at every call, the rest when the channel or
        a head above changed or the pan law moved since the last call; held channels' meters are read
        too (a shown one's view reads its own). Allocates nothing while no channel is held alone. */
    void publishChannels();

    /** The running channel of the channel with that key for the view to play: the one the model holds
        for the channel while no view plays it, else a new one. The view holds it until it calls
        `releaseChannel`; the key is given, as the view may be in the making still. */
    MixerChannel& takeChannel(const ChannelView& view, ChannelKey key);
    /** The view plays its running channel no more: a channel the model does not hold alone goes with
        it, leaving its engine first. Nothing for a view that holds none. */
    void releaseChannel(const ChannelView& view);
    /** The running channel the view holds, or null. */
    MixerChannel* channelOf(const ChannelView& view) const noexcept;
    /** The running channel of the channel: the one its shown view plays, else the first of that key;
        null when the model has none. */
    MixerChannel* findChannel(int type, int number) const noexcept;
    /** `findChannel` for every channel the model holds at once, in one walk of the views and one of the
        entries; a channel that has no running channel is left out. */
    std::map<ChannelKey, const MixerChannel*> channelsByKey() const;
    /** Every running channel in the list's order: the mixer's order, held channels among the shown
        ones, then those of views that are no longer the model's. */
    std::vector<MixerChannel*> runningChannels() const;
    /** Calls visit for the built-in effect in every used insert slot of the mixer's channels, shown or
        held alone, channel by channel in the list's order, slot by slot; hosted plug-ins and the
        channels of views that are no longer the model's are left out. Allocates nothing. */
    void visitBuiltInEffects(const std::function<void(InsertEffect&)>& visit) const;

    /** What the VCA heads above the view's channel add to it, found over the links of every channel of
        the mixer, shown or held alone (a head names its number, a member the number it follows): the
        faders of the heads that are not folders add up, the mutes and solos of every head reach down.
        A loop or more than eight heads ends the walk. Allocates nothing. */
    ChannelEngine::VcaOffset vcaOffsetOf(const ChannelView& view) const;
    /** The same for any channel of the mixer by its key, with or without a view. */
    ChannelEngine::VcaOffset vcaOffsetOf(ChannelKey channel) const;
    /** The VCA and folder heads the channel follows, nearest first, walked as `vcaOffsetOf` walks them. */
    std::vector<ChannelKey> vcaChainOf(ChannelKey channel) const;
    /** Whether the head is among the heads the channel follows (`vcaChainOf`); false for a channel the
        mixer lacks. */
    bool isInVcaChain(ChannelKey channel, ChannelKey head) const;
    /** The heads the channel follows that are not folders: the VCAs whose faders reach it. */
    std::set<ChannelKey> controllingVcas(ChannelKey channel) const;
    /** A channel that follows a VCA number no head has follows none from now on, shown or held alone;
        only a channel whose links change is written. Whether any link changed. */
    bool repairVcaLinks();
    /** The head the channel follows when that head is a folder; nothing otherwise. */
    std::optional<ChannelKey> folderOf(ChannelKey channel) const;
    /** The channels that follow the head directly (their walk's nearest head is it), in the mixer's
        order, shown or held alone; none for a channel that heads nothing. */
    std::vector<ChannelKey> vcaMembersOf(ChannelKey head) const;
    /** The loudest of the meters of the head's members (as `vcaMembersOf` names them), each side in dB;
        the meter's floor when it has none. Allocates nothing: a head's meter reads it at every tick. */
    std::array<float, 2> vcaMembersMeter(ChannelKey head) const noexcept;
    /** A VCA or folder head goes: every other channel that follows its number, shown or held alone,
        follows what the head followed from now on. Nothing for a channel that heads nothing. */
    void releaseVcaMembers(ChannelKey head);
    /** The channel leaves the folder it is in for that folder's own parent; one that follows a VCA
        leaves it, and every head, for the nearest folder around it (none: the top level). Whether it
        left a folder. */
    bool leaveFolderOrVca(ChannelKey channel);

    // Making stacks, VCAs and folders (`mixer/MixerModelOrganise.cpp`) ----------------------------------
    // Made from a selection of channel keys, shown or held alone: the new head is an Aux channel the
    // model holds until a view comes to show it, numbered above every Aux of the mixer; the links and
    // outputs are the channels' records, and the engine plays them from the next publish.

    /** What making a head came to. */
    struct MadeHead
    {
        enum class Outcome
        {
            made,
            /** Fewer channels than it takes (two for a stack, one for a VCA or folder). */
            tooFew,
            /** Every Sum bus is in use. */
            noFreeBus,
            /** A folder asked of channels that follow different VCAs. */
            differentVcas
        };
        Outcome outcome = Outcome::tooFew;
        /** The new head; its name is the channel's. */
        ChannelKey head{};
        /** How many of the selected channels it heads; those under a selected head come along unnamed. */
        int chosen = 0;
        /** For a stack made inside another: that one's head. */
        std::optional<ChannelKey> outerHead;
    };
    /** Sums the selected audio, instrument and Aux channels on the lowest free Sum bus under a new head
        named `namePrefix` and the count of stack heads after it: each member remembers its outputs and
        plays into the bus; the head listens to it and plays where the first member played (into the
        stack around them when they shared one). The head and the members, with what lies inside a
        selected head, then stand together where the first of them stood, and the head is the selection. */
    MadeHead makeStack(const std::vector<ChannelKey>& selection, const juce::String& namePrefix);
    /** A new VCA (or folder) head in front of the selected channels but the Masters, which follow it;
        one under a selected head comes along with it. A folder of channels that follow different VCAs
        is refused. `beforeChange` is called once the making is sure, before anything changes. The head
        is named `namePrefix` and the count of heads of its kind after it, and is the selection. */
    MadeHead makeVcaHead(const std::vector<ChannelKey>& selection, bool asFolder,
                         const juce::String& namePrefix, const std::function<void()>& beforeChange = {});
    /** What folds away under a head: a stack's members, a VCA's or folder's, an instrument's output Auxes. */
    enum class Fold
    {
        stack,
        vca,
        outputs
    };
    /** Folds that away under the channel or back (its link's flag): whether it is folded now; nothing,
        and nothing changed, for a channel that heads no stack or no VCA or folder. */
    std::optional<bool> toggleFolded(ChannelKey channel, Fold what);
    /** A channel that moved into or out of a folder. */
    struct FolderMove
    {
        ChannelKey channel, folder;
        bool into = false;
    };
    /** After a drop of the channels, which now stand together between `before` and `after` as the
        screen shows them (nothing: an end): each joins the open folder it landed in, or the folder
        both neighbours lie in, unless that changes which VCAs control it; one that landed outside its
        folder leaves it for the VCA around it. A channel that moved with its head, and a Master, keep
        their links. The last such move, if any. */
    std::optional<FolderMove> settleDropInFolders(const std::vector<ChannelKey>& moved,
                                                  std::optional<ChannelKey> before,
                                                  std::optional<ChannelKey> after);
    /** What a publish did: whether the channel's record moved since the last one, and the heads'
        offset it worked in. */
    struct Published
    {
        bool recordMoved = false;
        ChannelEngine::VcaOffset vca;
    };
    /** Hands the engine's record of the running channel the view plays the channel's values, with the
        heads above and under the pan law of the engine it plays in (`MixerChannel::publish`); nothing
        for a view that plays none. One shown channel's part of `publishChannels`. */
    Published publishChannel(const ChannelView& view);
    /** Only the fader of the view's channel, with the heads above, as a drag moves it. */
    void publishFader(const ChannelView& view);
    /** Only the meter point, or the capture's mono switch, of the view's channel as the model holds
        it, as its choice sets it; heard from the next block. */
    void publishMeterSource(const ChannelView& view);
    void publishCaptureMono(const ChannelView& view);

    // Channel records ----------------------------------------------------------------------------------
    // Every channel of the mixer has its channel record here. A channel without a strip (a mixer that is
    // not on screen) is held by the model alone. Of a channel with a strip the model holds its links and
    // its settings values, its name, colour, icon and switches (`ShownValues`), which the strip's
    // controls hand it as they change, and what its inserts hold: the choice and bypass of each slot as
    // the model's operations set them, and the values of the effect running there as they are written
    // through the effects' one write path (`InsertRecordWatch`, for a held channel too), and the filters'
    // side chains as the model's operation sets them (`setFilterScSettings`). The record is made from these
    // alone; the strip tells the model of every change (`viewRecordEdited`), and a set record is shown
    // by the strip.

    /** The plain state of one channel, for readers that are no strip (the web remote). */
    struct ChannelState
    {
        int type = 0, number = 0;
        juce::String name;
        double faderDb = 0.0;
        bool mute = false, solo = false, safe = false, arm = false;
        /** The name row's colour as ARGB, and the icon number (0 none). */
        juce::uint32 colour = 0;
        int icon = 0;
        /** -100 (left) .. 100 (right). */
        double pan = 0.0;

        // Read when the state is asked for, not compared or stored: what the channel's signal path
        // shows now.

        /** One filled insert slot: the effect's name, its type number (0 while none is made) and whether
            it is a hosted plug-in, whose parameters are not the remote's to move, and one the plug-in
            host does not list (missing), which the slot's chooser marks so. */
        struct Insert
        {
            int slot = 0;
            juce::String name;
            int typeId = 0;
            bool bypassed = false, hosted = false, missing = false;
        };
        /** One used send: the destination's name and the level in dB. */
        struct Send
        {
            int slot = 0;
            juce::String name;
            double levelDb = 0.0;
        };
        double inputGainDb = 0.0;
        bool phase = false;
        std::vector<Insert> inserts;
        std::vector<Send> sends;
        /** The displayed level of both meter channels in dB (floor -100). */
        std::array<float, 2> meterDb{{-100.0f, -100.0f}};
    };

    /** What one insert slot of a channel holds, as its settings record says it. */
    struct InsertChoice
    {
        /** 1 empty, 2.. a built-in effect type, from 0x40000000 a hosted plug-in. */
        int id = 1;
        bool bypassed = false;
        /** A built-in effect's stored values (its parameters, then its extra state or key sources) and
            the parameter count they were stored with; none: the effect starts with its defaults. */
        std::vector<double> params;
        int np = 0;
        /** A hosted plug-in's state (its text or a "#ps:" key) and its name; empty: a fresh one. */
        juce::String pluginState, pluginName;
        juce::String presetName;
        /** The effect's seven extra key sources when any is set; empty: none. */
        std::vector<int> keys;
        /** Whether the choice brings values of its own instead of a fresh effect's. */
        bool carriesState() const noexcept
        {
            return !params.empty() || !keys.empty() || pluginState.isNotEmpty();
        }
        bool operator==(const InsertChoice&) const = default;
    };
    /** For each insert slot, the slot whose content it takes; -1 empty. */
    using InsertOrder = std::array<int, ChannelSettings::numInsertSlots>;

    /** What shows one channel of the mixer (its strip). The model makes a shown channel's record from
        what it holds itself, has the view show what is set, and writes the engine's record of the
        channel that the view plays. Thread: message. */
    class ChannelView
    {
    public:
        virtual ~ChannelView() = default;
        /** The channel shown: its type and number never change. */
        virtual ChannelKey viewedChannel() const = 0;
        virtual void showRecord(const juce::var& record) = 0;
        /** The model changed the channel's plain state, which it holds already: the view shows its name
            and switches. A moved fader or pan is shown through `showFader` and `showPan`. */
        virtual void showState(const ChannelState& held) = 0;
        virtual void showSettings(const ChannelSettings& settings) = 0;
        virtual void showPhase(bool inverted) = 0;
        /** The model set the input gain, which it holds already: the view shows it, quietly. */
        virtual void showInputGain(double db) = 0;
        /** The model set the side-chain drive of filter 0 (high-pass) or 1 (low-pass): the record holds
            it already, limited, and the view shows it. */
        virtual void showFilterSc(int filter, const ChannelSettings::FilterSc& settings) = 0;
        virtual void showInsertBypass(int slot, bool bypassed) = 0;
        /** The model set a send's level, which it holds already: the view shows it, quietly. */
        virtual void showSendLevel(int slot, double db) = 0;
        /** The model gave the insert slot 0..3 a choice, whose built-in effect it made and placed
            already: the view shows it, quietly (a hosted plug-in's load it shows as it goes). */
        virtual void showInsertChoice(int slot, const InsertChoice& choice) = 0;
        /** The model put the insert slots in another order: slot i takes what slot `order[i]` held,
            effect and all; -1 leaves it empty. */
        virtual void showInsertOrder(const InsertOrder& order) = 0;
        /** The model is about to change the effect in the insert slot 0..3 (the one there, if any, goes;
            another, or none, comes): the view lets go of what it shows of the old one, such as its editor. */
        virtual void showInsertLeaving(int slot) { juce::ignoreUnused(slot); }
        /** The model moved the channel's fader to that level (a move spread from another channel, the
            phone's): the view shows it, quietly. */
        virtual void showFader(double db) { juce::ignoreUnused(db); }
        /** The model moved the channel's pan to that position: the view shows it, quietly. */
        virtual void showPan(double position) { juce::ignoreUnused(position); }
        /** The model set one of the channel's switches (numbered as `spreadSwitch` numbers them), which
            it holds already: the view shows it, quietly. */
        virtual void showSwitch(size_t which, bool on) { juce::ignoreUnused(which, on); }
        /** The model turned a master's mono monitoring on or off, which it holds already: the view
            shows it, quietly. */
        virtual void showMonoMonitor(bool on) { juce::ignoreUnused(on); }
        /** The model set the pan's width (0..100 %) and mode (Stereo Pan, else Balance), which it holds
            already: the view shows them, quietly. */
        virtual void showPanWidth(double width, bool stereo) { juce::ignoreUnused(width, stereo); }
        /** The model muted a send or took it back in, which it holds already: the view shows it,
            quietly. */
        virtual void showSendMute(int slot, bool muted) { juce::ignoreUnused(slot, muted); }
        /** The model put a send before or after the fader, which it holds already: the view shows it,
            quietly. */
        virtual void showSendPre(int slot, bool pre) { juce::ignoreUnused(slot, pre); }
        /** The model set the point the meter reads (0 input, 1 pre fader, 2 post fader), which it holds
            and has published already: the view shows it. */
        virtual void showMeterSource(int source) { juce::ignoreUnused(source); }
        /** The model set the cutoffs of the high-pass and the low-pass filter, which it holds already:
            the view shows them, quietly. */
        virtual void showFilters(double highPassHz, double lowPassHz)
        {
            juce::ignoreUnused(highPassHz, lowPassHz);
        }
        /** The model set the channel's input, its outputs or one of its sends (`part`), which the
            settings hold already: the view shows them, quietly. */
        virtual void showRouting(ChannelRouting::Part part, const ChannelSettings& settings)
        {
            juce::ignoreUnused(part, settings);
        }
        /** The model set the channel's MIDI input ("*" every port, empty none) and MIDI channel (0 every
            one), which it holds already: the view shows them, quietly. */
        virtual void showMidiInput(const juce::String& port, int midiChannel)
        {
            juce::ignoreUnused(port, midiChannel);
        }
    };

    static constexpr double minFaderDb = -96.0, maxFaderDb = 6.0;
    static constexpr double minInputGainDb = -24.0, maxInputGainDb = 6.0;
    static constexpr double minSendDb = -96.0, maxSendDb = 12.0;

    /** What a channel shows of itself wherever it is shown: its name, its name row's colour as ARGB, its
        icon number (0 none), and its four switches. */
    struct ChannelBasics
    {
        juce::String name;
        juce::uint32 colour = 0xff4a4a50u;
        int icon = 0;
        bool mute = false, solo = false, safe = false, arm = false;
        bool operator==(const ChannelBasics&) const = default;
    };
    /** The switch of that number: 0 mute, 1 solo, 2 safe, 3 arm, as a strip orders its buttons. */
    static constexpr bool ChannelBasics::*switchOf(size_t index) noexcept
    {
        constexpr bool ChannelBasics::*switches[] = {&ChannelBasics::mute, &ChannelBasics::solo,
                                                     &ChannelBasics::safe, &ChannelBasics::arm};
        return switches[index & 3];
    }
    /** What the model holds itself of a channel that a view shows, instead of reading it from the view:
        the channel's links, its basics, and its settings record: the values each of the view's controls
        hands it as it changes, and those that no control shows (the extra sources and outputs, the
        capture's mono switch, the MIDI port, the meter source, the fader level, the sends' mute
        switches), what the inserts hold and the filters' side chains. */
    /** The record keys of the switches, in `switchOf` order (`SwitchKeys`, which names each one). */
    static constexpr const auto& switchKeys = SwitchKeys::all;
    /** The switch a command or learned control names, numbered as `setChannelSwitch` takes them: a switch
        key, or `polarityName` for the input's polarity (a key command calls it "phase", a learned control
        "inv"); none for another name. */
    static std::optional<size_t> switchNamed(const juce::String& name, const char* polarityName);
    /** Writes the basics into a channel record under their keys. */
    static void writeBasics(const ChannelBasics& basics, juce::DynamicObject& record);
    /** The basics with what the record says of them laid over. */
    static ChannelBasics basicsFromRecord(const juce::var& record, ChannelBasics basics);
    struct ShownValues
    {
        ChannelLinks links;
        ChannelSettings settings;
        ChannelBasics basics;
        /** A master's mono monitoring: shown and played, but no part of the channel's record, so stored
            projects and presets never carry it. */
        bool monoMonitor = false;
        /** The model's change count as of the last write of these values, whichever operation made it. */
        juce::uint64 changes = 0;
    };
    /** The values held for the view; the defaults for a view the model holds none for. */
    const ShownValues& shownValues(const ChannelView& view) const;
    /** Moves on every write of the view's channel alone (its values, its record, its inserts), whatever
        wrote it: what follows one channel compares this instead of the whole mixer's count, so a change
        of one channel leaves the others at rest. 0 while the model holds no values for the view. */
    juce::uint64 channelChangeCount(const ChannelView& view) const { return shownValues(view).changes; }
    /** The values to change in place, made for a view that has none yet. Whoever changes them tells
        the model (`viewRecordEdited`), which then tells the listeners. */
    ShownValues& editShownValues(const ChannelView& view);
    /** Lets go of the values held for a view: the view's last step as it goes. */
    void forgetShownValues(const ChannelView& view);
    /** The channel record of a shown channel as these values make it, in the stored records' order;
        hosted plug-in states as the settings give them. */
    static juce::var shownRecordOf(ChannelKey channel, const ShownValues& values,
                                   const ChannelSettings& settings);
    /** The channel's links; nothing when the mixer has no such channel. */
    std::optional<ChannelLinks> channelLinks(int type, int number);
    /** Makes the links the channel's, shown or held; the listeners hear of it. */
    bool setChannelLinks(int type, int number, const ChannelLinks& links);

    /** The records of the mixer's channels in its order: each strip's (leaving strips left out), then
        those the model holds alone. */
    juce::Array<juce::var> channelRecords();
    /** The record of the channel with that type and number; void when the mixer has none. */
    juce::var channelRecord(int type, int number);
    /** Takes the record as its channel's ("type" and "index" name it): the channel's strip shows it, or
        the model holds it, adding the channel when it is new. A record the channel holds already changes
        nothing: the count stays and no listener hears of it. False for a record without a channel key and
        for a channel whose strip is on its way out. */
    bool setChannelRecord(const juce::var& record);
    /** The type and number of every channel, in the order of `channelRecords`. */
    std::vector<std::pair<int, int>> channelKeys() const;

    // Channel order ------------------------------------------------------------------------------------
    // The mixer's order of its channels is the model's, shown or held alone alike: a new channel comes
    // last, a held channel that a view comes to show keeps its place, and a stored state brings its
    // own. Every change of the order is one of these operations, which the listeners hear of
    // (`mixerStripsChanged`, which is what makes it an undo step) and the presenter shows
    // (`Presenter::reorderViews`).

    /** Moves the channel to that place of the order (limited to it), the others closing up; false for
        a missing channel or one that stands there already. */
    bool moveChannel(ChannelKey key, int toIndex);
    /** Takes the listed channels out of the order and puts them back together, in the listed order, at
        that place of what is left (limited to it); missing ones and repeats are left out. False when
        the order stays as it was. */
    bool moveChannels(const std::vector<ChannelKey>& keys, int toIndex);
    /** Puts the listed channels first, in the listed order; the others follow as they stood. False when
        the order stays as it was. */
    bool setChannelOrder(const std::vector<ChannelKey>& keys);
    /** The channel's place in the order (`channelKeys`), or -1 when the mixer has no such channel. */
    int channelIndex(ChannelKey key) const;
    /** The channel's settings record, or nothing when the mixer has no such channel. */
    std::optional<ChannelSettings> channelSettings(int type, int number);
    /** Makes the settings the channel's, under the channel's rules (`ChannelSettingsRules`): its strip
        shows them, or its held values keep them. */
    bool setChannelSettings(int type, int number, const ChannelSettings& settings);
    /** The same for the channel the view shows, whichever view of it that is (a strip's own preset or
        reset); the listeners hear of it as the message loop turns, when it changed the record. */
    void setViewSettings(ChannelView& view, const ChannelSettings& settings);
    /** Drops a channel that the model holds alone; a channel with a strip goes with its strip. */
    bool removeChannel(int type, int number);

    // Making and removing channels (`mixer/MixerModelChannelList.cpp`) --------------------------------
    // Add Channel, a duplicate, a paste into a new channel, an import, a delete, the phone and a
    // template each make or remove channels here, with a window or without one: the model numbers and
    // places the channel and keeps its record; the presenter, while there is one, makes or lets go of
    // the views.

    /** One more than the highest number of the type among the mixer's channels, those held alone and
        those whose view is on its way out too: a number stays taken until nothing shows it. */
    int nextChannelNumber(int type) const;
    /** A new channel of the type (0 audio .. 4 master), numbered by `nextChannelNumber`, standing at that
        place of the order (limited to it). A record given is laid over what the new channel has (its
        "type" and "index" are the new channel's). The presenter makes its view (`showAddedChannel`),
        else the model holds it alone; it plays from the start either way. Nothing for another type. */
    std::optional<ChannelKey> addChannel(int type, int toIndex, const juce::var& record = {});
    /** `addChannel` with the number the caller chose (the organisation's Aux of a bus, a group's
        channel): nothing for another type, a number below 1 or a number of that type that a channel
        or a view on its way out has. */
    std::optional<ChannelKey> insertChannel(int type, int number, int toIndex, const juce::var& record = {});
    /** The Sample Pad channel (`pads`) or the Media channel: the first in the mixer's order that is
        marked so in its links or hears the pads or the media player (as its input, an extra input or an
        extra captured source); nothing when none does. */
    std::optional<ChannelKey> sourceChannel(bool pads);
    /** Makes the channel the Sample Pad (`pads`) or Media channel: marked so in its links, its input the
        pads or the media player, named `name`. False when the mixer has no such channel. */
    bool markSourceChannel(ChannelKey key, bool pads, const juce::String& name);
    /** The first Aux in the mixer's order whose input is exactly that extra output of the instrument
        channel with that number (single n, or the pair n, n + 1); nothing when none is. */
    std::optional<ChannelKey> auxOfInstrumentOutput(int instrument, int n, bool stereo);
    /** Copies each of the channels that the mixer has, in the mixer's order, each right after itself:
        the record with every plug-in state in full, " copy" after the name, not soloed, in no channel
        group, never the pads or media channel. A copied stack head sums a Sum bus of its own (none
        free: it heads nothing) and a copied VCA head a number of its own, open, so that the copy
        neither plays the original's stack nor takes its members. The copies, in that order. */
    std::vector<ChannelKey> duplicateChannels(const std::vector<ChannelKey>& sources);
    /** Removes those of the channels that the mixer has, but the first master: what they head opens
        (`openWhatChannelsHead`), the channels that sent to a group going keep their other outputs, else
        go to master 1; held ones go at once, the views of shown ones are let go of by the presenter
        (`letChannelsGo`; without one they stay). The links the removal broke in the channels left are
        then repaired (`repairLinks`): a head left without members, a VCA's members. The channels
        removed, in the order given. */
    std::vector<ChannelKey> removeChannels(const std::vector<ChannelKey>& keys);
    /** Before the channels go, shown or held alone, opens what they head, over the channels' links: the
        members of each stack one heads play where they played before they joined it (past stacks
        that go too, the innermost opened first) or rejoin the stack they played into before, and the
        members of each VCA folder one heads move up to that head's own folder. */
    void openWhatChannelsHead(const std::vector<ChannelKey>& going);
    /** The members of the head's stack, shown or held alone, play where they played before they joined
        it, past the heads in `going`, or rejoin the stack they played into before unless it goes;
        nothing for a channel that heads no stack. */
    void releaseStack(ChannelKey head, const std::vector<ChannelKey>& going);
    /** The Aux channel that heads the stack summed on that Sum bus: the first in the mixer's order that
        heads a stack of that bus and listens to it; nothing when none does. */
    std::optional<ChannelKey> stackHeadOf(int bus) const;
    /** The channel itself when it heads a stack, then the heads of the stacks around it, innermost
        first, over the model's links; a loop in them ends the walk. */
    std::vector<ChannelKey> stackChainOf(ChannelKey channel) const;
    /** Whether the channel is folded away, over the model's links, with a strip or held without one:
        inside a collapsed stack, under a collapsed VCA or folder head, or an instrument's output Aux
        while that instrument's outputs are collapsed. */
    bool channelFolded(ChannelKey channel) const;
    /** Repairs the stack links that stored data or a hand-made routing change broke, over every channel
        of the mixer, shown or held alone; the views only show the result. A channel whose stack link
        names no head, names itself or whose output is not that Sum bus leaves it (its outputs from
        before are forgotten); a head whose outer stacks lead back to it leaves the outer one; a head
        with no member left becomes a plain member of the stack around it; an instrument none of whose
        outputs an Aux channel takes is unfolded. A stack walk ends after as many heads as there are
        buses. Only a channel whose links change is written. Whether any link changed. */
    bool repairStackLinks();
    /** The stack and VCA links made sound again (`repairStackLinks`, `repairVcaLinks`), as often as a
        repair leaves another one to make: what an operation that removes channels, reroutes them or
        opens a stored state ends with, with a window or without one. The record setters stay as they
        are told (a stored state reopens exactly), so links written whole are repaired at the next such
        operation or by the window's upkeep. */
    void repairLinks();

    /** A record of a list that differs from its channel's as the channel is now, with the view that
        shows that channel (null for a channel the model holds alone or does not have yet). */
    struct RecordChange
    {
        juce::var record;
        ChannelView* view = nullptr;
    };
    /** The records of the list that differ from their channels' (compared as JSON text), in list order;
        a record whose view is among the fresh ones counts as changed in any case. */
    std::vector<RecordChange> changedRecords(const juce::Array<juce::var>& records,
                                             const std::unordered_set<const ChannelView*>& fresh = {});
    /** Carries the changes out: each view's channel takes its record, which the view then shows;
        each other record is held. */
    void applyRecordChanges(const std::vector<RecordChange>& changes);
    /** The record becomes the channel's that the view shows, whatever its "type" and "index" say, as
        `applyRecordChanges` takes it (a partial record changes only what it carries); the listeners
        hear of it as the message loop turns. A value that is not an object changes nothing. */
    void setViewRecord(ChannelView& view, const juce::var& record);

    /** The plain state of the channel, or nothing when the mixer has no such channel. Its signal path
        (input gain, polarity, inserts, sends) is the model's record, the same for a shown channel and
        one held alone: an insert is named after its effect, else its choice, a send after its
        destination in the names book (`ioNames`); only the meter is the view's. */
    std::optional<ChannelState> channelState(int type, int number);
    /** The names book the channels' sources and destinations are named in: the one handed over (the
        engine's), else one of the model's own. */
    IoNames& ioNames() noexcept { return lentNames != nullptr ? *lentNames : ownNames; }
    /** Hands over the engine's names book (null: the model's own again); it outlives the model's time
        with it. */
    void useNames(IoNames* names) noexcept { lentNames = names; }
    /** Hands over whether the plug-in host lists a hosted plug-in's type number; an empty one lists
        every number. A slot holding one it does not list, with no effect made, reads as missing. */
    void usePluginListing(std::function<bool(int typeId)> listed) { pluginListed = std::move(listed); }
    /** The channel's name alone, without the readings of its signal path; nothing when the mixer has no
        such channel. */
    std::optional<juce::String> channelName(int type, int number);
    /** Whether the mixer shows the channel: one held alone unless it is marked hidden or folded away
        (`channelFolded`), one with a view while the presenter has that view on screen. False for a
        channel the mixer does not have. */
    bool channelShown(int type, int number);
    /** The channel's meter reads at that point (0 input, 1 pre fader, 2 post fader), heard from the next
        block; its view shows it. False for a missing channel. */
    bool setChannelMeterSource(int type, int number, int source);
    /** The channel's fader at the nearest 0.1 dB, limited to -96..+6 dB (a VCA folder head's fader does
        not move); false for a missing channel or a value that is not finite. A shown channel takes that
        level as a held one does, is heard at it from the next block and shows it. */
    bool setChannelFader(int type, int number, double db);
    /** A switch set as the phone or a key sets it: the channel takes the state and, when that changed
        it, the selected and grouped channels take it too (`spreadSwitch`). */
    bool setChannelMute(int type, int number, bool on);
    bool setChannelSolo(int type, int number, bool on);
    /** The pan at the nearest whole step, limited to -100..100; the engine takes it as the channel is
        published. */
    bool setChannelPan(int type, int number, double position);
    /** An empty name changes nothing. */
    bool setChannelName(int type, int number, const juce::String& name);
    bool setChannelSafe(int type, int number, bool on);
    /** The input's polarity switch. */
    bool setChannelPhase(int type, int number, bool inverted);
    /** The switch `which` (0 mute .. 3 arm as `switchOf` numbers them, `polaritySwitch` the input's
        polarity) set as `setChannelMute` sets the mute; false for a missing channel or switch. */
    bool setChannelSwitch(int type, int number, size_t which, bool on);
    /** The input gain at the nearest 0.1 dB, limited to -24..+6 dB. */
    bool setChannelInputGain(int type, int number, double db);
    /** The drive as a record stores it: amount limited to -100..100 %, range to 0.5..6 octaves, thresh
        to -60..0 dB, attack to 1..200 ms and release to 10..3000 ms; the source as it is. */
    static ChannelSettings::FilterSc limitedFilterSc(const ChannelSettings::FilterSc& settings) noexcept;
    /** Sets the side-chain drive of the channel's filter 0 (high-pass) or 1 (low-pass), limited: the
        record keeps it, the engine's record of a shown channel takes it at once and the view shows it;
        the listeners hear of it. False for a missing channel. */
    bool setFilterScSettings(int type, int number, int filter, const ChannelSettings::FilterSc& settings);
    /** The same for the channel that the view shows, as its own controls set it; without `publish` the
        engine's record waits for the view's next refresh (a whole record being shown). */
    void setViewFilterScSettings(ChannelView& view, int filter, const ChannelSettings::FilterSc& settings,
                                 bool publish);
    /** Writes both filters' drives as the view's record holds them into the engine's record. */
    void publishFilterSc(ChannelView& view);
    /** Bypasses a filled insert slot 0..3 or takes it back in; false for an empty or unknown slot. */
    bool setChannelInsertBypass(int type, int number, int slot, bool bypassed);
    /** A used send's level at the nearest 0.1 dB, limited to -96..+12 dB; false for an unused slot. */
    bool setChannelSendLevel(int type, int number, int slot, double db);
    /** One parameter of the built-in effect in an insert slot, limited to its range, written as the web
        remote's edit; false where the slot holds no built-in effect or it has no such parameter. */
    bool setChannelInsertParam(int type, int number, int slot, int index, double value);

    // Insert slots -------------------------------------------------------------------------------------
    // Which effect is in which slot of a channel, in what order and bypassed or not, for a channel with
    // or without a strip; the model makes and places the built-in effects as the record changes, and a
    // strip shows them and publishes their bypass on its tick. The strip's choices,
    // moves, copies, removals and drops of inserts, within it and between strips, are these operations.

    /** The chooser's first own entry (search, plug-in lists and their sorting): ids from here on are
        never a slot's content. */
    static constexpr int firstChooserCommandId = 0x3FFFFF00;
    /** Every slot where it is. */
    static InsertOrder unchangedInsertOrder() noexcept;
    /** Where a copy put at `position` of slots with `used` slots in use lands: there, or without `exact`
        right below the last used one where `position` would leave a gap. */
    static int insertCopySlot(int used, int position, bool exact) noexcept
    {
        return exact || used >= position ? position : used;
    }

    /** The slot's choice as the settings say it; slots outside 0..3 give an empty one. */
    static InsertChoice insertChoiceOf(const ChannelSettings& settings, int slot);
    /** What a copy of the slot's choice carries: everything, except that a hosted plug-in comes back
        from its state alone, leaving the stored values beside it (its side-chain's key sources) behind. */
    static InsertChoice insertCopyOf(const ChannelSettings& settings, int slot);
    /** Writes the choice into the settings' slot (ids below 2 empty, not bypassed, nothing stored). */
    static void putInsertChoice(ChannelSettings& settings, int slot, const InsertChoice& choice);
    /** Rearranges the settings' insert slots in that order. */
    static void reorderInserts(ChannelSettings& settings, const InsertOrder& order);
    /** The order that moving slot `from` to `to` gives for these slot ids: the later slots close up,
        and the moved one lands at `to` or, where that would leave a gap, right below the last used one;
        moving the last used slot one down leaves its slot empty. Nothing moves for equal or invalid
        slots. */
    static InsertOrder insertMoveOrder(const std::array<int, ChannelSettings::numInsertSlots>& ids, int from,
                                       int to);
    /** The order that takes slot `slot` out: the later slots move one up and the last is left empty. */
    static InsertOrder insertRemoveOrder(int slot) noexcept;
    /** The order that opens slot `at` for a copy: the slots from there on move one down, the last one
        drops out and `at` is left empty. */
    static InsertOrder insertOpenOrder(int at) noexcept;
    /** The channel's insert slot 0..3, or nothing for a missing channel or slot. */
    std::optional<InsertChoice> channelInsert(int type, int number, int slot);
    /** Puts the choice into the channel's slot and its built-in effect, with the values the choice
        stores, into the channel's running channel: its strip shows it, or its held values keep it; the
        listeners hear of it. False for a missing channel or slot, a choice command
        id (0x3FFFFF00..0x3FFFFFFF), or a channel whose strip is on its way out. */
    bool setChannelInsert(int type, int number, int slot, const InsertChoice& choice);
    /** Moves the channel's slot `from` to `to` (`insertMoveOrder`); false when nothing moves. */
    bool moveChannelInsert(int type, int number, int from, int to);
    /** Exchanges two of the channel's insert slots; false when nothing moves. */
    bool swapChannelInserts(int type, int number, int a, int b);
    /** Takes the content out of the channel's slot 0..3 (an effect leaving a strip rings out or is
        retired there) and moves the later slots up; false when no slot from there on is used. */
    bool removeChannelInsert(int type, int number, int slot);
    /** Puts a copy of a used insert slot of one channel (values and all, as its record holds them) into
        a channel's slot `position`, which may be the same channel's: the target's slots from there on
        move one down and its last one drops out. Without `exact` the copy lands right below the target's
        last used slot where `position` would leave a gap. The slot it landed in, or -1 for an empty or
        missing source, a missing target or an invalid slot. */
    int copyChannelInsert(ChannelKey from, int fromSlot, ChannelKey to, int position, bool exact);

    // Slot choice ---------------------------------------------------------------------------------------
    // What plays in a slot is the model's choice: it makes the built-in effect in the channel's running
    // channel (`MixerChannel`), shown or held alone, writes the record and tells the listeners. A view
    // lets go of the old effect as it leaves (`ChannelView::showInsertLeaving`) and shows the new one as
    // it is there (`ChannelView::showInsertChoice`); what a slot's chooser shows never decides what
    // runs. A record set on a channel (open, recall, undo, a paste, its settings) has its built-in
    // effects made with their stored values at once, shown or held alone (`RunningInserts`). A hosted
    // plug-in comes through the model's plug-in loads (below), shown or held alone, one with a stored
    // state (a record's, a copy's) loading with it.

    /** Puts a fresh effect of that type in the channel's slot 0..3, bypassed as the slot was: a
        built-in one made here, a hosted plug-in (from 0x40000000) asked of the plug-in maker. An id
        of 1 or below empties the slot. The same effect chosen again stays as it is. False for a
        chooser's command id, a missing channel or slot, or a channel whose strip is on its way out. */
    bool chooseChannelInsert(int type, int number, int slot, int id);
    /** Empties the channel's slot 0..3; the effect that was there rings out or is retired. */
    bool clearChannelInsert(int type, int number, int slot);

    /** The built-in effect running in the channel's insert slot, shown or held alone; null for an empty
        slot or a hosted plug-in. */
    InsertEffect* channelInsertEffect(int type, int number, int slot) const;

    // Insert spread ------------------------------------------------------------------------------------
    // A user's change of one channel's insert slot reaches the selected and grouped channels
    // (`spreadTargets`) as the model's operations, for channels with and without a strip alike: each
    // target takes the choice or the effect's value itself, and its view is only shown the result. A
    // bypass spreads within `setChannelInsertBypass`.

    /** Whether the channel's slot takes a choice spread from a slot of a channel of `fromType`: an
        instrument's first slot holds its instrument, which only another instrument's first slot
        gives, and a first slot of another channel takes no instrument. */
    static bool takesSpreadInsert(int type, int fromType, int slot) noexcept;
    /** The user chose effect `id` (1 or below: none) for the channel's slot 0..3: each target whose
        slot takes it (`takesSpreadInsert`) and holds another gets it (`chooseChannelInsert`, or
        `clearChannelInsert`). The number of targets that took it. */
    int spreadInsertChoice(int type, int number, int slot, int id);
    /** The user, or the effect itself, set parameter `index` of the effect in the channel's slot to
        `value`: the same type of effect in that slot of each target takes it, heard as a linked edit
        (its record follows); the key source of a side chain stays each channel's own. */
    void spreadInsertParam(int type, int number, int slot, int index, float value);
    /** The effect that runs in the channel's slot 0..3, shown or held alone, hosted or built-in; null
        for an empty slot, a plug-in on its way, or a missing channel. */
    InsertEffect* runningInsertEffect(int type, int number, int slot) const;

    /** One of the plain values of a view's channel changed in the model (its name, colour, icon, fader,
        a switch or the pan): the listeners hear of it now when the plain state differs from what they
        last heard. Every strip calls it on each such change, whoever made it. */
    void viewStateEdited(const ChannelView& view);
    /** The plain state of the view's channel as the model holds it, or nothing while it holds no
        values for the view. */
    std::optional<ChannelState> viewState(const ChannelView& view) const;

    /** Something of the view's channel record changed (`ChannelStrip::noteRecordEdit`): the model makes
        the record again on every read until the change is over, then once more, and tells the
        listeners (`mixerChannelChanged`) when it differs from what they last heard. The change is over
        when the message loop turns, or at `deliverChannelChanges`. */
    void viewRecordEdited(const ChannelView& view);
    /** Ends the changes now: the edited records are read in and the listeners hear the real changes. */
    void deliverChannelChanges();
    /** The view runs this effect in its insert slot 0..3 now (null: none, as for an empty slot or a
        plug-in still loading): the slot's record takes the effect's values. It follows each of its edits
        from then on as it follows those of every running channel's effects, shown or held (a view that
        plays no running channel is followed through what it tells here). With no effect, `stored` is
        what the slot keeps instead (a plug-in that cannot be had, or one on its way); without it the
        slot keeps only its choice and bypass. */
    void showInsert(const ChannelView& view, int slot, const InsertEffect* effect,
                    const InsertChoice* stored = nullptr);
    /** The edit hub of the session the model's channels play in: the one handed over (its engine's),
        else one of the model's own. The insert records hear their effects' edits there, and the views
        place their effects in it. */
    EffectEdit::Hub& editHub() noexcept { return lentEdits != nullptr ? *lentEdits : ownEdits; }
    /** The depth of this mixer's operations on many strips at once. */
    BulkChange& bulkChange() noexcept { return bulk; }
    const BulkChange& bulkChange() const noexcept { return bulk; }
    /** Hands over the session's hub (null: the model's own again); the insert records listen there
        from now on. The hub outlives the model's time with it. */
    void useEditHub(EffectEdit::Hub* hub);
    /** What the model holds of the view's inserts changed (`showInsert`, `showPluginState`, an effect's
        edit): the record held for the view takes it where it is, without reading the view again, and
        the listeners hear of it when the message loop turns, or at `deliverChannelChanges`. */
    void viewInsertsEdited(const ChannelView& view);
    /** The hosted plug-in in the view's slot is that one, with that state ("#ps:" key or text). */
    void showPluginState(const ChannelView& view, int slot, const juce::String& name,
                         const juce::String& state);
    /** How often a view's record was made anew from the values held for it since the model was made. */
    int viewRecordReads() const noexcept { return recordReads; }

    /** The keys a channel keeps whatever record is pasted onto it: its stack, VCA and view links. */
    static constexpr const char* identityKeys[] = {
        "stackOf",      "stackHead",   "stackParent",  "stackCollapsed", "vstiCollapsed",
        "stackPrevOut", "padsChannel", "mediaChannel", "linkChannel",    "vcaHead",
        "vcaNum",       "vcaOf",       "vcaCollapsed", "vcaFolder",      "stackPrevExtra"};
    /** Pastes the channel clipboard onto the channel: everything but its name, group and identity
        keys. False, and nothing changed, while the clipboard is empty or the mixer has no such channel. */
    bool pasteChannelClipboard(int type, int number);
    /** Pastes the channel clipboard onto every selected channel. */
    void pasteChannelClipboardToSelection();

    // Plug-in loads ------------------------------------------------------------------------------------
    // A hosted plug-in reaches a slot through the model, for a shown channel or one held alone: the model
    // asks the maker handed over (`PluginMaker`, the session's plug-in host) for it, the slot stays empty
    // while it comes, and the model places it in the channel's running channel, keeps its name and state
    // in the record and shows the view the slot as it is then (`ChannelView::showInsertChoice`; the view
    // was told first, `showInsertLeaving`). An answer for a slot that moved on to another choice, or for
    // a channel that went, is deleted untouched. A failed load leaves the slot empty with its choice
    // kept, is reported once through the maker and is not asked again while the slot keeps that choice.
    // The model starts every load itself: a view only shows the slot loading, loaded or failed.

    /** Hands over the maker (null: none, and every load fails); it outlives the model's time with it. */
    void usePluginMaker(PluginMaker* maker) noexcept { pluginSource = maker; }
    PluginMaker* pluginMaker() const noexcept { return pluginSource; }
    /** Asks for the hosted plug-in the choice names for the channel's slot 0..3, to take the choice's
        stored state and values as it comes, whether a view shows the channel or not; the effect the
        slot runs goes first. A load of that plug-in under way for the slot takes the stored values
        instead and no second is asked. A stored name that is not the plug-in's the id names now (the
        id names another plug-in) loads nothing: the slot keeps what was stored, as a failed load
        that is reported to no one. False then, and for a missing channel or slot, or an id that
        names no hosted plug-in. */
    bool loadChannelPlugin(int type, int number, int slot, const InsertChoice& stored);
    /** Reads the state of each hosted plug-in the channel's running channel plays as it is now into the
        channel's record, shown or held alone, so that a copy of the record takes what a plug-in moved
        since it last counted a change (a move of its own that has not held still yet). */
    void readPluginStates(int type, int number);
    /** Whether the channel's slot waits for a plug-in. */
    bool channelPluginLoading(int type, int number, int slot) const;
    /** The text of the slot's failed load while the slot keeps the choice that failed; nothing
        otherwise. */
    std::optional<juce::String> channelPluginFailure(int type, int number, int slot) const;

private:
    /** A fresh choice of a hosted plug-in is asked for, unless the slot runs it, waits for it or failed
        to get it. */
    void choosePlugin(MixerChannel& running, int slot, const InsertChoice& chosen);
    /** A channel takes a hosted plug-in chosen or copied into its slot, shown or held alone: a copy with
        the plug-in's state loads as `loadStoredPlugin` loads it, a fresh choice as `choosePlugin` asks. */
    void loadChosenPlugin(MixerChannel& running, int slot, const InsertChoice& chosen);
    /** A record set on a channel (open, recall, undo, redo, a paste, its settings, a preset), shown or
        held alone: each slot that names a hosted plug-in loads it with the record's stored state and
        values (`loadStoredPlugin`), whatever shows the channel. A slot whose choice is the one `before`
        (the channel's settings until then) holds, and that runs or awaits that plug-in, keeps it. */
    void loadRecordPlugins(MixerChannel& running, const ChannelSettings& settings,
                           const ChannelSettings* before = nullptr);
    /** On the model's publish: a hosted plug-in whose state was read before it processed the change it
        reported has its state read again into its channel's record, shown or held alone. */
    void rereadEarlyPluginStates();
    /** The hosted plug-in in the channel's slot is that one, with that state ("#ps:" key or text), in
        the channel's record, shown or held alone, as any change of its settings is (`changeSettings`);
        nothing when the record says so already. */
    void takePluginState(ChannelKey key, int slot, const juce::String& name, const juce::String& state);
    /** The one load of a stored plug-in into the running channel's slot (`loadChannelPlugin`). */
    bool loadStoredPlugin(MixerChannel& running, int slot, const InsertChoice& stored);
    /** The running channel's slot waits for the plug-in from now on (`loadChannelPlugin`). */
    void requestPlugin(MixerChannel& running, int slot, const InsertChoice& stored);
    /** An answer to the load with that number: placed, reported or deleted. */
    void pluginArrived(ChannelKey key, int slot, juce::uint64 load, std::unique_ptr<InsertEffect> effect,
                       const juce::String& error);

    PluginMaker* pluginSource = nullptr;
    /** The number of the last load asked for, which no other load of this model has. */
    juce::uint64 pluginLoads = 0;

public:
    // Applying states ----------------------------------------------------------------------------------
    // Open, scene recall, undo and redo, templates and New Scene each turn the mixer into a stored state
    // through `openState`, with a window or without one: the model decides which channels the mixer has
    // and what each record says; what shows the channels (`StateViews`, the window's strips) makes and
    // drops its views as the state's channel list asks.

    /** The mixer's part of a scene: its channel records under "strips" and the channel groups that they
        use under "trackGroups". */
    juce::var captureState();
    /** What shows the channels of a state while the model applies it: the strips of a window.
        Thread: message. */
    class StateViews
    {
    public:
        virtual ~StateViews() = default;
        /** The state's channels, in its order, which the model holds already: each gets a view of its
            own (one on its way out is taken back), which stands in its place as it joins, and the views
            of the other channels go. Returns the views made, whose records are then applied in full. */
        virtual std::unordered_set<const ChannelView*>
        showStateChannels(const std::vector<ChannelKey>& keys) = 0;
        /** The records that differ are about to be applied by `apply`, which is to be called once; the
            views may prepare for it (silence a changing insert chain) and follow up after it. */
        virtual void applyStateRecords(const std::vector<RecordChange>& changes,
                                       const std::unordered_set<const ChannelView*>& made,
                                       const std::function<void()>& apply)
        {
            juce::ignoreUnused(changes, made);
            apply();
        }
    };
    /** Takes a state's "trackGroups" and makes its "strips" the mixer's channels, in the state's order.
        A number that an earlier record of the type already uses, or one beyond the type's range, is
        mended first (`ChannelNumbers::mend`). Held channels that the state leaves out are dropped; with
        views, the views show the state's channels and the others go. Only records that differ from
        their channels' are applied, each in full, the values as the model's own: the settings reach the
        engine from the model whether or not anything shows them. A state without readable records
        changes nothing (false). */
    bool applyState(const juce::var& state, StateViews* views = nullptr);
    /** The program's one way of turning the mixer into a stored state (open, scene recall, undo and
        redo, templates, New Scene), with a window or without one: `applyState`, then the links that the
        state carried broken are repaired (`repairLinks`). A sound state opens exactly as stored; a state
        without readable records changes nothing. */
    void openState(const juce::var& state, StateViews* views = nullptr);
    /** True when the record is an object naming a channel: "type" 0..4 and "index" 1 or more; the
        key is written then. */
    static bool readChannelKey(const juce::var& record, int& type, int& index);

    // Selection ----------------------------------------------------------------------------------------

    /** The selected channels in the order they were selected. */
    const std::vector<ChannelKey>& selectedChannels() const noexcept { return selection; }
    bool isSelected(int type, int number) const noexcept;
    /** Adds the channel at the end of the selection or takes it out; false when nothing changed. */
    bool setSelected(int type, int number, bool on);
    /** Deselects the last selected channel first, telling the listeners once per channel. */
    void deselectAll();
    /** The channel a range selection starts from (a Shift+click, the channels list's Shift, an extended
        channel step), a channel key so that it can be one held without a strip and outlives the strip
        it was chosen on; nothing while none is set or its channel is no longer in the mixer. */
    std::optional<ChannelKey> selectionAnchor() const;
    /** The range selections start from that channel from now on (nothing: from none). */
    void setSelectionAnchor(std::optional<ChannelKey> key) noexcept { anchor = key; }
    /** Which channels between the two ends of a range it takes. */
    using RangeTakes = std::function<bool(ChannelKey)>;
    /** Selects the two channels and, of those between them in the mixer's order (`channelKeys`), the
        ones `takes` names: by default those the mixer shows (`channelShown`), so a hidden channel or
        one folded away inside the range stays out while either end comes in, shown or not, with a
        strip or held without one. What is selected already stays; the anchor does not move. False,
        nothing selected, when the mixer lacks either channel. */
    bool selectChannelRange(ChannelKey from, ChannelKey to, const RangeTakes& takes = {});

    // Selection actions --------------------------------------------------------------------------------
    // What a channel's menus do to the selection is done to the selected channels, shown or held alone:
    // the model changes each one and its view only shows the result.

    /** The channels a menu item on the channel acts on: every selected channel, in the order they were
        selected, while the channel is one of several selected; else the channel alone. */
    std::vector<ChannelKey> selectionOrChannel(int type, int number) const;
    /** Each of the channels takes the colour of its name row (ARGB); the listeners hear of each. */
    void setChannelsColour(const std::vector<ChannelKey>& channels, juce::uint32 colour);
    /** The name a channel has with an icon (0: its default name, with none). */
    using IconNaming = std::function<juce::String(ChannelKey channel, int icon)>;
    /** Each of the channels takes the icon (0 none); a name that is still the channel's default name or
        its old icon's name follows the new icon. */
    void setChannelsIcon(const std::vector<ChannelKey>& channels, int icon, const IconNaming& nameOf);
    /** Each of the channels joins the channel group (0: none); then the groups that no channel of the
        mixer belongs to any more are dropped. */
    void setChannelsGroup(const std::vector<ChannelKey>& channels, int groupId);
    /** Each of the channels takes the settings made for its type (a Reset Channel's defaults): a view
        shows them, a held record keeps them. */
    void setChannelsSettings(const std::vector<ChannelKey>& channels,
                             const std::function<ChannelSettings(int type)>& settingsFor);
    /** Every channel of the mixer in the group, shown or held alone, in the mixer's order; none for 0. */
    std::vector<ChannelKey> groupMembers(int groupId);
    /** Selects every channel of the mixer in its order (`channelKeys`), hidden ones and those held alone
        too, the selection made anew. */
    void selectAllChannels();
    /** The channel's record, with its hosted plug-ins' states in full, becomes the channel clipboard's
        whole, with the channel's type; false, the clipboard untouched, for a channel the mixer lacks. */
    bool copyChannelToClipboard(int type, int number);
    /** The channel groups the channels belong to, each once, are switched off when any of them is on,
        else all on (`toggleTrackGroups`): whether they are off now; nothing, and nothing changed, when
        none of the channels is in a group that exists. */
    std::optional<bool> toggleGroupsOf(const std::vector<ChannelKey>& channels);

    // Slot transfers (`mixer/MixerModelSlotTransfer.cpp`) ---------------------------------------------------
    // The inserts or sends of one channel copied or moved into another, shown or held alone: each
    // channel takes them in its record and running channel, and its view is only shown the result.

    /** The channel after this one among those the mixer shows (`channelShown`), in the mixer's order,
        or the one before it when it is the last shown; nothing when it is not shown or fewer than two
        channels are. */
    std::optional<ChannelKey> neighbourShownChannel(ChannelKey channel);
    /** Whether the channel's send `slot`, holding `current`, takes the send `id`, as its send list
        offers it: none for a master's bus, a group only its own bus, the user buses up to the fourth or
        the one it uses, the sum buses the engine has, a bus only where it would not feed the channel
        itself, and the hardware output pairs there are. */
    bool sendOffered(ChannelKey channel, int slot, int id, int current);
    /** Copies, or moves, every used insert slot of `from` into `to`, in their order from the target's
        first slot on (an instrument's first slot, its instrument, neither goes nor is taken); what does
        not fit stays in the source. The number of slots that arrived. */
    int transferInserts(ChannelKey from, ChannelKey to, bool copy);
    /** Copies, or moves, the sends of `from` in `slots` into `to` from send `firstRow` on, each opening
        its row (the target's later sends move one down, the last drops out); a send the target does not
        offer (`sendOffered`) stays and takes no row. The number of sends that arrived. */
    int transferSends(ChannelKey from, ChannelKey to, int firstRow, const std::vector<int>& slots, bool copy);

    // Spreads ------------------------------------------------------------------------------------------
    // A user's change of one channel's control reaches the selected and grouped channels as the model's
    // operations, for channels with and without a strip alike: each target's values take the change and
    // its view is only shown the result, quietly. The channel the user changed is left to its own
    // control. A learned MIDI value of one channel's control is an operation on that channel alone.

    /** The channels a user's change of the channel's controls spreads to: while it is one of several
        selected channels the other selected ones, in the order they were selected, then while its
        channel group is on the other channels of the group, in the mixer's order; each once, never the
        channel itself. */
    std::vector<ChannelKey> spreadTargets(int type, int number);
    /** The user moved the channel's fader by that much: each of its spread targets keeps its distance
        from it, on the fader's steps within its range, is heard at that level from the next block and
        is shown there. */
    void spreadFaderMove(int type, int number, double deltaDb);
    /** The number `spreadSwitch` gives the input's polarity, after the four of `switchOf`. */
    static constexpr size_t polaritySwitch = 4;
    /** The channel's switch `which` was set to `on` by the user: each of its targets (`spreadTargets`)
        takes the same state and shows it quietly; the polarity reaches only audio and aux channels,
        which have an input. */
    void spreadSwitch(int type, int number, size_t which, bool on);
    /** The user turned the channel's switch `which` (numbered as `spreadSwitch` numbers them) to `on`,
        with its button or with a sweep across the strips that passed over it: the channel takes it, its
        view shows it quietly, and its spread targets follow. False for a missing channel or switch. */
    bool pressSwitch(ChannelKey channel, size_t which, bool on);
    /** The user's exclusive click on the channel's switch `which` (0 mute .. 3 arm): with `only` the
        switch is on for that channel and off for every other one, else off for it and on for every
        other one. Every channel of the mixer takes it, shown or held alone, each on its own with no
        spread, in one change of the mixer (one undo step); masters and groups other than the channel
        itself are left as they are, as switching them would silence the main output or every channel
        routed through them. False for a missing channel or switch. */
    bool switchExclusive(ChannelKey channel, size_t which, bool only);
    /** A shown master's mono monitoring (it is heard as L + R), as its button or a command sets it: no
        record or stored state keeps it. The view shows it and the listeners hear
        of a change. False for a channel that is no master, and for a master without a view, which
        plays in stereo. */
    bool setMonoMonitor(int type, int number, bool on);
    /** A user's move of the channel's pan by `delta`: each target moves by the same difference, at
        whole steps within -100..100, and shows it. */
    void spreadPanMove(int type, int number, double delta);
    /** A user's move of the level of the channel's send `slot` by `deltaDb`: the same send of each
        target moves by it from its own level, limited to -96..+12 dB, and shows it. */
    void spreadSendMove(int type, int number, int slot, double deltaDb);
    /** A fader's steps, in dB. */
    static constexpr double faderStepDb = 0.1;
    /** The channel and each of its targets take the fader level (`setChannelFader`): a reset or a
        pasted value. */
    void spreadFaderLevel(int type, int number, double db);
    /** Each target's pan goes to the centre; with `width` a Stereo Pan's width back to 100 % too. */
    void spreadPanReset(int type, int number, bool width);
    /** A user's change of the channel's pan width by `delta`: each target's width moves by it, at whole
        percent within 0..100. */
    void spreadPanWidthMove(int type, int number, double delta);
    /** Each Stereo Pan target's width back to 100 %. */
    void spreadPanWidthReset(int type, int number);
    /** Each target takes the pan mode, Stereo Pan (which opens its width to 100 %) or Balance. */
    void spreadPanMode(int type, int number, bool stereo);
    /** Each target's send `slot` goes back to its rest level, -96 dB. */
    void spreadSendReset(int type, int number, int slot);
    /** Each target's send `slot` is muted or taken back in. */
    void spreadSendMute(int type, int number, int slot, bool muted);
    /** Each target's send `slot` goes before the fader or after it. */
    void spreadSendPre(int type, int number, int slot, bool pre);
    /** Each target's meter reads at that point (0 input, 1 pre fader, 2 post fader), heard from the next
        block. */
    void spreadMeterSource(int type, int number, int source);
    /** A user's move of the channel's input gain by `deltaDb`: each target with an input (audio, aux)
        moves by it from its own gain, limited to -24..+6 dB. */
    void spreadInputGainMove(int type, int number, double deltaDb);
    /** Each target with an input back to 0 dB of input gain. */
    void spreadInputGainReset(int type, int number);
    /** The user set filter 0 (high-pass) or 1 (low-pass) to `hz`: each target's takes it
        (`setChannelFilter`). */
    void spreadFilter(int type, int number, int filter, double hz);
    static constexpr double minFilterHz = 20.0, maxFilterHz = 20000.0;
    /** Sets filter 0 (high-pass) or 1 (low-pass) of the settings to `hz`, limited to 20..20000 Hz; the
        other filter follows where it would cross it, so the high-pass never stands above the low-pass. */
    static void placeFilterCutoff(ChannelSettings& settings, int filter, double hz);
    /** The cutoff of filter 0 (high-pass) or 1 (low-pass), limited to 20..20000 Hz; the other filter
        follows where it would cross it, so the high-pass never stands above the low-pass. False for a
        missing channel or filter, or a value that is not finite. */
    bool setChannelFilter(int type, int number, int filter, double hz);
    /** A learned MIDI value 0..127 of the channel's "pan", "gain", "send0".."send3", "hpf" or "lpf",
        laid onto the control's travel on its steps (the centre band around 64 is the pan's centre, the
        filters' travel is centred on 1 kHz) and taken by that channel alone. A send not in use takes
        its level too, for when it is. False for another control or a missing channel. */
    bool setChannelLearnedValue(int type, int number, const juce::String& control, int value);

    // Routing ------------------------------------------------------------------------------------------
    // A routing choice made on one channel (its input, output or a send, a click in its output list, a
    // router output's use, a filter's side chain, its MIDI input) reaches its spread targets as the
    // model's operations, over the mixer's channels in the mixer's order, with a strip or without: each
    // target's settings take it and its view is only shown the new routing, quietly. Whether a choice
    // would make a channel feed itself is judged on what the model holds: the channels' settings and the
    // key sources of the effects in their running channels.

    /** The routing of the mixer's channels but the masters, in the mixer's order (`channelKeys`).
        `self` takes the index of the channel named, -1 when it is a master or missing. */
    std::vector<ChannelRouting::Node> routingGraph(ChannelKey channel, int& self);
    /** Whether the channel would feed itself with that choice made (`ChannelRouting::withChoice`); a
        master or a missing channel never does. */
    bool routingWouldLoop(int type, int number, ChannelRouting::Part part, int slot, int id);
    /** Whether the channel would feed itself were one of its filters moved by that key source: its own
        key always would. */
    bool filterKeyWouldLoop(int type, int number, int keyId);
    /** The channel's input, output or send `slot` as it holds it now reaches each of its spread
        targets, in the mixer's order, that takes it (`ChannelRouting::takes`) and that it would not
        make feed itself; an aux never takes its own channel as its input, and takes a bus or nothing
        only. With `ascending` only the targets after the channel take a choice, each the next one
        (`ChannelRouting::steppedId`), and a target is passed over where the list runs out. The buses
        that the reached sends now go to, each once. A stack link that the new routing breaks is
        repaired (`repairLinks`), as after the two below. */
    std::vector<int> spreadRouting(int type, int number, ChannelRouting::Part part, int slot, bool ascending);
    /** A click on the destination in the channel's output list reaches each spread target that takes
        it (`ChannelRouting::takesOutputClick`): the target's outputs toggle it as its own would. */
    void spreadOutputClick(int type, int number, int id);
    /** Each audio, instrument or aux spread target uses the output router `routerId` or not. */
    void spreadRouterUse(int type, int number, int routerId, bool use);
    /** The drive of filter 0 (high-pass) or 1 (low-pass) reaches each spread target that its source
        would not make feed itself (`setFilterScSettings`). */
    void spreadFilterSc(int type, int number, int filter, const ChannelSettings::FilterSc& settings);
    /** The channel's MIDI port (`port`) or MIDI channel as it holds it now reaches each instrument among
        its spread targets. `ports` are the choosable port identifiers in the list's order ("" none, "*"
        every one, then the devices). With `ascending`, from a device or a single MIDI channel, only the
        targets after the channel take the next port or channel each, while there is one. */
    void spreadMidiInput(int type, int number, const std::vector<juce::String>& ports, bool port,
                         bool ascending);

    // Learned controls ---------------------------------------------------------------------------------
    // A learned MIDI control or learned key of one of a channel's controls is an operation on that
    // channel by its type and number, the same whether a strip shows it or not: the channel takes the
    // value through the operations above, which the engine hears, and a strip's control is only shown
    // it, quietly. Slots count from 0.

    /** A learned MIDI value 0..127 of the channel's control, `press` on its rising edge: the "fader" on
        its travel (`FaderTaper`; a VCA folder head's stays), the controls of `setChannelLearnedValue`,
        the filters' side-chain amounts "hpfsc" and "lpfsc" (-100..100 %, the centre band as the
        pan's), and a parameter of the effect in an insert slot by its name ("fx" slot "/" name; one of
        two states flips on a press). On a press only, a switch turns over as a press of its button
        does, reaching the selected and grouped channels too: "mute", "solo", "safe", "arm", "inv" (the
        polarity), a send's mute ("sendmute" slot) and a filled insert slot's bypass ("bypass" slot or
        "fx" slot "/__bypass"). False for a missing channel, another control, or a parameter or effect
        that is not there. */
    bool applyLearnedControl(int type, int number, const juce::String& control, int value, bool press);
    /** One learned key step of the channel's control: +1 up, -1 down, 0 back to its default. The fader
        and the filters move by 2 % of their travel (a filter at least 1 Hz, 0 switching it off), the
        pan and the side-chain amounts by 4, the input gain and a send's level ("send" slot) by 1 dB, an
        effect's parameter by 2 % of its range, at least one of its steps (one of two states flips).
        False for a missing channel, a switch or another control. */
    bool stepLearnedControl(int type, int number, const juce::String& control, int steps);

private:
    /** The effect running in the channel's slot for a learned control: a shown channel's hosted
        plug-in too; null where none runs. */
    InsertEffect* learnedEffect(int type, int number, int slot) const;
    /** Writes a value of the effect's parameter (a learned control's, the phone's) through the effects'
        one write path, which the channel's record follows, shown or held (`InsertRecordWatch`). */
    static void writeEffectParam(InsertEffect& effect, int index, double value, EffectEdit::Source source);
    /** A learned press of a switch, send mute or bypass control; false for another control. */
    bool toggleLearnedSwitch(int type, int number, const juce::String& control);

public:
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
        they are now off. Nothing, and false, when none of them is a group the list has. */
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
    /** Lays the section clipboard's settings over the channel's, and over every other selected
        channel's while it is one of several selected, shown or held alone, in one bulk change; false
        when the clipboard holds nothing. */
    bool pasteSectionClipboard(int type, int number);
    /** Lays a part of the settings (that for each channel's type) over the channel's, and over every
        other selected channel's while it is one of several selected, shown or held alone, in one bulk
        change: a section's reset. */
    void laySectionPart(int type, int number, const std::function<juce::var(int type)>& partFor);
    /** The icon that "Copy Icon" took; 0 none. */
    int& iconClipboard() noexcept { return iconClip; }

    /** Switch of the full plug-in-state capture of this mixer's strips. */
    StripCapture& capture() noexcept { return stripCapture; }

    // Routing defaults ---------------------------------------------------------------------------------

    /** The output a Master of this mixer plays to where nothing else names one: the first Master of a
        fresh mixer or a new scene, a new Master, a Master whose output no Master may use. Hardware output
        pair 1 until the mixer's settings or its Audio Settings choose another. */
    int defaultMasterOut() const noexcept { return masterOutDefault; }
    /** Quiet: the Masters keep the outputs they have; those routed afresh take the new one. */
    void setDefaultMasterOut(int outputId) noexcept { masterOutDefault = outputId; }

    // Strip view settings ------------------------------------------------------------------------------

    /** Section ids from top to bottom: the element ids 0..10 and 100, the channel-group band. */
    const std::vector<int>& sectionOrder() const noexcept { return order; }
    static const std::vector<int>& defaultSectionOrder();
    /** Raised on every change of the order; the channels sidebar compares it. */
    int sectionOrderGeneration() const noexcept { return orderGeneration; }
    /** The ids joined by ",". */
    juce::String sectionOrderText() const;
    /** An order naming every default section once is taken, anything else gives the default. Told, and
        laid out, only when the order changes (the settings read back at the start change nothing). */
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

    /** Whether the pan controls are drawn as horizontal sliders (the "panSlider2" setting). */
    bool panAsSlider() const noexcept { return panSlider; }
    /** Gives every pan control the slider or the knob display; the listeners hear of a change. */
    void setPanAsSlider(bool slider);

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

private:
    /** Writes what the choice stores beside its id and bypass (values, plug-in state, preset name, key
        sources) into the settings' slot s (0..3). */
    static void putInsertValues(ChannelSettings& settings, size_t s, const InsertChoice& choice);
    /** Carries out a new insert order on the channel's view or in its held values. */
    bool reorderChannelInserts(int type, int number, const InsertOrder& order);
    /** An insert operation is a step of its own, shown or held: its listeners (the undo history, the
        phone) hear of the channel as it is done, not as the message loop turns. */
    void endInsertStep();
    void setAllElementsShown(bool shown, const char* announcement);
    void notify(const std::function<void(Listener&)>& call);
    /** The listeners hear it, and the change count stays: a notice that changes nothing of the mixer. */
    void tellListeners(const std::function<void(Listener&)>& call);
    void notifyView(ViewSetting setting, int index = 0);
    struct RunningEntry;
    /** The entry of the channel with that key that the model holds alone, or null. */
    RunningEntry* heldEntry(int type, int number) const noexcept;
    /** The values the model holds of the channel, shown (the defaults while its view wrote none) or held
        alone; null when the mixer has no such channel. */
    const ShownValues* channelValues(int type, int number) const noexcept;
    bool leaving(const ChannelView* view) const noexcept
    {
        return view != nullptr && screen != nullptr && screen->isLeavingView(*view);
    }
    // The presenter's work where there is one.
    void relayoutViews()
    {
        if (screen != nullptr)
            screen->relayoutViews();
    }
    void showFadersAsKnobs(bool knobs)
    {
        if (screen != nullptr)
            screen->showFadersAsKnobs(knobs);
    }
    void showPanAsSlider(bool slider)
    {
        if (screen != nullptr)
            screen->showPanAsSlider(slider);
    }
    std::optional<int> laidOutInsertSendsDelta() const
    {
        return screen != nullptr ? screen->laidOutInsertSendsDelta() : std::nullopt;
    }
    void announceChange(const juce::String& prefix, const char* text)
    {
        if (screen != nullptr)
            screen->announceChange(prefix, text);
    }
    /** The values the model holds of the channel, to be changed in place, whatever shows it: a shown
        channel's (made for a view that wrote none yet, `shownBy` set to its view) or one held alone's;
        null when the mixer has no such channel. */
    ShownValues* valuesToEdit(int type, int number, ChannelView*& shownBy);
    /** Changes values of a channel in the one place the model holds them, shown or held alone: `edit`
        changes them once and the channel's rules are laid over changed settings, as over a set record.
        Only when anything changed is the channel stamped (the model's count moves), a shown channel's
        record to be made again and the listeners told (of a held channel at once; of a shown one's
        new plain state at once and of its record as the change is over, as of its strip's own edits);
        last, a view that shows the channel is shown the result (`show`), quietly, so that nothing of
        it comes back. False for a missing channel. */
    bool changeChannel(int type, int number, const std::function<void(ShownValues&)>& edit,
                       const std::function<void(ChannelView&, const ShownValues&)>& show = {});
    /** The same for the channel's settings alone. */
    bool changeSettings(int type, int number, const std::function<void(ChannelSettings&)>& edit,
                        const std::function<void(ChannelView&, const ChannelSettings&)>& show = {});
    /** The values take the fader level as it is given (`setChannelFader` has put it on its tenth);
        false when the fader does not move (a VCA folder head's, or one at that level already). */
    static bool takeFaderLevel(ShownValues& values, double db);
    /** The plain state made from the values held for a view. */
    ChannelState valuesState(const ChannelView& view) const;
    /** The plain state the values give the channel with that key. */
    static ChannelState stateOf(ChannelKey key, const ShownValues& values);
    /** The name, colour, icon and switches of a plain state, as the channel's own. */
    static void takeBasics(ChannelBasics& basics, const ChannelState& state);
    static bool samePlainState(const ChannelState& a, const ChannelState& b) noexcept;
    /** Changes one plain value of a channel: in the model's state of a view's channel, which the view
        then shows, or in the values it holds for the channel alone. The fader and the pan are written
        here too. */
    bool changeState(int type, int number, const std::function<void(ChannelState&)>& onState);

    /** The settings with what the model holds of the view's inserts laid over. */
    ChannelSettings withShownInserts(const ChannelView& view, ChannelSettings settings) const;
    /** A set record or settings (open, recall, undo, redo, a paste, a preset, a reset) reach a channel,
        shown or held alone, in one way: the values in the channel's entry change (`takeValues`), and
        only then is a view that shows the channel shown the result, quietly (`showTaken`). `view` is
        that view (null for a channel held alone); it is shown nothing here. */
    void takeRecord(RunningEntry& entry, ChannelView* view, const juce::var& record);
    void takeSettings(RunningEntry& entry, ChannelView* view, const ChannelSettings& settings);
    /** The entry's values become these: the settings under the channel's rules (`ruledSettings`), the
        master's mono monitoring as it was (no record carries it), the channel stamped, its record to be
        made again; then its running channel plays them (`followTakenInserts`) and, for a shown one,
        its meter point is published. */
    void takeValues(RunningEntry& entry, ChannelView* view, ShownValues values);
    /** The channel's running channel plays the inserts its values name now (`before`: the settings
        until then): the built-in effects made and placed, the hosted plug-ins on their way
        (`loadRecordPlugins`), and each slot's record follows what runs there. */
    void followTakenInserts(RunningEntry& entry, ChannelView* view, const ChannelSettings& before);
    /** The view is shown what a set record left in the model, quietly (`record`: the whole record,
        else its settings): what it sets is no news to the model. */
    void showTaken(ChannelView& view, bool record);
    /** A shown channel's listeners heard of it as it is now (they are told once, by the caller). */
    void markTakenHeard(const ChannelView& view);
    /** The settings under the channel's rules (`completedSettings`), their hosted plug-in states in
        the short form records in memory keep. */
    ChannelSettings ruledSettings(ChannelKey key, const ChannelSettings& settings) const;
    /** The settings under the rules of the channel with that key in this mixer, shown or held alike. */
    ChannelSettings completedSettings(ChannelKey key, const ChannelSettings& settings) const;
    /** A view's record as the model holds it. */
    struct ShownRecord
    {
        juce::var record;
        std::optional<ChannelSettings> settings;
        /** The record's JSON text, made when first compared; empty until then. */
        juce::String json;
        /** The JSON text of the record as the listeners last heard it. */
        juce::String heard;
        bool stale = true, edited = false, announced = false;
    };
    /** The view's record entry as it stands, made empty (stale) for a view that has none yet. */
    ShownRecord& recordEntry(const ChannelView& view);
    /** The view's record entry, made again when it is stale or an edit is under way. */
    ShownRecord& shownRecord(const ChannelView& view);
    /** The settings with their hosted plug-in states spelled out in full: a plug-in running in the
        running channel's slot as it is now, the rest as the held states stand for them (the plug-in
        maker reads both). Unchanged without a maker. */
    ChannelSettings withFullStates(const MixerChannel* running, ChannelSettings settings) const;
    /** The record of a channel held alone, made as a shown channel's is from its values, with the keys
        the model does not read after them; its hosted plug-in states in full while they are captured. */
    juce::var heldRecordOf(const RunningEntry& entry) const;
    /** Whether the record, laid over what the channel holds and taken by its rules, reads as the
        channel's own record does (compared as JSON text in the short form): such a record changes
        nothing of the channel. */
    bool holdsRecord(const RunningEntry& own, const juce::var& record);
    /** The values a record gives a channel, shown or held alone, with the keys of it that the model does
        not read: a partial record (or partial settings) laid over what the entry holds, a record without
        a name keeping the entry's. Nothing is refused; the rules are laid over as they are taken. */
    static ShownValues heldValuesOf(const juce::var& record, const RunningEntry* before,
                                    juce::NamedValueSet& unknown);
    /** A copy of the view's record: the held one, with full plug-in states while they are captured (the
        model holds the short form). */
    juce::var recordOf(const ChannelView& view);
    const juce::String& recordJson(const ChannelView& view);
    /** Takes a view's record as the one the listeners heard of now. */
    void markHeard(const ChannelView& view);
    /** Drops the key from the selection without a word, unless another view than the going one still
        shows it. */
    void forgetSelectedKey(ChannelKey key, const ChannelView* going);
    /** Ends the channel's open gestures, unless another view than the going one still shows it. */
    void endGesturesOf(ChannelKey key, const ChannelView* going);
    void handleAsyncUpdate() override;
    /** Stamps the view's values as written now, when the model holds any for it (a view on its way out
        has none, and gains none). */
    void stampChannel(const ChannelView& view);
    /** Fills the state's signal path from the channel's record and the effects its running channel
        plays (null: none made). */
    void addPathReadings(ChannelState& state, const ChannelSettings& held, const MixerChannel* playing);
    /** The state the channel's switch `which` holds; nothing for a missing channel. */
    std::optional<bool> heldSwitch(int type, int number, size_t which);
    /** Sets the switch of that one channel, shown quietly, as a spread sets it. */
    void takeSpreadSwitch(int type, int number, size_t which, bool on);
    /** Changes the settings of that one channel as a spread does (`changeSettings`): its values change
        in place, shown or held alone, and a view that shows it is shown them (`show`). */
    void takeSpreadSettings(int type, int number, const std::function<void(ChannelSettings&)>& edit,
                            const std::function<void(ChannelView&, const ChannelSettings&)>& show);

    /** What the record watch saw last of one insert slot of a channel: the effect there, its parameter
        stamp and the changes of its state the plug-in maker counted of it (-1: not looked at yet). */
    struct WatchedInsert
    {
        const InsertEffect* effect = nullptr;
        std::uint32_t stamp = 0;
        int pluginChanges = -1;
    };
    friend class InsertRecordWatch;

    /** One channel of the mixer as the model keeps it, keyed by the channel's type and number: its
        running channel and, while a view shows it, the view and what the model holds of it for that
        view (its values, its record as last made and the plain state the listeners last heard). Two
        views of one channel (a strip on its way out beside its successor) have an entry each, so the
        one that goes takes only its own along. */
    struct RunningEntry
    {
        ChannelKey key;
        /** Null while the view plays none: one made by something other than a strip, whose values the
            model keeps all the same. */
        std::unique_ptr<MixerChannel> channel;
        const ChannelView* view = nullptr;
        /** Whether that view is among the model's views (`addView` to `removeView`). */
        bool shown = false;
        /** Whether its view left the model's views: the channel is the model's no more, and plays
            nowhere until its view lets go of it. */
        bool dropped = false;
        /** The shown channel's values, from its view's first write of them; a channel held alone
            (no view) has its values from the record that made it held. */
        std::optional<ShownValues> values;
        /** The top-level keys of a held channel's record that the model does not read (a newer
            program's), kept as they came to be written back after the values. */
        juce::NamedValueSet unknownKeys;
        /** The shown channel's record, from its first read. */
        std::optional<ShownRecord> record;
        /** The shown channel's plain state as the listeners last heard of it. */
        std::optional<ChannelState> heard;
        /** What the record watch last saw in each insert slot (`InsertRecordWatch`). */
        std::array<WatchedInsert, ChannelSettings::numInsertSlots> watched{};
    };
    static constexpr int maxVcaDepth = 8;
    /** The heads of a VCA walk, nearest first. */
    using VcaHeads = std::array<const RunningEntry*, (size_t) maxVcaDepth>;
    /** What an entry stands for in the walks over the links: its values, or null for an entry that is
        not one of the mixer's channels now (a view no longer the model's, a held one a view shows). */
    const ShownValues* linkedValues(const RunningEntry& entry) const noexcept;
    /** The entry the channel's links are walked from: its view's, else the one held alone; or null. */
    const RunningEntry* linkedEntry(ChannelKey key) const noexcept;
    /** The heads above the entry's channel into `heads`, nearest first, with how many there are: for
        each number followed, the last head of it in the mixer's order. A loop or the depth limit ends
        the walk. Allocates nothing. */
    int vcaHeadsAbove(const RunningEntry& member, VcaHeads& heads) const noexcept;
    /** The last two entries, in the list's order, that head VCA or folder number `number` as the walk
        sees them (`linkedValues`): a member's nearest head is the last one, or for the last one itself
        the one before it. Nulls where there are fewer. */
    std::pair<const RunningEntry*, const RunningEntry*> lastVcaHeads(int number) const noexcept;
    /** Whether the head is the nearest head of the entry, which follows that head's number: as the first
        step of `vcaHeadsAbove` finds it, given `lastVcaHeads` of the number. */
    static bool nearestHeadIs(const RunningEntry& entry, const RunningEntry& head,
                              std::pair<const RunningEntry*, const RunningEntry*> heads) noexcept;
    /** What the heads above the entry's channel add to it. Allocates nothing. */
    ChannelEngine::VcaOffset vcaOffsetOver(const RunningEntry& member) const noexcept;
    /** A running channel of the key, playing in the mixer's engine. */
    std::unique_ptr<RunningEntry> runningEntry(ChannelKey key, const ChannelView* view);
    /** The running channel's slot is about to change: when it is the one the channel's views show, each
        of them lets go of what it shows of the slot (`ChannelView::showInsertLeaving`), and the
        listeners hear of the effect that leaves, if one does. */
    void insertLeaving(const MixerChannel& channel, int slot);
    /** Every held channel that no view plays has a running channel, one that a view plays has none;
        then the list takes the mixer's order. */
    void followHeldChannels();
    /** Puts the entries in the list's order (`runningChannels`). */
    void orderRunningChannels();
    /** The keys of every channel the mixer has now, shown (not on its way out) or held alone: the views'
        in their order, then the held ones'. */
    std::vector<ChannelKey> presentKeys() const;
    /** Each key's place in the order; a key the order lacks is not in it. */
    std::map<ChannelKey, size_t> orderRanks() const;
    /** The places of the list's keys, taken in the mixer's order: keys of one channel, and those the
        order lacks (last), keep the list's order among themselves. */
    std::vector<size_t> inChannelOrder(const std::vector<ChannelKey>& keys) const;
    /** The order takes every channel it lacks (last, views before held ones), then the views (those on
        their way out last) and the running channels stand in it; the presenter hears when the views
        moved. */
    void keepChannelOrder();
    /** The new order of the channels the mixer has: the views, the running channels and the listeners
        follow it. False when it is the order there was. */
    bool takeChannelOrder(std::vector<ChannelKey> keys);
    /** A new channel stands last in the order; one it names already keeps its place. */
    void listChannel(ChannelKey key);
    /** A view joined: a new channel stands last, one the order names already (held alone, or named by
        a state) takes its place there. */
    void placeView(const ChannelView& view);
    /** The order lets go of the channel's place once no view shows it and it is not held. */
    void dropChannelPlace(ChannelKey key);
    /** A state's order, before its views are made: its channels first, the others after them, so that
        each view made for it stands in its place as it joins. */
    void leadChannelOrder(const std::vector<ChannelKey>& keys);
    /** The entry that no view holds with that key (the channel held alone), or null. */
    RunningEntry* freeEntry(ChannelKey key) const noexcept;
    /** The entry of the view, or null. */
    RunningEntry* entryOf(const ChannelView& view) const noexcept;
    /** The entry of the view, made for one that plays no running channel. */
    RunningEntry& storeOf(const ChannelView& view);
    /** The entry's place in the list. */
    std::vector<std::unique_ptr<RunningEntry>>::iterator placeOf(const RunningEntry& entry);
    /** Drops the entry of a view that plays no running channel once the model holds nothing for it. */
    void dropIdleEntry(const ChannelView& view);
    /** The view is among the model's views now, or no longer: its entry moves to its place. */
    void showRunningEntry(const ChannelView& view, bool shown);
    /** Publishes the running channel that the view plays: `publishChannel` once it is found. */
    Published publishShown(MixerChannel& running, const ChannelView& view);

    juce::ListenerList<Listener> listeners;
    Presenter* screen = nullptr;
    juce::uint64 changeCounter = 0;
    /** One entry per open gesture, naming its channel. */
    std::vector<ChannelKey> openGestures;
    juce::uint64 gestureEnds = 0;
    EffectEdit::Hub ownEdits;
    BulkChange bulk;
    EffectEdit::Hub* lentEdits = nullptr;
    IoNames ownNames;
    IoNames* lentNames = nullptr;
    std::function<bool(int typeId)> pluginListed;
    std::unique_ptr<InsertRecordWatch> insertWatch;
    std::vector<const ChannelView*> editedViews;
    std::vector<const ChannelView*> insertEditedViews;
    int recordReads = 0;
    /** The channels, in the mixer's order, each in an entry of its own that keeps its place in
        memory as the list is reordered. */
    std::vector<std::unique_ptr<RunningEntry>> running;
    /** Where each view's entry is, for the reads of its values on every change and every tick. */
    std::unordered_map<const ChannelView*, RunningEntry*> viewEntries;
    AudioEngine* playingIn = nullptr;
    std::vector<ChannelView*> views;
    std::vector<ChannelKey> selection;
    /** The selection again, for quick lookups from every view on every change. */
    std::set<ChannelKey> selectedKeys;
    std::optional<ChannelKey> anchor;
    /** The view that is showing a state the model set, while it does. */
    const ChannelView* showingState = nullptr;
    std::vector<TrackGroup> groups;
    ChannelClipboard channelClip;
    FaderValueClipboard faderClip;
    SectionClipboard sectionClip;
    int iconClip = 0;
    StripCapture stripCapture;
    int masterOutDefault;

    /** The mixer's order of its channels; it may still name a channel whose only view is on its way
        out, or one a stored state names before its view is made. */
    std::vector<ChannelKey> channelOrder;
    std::vector<int> order;
    int orderGeneration = 0;
    std::array<bool, numElements> shownElements{};
    std::array<int, numSectionSizes> sectionExtras{};
    int insertSendsSplit = defaultInsertSendsSplit;
    bool faderKnobs = false;
    bool panSlider = true;
    int sharedStripWidth = defaultStripWidth;
    int peakHoldSeconds = 0;
    int insertRows = 1, sendRows = 1;

    JUCE_DECLARE_WEAK_REFERENCEABLE(MixerModel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerModel)
};
