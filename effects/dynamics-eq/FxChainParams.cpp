/*
 * Builds the chain's one flat parameter table and tells from a stored list's length how many kinds
 * it held. A record and its mapping are appended together, so both vectors share one index, and a
 * position is simply the size at that moment: the order of the calls in build is the stored
 * format. Along the way bypassIndex and innerToChain are filled as the way back from a kind to its
 * positions, and storedLayoutKinds counts with them.
 */
#include "effects/dynamics-eq/FxChainParams.h"

#include "effects/dynamics-eq/DynEqEffect.h"

#include <cstring>
#include <memory>

namespace
{
class Builder
{
public:
    explicit Builder(FxChainParams& target) : t(target) {}

    const char* text(const juce::String& s)
    {
        t.texts.push_back(s.toStdString());
        return t.texts.back().c_str();
    }

    void add(const ParamInfo& info, ParamMapping mapping)
    {
        t.records.push_back(info);
        t.mappings.push_back(mapping);
    }

    void bypass(int kind)
    {
        // Must be read before add, while the size is still the new record's position.
        t.bypassIndex[(size_t) kind] = (int) t.records.size();
        add({.name = text(EffectCatalogue::nameAt(kind) + " Bypass"),
             .defaultValue = 1,
             .group = "BYPASS",
             .step = 1,
             .choices = "Off|On"},
            {-1, kind, false});
    }

    /** The kind's inner parameters from..to-1 (to -1: to its end), as described above the list. */
    void mirror(const InsertEffect& fx, int kind, int from, int to = -1)
    {
        auto& toChain = t.innerToChain[(size_t) kind];
        // Sized on the first call only: the Chorus comes here twice, and its second run must keep
        // the positions of the first.
        if (toChain.empty())
            toChain.assign((size_t) fx.numParams(), -1);
        const auto kindName = EffectCatalogue::nameAt(kind);
        const char* group = text(kindName);
        const int end = to < 0 ? fx.numParams() : juce::jmin(to, fx.numParams());
        for (int i = from; i < end; ++i)
        {
            const auto& inner = fx.paramInfo(i);
            // Skipped parameters keep -1 in innerToChain and so are not counted by
            // storedMirrorCount.
            if (i == fx.keySourceParamIndex() || std::strcmp(inner.name, "Toolbar") == 0 ||
                (kind == FxChainParams::eqKind && i == EqLayout::rtaIndex))
                continue;
            // Only name and group get texts of their own; any other text the record points to must
            // outlive the layouts, which are destroyed when build returns.
            auto copy = inner;
            copy.name = text(kindName + " " + inner.name);
            copy.group = group;
            copy.enableParam = -1;
            toChain[(size_t) i] = (int) t.records.size();
            add(copy, {kind, i, false});
        }
    }

private:
    FxChainParams& t;
};

/** How many chain positions the kind takes in a stored list before the Chorus tail was appended. */
int storedMirrorCount(const FxChainParams& p, int kind)
{
    int count = 0;
    const auto& toChain = p.innerToChain[(size_t) kind];
    for (int i = 0; i < (int) toChain.size(); ++i)
        if (toChain[(size_t) i] >= 0 && (kind != FxChainParams::chorusKind || i < FxChainParams::chorusSplit))
            ++count;
    return count;
}

void build(FxChainParams& t)
{
    constexpr int kinds = EffectCatalogue::numKinds;
    std::vector<std::unique_ptr<InsertEffect>> fx;
    for (int k = 0; k < kinds; ++k)
        fx.push_back(createCatalogueLayout(k));

    Builder b(t);
    juce::String slotList = "- Empty -";
    for (int k = 0; k < kinds; ++k)
        slotList << "|" << EffectCatalogue::nameAt(k);
    const char* slotChoices = b.text(slotList);
    // Value 0 is the empty slot, so a value is the kind plus one: 6 in the second slot selects
    // kind 5, the EQ.
    constexpr float slotDefaults[FxChainParams::numSlots] = {2, 6, 5, 0, 0, 0};
    for (int s = 0; s < FxChainParams::numSlots; ++s)
        b.add({.name = b.text("Slot " + juce::String(s + 1)),
               .max = (float) kinds,
               .defaultValue = slotDefaults[s],
               .group = "SLOTS",
               .step = 1,
               .choices = slotChoices},
              {-1, s, false});
    // An empty mapping equals that of the first slot, {-1, 0, false}, so own parameters are told
    // apart by position, not by mapping.
    b.add({.name = "EQ Mode", .group = "STRIP", .step = 1, .choices = "Standard|Dynamic"}, {});
    b.add({.name = "Live", .group = "STRIP", .step = 1, .choices = "Off|On"}, {});
    for (const char* trim : {"In Trim", "Out Trim"})
        b.add({.name = trim,
               .min = -24,
               .max = 24,
               .unit = "dB",
               .decimals = 1,
               .group = "STRIP",
               .step = 0.1f},
              {});
    // Ten records precede these nine, giving positions 10 to 18; the key source then lands on 19
    // and the mirrors start at 20, as the header's constants require.
    for (int k = 0; k < 9; ++k)
        b.bypass(k);
    b.add({.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"}, {});

    for (int k = 0; k < 9; ++k)
        if (fx[(size_t) k] != nullptr)
            b.mirror(*fx[(size_t) k], k, 0);

    t.dynEqFirst = (int) t.records.size();
    for (int k = 0; k < EqLayout::numBands * DynEq::paramsPerBand; ++k)
    {
        const auto& inner = DynEq::table.rows[DynEq::firstDynamicsIndex + k];
        const juce::String name(inner.name);
        const int blank = name.indexOfChar(' ');
        auto copy = inner;
        copy.name = b.text("EQ Band " + juce::String(k / DynEq::paramsPerBand + 1) + " " +
                           (blank >= 0 ? name.substring(blank + 1) : juce::String()));
        copy.group = "EQ";
        copy.enableParam = -1;
        // Not entered in innerToChain; these are reached from dynEqFirst.
        b.add(copy, {FxChainParams::eqKind, k, true});
    }

    // All later Bypasses precede the later mirrors, so one more kind shifts those mirrors up by
    // one.
    for (int k = 9; k < kinds; ++k)
        b.bypass(k);
    for (int k = 9; k < kinds; ++k)
        if (fx[(size_t) k] != nullptr)
            b.mirror(*fx[(size_t) k], k, 0, k == FxChainParams::chorusKind ? FxChainParams::chorusSplit : -1);
    if (fx[FxChainParams::chorusKind] != nullptr)
        b.mirror(*fx[FxChainParams::chorusKind], FxChainParams::chorusKind, FxChainParams::chorusSplit);
}
} // namespace

int FxChainParams::storedLayoutKinds(int count) const noexcept
{
    if (count == (int) records.size())
        return -1;
    // The records before kind 9's Bypass. If kind 9 mirrors four parameters, a count five above
    // this returns 10.
    int size = bypassIndex[9];
    for (int kind = 9; kind < EffectCatalogue::numKinds - 1; ++kind)
    {
        size += 1 + storedMirrorCount(*this, kind);
        if (size == count)
            return kind + 1;
    }
    return -1;
}

const FxChainParams& fxChainParams()
{
    static const FxChainParams table = []
    {
        FxChainParams t;
        build(t);
        // Moved or elided, never copied: a copy's records would still point into the original's
        // texts.
        return t;
    }();
    return table;
}
