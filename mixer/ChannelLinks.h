#pragma once

#include <juce_core/juce_core.h>

#include <array>

#include "mixer/ChannelSettings.h"

/** Where a channel sits in its mixer's organisation, as its channel record carries it: its channel
    group, its stack and VCA links, its view marks and the remembered sizes of its effect windows. A
    plain value; the mixer model holds it for every channel. Thread: any (the value); the reader and
    writer: message. */
struct ChannelLinks
{
    /** The channel group; 0 none. */
    int group = 0;
    int stackOf = 0;
    bool stackHead = false;
    int stackParent = 0;
    bool stackCollapsed = false, vstiCollapsed = false;
    int stackPrevOut = 0;
    /** A member's extra outputs from before it was routed to the Sum bus; restored when it leaves. */
    std::array<int, ChannelSettings::numExtraOutputs> stackPrevExtra{};
    bool vcaHead = false;
    int vcaNum = 0, vcaOf = 0;
    bool vcaCollapsed = false, vcaFolder = false;
    bool hidden = false;
    bool padsChannel = false, mediaChannel = false, linkChannel = false;
    /** Remembered content width and height of each insert slot's effect window; 0 none. */
    std::array<int, 2 * ChannelSettings::numInsertSlots> fxWindowSizes{};

    bool operator==(const ChannelLinks&) const = default;

    /** Reads a channel record's links by the writer's rules: a head's values only on a head, numbers
        below 0 as 0. A partial record without "fxWin" keeps the window sizes of `before`. */
    static ChannelLinks fromRecord(const juce::var& record, const ChannelLinks& before);
    static ChannelLinks fromRecord(const juce::var& record) { return fromRecord(record, ChannelLinks()); }
    /** Writes the links but the window sizes into a record: "group" always, every other key only where
        it has something to say (a flag that is set, a number above 0); a key with nothing to say is
        removed. */
    void writeTo(juce::DynamicObject& record) const;
    /** Writes "fxWin" while a window size is known, else removes it; records keep it last. */
    void writeWindowSizesTo(juce::DynamicObject& record) const;
};
