#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include "engine/EngineText.h"
#include "player/Library.h"
#include "player/SongList.h"

class RetroPlayer;

namespace PlayerLib
{
class PlayerView;
class PlayerWork;

/** The media library and player as the program holds them, with or without the Media window: the library
    record and its undo steps, the song the player holds, the transport choices (Loop, Shuffle) and the
    songs that Previous and Next walk. The Media window, the sidebar's compact player and the key commands
    are its views and clients; each listener hears every change. Every transport control, from a key
    command, a learned control, a view's key or the Video window, is one of its operations, and what one
    tells the user ("Paused", "Loop playback on") it says to its listeners, so a view only shows it.

    Thread: message
*/
class PlayerModel
{
public:
    /** At most this many undo steps are kept. */
    static constexpr size_t maxUndoSteps = 50;

    /** Hears the model's changes. Thread: message. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Songs, playlists or the stored choices changed (the record was written or an undo step taken). */
        virtual void libraryChanged() {}
        /** The song held, play or pause, Loop or Shuffle changed. */
        virtual void transportChanged() {}
        /** The lyrics of the player's song were asked to show, or no longer to show. */
        virtual void lyricsShownChanged() {}
        /** A transport control tells the user what came of it, in the user's language: the view whose
            status line speaks for the player shows it. */
        virtual void transportSaid(const juce::String& text) { juce::ignoreUnused(text); }
    };

    /** `player` is the engine's media player; it may be null (the model then plays nothing). `texts`
        translates what the transport says. */
    explicit PlayerModel(RetroPlayer* player = nullptr, EngineText texts = {});
    ~PlayerModel();

    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    /** The background work on this model's library: imports, tags, waveforms, takes, Auto Gain. */
    PlayerWork& work() noexcept { return *backgroundWork; }
    /** The view, sort and search the Media window and the compact player share. */
    PlayerView& view() noexcept { return *sharedView; }
    const PlayerView& view() const noexcept { return *sharedView; }

    // Library
    /** Reads the library of the Player folder, forgets the undo steps, deletes unfinished copies (".part"),
        makes the "Karaoke" playlist when there is none and takes in the media files of the folder. */
    void open(const juce::File& playerFolder);
    /** Opens the folder unless it is open already: a model that lives on keeps its record and undo steps
        for every view that comes. */
    void ensureOpen(const juce::File& playerFolder);
    bool isOpen() const noexcept { return opened; }
    const juce::File& folder() const noexcept { return playerFolder; }
    Library& library() noexcept { return record; }
    const Library& library() const noexcept { return record; }
    /** The library key of a song file in this model's Player folder. */
    juce::String keyFor(const juce::String& file) const;
    /** Writes the record; the failure is kept (`saveError`) and returned. Listeners hear of the change. */
    juce::Result save();
    /** Why the last write failed, as the file system said it; empty when it succeeded. */
    const juce::String& saveError() const noexcept { return lastSaveError; }
    /** How many changes listeners were told of: a view compares it with the count it last showed. */
    int changeCount() const noexcept { return changes; }

    /** Enters a file into the library at the front of the order (again, when it had been removed) and
        writes the record. False (and nothing changed) when the file is not there. */
    bool addRecording(const juce::File& file);
    /** Adds the songs to the playlist once each; the number added, or -1 when there is no such playlist.
        An undo step of the label comes first. */
    int addToPlaylist(const juce::String& playlistName, const juce::StringArray& files,
                      const juce::String& label);

    // Undo
    /** Notes the record before an edit as the step `label` (already translated); the redo steps go. */
    void pushUndo(const juce::String& label, bool withTags);
    /** Puts the newest undo step back and keeps the present state as a redo step; false when there is
        none or a take records. `label` receives the step's name. */
    bool undo(juce::String& label);
    bool redo(juce::String& label);
    void clearUndoHistory();
    int undoSteps() const noexcept { return (int) undoStack.size(); }
    int redoSteps() const noexcept { return (int) redoStack.size(); }
    /** The name of the step Undo (Redo) would take back; empty when there is none. */
    juce::String undoLabel() const;
    juce::String redoLabel() const;
    /** The oldest undo step kept; empty when there is none. */
    juce::String oldestUndoLabel() const;

    // Transport
    RetroPlayer* player() const noexcept { return retroPlayer; }
    /** The song chosen for the player (it may have failed to load); empty while none. */
    const juce::String& currentSong() const noexcept { return chosenSong; }
    /** The file handed to the player last. */
    const juce::String& playerFile() const noexcept { return handedFile; }
    /** The player holds the stream of the song this model handed it. */
    bool isSongLoaded() const;
    /** A song is loaded and playing. */
    bool isPlaying() const;
    /** The loaded song was paused: starting it again is a resume that counts no play. */
    bool isPaused() const noexcept { return paused; }
    /** Hands the song to the player (stopped, at its start) unless it holds it already; true when it was
        handed over anew, and the song is then selected unless it was already. `playerBusy` may refuse
        it. */
    bool loadSong(const juce::String& file, bool play);
    /** Starts the loaded song and counts a play, unless it resumes a pause. */
    void startPlaying();
    /** Pauses the playing song. */
    void pause();
    /** Stops a playing song, or takes a stopped one back to its start. */
    void stop();
    /** Moves the loaded song's position; for a song not loaded yet the position waits for its length. */
    void seek(double seconds);
    /** The position that waits for the song's length; negative while none waits. */
    double waitingSeek() const noexcept { return pendingSeek; }
    /** The loaded song starts at the position once its length is known (its file is still being read). */
    void seekWhenReady(double seconds);
    /** A waiting position is dropped. */
    void cancelSeek() noexcept { pendingSeek = -1.0; }
    /** The song leaves the player: it is unloaded when it is the current one. */
    void forgetSong(const juce::String& file);
    /** A song file was renamed: the current song follows it (the player reads on from the open file). */
    void songRenamed(const juce::String& from, const juce::String& to);
    /** Takes up the song the player holds already (a model made anew beside a player that plays on):
        nothing unless the player's stream is of that file. */
    void adoptPlayerSong(const juce::String& file);
    /** Loads the song and starts it at the position once its length is known. */
    void playFrom(const juce::String& file, double seconds);
    /** The loaded song's position and length in seconds; 0 while none is loaded. */
    double position() const;
    double length() const;
    /** "Title - Artist" of the loaded song (the file name when the library does not hold it). */
    juce::String nowPlayingTitle() const;

    bool loop() const noexcept { return record.loop; }
    /** Loop starts the song again at its end; stored in the library. Says "Loop playback on" or "off". */
    void setLoop(bool on);
    bool shuffle() const noexcept { return shuffleOn; }
    /** Shuffle makes Previous, Next and a song's end pick a random other song. Says "Shuffle on" or
        "off". */
    void setShuffle(bool on);

    /** The lyrics of the player's song show (the LYRICS switch of every view): the Lyrics window is
        open. */
    bool lyricsShown() const noexcept { return lyricsOn; }
    /** Shows or hides the lyrics; listeners hear a change. The one way the switch is set. */
    void setLyricsShown(bool shown);
    /** The songs in the order Previous and Next walk: the view a window shows. Until one sets them, the
        library's whole order. */
    void setQueue(const juce::StringArray& files);
    juce::StringArray queue() const;
    /** The song `offset` places from the current one's last place in the queue (a random other one with
        Shuffle); empty when there is none. */
    juce::String relativeSong(int offset) const;
    /** Plays the song `offset` places on; false when there is none. */
    bool playRelative(int offset);

    /** Play and pause, the same from every view and key: the shared selection's first song plays when
        it is not the loaded one; otherwise the playing song pauses (saying "Paused"), the loaded one
        starts, or else the current song or the queue's first plays. */
    void playPause();
    /** The first selected song of the shared view; empty when none is selected. */
    juce::String selectedSong() const;
    /** Runs a transport control by index, as the Media window's keys number them: 0 Previous song,
        1 Play / pause, 2 Stop, 4 Next song, 5 Loop, 6 Shuffle, 7 Back 5 seconds, 8 Forward 5 seconds.
        False for 3 (Record, which needs the window's recorder) and unknown indices. The one way every
        key command, learned control and view key reaches the transport. */
    bool runControl(int index);

    /** What a transport step found. */
    enum class Step
    {
        none,
        /** A waiting position was taken up and the song started there. */
        seekDone,
        /** The song ended with Loop on and starts again. */
        looped,
        /** The song ended; the next one is the caller's to choose (`playRelative(1)`). */
        ended
    };
    /** One step of the transport, run by the owner's clock: a waiting position, and Loop at the end of a
        song. */
    Step followTransport();
    /** The transport step with nothing else to follow it: a song's end plays the next one, and a song
        that cannot be read is said once ("Cannot read" and its file name). Run by one clock, whichever
        shows the model (the Media window's, else the main window's); what it found is returned for the
        view to show. */
    Step tick();
    /** The loaded song could not be read. */
    bool loadFailed() const;

    /** True when the player may not load or play the file now; empty means no such check. */
    std::function<bool(const juce::File& file, bool play)> playerBusy;

private:
    void notifyLibrary();
    void notifyTransport();
    /** Tells every listener still there what a control came to (already translated). */
    void say(const juce::String& text);
    /** Tells every listener still there, in turn. */
    void tellListeners(const std::function<void(Listener&)>& tell);
    bool takeStep(std::vector<LibrarySnapshot>& from, std::vector<LibrarySnapshot>& to, juce::String& label);

    RetroPlayer* retroPlayer = nullptr;
    EngineText tr;
    Library record;
    juce::File playerFolder;
    bool opened = false;
    juce::String lastSaveError;
    int changes = 0;
    std::vector<LibrarySnapshot> undoStack, redoStack;
    juce::String chosenSong, handedFile;
    /** The song "Cannot read" was said for last. */
    juce::String unreadableSong;
    bool paused = false;
    bool wasPlaying = false;
    bool shuffleOn = false;
    bool lyricsOn = false;
    double pendingSeek = -1.0;
    juce::StringArray queuedFiles;
    bool queueSet = false;
    std::vector<Listener*> listeners;
    // Last, so they go first: the work reads the record and hears the model.
    std::unique_ptr<PlayerView> sharedView;
    std::unique_ptr<PlayerWork> backgroundWork;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerModel)
};
} // namespace PlayerLib
