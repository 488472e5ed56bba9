#pragma once

#include <juce_core/juce_core.h>

#include "engine/RetroPlayer.h"
#include "player/ui/RecorderHost.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

/** A Player folder of its own under the temporary folder and a player of its own, and the host a Media
    window is made on over both, as the main window hands it the session's. */
struct MediaFolder
{
    MediaFolder() { folder.createDirectory(); }
    MediaFolder(const MediaFolder&) = delete;
    MediaFolder& operator=(const MediaFolder&) = delete;

    /** Writes a song of that name into the folder: a 440 Hz sine lasting `seconds`, as a 48 kHz WAV file
        (the right side at half the level). False when it could not be written. */
    bool addSong(const juce::String& name, double seconds) const
    {
        constexpr double rate = 48000.0;
        return writeWav(folder.getChildFile(name + ".wav"),
                        sineAfterSilence(juce::roundToInt(seconds * rate), rate, 440.0, 0), rate);
    }

    /** The host of a Media window on the folder that plays through the player; its other parts empty. */
    RecorderUi::Host host()
    {
        RecorderUi::Host h;
        h.player = &player;
        h.retroFolder = [f = folder] { return f; };
        return h;
    }

    TempFolder temp;
    const juce::File folder = temp.file("Player");
    RetroPlayer player;
};
