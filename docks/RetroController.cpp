/*
 * Turns key presses, menu picks and chooser answers into calls on the recorder, the player and the
 * settings, all on the message thread. A save starts from the ring: its frames are counted, the
 * disk is checked, a name is reserved, and a worker thread copies and writes the audio. The
 * outcome is posted back to the message thread, which frees the name and either shows the file or
 * keeps the audio for another folder. Whether the ring runs and whether the user chose
 * Retrospective Record are separate states, and that choice decides if the ring restarts after a
 * save. The keys must be made before anything refreshes them.
 */
#include "docks/RetroController.h"

#include "app/AppPaths.h"
#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "app/SettingsFile.h"
#include "app/TessaroLookAndFeel.h"
#include "app/WindowServices.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/RetroPlayer.h"
#include "mixer/RecordableChannels.h"
#include "player/ui/RecordingDisk.h"
#include "player/ui/SavedTakeView.h"
#include "setup/RecordingSetupWindow.h"
#include "setup/RetroFormat.h"

namespace
{
// Either source counts as loaded: a take or a stream. The pointers are only compared with null
// here, not followed.
bool playerLoaded(const RetroPlayer& player)
{
    return player.activeTake.load() != nullptr || player.activeStream.load() != nullptr;
}

/** "Recording <time><ext>", or the first free name with (2), (3), ... right before the extension; a
    name a running save will write counts as taken. */
juce::File freeRecordingFile(const juce::File& folder, const juce::String& extension,
                             const std::set<juce::String>& pending)
{
    // The time is written with dots because a colon is not allowed in Windows file names. The stem
    // is exact to the second, so two saves begun within one second share it and need the number.
    const auto stem = "Recording " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    auto file = folder.getChildFile(stem + extension);
    // The disk check alone is not enough: a save still copying its audio may not have created its
    // file yet. With the plain name on disk and "(2)" pending, the result is "(3)".
    for (int n = 2; file.exists() || pending.count(file.getFullPathName()) > 0; ++n)
        file = folder.getChildFile(stem + "(" + juce::String(n) + ")" + extension);
    return file;
}

// For messages that ask nothing: the null callback means the answer of the single button goes
// unused.
void retroAlert(juce::Component& owner, juce::MessageBoxIconType icon, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(icon)
                              .withTitle(Lang::tr("Retrospective Record"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(&owner),
                          nullptr);
}
} // namespace

// Stores references and makes no keys, so every object passed in must outlive the controller and
// `setupRetroButtons` has to run before a method that refreshes the keys.
RetroController::RetroController(RetroRecorder& recorderToUse, RetroPlayer& playerToUse,
                                 const IoNames& namesToUse, MixerModel& mixerToUse, SavedTakeView& savedTakes,
                                 RetroFormat& formatToUse, WindowServices::FileDialogs& dialogs,
                                 SettingsFile& settingsFile, juce::Component& windowContentToUse,
                                 const FreeBytes& freeBytesOnDisk)
    : recorder(recorderToUse), player(playerToUse), names(namesToUse), mixer(mixerToUse), takes(savedTakes),
      format(formatToUse), fileDialogs(dialogs), settings(settingsFile), windowContent(windowContentToUse),
      freeBytes(freeBytesOnDisk)
{
}

RetroController::~RetroController() = default;

void RetroController::setupRetroButtons()
{
    // In the order of the `Kind` values: the index serves as kind, title and slot in
    // `retroButtons`, and `getRetroButton` later finds a key by that same number. A new key needs
    // its place in all of them.
    static const char* const titles[] = {"Record", "Play", "Stop", "Rewind", "Forward"};
    for (int kind = 0; kind < (int) retroButtons.size(); ++kind)
    {
        auto& button = retroButtons[(size_t) kind];
        button = std::make_unique<RetroUi::TransportButton>(kind, titles[kind]);
        // Kept out of the toolbar's groups and hidden; the timer still keeps them in step.
        windowContent.addChildComponent(*button);
    }
    using Kind = RetroUi::TransportButton::Kind;
    auto& record = getRetroButton(Kind::record);
    record.onClick = [this] { retroArm(); };
    record.onRightClick = [this] { showRetroSourceMenu(); };
    getRetroButton(Kind::play).onClick = [this] { retroPlay(); };
    getRetroButton(Kind::stop).onClick = [this] { retroStopOrSave(); };
    getRetroButton(Kind::rewind).onClick = [this] { retroSeekBy(-retroSeekSeconds); };
    getRetroButton(Kind::forward).onClick = [this] { retroSeekBy(retroSeekSeconds); };

    record.setTooltip(
        Lang::tr("Record: while it is lit, the last 5 minutes of the chosen source (Master unless "
                 "you chose another) are kept in memory. Right-click = choose the source. Stop "
                 "shows what was recorded."));
    getRetroButton(Kind::play)
        .setTooltip(Lang::tr("Play the recording through the INPUT ") + "\"Media\"" +
                    Lang::tr(" of a channel."));
    getRetroButton(Kind::stop)
        .setTooltip(Lang::tr(
            "Stop: stops the playback. When nothing plays, it stops recording and shows the recording."));
    getRetroButton(Kind::rewind).setTooltip(Lang::tr("Rewind 5 seconds"));
    getRetroButton(Kind::forward).setTooltip(Lang::tr("Forward 5 seconds"));
    refreshRetroButtons();
}

void RetroController::hideUngroupedControls()
{
    // Slots may still be empty here, so unlike `refreshRetroButtons` this can run before the keys
    // are made.
    for (auto& button : retroButtons)
        if (button != nullptr)
            button->setVisible(false);
}

void RetroController::refreshRetroButtons()
{
    using Kind = RetroUi::TransportButton::Kind;
    // Read once so that all keys agree within one refresh. A playing flag without anything loaded
    // does not light Play.
    const bool loaded = playerLoaded(player);
    getRetroButton(Kind::record).setActive(recorder.enabled.load());
    getRetroButton(Kind::play).setActive(loaded && player.playing.load());
    // Stop is left out on purpose of this loop: with nothing loaded it still has work, since it
    // then saves the ring.
    for (int kind : {(int) Kind::play, (int) Kind::rewind, (int) Kind::forward})
        if (getRetroButton(kind).isEnabled() != loaded)
            getRetroButton(kind).setEnabled(loaded);
}

// Pressing Record again while the ring runs changes nothing; this key does not switch it off.
// `retroRecordChosen` stays as it was, which is how `releaseRetro` and `retroSaveDone` later tell
// a ring run for one take from a chosen one.
void RetroController::retroArm()
{
    // The key arms the ring for now; whether it stays on after a save is the user's setting.
    if (!recorder.enabled.load())
        recorder.setEnabled(true);
    refreshRetroButtons();
}

void RetroController::releaseRetro()
{
    if (!retroRecordChosen)
        recorder.setEnabled(false);
    refreshRetroButtons();
}

void RetroController::setRetroRecord(bool on)
{
    // The choice is updated together with the stored setting, so a save that is still running
    // finds the new value when it ends and restarts the ring, or leaves it off, accordingly.
    retroRecordChosen = on;
    settings.save("retroRecord", on);
    recorder.setEnabled(on);
    refreshRetroButtons();
}

void RetroController::retroPlay()
{
    if (playerLoaded(player))
        player.play();
    refreshRetroButtons();
}

void RetroController::retroStopOrSave()
{
    // Stop has two stages: the first press during playback only ends the playback, and a further
    // press, with nothing playing, goes on to the save.
    if (playerLoaded(player) && player.playing.load())
    {
        player.playing.store(false);
        refreshRetroButtons();
        return;
    }
    retroSaveLast();
}

void RetroController::retroSeekBy(double seconds)
{
    // The step is relative to the current position, and the sum is handed on without limiting it
    // here: at 12 s, Rewind asks for 7 s and Forward for 17 s.
    if (playerLoaded(player))
        player.seek(player.positionSeconds() + seconds);
}

std::vector<RetroController::SourceOption> RetroController::recordSourceOptions()
{
    // Channels first, then buses 1 to 4. The source menu numbers its items by position in this
    // list, so `retroSourceMenu` and `chooseRetroSource` must both use this order.
    std::vector<SourceOption> options;
    for (const auto& channel : RecordableChannels::forRetro(mixer))
        options.push_back({channel.sourceId, channel.name});
    for (int bus = 1; bus <= 4; ++bus)
        options.push_back({IoRouting::recordingBusId(bus), names.busName(bus)});
    return options;
}

void RetroController::setRetroSource(int sourceId)
{
    // Id 0 stands for Master and goes through `resetSource`, not `setSource`; it is stored as 0
    // like any other id.
    if (sourceId == 0)
        recorder.resetSource();
    else
        recorder.setSource(sourceId);
    settings.save("retroSource", sourceId);
}

juce::PopupMenu RetroController::retroSourceMenu()
{
    const auto options = recordSourceOptions();
    const int current = recorder.source.load();
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Recording source"));
    menu.addItem(masterSourceItem, Lang::tr("Master"), true, current == 0);
    // Items past the limit are left out, which keeps the ids within 301 to 399. A current source
    // that is not among the items shown leaves the menu without a tick.
    const int count = juce::jmin((int) options.size(), maxSourceItems);
    for (int i = 0; i < count; ++i)
        menu.addItem(masterSourceItem + 1 + i, options[(size_t) i].name, true,
                     options[(size_t) i].id == current);
    return menu;
}

void RetroController::chooseRetroSource(int menuResult)
{
    // The list is read again: a result that no longer names an entry is dropped.
    const auto options = recordSourceOptions();
    // The same limit as in the menu, so both agree on the valid ids. With 6 sources, 301 to 306
    // are accepted, and 303 picks `options[2]`.
    const int count = juce::jmin((int) options.size(), maxSourceItems);
    if (menuResult == masterSourceItem)
        setRetroSource(0);
    else if (menuResult > masterSourceItem && menuResult <= masterSourceItem + count)
        setRetroSource(options[(size_t) (menuResult - masterSourceItem - 1)].id);
}

void RetroController::showRetroSourceMenu()
{
    auto& record = getRetroButton(RetroUi::TransportButton::record);
    // At the key even while the toolbar keeps it hidden: the menu belongs to the key, not to wherever
    // the pointer happens to be.
    const auto where = juce::PopupMenu::Options()
                           .withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight())
                           .withTargetComponent(&record);
    // The menu answers later, when the controller may be gone, so the callback holds a weak
    // reference. Result 0 means the menu was closed without a pick.
    juce::WeakReference<RetroController> weak(this);
    retroSourceMenu().showMenuAsync(where,
                                    [weak](int result)
                                    {
                                        if (auto* retro = weak.get(); retro != nullptr && result != 0)
                                            retro->chooseRetroSource(result);
                                    });
}

void RetroController::retroSaveLast()
{
    // Holding a share of the ring keeps its memory valid for the worker even after the recorder is
    // switched off below. It is null when there is no ring.
    const auto ring = recorder.shareRing();
    juce::int64 frames = 0;
    // The smallest of three bounds: five minutes, what was written so far, and what the ring can
    // hold. At 48 kHz five minutes are 14,400,000 frames; after 10 s of recording the count is
    // 480,000.
    if (ring != nullptr)
        frames = std::min({(juce::int64) std::floor(retroSaveSeconds * ring->sampleRate),
                           ring->writeCount.load(), (juce::int64) ring->capacity});
    // Less than a quarter of a second counts as nothing recorded: 12,000 frames at 48 kHz. The
    // null test comes first because the rate is read from the ring.
    if (ring == nullptr || frames < (juce::int64)(0.25 * ring->sampleRate))
    {
        retroAlert(windowContent, juce::MessageBoxIconType::InfoIcon,
                   Lang::tr(recorder.enabled.load()
                                ? "Nothing has been recorded yet. Play something first."
                                : "Recording is off. Press Rec first, then play something."));
        return;
    }
    // The copy of up to five minutes runs with the file on the save's own thread, from the ring it
    // keeps alive. The recorder lets go of that ring at once, so nothing saved is recorded twice: a
    // fresh, empty one follows when the save comes back, if Retrospective Record is chosen.
    if (startRetroSave([ring, frames] { return RetroRecorder::copyNewest(*ring, frames); }, retroFolder()))
    {
        // Only after the save has started: a refusal for lack of space must leave the ring running
        // with its contents.
        recorder.setEnabled(false);
        refreshRetroButtons();
    }
}

bool RetroController::startRetroSave(std::function<std::shared_ptr<const RetroRecorder::Take>()> makeTake,
                                     juce::File folder)
{
    // Made before the free space is asked for, so the question concerns a folder that is there.
    folder.createDirectory();
    // Settings and format are read here, on the message thread, and handed to the worker as plain
    // values. Without a settings file the take is written as 32-bit float.
    auto* s = settings.get();
    const bool aif = format.retroFormatIsAif();
    const bool asFloat = s == nullptr || s->getBoolValue("rec32Float", true);
    // The recording disk keeps 20 GiB free, as for every take; a volume that gives no figure is tried.
    if (const auto free = (freeBytes ? freeBytes(folder) : 0); free > 0 && free < RecordingDisk::minFreeBytes)
    {
        // Nothing is dropped: the ring goes on recording, and a save elsewhere can follow.
        RecordingDisk::showWarning(RecordingDisk::lowSpaceMessage(free));
        // No name is reserved and `makeTake` has not been called yet, so the caller still owns the
        // audio and decides what to do with it.
        return false;
    }

    const auto file = freeRecordingFile(folder, aif ? ".aif" : ".wav", retroPendingFiles);
    // Reserved before the worker starts, so a second save begun meanwhile gets another name.
    // `retroSaveDone` gives it back.
    retroPendingFiles.insert(file.getFullPathName());
    juce::WeakReference<RetroController> weak(this);
    juce::Thread::launch(
        [makeTake = std::move(makeTake), file, asFloat, weak]
        {
            // Runs on the worker, since copying and writing minutes of audio would freeze the
            // window. The worker touches no member of the controller; it only carries the weak
            // reference along.
            const auto take = makeTake();
            const auto problem = take != nullptr ? RetroRecorder::saveToFile(*take, file, asFloat)
                                                 : juce::String("Nothing has been recorded yet.");
            // The controller is looked up on the message thread, where it lives, so it cannot
            // vanish between the test and the call. If it is gone, the file is still written and
            // only the report is dropped. The take travels along so that a failed write does not
            // lose it.
            juce::MessageManager::callAsync(
                [weak, problem, file, take]
                {
                    if (auto* retro = weak.get())
                        retro->retroSaveDone(problem, file, take);
                });
        });
    // True means the save was started, not that the file is written; a write error arrives later
    // in `retroSaveDone`.
    return true;
}

void RetroController::retroSaveDone(const juce::String& problem, const juce::File& file,
                                    std::shared_ptr<const RetroRecorder::Take> take)
{
    // Freed after success and failure alike. A written file is from now on found by its existence
    // on disk, and a failed name may be used again.
    retroPendingFiles.erase(file.getFullPathName());
    // A ring armed by the Record key alone stays off; the chosen Retrospective Record starts anew.
    if (retroRecordChosen)
        recorder.setEnabled(true);
    if (problem.isEmpty())
    {
        refreshRetroButtons();
        takes.showSavedTake(file, Lang::tr("Saved the last minutes as ") + file.getFileName());
        return;
    }
    refreshRetroButtons();
    // The recording is kept until it is written somewhere, so another folder can take it.
    retroUnsaved = take;
    juce::WeakReference<RetroController> weak(this);
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(juce::MessageBoxIconType::WarningIcon)
                              .withTitle(Lang::tr("Retrospective Record"))
                              .withMessage(Lang::tr(problem))
                              .withButton(Lang::tr("Choose Another Folder"))
                              .withButton("OK")
                              .withAssociatedComponent(&windowContent),
                          [weak](int result)
                          {
                              if (auto* retro = weak.get())
                              {
                                  // Result 1 is the first button, the folder choice. Any other
                                  // answer gives the recording up and releases its memory.
                                  if (result == 1)
                                      retro->chooseRetroFolder();
                                  else
                                      retro->retroUnsaved = nullptr;
                              }
                          });
}

void RetroController::chooseRetroFolder()
{
    if (!fileDialogs.mayOpenFileDialog())
        return;
    // Kept in a member because the chooser must stay alive until its asynchronous answer arrives;
    // a local one would close the dialog on return.
    retroFolderChooser = std::make_unique<juce::FileChooser>(
        Lang::tr("Recording folder (Retrospective Record)"), retroFolder(), juce::String(), true);
    juce::WeakReference<RetroController> weak(this);
    retroFolderChooser->launchAsync(juce::FileBrowserComponent::openMode |
                                        juce::FileBrowserComponent::canSelectDirectories,
                                    [weak](const juce::FileChooser& chooser)
                                    {
                                        if (auto* retro = weak.get())
                                            retro->retroFolderChosen(chooser.getResult());
                                    });
}

void RetroController::retroFolderChosen(const juce::File& folder)
{
    // A cancelled chooser gives an empty file, which fails the first test. The root of a file
    // system is its own parent, which the last test uses to refuse it.
    const bool usable =
        folder != juce::File() && folder.isDirectory() && folder != folder.getParentDirectory();
    // Taken out before the test, so cancelling gives the failed recording up, and one recording is
    // not started twice by two answers.
    auto unsaved = std::exchange(retroUnsaved, nullptr);
    if (!usable)
        return;
    settings.save("retroFolder", folder.getFullPathName());
    // The folder is stored even if this save is refused. A refusal puts the recording back for a
    // further try; an error during the write brings it back through `retroSaveDone`. The lambda
    // only shares the take and copies no audio.
    if (unsaved != nullptr && !startRetroSave([unsaved] { return unsaved; }, folder))
        retroUnsaved = unsaved;
}

void RetroController::restoreRetroRecord(bool chosen)
{
    // The engine starts recording; the ring is kept only when the user asked for it, and always of the
    // master mix.
    recorder.setEnabled(false);
    // The source is reset while the recorder is off, and only then does the choice switch it on
    // again. Nothing is written to the settings here.
    recorder.resetSource();
    retroRecordChosen = chosen;
    recorder.setEnabled(chosen);
}

juce::File RetroController::retroFolder()
{
    // An empty, relative or root path falls through to the default. The path is tested as absolute
    // before a `juce::File` is made from it, as that class expects. Existence is not checked,
    // because a save creates the folder.
    if (auto* s = settings.get())
        if (const auto stored = s->getValue("retroFolder");
            stored.isNotEmpty() && juce::File::isAbsolutePath(stored))
            if (const juce::File folder(stored); folder != folder.getParentDirectory())
                return folder;
    return UserFolders::sharedMusicFolder().getChildFile("Recording").getChildFile("Player");
}

void RetroController::fillRetroRecording(RecordingSetupHost& host)
{
    // The functions capture the controller itself, so the host must not call them once it is gone.
    // This list is read afresh at each call and, unlike the key's menu, is not cut at
    // `maxSourceItems`.
    host.sources = [this]
    {
        std::vector<std::pair<juce::String, int>> list{{"Master", 0}};
        for (const auto& option : recordSourceOptions())
            list.emplace_back(option.name, option.id);
        return list;
    };
    // The same sources, and the same setter, as the Record key's menu.
    host.currentSource = [this] { return recorder.source.load(); };
    host.setSource = [this](int sourceId) { setRetroSource(sourceId); };
    host.folder = [this] { return retroFolder(); };
    host.chooseFolder = [this] { chooseRetroFolder(); };
    // The user's choice, not whether the ring runs: the Record key runs it for a take without choosing it.
    host.retroOn = [this] { return retroRecordChosen; };
    host.setRetroOn = [this](bool on) { setRetroRecord(on); };
}
