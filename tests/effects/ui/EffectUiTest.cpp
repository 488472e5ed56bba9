/*
 * Checks the small lookup and formatting functions that give the effect editors their texts,
 * colours and pictures. Most tests walk a table of cases and print the failing row's input, so a
 * new rule usually means a new row. The functions are called directly with plain values, and no
 * window is opened. The accent test builds a small component tree instead, since that lookup
 * climbs through parents. Two local helpers supply parameter descriptions and a component with a
 * known accent colour.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/framework/ui/EffectUi.h"
#include "support/ThemeGuard.h"

namespace
{
// Fills in the numeric fields and leaves the rest of ParamInfo at its defaults. No choices are
// set, so the value is formatted as a number and not looked up in a list.
ParamInfo numberParam(const char* name, float min, float max, const char* unit, int decimals)
{
    ParamInfo p;
    p.name = name;
    p.min = min;
    p.max = max;
    p.unit = unit;
    p.decimals = decimals;
    return p;
}

// Is both a component and an accent source, because the lookup walks up component parents and asks
// them for that interface. The colour differs from the 0xff40c040 expected where no source is
// found, so the two outcomes can't be confused.
struct AccentBox : juce::Component, EffectUi::AccentSource
{
    juce::Colour accentColour() override { return juce::Colour(0xff123456); }
};
} // namespace

// A choice value is rounded to the nearest entry and held inside the list: 0.6 gives the second
// entry, -3 the first and 7 the last.
TEST(EffectUi, ParamValueTextsFollowChoicesNoiseFloorsAndUnits)
{
    ParamInfo onOff;
    onOff.name = "Key Listen";
    onOff.choices = "Off|On";
    // Has the same range, unit and decimals as the threshold parameter below and differs in name
    // alone, as do the expected texts: this one reads "Off" at its floor.
    const auto noise = numberParam("Noise", -80.0f, 0.0f, "dB", 1);
    const auto ratio0 = numberParam("Ratio", 1.0f, 20.0f, ":1", 0);
    const auto ratio1 = numberParam("Ratio", 1.0f, 20.0f, ":1", 1);
    const auto threshold = numberParam("Threshold", -80.0f, 0.0f, "dB", 1);
    const auto plain = numberParam("Q", 0.1f, 10.0f, "", 2);

    struct Case
    {
        const ParamInfo* param;
        double value;
        const char* text;
    };
    // The noise floor is judged with a little slack: -79.96 still reads "Off", while -79.9 is
    // shown as a number. A ":1" unit follows the number directly, but "dB" gets a space. The
    // threshold shows -12.345 as -12.35, one decimal more than it asks for, because the value is
    // finer than its setting.
    const Case cases[] = {
        {&onOff, 0.6, "On"},
        {&onOff, -3.0, "Off"},
        {&onOff, 7.0, "On"},
        {&noise, -80.0, "Off"},
        {&noise, -79.96, "Off"},
        {&noise, -79.9, "-79.9 dB"},
        {&ratio0, 4.0, "4:1"},
        {&ratio1, 4.0, "4.0:1"},
        {&threshold, -40.0, "-40.0 dB"},
        {&threshold, -12.345, "-12.35 dB"},
        {&plain, 0.71, "0.71"},
        {&plain, 1.0, "1.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatParamValue(*c.param, c.value), c.text) << c.param->name << " " << c.value;

    ParamInfo empty;
    empty.choices = "";
    EXPECT_EQ(formatParamValue(empty, 0.0), "");
}

// The decimals argument is a starting point and not a fixed width: 2.5 asked for with 0 decimals
// still prints 2.5, and 1.234 asked for with 1 prints 1.23.
TEST(EffectUi, ParamNumbersUseOneDecimalUnlessFinerOrWhole)
{
    struct Case
    {
        double value;
        int decimals;
        const char* text;
    };
    // The edge cases are values that round away: -0.001 must lose its minus sign together with its
    // digits, and 999.999 becomes the whole number 1000 with no decimals left behind.
    const Case cases[] = {{3.0, 0, "3"},       {3.0, 1, "3.0"},  {2.5, 0, "2.5"},    {1.234, 1, "1.23"},
                          {-0.04, 0, "-0.04"}, {-0.001, 0, "0"}, {-0.001, 1, "0.0"}, {999.999, 0, "1000"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatParamNumber(c.value, c.decimals), c.text) << c.value << " / " << c.decimals;
}

// The scale isn't one straight line: from -60 to 0 dB that would put -20 dB at 0.67, where 0.42 is
// expected. Levels outside the range stay at 0 or 1, so a meter bar can't leave its track.
TEST(EffectUi, MeterScaleIsPiecewiseBetweenItsPoints)
{
    struct Case
    {
        float db, fraction;
    };
    const Case cases[] = {{-100.0f, 0.0f}, {-60.0f, 0.0f}, {-45.0f, 0.08f}, {-20.0f, 0.42f},
                          {-8.0f, 0.71f},  {-3.0f, 0.88f}, {0.0f, 1.0f},    {6.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(dbToMeterFraction(c.db), c.fraction, 1e-5f) << c.db;
    // Every comparison with NaN is false, so it can slip past ordinary range limits. It has to
    // come out as an empty meter.
    EXPECT_EQ(dbToMeterFraction(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST(EffectUi, CategoriesMenuGroupsAndAccents)
{
    ThemeGuard guard;
    struct Case
    {
        const char* effect;
        const char* category;
        const char* group;
    };
    const Case cases[] = {{"Gate", "Dynamics", "Dynamics"},        {"De-esser", "Dynamics", "Cleanup"},
                          {"Vinyl Noise", "Modulation", "Colour"}, {"EQ", "Equaliser", "Equaliser"},
                          {"Meter", "Utility", "Metering"},        {"Ducking", "Utility", "Dynamics"},
                          {"Stereo Image", "Utility", "Imaging"},  {"Voice Denoise", "Utility", "Cleanup"}};
    for (const auto& c : cases)
    {
        // Category and menu section are separate lookups: De-esser is Dynamics in the first and
        // Cleanup in the second.
        EXPECT_EQ(effectCategory(c.effect), c.category) << c.effect;
        EXPECT_EQ(effectMenuGroup(c.effect), c.group) << c.effect;
    }
    // Every name the menus sort, with its category and menu section.
    const juce::StringArray dynamicsNames{
        "De-plosive + De-click", "Tube Comp", "Gate",      "Compressor", "Opto Comp", "FET Comp",
        "Dezedu Rer-o",          "Limiter",   "Compander", "De-esser",   "Expander",  "Sibilance Control"};
    const juce::StringArray equaliserNames{"Passive EQ", "EQ", "EQ 32", "Dynamic EQ", "Console EQ"};
    const juce::StringArray timeNames{
        "Sample Delay",   "Plate Reverb", "Digital Hall",        "Reverb", "Delay", "Gate Reverb",
        "Non-Lin Reverb", "Vocal Reverb", "Studio Vocal Reverb", "Halo"};
    const juce::StringArray modulationNames{
        "Chorus",          "Flanger",     "Phaser",   "Tremolo",          "Auto Pan", "Env Shaper",
        "Envelope Shaper", "Vinyl Noise", "Auto Wah", "Dimension Chorus", "DJ FX"};
    const juce::StringArray pitchNames{"Harmonizer", "Voice Changer", "Pitch Corrector", "Transposer"};
    const juce::StringArray colourNames{"Tape Machine", "Distortion",   "Saturator",     "Analog Warmer",
                                        "Tape Stop",    "Bass Contour", "Studio Preamp", "Sub Booster",
                                        "Bitcrusher",   "Megaphone",    "Multi Drive"};
    const std::pair<const juce::StringArray*, const char*> categories[] = {
        {&dynamicsNames, "Dynamics"},     {&equaliserNames, "Equaliser"}, {&timeNames, "Time and space"},
        {&modulationNames, "Modulation"}, {&pitchNames, "Pitch"},         {&colourNames, "Colour"}};
    for (const auto& [names, category] : categories)
        for (const auto& name : *names)
            EXPECT_EQ(effectCategory(name), category) << name;
    // Names without a category of their own fall back to Utility. The match is on the whole name
    // and its case: neither "Wide Chorus" nor "gate" finds the entry for "Chorus" or "Gate".
    for (const char* name : {"Wide Chorus", "FX Chain", "Utility", "Test Tone", "Output Router", "", "gate"})
        EXPECT_EQ(effectCategory(name), "Utility") << name;

    const std::pair<const char*, const char*> groups[] = {{"Multiband Compressor", "Dynamics"},
                                                          {"Loudness Target", "Dynamics"},
                                                          {"Hum Remover", "Cleanup"},
                                                          {"Feedback Killer", "Cleanup"},
                                                          {"De-plosive + De-click", "Cleanup"},
                                                          {"Vocal Remover", "Imaging"},
                                                          {"Meter Suite", "Metering"},
                                                          {"VU Meter", "Metering"},
                                                          {"Spectrum", "Metering"},
                                                          {"Tempo Detector", "Metering"},
                                                          {"Compressor", "Dynamics"},
                                                          {"Test Tone", "Utility"}};
    for (const auto& [name, group] : groups)
        EXPECT_EQ(effectMenuGroup(name), group) << name;

    EXPECT_EQ(effectCategoryColour("Compressor"), Theme::accDynamics);
    EXPECT_EQ(effectCategoryColour("Meter"), Theme::accUtility);

    // StringArray compares element by element, so this fixes the alphabetical order of the
    // sections as well as their names.
    const juce::StringArray english{"Cleanup",  "Colour",     "Dynamics", "Equaliser",      "Imaging",
                                    "Metering", "Modulation", "Pitch",    "Time and space", "Utility"};
    EXPECT_EQ(effectMenuSections(), english);
}

// Without a source above it, a component gets the default accent. The control sits two levels
// below the box, with a plain component between them, so the search has to go past the direct
// parent.
TEST(EffectUi, AccentComesFromTheNearestSourceAboveTheComponent)
{
    juce::Component alone;
    EXPECT_EQ(accentColourFor(alone), juce::Colour(0xff40c040));

    AccentBox box;
    juce::Component middle, control;
    box.addChildComponent(middle);
    middle.addChildComponent(control);
    EXPECT_EQ(accentColourFor(control), juce::Colour(0xff123456));
    // The search starts at the parent: a source is not its own accent.
    EXPECT_EQ(accentColourFor(box), juce::Colour(0xff40c040));
}

// Room is found in two steps: the letter spacing goes from 0.18 to 0.04 first, and only then does
// the font get smaller. The wide spacing needs 14 px beyond the measured title width, so full + 13
// is the first width to tighten.
TEST(EffectUi, NarrowSectionTitlesTightenThenShrinkButNotBelowMinimum)
{
    const juce::String title = "Look-ahead";
    const int full = sectionTitleWidth(title);
    EXPECT_FLOAT_EQ(fittedSectionTitleFont(title, full + 14).getExtraKerningFactor(), 0.18f);

    const auto tight = fittedSectionTitleFont(title, full + 13);
    EXPECT_FLOAT_EQ(tight.getExtraKerningFactor(), 0.04f);
    EXPECT_LE(tight.getStringWidthFloat(title.toUpperCase()), (float) full);

    const auto small = fittedSectionTitleFont(title, 40);
    EXPECT_LT(small.getHeight(), 9.5f);
    // At 15 px the height stops at 6.5, so a title can still be wider than its room here.
    EXPECT_FLOAT_EQ(fittedSectionTitleFont(title, 15).getHeight(), 6.5f);
}

// Styles depend on type and name together: "Mode" gives 1 for type 5 but 0 for type 6. "Live Mode"
// gives 1 even for the unknown type 999, so that name counts without its type.
TEST(EffectUi, ChoiceStylesAndPicturesByTypeAndName)
{
    struct Case
    {
        int type;
        const char* name;
        int style;
    };
    const Case cases[] = {{39, "Shape", 2},   {2, "Live Mode", 1},  {5, "Mode", 1},      {38, "Mode", 1},
                          {40, "Mode", 1},    {41, "Program", 1},   {41, "Mode", 0},     {49, "Mode", 1},
                          {60, "Mode", 1},    {66, "Mode", 1},      {68, "Mode", 1},     {6, "Mode", 0},
                          {56, "Snap to", 1}, {56, "Style", 1},     {56, "Key Mode", 1}, {56, "Key", 0},
                          {56, "Mode", 0},    {67, "Dither", 1},    {39, "Mode", 0},     {5, "Shape", 0},
                          {999, "Mode", 0},   {999, "Live Mode", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(choiceStyle(c.type, c.name), c.style) << c.type << " " << c.name;

    EXPECT_TRUE(shapePicture(2, "Shape", 0).isEmpty());
    // The falling decay starts high at the left and ends on the floor at the right edge.
    const auto falling = shapePicture(39, "Shape", 1);
    EXPECT_FALSE(falling.isEmpty());
    EXPECT_TRUE(falling.contains(0.05f, 0.5f));
    EXPECT_FALSE(falling.contains(0.85f, 0.5f));
    // The points are fractions of a unit square at half height. The rising shape is probed at the
    // same two points as the falling one, with the answers swapped, so a mirrored or exchanged
    // picture fails.
    const auto rising = shapePicture(39, "Shape", 2);
    EXPECT_TRUE(rising.contains(0.85f, 0.5f));
    EXPECT_FALSE(rising.contains(0.05f, 0.5f));

    EXPECT_TRUE(isHighlightedSection(38, "Gate"));
    EXPECT_FALSE(isHighlightedSection(39, "GATE"));
    EXPECT_TRUE(isHighlightedSection(39, "Shape"));
    EXPECT_TRUE(isHighlightedSection(40, "VOCAL"));
    EXPECT_TRUE(isHighlightedSection(41, "Decay Shape"));
    EXPECT_FALSE(isHighlightedSection(2, "GATE"));
    EXPECT_FALSE(isHighlightedSection(999, "GATE"));
}
