#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ImportProgress.h"
#include "engine/BackgroundTask.h"
#include "karaoke/LyricsFeed.h"
#include "player/PlayerModel.h"
#include "player/ui/VideoWindow.h"

class CommandRegistry;

namespace Karaoke
{
class Engine;
class LyricsEditorWindow;
class LyricsWindow;
} // namespace Karaoke
namespace RecorderUi
{
/** The windows that show the player model's song, with or without the Media window: the Video window,
    which opens for a video song, follows the player and closes for a song without a picture, the Lyrics
    window and the lyrics editor. The Media window's content and the compact player switch them and show
    whether they are open; the hooks say where their keys, texts and pinned picture go.

    Thread: message
*/
class PlayerWindows : private PlayerLib::PlayerModel::Listener
{
public:
    PlayerWindows(PlayerLib::PlayerModel& model, Karaoke::Engine& lyrics);
    ~PlayerWindows() override;

    /** Runs a transport control by index, for the Video window's keys. */
    std::function<void(int)> runControl;
    /** Shows and announces what a window did ("Video window opened"). */
    std::function<void(const juce::String&)> say;
    /** Puts a pinned video into the mixer's sidebar, or (null) takes it out; empty, nothing is pinned. */
    std::function<void(juce::Component*)> pinVideo;
    /** How much later than the player's position its sound reaches the speakers, in seconds. */
    std::function<double()> outputLatency;
    /** The key commands whose learn the Video window's keys open; may give null. */
    std::function<CommandRegistry*()> learnCommands;
    /** The component the lyrics questions sit over while no Lyrics window shows; may give null. */
    std::function<juce::Component*()> dialogOwner;

    // Video window
    /** A song is loaded and its file has a picture. */
    bool isVideoLoaded() const;
    /** Keeps the Video window in step with the loaded song: opens it for a video (unless the user closed
        it for that song), closes it for a song without one, hands it the player's state. Run on every
        tick of whoever shows the model. */
    void followVideo();
    /** The VIDEO switch: opens the window of a loaded video (again, after the user closed it), or closes
        it for the song loaded. */
    void setVideoShown(bool show);
    /** Moves the video into the mixer's sidebar or back; with `store` the choice is kept. */
    void setVideoPinned(bool pin, bool store);
    /** Unpins and deletes the window. */
    void closeVideoWindow();
    VideoWindow* videoWindow() const noexcept { return video.get(); }
    /** The song the user closed the Video window for: it stays closed for that song. */
    const juce::String& videoClosedFor() const noexcept { return closedFor; }
    /** The Video window as a window set keeps it: shown, pinned and where it stands. */
    juce::var videoState() const;
    /** Brings the Video window to a window set's state. */
    void setVideoState(const juce::var& state);

    // Lyrics window
    /** Shows or hides the lyrics of the player's song in the model, whose switch the Lyrics window
        follows (one at most). */
    void showLyrics(bool open);
    Karaoke::LyricsWindow* lyricsWindow() const noexcept { return lyricsView.get(); }
    /** The loaded song as the lyrics views read it; `seek` fills in seekTo. */
    Karaoke::Feed lyricsFeed(bool seek) const;
    /** Opens the editor of the loaded song's lyric file, or brings the open one to the front; for a
        song without lyrics it offers to make them. The Lyrics window's Edit button. */
    void showLyricsEditor();
    Karaoke::LyricsEditorWindow* lyricsEditorWindow() const noexcept { return editorView.get(); }
    /** For a song without lyrics: says so and offers to make them from the song or to take an LRC file,
        the one beside the song first. */
    void offerLyrics(const juce::String& songFile);
    /** Takes the timed lyrics of an LRC file into the lyrics cache for the song on a worker, the import's
        progress with a Cancel shown over the windows meanwhile; then opens the editor, or says that the
        file held none. False (nothing started) while another import runs. */
    bool importLyrics(const juce::String& songFile, const juce::File& lrc);
    /** The running lyrics import's progress box; null when none runs. */
    ImportProgress* lyricsImportProgress() const noexcept { return importBox.get(); }

    /** Closes the windows, before the player they show goes. */
    void closeAll();

private:
    /** The Lyrics window opens or closes as the model's switch says. */
    void lyricsShownChanged() override;
    void makeVideoWindow();
    /** Puts the song into the Karaoke playlist, whose songs the lyrics engine makes lyrics for, or makes
        its lyrics again when it is there. */
    void makeLyrics(const juce::String& songFile);
    void storeLibrary();
    void tell(const juce::String& text);

    PlayerLib::PlayerModel& model;
    Karaoke::Engine& lyrics;
    std::unique_ptr<VideoWindow> video;
    juce::String closedFor;
    std::unique_ptr<Karaoke::LyricsWindow> lyricsView;
    /** The lyrics window's text size, kept while the window is closed and opened again. */
    float lyricsTextScale = 1.0f;
    // After the Lyrics window, so it goes first.
    std::unique_ptr<Karaoke::LyricsEditorWindow> editorView;
    std::unique_ptr<juce::FileChooser> chooser;
    /** Imports run here, off the message thread; a long LRC file froze the window. */
    BackgroundTask lyricsImport{"Tessaro lyrics import"};
    // After the task it follows, so it goes first.
    std::unique_ptr<ImportProgress> importBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE(PlayerWindows)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayerWindows)
};
} // namespace RecorderUi
