/*
 * Checks how timed tokens are joined into the words of a lyric line, and which texts count as no
 * lyrics at all. Both are plain function calls without shared state.
 */
#include "karaoke/LyricTokens.h"

#include <gtest/gtest.h>

TEST(LyricTokens, LeadingBlanksStartWordsAndOtherTokensJoinTheWordBefore)
{
    // " Hel" opens a word at 1.0, and "lo" and "," extend it to 1.5. The blank and the empty token
    // add nothing, not even time, so the word does not end at 1.7.
    const auto line = Karaoke::tokensToLine({{" Hel", 1.0, 1.2},
                                             {"lo", 1.2, 1.4},
                                             {",", 1.4, 1.5},
                                             {" ", 1.5, 1.6},
                                             {"", 1.6, 1.7},
                                             {" world", 1.7, 2.0}});
    ASSERT_EQ(line.words.size(), 2u);
    EXPECT_EQ(line.words[0].text, "Hello,");
    EXPECT_DOUBLE_EQ(line.words[0].start, 1.0);
    EXPECT_DOUBLE_EQ(line.words[0].end, 1.5);
    EXPECT_EQ(line.words[1].text, "world");
    // The line runs from its first word's start to its last word's end.
    EXPECT_DOUBLE_EQ(line.start, 1.0);
    EXPECT_DOUBLE_EQ(line.end, 2.0);

    // Tokens that never begin with a blank (as in Japanese) make one word of the whole segment.
    const auto utf8 = [](const char* text) { return juce::String(juce::CharPointer_UTF8(text)); };
    const auto joined =
        Karaoke::tokensToLine({{utf8("こん"), 3.0, 3.2}, {utf8("にち"), 3.2, 3.4}, {utf8("は"), 3.4, 3.5}});
    ASSERT_EQ(joined.words.size(), 1u);
    EXPECT_EQ(joined.words[0].text, utf8("こんにちは"));
    // A lone blank opens no word, and no tokens at all give an empty line that ends at 0.
    EXPECT_TRUE(Karaoke::tokensToLine({{" ", 1.0, 2.0}}).words.empty());
    EXPECT_DOUBLE_EQ(Karaoke::tokensToLine({}).end, 0.0);
}

TEST(LyricTokens, NotesAndMarksAreNoLyrics)
{
    // A text is no lyric when only brackets with their content, notes, punctuation or blanks
    // remain. One word outside the brackets makes it a lyric, as in "[Music] la".
    struct Case
    {
        const char* text;
        bool nonLyric;
    } cases[] = {{"", true},
                 {"   ", true},
                 {"[Music]", true},
                 {" (applause) ", true},
                 {"\xe2\x99\xaa \xe2\x99\xab", true},
                 {"- * ...", true},
                 {"Hello", false},
                 {"[Music] la", false},
                 {"(oh) yeah", false},
                 {"\xe2\x99\xaa la \xe2\x99\xaa", false}};
    for (const auto& c : cases)
        EXPECT_EQ(Karaoke::isNonLyricText(juce::CharPointer_UTF8(c.text)), c.nonLyric) << c.text;
}
