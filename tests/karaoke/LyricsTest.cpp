/*
 * Checks the LRC text format in both directions: time parsing, writing, reading and the file
 * encodings. Most tests build lyrics by hand or give the reader literal text, then compare times
 * and words exactly. The round trips pass writeLrc's text back to readLrc, with writeTextFile and
 * readTextFile between them where bytes on disk matter. The last test measures allocated bytes
 * instead of time, so its result does not depend on the speed of the machine.
 */
#include "karaoke/Lyrics.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

TEST(KaraokeTimeText, ReadsMinutesAndSecondsOnly)
{
    // Minutes have no upper limit, so 100:00.00 is 100 * 60 = 6000 s, but a third field for hours
    // is refused. In 0:1.2.3 the number ends at the second point and gives 1.2. Signs, blanks and
    // letters are refused, as is a missing part on either side of the colon.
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
        // None of the texts means -7, so this value still being there proves that a refused text
        // left the output alone.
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

namespace
{
// The line's times are given apart from the words' times and are not derived from them, so the
// caller has to keep the two in step.
Karaoke::Line lineOf(double start, double end, std::vector<Karaoke::Word> words)
{
    Karaoke::Line line;
    line.start = start;
    line.end = end;
    line.words = std::move(words);
    return line;
}
} // namespace

TEST(KaraokeLrc, WritesTheTagsThenOneTimedLinePerLyricLine)
{
    Karaoke::Lyrics bare;
    bare.lines.push_back(lineOf(5.0, 6.0, {{"Hel", 5.0, 5.4}, {"lo", 5.4, 6.0}}));
    // A word's end is not written by itself: the next word's tag stands for it, and a closing tag
    // holds the last one. Here 5.4 is both the end of the first word and the start of the second,
    // so nothing is lost. Title and artist tags are left out when they are not set.
    EXPECT_EQ(Karaoke::writeLrc(bare),
              "[re:Tessaro]\n[by:auto]\n[00:05.00] <00:05.00>Hel <00:05.40>lo <00:06.00>\n");

    Karaoke::Lyrics tagged = bare;
    tagged.title = "My Song";
    tagged.artist = "Band";
    tagged.complete = false;
    EXPECT_TRUE(Karaoke::writeLrc(tagged).startsWith("[ti:My Song]\n[ar:Band]\n[re:Tessaro]\n[by:auto]\n"
                                                     "[vell:partial]\n[00:05.00]"));

    // Times are rounded to hundredths before they are split into minutes and seconds. That way
    // 59.996 becomes 6000 hundredths and carries over to 01:00.00 instead of showing 60 seconds.
    // Negative times are held at zero.
    struct Case
    {
        double seconds;
        const char* text;
    } times[] = {{62.345, "01:02.35"},
                 {59.996, "01:00.00"},
                 {-3.0, "00:00.00"},
                 {6000.0, "100:00.00"},
                 {0.005, "00:00.01"}};
    for (const auto& c : times)
        EXPECT_EQ(Karaoke::lrcTimeText(c.seconds), c.text) << c.seconds;
}

TEST(KaraokeLrc, ReadsWordTimesPlainLinesAndSkipsWhatItDoesNotKnow)
{
    const auto timed = Karaoke::readLrc("[00:05.00] <00:05.00>Hel <00:05.40>lo <00:06.00>");
    ASSERT_EQ(timed.lines.size(), 1u);
    ASSERT_EQ(timed.lines[0].words.size(), 2u);
    EXPECT_DOUBLE_EQ(timed.lines[0].start, 5.0);
    EXPECT_DOUBLE_EQ(timed.lines[0].end, 6.0);
    // The first word takes its end from the start of the second, and the last word from the
    // closing tag.
    EXPECT_DOUBLE_EQ(timed.lines[0].words[0].end, 5.4);
    EXPECT_DOUBLE_EQ(timed.lines[0].words[1].end, 6.0);

    // A silence mark between two plain lines adds nothing and does not end the first line.
    const auto plain = Karaoke::readLrc("[ti: My Song ]\r\n[TI:Other]\r\n[00:05.00]Hello\r[00:07.00]\n"
                                        "[-00:01.00]No\n[00:1x]No\n[ 00:02.00]No\n[00:09.50]World\n");
    EXPECT_EQ(plain.title, " My Song ");
    ASSERT_EQ(plain.lines.size(), 2u);
    EXPECT_EQ(plain.lines[0].text(), "Hello");
    // The first line runs to the start of the next one that has words, 9.5, not to the mark at
    // 7.0. The last line has no successor and gets 4 s: 9.5 + 4 = 13.5.
    EXPECT_DOUBLE_EQ(plain.lines[0].end, 9.5);
    // A plain line has no word times, so its text becomes a word of zero length at the line's
    // start.
    EXPECT_DOUBLE_EQ(plain.lines[0].words[0].end, 5.0);
    EXPECT_DOUBLE_EQ(plain.lines[1].end, 13.5);

    // Only the first time tag counts; a broken word time reads as 0; no end tag ends the line later.
    const auto odd = Karaoke::readLrc("[00:01.00][00:30.00]Chorus\n[00:03.00] <xx>Zero\n"
                                      "[00:04.00] <00:04.00>a <00:04.50>b\n[00:03.00] <00:04.00>\n");
    // The fourth line holds a word time but no word, so it adds no line.
    ASSERT_EQ(odd.lines.size(), 3u);
    EXPECT_EQ(odd.lines[0].text(), "[00:30.00]Chorus");
    EXPECT_DOUBLE_EQ(odd.lines[1].words[0].start, 0.0);
    // Without a closing tag the last word ends where it starts, at 4.5, while the line gets its
    // default 4 s: 4.0 + 4 = 8.0.
    EXPECT_DOUBLE_EQ(odd.lines[2].words[1].end, 4.5);
    EXPECT_DOUBLE_EQ(odd.lines[2].end, 8.0);
    EXPECT_TRUE(Karaoke::readLrc("[vell:partial]\n").lines.empty());
    EXPECT_FALSE(Karaoke::readLrc("[vell:partial]\n").complete);
}

// Guards against words holding "<" or ">" coming back as other words after a save.
TEST(KaraokeLrc, WordsAndTitlesWithAngleBracketsReadBackAsWritten)
{
    Karaoke::Lyrics lyrics;
    lyrics.title = "<Intro> & Outro";
    // The third word already looks like an escaped bracket. It survives only if the writer escapes
    // the ampersand too; otherwise it would read back as a bracket.
    lyrics.lines.push_back(lineOf(1.0, 3.0, {{"a<b", 1.0, 2.0}, {"c>d", 2.0, 2.5}, {"&lt;", 2.5, 3.0}}));
    const auto back = Karaoke::readLrc(Karaoke::writeLrc(lyrics));
    EXPECT_EQ(back.title, lyrics.title);
    ASSERT_EQ(back.lines.size(), 1u);
    ASSERT_EQ(back.lines[0].words.size(), 3u);
    EXPECT_EQ(back.lines[0].words[0].text, "a<b");
    EXPECT_EQ(back.lines[0].words[1].text, "c>d");
    EXPECT_EQ(back.lines[0].words[2].text, "&lt;");
    EXPECT_DOUBLE_EQ(back.lines[0].words[1].start, 2.0);
}

TEST(KaraokeLrcFile, WritesCrLfAndReadsEveryEncodingOfTheSameText)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto file = folder.getFile().getChildFile("Song.lrc");
    Karaoke::Lyrics lyrics;
    lyrics.title = juce::CharPointer_UTF8("Caf\xc3\xa9");
    lyrics.lines.push_back(lineOf(1.0, 2.0, {{"la", 1.0, 2.0}}));
    ASSERT_TRUE(Karaoke::writeTextFile(file, Karaoke::writeLrc(lyrics)));
    juce::MemoryBlock written;
    ASSERT_TRUE(file.loadFileAsData(written));
    // writeLrc ends its lines with LF alone, so the CR seen here is added by writeTextFile.
    EXPECT_EQ(written.toString(),
              juce::String("[ti:") + lyrics.title +
                  "]\r\n[re:Tessaro]\r\n[by:auto]\r\n[00:01.00] <00:01.00>la <00:02.00>\r\n");

    const auto text = Karaoke::writeLrc(lyrics);
    const auto utf8 = text.toStdString();
    juce::MemoryOutputStream withMark, utf16;
    withMark.write("\xef\xbb\xbf", 3);
    withMark.write(utf8.data(), utf8.size());
    // JUCE writes shorts in little-endian order, so this mark becomes the bytes FF FE and the text
    // after it is UTF-16 LE. Casting each character to a short is enough because the text has none
    // above U+FFFF.
    utf16.writeShort((short) 0xfeff);
    for (auto p = text.toUTF16(); !p.isEmpty(); ++p)
        utf16.writeShort((short) *p);
    for (const auto* bytes : {&withMark, &utf16})
    {
        ASSERT_TRUE(file.replaceWithData(bytes->getData(), bytes->getDataSize()));
        EXPECT_EQ(Karaoke::readLrc(Karaoke::readTextFile(file)).title, lyrics.title);
    }
    // Bytes that are no UTF-8 read one character per byte; a missing file reads as empty.
    ASSERT_TRUE(file.replaceWithData("[ti:Caf\xe9]", 9));
    EXPECT_EQ(Karaoke::readLrc(Karaoke::readTextFile(file)).title, lyrics.title);
    EXPECT_EQ(Karaoke::readTextFile(folder.getFile().getChildFile("none.lrc")), "");
}

namespace
{
// Lines start every 2 s and last 1.5 s. The word in angle brackets makes escaping and unescaping
// part of the measured work.
Karaoke::Lyrics manyLines(int count)
{
    Karaoke::Lyrics lyrics;
    lyrics.title = "Long & winding";
    for (int i = 0; i < count; ++i)
    {
        const double t = i * 2.0;
        lyrics.lines.push_back(
            {t, t + 1.5, {{"la", t, t + 0.5}, {"<di>", t + 0.5, t + 1.0}, {"da", t + 1.0, t + 1.5}}});
    }
    return lyrics;
}

/** The text with CR LF line breaks, made in one pass. */
juce::String withCrLf(const juce::String& text)
{
    std::string out;
    for (const char c : text.toStdString())
    {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return juce::String(out);
}
} // namespace

TEST(KaraokeLrc, WritingAndReadingCostBytesInProportionToTheLines)
{
    // Guards against the writer appending to one string (copied whole at every append) and the reader
    // replacing each line break in a copy of the whole text: 100 000 lines took 46 s. Four times the
    // lines must cost about four times the bytes allocated, not sixteen.
    if (!AllocationCounter::available())
        GTEST_SKIP() << "this build counts no allocations";
    // The lyrics are built before the counter starts, so the cost of making them stays out of the
    // measurement. The same holds for the text in readCost.
    const auto writeCost = [](int count)
    {
        const auto lyrics = manyLines(count);
        const AllocationCounter counter;
        const auto text = Karaoke::writeLrc(lyrics);
        // The five time tags of a line alone take 50 characters, so this bound shows that all the
        // lines were really written.
        EXPECT_GT(text.length(), count * 40);
        return (double) counter.bytes();
    };
    const auto readCost = [](int count)
    {
        const auto text = withCrLf(Karaoke::writeLrc(manyLines(count)));
        const AllocationCounter counter;
        const auto lyrics = Karaoke::readLrc(text);
        EXPECT_EQ((int) lyrics.lines.size(), count);
        return (double) counter.bytes();
    };
    // Linear cost gives a ratio near 4 and quadratic cost one near 16. The limit of 6 leaves room
    // for buffers that grow in steps.
    EXPECT_LT(writeCost(80000) / writeCost(20000), 6.0);
    EXPECT_LT(readCost(80000) / readCost(20000), 6.0);

    // The last line starts at 99999 * 2 = 199998 s, which is written as 3333:18.00, so the round
    // trip also covers minutes of four digits.
    const auto hundredThousand = manyLines(100000);
    const auto back = Karaoke::readLrc(Karaoke::writeLrc(hundredThousand));
    ASSERT_EQ(back.lines.size(), hundredThousand.lines.size());
    EXPECT_EQ(back.lines.back().words[1].text, "<di>");
    EXPECT_DOUBLE_EQ(back.lines.back().start, hundredThousand.lines.back().start);
    EXPECT_EQ(back.title, "Long & winding");
}
