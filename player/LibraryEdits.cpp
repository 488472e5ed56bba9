#include "player/LibraryEdits.h"

#include "player/PlayerModel.h"
#include "player/PlayerView.h"

namespace PlayerLib
{
namespace
{
juce::StringArray keysOf(const PlayerModel& model, const juce::StringArray& files)
{
    juce::StringArray keys;
    for (const auto& file : files)
        keys.add(model.keyFor(file));
    keys.removeEmptyStrings();
    return keys;
}
} // namespace

bool moveSongs(PlayerModel& model, const juce::StringArray& files, const juce::String& targetFile,
               const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty())
        return false;
    model.pushUndo(label, false);
    auto& library = model.library();
    const auto shown = model.view().shownPlaylist(library);
    auto* playlist = shown.isNotEmpty() ? findPlaylist(library, shown) : nullptr;
    moveKeys(playlist != nullptr ? playlist->items : library.order, keys,
             targetFile.isNotEmpty() ? model.keyFor(targetFile) : juce::String());
    model.save();
    return true;
}

bool removeFromPlaylist(PlayerModel& model, const juce::String& playlist, const juce::StringArray& files,
                        const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty() || findPlaylist(model.library(), playlist) == nullptr)
        return false;
    model.pushUndo(label, false);
    auto* list = findPlaylist(model.library(), playlist);
    for (const auto& key : keys)
        list->items.removeString(key);
    model.save();
    return true;
}

bool removeFromLibrary(PlayerModel& model, const juce::StringArray& files, const juce::String& label)
{
    const auto keys = keysOf(model, files);
    if (keys.isEmpty())
        return false;
    model.pushUndo(label, false);
    for (const auto& file : files)
        model.forgetSong(file);
    auto& library = model.library();
    for (const auto& key : keys)
    {
        library.songs.erase(key);
        library.order.removeString(key);
        library.removed.addIfNotAlreadyThere(key);
        for (auto& list : library.playlists)
            list.items.removeString(key);
    }
    model.save();
    return true;
}
} // namespace PlayerLib
