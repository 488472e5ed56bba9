#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "player/ImportSearch.h"
#include "player/PlayerModel.h"
#include "player/ui/MediaPage.h"
#include "player/ui/PlayerWindows.h"
#include "player/ui/SavedTakeView.h"
#include "player/ui/WaveColour.h"

class SettingsFile;
class WindowLayout;

class ArmRecorder;
class AudioEngine;
class CommandRegistry;
class DocksController;
class MediaChannel;
class MediaPin;
class MixerModel;
class PlayerOutputs;
class RetroController;
struct WindowSetMember;

namespace WindowServices
{
class FileDialogs;
}

namespace Karaoke
{
class Engine;
}
namespace SideDocks
{
class MediaCompact;
class RightBar;
} // namespace SideDocks
namespace RecorderUi
{
class Content;
class Window;
struct Host;
} // namespace RecorderUi

/** The media player in the main window: the one Media window, the sidebar's compact player wired to the
    session's player model, the Video and Lyrics windows of the player's song, and the transport that key
    commands and learned controls reach. The keys, the compact player's library work, the Video and Lyrics
    windows and a song's end act on the model with or without the Media window; only a take (Record)
    needs the window's content, which reaches the recorders and the mixer through the host the controller
    fills. A pinned video goes into the right sidebar, whose Media page keeps the player's pin. Of the
    window it sits in it is given only its content (the Media window opens centred on it, the compact
    player's dialogs follow it), the toolbar's Media button and its layout.
    Thread: message */
class MediaController : public MediaPage,
                        public SavedTakeView,
                        private PlayerLib::PlayerModel::Listener,
                        private PlayerLib::WaveColour::Listener
{
public:
    /** What a take of the Media window records with: the retrospective recorder's controller, the
        engine's armed-channel recorder and the mixer whose armed channels it records. */
    struct Recording
    {
        RetroController& retro;
        ArmRecorder& armRecorder;
        MixerModel& mixer;
    };

    /** Where a pinned video goes: the right sidebar, which the docks unfold for it. */
    struct Sidebar
    {
        DocksController& docks;
        SideDocks::RightBar& bar;
    };

    /** What the Media window and the compact player use of the window around them: its key commands and
        learn, and whether a file chooser may open now (not while a remote helper controls the program). */
    struct Controls
    {
        CommandRegistry& commands;
        WindowServices::FileDialogs& fileDialogs;
    };

    /** `songClipboard` holds the library keys copied with Copy, shared by the Media window and the
        compact player, whose waveforms draw in `waveColour`. The Player folder (library, imported copies
        and takes) is the retrospective recorder's folder, made when missing; the player's output menu is
        the set-up's `outputs`. A video's picture waits for the player's sound through `engine`. The Media
        button shows the window from here on, until the controller goes. */
    MediaController(PlayerLib::PlayerModel& model, AudioEngine& engine, Karaoke::Engine& lyrics,
                    juce::StringArray& songClipboard, PlayerLib::WaveColour& waveColour, Recording recording,
                    Sidebar sidebar, Controls controls, PlayerOutputs& outputs, MediaChannel& channel,
                    SettingsFile& settings, juce::Component& windowContent, juce::Button& toolbarButton,
                    WindowLayout& layout);
    ~MediaController() override;

    /** The player's pin into the sidebar, which the Media window's PIN key and its close follow. Given
        once both are made: what keeps the pin reaches the Media window through this controller, so it is
        made after it. Until then the player counts as not pinned and a pin asked for is not taken. */
    void usePin(MediaPin& sidebarPin) noexcept { pin = &sidebarPin; }
    /** Makes the one Media window (shown and brought to the front when asked) or shows the one that
        exists; made without showing, the window stays hidden. */
    void showWindow(bool bringToFront) override;
    /** The Media button and its key command: the Media channel revealed, then the window in front. */
    void showWithChannel();
    /** The Media window, or null while there is none. */
    RecorderUi::Window* window() const noexcept { return mediaWindow.get(); }
    /** The Media window's content, or null while there is no Media window. */
    RecorderUi::Content* content() const noexcept;
    /** Takes down a Media window that is not on screen (built only for the pinned player). */
    void dropHiddenWindow() override;
    /** Takes the Media window down, before the players it shows go. */
    void close();
    /** Gives the waveform colour the one the settings keep ("playerWaveColour", the default without one)
        and from then on writes each new colour to them at once; once, at the window's start. */
    void loadWaveColour();

    /** Makes the sidebar's compact player a view of the player model, and hands it what it does. */
    void wireCompact(SideDocks::MediaCompact& compact) override;
    /** The transport controls key commands, learned controls, the compact player's keys and the Video
        window's keys run (the Media window's numbering: 0 previous, 1 play, 2 stop, 3 record, 4 next,
        5 loop, 6 shuffle, 7 back, 8 forward): the model's, with the Media window open or closed, which
        every view shows. Only a take is the window's: Record makes the window (hidden) for its
        recorder, and Stop while a take records and no song plays ends the take. */
    void runControl(int control);
    /** Gives the registry its media interface: every media command and learned player target runs one
        of the controls. */
    void registerMedia(CommandRegistry& registry);
    /** The model's library, opened from the Player folder unless it is open already. */
    PlayerLib::PlayerModel& openModel();
    /** Every tick of the main window: without the Media window the player's songs still follow one
        another and the Video window follows them. */
    void tick();
    /** Opens (true) or closes the Lyrics window of the song the player holds, with or without the Media
        window, whose LYRICS switch follows. */
    void showLyrics(bool open);
    /** A Lyrics window is open. */
    bool isLyricsShown() const noexcept;
    /** A retrospective take written to `file`: the Media window comes up with the take in its library,
        waiting in the paused player, and its status line says `status`. */
    void showSavedTake(const juce::File& file, const juce::String& status) override;
    /** The player was pinned or unpinned from elsewhere: an open Media window's PIN key follows. */
    void followPin(bool pinned) override;
    /** The Video window as a window set keeps it (shown, pinned, where it stands), with or without the
        Media window; void while the library is not read yet. */
    juce::var videoState() const;
    /** Brings the Video window to a window set's state, with or without the Media window. */
    void setVideoState(const juce::var& state);
    /** The Media window as a window set saves and recalls it, with its video view; a take that runs
        keeps it open. */
    WindowSetMember windowSetMember();

private:
    /** Without the Media window the lyrics engine still follows the Karaoke playlist. */
    void libraryChanged() override;
    /** The compact player's LYRICS switch follows the model's, wherever it was set. */
    void lyricsShownChanged() override;
    /** A song that starts sounding is heard: the Media channel is made again when none takes the player
        (a scene recalled since may have removed it), and when none can be the user is told. */
    void transportChanged() override;
    /** Without the Media window what the transport says is told through the compact player. */
    void transportSaid(const juce::String& text) override;
    void waveColourChanged(juce::Colour colour) override;
    /** A choice of the compact player's song menu for the files, `clicked` the song clicked. */
    void songMenuChoice(SideDocks::MediaCompact& media, int result, const juce::StringArray& files,
                        const juce::String& clicked);
    /** The Player folder, made when missing. */
    juce::File playerFolder();
    /** A take of the Media window's recorder runs. */
    bool takeRunning() const;
    /** Fills what a take needs of the mixer: the recorders, the sources, the outputs and the take
        settings. */
    void fillRecorderHooks(RecorderUi::Host& host);
    /** Shows a pinned video in the sidebar's lower section, or (null) takes it out. */
    void placePinnedVideo(juce::Component* video);
    /** Where the player windows' texts go: the Media window's status line, else the compact player. */
    void say(const juce::String& text);
    /** Looks for the media in the paths off the message thread (its progress with a Cancel over
        `owner`), asks "Add songs" over `owner`, then imports them into the playlist; `sayWhenNone` tells
        a folder choice that held no media. */
    void importInto(juce::Component& owner, const juce::StringArray& paths, const juce::String& playlist,
                    bool makeNewPlaylist, bool sayWhenNone = false);
    /** The "Add songs" question for what a search found. */
    void askFound(juce::Component& owner, const PlayerLib::ImportSearch::Found& found);

    PlayerLib::PlayerModel& model;
    AudioEngine& engine;
    Karaoke::Engine& lyrics;
    juce::StringArray& songClipboard;
    PlayerLib::WaveColour& waveColour;
    Recording recording;
    Sidebar sidebar;
    MediaPin* pin = nullptr;
    Controls controls;
    /** The channel the player is heard through, made when there is none. */
    PlayerOutputs& outputs;
    MediaChannel& channel;
    SettingsFile& settings;
    juce::Component& windowContent;
    juce::Button& toolbarButton;
    WindowLayout& layout;
    bool unheardSaid = false;
    bool storingWaveColour = false;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::Component::SafePointer<SideDocks::MediaCompact> compactPlayer;
    // Before the Media window, whose content shows them.
    RecorderUi::PlayerWindows windows{model, lyrics};
    // Holds the engine's media player through its content.
    std::unique_ptr<RecorderUi::Window> mediaWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MediaController)
};
