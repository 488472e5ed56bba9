// The toolbar keys of the retrospective recorder: what Record, Play, Stop, Rewind and Forward do, the
// recording-source menu of the Record key, and the save of what the ring holds.
#include "mainwindow/MainComponent.h"

#include "app/DialogUtil.h"
#include "app/Lang.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/RetroRecorder.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/RecordingDisk.h"
#include "strip/ChannelStrip.h"

namespace
{
// Drives a recorder that keeps recent sound in a ring and a player that plays recordings back. The
// keys call small handlers that change one of the two engine objects, and refreshRetroButtons
// reads the state back from there. Saving runs in three stages: retroSaveLast copies the ring and
// switches the recorder off, a background thread writes the file, and retroSaveDone restores
// recording and reports on the message thread. The source menu and chooseRetroSource share one
// list, tied together by item ids.
constexpr double retroSeekSeconds = 5.0;
// Five minutes, the longest stretch one save asks the ring for.
constexpr double retroSaveSeconds = 300.0;
// 300 is Master, and 301 to 399 are the entries of recordSourceOptions, in list order.
constexpr int masterSourceItem = 300;
constexpr int maxSourceItems = 99;

// An active take or an active stream is enough. Play and the seek keys do nothing without one.
bool playerLoaded(const RetroPlayer& player)
{
    return player.activeTake.load() != nullptr || player.activeStream.load() != nullptr;
}

/** "Recording <time><ext>", or the first free name with (2), (3), ... right before the extension. */
juce::File freeRecordingFile(const juce::File& folder, const juce::String& extension)
{
    // Dots separate the time because file names cannot carry colons on every platform.
    const auto stem = "Recording " + juce::Time::getCurrentTime().formatted("%Y-%m-%d %H.%M.%S");
    auto file = folder.getChildFile(stem + extension);
    for (int n = 2; file.exists(); ++n)
        file = folder.getChildFile(stem + "(" + juce::String(n) + ")" + extension);
    return file;
}

void retroAlert(juce::Component* owner, juce::MessageBoxIconType icon, const juce::String& message)
{
    DialogUtil::showAsync(juce::MessageBoxOptions()
                              .withIconType(icon)
                              .withTitle(Lang::tr("Retrospective Record"))
                              .withMessage(message)
                              .withButton("OK")
                              .withAssociatedComponent(owner),
                          nullptr);
}
} // namespace

void MainComponent::setupRetroButtons()
{
    static const char* const names[] = {"Record", "Play", "Stop", "Rewind", "Forward"};
    for (int kind = 0; kind < (int) retroButtons.size(); ++kind)
    {
        // names is read with the same index, so retroButtons can hold at most five keys, and their
        // order must match the names.
        auto& button = retroButtons[(size_t) kind];
        button = std::make_unique<RetroUi::TransportButton>(kind, names[kind]);
        // Kept out of the toolbar's groups and hidden; the timer still keeps them in step.
        addChildComponent(*button);
    }
    using Kind = RetroUi::TransportButton::Kind;
    // The handlers are set after the loop because the buttons must exist before they can be
    // reached.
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
    // Sets the first state: Play, Rewind and Forward are disabled here unless something is already
    // loaded.
    refreshRetroButtons();
}

// Takes the keys' state from the engine, not from the last click. Play is lit only while something
// is loaded and playing, and setEnabled is called only on a real change, which keeps repeated
// calls cheap.
void MainComponent::refreshRetroButtons()
{
    using Kind = RetroUi::TransportButton::Kind;
    auto& player = engine.retroPlayer();
    const bool loaded = playerLoaded(player);
    getRetroButton(Kind::record).setActive(engine.retroRecorder().enabled.load());
    getRetroButton(Kind::play).setActive(loaded && player.playing.load());
    for (int kind : {(int) Kind::play, (int) Kind::rewind, (int) Kind::forward})
        if (getRetroButton(kind).isEnabled() != loaded)
            getRetroButton(kind).setEnabled(loaded);
}

// Switches the ring on but never off, so a second press leaves a running recording alone.
// retroRecordChosen is not touched, so a recorder armed only this way stays off after a save.
void MainComponent::retroArm()
{
    // The key arms the ring for now; whether it stays on after a save is the user's setting.
    auto& retro = engine.retroRecorder();
    if (!retro.enabled.load())
        retro.setEnabled(true);
    refreshRetroButtons();
}

// Stores the lasting choice as well as switching the recorder. retroSaveDone reads
// retroRecordChosen to decide whether recording resumes.
void MainComponent::setRetroRecord(bool on)
{
    retroRecordChosen = on;
    saveSetting("retroRecord", on);
    engine.retroRecorder().setEnabled(on);
    refreshRetroButtons();
}

void MainComponent::retroPlay()
{
    auto& player = engine.retroPlayer();
    if (playerLoaded(player))
        player.play();
    refreshRetroButtons();
}

// One key with two steps: while something plays, the first press only stops it, and the next press
// saves the ring. Stopping does not unload the player, so Play stays available.
void MainComponent::retroStopOrSave()
{
    auto& player = engine.retroPlayer();
    if (playerLoaded(player) && player.playing.load())
    {
        player.playing.store(false);
        refreshRetroButtons();
        return;
    }
    retroSaveLast();
}

void MainComponent::retroSeekBy(double seconds)
{
    auto& player = engine.retroPlayer();
    if (playerLoaded(player))
        player.seek(player.positionSeconds() + seconds);
}

// The master is left out because the menu offers it as an entry of its own. The four buses follow
// the channels with ids 5001 to 5004. The order matters, since menu ids are positions in this
// list.
std::vector<MainComponent::RetroSourceOption> MainComponent::recordSourceOptions() const
{
    std::vector<RetroSourceOption> options;
    for (const auto& strip : strips)
        if (strip != nullptr && strip->getType() != ChannelType::master)
            options.push_back(
                {IoRouting::recordingChannelId(strip->getType(), strip->getNumber()), strip->getName()});
    for (int bus = 1; bus <= 4; ++bus)
        options.push_back({5000 + bus, IoNames::busName(bus)});
    return options;
}

void MainComponent::setRetroSource(int sourceId)
{
    auto& retro = engine.retroRecorder();
    // 0 stands for Master and goes through resetSource, but it is saved like the other ids.
    if (sourceId == 0)
        retro.resetSource();
    else
        retro.setSource(sourceId);
    saveSetting("retroSource", sourceId);
}

juce::PopupMenu MainComponent::retroSourceMenu()
{
    const auto options = recordSourceOptions();
    const int current = engine.retroRecorder().source.load();
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Recording source"));
    menu.addItem(masterSourceItem, Lang::tr("Master"), true, current == 0);
    // Entries past the 99th are left out, and chooseRetroSource applies the same limit.
    const int count = juce::jmin((int) options.size(), maxSourceItems);
    for (int i = 0; i < count; ++i)
        menu.addItem(masterSourceItem + 1 + i, options[(size_t) i].name, true,
                     options[(size_t) i].id == current);
    return menu;
}

void MainComponent::chooseRetroSource(int menuResult)
{
    // The list is read again: a result that no longer names an entry is dropped.
    const auto options = recordSourceOptions();
    const int count = juce::jmin((int) options.size(), maxSourceItems);
    // Takes the item id back to a list position: 303 becomes options[2].
    if (menuResult == masterSourceItem)
        setRetroSource(0);
    else if (menuResult > masterSourceItem && menuResult <= masterSourceItem + count)
        setRetroSource(options[(size_t) (menuResult - masterSourceItem - 1)].id);
}

void MainComponent::showRetroSourceMenu()
{
    auto& record = getRetroButton(RetroUi::TransportButton::record);
    // A button that is not showing gives the menu no place to attach to, so the menu then opens at
    // the mouse.
    auto where = juce::PopupMenu::Options().withStandardItemHeight(TessaroLookAndFeel::bigMenuItemHeight());
    where = record.isShowing() ? where.withTargetComponent(&record) : where.withMousePosition();
    juce::Component::SafePointer<MainComponent> weak(this);
    retroSourceMenu().showMenuAsync(where,
                                    [weak](int result)
                                    {
                                        if (auto* main = weak.getComponent(); main != nullptr && result != 0)
                                            main->chooseRetroSource(result);
                                    });
}

// The checks that can refuse a save all come before the recorder is switched off, so a refused
// save leaves it on or off as it was.
void MainComponent::retroSaveLast()
{
    auto& retro = engine.retroRecorder();
    std::shared_ptr<const RetroRecorder::Take> take;
    if (const auto* ring = retro.currentRing())
    {
        // Read before the copy, so that the growth of the count shows how far recording moved on
        // meanwhile.
        const auto written = ring->writeCount.load();
        const auto wanted = (juce::int64) std::floor(retroSaveSeconds * ring->sampleRate);
        take = retro.takeNewest(wanted);
        // The block goes on writing while the copy runs; samples it may have overwritten are dropped.
        const auto margin = (juce::int64) ring->capacity - (juce::int64)(0.5 * ring->sampleRate);
        const auto copied = take != nullptr ? (juce::int64) take->audio.getNumSamples() : 0;
        // With a ring of 14,400,000 samples at 48 kHz, the margin is half a second less,
        // 14,376,000. If 14,400,000 samples were copied while 4,800 more were written, over is
        // 28,800.
        if (const auto over = ring->writeCount.load() - written + copied - margin;
            over > 0 && take != nullptr)
        {
            auto kept = std::make_shared<RetroRecorder::Take>();
            kept->sampleRate = take->sampleRate;
            // In that example the newest 14,371,200 samples stay and the oldest 28,800 go, as the
            // oldest are overwritten first. If nothing can be kept, the take is empty and the
            // length check below turns it away.
            const int keep = (int) std::max<juce::int64>(0, copied - over);
            kept->audio.setSize(2, keep);
            for (int ch = 0; ch < 2; ++ch)
                kept->audio.copyFrom(ch, 0, take->audio, ch, (int) (copied - keep), keep);
            take = kept;
        }
    }
    // Less than a quarter of a second counts as nothing recorded, which is 12,000 samples at 48
    // kHz.
    if (take == nullptr || take->sampleRate <= 0.0 ||
        take->audio.getNumSamples() < (int) (0.25 * take->sampleRate))
    {
        retroAlert(this, juce::MessageBoxIconType::InfoIcon,
                   Lang::tr(retro.enabled.load()
                                ? "Nothing has been recorded yet. Play something first."
                                : "Recording is off. Press Rec first, then play something."));
        return;
    }

    auto folder = retroFolder();
    folder.createDirectory();
    // Checked while the ring still exists, so a warning about space does not cost the user the
    // recording.
    if (const auto free = RecordingDisk::freeBytes(folder); free > 0 && free < retroDiskReserve)
    {
        RecordingDisk::showWarning(RecordingDisk::lowSpaceMessage(free));
        return;
    }
    // The take holds the snapshot; the ring is dropped so that a later one starts empty.
    retro.setEnabled(false);

    auto* s = settingsFile();
    // Only the exact value "aif" selects that extension; any other value, or no settings file,
    // gives ".wav".
    const bool aif = s != nullptr && s->getValue("retroFormat") == "aif";
    const bool asFloat = s == nullptr || s->getBoolValue("rec32Float", true);
    const auto file = freeRecordingFile(folder, aif ? ".aif" : ".wav");
    juce::Component::SafePointer<MainComponent> weak(this);
    // Writing minutes of audio would hold up the message thread. The lambda shares ownership of
    // the take, which keeps the audio alive until the file is written.
    juce::Thread::launch(
        [take, file, asFloat, weak]
        {
            const auto problem = RetroRecorder::saveToFile(*take, file, asFloat);
            // The window may be used only on the message thread, so the result goes back there and
            // is dropped if the window is gone.
            juce::MessageManager::callAsync(
                [weak, problem, file]
                {
                    if (auto* main = weak.getComponent())
                        main->retroSaveDone(problem, file);
                });
        });
}

// Runs after success and failure alike, and recording resumes in both cases if the user chose it.
// An empty problem means the file was written.
void MainComponent::retroSaveDone(const juce::String& problem, const juce::File& file)
{
    if (retroRecordChosen)
        engine.retroRecorder().setEnabled(true);
    refreshRetroButtons();
    if (problem.isNotEmpty())
    {
        retroAlert(this, juce::MessageBoxIconType::WarningIcon, Lang::tr(problem));
        return;
    }
    showRecorder(true);
    if (auto* content = recorderContent())
        content->addRecording(file);
}
