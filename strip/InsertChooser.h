#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/EffectTypes.h"

#include <vector>

/** What an insert slot's chooser offers: "- Empty -", the built-in effects (in one list or grouped by
    section) and the plug-in host's sections; the strip fills each slot's menu from it
    (ChannelStrip::fillInsertChooser). Thread: message */
class InsertChooser
{
public:
    static constexpr int emptyId = 1;
    static constexpr int channelStripId = EffectTypeId::channelStrip;
    static constexpr int fxChainId = EffectTypeId::fxChain;
    static constexpr int searchDefaultId = 0x3FFFFF04;

    struct Entry
    {
        int typeId;
        const char* name;
    };
    /** The built-in effects in menu order, by the names the menu shows: the chooser rows of the effect
        type table. */
    static const std::vector<Entry>& builtInEntries();
    /** The menu section of an effect's displayed name: its registry group, else its category, else
        "Utility". */
    static juce::String menuGroup(const juce::String& displayedName);
    /** The section names in the order of their translated texts, case ignored. */
    static juce::StringArray menuSections();
};
