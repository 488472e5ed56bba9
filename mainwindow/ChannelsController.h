#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/EffectWindow.h"
#include "engine/ChannelType.h"
#include "mainwindow/StripGlide.h"
#include "pads/ui/PadChannel.h"
#include "player/ui/MediaChannel.h"
#include "projects/ChannelMaking.h"
#include "projects/StateStrips.h"
#include "setup/StripCommands.h"
#include "setup/ViewCommands.h"
#include "strip/InstrumentOutputs.h"

#include <functional>
#include <memory>
#include <vector>

class ChannelStrip;
class HardwareFacts;
class MixerStrips;
class MixerUndoSteps;
class NewChannelController;
class OrganisationController;

/** The changes of the mixer's list of channels made from the main window: adding a channel with its
    number, place and (for a master) its output; the Sample Pad and Media channels made on demand; the
    menu of the empty strip area; deleting the selected channels with what that refuses and repairs;
    duplicating the selected channels; the Aux channels of an instrument's extra outputs; moving
    channels by dragging a strip; and the Edit menu's channel items (copy, paste, cut, delete, select
    all, deselect) with the grouping of the selection. The strips are the window's, in its list;
    selection, records and settings go through the mixer model. It also carries out the strips' key
    commands, and wires every strip it places to what answers the strip's requests: itself, the
    organisation, the New Channel wizard (`StripAnswers`) and the outputs menu of its instruments, which
    it owns and answers, and lends the mixer the host of the effect windows its strips open. Of the window
    it is handed only its content.
    Thread: message */
class ChannelsController : private InstrumentOutputs::Frame,
                           public StripCommands,
                           public PadChannel,
                           public MediaChannel,
                           public ChannelMaking,
                           public ViewCommands
{
public:
    /** A channel's type and number, as the mixer model keys it (both interfaces name the same). */
    using ChannelKey = ChannelMaking::ChannelKey;

    /** What answers the strips' requests that are not this controller's; each outlives it. */
    struct StripAnswers
    {
        /** Summing, stacks, VCAs and folders, and the Aux and Group channels a send or output asks for;
            the stacks and folders that a delete or a drag changes too. */
        OrganisationController& organisation;
        /** The New Channel wizard, which the strips' and the empty area's Add Channel open. */
        NewChannelController& newChannels;
        /** The host of the effect windows the strips open. */
        EffectWindow::Host& effectWindows;
        /** The undo history, in which a delete, a duplicate and a drag take what changed before them as
            a step of its own. */
        MixerUndoSteps& undo;
        /** The hardware outputs a new master's output is chosen among, as the device status last counted
            them. */
        HardwareFacts& hardware;
        /** Whether a mixer state is being put on the mixer, and the fade-out and removal of deleted
            strips, which a state takes back if it names them again. */
        StateStrips& states;
    };

    static constexpr int addChannelItem = 1, pasteChannelItem = 6;

    /** Takes the mixer's strip-drag hooks (a strip dragged by its name) and the Add and Del buttons, and
        lends the mixer the effect windows' host, until it goes. A strip selected and revealed is glided
        to through `glide`, which outlives the controller. `windowContent` owns the questions and is what
        a strip drag repaints and measures the mouse in; the strips, their area, layout and scrolling are
        the mixer screen's. */
    ChannelsController(MixerStrips& mixer, StripAnswers answers, StripGlide& glide, juce::Button& addButton,
                       juce::Button& deleteButton, juce::Component& windowContent);
    ~ChannelsController() override;

    /** Connects the strip's requests (adding, deleting, duplicating and dragging channels, stacks, VCAs
        and folders, the Aux of a bus and the Group channel of a group it uses, its instrument's outputs)
        to this controller and the `StripAnswers`. Every strip this controller places or adopts gets
        it; a window that makes strips itself calls it for each. */
    void wireStrip(ChannelStrip& strip);

    // Adding ---------------------------------------------------------------------------------------------
    /** One more than the highest number of the type; numbers left by deleted channels are not reused. */
    int nextChannelNumber(ChannelType type) const;
    /** Makes, places, wires and selects one new channel of the type: the next number of its type, after
        the last selected strip (before it when that is a master), else before a closing master; a
        master goes to the end with a free output of its own. Lays out and scrolls to it. */
    std::optional<ChannelKey> addChannel(ChannelType type) override;
    /** `addChannel` without the layout and the scroll, for makers of many channels at once. */
    std::optional<ChannelKey> placeNewChannel(ChannelType type) override;
    /** The model makes a channel of that type and number at that place of its list (at its end when past
        it); its strip stands in the strip area, wired (`wireStrip`). For makers that choose the place and
        the number themselves; nothing when the mixer has that channel. */
    std::optional<ChannelKey> insertChannel(size_t index, ChannelType type, int number) override;
    /** The strip of a channel the model holds without one, in the strip area and wired; nothing when the
        mixer has no such channel. */
    std::optional<ChannelKey> showChannel(ChannelKey key) override;
    /** The strips are laid out again, stacks and folders rebuilt. */
    void layOutChannels() override;
    /** Puts a strip that was made for the list elsewhere (a scene's) into the strip area, wired
        (`wireStrip`). */
    void adoptStrip(ChannelStrip& strip) override;
    /** The output of a new master: the first hardware pair after the first pair in use that no other
        master takes, wrapping around; else the first free mono output; else the default master output. */
    static int freeMasterOutput(const std::vector<int>& otherMasterOutputs, int hardwareOutputs,
                                int defaultMasterOut);

    // The channels made on demand and the empty area's menu ----------------------------------------------
    /** Makes sure the Sample Pad channel exists (the channel the model marks so, or one listening to the
        pads; else a new Audio channel on the pads named "Sample Pad", marked so), then, with `reveal`,
       selects it and scrolls to it. Does nothing while a mixer state is being applied. True when such a
       channel exists afterwards. */
    bool ensurePadChannel(bool reveal = true) override;
    /** The same for the Media channel (input the media player, named "Media"); selects and scrolls only
        with `reveal`. */
    bool ensureMediaChannel(bool reveal) override;
    /** The Sample Pad (`pads`) or Media channel, made when there is none (`made` says so); nothing when
        none could be made. */
    std::optional<ChannelKey> ensureSourceChannel(bool pads, bool& made);
    /** Makes the strip the only selected one and scrolls it to the view's left edge. */
    void revealStrip(ChannelStrip& strip);
    /** Selects the strip alone and glides it into view. */
    void selectStripAndReveal(ChannelStrip& strip);
    /** `selectStripAndReveal` for the channel's strip; nothing for a channel without one. */
    void selectChannelAndReveal(ChannelKey channel) override;
    /** "Paste Channel" (6, while the channel clipboard holds a record) and "Add Channel" (1). */
    juce::PopupMenu emptyAreaMenu();
    /** Shows `emptyAreaMenu` at the pointer. */
    void showEmptyAreaMenu();
    /** 1 opens the New Channel wizard; 6 pastes the channel clipboard into a new channel of its type. */
    void handleEmptyAreaMenuResult(int result);

    // Deleting ------------------------------------------------------------------------------------------
    /** The selected strips in selection order, with the Aux channels made from selected instruments. */
    std::vector<ChannelStrip*> channelsToDelete() const;
    /** The selected channels that have no strip, in selection order, with the Aux channels without a
        strip made from selected instruments. */
    std::vector<std::pair<int, int>> heldChannelsToDelete() const;
    /** Asks, then deletes the selected channels, those without a strip too; the first master is never
        deleted. */
    void deleteSelectedChannel() override;
    /** Deletes those of the channels that are still on the mixer, strips and channels held without one
        (by type and number): groups' senders fall back to their other outputs, folders close up, the
        strips fade out before they go and the held channels go at once. */
    void deleteChannels(const std::vector<juce::Component::SafePointer<ChannelStrip>>& channels,
                        const std::vector<std::pair<int, int>>& heldChannels = {});

    // Duplicating and the Aux channels of instrument outputs (ChannelsControllerDuplicate.cpp) ------------
    /** Copies every selected channel, in mixer order, right after itself: same settings, " copy" after
        the name, not soloed, in no channel group, never the pads or media channel. A copied stack or VCA
        head becomes a head of its own: the copy neither plays the original's stack nor takes its
        members. The copies become the selection. */
    void duplicateSelectedChannels();
    /** The instrument whose extra outputs an Aux channel takes its sound from; 0 for any other strip. */
    static int instrumentOfAux(const ChannelStrip& strip) noexcept;
    /** The first Aux in the mixer's order whose input is exactly that output (single n, or the pair n,
        n + 1), held without a strip too; nothing when none is. */
    std::optional<ChannelKey> findAuxForInstrumentOutput(int instrument, int n, bool stereo) const override;
    /** Whether an Aux takes output n: single, as the pair from n, or as the pair from n - 1. */
    bool hasAuxForInstrumentOutput(int instrument, int n) const override;
    /** The Aux for that output of the instrument channel with that number, made after the instrument's
        other Aux channels and named after it; the existing one for exactly this output; nothing for no
        such instrument, n outside 3..32 or an output taken otherwise. */
    std::optional<ChannelKey> createAuxForInstrumentOutput(int instrument, int n, bool stereo) override;
    /** "Synth 5" for a single output, "Synth 5-6" for a pair. */
    static juce::String instrumentOutputLabel(const juce::String& base, int n, bool stereo);
    /** The outputs menu of the instrument strips, which makes, finds and deletes their Aux channels
        through this controller. */
    InstrumentOutputs& instrumentOutputs() noexcept { return instrumentOuts; }

    // The list ------------------------------------------------------------------------------------------
    /** The strips of the list that are shown, in list order. */
    std::vector<ChannelStrip*> shownStrips() const;
    /** The strip's index in the list; the list's size when it is not there. */
    int indexOfStrip(const ChannelStrip* strip) const;
    /** Takes the strip at `from` out of the list and puts it in at `to` of the shortened list. */
    void moveStrip(int from, int to);

    // The Edit menu's channel items (ChannelsControllerEdit.cpp) -------------------------------------------
    /** The Edit menu's ids of its channel items; 1 and 2 are the undo history's Undo and Redo. */
    static constexpr int editMenuCopy = 3, editMenuPaste = 4, editMenuDelete = 5, editMenuSelectAll = 6,
                         editMenuDeselect = 7, editMenuCut = 8;
    /** "Copy Channel", "Paste Channel", "Cut Channel", "Delete Channel", a separator, "Select All
        Channels" and "Deselect", with their shortcuts. All but Select All need a selection; Paste also
        needs a record in the channel clipboard. */
    void addEditMenuItems(juce::PopupMenu& menu) const;
    /** Carries out one of those ids on the selection as it is when the answer comes, which may differ
        from the one the menu showed: copy takes the first selected channel with all its parts, cut copies
        and then deletes as `deleteSelectedChannel`, paste puts the clipboard on every selected channel;
        false, untouched, for any other id. */
    bool handleEditMenuItem(int id);
    /** The Edit menu's and the keys' one path for "edit.copy" (the first selected channel, all its
        parts, into the channel clipboard), "edit.cut" (that, then `deleteSelectedChannel`),
        "edit.paste" (the clipboard onto every selected channel), "edit.delete" and "edit.deselect", on
        the model's selection, channels without a strip too, and "edit.group" and "edit.ungroup"
        (`groupSelectedChannels`). Delete and deselect give false with nothing selected, the others
        true; false for any other id. */
    bool runChannelEditCommand(const juce::String& commandId) override;
    /** Selects every channel of the mixer, those without a strip and hidden ones too; the first strip
        becomes the anchor of range selection. */
    void selectAllChannels();
    /** "edit.selectAll" selects every channel. */
    bool runViewCommand(const juce::String& id) override;
    /** Puts the selected channels into a new channel group (a dialog names it), or out of theirs: the
        one path of the keys' "edit.group" and "edit.ungroup" too. Nothing with nothing selected. */
    void groupSelectedChannels(bool ungroup);

    // Key commands --------------------------------------------------------------------------------------
    /** "channel." commands on the selected strips, "master." commands on every master strip in the
        mixer's order, leaving ones left out; false for any other id and for a command no strip carried
        out. */
    bool runStripCommand(const juce::String& commandId) override;

    // Dragging strips (ChannelsControllerDrag.cpp) -------------------------------------------------------
    /** A strip drag: the dragged strips with the channels that belong to them, the drop marker while
        hovering, and the move on the drop; calls from another strip than the source are ignored.
        Positions are screen coordinates. */
    void beginStripDrag(ChannelStrip* strip);
    void dragStripOver(ChannelStrip* strip, juce::Point<int> screenPosition);
    void dropStrips(ChannelStrip* strip, juce::Point<int> screenPosition);
    /** The strip being dragged; null while no drag runs. */
    ChannelStrip* dragSource() const noexcept { return drag.source.getComponent(); }
    const std::vector<ChannelStrip*>& draggedStrips() const noexcept { return drag.dragged; }
    /** The index among the shown strips where the drop would land; -1 while none is shown. */
    int dropMarker() const noexcept { return drag.marker; }
    /** The picture of the shown dragged strips side by side, taken when the drag began; invalid while no
        drag runs or none of them is shown. */
    const juce::Image& dragImage() const noexcept { return drag.image; }
    /** Where the picture's left edge follows the mouse, in the window's coordinates: the mouse keeps its
        place on the picture that it had on the first shown dragged strip. */
    int dragImageX() const noexcept { return drag.mouseX - drag.grabOffset; }

private:
    /** A new master's output (`freeMasterOutput` beside the other masters, the default for the first)
        and, from the second on, its name "Master N". */
    void giveMasterItsOutput(ChannelStrip& master);
    /** The index among the shown strips at a position in screen coordinates. */
    int shownIndexAt(juce::Point<int> screenPosition) const;

    MixerStrips& mixer;
    StripAnswers answers;
    StripGlide& glide;
    juce::Button& addButton;
    juce::Button& deleteButton;
    juce::Component& windowContent;
    InstrumentOutputs instrumentOuts{mixer, *this};

    /** The running strip drag; no source when none runs. */
    struct StripDrag
    {
        juce::Component::SafePointer<ChannelStrip> source;
        std::vector<ChannelStrip*> dragged;
        std::vector<int> startIndices;
        int marker = -1;
        juce::Image image;
        int grabOffset = 0, mouseX = 0;
    } drag;

    JUCE_DECLARE_WEAK_REFERENCEABLE(ChannelsController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelsController)
};
