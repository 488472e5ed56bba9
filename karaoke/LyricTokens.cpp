/*
 * Builds one timed line out of recognised tokens, reading a leading blank as a word boundary, and
 * tells texts with nothing to sing from lyrics.
 */
#include "karaoke/LyricTokens.h"

namespace Karaoke
{
Line tokensToLine(const std::vector<Token>& tokens)
{
    Line line;
    for (const auto& token : tokens)
    {
        if (token.text.isEmpty())
            continue;
        // The blank has to be tested before the trim below removes it. The test for an empty line
        // gives back() a word to work on: " ho" and "la" become "hola", ending where "la" ends.
        const bool startsWord = juce::CharacterFunctions::isWhitespace(token.text[0]) || line.words.empty();
        const auto text = token.text.trim();
        if (text.isEmpty())
            continue;
        if (startsWord)
            line.words.push_back({text, token.start, token.end});
        else
        {
            line.words.back().text += text;
            line.words.back().end = token.end;
        }
    }
    if (!line.words.empty())
    {
        line.start = line.words.front().start;
        line.end = line.words.back().end;
    }
    return line;
}

bool isNonLyricText(const juce::String& text)
{
    const auto t = text.trim();
    if (t.isEmpty())
        return true;
    if ((t.startsWithChar('[') && t.endsWithChar(']')) || (t.startsWithChar('(') && t.endsWithChar(')')))
        return true;
    return t.containsOnly(juce::CharPointer_UTF8("\xe2\x99\xaa\xe2\x99\xab .-*"));
}
} // namespace Karaoke
