/*
 * Pins the parameter tables of several effects, so that a changed name, range, default or position
 * fails a test. Three effects are compared row by row with tables written out here, which shows
 * exactly which field moved. Six more are reduced to one hash each, which covers more fields but
 * only tells that something changed. A parameter is addressed by its index, so the order of the
 * rows matters as much as their content.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectRegistry.h"
#include "support/RenderHash.h"

#include <cstdint>
#include <string>
#include <utility>

namespace
{
// The tables fill this struct by position, so a field added or moved here shifts the values in
// each of them.
struct Row
{
    std::string name;
    float min, max, defaultValue;
    std::string unit;
    float centre;
    int decimals;
    std::string group;
    float step;
    std::string choices; // empty: none
};

// Compares one effect with its table; keyIndex is the expected index of the key source parameter,
// or -1 for an effect without one.
void expectTable(int typeId, const std::vector<Row>& rows, int keyIndex)
{
    auto fx = createEffect(typeId);
    ASSERT_NE(fx, nullptr);
    // The counts must agree before the loop, which uses one index for both the effect and the
    // rows. A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(fx->numParams(), (int) rows.size());
    EXPECT_EQ(fx->keySourceParamIndex(), keyIndex);
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto& r = rows[(size_t) i];
        const auto& p = fx->paramInfo(i);
        SCOPED_TRACE(testing::Message() << fx->name() << " #" << i << " " << r.name);
        EXPECT_EQ(p.name, r.name);
        EXPECT_EQ(p.min, r.min);
        EXPECT_EQ(p.max, r.max);
        EXPECT_EQ(p.defaultValue, r.defaultValue);
        // Row has no column for this field, nor for enableParam below: they must have the same
        // value in each row of these tables.
        EXPECT_EQ(p.spare, 0.0f);
        EXPECT_EQ(p.unit, r.unit);
        EXPECT_EQ(p.centre, r.centre);
        EXPECT_EQ(p.decimals, r.decimals);
        EXPECT_EQ(p.group, r.group);
        EXPECT_EQ(p.step, r.step);
        // A null pointer means no choices and is turned into an empty string first, since a
        // std::string must not be built from null.
        EXPECT_EQ(p.choices == nullptr ? std::string() : std::string(p.choices), r.choices);
        EXPECT_EQ(p.enableParam, -1);
        // The value the audio thread reads is the atomic slot of the same index.
        fx->setParam(i, r.max);
        EXPECT_EQ(fx->params[i].load(), r.max);
    }
}
} // namespace

TEST(ParamTables, Gate)
{
    // The first argument is the effect's type id and the last the position of the "Key Source"
    // row, counted from 0.
    expectTable(2,
                {{"Threshold", -80, 0, -40, "dB", -40, 1, "GATE", 0, ""},
                 {"Range", -80, 0, -80, "dB", -30, 1, "GATE", 0, ""},
                 {"Hyst", 0, 12, 4, "dB", 0, 1, "GATE", 0, ""},
                 {"Attack", 0.1f, 50, 0.5f, "ms", 2, 1, "TIMING", 0.1f, ""},
                 {"Hold", 0, 500, 50, "ms", 80, 1, "TIMING", 0.1f, ""},
                 {"Release", 5, 2000, 150, "ms", 200, 1, "TIMING", 0.1f, ""},
                 {"Lookahead", 0, 10, 1, "ms", 0, 1, "TIMING", 0.1f, ""},
                 {"Key HP", 20, 2000, 20, "Hz", 200, 0, "KEY", 0, ""},
                 {"Key LP", 1000, 20000, 20000, "Hz", 8000, 0, "KEY", 0, ""},
                 {"Key Listen", 0, 1, 0, "", 0, 0, "KEY", 1, "Off|On"},
                 {"Key Source", 0, 6000, 0, "", 0, 0, "KEY", 1, "@key"},
                 {"Live Mode", 0, 1, 0, "", 0, 0, "LOOK-AHEAD", 1, "Follow|Always on"}},
                10);
}

TEST(ParamTables, Compressor)
{
    // Here "Key Source" is the last of ten rows, so its index is 9.
    expectTable(4,
                {{"Threshold", -60, 0, -18, "dB", -24, 1, "DYNAMICS", 0, ""},
                 {"Ratio", 1, 20, 4, ":1", 4, 1, "DYNAMICS", 0, ""},
                 {"Knee", 0, 24, 6, "dB", 0, 1, "DYNAMICS", 0, ""},
                 {"Attack", 0.1f, 200, 10, "ms", 10, 1, "TIMING", 0.1f, ""},
                 {"Release", 5, 2000, 120, "ms", 150, 1, "TIMING", 0.1f, ""},
                 {"Makeup", 0, 24, 0, "dB", 0, 1, "OUTPUT", 0, ""},
                 {"Mix", 0, 100, 100, "%", 0, 0, "OUTPUT", 0, ""},
                 {"Key HP", 20, 2000, 20, "Hz", 200, 0, "KEY", 0, ""},
                 {"Key Listen", 0, 1, 0, "", 0, 0, "KEY", 1, "Off|On"},
                 {"Key Source", 0, 6000, 0, "", 0, 0, "KEY", 1, "@key"}},
                9);
}

TEST(ParamTables, Eq)
{
    const std::string slopes = "12 dB/oct|24 dB/oct|36 dB/oct|48 dB/oct";
    // Builds the four rows of one band in the order On, Freq, Gain, Q, so a band's gain is its
    // first index plus 2. Bands are numbered from 1 in the names.
    auto band = [](int b, float freq, float q)
    {
        const std::string p = "B" + std::to_string(b) + " ";
        const std::string g = "BAND " + std::to_string(b);
        return std::vector<Row>{{p + "On", 0, 1, 1, "", 0, 0, g, 1, ""},
                                {p + "Freq", 20, 20000, freq, "Hz", 1000, 0, g, 0, ""},
                                {p + "Gain", -18, 18, 0, "dB", 0, 1, g, 0, ""},
                                {p + "Q", 0.1f, 10, q, "", 1, 2, g, 0, ""}};
    };
    // The shape is kept apart from the band's other rows, because it does not follow them in the
    // table.
    auto shape = [](int b, float def) {
        return Row{"B" + std::to_string(b) + " Shape", 0, 2, def, "", 0, 0,
                   "BAND " + std::to_string(b),        1, ""};
    };
    // The two filters take indices 0 to 5, and band 1 starts at 6.
    std::vector<Row> rows = {{"HP On", 0, 1, 0, "", 0, 0, "HPF", 1, ""},
                             {"HP Freq", 20, 20000, 30, "Hz", 632, 0, "HPF", 0, ""},
                             {"HP Slope", 0, 3, 0, "", 0, 0, "HPF", 1, slopes},
                             {"LP On", 0, 1, 0, "", 0, 0, "LPF", 1, ""},
                             {"LP Freq", 20, 20000, 16000, "Hz", 632, 0, "LPF", 0, ""},
                             {"LP Slope", 0, 3, 0, "", 0, 0, "LPF", 1, slopes}};
    auto append = [&rows](const std::vector<Row>& more)
    { rows.insert(rows.end(), more.begin(), more.end()); };
    append(band(1, 80, 0.71f));
    append(band(2, 250, 1));
    append(band(3, 800, 1));
    append(band(4, 2500, 1));
    rows.push_back({"Out Gain", -12, 12, 0, "dB", 0, 1, "OUTPUT", 0, ""});
    // Bands 1 to 4 fill 6 to 21, the output gain is 22 and these shapes are 23 to 26. Bands 5 and
    // 6 therefore start at 27 and 31, and a band's index cannot be worked out from its number by
    // one multiplication.
    append({shape(1, 1), shape(2, 0), shape(3, 0), shape(4, 0)});
    append(band(5, 6000, 1));
    append(band(6, 12000, 0.71f));
    append({shape(5, 0), shape(6, 2)});
    rows.push_back({"RTA", 0, 1, 1, "", 0, 0, "OUTPUT", 1, ""});
    // The equalizer has no key input, hence -1.
    expectTable(3, rows, -1);
}

// The tables of the effects whose shared rows come from their family's common part, each held to one
// fingerprint of every field of every row, so that moving a row into that part keeps what presets, scenes
// and editors see.
TEST(ParamTables, TheFamiliesWithSharedRowsKeepEveryField)
{
    // The terminating zero is hashed too, so "ab" followed by "c" differs from "a" followed by
    // "bc". A null pointer gets a text of its own and so differs from an empty string.
    auto text = [](RenderHash::Hasher& h, const char* s)
    {
        const std::string t = s == nullptr ? std::string("<none>") : std::string(s);
        h.add(t.data(), t.size() + 1);
    };
    const std::pair<int, uint64_t> expected[] = {
        {EffectTypeId::compander, 0x4e69efa256b4fca6ull}, {EffectTypeId::expander, 0x5c5d5fd114785eb6ull},
        {EffectTypeId::autoPan, 0x99de0219c99c94ffull},   {EffectTypeId::tremolo, 0x48c49dd3c691b915ull},
        {EffectTypeId::flanger, 0x68901270b90e4ad3ull},   {EffectTypeId::phaser, 0x87d7b2fdc348d2aaull},
    };
    for (const auto& [typeId, fingerprint] : expected)
    {
        auto fx = createEffect(typeId);
        ASSERT_NE(fx, nullptr);
        // Each effect starts with a new hasher, so a change in one does not disturb the
        // fingerprints of the others.
        RenderHash::Hasher h;
        for (int i = 0; i < fx->numParams(); ++i)
        {
            const auto& p = fx->paramInfo(i);
            text(h, p.name);
            text(h, p.unit);
            text(h, p.group);
            text(h, p.choices);
            // The order of the fields is part of the fingerprint: reordering this list, or adding
            // to it, changes all the expected values.
            for (float x : {p.min, p.max, p.defaultValue, p.spare, p.centre, p.step})
                h.add(x);
            // enableValue is covered here although the row-by-row comparison leaves it out.
            for (int x : {p.decimals, p.enableParam, p.enableValue})
                h.add(x);
        }
        // A failure prints the hash that was found, ready to replace the expected one when a table
        // was changed on purpose.
        EXPECT_EQ(h.value, fingerprint) << fx->name() << ": 0x" << std::hex << h.value;
    }
}
