#pragma once

#include "karaoke/LyricsFeed.h"

#include <vector>

/** A player as the lyrics views see it: the song and position are the test's to set, and the seeks are
    recorded. */
struct LyricsTestFeed
{
    juce::String song;
    double position = 0.0;
    std::vector<double> seeks;

    Karaoke::Feed feed()
    {
        Karaoke::Feed f;
        f.songFile = [this] { return song; };
        f.songTitle = [this] { return "Title of " + song; };
        f.playPosition = [this] { return position; };
        f.seekTo = [this](double s) { seeks.push_back(s); };
        return f;
    }
};
