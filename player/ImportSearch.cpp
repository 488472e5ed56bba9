/*
 * Runs an import search in two halves: one function fills a shared `Result` on the task's thread,
 * a second turns it into import tasks in the task's end callback, where the model may be read.
 * `findInPlaylistFile` and `findInPaths` supply the two functions, and `start` joins them and
 * refuses while the task is busy. Both searches give nine tenths of the progress to finding files
 * and the last tenth to adding up their sizes.
 */
#include "player/ImportSearch.h"

#include "player/PlayerModel.h"
#include "player/PlaylistFiles.h"

#include <memory>

namespace PlayerLib
{
namespace
{
/** The size of the files, told after each; stops early when the step says so. */
juce::int64 sizeOf(const juce::StringArray& files, const Steps& step, float from, float to)
{
    juce::int64 bytes = 0;
    for (int i = 0; i < files.size(); ++i)
    {
        // A negative size must not lower the sum.
        bytes += juce::jmax((juce::int64) 0, juce::File(files[i]).getSize());
        // With `from` 0.9 and `to` 1.0, the second of four files reports 0.95.
        if (!step(from + (to - from) * (float) (i + 1) / (float) files.size()))
            break;
    }
    return bytes;
}
} // namespace

ImportSearch::ImportSearch(PlayerModel& owner) : model(owner) {}

bool ImportSearch::findInPlaylistFile(const juce::File& file, bool musicLibrary, Done done)
{
    return start(
        [file, musicLibrary](Result& result, const Steps& step)
        {
            // The reading takes the first nine tenths, the sizes of the songs found the rest.
            const Steps reading = [&step](float done) { return step(0.9f * done); };
            juce::Result read = juce::Result::ok();
            if (musicLibrary)
                read = PlaylistFiles::readMusicLibrary(file, result.playlists, reading);
            else
            {
                juce::StringArray items;
                read = PlaylistFiles::readM3u(file, items, reading);
                // The items decide here, not the read's result: a list without any makes no
                // playlist.
                if (!items.isEmpty())
                    result.playlists.push_back({file.getFileNameWithoutExtension(), items});
            }
            if (read.failed())
                result.error = read.getErrorMessage();
            juce::StringArray all;
            for (const auto& playlist : result.playlists)
                all.addArray(playlist.items);
            result.bytes = sizeOf(all, step, 0.9f, 1.0f);
        },
        [this](const Result& result)
        {
            std::vector<ImportTask> tasks;
            juce::StringArray taken;
            for (const auto& playlist : result.playlists)
            {
                const auto name = uniquePlaylistName(model.library(), playlist.name, taken);
                // The library does not hold these names yet, so two playlists of one name in the
                // file are told apart only through `taken`.
                taken.add(name);
                tasks.reserve(tasks.size() + (size_t) playlist.items.size());
                for (const auto& item : playlist.items)
                    tasks.push_back({item, name});
            }
            return tasks;
        },
        std::move(done));
}

bool ImportSearch::findInPaths(const juce::StringArray& paths, const juce::String& playlistName,
                               bool makeNewPlaylist, Done done)
{
    return start(
        [paths](Result& result, const Steps& step)
        {
            result.media = collectMedia(paths, [&step](float done) { return step(0.9f * done); });
            juce::StringArray all;
            for (const auto& folder : result.media.folders)
                all.addArray(folder.items);
            all.addArray(result.media.files);
            result.bytes = sizeOf(all, step, 0.9f, 1.0f);
        },
        [this, playlistName, makeNewPlaylist](const Result& result)
        { return model.work().tasksFor(result.media, playlistName, makeNewPlaylist); },
        std::move(done));
}

bool ImportSearch::start(std::function<void(Result&, const Steps&)> search,
                         std::function<std::vector<ImportTask>(const Result&)> tasksOf, Done done)
{
    if (task.isBusy())
        return false;
    // Both functions below hold the result, so it lives from the search on the task's thread to
    // the end callback.
    auto result = std::make_shared<Result>();
    return task.start(
        [search = std::move(search), result](BackgroundTask::Control& control)
        {
            search(*result, [&control](float fraction) { return control.step(fraction); });
            // True even after a step asked to stop: the cancel reaches the end callback through
            // its own flag.
            return true;
        },
        [result, tasksOf = std::move(tasksOf), done = std::move(done)](bool finished, bool cancelled)
        {
            Found found;
            // An unfinished search counts as cancelled too; its partial tasks, size and error are
            // left out.
            found.cancelled = cancelled || !finished;
            if (!found.cancelled)
            {
                found.tasks = tasksOf(*result);
                found.bytes = result->bytes;
                found.error = result->error;
            }
            if (done)
                done(found);
        });
}
} // namespace PlayerLib
