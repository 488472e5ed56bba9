// The media window's transport: selecting and loading songs into the engine's player, the transport
// keys by click and by control index, the end of a song, and Auto Gain.
#include "player/ui/RecorderContent.h"

#include "app/A11y.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/RetroPlayer.h"
#include "player/Waveform.h"
#include "setup/FaderMidi.h"

#include <cmath>
#include <utility>

namespace RecorderUi
{
namespace
{
// Letter case is ignored, so "Songs/A.wav" and "songs/a.wav" count as one song. Nothing else is
// normalised: two spellings of a path that differ in more than case are different songs here.
bool samePath(const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase(b);
}

// In LUFS. showAutoTargetMenu uses each value with its sign turned round as the menu item's ID, so
// an entry must be a negative whole number: -14 becomes ID 14, while 0 is what a dismissed menu
// returns.
constexpr int autoTargets[] = {-14, -16, -18, -23};
} // namespace

void Content::selectAll()
{
    if (rows.empty())
        return;
    {
        // The selection change reaches selectedRowsChanged, which would go on to announce or load
        // a song. The inner block ends the quiet state before the selection is shared below.
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRangeOfRows(0, (int) rows.size() - 1, true);
    }
    shareSelection();
    announcePending = false;
    setStatusText(juce::String((int) rows.size()) + Lang::tr(" songs selected"));
}

bool Content::isSongLoaded() const
{
    return model.isSongLoaded();
}

// Follows a selection of exactly one row. If that song is not the loaded one, it is loaded without
// playing, or only shown while another song plays. If it is the loaded one, the waveform goes back
// to it where another song's was shown. No row or several rows change nothing.
void Content::announceSelectedSong()
{
    announcePending = false;
    if (host.player == nullptr || songsTable->getNumSelectedRows() != 1)
        return;
    const auto& currentSong = model.currentSong();
    const int row = songsTable->getSelectedRow(0);
    if (row < 0 || row >= (int) rows.size())
        return;
    const auto file = rows[(size_t) row].file;
    if (!samePath(file, currentSong) || !isSongLoaded())
    {
        // Loading now would take the player away from the song that is sounding, so only the
        // waveform changes and the listener is told how to play the selected one.
        if (model.isPlaying())
        {
            showWaveform(file);
            if (!samePath(file, currentSong))
                A11y::announce(*this,
                               Lang::tr("Showing ") + juce::File(file).getFileNameWithoutExtension() +
                                   Lang::tr(". The playing song goes on; Enter or Play plays this one."),
                               false);
        }
        else
            loadSong(file, false);
    }
    else if (!samePath(shownSong, currentSong))
        showWaveform(currentSong);
}

// Does nothing without a player or when the host's playerBusy check says no; an empty check counts
// as not busy. The caller gets no result, so it has to ask isSongLoaded().
void Content::loadSong(const juce::String& file, bool play)
{
    if (host.player == nullptr || (host.playerBusy && host.playerBusy(juce::File(file), play)))
        return;
    // The model's work levels and draws the new song, and this window hears of it as every view does.
    model.loadSong(file, false);
    // The model is asked to load only, and the start goes through startPlaying(), which also
    // brings the play counts in the table up to date. A song that did not load is not started.
    if (play && model.isSongLoaded())
        startPlaying();
}

// Tries the detailed cache file, then the coarse one beside it, then shows a text. Both fallbacks
// request the waveform, and waveformReady() calls this method again when it is there.
void Content::showWaveform(const juce::String& file)
{
    // Set before anything is read, because waveformReady() compares against it: a waveform
    // finished later for a song no longer shown is then ignored.
    shownSong = file;
    const auto detailed = PlayerLib::waveCacheFile(model.folder(), juce::File(file));
    PlayerLib::Waveform waveform;
    if (PlayerLib::readWaveform(detailed, waveform))
    {
        wave.setWaveform(std::move(waveform));
        return;
    }
    if (PlayerLib::readWaveform(detailed.withFileExtension("vlwc"), waveform))
    {
        // The coarse picture fills the view for now; the request below asks for the waveform that
        // will replace it.
        waveform.coarse = true;
        wave.setWaveform(std::move(waveform));
        model.work().requestWave(juce::File(file), true);
        return;
    }
    model.work().requestWave(juce::File(file), true);
    wave.showText(Lang::tr("Making the waveform (only the first time)"));
}

void Content::showWaveHint()
{
    wave.showText(Lang::tr("Select a song, press REC, or drop songs here"));
}

void Content::waveformReady(const juce::File& song, bool detailed)
{
    // A detailed waveform is taken whenever it belongs to the shown song. A coarse one is taken
    // only while the view has no pairs to draw, so it cannot disturb a picture already there.
    if (samePath(song.getFullPathName(), shownSong) && (detailed || wave.waveform.numPairs() == 0))
        showWaveform(shownSong);
    // The model's work levels the song it holds with Auto Gain once its loudness is known.
}

void Content::seekShownSong(double seconds)
{
    if (host.player == nullptr)
        return;
    // The waveform may show a song other than the loaded one, as after selecting a row during
    // playback. A seek in the loaded song goes straight to the model.
    if (samePath(shownSong, model.currentSong()) && isSongLoaded())
        model.seek(seconds);
    else if (shownSong.isNotEmpty() && juce::File(shownSong).existsAsFile())
    {
        // A seek in another song makes that song the current one, without starting it. The
        // position goes through seekWhenReady() instead of seek(), since the song has only just
        // been asked for.
        loadSong(shownSong, false);
        model.seekWhenReady(seconds);
    }
}

void Content::setLoop(bool on)
{
    // The model says what came of it, as it does for a key command's Loop.
    model.setLoop(on);
    librarySaved();
}

void Content::setShuffle(bool on)
{
    model.setShuffle(on);
    // Shuffle is kept with the view's memory, whereas Loop is a field of the library; that is why
    // the two switches end in different calls.
    saveView();
}

void Content::showPlayMenu(juce::Component* anchor)
{
    juce::PopupMenu menu;
    menu.addItem(1, Lang::tr("Loop playback"), true, library.loop);
    menu.addSeparator();
    // The learn items start at ID 100, clear of the Loop item's 1. The same base has to be passed
    // to handleLearnMenuResult() below, or the results would be read wrongly.
    FaderMidi::addLearnItems(commands, menu, "app/mediaPlay", 100);
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor);
    else
        options = options.withMousePosition();
    // The menu returns at once and answers later, when the window may be gone. The SafePointer
    // turns null in that case, and a result of 0 means the menu was dismissed.
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<Content>(this)](int result)
                       {
                           if (weak == nullptr || result == 0)
                               return;
                           if (result == 1)
                               weak->setLoop(!weak->library.loop);
                           else if (result >= 100)
                               FaderMidi::handleLearnMenuResult(weak->commands, "app/mediaPlay", result, 100,
                                                                {});
                       });
}

void Content::transportChanged()
{
    followSharedSelection();
    // Loop and Shuffle may be switched where this window is not (the compact player, a key command).
    loopKey.setToggleState(model.loop(), juce::dontSendNotification);
    shuffleKey.setToggleState(model.shuffle(), juce::dontSendNotification);
    if (!started)
        return;
    const auto& song = model.currentSong();
    // The model reports other changes too, such as Loop. The waveform and the status line are
    // renewed only when the song differs from the one followed last.
    if (song == followedSong)
        return;
    followedSong = song;
    if (song.isNotEmpty() && model.isSongLoaded())
    {
        showWaveform(song);
        setStatusText(
            Lang::tr("Output: choose \"Media\" in a channel's INPUT (or tick it on top of the input)."));
    }
    songsTable->repaint();
}

void Content::transportSaid(const juce::String& text)
{
    setStatusText(text);
}

// The indexes are those of triggerControl(): 0 previous, 1 play, 2 stop, 3 record, 4 next, 5 Loop,
// 6 Shuffle, 7 back, 8 forward. Both methods must keep the same numbering.
void Content::runTransport(int index)
{
    // A take is this window's; every other key is the model's control, the same that a key command
    // runs with this window open or closed, and this window shows what came of it.
    if (index == 3)
    {
        if (recording())
            stopRecording();
        else
            startRecording();
        return;
    }
    // Stop ends a take only when no song is playing. With a song playing during a take, Stop goes
    // to the model and the take runs on; pressed again once the song is silent, it ends the take.
    if (index == 2 && recording() && (host.player == nullptr || !model.isPlaying()))
    {
        stopRecording();
        return;
    }
    if (index == 5 || index == 6)
    {
        // The model's switch, with what this window keeps of it: a failed write, the view memory.
        if (index == 5)
            setLoop(!model.loop());
        else
            setShuffle(!model.shuffle());
        return;
    }
    model.runControl(index);
}

// Clicks the key itself, so the action takes the same path as a mouse click; triggerClick() posts
// the click and returns before it has run. Loop and Shuffle are switched directly, and an unknown
// index does nothing.
void Content::triggerControl(int index)
{
    switch (index)
    {
        case 0:
            prevKey.triggerClick();
            break;
        case 1:
            playKey.triggerClick();
            break;
        case 2:
            stopKey.triggerClick();
            break;
        case 3:
            recKey.triggerClick();
            break;
        case 4:
            nextKey.triggerClick();
            break;
        case 5:
            setLoop(!library.loop);
            break;
        case 6:
            setShuffle(!model.shuffle());
            break;
        case 7:
            backKey.triggerClick();
            break;
        case 8:
            forwardKey.triggerClick();
            break;
        default:
            break;
    }
}

void Content::playPause()
{
    // The model plays the shared selection's song; this table shows it selected.
    model.playPause();
}

void Content::playRelative(int offset)
{
    // The model selects the song it loads; the table follows it.
    model.playRelative(offset);
}

void Content::startPlaying()
{
    if (!isSongLoaded())
        return;
    // Must be read before the start, which ends the pause. Going on from a pause is not a new
    // play, so the table is then only repainted.
    const bool counts = !model.isPaused();
    model.startPlaying();
    if (counts)
        playCounted();
    else
        songsTable->repaint();
}

// Copies the current song's play count from the library into the rows already listed, so the table
// need not be rebuilt. The loop does not stop at the first match, which covers a song listed more
// than once. A song without a library entry leaves the rows as they are.
void Content::playCounted()
{
    librarySaved();
    const auto song = library.songs.find(libraryKey(model.currentSong()));
    if (song != library.songs.end())
        for (auto& r : rows)
            if (r.file == model.currentSong())
                r.plays = song->second.plays;
    songsTable->repaint();
}

void Content::stopPressed()
{
    runTransport(2);
}

double Content::playProgress() const
{
    return model.position();
}

juce::String Content::nowPlayingTitle() const
{
    return model.nowPlayingTitle();
}

juce::String Content::shownSongName() const
{
    if (recording())
        return Lang::tr("Recording");
    // With no current song the name is empty. Otherwise it is the name of the song in the
    // waveform, which need not be the one that plays.
    if (model.currentSong().isEmpty())
        return {};
    return juce::File(shownSong).getFileNameWithoutExtension();
}

juce::String Content::rowTitle(int row) const
{
    return row >= 0 && row < (int) rows.size() ? rows[(size_t) row].title : juce::String();
}

bool Content::isRowSelected(int row) const
{
    return songsTable->isRowSelected(row);
}

void Content::selectRow(int row, juce::ModifierKeys mods)
{
    if (row >= 0 && row < (int) rows.size())
        songsTable->selectRowsBasedOnModifierKeys(row, mods, false);
}

void Content::playRow(int row)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    {
        // Without this the selection would first load or announce the song through
        // announceSelectedSong(), and loadSong() below would then handle it a second time.
        const juce::ScopedValueSetter<bool> quiet(quietSelection, true);
        songsTable->selectRow(row);
    }
    announcePending = false;
    loadSong(rows[(size_t) row].file, true);
}

// The selection is shared even in the quiet state; quietSelection holds back only the announcing
// and loading.
void Content::selectedRowsChanged(int)
{
    shareSelection();
    if (!quietSelection)
        announceSelectedSong();
}

void Content::cellDoubleClicked(int row, int, const juce::MouseEvent&)
{
    playRow(row);
    // The first click chose the song and opened its Video window; the second one landed in this window,
    // which the window manager raised over the picture the user asked for.
    if (auto* video = videoWindow(); video != nullptr && !video->pinned)
        video->toFront(true);
}

void Content::returnKeyPressed(int lastRowSelected)
{
    playRow(lastRowSelected);
}

void Content::deleteKeyPressed(int lastRowSelected)
{
    // No question asked: Undo brings the songs back.
    if (lastRowSelected < 0 || lastRowSelected >= (int) rows.size())
        return;
    // The row passed in serves only as a check that something is selected. What is removed is the
    // whole selection: from the playlist when one is shown, otherwise from the library.
    const auto files = selectedRows();
    if (currentView == PlayerLib::playlistView)
        removeFromPlaylist(files);
    else
        removeFromLibrary(files);
}

void Content::followTransport()
{
    if (host.player == nullptr || !isSongLoaded())
        return;
    // The model's own step, the one the main window runs while this window is closed: Loop, or the next
    // song at a song's end, and an unreadable song said once.
    const auto step = model.tick();
    if (step == PlayerLib::PlayerModel::Step::seekDone)
        playCounted();
    wave.followPlayhead();
}

// Builds the display's texts first and compares them with what it shows, so it can be called often
// at little cost. A running take comes before a loaded song.
void Content::showTransportState()
{
    juce::String time, detail, title;
    bool mark = false;
    double progress = 0.0;
    if (recording())
    {
        time = TimeText::minSec(take.seconds());
        title = Lang::tr("Recording");
        mark = true;
        const double maximum = host.maxRecordSeconds ? host.maxRecordSeconds() : 0.0;
        // The share of the longest take allowed: 30 s of 120 s gives 0.25. Without a maximum the
        // bar stays at 0 and nothing is divided by zero.
        progress = maximum > 0.0 ? take.seconds() / maximum : 0.0;
    }
    else if (isSongLoaded())
    {
        const double position = host.player->positionSeconds();
        const double length = host.player->lengthSeconds();
        time = TimeText::minSec(position);
        detail = Lang::tr("of ") + TimeText::minSec(length) + "   " + Lang::tr("left ") +
                 TimeText::minSec(juce::jmax(0.0, length - position));
        title = Lang::tr("NOW PLAYING: ") + nowPlayingTitle();
        progress = length > 0.0 ? position / length : 0.0;
    }
    else
        time = TimeText::minSec(0.0);
    const auto info = Lang::tr("REC: ") + recordingSourceText() + "   " + takeFormatText();
    // Progress is compared with the value last drawn, not the last one measured, so small steps
    // add up until they reach 0.002. In a 200 s song that is 0.4 s of playing.
    if (time == lcd.time && detail == lcd.detail && title == lcd.title && info == lcd.info &&
        mark == lcd.recording && std::abs(progress - lcd.progress) < 0.002)
        return;
    lcd.time = time;
    lcd.detail = detail;
    lcd.title = title;
    lcd.info = info;
    lcd.recording = mark;
    lcd.progress = progress;
    lcd.repaint();
}

void Content::updateAutoGainControls()
{
    autoGainToggle.setToggleState(library.autoGain, juce::dontSendNotification);
    targetButton.setButtonText(autoTargetText());
    targetButton.setDescription(Lang::tr("Target") + " " + autoTargetText());
}

void Content::setAutoGain(bool on)
{
    // The flag is set before the save and the gain update, so that both work with the new choice.
    library.autoGain = on;
    saveLibrary();
    updateAutoGainControls();
    model.work().applySongGain();
    songsTable->repaint();
    setStatusText(Lang::tr(on ? "Auto Gain on" : "Auto Gain off"));
}

juce::String Content::autoTargetText() const
{
    return juce::String(juce::roundToInt(library.autoTarget)) + " LUFS";
}

void Content::showAutoTargetMenu(juce::Component* anchor)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Auto Gain target"));
    // An item is ticked when the stored target rounds to it: -16.0 ticks "-16 LUFS". A stored
    // value that rounds to none of the entries leaves the menu without a tick.
    for (const int target : autoTargets)
        menu.addItem(-target, juce::String(target) + " LUFS", true,
                     juce::roundToInt(library.autoTarget) == target);
    auto options = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    if (anchor != nullptr)
        options = options.withTargetComponent(anchor);
    menu.showMenuAsync(options,
                       [weak = juce::Component::SafePointer<Content>(this)](int result)
                       {
                           if (weak == nullptr || result <= 0)
                               return;
                           // Turns the item ID back into the target: 18 becomes -18.0.
                           weak->library.autoTarget = -(double) result;
                           weak->saveLibrary();
                           weak->updateAutoGainControls();
                           weak->model.work().applySongGain();
                           weak->songsTable->repaint();
                           weak->setStatusText(Lang::tr("Auto Gain target") + " " + weak->autoTargetText());
                       });
}
} // namespace RecorderUi
