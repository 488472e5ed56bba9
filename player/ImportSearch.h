#pragma once

#include <functional>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/BackgroundTask.h"
#include "player/PlayerWork.h"

namespace PlayerLib
{
class PlayerModel;

/** Finds what an import brings into the library before the "Add songs" question: the songs of a
    playlist file (M3U8, M3U) or of the music library of iTunes / Music, or the media in chosen files and
    folders, and the size of them all. The reading and the search run on a `BackgroundTask`, so a long
    playlist, a large library or a deep folder never holds the window, which shows the task's progress
    and its Cancel meanwhile. The playlists get their free names on the message thread from the library
    as it is when the search ends; nothing of the model changes here: what was found goes to
    `PlayerWork::startImport` once the user confirms it, and a cancelled search brings nothing.

    Thread: message (the reading and the search on the task's thread)
*/
class ImportSearch
{
public:
    using ImportTask = PlayerWork::ImportTask;

    /** What a search found, told on the message thread. */
    struct Found
    {
        std::vector<ImportTask> tasks;
        /** The size in bytes of the tasks' files (an unreadable one counts 0, one listed twice twice). */
        juce::int64 bytes = 0;
        /** Why a chosen playlist or library file gave nothing (refused, unreadable, not what it should
            be), naming the file; empty otherwise. */
        juce::String error;
        bool cancelled = false;
    };
    using Done = std::function<void(const Found&)>;

    explicit ImportSearch(PlayerModel& model);

    /** Reads a playlist file (`musicLibrary` false) as one playlist named after the file, or every
        ordinary playlist of a music library file; each playlist gets a name no playlist has. False
        (nothing started) while another search runs. */
    bool findInPlaylistFile(const juce::File& file, bool musicLibrary, Done done);
    /** Searches media paths (files and folders) as `PlayerWork::tasksFor` sorts them out. False (nothing
        started) while another search runs. */
    bool findInPaths(const juce::StringArray& paths, const juce::String& playlistName, bool makeNewPlaylist,
                     Done done);
    /** The running search stops soon; its end is told as cancelled and brings nothing. */
    void cancel() noexcept { task.cancel(); }
    bool isBusy() const noexcept { return task.isBusy(); }
    /** The task the window's progress follows. */
    BackgroundTask& backgroundTask() noexcept { return task; }

private:
    /** What the task's thread hands to the message thread. */
    struct Result
    {
        std::vector<Playlist> playlists;
        MediaSet media;
        juce::int64 bytes = 0;
        juce::String error;
    };

    bool start(std::function<void(Result&, const Steps&)> search,
               std::function<std::vector<ImportTask>(const Result&)> tasksOf, Done done);

    PlayerModel& model;
    BackgroundTask task{"Tessaro import search"};

    JUCE_DECLARE_NON_COPYABLE(ImportSearch)
};
} // namespace PlayerLib
