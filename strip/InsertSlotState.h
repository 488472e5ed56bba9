#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "effects/framework/ui/EffectWindow.h"
#include "strip/ChannelStrip.h"

/** What one insert slot keeps besides its chooser, bypass toggle and effect: its editor window and what
    it remembers, the one-shot flags of a choice, the chooser's build cache and the plug-in load.
    Thread: message */
struct ChannelStrip::InsertSlotState
{
    /** The settings record of the channel whose slots the strip shows: the model's values of the strip,
        or for a second strip of the channel (one playing a running channel of its own) those of the
        strip the model shows the channel through, which its insert operations write. */
    static const ChannelSettings& slotsSettings(const ChannelStrip& strip)
    {
        auto& model = strip.mixer.model();
        const auto key = strip.viewedChannel();
        const MixerModel::ChannelView* shownBy = &strip;
        if (&strip.slotsChannel() != &strip.played())
            if (const auto* first = model.findView(key.first, key.second))
                shownBy = first;
        return model.shownValues(*shownBy).settings;
    }

    std::unique_ptr<EffectWindow> editor;
    /** Where a replaced effect's window stood, and the tick until which a new editor opens there. */
    juce::Point<int> reopenPosition;
    juce::uint32 reopenDeadline = 0;
    /** The choice came from another strip: its effect's editor does not open here. */
    bool noAutoEditor = false;
    /** The user made the current choice through a menu; only then is it spread and remembered. */
    bool userChoice = false;
    /** The slot menu or the effect window bypasses the slot through the model: it says what it did
        itself. */
    bool bypassFromMenu = false;
    /** A strip's own switch asked the model for the slot's bypass: the switch speaks for itself, and
        the strips that follow it show it without a word. */
    bool bypassAsked = false;
    /** The model took the slot's effect out for another: the strip takes the new one in as it shows
        the choice. */
    bool effectArriving = false;
    bool chooserBuilt = false;
    int chooserBuiltId = 0;

    /** The plug-in whose last load failed (not retried while chosen), and the one the slot looks
        "loading" for while the model loads it. */
    int failedPluginId = 0;
    int loadingPluginId = 0;
    /** The plug-in's editor opens as it comes (a choice made in this strip). */
    bool editorOnArrival = false;
    juce::String pendingState, keptState, pluginName;
    std::vector<double> pendingParams;
};
