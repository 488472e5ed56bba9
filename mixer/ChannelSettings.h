#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class InsertEffect;

/** The settings record of one channel: everything its strip lets the user set about its signal path,
    the unit that presets, scenes, the clipboard and undo copy, compare, store and restore. A plain value,
    held by the mixer model in the channel record's "settings" object and shown by the channel's strip.
    Thread: any (the value); the reader and writer: message. */
struct ChannelSettings
{
    static constexpr int numInsertSlots = 4;
    static constexpr int numSendSlots = 4;
    static constexpr int numExtraAppSources = 7;
    static constexpr int numExtraInputs = 15;
    static constexpr int numExtraOutputs = 7;
    /** Stored values per insert slot that a reader keeps at most: the parameter capacity of an effect
        and room for any extra state, so a hostile file cannot make the reader allocate without bound. */
    static constexpr int maxStoredInsertValues = 65536;

    /** The side-chain drive of one strip filter. */
    struct FilterSc
    {
        /** The channel whose level moves the filter, as the side-chain source list numbers it; 0 none. */
        int src = 0;
        /** Percent of `range`; positive moves the cutoff up while the source is loud. -100..100. */
        double amount = 0.0;
        /** Largest move in octaves, 0.5..6. */
        double range = 3.0;
        /** Source level in dB below which the filter stays; the full move is 12 dB above. -60..0. */
        double thresh = -34.0;
        double attack = 15.0;
        double release = 400.0;

        bool operator==(const FilterSc&) const = default;
    };

    int inputId = 1;
    /** -1 none, 0xFFFFFF1 sample pads, 0xFFFFFF2 media player, else a captured application's hash. */
    std::array<int, numExtraAppSources> extraAppHashes = filled<numExtraAppSources>(-1);
    std::array<int, numExtraInputs> extraInputIds{};
    bool appMono = false;
    double inputGain = 0.0;
    /** Empty none, "*" all ports, else one MIDI input device's identifier. */
    juce::String midiPort;
    int midiChannel = 0;
    bool phase = false;
    double hpf = 20.0;
    double lpf = 20000.0;
    FilterSc hpfSc;
    FilterSc lpfSc;
    int outputId = 1;
    std::array<int, numExtraOutputs> outputExtra{};
    double panValue = 0.0;
    double panWidth = 100.0;
    /** 0 Balance, 1 Stereo Pan. */
    int panMode = 0;
    double fader = 0.0;
    /** 0 input, 1 pre fader, 2 post fader. */
    int meterSrc = 2;
    /** 1 empty, 2..0x3FFFFFFF a built-in effect type, from 0x40000000 a hosted plug-in. */
    std::array<int, numInsertSlots> insertId = filled<numInsertSlots>(1);
    std::array<bool, numInsertSlots> insertBypassed{};
    /** Parameter values in the effect's order, then its extra state or, for an effect without extra
        state, its 7 extra key sources (the form older readers know). */
    std::array<std::vector<double>, numInsertSlots> insertParams;
    /** Parameter count when insertParams was stored; 0 not recorded. */
    std::array<int, numInsertSlots> insertNp{};
    /** A hosted plug-in's state as the framework's memory-block text, or a "#ps:" key. */
    std::array<juce::String, numInsertSlots> insertPluginState;
    std::array<juce::String, numInsertSlots> insertPluginName;
    std::array<juce::String, numInsertSlots> insertPresetName;
    /** The 7 extra key sources (-1..6000, -1 unset) of an effect with a key-source parameter when any is
        set, whether or not it has extra state; empty otherwise. Read before the ones after the
        parameters. */
    std::array<std::vector<int>, numInsertSlots> insertKeys;
    /** In the send picker's numbering; 1 none. */
    std::array<int, numSendSlots> sendId = filled<numSendSlots>(1);
    std::array<double, numSendSlots> sendLevel = filled<numSendSlots>(-96.0);
    std::array<bool, numSendSlots> sendPre{};
    std::array<bool, numSendSlots> sendMuted{};

    bool operator==(const ChannelSettings&) const = default;

    using EffectFactory = std::function<std::unique_ptr<InsertEffect>(int typeId)>;

    /** The stored form: a new object with every key. Thread: message. */
    static juce::var toVar(const ChannelSettings& settings);
    /** Reads a stored form: each key only when its type fits, numbers clamped, anything unusable left at
        its default; older data converted. Never fails. Thread: message. */
    static ChannelSettings fromVar(const juce::var& tree);
    /** The same with the effect factory that the note-order conversion asks. */
    static ChannelSettings fromVar(const juce::var& tree, const EffectFactory& makeEffect);
    /** Lays the keys of a partial stored form over a whole one. Inserts' values given without key
        sources of their own (as older data gives them) take none of those they replace along. */
    static void layPartOver(juce::DynamicObject& stored, const juce::var& part);

private:
    template <int n, typename T> static std::array<T, (size_t) n> filled(T value)
    {
        std::array<T, (size_t) n> a;
        a.fill(value);
        return a;
    }
};
