#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class ArmRecorder;
class CommandRegistry;
class RetroPlayer;
class RetroRecorder;

namespace Karaoke
{
class Engine;
}
namespace PlayerLib
{
class PlayerModel;
class WaveColour;
} // namespace PlayerLib

namespace RecorderUi
{
class PlayerWindows;
struct SavedView;

/** A recording source as the media window lists it. */
struct SourceOption
{
    juce::String name;
    int id = 0;
};

/** What the main window hands the media window: the engine's players and the callbacks through which
    the window reaches the mixer. Every callback may be empty; the window then does without it. */
struct Host
{
    RetroRecorder* retro = nullptr;
    /** The library and player model the window shows; null makes the window one of its own. */
    PlayerLib::PlayerModel* model = nullptr;
    /** The session's key commands and learn; null makes the window a registry of its own. */
    CommandRegistry* commands = nullptr;
    /** The session's lyrics engine; null makes the window one of its own. */
    Karaoke::Engine* lyrics = nullptr;
    /** The Video and Lyrics windows of the session's player; null makes the window windows of its own. */
    PlayerWindows* windows = nullptr;
    /** The session's song clipboard, the library keys copied with Copy; null makes the window one of
        its own. */
    juce::StringArray* songClipboard = nullptr;
    /** The session's waveform colour, outliving the window; null leaves the waveform a colour of its
        own. */
    PlayerLib::WaveColour* waveColour = nullptr;
    /** For a window with a model of its own: kept by whoever makes the window, so one opened again
        starts where the last one was closed. Null starts from the library's record and keeps nothing. */
    SavedView* savedView = nullptr;
    /** May be null; its gain is the playback volume. */
    RetroPlayer* player = nullptr;
    /** The Player folder: Library.json, imported copies and takes. */
    std::function<juce::File()> retroFolder;
    std::function<std::vector<SourceOption>()> sources;
    std::function<int()> retroSource;
    std::function<void(int)> setRetroSource;
    /** Before a take: the retrospective ring runs, so the take has the device's rate and its master. */
    std::function<void()> armRetro;
    /** After a take, or when it could not start: the ring stops again unless the user chose it. */
    std::function<void()> releaseRetro;
    /** True when the player may not load or play the file now; empty means no such check. */
    std::function<bool(const juce::File& file, bool play)> playerBusy;
    std::function<void(juce::Component*)> showOutputMenu;
    std::function<double()> maxRecordSeconds;
    /** The player's outputs in a few words: "Channel only", one output's name, or "3 outputs". */
    std::function<juce::String()> outputSummary;
    /** The user's Retrospective Record choice (not whether a take runs the ring for itself). */
    std::function<bool()> retroRecordOn;
    std::function<void(bool)> setRetroRecord;
    std::function<void()> saveRetro;
    /** The engine's armed-channel recorder; null records master takes from the retrospective ring. */
    ArmRecorder* armRecorder = nullptr;
    std::function<std::vector<SourceOption>()> armedChannels;
    /** One file per armed channel (true) or one mixed file. */
    std::function<bool()> recMultitrack;
    std::function<bool()> mediaPinned;
    std::function<void(bool)> setMediaPinned;
    std::function<void(double)> storePlayerVolume;
    /** False while a remote helper controls the program: no file chooser opens then. */
    std::function<bool()> mayOpenFileDialog;
};
} // namespace RecorderUi
