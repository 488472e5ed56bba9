#pragma once

#include "effects/framework/EffectCatalogue.h"
#include "effects/framework/ParamInfo.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

/** What one position of the FX Chain's parameter list drives. */
struct ParamMapping
{
    /** -1 for the chain's own parameters. */
    int kind = -1;
    /** The inner parameter; for own parameters the slot number, the kind of a Bypass, or 0. */
    int innerIndex = 0;
    /** One of the 36 "EQ Band" positions, which drive the dynamic EQ's parameter 38 + innerIndex. */
    bool dynEqExtra = false;
};

/** The FX Chain's flat parameter list, one per process: its own parameters, the mirrored parameters of
    every catalogue kind, the dynamic EQ's band settings and a Bypass per kind. Scenes and presets store
    a chain by these positions, so the order only ever grows at the end. */
struct FxChainParams
{
    static constexpr int numSlots = 6;
    static constexpr int eqModeIndex = 6;
    static constexpr int liveIndex = 7;
    static constexpr int inTrimIndex = 8;
    static constexpr int outTrimIndex = 9;
    static constexpr int keySourceIndex = 19;
    static constexpr int firstMirrorIndex = 20;
    /** The kind whose parameters from this inner index on were appended at the very end. */
    static constexpr int chorusKind = 14;
    static constexpr int chorusSplit = 8;
    static constexpr int eqKind = 5;

    std::vector<ParamInfo> records;
    std::vector<ParamMapping> mappings;
    std::array<int, EffectCatalogue::numKinds> bypassIndex{};
    std::array<std::vector<int>, EffectCatalogue::numKinds> innerToChain;
    int dynEqFirst = 0;
    /** Number of kinds a stored list of this many parameters held; -1 for the current count or a size
        that no earlier list had. */
    int storedLayoutKinds(int count) const noexcept;

    /** Texts the records point to; a deque never moves them. */
    std::deque<std::string> texts;
};

/** The shared list, built on first use (thread-safe) and kept until exit. Thread: any. */
const FxChainParams& fxChainParams();
