// The media player in the main window: the Media window it makes and keeps, the compact player's wiring
// and the transport that the key commands reach.
#include "player/ui/MediaController.h"

#include "app/SettingsFile.h"
#include "docks/DocksController.h"
#include "engine/PlayerOutputDelay.h"
#include "docks/MediaCompact.h"
#include "docks/MediaPin.h"
#include "docks/RetroController.h"
#include "docks/RightBar.h"
#include "docks/WindowSetMember.h"
#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/WindowLayout.h"
#include "app/WindowServices.h"
#include "mixer/ArmedChannels.h"
#include "player/LibraryEdits.h"
#include "player/PlayerModel.h"
#include "player/ui/KaraokeQueue.h"
#include "player/ui/LibraryDialogs.h"
#include "player/ui/MediaChannel.h"
#include "player/ui/SongMenu.h"
#include "player/ui/RecorderContent.h"
#include "setup/CommandRegistry.h"
#include "setup/PlayerOutputs.h"

#include <utility>

namespace
{
/** The transport behind the media commands and learned player targets: the controller's controls. */
class ControllerMedia : public CommandRegistry::Media
{
public:
    explicit ControllerMedia(MediaController& owner) : controller(owner) {}
    // The numbers are those MediaController::runControl takes; 2 and 3 must stay equal to
    // stopControl and recordControl below.
    void previousSong() override { controller.runControl(0); }
    void playPause() override { controller.runControl(1); }
    void stop() override { controller.runControl(2); }
    void record() override { controller.runControl(3); }
    void nextSong() override { controller.runControl(4); }
    void toggleLoop() override { controller.runControl(5); }
    void toggleShuffle() override { controller.runControl(6); }

private:
    MediaController& controller;
};

// The two controls that runControl may have to send to the Media window's content, because they
// can concern a take.
constexpr int stopControl = 2, recordControl = 3;
} // namespace

// Every hook set here captures `this`, and the objects behind the references are not owned, so
// they must outlive the controller. The Media window is not made here but on the first showWindow,
// and the stored wave colour waits for loadWaveColour.
MediaController::MediaController(PlayerLib::PlayerModel& playerModel, AudioEngine& heardThrough,
                                 Karaoke::Engine& lyricsEngine, juce::StringArray& songKeys,
                                 PlayerLib::WaveColour& colour, Recording recorders, Sidebar bar,
                                 Controls windowControls, PlayerOutputs& playerOutputs,
                                 MediaChannel& mediaChannel, SettingsFile& settingsFile,
                                 juce::Component& windowContentToUse, juce::Button& toolbarButtonToUse,
                                 WindowLayout& layoutToUse)
    : model(playerModel), engine(heardThrough), lyrics(lyricsEngine), songClipboard(songKeys),
      waveColour(colour), recording(recorders), sidebar(bar), controls(windowControls),
      outputs(playerOutputs), channel(mediaChannel), settings(settingsFile),
      windowContent(windowContentToUse), toolbarButton(toolbarButtonToUse), layout(layoutToUse)
{
    model.addListener(this);
    // The windows' keys are the controls of whatever shows the model, their texts go where the user looks.
    windows.runControl = [this](int control) { runControl(control); };
    windows.say = [this](const juce::String& text) { say(text); };
    windows.pinVideo = [this](juce::Component* video) { placePinnedVideo(video); };
    // The picture of a video song shows what is heard: the player's sound reaches the speakers this
    // much later.
    windows.outputLatency = [this] { return PlayerOutputDelay::seconds(engine); };
    windows.learnCommands = [this] { return &controls.commands; };
    // Null while there is no Media window, so whoever asks must be ready for that.
    windows.dialogOwner = [this]() -> juce::Component* { return content(); };
    toolbarButton.onClick = [this] { showWithChannel(); };
}

// Unhooks the controller from what lives on after it. The button would otherwise keep a callback
// to a dead object, and the listeners go before the windows close so that nothing the closing sets
// off in the model comes back here.
MediaController::~MediaController()
{
    toolbarButton.onClick = nullptr;
    // Only loadWaveColour adds this listener, so it is removed only if that ran.
    if (storingWaveColour)
        waveColour.removeListener(this);
    model.removeListener(this);
    close();
}

void MediaController::showWithChannel()
{
    // The channel comes first, so that the player can be heard by the time its window shows. The
    // answer is not needed: the window opens either way.
    channel.ensureMediaChannel(true);
    showWindow(true);
}

// Takes the colour from the settings, or the default when nothing is stored or there are no
// settings. On the first call the listener is added after the colour is set, so the loaded value
// is not written straight back; the flag keeps later calls from adding it again.
void MediaController::loadWaveColour()
{
    const auto* s = settings.get();
    const auto stored = s != nullptr ? s->getValue("playerWaveColour") : juce::String();
    waveColour.setWaveColour(stored.isEmpty() ? juce::Colour(PlayerLib::WaveColour::defaultColour)
                                              : juce::Colour::fromString(stored));
    if (!storingWaveColour)
    {
        waveColour.addListener(this);
        storingWaveColour = true;
    }
}

void MediaController::waveColourChanged(juce::Colour colour)
{
    // Without a settings file the new colour still holds for this run but is not stored. toString
    // gives the hexadecimal ARGB form that loadWaveColour reads back with fromString.
    if (auto* s = settings.get())
    {
        s->setValue("playerWaveColour", colour.toString().toLowerCase());
        s->saveIfNeeded();
    }
}

void MediaController::libraryChanged()
{
    // An open Media window hands the playlist over itself after each of its writes.
    if (mediaWindow == nullptr && model.isOpen())
        RecorderUi::queueKaraoke(model.library(), model.folder(), lyrics);
}

// Tells whether a Media window exists, not whether it can be seen: a window hidden by its close
// still has its content.
RecorderUi::Content* MediaController::content() const noexcept
{
    return mediaWindow != nullptr ? mediaWindow->content : nullptr;
}

void MediaController::close()
{
    // The other windows go first, while the content they can ask for as dialog owner still exists.
    windows.closeAll();
    mediaWindow.reset();
}

// The Media window's status line has precedence over the compact player, and a text with neither
// to show it is dropped.
void MediaController::say(const juce::String& text)
{
    if (auto* shown = content())
        shown->setStatusText(text);
    else if (compactPlayer != nullptr)
        compactPlayer->say(text);
}

void MediaController::showLyrics(bool open)
{
    windows.showLyrics(open);
}

bool MediaController::isLyricsShown() const noexcept
{
    return model.lyricsShown();
}

void MediaController::lyricsShownChanged()
{
    if (compactPlayer != nullptr)
        compactPlayer->refreshControls();
}

// Whenever the transport runs, this looks for a Media channel and has one made if there is none.
// The flag is cleared when playing stops or a channel is there, so a start that stays silent gives
// the message once, however many transport changes follow, and the next silent start gives it
// again.
void MediaController::transportChanged()
{
    if (!model.isPlaying())
    {
        unheardSaid = false;
        return;
    }
    if (channel.ensureMediaChannel(false))
    {
        unheardSaid = false;
        return;
    }
    // The transport runs on, but the user hears why nothing sounds, once for each silent start.
    if (std::exchange(unheardSaid, true))
        return;
    say(Lang::tr("No channel plays the Media player: choose \"Media\" in a channel's INPUT."));
}

void MediaController::transportSaid(const juce::String& text)
{
    // An open Media window's status line says it itself.
    if (content() == nullptr && compactPlayer != nullptr)
        compactPlayer->say(text);
}

// The window has to be shown first, because the content that takes the recording exists only with
// it. The status is set last, so that it stands over any text that adding the recording may leave.
void MediaController::showSavedTake(const juce::File& file, const juce::String& status)
{
    showWindow(true);
    if (auto* shown = content())
    {
        shown->addRecording(file);
        shown->setStatusText(status);
    }
}

void MediaController::followPin(bool pinned)
{
    // The button only mirrors the pin here; with a notification it would act as if the user had
    // clicked it.
    if (auto* shown = content())
        shown->pinToggle.setToggleState(pinned, juce::dontSendNotification);
}

juce::var MediaController::videoState() const
{
    // Before the library is read its pinned choice is unknown: a set stored then would overwrite it.
    return model.isOpen() ? windows.videoState() : juce::var();
}

void MediaController::setVideoState(const juce::var& state)
{
    // Also skips the empty value that videoState gives before the library is open.
    if (!state.isObject())
        return;
    // The pinned choice is the library's, written back into its record.
    openModel();
    // Opening a video this way goes past the window's own toggle, which is therefore brought into
    // line afterwards.
    windows.setVideoState(state);
    if (auto* shown = content())
        shown->updateVideoToggle();
}

// Ends a window that was closed while pinned and so lives on hidden. A visible one is left alone.
void MediaController::dropHiddenWindow()
{
    if (mediaWindow != nullptr && !mediaWindow->isVisible())
        mediaWindow.reset();
}

// Creates the folder on every call, so callers may rely on it even when it was deleted while the
// program ran.
juce::File MediaController::playerFolder()
{
    auto folder = recording.retro.retroFolder();
    folder.createDirectory();
    return folder;
}

// The way in for actions that can come before any view has opened the library. Callers use it
// instead of `model` wherever the library may still be unread.
PlayerLib::PlayerModel& MediaController::openModel()
{
    model.ensureOpen(playerFolder());
    return model;
}

void MediaController::tick()
{
    // An open Media window runs both on its own clock.
    if (mediaWindow != nullptr)
        return;
    model.tick();
    windows.followVideo();
}

void MediaController::registerMedia(CommandRegistry& registry)
{
    // The registry owns the adapter, which holds a plain reference to this controller and must not
    // be used after it is gone.
    registry.setMedia(std::make_unique<ControllerMedia>(*this));
}

void MediaController::runControl(int control)
{
    // The player's controls are heard: the Media channel is made when none takes the player.
    channel.ensureMediaChannel(false);
    // One path whether or not the Media window is open: the model's control, which every view shows.
    // Only a take is the window's content's: Record, and Stop while a take records and no song plays.
    const bool takesStop = control == stopControl && takeRunning() && !model.isPlaying();
    // Example: Stop during a take goes to the model while a song plays, so the song stops and the
    // take runs on; a second Stop, with no song playing, reaches the content and ends at the take.
    // Record always goes to the content.
    if (control != recordControl && !takesStop)
    {
        openModel().runControl(control);
        return;
    }
    // The take records on while the window is hidden.
    showWindow(false);
    if (auto* made = content())
        made->runTransport(control);
}

// Connects the sidebar's compact player to the model, the lyrics and the settings, and remembers
// it as the place for messages when there is no Media window. The hooks capture `this` and some
// also `media`, so neither may be called once the controller is gone.
void MediaController::wireCompact(SideDocks::MediaCompact& media)
{
    media.getModel = [this] { return &model; };
    media.getWave().useWaveColour(waveColour);
    media.useCommands(&controls.commands);
    media.getLyrics = [this] { return &lyrics; };
    // The same key as the Media window's volume hook, so both views store one value.
    media.onVolumeChanged = [this](double db) { settings.store("playerVolumeDb", db); };
    compactPlayer = &media;
    // The compact player's keys are the key commands' transport.
    media.onControl = [this](int control) { runControl(control); };
    // Takes are the Media window's.
    media.onRecord = [this]
    {
        // Makes the window's content if needed without bringing the window forward, since the take
        // belongs to that content.
        showWindow(false);
        if (auto* shown = content())
            shown->runTransport(recordControl);
    };
    media.isRecording = [this] { return takeRunning(); };
    media.recordedSeconds = [this]
    {
        auto* shown = content();
        // The length is known only to the content, so without a Media window it reads 0.
        return shown != nullptr ? shown->take.seconds() : 0.0;
    };
    media.onShowLyrics = [this](bool open) { showLyrics(open); };
    media.isLyricsShown = [this] { return isLyricsShown(); };
    media.onShowVideo = [this](bool show)
    {
        windows.setVideoShown(show);
        if (auto* shown = content())
            shown->updateVideoToggle();
    };
    media.isVideoShown = [this] { return windows.videoWindow() != nullptr; };
    // The library's dialogs sit over the compact player and act on the model, with or without the
    // Media window; a running take keeps the library as it is.
    media.onChooseFiles = [this, &media](const juce::String& playlist)
    {
        if (!controls.fileDialogs.mayOpenFileDialog())
            return;
        // The chooser is a member because it has to live until the user answers, long after this
        // callback has returned. The playlist is captured by value for the same reason.
        RecorderUi::chooseMediaFiles(chooser, media,
                                     [this, &media, playlist](const juce::StringArray& paths)
                                     { importInto(media, paths, playlist, false); });
    };
    media.onImport = [this, &media](const juce::StringArray& paths, const juce::String& playlist)
    { importInto(media, paths, playlist, false); };
    media.onNewPlaylist = [this, &media]
    {
        RecorderUi::askPlaylistName(media, {},
                                    [this](const juce::String& name)
                                    {
                                        PlayerLib::newPlaylist(openModel(), name, {}, true,
                                                               Lang::tr("New Playlist"));
                                        // The playlist is made in the model directly, so an open
                                        // Media window has to be told that the library was saved.
                                        if (auto* shown = content())
                                            shown->librarySaved();
                                    });
    };
    media.onChooseFolders = [this, &media](const juce::String& playlist)
    {
        // Asked before the chooser opens; importInto asks about the take again, as one may start
        // while the chooser is up.
        if (takeRunning() || !controls.fileDialogs.mayOpenFileDialog())
            return;
        // An empty playlist name turns on the mode in which each folder becomes its own playlist.
        // The last argument asks for a message when the folders hold no media, which the file
        // chooser and onImport leave out.
        RecorderUi::chooseMediaFolders(chooser, media, playlist,
                                       [this, &media, playlist](const juce::StringArray& paths)
                                       { importInto(media, paths, playlist, playlist.isEmpty(), true); });
    };
    media.onSongMenu = [this, &media](const juce::StringArray& files, const juce::String& clicked)
    {
        // The menu answers later, so the file list and the clicked song are captured by value and
        // the compact player is held by a safe pointer. Result 0 means the menu was dismissed.
        RecorderUi::songMenu(openModel(), files, clicked, songClipboard)
            .showMenuAsync(juce::PopupMenu::Options()
                               .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                               .withMousePosition(),
                           [this, weak = juce::Component::SafePointer<SideDocks::MediaCompact>(&media), files,
                            clicked](int result)
                           {
                               if (weak != nullptr && result != 0)
                                   songMenuChoice(*weak, result, files, clicked);
                           });
    };
}

// Carries out one choice of the song menu. `files` are the songs it acts on and `clicked` is the
// one under the pointer, which alone is played, renamed, described or shown in its folder. Choices
// that need a dialog return at once and do their work in its callback, so these callbacks take
// copies of what they need.
void MediaController::songMenuChoice(SideDocks::MediaCompact& media, int result,
                                     const juce::StringArray& files, const juce::String& clicked)
{
    // The choice acts on the model; an open Media window follows its changes, and says what was done.
    using namespace RecorderUi;
    auto& library = model.library();
    const juce::File file(clicked);
    // Taken when the choice arrives, not when the menu opened, so paste and remove act on the
    // playlist shown now.
    const auto shownPlaylist = model.view().shownPlaylist(library);
    switch (result)
    {
        case playSongItem:
            // The song already loaded is paused or started again in place of being loaded anew.
            if (model.currentSong() == clicked && model.isSongLoaded())
                model.isPlaying() ? model.pause() : model.startPlaying();
            else
                model.loadSong(clicked, true);
            break;
        case songInfoItem:
            // A song the library does not know gets no dialog. The key is copied into the callback
            // because the iterator may no longer be valid when the dialog is answered.
            if (const auto song = library.songs.find(model.keyFor(clicked)); song != library.songs.end())
                askSongInfo(media, file, song->second,
                            [this, key = song->first](const PlayerLib::SongInfo& typed)
                            { PlayerLib::setSongInfo(model, key, typed, Lang::tr("Song Info")); });
            break;
        case renameSongItem:
            askSongName(media, file,
                        [this, file](const juce::String& typed)
                        {
                            const auto renamed = PlayerLib::renameSong(model, file, typed);
                            // An unchanged name is no failure, so the message needs both signs:
                            // the name did change, yet no new file came back. It shows the typed
                            // name in its legal form, without the characters a file name cannot
                            // hold.
                            if (!renamed.unchanged && renamed.renamed == juce::File())
                                say(Lang::tr("Cannot rename: \"") +
                                    juce::File::createLegalFileName(typed.trim()) +
                                    Lang::tr("\" exists or the file is in use."));
                        });
            break;
        case copySongsItem:
            // A copy replaces the earlier one. The clipboard holds library keys, not the paths of
            // `files`, and is shared with the Media window, so songs copied in one view can be
            // pasted in the other.
            songClipboard.clear();
            for (const auto& f : files)
                songClipboard.add(model.keyFor(f));
            say(juce::String(files.size()) + Lang::tr(" song(s) copied."));
            break;
        case pasteSongsItem:
            // A negative count means that nothing was done, and nothing is said; 0 is still
            // reported.
            if (const int pasted =
                    PlayerLib::pasteIntoPlaylist(model, shownPlaylist, songClipboard, Lang::tr("Paste"));
                pasted >= 0)
                say(juce::String(pasted) + Lang::tr(" song(s) pasted into ") + shownPlaylist);
            break;
        case removeFromPlaylistItem:
            PlayerLib::removeFromPlaylist(model, shownPlaylist, files, Lang::tr("Remove from Playlist"));
            break;
        case showInFolderItem:
            file.revealToUser();
            break;
        case removeFromLibraryItem:
            if (PlayerLib::removeFromLibrary(model, files, Lang::tr("Remove from Library")))
                say(juce::String(files.size()) +
                    Lang::tr(" song(s) removed from the library (the files are still in the Player folder). "
                             "Undo brings them back."));
            break;
        case trashSongsItem:
        {
            // The paths become files once, and the same list serves the question and, copied into
            // the callback, the move itself.
            juce::Array<juce::File> list;
            for (const auto& f : files)
                list.add(juce::File(f));
            askTrash(media, list, model.folder(),
                     [this, list]
                     {
                         // The result lists only the songs that could not be moved, with their
                         // reasons, so a full success says nothing.
                         for (const auto& [trashed, reason] : PlayerLib::trashSongs(model, list))
                             say(Lang::tr("Cannot move \"") + trashed.getFileName() +
                                 Lang::tr("\" to the Trash.") + " " + reason);
                     });
            break;
        }
        case selectAllSongsItem:
            media.selectAll();
            break;
        case undoSongsItem:
        case redoSongsItem:
            // Both items share one call: true steps back, false forward.
            media.stepLibrary(result == undoSongsItem);
            break;
        case newPlaylistOfSongsItem:
            RecorderUi::askPlaylistName(
                media, {},
                [this, files](const juce::String& name)
                { PlayerLib::newPlaylist(model, name, files, false, Lang::tr("New Playlist")); });
            break;
        default:
            // The playlists have consecutive ids: addToPlaylistFirstItem + 2 is the third one. An
            // id past the last playlist is ignored.
            if (result >= addToPlaylistFirstItem &&
                result - addToPlaylistFirstItem < (int) library.playlists.size())
            {
                // The name is copied, not referenced, because adding songs changes the library it
                // comes from and the message still needs it.
                const auto name = library.playlists[(size_t) (result - addToPlaylistFirstItem)].name;
                if (const int added = model.addToPlaylist(name, files, Lang::tr("Add to Playlist"));
                    added >= 0)
                    say(juce::String(added) + Lang::tr(" song(s) added to ") + name);
            }
            break;
    }
}

bool MediaController::takeRunning() const
{
    return model.work().isTakeRunning();
}

// Searches the paths for media and, once the search has ended, asks how to import what it found.
// Nothing happens for an empty list or during a take. The search runs on after this returns, so
// `paths` and `playlist` are captured by value; `owner` may be held by reference because the
// search answers only while it lives.
void MediaController::importInto(juce::Component& owner, const juce::StringArray& paths,
                                 const juce::String& playlist, bool makeNewPlaylist, bool sayWhenNone)
{
    if (takeRunning() || paths.isEmpty())
        return;
    auto& search = openModel().work().importSearch();
    RecorderUi::searchWithProgress(
        owner, search, Lang::tr("Import Folder"), RecorderUi::searchMessage(paths),
        [&search, paths, playlist, makeNewPlaylist](PlayerLib::ImportSearch::Done done)
        { return search.findInPaths(paths, playlist, makeNewPlaylist, std::move(done)); },
        [this, &owner, sayWhenNone](const PlayerLib::ImportSearch::Found& found)
        {
            // The order matters: a cancelled search may also be empty and must not be reported as
            // a folder without audio. An empty result that is not to be mentioned falls through to
            // askFound, where no tasks means no dialog. The take is checked again because one may
            // have begun during the search.
            if (found.cancelled)
                say(Lang::tr("Import cancelled."));
            else if (found.tasks.empty() && sayWhenNone)
                RecorderUi::sayNoMediaInFolders(owner);
            else if (!takeRunning())
                askFound(owner, found);
        });
}

void MediaController::askFound(juce::Component& owner, const PlayerLib::ImportSearch::Found& found)
{
    // The dialog answers after `found` is gone, so its callback needs its own copy of the tasks.
    const auto tasks = found.tasks;
    RecorderUi::askImport(owner, model.view(), tasks, found.bytes,
                          [this, tasks](bool copy)
                          {
                              // An open Media window shows how the import goes.
                              if (auto* shown = content())
                                  shown->startImport(tasks, copy);
                              else if (!takeRunning())
                                  model.work().startImport(tasks, copy);
                          });
}

// Makes the Media window if there is none. For an existing one `bringToFront` decides everything:
// with false a hidden window stays hidden, which lets a take start without disturbing the user.
void MediaController::showWindow(bool bringToFront)
{
    if (mediaWindow != nullptr)
    {
        if (bringToFront)
        {
            mediaWindow->setVisible(true);
            mediaWindow->toFront(true);
        }
        return;
    }

    // The host is the window's whole access to the program. It must be complete before the window
    // is made, as it is moved into it, and its pointers and callbacks lead back to this
    // controller, which therefore has to outlive the window.
    RecorderUi::Host host;
    host.player = model.player();
    host.model = &model;
    host.commands = &controls.commands;
    host.lyrics = &lyrics;
    host.songClipboard = &songClipboard;
    host.waveColour = &waveColour;
    host.windows = &windows;
    host.retroFolder = [this] { return playerFolder(); };
    fillRecorderHooks(host);
    // Without a pin the player counts as not pinned, and setting it does nothing.
    host.mediaPinned = [this] { return pin != nullptr && pin->mediaPinnedNow(); };
    host.setMediaPinned = [this](bool pinned)
    {
        if (pin != nullptr)
            pin->pinMedia(pinned);
    };
    host.storePlayerVolume = [this](double db) { settings.store("playerVolumeDb", db); };
    host.mayOpenFileDialog = [this] { return controls.fileDialogs.mayOpenFileDialog(); };

    mediaWindow = std::make_unique<RecorderUi::Window>(std::move(host));
    A11y::announceThrough(*mediaWindow, windowContent);
    auto& made = *mediaWindow;
    // Half of 820 by 560 is taken off to centre the window: around a centre of (1000, 600) its
    // corner lies at (590, 320).
    const auto centre = windowContent.getScreenBounds().getCentre();
    made.setBounds(centre.x - 410, centre.y - 280, 820, 560);
    made.onClose = [this, weak = juce::Component::SafePointer<RecorderUi::Window>(&made)]
    {
        // Posted: the close comes from inside the window. While the player is pinned the content keeps
        // running hidden for the compact player, with its song and position.
        juce::MessageManager::callAsync(
            [this, weak]
            {
                // By the time the message arrives the window may be deleted or another made in its
                // place; then this close no longer concerns anyone.
                if (weak == nullptr || weak.getComponent() != mediaWindow.get())
                    return;
                if (pin != nullptr && pin->mediaPinnedNow())
                    mediaWindow->setVisible(false);
                else
                    mediaWindow.reset();
            });
    };
    if (bringToFront)
    {
        made.setVisible(true);
        made.toFront(true);
    }
    else
        made.addToDesktop();
}

// Gives the host what recording needs. The callbacks ask the recorder, mixer and settings at each
// call, so the window sees the present state and keeps no copy. They hold references to the retro
// controller and the mixer, which must outlive the window.
void MediaController::fillRecorderHooks(RecorderUi::Host& host)
{
    auto& retro = recording.retro;
    host.retro = &retro.retroRecorder();
    // The same sources, and the same setter, as the Record key's menu.
    host.sources = [&retro]
    {
        // Master is put first with id 0, as the list from the retro controller follows it.
        std::vector<RecorderUi::SourceOption> options{{Lang::tr("Master"), 0}};
        for (const auto& option : retro.recordSourceOptions())
            options.push_back({option.name, option.id});
        return options;
    };
    host.retroSource = [&retro] { return retro.retroRecorder().source.load(); };
    host.setRetroSource = [&retro](int sourceId) { retro.setRetroSource(sourceId); };
    // A take runs the ring only for its own time; the lit Record key shows that it runs.
    host.armRetro = [&retro] { retro.retroArm(); };
    host.releaseRetro = [&retro] { retro.releaseRetro(); };
    outputs.fillPlayerOutputHooks(host);
    host.maxRecordSeconds = [this]
    {
        auto* s = settings.get();
        // The setting is in minutes and the hook answers in seconds: 90 gives 5400. A negative or
        // missing setting gives 0, as does having no settings.
        return s != nullptr ? 60.0 * juce::jmax(0, s->getIntValue("recorderMaxMinutes", 0)) : 0.0;
    };
    host.retroRecordOn = [&retro] { return retro.isRetroRecordChosen(); };
    host.setRetroRecord = [&retro](bool on) { retro.setRetroRecord(on); };
    host.saveRetro = [&retro] { retro.retroSaveLast(); };
    host.armRecorder = &recording.armRecorder;
    host.armedChannels = [&mixer = recording.mixer]
    {
        std::vector<RecorderUi::SourceOption> armed;
        for (const auto& channel : ArmedChannels::of(mixer))
            armed.push_back({channel.name, channel.sourceId});
        return armed;
    };
    host.recMultitrack = [this]
    {
        auto* s = settings.get();
        // Multitrack counts as on until the settings say otherwise, also when there are none.
        return s == nullptr || s->getBoolValue("recMultitrack", true);
    };
}

// A null `video` takes the pinned picture out again; the tab and the folded state then stay as
// they are.
void MediaController::placePinnedVideo(juce::Component* video)
{
    // A pinned video sits in the sidebar's lower section; the sidebar opens for it when folded.
    sidebar.bar.setPinnedVideo(video);
    if (video != nullptr)
    {
        sidebar.bar.setBottomTab(0, false);
        if (sidebar.docks.sizes().rightBarCollapsed)
            sidebar.docks.setRightBarCollapsed(false);
    }
    sidebar.bar.resized();
    // Comes last, because the columns depend on whether the sidebar was just unfolded.
    layout.placeColumnsAgain();
}

// Describes the Media window to the window sets through callbacks that look it up at each call,
// since it can be made and deleted many times while the member lives.
WindowSetMember MediaController::windowSetMember()
{
    WindowSetMember member;
    member.window = [this]() -> juce::Component* { return window(); };
    member.open = [this] { showWindow(true); };
    member.viewState = [this] { return videoState(); };
    member.applyViewState = [this](const juce::var& state) { setVideoState(state); };
    // Without a window there is no content to be recording, so the answer is no.
    member.busy = [this]
    {
        const auto* shown = content();
        return shown != nullptr && shown->recording();
    };
    return member;
}
