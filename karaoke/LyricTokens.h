#pragma once

#include "karaoke/Lyrics.h"

#include <vector>

/** Recognised text made into lyric lines. Thread: any */
namespace Karaoke
{
/** A piece of recognised text; one that starts a word begins with a blank. */
struct Token
{
    juce::String text;
    double start = 0.0;
    double end = 0.0;
};

/** Joins the tokens into words: a token with a leading blank (or the first) starts a word, others are
    appended to the word before; blank tokens are skipped. The line spans its first to its last word. */
Line tokensToLine(const std::vector<Token>& tokens);

/** True for text that is no sung lyric: empty, a bracketed or parenthesised note ("[Music]",
    "(applause)"), or only music notes, blanks, points, hyphens and asterisks. */
bool isNonLyricText(const juce::String& text);
} // namespace Karaoke
