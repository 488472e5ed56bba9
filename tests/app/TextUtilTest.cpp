/*
 * Runs headingCase over a table of inputs and expected results, printing the input of a case that
 * fails.
 */
#include "app/TextUtil.h"

#include <gtest/gtest.h>

TEST(TextUtil, HeadingCaseTurnsCapitalWordsIntoTitleCaseAndKeepsTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SAMPLE PADS", "Sample Pads"}, {"AUTO GAIN", "Auto Gain"},   {"BASS MONO", "Bass Mono"},
        {"LUFS I", "LUFS I"},           {"MIDI LEARN", "MIDI Learn"}, {"EQ AND FX", "EQ And FX"},
        {"INPUT  GAIN", "Input  Gain"}, {" OUTPUT ", " Output "},     {"VST3 PLUG-INS", "VST3 PLUG-INS"},
        {"(PRE) SEND", "(PRE) Send"},   {"A B C", "A B C"},           {"Master", "Master"},
        {"mixed CASE", "mixed CASE"},   {"12 34", "12 34"},           {"", ""},
        {"GRÖSSE PAD", "GRÖSSE PAD"},
    };
    // The table holds UTF-8, as in GRÖSSE; the plain char constructor of juce::String is meant for
    // ASCII only.
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(TextUtil::headingCase(juce::String::fromUTF8(given)), juce::String::fromUTF8(expected))
            << given;
}
