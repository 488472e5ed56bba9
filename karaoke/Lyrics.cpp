/*
 * Converts between Lyrics in memory and LRC text. Reading goes row by row: readLrc sorts the rows
 * by their opening tag, hands timed ones to readLine and fills in missing line ends last, since
 * that takes the start of the following line. Writing puts a time before each word and a closing
 * time after the last one. The ends of words inside a line are not written; readLine rebuilds them
 * from the start of the next word.
 */
#include "karaoke/Lyrics.h"

#include "platform/FileReplace.h"
#include "platform/OutsideFile.h"

#include <cmath>

namespace Karaoke
{
juce::String Line::text() const
{
    juce::StringArray texts;
    for (const auto& word : words)
        texts.add(word.text);
    return texts.joinIntoString(" ");
}

bool parseTimeText(const juce::String& text, double& seconds)
{
    const int colon = text.indexOfChar(':');
    const auto minutes = colon < 0 ? text : text.substring(0, colon);
    const auto rest = colon < 0 ? juce::String() : text.substring(colon + 1);
    if (minutes.isEmpty() || rest.isEmpty() || !minutes.containsOnly("0123456789") ||
        !rest.containsOnly("0123456789."))
        return false;

    // A second point ends the number.
    const int secondPoint = rest.indexOfChar(rest.indexOfChar('.') + 1, '.');
    // Without any point the search above starts at 0 and finds none, so the whole rest is kept;
    // "5.2.7" is cut to "5.2".
    const auto number = secondPoint < 0 ? rest : rest.substring(0, secondPoint);
    seconds = minutes.getLargeIntValue() * 60.0 + number.getDoubleValue();
    return true;
}

namespace
{
juce::String escaped(const juce::String& text)
{
    // The ampersand goes first: done later, it would escape the "&" of an "&lt;" just written a
    // second time.
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
}

juce::String unescaped(const juce::String& text)
{
    if (!text.containsChar('&'))
        return text;
    juce::String out;
    // One pass from left to right, so that decoded text is not decoded again: "&amp;lt;" gives
    // "&lt;" and not "<". An "&" that starts none of the three forms is copied as it is.
    for (int i = 0; i < text.length();)
    {
        const auto rest = text.substring(i);
        if (rest.startsWith("&lt;"))
            out << "<", i += 4;
        else if (rest.startsWith("&gt;"))
            out << ">", i += 4;
        else if (rest.startsWith("&amp;"))
            out << "&", i += 5;
        else
            out << juce::String::charToString(text[i]), ++i;
    }
    return out;
}

// A tag's time, or 0 when its text is no time.
double wordTime(const juce::String& text)
{
    double seconds = 0.0;
    return parseTimeText(text, seconds) ? seconds : 0.0;
}

bool readLine(const juce::String& trimmed, Line& line)
{
    const int close = trimmed.indexOfChar(']');
    const auto tag = close < 0 ? trimmed.substring(1) : trimmed.substring(1, close);
    double start = 0.0;
    // Turns away tags that hold no time, such as "[by:auto]", whose part before the colon is not
    // made of digits.
    if (!parseTimeText(tag, start))
        return false;
    line = {};
    // An end equal to the start stands for "no end known"; readLrc looks for it once the lines are
    // read.
    line.start = line.end = start;

    auto content = close < 0 ? juce::String() : trimmed.substring(close + 1);
    if (!content.containsChar('<'))
    {
        const auto text = content.trim();
        if (text.isNotEmpty())
            line.words.push_back({unescaped(text), start, start});
    }
    else
    {
        // Each pass takes one time tag and the text up to the next "<". A tag with no text after
        // it gives the line's end: "<00:01.00>la <00:02.00>" is the word "la" at 1 second in a
        // line ending at 2. Text before the first tag is passed over.
        while (content.containsChar('<'))
        {
            content = content.fromFirstOccurrenceOf("<", false, false);
            const int end = content.indexOfChar('>');
            const auto timeText = end < 0 ? content : content.substring(0, end);
            content = end < 0 ? juce::String() : content.substring(end + 1);
            const auto text = content.upToFirstOccurrenceOf("<", false, false).trim();
            const double at = wordTime(timeText);
            if (text.isNotEmpty())
                line.words.push_back({unescaped(text), at, at});
            else
                line.end = at;
        }
    }
    if (line.words.empty())
        return false;

    for (size_t w = 0; w + 1 < line.words.size(); ++w)
        line.words[w].end = line.words[w + 1].start;
    auto& last = line.words.back();
    // The last word has no follower to take its end from, so it runs to the closing time, but not
    // to before its own start.
    last.end = std::max(last.start, line.end);
    if (line.start > line.end)
        line.end = last.end;
    return true;
}
} // namespace

juce::String lrcTimeText(double seconds)
{
    const double limited = std::max(0.0, seconds) * 100.0;
    // Rounding to whole hundredths comes before the split into fields, so 59.996 seconds carries
    // over to "01:00.00" and cannot show as 60 seconds. The upper limit keeps the value within
    // what the 64-bit integer holds.
    const auto c = (juce::int64) std::round(std::min(limited, 2.0e15));
    // 65.5 seconds are 6550 hundredths: 1 minute, 65 - 60 = 5 seconds and 50 hundredths.
    const auto m = c / 6000, s = c / 100 - 60 * m, h = c - 100 * (c / 100);
    return juce::String(m).paddedLeft('0', 2) + ":" + juce::String(s).paddedLeft('0', 2) + "." +
           juce::String(h).paddedLeft('0', 2);
}

juce::String writeLrc(const Lyrics& lyrics)
{
    // One growing buffer: a string appended to piece by piece is copied whole at every append, which made
    // long files take minutes.
    juce::MemoryOutputStream out;
    if (lyrics.title.isNotEmpty())
        out << "[ti:" << escaped(lyrics.title) << "]\n";
    if (lyrics.artist.isNotEmpty())
        out << "[ar:" << escaped(lyrics.artist) << "]\n";
    out << "[re:Tessaro]\n[by:auto]\n";
    if (!lyrics.complete)
        out << "[vell:partial]\n";
    for (const auto& line : lyrics.lines)
    {
        out << "[" << lrcTimeText(line.start) << "]";
        // The blank before each tag is trimmed off again in reading. The time after the last word
        // has no text behind it, which is how readLine knows it as the line's end.
        for (const auto& word : line.words)
            out << " <" << lrcTimeText(word.start) << ">" << escaped(word.text);
        out << " <" << lrcTimeText(line.end) << ">\n";
    }
    return out.toUTF8();
}

Lyrics readLrc(const juce::String& text)
{
    Lyrics lyrics;
    juce::StringArray rows;
    // The rows split at CR LF, LF and CR alike; replacing the breaks first copied the text at each one.
    rows.addLines(text);
    for (const auto& row : rows)
    {
        const auto trimmed = row.trim();
        const auto tagText = [&]
        {
            const auto after = trimmed.fromFirstOccurrenceOf(":", false, false);
            return unescaped(after.containsChar(']') ? after.upToFirstOccurrenceOf("]", false, false)
                                                     : after);
        };
        if (trimmed.startsWith("[ti:"))
            lyrics.title = tagText();
        else if (trimmed.startsWith("[ar:"))
            lyrics.artist = tagText();
        else if (trimmed.startsWith("[vell:partial]"))
            lyrics.complete = false;
        else if (trimmed.startsWith("["))
        {
            Line line;
            if (readLine(trimmed, line))
                lyrics.lines.push_back(std::move(line));
        }
    }

    // A line without its own end runs to the next line, the last one for four seconds.
    for (size_t l = 0; l < lyrics.lines.size(); ++l)
    {
        auto& line = lyrics.lines[l];
        if (line.end <= line.start)
            line.end = l + 1 < lyrics.lines.size() ? lyrics.lines[l + 1].start : line.start + 4.0;
    }
    return lyrics;
}

bool writeTextFile(const juce::File& file, const juce::String& text)
{
    return FileReplace::writeText(file, text, true).wasOk();
}

juce::String readTextFile(const juce::File& file)
{
    return OutsideFile::readText(file, OutsideFile::Kind::lyrics);
}
} // namespace Karaoke
