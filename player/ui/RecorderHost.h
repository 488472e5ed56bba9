#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class ArmRecorder;
class RetroPlayer;
class RetroRecorder;

namespace RecorderUi
{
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
    RetroRecorder* retroRecorder = nullptr;
    /** The engine's armed-channel recorder; null records master takes from the retrospective ring. */
    ArmRecorder* armRecorder = nullptr;
    /** May be null; its gain is the playback volume. */
    RetroPlayer* player = nullptr;
    /** The Player folder: Library.json, imported copies and takes. */
    std::function<juce::File()> recordingFolder;
    std::function<std::vector<SourceOption>()> sourceOptions;
    std::function<int()> currentSource;
    std::function<void(int)> setSource;
    /** Before a take: the retrospective ring runs, so the take has the device's rate and its master. */
    std::function<void()> armRetro;
    /** After a take, or when it could not start: the ring stops again unless the user chose it. */
    std::function<void()> releaseRetro;
    std::function<void(juce::Component*)> showOutputMenu;
    std::function<double()> maxRecordSeconds;
    std::function<juce::String()> outputName;
    std::function<bool()> retroIsOn;
    std::function<void(bool)> setRetroRecord;
    std::function<void()> saveRetro;
    std::function<std::vector<SourceOption>()> armedChannels;
    std::function<bool()> oneFilePerChannel;
    std::function<bool()> isPinned;
    std::function<void(bool)> setPinned;
    std::function<void(juce::Component*)> pinVideo;
    std::function<double()> outputLatency;
    std::function<void(double)> storeVolume;
    /** False while a remote helper controls the program: no file chooser opens then. */
    std::function<bool()> mayOpenFileDialog;
};
} // namespace RecorderUi
