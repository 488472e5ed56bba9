#pragma once

#include "karaoke/LyricsEngine.h"
#include "karaoke/LyricsFeed.h"

#include <vector>

/** A player as the lyrics views see it: the song and position are the test's to set, the seeks are
    recorded, and the lyrics engine is one of its own. */
struct LyricsTestFeed
{
    Karaoke::Engine engine;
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
        f.lyricsEngine = [this] { return &engine; };
        return f;
    }
};
