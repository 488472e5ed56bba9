#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/ChannelType.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

class ChannelMaking;
class ChannelStrip;
class MixerStrips;
class MixerUndoSteps;

/** How the strips of one mixer show its grouping: stacks (channels summed on a Sum bus under an Aux
    head), VCAs and folders (heads that their members follow) and the Aux channels of instrument outputs.
    The links are the mixer model's, and so are the making of stacks, VCAs and folders (`makeStack`,
    `makeVcaHead`), a fold (`toggleFolded`) and a drop's joining or leaving of folders
    (`settleDropInFolders`); which heads a channel has, and whether it is folded away, the model finds
    over them (`vcaChainOf`, `stackChainOf`, `channelFolded`), for channels held without a strip too. The
    controller asks the model, announces, decides which strips are shown and gives every strip the marks
    it draws its frames from and its spoken place in the groups. The strips are the screen's
    (`MixerStrips`), lent to the controller; new channels' strips and the layout are the channels
    controller's (`ChannelMaking`), the undo steps the undo history's.
    Thread: message
 */
class OrganisationController
{
public:
    /** The window's parts an operation shows itself in. */
    struct Views
    {
        /** The window that owns the alerts and is repainted after each operation. */
        juce::Component& window;
        /** The view the strips scroll in, whose position an operation keeps. */
        juce::Viewport& strips;
    };

    /** What the operations work through; each outlives the controller. */
    struct Parts
    {
        /** The Aux and Group heads made as Add Channel makes channels, and the layout after each
            operation. */
        ChannelMaking& channels;
        /** A mixer change not yet recorded becomes an undo step of its own. */
        MixerUndoSteps& undo;
    };

    /** The window's strips in list order, which the controller reorders and takes a removed head out of;
        they outlive it. */
    using StripList = std::vector<std::unique_ptr<ChannelStrip>>;
    OrganisationController(MixerStrips& mixer, StripList& strips, Parts parts, Views views);
    ~OrganisationController();

    /** The strips' fold buttons lead here; emptied before the window goes. */
    void installHooks();
    void emptyHooks();

    // Stacks: channels summed on a Sum bus (257..384) under an Aux head ----------------------------------
    /** The Aux that heads the stack of that Sum bus; null none. */
    ChannelStrip* findSumHead(int bus) const;
    /** Sums the selected audio, instrument and Aux channels on a free Sum bus under a new head. */
    void sumSelectedChannels();
    /** Dissolves the stack: its members get their own outputs back, then the head goes at once. */
    void removeStack(ChannelStrip* head);
    /** Gives every member of the head's stack its output from before the stack back, passing by the
        heads in `dissolving`. */
    void releaseStackMembers(ChannelStrip* head, const std::vector<ChannelStrip*>& dissolving);
    /** How many stacks enclose the strip. */
    int busChainDepth(const ChannelStrip* strip) const;

    // The links, what is shown and said -------------------------------------------------------------------
    /** A head's link is the stack around it, any other strip's the stack it plays into. */
    static int stackLink(const ChannelStrip& strip) noexcept;
    /** The strip when it is a head, then the heads around it, innermost first. */
    std::vector<ChannelStrip*> stackChain(const ChannelStrip* strip) const;
    /** Whether the stack of that head encloses the strip. */
    bool isInsideStack(const ChannelStrip* strip, const ChannelStrip* head) const;
    /** The instrument whose extra outputs an Aux channel takes its sound from; 0 for any other strip. */
    static int instrumentOfAux(const ChannelStrip& strip) noexcept;
    /** Has the model drop the VCA links that name no head, then marks the runs the heads frame. */
    void rebuildVcaLinks();
    /** Has the model repair the broken stack links (`MixerModel::repairStackLinks`), then marks the
        stacks and instrument outputs, decides which strips are shown and gives every strip its brackets
        and its spoken place in the groups. */
    void rebuildStacks();
    void toggleStackCollapsed(ChannelStrip* strip);
    void toggleVcaCollapsed(ChannelStrip* strip);
    void toggleOutputsCollapsed(ChannelStrip* strip);
    /** After a drop: moved strips join the folder they were dropped into or leave the one they left. */
    void updateFoldersAfterMove(const std::vector<ChannelStrip*>& moved);

    // Making and removing VCAs and folders, and the channels a routing choice asks for -------------------
    /** A new VCA or folder head in front of the selected channels, which then follow it. */
    void makeVcaFromSelection(bool asFolder);
    /** A head goes at once, its members moving up a level; any other strip leaves its VCA. */
    void removeVca(ChannelStrip* strip);
    /** The strip leaves its folder for the folder's parent, or its VCA for the nearest folder around. */
    void leaveFolderOrVca(ChannelStrip* strip);
    /** An Aux channel that listens to the user bus (1..256), unless one does already. */
    void makeAuxForBus(int bus);
    /** The Group channel of that group number, unless it exists. */
    void makeGroupChannel(int group);

private:
    int indexOfStrip(const ChannelStrip* strip) const;
    /** The strip of a head the model made (type, number), made now when it has none, in the model's place
        of its channel; null when none could be made. */
    ChannelStrip* showMadeHead(std::pair<int, int> head);
    /** Lays out with the upkeep and repaints the window. */
    void relayout();

    MixerStrips& mixer;
    StripList& strips;
    Parts parts;
    Views views;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrganisationController)
};
