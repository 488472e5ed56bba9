#pragma once

#include "app/UngroupedControls.h"
#include "docks/RetroSetupParts.h"
#include "docks/RetroTakes.h"
#include <juce_gui_basics/juce_gui_basics.h>

#include "docks/TransportButton.h"
#include "engine/RetroRecorder.h"

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class SettingsFile;

class IoNames;
class MixerModel;
class RetroFormat;
class RetroPlayer;
class SavedTakeView;
struct RecordingSetupHost;

namespace WindowServices
{
class FileDialogs;
}

/** The main window's side of Retrospective Record: the five transport keys (Record, Play, Stop, Rewind,
    Forward) kept in step with the engine's recorder and player, the Record key's recording-source menu,
    the user's Retrospective Record choice, the save of the last minutes the ring holds as a new recording
    beside the others, and the recording folder, which also takes the recording of a save that failed.
    A saved recording is shown where the user's takes are (the Media window). The window it sits in gives
    it its content and the way to its disk's free space (`FreeBytes`, which its tests answer for), both
    outliving the controller. Thread: message */
class RetroController : public RetroTakes, public RetroSetupParts, public UngroupedControls
{
public:
    /** A channel or bus that the retrospective recorder can record instead of Master. */
    struct SourceOption
    {
        int id = 0;
        juce::String name;
    };

    /** The bytes free to the user on the volume of a folder, 0 when the system gives no figure. */
    using FreeBytes = std::function<juce::int64(const juce::File& folder)>;

    static constexpr double retroSeekSeconds = 5.0, retroSaveSeconds = 300.0;
    /** The source menu's Master item; the sources follow from the next id on, at most `maxSourceItems`. */
    static constexpr int masterSourceItem = 300, maxSourceItems = 99;

    /** The channels it records are those `mixer` offers; a saved recording is shown through `takes`, in the
        file format `format` gives; the folder chooser opens only when `fileDialogs` lets it. */
    RetroController(RetroRecorder& recorder, RetroPlayer& player, const IoNames& names, MixerModel& mixer,
                    SavedTakeView& takes, RetroFormat& format, WindowServices::FileDialogs& fileDialogs,
                    SettingsFile& settings, juce::Component& windowContent, const FreeBytes& freeBytes);
    ~RetroController() override;

    /** Makes the five keys as hidden children of the frame, with their actions and tooltips; once. */
    void setupRetroButtons();
    /** Keeps the keys hidden: they belong to no toolbar group. */
    void hideUngroupedControls() override;
    /** The keys, by `RetroUi::TransportButton::Kind`. */
    RetroUi::TransportButton& getRetroButton(int kind) noexcept { return *retroButtons[(size_t) kind]; }
    /** Lights Record while the recorder runs and Play while the recording plays; Play, Rewind and
        Forward are enabled only while the player holds something. */
    void refreshRetroButtons();

    /** At start: the recorder records Master, and runs exactly when Retrospective Record is chosen. */
    void restoreRetroRecord(bool chosen);
    /** The user's Retrospective Record choice: stores "retroRecord", switches the recorder to it and
        refreshes the keys. */
    void setRetroRecord(bool on);
    /** The stored Retrospective Record choice (what a recording's end goes back to). */
    bool isRetroRecordChosen() const noexcept { return retroRecordChosen; }
    /** The choice flipped, as `setRetroRecord` makes it. */
    void toggleRetroRecord() override { setRetroRecord(!retroRecordChosen); }
    /** Record key: switches the recorder on when it is off (the "retroRecord" setting stays). */
    void retroArm();
    /** A take that ran the ring for its own time is over: the ring stops unless Retrospective Record is
        chosen. */
    void releaseRetro();
    /** Play key: plays what the player holds. */
    void retroPlay();
    /** Stop key: stops the playback, or when nothing plays saves the last minutes and shows them. */
    void retroStopOrSave();
    /** Rewind and Forward keys: moves the player's position. */
    void retroSeekBy(double seconds);

    /** The channels (masters excluded) and the four buses, in strip order. */
    std::vector<SourceOption> recordSourceOptions();
    /** Records that source (0 = Master) from now on and stores it as "retroSource". */
    void setRetroSource(int sourceId);
    /** The "Recording source" menu: Master (item 300), then the sources from item 301 on. */
    juce::PopupMenu retroSourceMenu();
    /** Takes a result of that menu; anything but an item of it changes nothing. */
    void chooseRetroSource(int menuResult);
    /** The "Recording source" menu at the Record key. */
    void showRetroSourceMenu();

    /** Saves the last 5 minutes of the ring as a file and shows it in the media window. */
    void retroSaveLast() override;
    /** The Player folder: "retroFolder" when set, else "Recording/Player" in the shared music folder. */
    juce::File retroFolder();
    /** The "Recording folder (Retrospective Record)" chooser; a failed save's recording goes there. */
    void chooseRetroFolder();
    /** The chooser's answer: an existing folder other than the file system's root becomes
        "retroFolder", and a recording whose save failed is saved there. */
    void retroFolderChosen(const juce::File& folder);
    /** The recording of a failed save, kept until it is written elsewhere or given up; null when none. */
    std::shared_ptr<const RetroRecorder::Take> getUnsavedRetroTake() const noexcept { return retroUnsaved; }

    /** The engine's retrospective recorder, which a take of the Media window records from. */
    RetroRecorder& retroRecorder() noexcept { return recorder; }
    /** Fills the Recording window's Retrospective Record parts: its sources, folder and switch. */
    void fillRetroRecording(RecordingSetupHost& host) override;

private:
    /** Writes the take `makeTake` gives (on a thread of its own) as a new recording in the folder;
        false, with the recording-disk warning, when less than 20 GiB stay free on the folder's disk. */
    bool startRetroSave(std::function<std::shared_ptr<const RetroRecorder::Take>()> makeTake,
                        juce::File folder);
    void retroSaveDone(const juce::String& problem, const juce::File& file,
                       std::shared_ptr<const RetroRecorder::Take> take);

    RetroRecorder& recorder;
    RetroPlayer& player;
    const IoNames& names;
    /** Whose channels the source menu offers. */
    MixerModel& mixer;
    SavedTakeView& takes;
    RetroFormat& format;
    WindowServices::FileDialogs& fileDialogs;
    SettingsFile& settings;
    juce::Component& windowContent;
    const FreeBytes& freeBytes;
    std::array<std::unique_ptr<RetroUi::TransportButton>, 5> retroButtons;
    bool retroRecordChosen = false;
    /** The files the running saves write. */
    std::set<juce::String> retroPendingFiles;
    std::shared_ptr<const RetroRecorder::Take> retroUnsaved;
    std::unique_ptr<juce::FileChooser> retroFolderChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE(RetroController)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RetroController)
};
