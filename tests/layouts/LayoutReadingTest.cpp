/*
 * Checks how layout JSON becomes numbers, colours, texts and alignments, and which documents are
 * accepted as layouts. The key readers work on values that parse builds from short literals, and
 * return the caller's default when a key is missing, null or asked of something that is not an
 * object. The frame checks hand a whole text to parseLayoutDocument through frameProblem and look
 * only at the problem it reports. The tests share no values, so their order does not matter.
 */
#include <gtest/gtest.h>

#include "effects/layouts/LayoutReading.h"

using namespace LayoutReading;

namespace
{
// JUCE returns a void var for malformed text instead of reporting an error, so a typo in a literal
// shows up as unexpected defaults further down.
juce::var parse(const char* json)
{
    return juce::JSON::parse(juce::String::fromUTF8(json));
}

// Drops the parsed document and keeps the problem text, which stays empty when the document is
// accepted.
juce::String frameProblem(const juce::String& text)
{
    juce::String problem;
    parseLayoutDocument(text, problem);
    return problem;
}
} // namespace

TEST(LayoutReading, KeysConvertByTheSharedRules)
{
    const auto o = parse(R"({"n": 2.9, "neg": -2.9, "t": true, "f": false, "s": "12abc", "x": "abc",
                             "nul": null, "arr": [1], "obj": {}})");
    // Where a conversion is expected, the default differs from the result, so falling back cannot
    // pass for converting: "f" must give 0 and not 5, "x" 0 and not 7.
    EXPECT_DOUBLE_EQ(layoutNumber(o, "n", 0), 2.9);
    EXPECT_DOUBLE_EQ(layoutNumber(o, "t", 0), 1.0);
    EXPECT_DOUBLE_EQ(layoutNumber(o, "f", 5), 0.0);
    EXPECT_DOUBLE_EQ(layoutNumber(o, "s", 0), 12.0);
    EXPECT_DOUBLE_EQ(layoutNumber(o, "x", 7), 0.0) << "a text without a leading number is 0";
    EXPECT_DOUBLE_EQ(layoutNumber(o, "nul", 7), 7.0) << "null takes the default";
    EXPECT_DOUBLE_EQ(layoutNumber(o, "missing", 7), 7.0);
    // Rounding would give 3 here, and -3 for the negative value below.
    EXPECT_EQ(layoutInt(o, "n", 0), 2);
    EXPECT_EQ(layoutInt(o, "neg", 0), -2) << "truncated toward zero";
    EXPECT_TRUE(layoutBool(o, "n", false));
    EXPECT_FALSE(layoutBool(o, "f", true));
    EXPECT_TRUE(layoutBool(o, "missing", true));
    EXPECT_EQ(layoutString(o, "n", "d"), "2.9");
    EXPECT_EQ(layoutString(o, "nul", "d"), "d");
    EXPECT_DOUBLE_EQ(layoutNumber(juce::var(3), "n", 4.0), 4.0) << "a key of a value that is not an object";
    EXPECT_DOUBLE_EQ(layoutNumber(o["arr"], "n", 4.0), 4.0);
}

TEST(LayoutReading, ColourTextsAreHexadecimalArgbAndSixDigitsAreTransparent)
{
    // Eight digits carry the alpha in the first two; with six digits those top bits stay zero.
    EXPECT_EQ(layoutHexColour("ff336699").getARGB(), 0xff336699u);
    EXPECT_EQ(layoutHexColour("#ff000000").getARGB(), 0xff000000u) << "the # is skipped";
    EXPECT_EQ(layoutHexColour("#ff333333").getARGB(), 0xff333333u);
    // Regression: a text of six digits was given an opaque alpha the layout format does not give it.
    EXPECT_EQ(layoutHexColour("ffffff").getARGB(), 0x00ffffffu);
    EXPECT_EQ(layoutHexColour("333333").getARGB(), 0x00333333u);
    EXPECT_EQ(layoutHexColour("").getARGB(), 0u);
    EXPECT_EQ(layoutHexColour("80ff0000").getAlpha(), 0x80);

    struct Case
    {
        const char* json;
        juce::uint32 argb;
    };
    // The alpha key is limited to 0..1: 0.5 x 255 = 127.5 becomes 0x80, -1 becomes 0 and 3 becomes
    // 0xff. Without a colour key the result is black, and the alpha still applies to it.
    const Case cases[] = {
        {R"({"c": "ffe8e9ec", "a": 0.5})", 0x80e8e9ecu},
        {R"({"c": "ffe8e9ec", "a": -1})", 0x00e8e9ecu},
        {R"({"c": "ffe8e9ec", "a": 3})", 0xffe8e9ecu},
        {R"({"c": "ffe8e9ec"})", 0xffe8e9ecu},
        {R"({"a": 0.5})", 0x80000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(layoutColour(parse(c.json), "c", "a").getARGB(), c.argb) << c.json;
    EXPECT_EQ(layoutColour(parse(R"({"c": "ffe8e9ec", "a": 0.5})"), "c", "").getARGB(), 0xffe8e9ecu)
        << "an empty alpha key is no alpha key";
}

TEST(LayoutReading, BracesAreTranslatedAndTheRestStaysAsWritten)
{
    EXPECT_EQ(translateBraces("{Mix} %"), "Mix %");
    EXPECT_EQ(translateBraces("Level {dB"), "Level {dB") << "an unmatched brace stays";
    EXPECT_EQ(translateBraces("Mode{. Press to choose.}"), "Mode. Press to choose.");
    EXPECT_EQ(translateBraces("-24"), "-24");
    // The search goes on after each closed pair, so neighbouring pairs both lose their braces
    // while the open one at the end keeps its own.
    EXPECT_EQ(translateBraces("{A}{B} c {D"), "AB c {D");
}

TEST(LayoutReading, AlignmentWordsAreComparedExactly)
{
    EXPECT_EQ(layoutJustification("centre"), juce::Justification(juce::Justification::centred));
    EXPECT_EQ(layoutJustification("right"), juce::Justification(juce::Justification::centredRight));
    // A word that differs only in case is an unknown word, and gets the same left alignment as
    // "left".
    EXPECT_EQ(layoutJustification("Centre"), juce::Justification(juce::Justification::centredLeft));
    EXPECT_EQ(layoutJustification("left"), juce::Justification(juce::Justification::centredLeft));
}

TEST(LayoutReading, TheFrameCheckRefusesEverythingButAVersionOneLayout)
{
    const juce::String notLayout = "not a tessaroui layout (version 1)";
    struct Case
    {
        const char* text;
        // Otherwise a code for the expected problem: 'n' is the notLayout text, 'j' a message that
        // starts with "invalid JSON: ".
        const char* problem; // empty: accepted
    };
    // The version counts as a whole number after conversion: 1.9 and "1" both give 1 and pass, 0.5
    // gives 0 and fails. A blank text or an array is "not a layout", while a bare number or string
    // at the top level is reported as invalid JSON.
    const Case cases[] = {
        {R"({"format": "tessaroui", "version": 1, "window": {}})", ""},
        {R"({"format": "tessaroui", "version": 1.9, "window": {}})", ""},
        {R"({"format": "tessaroui", "version": "1", "window": {}})", ""},
        {R"({"format": "tessaroui", "version": 2, "window": {}})", "n"},
        {R"({"format": "tessaroui", "version": 0, "window": {}})", "n"},
        {R"({"format": "tessaroui", "version": 0.5, "window": {}})", "n"},
        {R"({"format": "tessaroui", "window": {}})", "n"},
        {R"({"format": "Tessaroui", "version": 1, "window": {}})", "n"},
        {R"({"format": "tessaroui", "version": 1})", "n"},
        {R"({"format": "tessaroui", "version": 1, "window": []})", "n"},
        {R"({"format": "tessaroui", "version": 1, "window": 3})", "n"},
        {"", "n"},
        {"   \n ", "n"},
        {"[1, 2]", "n"},
        {"3", "j"},
        {"\"text\"", "j"},
        {R"({"format": "tessaroui", "version": 1, "window": {})", "j"},
    };
    for (const auto& c : cases)
    {
        const auto problem = frameProblem(juce::String::fromUTF8(c.text));
        if (*c.problem == 0)
            EXPECT_TRUE(problem.isEmpty()) << c.text << ": " << problem;
        else if (*c.problem == 'n')
            EXPECT_EQ(problem, notLayout) << c.text;
        else
        {
            EXPECT_TRUE(problem.startsWith("invalid JSON: ")) << c.text << ": " << problem;
            EXPECT_GT(problem.length(), juce::String("invalid JSON: ").length())
                << "the parser's message follows";
        }
    }
}

TEST(LayoutReading, DeeplyNestedTextsAreRefusedBeforeTheyAreParsed)
{
    // Regression: a layout file of brackets nested a million deep overflowed the parser's stack.
    const auto deep = juce::String::repeatedString("[", 1000000);
    EXPECT_EQ(frameProblem(deep), "invalid JSON: nested deeper than 64 levels");
    // The real nesting is four levels: the document, "decor", its object and "repaint". The
    // escaped quote before the closing one matters too: a depth count that ignored the backslash
    // would end the text there and misread what follows.
    const auto fine =
        R"({"format": "tessaroui", "version": 1, "window": {}, "decor": [{"repaint": [1, 2, 3, 4]}],
                          "text": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\""})";
    EXPECT_TRUE(frameProblem(fine).isEmpty()) << "brackets inside texts do not count";
}
