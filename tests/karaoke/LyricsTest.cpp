#include "karaoke/Lyrics.h"

#include <gtest/gtest.h>

TEST(KaraokeTimeText, ReadsMinutesAndSecondsOnly)
{
    struct Case
    {
        const char* text;
        bool ok;
        double seconds;
    } cases[] = {
        {"1:05.5", true, 65.5},
        {"01:02", true, 62.0},
        {"1:2.5", true, 62.5},
        {"01:02.345", true, 62.345},
        {"100:00.00", true, 6000.0},
        {"0:1.2.3", true, 1.2},
        {"65", false, 0},
        {"1:", false, 0},
        {":05", false, 0},
        {"a:05", false, 0},
        {"1:05a", false, 0},
        {"-1:05", false, 0},
        {"1: 05", false, 0},
        {"1:05:06", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases)
    {
        double seconds = -7.0;
        EXPECT_EQ(Karaoke::parseTimeText(c.text, seconds), c.ok) << c.text;
        if (c.ok)
            EXPECT_DOUBLE_EQ(seconds, c.seconds) << c.text;
        else
            EXPECT_EQ(seconds, -7.0) << c.text << ": untouched";
    }
}

TEST(KaraokeLine, TextJoinsTheWordsWithSingleBlanks)
{
    Karaoke::Line line;
    EXPECT_EQ(line.text(), "");
    line.words = {{"Hello", 1.0, 1.4}, {"world", 1.5, 2.0}};
    EXPECT_EQ(line.text(), "Hello world");
}
