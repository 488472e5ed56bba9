/*
 * Checks how a strip's settings are written to a value tree and read back from one that may be
 * old, incomplete or malformed. Writing puts out fixed keys in a fixed order, with markers for the
 * format among them. Reading falls back to a default or a limit where a value does not fit its
 * field. Two markers decide whether older data is converted: faderMin for the lowest level and
 * noteOrder for stored note lengths. Short JSON texts cover ordinary input, while a tree built by
 * hand carries values that JSON cannot express, such as NaN and infinity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "strip/ChannelStrip.h"
#include "support/TableEffect.h"

using Settings = ChannelStrip::Settings;

namespace
{
juce::var parse(const char* json)
{
    auto v = juce::JSON::parse(juce::String(json));
    // A text that does not parse is reported here, because reading it would quietly give the
    // defaults and could let a case pass for the wrong reason.
    EXPECT_TRUE(v.isObject()) << json;
    return v;
}

Settings read(const char* json)
{
    return ChannelStrip::settingsFromVar(parse(json));
}

/** A record in which every field differs from its default. */
Settings everyFieldSet()
{
    // The values lie inside the ranges the reader accepts, as a clamped one would come back
    // changed and break the round trip. Some sit right on a limit, such as 8999 for a send id.
    Settings s;
    s.inputId = 2005;
    // The -1 marks a free slot between used ones, so a reader that closed the gap would be caught.
    s.extraAppHashes = {0x0FFFFFF1, 0x0FFFFFF2, 1234567, -1, 5, 6, 7};
    for (int i = 0; i < 15; ++i)
        s.extraInputIds[(size_t) i] = 100 + i;
    s.appMono = true;
    s.inputGain = -7.5;
    s.midiPort = "hw:1,0,0";
    s.midiChannel = 9;
    s.phase = true;
    s.hpf = 120.5;
    s.lpf = 9000.25;
    s.hpfSc = {12, -40.0, 2.5, -20.0, 30.0, 800.0};
    s.lpfSc = {301, 55.0, 5.5, -10.0, 2.0, 20.0};
    s.outputId = 14;
    s.outputExtra = {2, 3, 0, 4, 0, 0, 1009};
    s.panValue = -33.0;
    s.panWidth = 40.0;
    s.panMode = 1;
    s.fader = -12.3;
    s.meterSrc = 0;
    s.insertId = {2, 1, 0x40000010, 4};
    s.insertBypassed = {true, false, true, false};
    s.insertParams[0] = {-40.0, 1.5, 0.25};
    s.insertParams[2] = {3.0};
    s.insertParams[3] = {0.5, -1.0, 7.0, 1e-9};
    s.insertNp = {3, 0, 1, 2};
    s.insertPluginState[2] = "12.VC0AAAAAAAAAAAAAAAA";
    s.insertPluginName[2] = "Hosted One";
    s.insertPresetName = {"Tight", "", "Preset A", "B"};
    // Seven entries is the full length. The reader fills a shorter list with -1 unless it is
    // empty, so a shorter one would not come back equal.
    s.insertKeys[3] = {-1, 5001, -1, -1, 6000, 0, -1};
    s.sendId = {2, 6009, 1, 8999};
    s.sendLevel = {-10.0, 12.0, -96.0, -60.0};
    s.sendPre = {true, false, false, true};
    s.sendMuted = {false, true, true, false};
    return s;
}
} // namespace

TEST(ChannelStripSettings, WritesEveryKeyInItsOrderWithTheConstantMarkers)
{
    const auto v = ChannelStrip::settingsToVar(Settings{});
    // The property set keeps the order of insertion, so comparing by index checks the order as
    // well as the names.
    const auto& props = v.getDynamicObject()->getProperties();
    const char* keys[] = {"version",
                          "noteOrder",
                          "inputId",
                          "extraAppHashes",
                          "extraInputIds",
                          "appMono",
                          "inputGain",
                          "midiPort",
                          "midiChannel",
                          "phase",
                          "hpf",
                          "lpf",
                          "hpfSc",
                          "lpfSc",
                          "outputId",
                          "outputExtra",
                          "panValue",
                          "panWidth",
                          "panMode",
                          "fader",
                          "faderMin",
                          "meterSrc",
                          "insertId",
                          "insertBypassed",
                          "insertParams",
                          "insertNp",
                          "fmt",
                          "insertPluginName",
                          "insertPresetName",
                          "insertPluginState",
                          "insertKeys",
                          "sendId",
                          "sendLevel",
                          "sendPre",
                          "sendMuted"};
    // Fatal, because the loop below reads 35 entries by index.
    ASSERT_EQ(props.size(), 35);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(props.getName(i).toString(), keys[i]) << i;
    EXPECT_EQ((int) v["version"], 1);
    EXPECT_EQ((int) v["noteOrder"], 1);
    EXPECT_EQ((int) v["fmt"], 2);
    // Tells the reader that levels already use the -96 floor. Without it, a send that really
    // stands at -60 would be moved on reading.
    EXPECT_EQ((double) v["faderMin"], -96.0);
    EXPECT_EQ(v["extraAppHashes"].size(), 7);
    EXPECT_EQ(v["extraInputIds"].size(), 15);
    EXPECT_EQ(v["outputExtra"].size(), 7);
    EXPECT_EQ(v["insertParams"].size(), 4);
    EXPECT_EQ(v["insertParams"][0].size(), 0);
    EXPECT_EQ(v["insertKeys"].size(), 4);
    EXPECT_EQ(v["insertKeys"][0].size(), 0);
    EXPECT_EQ(v["sendMuted"].size(), 4);
    const char* scKeys[] = {"src", "amount", "range", "thresh", "attack", "release"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(v["lpfSc"].getDynamicObject()->getProperties().getName(i).toString(), scKeys[i]);
}

TEST(ChannelStripSettings, EveryFieldSurvivesTheValueTreeAndItsJsonText)
{
    const auto original = everyFieldSet();
    const auto tree = ChannelStrip::settingsToVar(original);
    EXPECT_EQ(ChannelStrip::settingsFromVar(tree), original);

    // The text is a separate step because numbers such as 1e-9 and 9000.25 must also survive being
    // printed and parsed.
    const auto text = juce::JSON::toString(tree);
    EXPECT_EQ(ChannelStrip::settingsFromVar(juce::JSON::parse(text)), original);

    EXPECT_EQ(ChannelStrip::settingsFromVar(ChannelStrip::settingsToVar(Settings{})), Settings{});
}

TEST(ChannelStripSettings, WhatIsNoObjectOrAnEmptyObjectReadsAsTheDefaults)
{
    const juce::var notObjects[] = {juce::var(), juce::var(3), juce::var("settings"),
                                    juce::var(juce::Array<juce::var>{1, 2})};
    for (const auto& v : notObjects)
        EXPECT_EQ(ChannelStrip::settingsFromVar(v), Settings{}) << v.toString();
    EXPECT_EQ(read("{}"), Settings{});
}

TEST(ChannelStripSettings, ReadsEachKeyOnlyWhenItsTypeFitsAndClampsIt)
{
    struct Case
    {
        const char* json;
        std::function<bool(const Settings&)> holds;
    };
    // The fields differ in how strict they are. A gain given as text is refused and stays at 0,
    // and phase takes true but not 1, while appMono accepts 1. An input id of 2.0 is refused
    // because it is not stored as an integer, yet extra outputs accept the text "5" and cut 2.7 to
    // 2. In a side-chain object, fields that are missing keep their defaults beside the one that
    // is given.
    const Case cases[] = {
        {R"({"inputGain": 3})", [](const Settings& s) { return s.inputGain == 3.0; }},
        {R"({"inputGain": "3"})", [](const Settings& s) { return s.inputGain == 0.0; }},
        {R"({"inputGain": 40.5})", [](const Settings& s) { return s.inputGain == 6.0; }},
        {R"({"phase": 1})", [](const Settings& s) { return !s.phase; }},
        {R"({"phase": true})", [](const Settings& s) { return s.phase; }},
        {R"({"appMono": 1})", [](const Settings& s) { return s.appMono; }},
        {R"({"inputId": 2.0})", [](const Settings& s) { return s.inputId == 1; }},
        {R"({"inputId": -4})", [](const Settings& s) { return s.inputId == -4; }},
        {R"({"extraInputIds": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20]})",
         [](const Settings& s) { return s.extraInputIds[14] == 15 && s.extraInputIds[0] == 1; }},
        {R"({"extraInputIds": [7, 2.0, 9]})",
         [](const Settings& s)
         {
             // The refused 2.0 becomes 0 in its own place, so 9 stays at index 2 and does not move
             // up.
             return s.extraInputIds[0] == 7 && s.extraInputIds[1] == 0 && s.extraInputIds[2] == 9 &&
                    s.extraInputIds[3] == 0;
         }},
        {R"({"extraAppHashes": ["x", 268435441]})",
         [](const Settings& s) { return s.extraAppHashes[0] == -1 && s.extraAppHashes[1] == 0x0FFFFFF1; }},
        {R"({"outputExtra": [-3, "5", 2.7]})", [](const Settings& s)
         { return s.outputExtra[0] == 0 && s.outputExtra[1] == 5 && s.outputExtra[2] == 2; }},
        {R"({"insertId": [0, -5, 40]})",
         [](const Settings& s) {
             // Ids below 1 are raised to 1, which is also what the missing fourth slot gets.
             return s.insertId == std::array<int, 4>{1, 1, 40, 1};
         }},
        {R"({"insertId": [99999999999]})", [](const Settings& s) { return s.insertId[0] == 2147483647; }},
        {R"({"sendId": [9400]})", [](const Settings& s) { return s.sendId[0] == 8999; }},
        {R"({"sendId": [0, -2, 3]})",
         [](const Settings& s) {
             return s.sendId == std::array<int, 4>{1, 1, 3, 1};
         }},
        {R"({"midiChannel": 20})", [](const Settings& s) { return s.midiChannel == 16; }},
        {R"({"midiChannel": -3})", [](const Settings& s) { return s.midiChannel == 0; }},
        {R"({"midiPort": 5})", [](const Settings& s) { return s.midiPort.isEmpty(); }},
        {R"({"midiPort": "*"})", [](const Settings& s) { return s.midiPort == "*"; }},
        {R"({"panMode": 5})", [](const Settings& s) { return s.panMode == 1; }},
        {R"({"panMode": -5})", [](const Settings& s) { return s.panMode == 0; }},
        {R"({"panValue": -250, "panWidth": 300})",
         [](const Settings& s) { return s.panValue == -100.0 && s.panWidth == 100.0; }},
        {R"({"meterSrc": 7})", [](const Settings& s) { return s.meterSrc == 2; }},
        {R"({"meterSrc": -1})", [](const Settings& s) { return s.meterSrc == 0; }},
        {R"({"hpf": 5})", [](const Settings& s) { return s.hpf == 20.0; }},
        {R"({"lpf": 30000})", [](const Settings& s) { return s.lpf == 20000.0; }},
        {R"({"fader": 9, "faderMin": -96})", [](const Settings& s) { return s.fader == 6.0; }},
        {R"({"sendLevel": [40, -200, "x"], "faderMin": -96})",
         [](const Settings& s) {
             // 40 and -200 are held to the range from -96 to 12. The text reads as 0, whereas the
             // missing fourth entry keeps the default of -96.
             return s.sendLevel == std::array<double, 4>{12.0, -96.0, 0.0, -96.0};
         }},
        {R"({"insertNp": [-3, 12]})",
         [](const Settings& s) { return s.insertNp[0] == 0 && s.insertNp[1] == 12; }},
        {R"({"insertPluginName": [12, "Synth"]})",
         [](const Settings& s) { return s.insertPluginName[0] == "12" && s.insertPluginName[1] == "Synth"; }},
        {R"({"hpfSc": {"amount": 150}})", [](const Settings& s)
         { return s.hpfSc == ChannelStrip::FilterScSettings{0, 100.0, 3.0, -34.0, 15.0, 400.0}; }},
        {R"({"lpfSc": {"src": 9000, "range": 0.1, "thresh": 4, "attack": 0, "release": 1e9}})",
         [](const Settings& s)
         { return s.lpfSc == ChannelStrip::FilterScSettings{4999, 0.0, 0.5, 0.0, 1.0, 3000.0}; }},
        {R"({"hpfSc": 3})", [](const Settings& s) { return s.hpfSc == ChannelStrip::FilterScSettings{}; }},
        {R"({"insertKeys": [[7000, -5, "x", 12.7], [], 3, [1,2,3,4,5,6,7,8,9]]})",
         [](const Settings& s)
         {
             // 7000 falls to 6000, -5 and the text become -1, 12.7 is cut to 12, and -1 fills the
             // list up to seven entries. An empty list is not filled, a number in place of a list
             // gives an empty one, and nine entries are cut to seven.
             return s.insertKeys[0] == std::vector<int>{6000, -1, -1, 12, -1, -1, -1} &&
                    s.insertKeys[1].empty() && s.insertKeys[2].empty() &&
                    s.insertKeys[3] == std::vector<int>{1, 2, 3, 4, 5, 6, 7};
         }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(read(c.json))) << c.json;
}

TEST(ChannelStripSettings, DataFromBeforeTheMinus96FloorMovesTheOldFloorDown)
{
    // Without a faderMin marker the data counts as older, so exactly -60 becomes -96. A level of
    // -59.9 lies just above the old floor and stays.
    auto s = read(R"({"fader": -60, "sendLevel": [-60, -10, -59.9, -96]})");
    EXPECT_EQ(s.fader, -96.0);
    EXPECT_EQ(s.sendLevel, (std::array<double, 4>{-96.0, -10.0, -59.9, -96.0}));
    EXPECT_DOUBLE_EQ(read(R"({"fader": -59.9})").fader, -59.9);

    // A numeric marker turns the conversion off, even when it names -60 itself.
    s = read(R"({"fader": -60, "sendLevel": [-60], "faderMin": -60})");
    EXPECT_EQ(s.fader, -60.0);
    EXPECT_EQ(s.sendLevel[0], -60.0);
    // A marker that is not a number does not count.
    EXPECT_EQ(read(R"({"fader": -60, "faderMin": "-96"})").fader, -96.0);
}

TEST(ChannelStripSettings, DataFromBeforeTheShortNoteLengthsShiftsStoredNoteChoices)
{
    // Makes an effect for type 77 and returns an empty pointer for other types, which the reader
    // has to cope with for the last insert.
    const auto factory = [](int typeId) -> std::unique_ptr<InsertEffect>
    {
        if (typeId != 77)
            return {};
        // The first Note list has two short lengths ahead of 1/32, so an index stored before they
        // existed must go up by 2. The second starts at 1/32 and shows that the parameter's name
        // alone causes no shift.
        return std::make_unique<TableEffect>(
            77, "Synced",
            std::vector<TableEffect::Param>{
                {.name = "Mix", .max = 100.0f},
                {.name = "Note", .max = 21.0f, .step = 1.0f, .choices = "1/128|1/64|1/32|1/16T"},
                {.name = "Note", .max = 21.0f, .step = 1.0f, .choices = "1/32|1/16T"},
            });
    };
    const auto tree = parse(R"({"insertId": [77, 77, 1073741825, 55],
                                "insertParams": [[5, 5, 5], [50, 20], [5, 5], [5, 5]]})");
    auto s = ChannelStrip::settingsFromVar(tree, factory);
    EXPECT_EQ(s.insertParams[0], (std::vector<double>{5.0, 7.0, 5.0}));
    // 20 + 2 would be 22, which is held to the parameter's maximum of 21.
    EXPECT_EQ(s.insertParams[1], (std::vector<double>{50.0, 21.0}));
    // A hosted plug-in and a type the factory does not make are left alone.
    EXPECT_EQ(s.insertParams[2], (std::vector<double>{5.0, 5.0}));
    EXPECT_EQ(s.insertParams[3], (std::vector<double>{5.0, 5.0}));

    // `tree` refers to this object and holds no copy, so the next read sees the marker and returns
    // the same numbers unshifted.
    tree.getDynamicObject()->setProperty("noteOrder", 1);
    s = ChannelStrip::settingsFromVar(tree, factory);
    EXPECT_EQ(s.insertParams[0], (std::vector<double>{5.0, 5.0, 5.0}));
}

TEST(ChannelStripSettings, AHostileTreeIsClampedFieldByFieldWithoutUnboundedCopies)
{
    auto* o = new juce::DynamicObject();
    // The var shares ownership of the object, so `o` stays usable for as long as `tree` lives and
    // needs no delete.
    const juce::var tree(o);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    o->setProperty("inputGain", nan);
    o->setProperty("hpf", inf);
    o->setProperty("lpf", -inf);
    o->setProperty("fader", nan);
    // With the marker set, the levels checked below come from clamping and not from the floor
    // conversion.
    o->setProperty("faderMin", -96.0);
    o->setProperty("panValue", nan);
    // The lower 32 bits of this number are zero, so narrowing it before limiting it would give 0.
    // The expected 16 shows that the limit is applied to the full value; inputId and panMode check
    // the same.
    o->setProperty("midiChannel", (juce::int64) 1 << 40);
    o->setProperty("inputId", (juce::int64) -1 << 40);
    o->setProperty("panMode", (juce::int64) 1 << 40);
    juce::Array<juce::var> levels{nan, 1e300, -inf, juce::var(juce::Array<juce::var>{1})};
    o->setProperty("sendLevel", levels);
    o->setProperty("sendId", juce::Array<juce::var>{1e300, nan, -1e300});
    auto* sc = new juce::DynamicObject();
    sc->setProperty("src", 1e300);
    sc->setProperty("amount", nan);
    sc->setProperty("release", juce::Array<juce::var>{5});
    o->setProperty("hpfSc", juce::var(sc));

    juce::Array<juce::var> many;
    many.resize(200000);
    // `resize` adds void entries, so they are filled with a number that insertParams can hold. For
    // extraInputIds 0.5 is no integer and gives 0.
    for (auto& e : many)
        e = 0.5;
    juce::Array<juce::var> slots{juce::var(many), juce::var(many), "no list", 7};
    o->setProperty("insertParams", slots);
    o->setProperty("extraInputIds", many);
    o->setProperty("insertId", juce::Array<juce::var>{nan, inf, juce::var(many)});

    const auto s = ChannelStrip::settingsFromVar(tree);
    EXPECT_EQ(s.inputGain, 0.0);
    EXPECT_EQ(s.hpf, 20000.0);
    EXPECT_EQ(s.lpf, 20.0);
    EXPECT_EQ(s.fader, 0.0);
    EXPECT_EQ(s.panValue, 0.0);
    EXPECT_EQ(s.midiChannel, 16);
    EXPECT_EQ(s.inputId, std::numeric_limits<int>::min());
    EXPECT_EQ(s.panMode, 1);
    // NaN falls back to -96, while 1e300 and minus infinity go to the limit on their side. A
    // nested list reads as 0.
    EXPECT_EQ(s.sendLevel, (std::array<double, 4>{-96.0, 12.0, -96.0, 0.0}));
    EXPECT_EQ(s.sendId, (std::array<int, 4>{8999, 1, 1, 1}));
    EXPECT_EQ(s.hpfSc.src, 4999);
    EXPECT_EQ(s.hpfSc.amount, 0.0);
    // A list in place of a number ends at 10, not at the default of 400 that a missing field
    // keeps.
    EXPECT_EQ(s.hpfSc.release, 10.0);
    // Both lists of 200000 values are cut to the same length, so what is kept does not grow with
    // the input.
    EXPECT_EQ(s.insertParams[0].size(), (size_t) ChannelStrip::maxStoredInsertValues);
    EXPECT_EQ(s.insertParams[1].size(), (size_t) ChannelStrip::maxStoredInsertValues);
    EXPECT_TRUE(s.insertParams[2].empty());
    EXPECT_EQ(s.extraInputIds[14], 0);
    EXPECT_EQ(s.insertId, (std::array<int, 4>{1, 2147483647, 1, 1}));
    for (double v : {s.inputGain, s.hpf, s.lpf, s.fader, s.panValue, s.panWidth, s.sendLevel[0]})
        EXPECT_TRUE(std::isfinite(v));
}

TEST(ChannelStripSettings, AnUnheldPluginStateKeyIsReadAsItsText)
{
    // The test stores no state under this key, so the reader hands back the text itself.
    const auto s = read(R"({"insertId": [1073741830], "insertPluginState": ["#ps:deadbeef"]})");
    EXPECT_EQ(s.insertPluginState[0], "#ps:deadbeef");
    EXPECT_EQ(s.insertId[0], 1073741830);
}
