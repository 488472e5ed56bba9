// The Video window, the Lyrics window and the lyrics editor of the player model's song: opened, followed
// and closed with or without the Media window.
#include "player/ui/PlayerWindows.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "engine/RetroPlayer.h"
#include "karaoke/LyricsEditorWindow.h"
#include "karaoke/LyricsEngine.h"
#include "karaoke/LyricsWindow.h"
#include "player/PlayerModel.h"
#include "player/PlayerWork.h"
#include "player/SongList.h"
#include "player/ui/KaraokeQueue.h"
#include "setup/CommandRegistry.h"

#include <cmath>

namespace
{
/** Lets a window of the player speak to a screen reader through the window whose keys it learns into,
    else through the component its questions sit over. */
void speakThroughOwner(juce::Component& window, const std::function<CommandRegistry*()>& learnCommands,
                       const std::function<juce::Component*()>& dialogOwner)
{
    // The speaker of the key registry comes first. The dialog owner is asked only when there is no
    // registry hook, when the hook gives null or when the registry has no speaker.
    auto* commands = learnCommands ? learnCommands() : nullptr;
    auto* owner = commands != nullptr ? commands->speaker() : nullptr;
    if (owner == nullptr && dialogOwner)
        owner = dialogOwner();
    if (owner != nullptr)
        A11y::announceThrough(window, *owner);
}
} // namespace

namespace RecorderUi
{
PlayerWindows::PlayerWindows(PlayerLib::PlayerModel& playerModel, Karaoke::Engine& lyricsEngine)
    : model(playerModel), lyrics(lyricsEngine)
{
    // The destructor calls the model again to unregister, so the model must still exist when this
    // object goes.
    model.addListener(this);
}

PlayerWindows::~PlayerWindows()
{
    // Unregistered before anything is closed, so the model cannot call into an object that is
    // already being taken down.
    model.removeListener(this);
    closeAll();
}

// Destroys the views directly and leaves the model's lyrics switch as it is, unlike
// showLyrics(false), which turns the switch off and lets the window follow.
void PlayerWindows::closeAll()
{
    // The progress box was built on lyricsImport, so it goes before that task is cancelled.
    importBox.reset();
    lyricsImport.cancel();
    chooser.reset();
    editorView.reset();
    lyricsView.reset();
    // Not a plain reset: a pinned picture has to leave the sidebar before its window is destroyed.
    closeVideoWindow();
}

void PlayerWindows::tell(const juce::String& text)
{
    if (say)
        say(text);
}

void PlayerWindows::storeLibrary()
{
    // A failed save is only told. The change that led to it stays in the model's library; nothing
    // is rolled back here.
    if (model.save().failed())
        tell(Lang::tr("The library could not be saved: ") + model.saveError());
}

bool PlayerWindows::isVideoLoaded() const
{
    return model.isSongLoaded() && VideoWindow::hasVideo(model.currentSong());
}

// Builds the window and its hooks but loads no file; followVideo calls showFile straight
// afterwards. The caller must have checked that no window exists, since replacing a pinned one
// here would skip taking its picture out of the sidebar.
void PlayerWindows::makeVideoWindow()
{
    video = std::make_unique<VideoWindow>();
    speakThroughOwner(*video, learnCommands, dialogOwner);
    auto& w = *video;
    Karaoke::Feed feed;
    // These callbacks capture this object without a weak reference. That holds because the
    // subtitle bar lives in the window, and the destructor destroys the window through closeAll.
    feed.songFile = [this]
    { return model.isSongLoaded() ? model.keyFor(model.playerFile()) : juce::String(); };
    feed.playPosition = [this] { return model.position(); };
    feed.lyricsEngine = [this] { return &lyrics; };
    w.body.subtitleBar.setFeed(std::move(feed));
    auto* commands = learnCommands ? learnCommands() : nullptr;
    for (auto& key : w.body.keys)
        key.learnCommands = commands;
    w.onClosed = [this, weak = juce::WeakReference<PlayerWindows>(this)]
    {
        // Remembers which song's window the user closed. The song is still loaded, so without this
        // the next followVideo would open the window again.
        closedFor = model.currentSong();
        // Posted: the close comes from inside the window.
        juce::MessageManager::callAsync(
            [weak]
            {
                // This object may be gone by the time the message is delivered, hence the weak
                // reference.
                if (auto* windows = weak.get())
                    windows->closeVideoWindow();
            });
    };
    w.onControl = [this](int index)
    {
        // The host's hook takes precedence when it is set; otherwise the model runs the same
        // control number itself.
        if (runControl)
            runControl(index);
        else
            model.runControl(index);
    };
    w.onSeek = [this](double seconds) { model.seek(seconds); };
    w.onOnTopChanged = [this](bool on)
    {
        model.library().videoOnTop = on;
        storeLibrary();
    };
    w.onPinChanged = [this](bool pin) { setVideoPinned(pin, true); };
    const auto& record = model.library();
    // The button is set silently, so restoring the stored choice does not count as a user's click.
    // The window therefore needs its own setAlwaysOnTop call below.
    w.body.onTop.setToggleState(record.videoOnTop, juce::dontSendNotification);
    w.setAlwaysOnTop(record.videoOnTop);
    // The pin comes from the library here, so it is applied with `store` false: no second save and
    // no message. Without a sidebar hook a stored pin is passed over and the window opens
    // floating.
    if (record.videoPinned && pinVideo)
        setVideoPinned(true, false);
    else
    {
        // Asked for: the window manager would otherwise keep it under the window the user is working in,
        // the Media window itself.
        w.setVisible(true);
        w.toFront(true);
    }
    tell(Lang::tr("Video window opened"));
}

// Brings the window in line with the model and is meant to be called repeatedly. Each call opens,
// closes or updates as the loaded song requires, then moves the keys, the bar and the picture to
// the current position.
void PlayerWindows::followVideo()
{
    const auto file = model.isSongLoaded() ? model.currentSong() : juce::String();
    if (!VideoWindow::hasVideo(file))
    {
        closeVideoWindow();
        // Forgetting the closed song lets its window open again later. Close the window of song A,
        // load song B without a video, then return to A: the window opens.
        closedFor = {};
        return;
    }
    if (video == nullptr)
    {
        // Only the song whose window was closed is held back; another song with a video opens a
        // new window.
        if (file == closedFor)
            return;
        makeVideoWindow();
    }
    auto& w = *video;
    w.showFile(file);

    const bool playing = model.isPlaying();
    const double position = model.position();
    // The picture is held back by the output delay so that it matches what is heard. At position
    // 12.40 with a latency of 0.15 it shows 12.25; at 0.10 the result stops at 0. A paused song
    // uses no delay, and a reported delay is limited to one second.
    const double latency = playing && outputLatency ? juce::jlimit(0.0, 1.0, outputLatency()) : 0.0;
    const double shown = juce::jmax(0.0, position - latency);
    w.body.keys[3].setToggleState(playing, juce::dontSendNotification);
    // The Record key lights while a take of this player's runs, whichever window started it.
    w.body.keys[4].setToggleState(model.work().isTakeRunning(), juce::dontSendNotification);
    w.body.keys[7].setToggleState(model.loop(), juce::dontSendNotification);
    w.body.keys[8].setToggleState(model.shuffle(), juce::dontSendNotification);
    const double length = model.length();
    w.body.position = shown;
    w.body.length = length;
    // While the user drags the bar it is left alone, or each update would pull it back to the
    // playing position. A length of zero gives no usable range.
    if (length > 0.0 && !w.dragging)
    {
        // The range is set only when the length really differs: 200.005 against 200.0 leaves it as
        // it is, 201.0 replaces it.
        if (std::abs(w.body.bar.getMaximum() - length) > 0.01)
            w.body.bar.setRange(0.0, length, 0.0);
        w.body.bar.setValue(juce::jlimit(0.0, length, shown), juce::dontSendNotification);
    }
    w.body.repaint();
    // The sync step waits until the window reports its video ready. Its clock is in seconds, so a
    // counter of 5000 ms is passed as 5.0.
    if (w.videoReady)
        w.sync.step(playing, shown, juce::Time::getMillisecondCounterHiRes() * 0.001, w.videoControls);
}

void PlayerWindows::setVideoShown(bool show)
{
    if (show)
    {
        if (!isVideoLoaded())
        {
            tell(Lang::tr("The song that is loaded has no video"));
            return;
        }
        // Must come before followVideo, which would otherwise return early for a song whose window
        // had been closed by hand.
        closedFor = {};
        followVideo();
        // A pinned picture sits in the sidebar and its own window is hidden, so there is nothing
        // to bring forward.
        if (video != nullptr && !video->pinned)
            video->toFront(true);
        return;
    }
    if (video == nullptr)
        return;
    // As with the window's own close button, the song is noted so that the next followVideo does
    // not reopen it.
    closedFor = model.currentSong();
    closeVideoWindow();
    tell(Lang::tr("Video window closed"));
}

// `store` tells a user's choice, which is saved and announced, from a recalled one, which is only
// applied. Without a window or a sidebar hook nothing changes, not even the stored choice.
void PlayerWindows::setVideoPinned(bool pin, bool store)
{
    if (video == nullptr || !pinVideo)
        return;
    auto& w = *video;
    if (pin)
    {
        w.pinned = true;
        w.body.compact = true;
        w.body.pin.setToggleState(true, juce::dontSendNotification);
        w.body.onTop.setVisible(false);
        // The body leaves its window before the sidebar receives it. The window stays alive but
        // hidden, because the body is still its member.
        w.clearContentComponent();
        w.setVisible(false);
        w.body.resized();
        pinVideo(&w.body);
    }
    else
    {
        // The reverse order: the sidebar lets go of the body before the window is told that it is
        // no longer pinned.
        pinVideo(nullptr);
        w.setPinned(false);
    }
    if (store)
    {
        model.library().videoPinned = pin;
        storeLibrary();
        tell(Lang::tr(pin ? "Video pinned to the sidebar" : "Video back in its window"));
    }
}

// Leaves the stored pin and closedFor untouched, so the next video opens pinned or floating as
// before. A caller that wants the window to stay closed sets closedFor first.
void PlayerWindows::closeVideoWindow()
{
    if (video == nullptr)
        return;
    // The body dies with the window, so the sidebar must drop it before the reset.
    if (video->pinned && pinVideo)
        pinVideo(nullptr);
    video.reset();
}

juce::var PlayerWindows::videoState() const
{
    auto* state = new juce::DynamicObject();
    juce::var result(state);
    state->setProperty("shown", video != nullptr);
    // With no window open the stored choice stands in, so a set saved then still carries the pin.
    state->setProperty("pinned", video != nullptr ? video->pinned : model.library().videoPinned);
    // Only a floating window has a place worth keeping, written as x, y, width and height, for
    // example "100 80 640 360".
    if (video != nullptr && !video->pinned)
        state->setProperty("bounds", video->getBounds().toString());
    return result;
}

void PlayerWindows::setVideoState(const juce::var& state)
{
    if (!state.isObject())
        return;
    const bool pinned = (bool) state["pinned"];
    // The stored pin is settled first because makeVideoWindow reads it when the window is built
    // below.
    if (pinned != model.library().videoPinned)
    {
        model.library().videoPinned = pinned;
        storeLibrary();
    }
    if ((bool) state["shown"])
    {
        // Only a loaded video opens the window; its pin then follows the stored choice.
        if (video == nullptr && isVideoLoaded())
            setVideoShown(true);
        // With no video loaded no window was made, and only the pin choice has been recalled.
        if (video == nullptr)
            return;
        // Concerns a window that was already open with the other pin state. The library was
        // updated above, so nothing is stored again.
        if (video->pinned != pinned)
            setVideoPinned(pinned, false);
        // A state without bounds, such as one saved while pinned, gives a rectangle of zero size,
        // and the window keeps its place.
        const auto bounds = juce::Rectangle<int>::fromString(state["bounds"].toString());
        if (!pinned && bounds.getWidth() > 0 && bounds.getHeight() > 0)
            video->setBounds(bounds);
    }
    else if (video != nullptr)
    {
        setVideoShown(false);
    }
}

// The callbacks read the model each time they are called, so a view follows a change of song
// without a new feed. Only the editor asks for `seek`; the Lyrics window's feed cannot move
// playback.
Karaoke::Feed PlayerWindows::lyricsFeed(bool seek) const
{
    Karaoke::Feed feed;
    feed.lyricsEngine = [this] { return &lyrics; };
    // The engine knows a song by its library key.
    feed.songFile = [this]
    { return model.isSongLoaded() ? model.keyFor(model.playerFile()) : juce::String(); };
    feed.songTitle = [this]
    {
        if (!model.isSongLoaded())
            return juce::String();
        return PlayerLib::songTitle(model.library(), model.keyFor(model.playerFile()),
                                    juce::File(model.playerFile()));
    };
    feed.playPosition = [this] { return model.position(); };
    if (seek)
        feed.seekTo = [this](double seconds)
        {
            // Checked at each call, since the song may have been unloaded while the editor stayed
            // open.
            if (model.isSongLoaded() && model.player() != nullptr)
                model.player()->seek(seconds);
        };
    return feed;
}

void PlayerWindows::showLyrics(bool open)
{
    // Only the switch is set here. The window is made or destroyed in lyricsShownChanged, so it
    // follows whoever sets the switch.
    model.setLyricsShown(open);
}

void PlayerWindows::lyricsShownChanged()
{
    const bool open = model.lyricsShown();
    // Compared with the window that exists, so a repeated notification neither builds a second
    // window nor announces anything.
    if (open && lyricsView == nullptr)
    {
        lyricsView = std::make_unique<Karaoke::LyricsWindow>(lyricsFeed(false), lyricsTextScale);
        speakThroughOwner(*lyricsView, learnCommands, dialogOwner);
        lyricsView->body().onEdit = [this] { showLyricsEditor(); };
        lyricsView->onClose = [weak = juce::WeakReference<PlayerWindows>(this)]
        {
            // Posted: the close comes from inside the window.
            juce::MessageManager::callAsync(
                [weak]
                {
                    // Goes through the switch instead of resetting the view, so that other views
                    // of the model follow the close.
                    if (auto* windows = weak.get())
                        windows->showLyrics(false);
                });
        };
        tell(Lang::tr("Lyrics window open"));
    }
    else if (!open && lyricsView != nullptr)
    {
        lyricsView.reset();
        tell(Lang::tr("Lyrics window closed"));
    }
}

void PlayerWindows::showLyricsEditor()
{
    if (editorView != nullptr)
    {
        editorView->toFront(true);
        return;
    }
    const auto song = model.isSongLoaded() ? model.keyFor(model.playerFile()) : juce::String();
    const auto file = song.isEmpty() ? juce::String() : lyrics.lyricsFileFor(song);
    // The engine may name a file that does not exist, so the disk is checked too. With a song
    // loaded the user is then offered ways to get lyrics.
    if (file.isEmpty() || !juce::File(file).existsAsFile())
    {
        tell(Lang::tr("This song has no lyrics yet"));
        if (song.isNotEmpty())
            offerLyrics(model.playerFile());
        return;
    }
    editorView = std::make_unique<Karaoke::LyricsEditorWindow>(lyricsFeed(true), juce::File(file));
    speakThroughOwner(*editorView, learnCommands, dialogOwner);
    auto* made = editorView.get();
    editorView->onClose = [weak = juce::WeakReference<PlayerWindows>(this), made]
    {
        // Posted: the close comes from inside the window.
        juce::MessageManager::callAsync(
            [weak, made]
            {
                // The editor may have been replaced before this message arrives, and a late close
                // must not destroy the new one. `made` is only compared, never dereferenced.
                if (auto* windows = weak.get(); windows != nullptr && windows->editorView.get() == made)
                    windows->editorView.reset();
            });
    };
}

void PlayerWindows::offerLyrics(const juce::String& songFile)
{
    // An LRC file of the song's name beside it is offered by its name; it is not taken unasked, since
    // the lyrics the program shows are the ones in its own lyrics folder.
    const juce::File song(songFile);
    juce::File beside;
    // Searches the song's own folder only. The name must match in case but the extension need not:
    // "Song.mp3" finds "Song.LRC" but not "song.lrc". With several matches the last one listed is
    // offered.
    for (const auto& sibling : song.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*",
                                                                        juce::File::FollowSymlinks::no))
        if (sibling.getFileNameWithoutExtension() == song.getFileNameWithoutExtension() &&
            sibling.getFileExtension().equalsIgnoreCase(".lrc"))
            beside = sibling;

    auto* alert =
        new juce::AlertWindow(Lang::tr("Lyrics"),
                              Lang::tr("This song has no lyrics yet. Make them from the song's "
                                       "singing, or import an LRC file."),
                              juce::MessageBoxIconType::NoIcon, dialogOwner ? dialogOwner() : nullptr);
    alert->setName("No lyrics");
    alert->addButton(Lang::tr("Make Lyrics"), 1);
    if (beside.existsAsFile())
        alert->addButton(Lang::tr("Use ") + beside.getFileName(), 2,
                         juce::KeyPress(juce::KeyPress::returnKey));
    alert->addButton(Lang::tr("Import LRC File..."), 3);
    alert->addButton(Lang::tr("Cancel"), 0, juce::KeyPress(juce::KeyPress::escapeKey));
    if (lyricsView != nullptr && lyricsView->isShowing())
    {
        // Over the Lyrics window, where its Edit button was pressed.
        alert->setAlwaysOnTop(lyricsView->isAlwaysOnTop());
        alert->centreAroundComponent(lyricsView.get(), alert->getWidth(), alert->getHeight());
    }
    // The alert deletes itself when dismissed, so no pointer to it is kept, and the callback
    // checks that this object still exists.
    alert->enterModalState(
        true,
        juce::ModalCallbackFunction::create(
            [weak = juce::WeakReference<PlayerWindows>(this), songFile, beside](int result)
            {
                auto* windows = weak.get();
                if (windows == nullptr || result == 0)
                    return;
                if (result == 2)
                {
                    windows->importLyrics(songFile, beside);
                    return;
                }
                if (result == 3)
                {
                    const auto folder = juce::File(songFile).getParentDirectory();
                    // Kept as a member because the chooser must live until its asynchronous
                    // callback has run.
                    windows->chooser = std::make_unique<juce::FileChooser>(Lang::tr("Import LRC File..."),
                                                                           folder, "*.lrc;*.LRC");
                    windows->chooser->launchAsync(juce::FileBrowserComponent::openMode |
                                                      juce::FileBrowserComponent::canSelectFiles,
                                                  [weak, songFile](const juce::FileChooser& chosenBy)
                                                  {
                                                      auto* w = weak.get();
                                                      const auto chosen = chosenBy.getResult();
                                                      // A cancelled chooser returns a file that does not
                                                      // exist, so nothing is imported.
                                                      if (w != nullptr && chosen.existsAsFile())
                                                          w->importLyrics(songFile, chosen);
                                                  });
                    return;
                }
                // Results 0, 2 and 3 have returned above, which leaves 1, Make Lyrics.
                windows->makeLyrics(songFile);
            }),
        true);
}

void PlayerWindows::makeLyrics(const juce::String& songFile)
{
    const auto key = model.keyFor(songFile);
    auto* karaoke = PlayerLib::karaokePlaylist(model.library());
    if (karaoke != nullptr && !karaoke->items.contains(key))
    {
        karaoke->items.add(key);
        storeLibrary();
        // The engine makes the lyrics of the Karaoke playlist's songs, whichever view shows it.
        queueKaraoke(model.library(), model.folder(), lyrics);
    }
    else
        lyrics.makeAgain(key);
    tell(Lang::tr("The lyrics are being made: the song is in the Karaoke playlist."));
}

// True means that the import has started, not that lyrics were found; the outcome is told later. A
// second call while one runs returns false without a message.
bool PlayerWindows::importLyrics(const juce::String& songFile, const juce::File& lrc)
{
    if (lyricsImport.isBusy())
        return false;
    const auto key = model.keyFor(songFile);
    const Karaoke::Engine::Job job{key, songFile,
                                   PlayerLib::songTitle(model.library(), key, juce::File(songFile))};
    lyrics.setLibraryFolder(model.folder());
    // Shared by the work and the finish callback, both of which outlast this call.
    auto stored = std::make_shared<bool>(false);
    // The work captures the engine and not this object, so it never touches the windows, which may
    // close while it runs. The engine must outlive the task.
    auto& engine = lyrics;
    const bool started = lyricsImport.start(
        [&engine, job, lrc, stored](BackgroundTask::Control& control)
        {
            *stored = engine.importLyrics(job, lrc, &control);
            return *stored;
        },
        [weak = juce::WeakReference<PlayerWindows>(this), lrc, stored](bool, bool cancelled)
        {
            auto* windows = weak.get();
            if (windows == nullptr)
                return;
            windows->importBox.reset();
            // A cancel that comes after the lyrics were stored counts as success: `cancelled` true
            // with `*stored` true reaches the last branch.
            if (cancelled && !*stored)
                windows->tell(Lang::tr("The lyrics import was cancelled."));
            else if (!*stored)
                windows->tell(Lang::tr("No timed lyrics in ") + lrc.getFileName());
            else
            {
                windows->tell(Lang::tr("Lyrics taken from ") + lrc.getFileName());
                windows->showLyricsEditor();
            }
        });
    if (!started)
        return false;
    // The progress box sits over the Lyrics window if that is on screen, else over the dialog
    // owner, else over no component.
    juce::Component* over = lyricsView != nullptr && lyricsView->isShowing() ? lyricsView.get()
                            : dialogOwner                                    ? dialogOwner()
                                                                             : nullptr;
    importBox = std::make_unique<ImportProgress>(Lang::tr("Import LRC File..."),
                                                 Lang::tr("Importing the lyrics of ") + lrc.getFileName(),
                                                 lyricsImport, over);
    importBox->setName("Importing lyrics");
    return true;
}
} // namespace RecorderUi
