#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

class ChannelStrip;
class MixerStrips;

/** The outputs menu of an instrument channel: its extra outputs (3..32) made into Aux channels, stereo
    or mono, one or all at once, the Aux made from one found again, and all of them offered for deletion.
    The Aux channels themselves are made, found and deleted by the channels controller (`Frame`), which
    names them by their keys in the mixer model. Thread: message. */
class InstrumentOutputs
{
public:
    /** A channel's type and number, as the mixer model keys it. */
    using ChannelKey = std::pair<int, int>;

    /** What the window that holds the strips does for the menu. */
    class Frame
    {
    public:
        virtual ~Frame() = default;
        /** The first Aux whose input is exactly that output (single n, or the pair n, n + 1); nothing
            when none is. */
        virtual std::optional<ChannelKey> findAuxForInstrumentOutput(int instrument, int n,
                                                                     bool stereo) const = 0;
        /** Whether an Aux takes output n: single, as the pair from n, or as the pair from n - 1. */
        virtual bool hasAuxForInstrumentOutput(int instrument, int n) const = 0;
        /** The Aux for that output of the instrument channel with that number; nothing when none can be
            made. */
        virtual std::optional<ChannelKey> createAuxForInstrumentOutput(int instrument, int n,
                                                                       bool stereo) = 0;
        /** Asks to delete the selected channels. */
        virtual void deleteSelectedChannel() = 0;
        /** Selects the channel alone and brings its strip into view. */
        virtual void selectChannelAndReveal(ChannelKey channel) = 0;
    };

    InstrumentOutputs(MixerStrips& mixer, Frame& frame);

    /** The extra stereo output pairs the instrument in the strip's first slot reports. */
    static int extraPairs(const ChannelStrip& instrument);
    /** The menu of an instrument with that many extra pairs. */
    juce::PopupMenu buildMenu(ChannelStrip& instrument, int pairs) const;
    /** Carries out an item of that menu: Aux channels made, selected or offered for deletion. */
    void handleResult(ChannelStrip& instrument, int pairs, int result);
    /** Shows the menu at the strip; nothing when its instrument has no extra outputs. */
    void showMenu(ChannelStrip& instrument);

private:
    MixerStrips& mixer;
    Frame& frame;

    JUCE_DECLARE_WEAK_REFERENCEABLE(InstrumentOutputs)
    JUCE_DECLARE_NON_COPYABLE(InstrumentOutputs)
};
