/*
 * Exercises the retrospective recorder and its player through the main window's five transport
 * keys, its key commands and the Media window. Audio never comes from a device: a test writes
 * samples into the recorder's ring, and pulls the player's output by rendering blocks itself. Stop
 * has two meanings that many tests turn on: it ends a playback if one runs, and otherwise saves
 * the ring to a file. Saving finishes later, so results are awaited by pumping messages. Whether
 * recording resumes after a save depends on how it was switched on, by the key alone or by the
 * stored choice.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "engine/IoRouting.h"
#include "engine/RetroPlayer.h"
#include "engine/RetroRecorder.h"
#include "mainwindow/MainComponent.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/RecordingDisk.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/NoAudioDevice.h"

#include <cmath>

namespace
{
using Kind = RetroUi::TransportButton::Kind;
// Used for the signals, the ring and the rendering alike, so sample counts turn into seconds
// without resampling: 48000 samples are one second.
constexpr double rate = 48000.0;

// The phase starts at zero, and `level` is the peak, so the RMS over whole cycles is level / √2:
// about 0.354 for 0.5.
std::vector<float> sine(int n, float level, double hz)
{
    std::vector<float> samples((size_t) n);
    for (int i = 0; i < n; ++i)
        samples[(size_t) i] = level * (float) std::sin(2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return samples;
}

// Builds a stereo take with the same 440 Hz sine on both channels; 12 seconds give 576000 frames.
// It is returned as shared and const, the form in which loadTake is given it.
std::shared_ptr<const RetroRecorder::Take> sineTake(double seconds, float level)
{
    auto take = std::make_shared<RetroRecorder::Take>();
    take->sampleRate = rate;
    const auto samples = sine((int) (seconds * rate), level, 440.0);
    take->audio.setSize(2, (int) samples.size());
    for (int ch = 0; ch < 2; ++ch)
        take->audio.copyFrom(ch, 0, samples.data(), (int) samples.size());
    return take;
}

/** Clicks the key as the mouse does and lets the posted press run. */
void click(RetroUi::TransportButton& key)
{
    // triggerClick posts the press as a message instead of running it, so a check made without the
    // pump below would still see the old state.
    key.triggerClick();
    pumpPostedMessages();
}

// Summed in double, so thousands of small squares keep their precision. An empty block counts as
// silence instead of dividing by zero.
float rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += (double) s * s;
    return samples.empty() ? 0.0f : (float) std::sqrt(sum / (double) samples.size());
}

/** What the player sends to the channel's "Media" input over one block, the test standing in for the
    block. */
float renderedRms(RetroPlayer& player, int n = 4800)
{
    // Each call consumes audio: the player moves on by n frames while it plays, 100 ms for the
    // default 4800. The left channel is enough because the takes are equal on both sides.
    std::vector<float> left((size_t) n), right((size_t) n);
    player.render(left.data(), right.data(), n, rate);
    return rms(left);
}

/** A main window whose recorder starts off, with a ring at 48 kHz once it is switched on. */
struct RetroRig : MainWindowRig
{
    // Settles the recorder in a known state before each test: no audio device, plenty of disk
    // space, recording off.
    RetroRig()
    {
        runWithoutAudioDevice(*main);
        // A disk of the test's own, with room to spare, whatever the machine's disk holds.
        main->retroFreeBytes = [](const juce::File&) { return 4 * RecordingDisk::minFreeBytes; };
        // Switched off before prepare, so the rate becomes known without a ring being left behind;
        // the first press of Record then creates one at 48 kHz.
        retro().setEnabled(false);
        retro().prepare(rate);
        // The recorder was changed behind the window's back, so the keys are brought in line with
        // it here.
        main->refreshRetroButtons();
    }

    RetroRecorder& retro() { return main->getEngine().retroRecorder(); }
    RetroPlayer& player() { return main->getEngine().retroPlayer(); }
    RetroUi::TransportButton& key(int kind) { return main->getRetroButton(kind); }
};
} // namespace

TEST(MainComponentRetroTransport, TheKeysComeInTransportOrderWithTheirNamesAndTooltips)
{
    RetroRig rig;
    // Listed in the order of the kind values 0 to 4, because the loop uses one index for both the
    // name and the key.
    const char* names[] = {"Record", "Play", "Stop", "Rewind", "Forward"};
    for (int kind = 0; kind < 5; ++kind)
    {
        auto& key = rig.key(kind);
        EXPECT_EQ(key.kind, kind);
        EXPECT_EQ(key.getName(), names[kind]);
        EXPECT_EQ(key.getParentComponent(), rig.main.get());
        EXPECT_TRUE(key.getTooltip().isNotEmpty()) << names[kind];
    }
    EXPECT_TRUE(rig.key(Kind::record).getTooltip().startsWith("Record: while it is lit, the last 5 minutes"));
    EXPECT_EQ(rig.key(Kind::play).getTooltip(),
              "Play the recording through the INPUT \"Media\" of a channel.");
    EXPECT_EQ(rig.key(Kind::rewind).getTooltip(), "Rewind 5 seconds");
    EXPECT_EQ(rig.key(Kind::forward).getTooltip(), "Forward 5 seconds");
}

TEST(MainComponentRetroTransport, RecordSwitchesTheEnginesRecorderOnAndBlinksWhileItRuns)
{
    RetroRig rig;
    // The starting point matters: a ring that already existed would hide a Record key that does
    // nothing.
    ASSERT_EQ(rig.retro().currentRing(), nullptr) << "the recorder starts off, without a ring";
    EXPECT_FALSE(rig.key(Kind::record).isLit());

    click(rig.key(Kind::record));
    EXPECT_TRUE(rig.retro().enabled.load());
    ASSERT_NE(rig.retro().currentRing(), nullptr);
    EXPECT_EQ(rig.retro().currentRing()->sampleRate, rate);
    EXPECT_TRUE(rig.key(Kind::record).isLit());
    EXPECT_TRUE(rig.key(Kind::record).isBlinking());

    // A second press keeps the ring and what it holds.
    const auto* ring = rig.retro().currentRing();
    // Record arms but does not toggle: pressing it again leaves the same ring, compared by
    // address, so recorded audio is not lost.
    click(rig.key(Kind::record));
    EXPECT_EQ(rig.retro().currentRing(), ring);

    // Switched off elsewhere (the Setup menu, a key command), the key follows on the next tick.
    rig.retro().setEnabled(false);
    // No key is pressed here, so the change can reach the key by the window's own periodic refresh
    // alone.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !rig.key(Kind::record).isLit(); }, 5000));
    EXPECT_FALSE(rig.key(Kind::record).isBlinking());
}

TEST(MainComponentRetroTransport, StopWithNothingPlayingSavesTheRecordedSecondAndShowsItInTheMediaWindow)
{
    RetroRig rig;
    click(rig.key(Kind::record));
    // One second of signal at half scale, written as both left and right; length and level are
    // found again in the saved file.
    const auto signal = sine((int) rate, 0.5f, 440.0);
    rig.retro().write(signal.data(), signal.data(), (int) signal.size());

    const auto folder = rig.main->retroFolder();
    // Nothing is playing, so Stop takes the saving path. The recorder is already off when the
    // click returns, while the file appears later.
    click(rig.key(Kind::stop));
    EXPECT_FALSE(rig.retro().enabled.load()) << "the ring is dropped for the save";
    EXPECT_EQ(rig.retro().currentRing(), nullptr);
    juce::Array<juce::File> files;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            // The file and the Media window arrive at their own times; the poll ends once both are
            // there, since the checks below need both.
            files = folder.findChildFiles(juce::File::findFiles, false, "Recording *.wav");
            return files.size() == 1 && rig.main->recorderContent() != nullptr;
        },
        15000));
    EXPECT_FALSE(rig.key(Kind::record).isLit()) << "armed by the key alone, the ring stays off";
    EXPECT_EQ(rig.retro().currentRing(), nullptr);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(files[0]));
    ASSERT_NE(reader, nullptr);
    // Exactly the second that was written, with no padding from the unused part of the ring.
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) rate);
    EXPECT_EQ(reader->numChannels, 2u);
    juce::AudioBuffer<float> read(2, (int) rate);
    reader->read(&read, 0, (int) rate, 0, true, true);
    // The peak checks the left channel and the RMS the right one: 0.5 / √2 is about 0.354, and one
    // second holds 440 whole cycles. The tolerance leaves room for the sample format.
    EXPECT_NEAR(read.getMagnitude(0, 0, (int) rate), 0.5f, 1.0e-3f);
    EXPECT_NEAR(read.getRMSLevel(1, 0, (int) rate), 0.5f / std::sqrt(2.0f), 1.0e-3f);

    // The window's text is set later than its creation, so it gets a wait of its own.
    auto* content = rig.main->recorderContent();
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        { return content->statusLabel.getText() == "Saved the last minutes as " + files[0].getFileName(); },
        15000))
        << content->statusLabel.getText();
    EXPECT_EQ(content->model.playerFile(), files[0].getFullPathName()) << "waiting in the player";
    EXPECT_FALSE(rig.main->getEngine().retroPlayer().playing.load());
    // The view is set directly rather than by a click, so the rows must be rebuilt explicitly
    // before they are read.
    content->currentView = PlayerLib::recordings;
    content->refreshSongs({});
    ASSERT_EQ(content->rows.size(), 1u) << "under Recordings";
    EXPECT_EQ(content->rows[0].file, files[0].getFullPathName());
}

TEST(MainComponentRetroTransport, TheKeyCommandsToggleTheStoredChoiceAndSaveTheLastMinutes)
{
    RetroRig rig;
    // Unlike the Record key, this command also stores the choice, and that decides what happens
    // after a save further down.
    ASSERT_TRUE(rig.main->runKeyCommand("media.retroToggle"));
    EXPECT_TRUE(rig.retro().enabled.load());
    EXPECT_TRUE(rig.main->isRetroRecordChosen());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "retroRecord"), "1");
    EXPECT_TRUE(rig.key(Kind::record).isLit());

    // A second of sound must be in the ring before the save command; with next to nothing in it, a
    // save is turned down.
    const auto signal = sine((int) rate, 0.25f, 1000.0);
    rig.retro().write(signal.data(), signal.data(), (int) signal.size());
    ASSERT_TRUE(rig.main->runKeyCommand("media.retroSave"));
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            return rig.main->retroFolder()
                       .findChildFiles(juce::File::findFiles, false, "Recording *.wav")
                       .size() == 1;
        },
        15000));
    // The stored choice is on, so a new, empty ring records after the save.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.retro().currentRing() != nullptr; }, 5000));
    // The count starts at zero on the new ring, so the second that was just saved cannot turn up
    // in the next file.
    EXPECT_EQ(rig.retro().currentRing()->writeCount.load(), 0) << "what was saved is not saved twice";

    ASSERT_TRUE(rig.main->runKeyCommand("media.retroToggle"));
    EXPECT_FALSE(rig.retro().enabled.load());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "retroRecord"), "0");
    EXPECT_FALSE(rig.key(Kind::record).isLit());
}

// Looks in the folder itself, not below it, and matches finished recordings by name and extension.
juce::Array<juce::File> recordingsIn(const juce::File& folder)
{
    return folder.findChildFiles(juce::File::findFiles, false, "Recording *.wav");
}

TEST(MainComponentRetroTransport, AFailedSaveKeepsRecordingAndItsRecordingGoesToAnotherFolder)
{
    // Guards against a save into a folder that cannot be written losing the moment it was to keep.
    RetroRig rig;
    const auto base = rig.home.file("retro");
    // Two folders side by side: the first is made unusable after it has been accepted, the second
    // takes the rescued recording.
    const auto gone = base.getChildFile("Gone"), other = base.getChildFile("Other");
    ASSERT_TRUE(gone.createDirectory() && other.createDirectory());
    // Chosen while it is still a real folder, so the failure comes at the write and not at the
    // choice.
    rig.main->retroFolderChosen(gone);
    ASSERT_EQ(rig.main->retroFolder(), gone);
    // The folder turns into a file: nothing can be written there any more.
    ASSERT_TRUE(gone.deleteRecursively() && gone.replaceWithText("not a folder"));

    click(rig.key(Kind::record));
    const auto signal = sine((int) rate, 0.5f, 440.0);
    rig.retro().write(signal.data(), signal.data(), (int) signal.size());
    click(rig.key(Kind::stop));
    // The failure is reported after the click has returned, so the alert is awaited before its
    // text is read.
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).startsWith("Cannot write"))
        << Alerts::message(*Alerts::top());
    EXPECT_EQ(rig.retro().currentRing(), nullptr) << "armed by the key alone, the ring stays off";
    // The ring is gone by now, so this take holds the sole copy the test can still reach: 48000
    // samples, all that was written.
    ASSERT_NE(rig.main->getUnsavedRetroTake(), nullptr) << "the recording itself is kept";
    EXPECT_EQ(rig.main->getUnsavedRetroTake()->audio.getNumSamples(), (int) rate);

    // Choosing a folder while a take is unsaved also gets that take written: the test asks for no
    // second save, yet the file turns up in the new folder.
    rig.main->retroFolderChosen(other);
    EXPECT_EQ(rig.main->retroFolder(), other);
    MainWindowRig::answer("Retrospective Record", "OK");
    juce::Array<juce::File> files;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            files = recordingsIn(other);
            return files.size() == 1 && rig.main->recorderContent() != nullptr;
        },
        15000));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(files[0]));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->lengthInSamples, (juce::int64) rate);
    // Released once it is on disk; a take left here would be written again at the next choice of
    // folder.
    EXPECT_EQ(rig.main->getUnsavedRetroTake(), nullptr);
    EXPECT_FALSE(rig.retro().enabled.load()) << "armed by the key alone, the ring goes once saved";
    // The failed attempt left the file that stands in the folder's place as it was.
    EXPECT_EQ(gone.loadFileAsString(), "not a folder");
}

// Guards against a save that leaves less than the recording disk's 20 GiB free.
TEST(MainComponentRetroTransport, ASaveNeedsTwentyGibibytesFreeAndOtherwiseWarnsAndRecordsOn)
{
    struct Case
    {
        juce::int64 free;
        bool saves;
    };
    // The limit itself is enough, one byte less is not. A reported 0 does not hold the save back,
    // although it is below the limit.
    for (const auto& c : {Case{RecordingDisk::minFreeBytes, true},
                          Case{RecordingDisk::minFreeBytes - 1, false}, Case{0, true}})
    {
        RetroRig rig;
        // Replaces the rig's generous answer. The value is captured by copy, so the function does
        // not depend on the loop variable.
        rig.main->retroFreeBytes = [free = c.free](const juce::File&) { return free; };
        click(rig.key(Kind::record));
        const auto signal = sine((int) rate, 0.5f, 440.0);
        rig.retro().write(signal.data(), signal.data(), (int) signal.size());
        click(rig.key(Kind::stop));
        const auto folder = rig.main->retroFolder();
        if (c.saves)
        {
            ASSERT_TRUE(pumpMessagesUntil([&] { return recordingsIn(folder).size() == 1; }, 15000)) << c.free;
            EXPECT_EQ(Alerts::count(), 0) << c.free;
            continue;
        }
        ASSERT_TRUE(Alerts::waitForCount(1));
        EXPECT_EQ(Alerts::message(*Alerts::top()), RecordingDisk::lowSpaceMessage(c.free));
        MainWindowRig::answer("Recording disk", "OK");
        // The space is checked before the ring is given up: it still holds all 48000 samples, and
        // the user can free space and press Stop again.
        EXPECT_TRUE(rig.retro().enabled.load()) << "the ring records on";
        EXPECT_EQ(rig.retro().currentRing()->writeCount.load(), (juce::int64) rate);
        EXPECT_EQ(recordingsIn(folder).size(), 0);
    }
}

TEST(MainComponentRetroTransport, TheMediaWindowOffersAndSetsTheSourcesOfTheRecordKeysMenu)
{
    // Guards against a source chosen in the Media window being silently ignored.
    RetroRig rig;
    rig.main->showRecorder(false);
    auto* content = rig.main->recorderContent();
    ASSERT_NE(content, nullptr);
    // Fills the source box explicitly, so its entries are current when they are compared with the
    // window's own list.
    content->refreshSources();
    const auto options = rig.main->recordSourceOptions();
    ASSERT_FALSE(options.empty());
    // One more entry than there are channels, because Master stands first. Box ids count from 1:
    // id 1 is Master, id 2 is options[0].
    ASSERT_EQ(content->sourceBox.getNumItems(), (int) options.size() + 1);
    EXPECT_EQ(content->sourceBox.getItemText(0), "Master");
    EXPECT_EQ(content->sourceBox.getItemText(1), options[0].name);
    // The synchronous notification runs the box's handler before the call returns, so the
    // recorder's source can be read on the next line.
    content->sourceBox.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(rig.retro().source.load(), options[0].id);
    content->sourceBox.setSelectedId(1, juce::sendNotificationSync);
    // Master is stored as source 0; channels are stored under their own ids.
    EXPECT_EQ(rig.retro().source.load(), 0);
}

TEST(MainComponentRetroTransport, StopWithTheRecorderOffSaysSoAndWritesNothing)
{
    RetroRig rig;
    // With recording off and nothing playing there is nothing to end or save, so the press has to
    // explain itself.
    click(rig.key(Kind::stop));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Recording is off. Press Rec first, then play something.");
    MainWindowRig::answer("Retrospective Record", "OK");
    EXPECT_TRUE(
        rig.main->retroFolder().findChildFiles(juce::File::findFiles, false, "Recording *").isEmpty());

    // Switched on but with almost nothing in the ring (a tenth of a second).
    click(rig.key(Kind::record));
    // 0.1 × 48000 gives 4800 samples. The ring is not empty, yet this is too short to be worth a
    // file.
    const auto blip = sine((int) (0.1 * rate), 0.5f, 440.0);
    rig.retro().write(blip.data(), blip.data(), (int) blip.size());
    click(rig.key(Kind::stop));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::message(*Alerts::top()), "Nothing has been recorded yet. Play something first.");
    MainWindowRig::answer("Retrospective Record", "OK");
    EXPECT_TRUE(rig.retro().enabled.load()) << "nothing saved, the ring goes on";
}

TEST(MainComponentRetroTransport, PlayPlaysTheLoadedRecordingAndStopEndsIt)
{
    RetroRig rig;
    // Play, Rewind and Forward depend on a loaded take. Stop and Record do not: Stop also saves,
    // and Record needs no recording.
    for (int kind : {(int) Kind::play, (int) Kind::rewind, (int) Kind::forward})
        EXPECT_FALSE(rig.key(kind).isEnabled()) << "nothing to play yet";
    EXPECT_TRUE(rig.key(Kind::stop).isEnabled());
    EXPECT_TRUE(rig.key(Kind::record).isEnabled());

    // Twelve seconds leave room for a jump of five without reaching the end, which would cut the
    // jump short.
    rig.player().loadTake(sineTake(12.0, 0.5f));
    // The take is given straight to the player, so the keys learn of it at the window's next
    // refresh.
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.key(Kind::play).isEnabled(); }, 5000));
    EXPECT_TRUE(rig.key(Kind::rewind).isEnabled());
    EXPECT_TRUE(rig.key(Kind::forward).isEnabled());
    EXPECT_LT(renderedRms(rig.player()), 1.0e-6f) << "silent before Play";

    click(rig.key(Kind::play));
    EXPECT_TRUE(rig.player().playing.load());
    EXPECT_TRUE(rig.key(Kind::play).isLit());
    // The level rises over the first block, so that one is thrown away and the next is measured.
    renderedRms(rig.player()); // past the fade-in
    const float playing = renderedRms(rig.player());
    // Expects the sine's RMS times the player's gain; at a gain of 1 that is about 0.354.
    EXPECT_NEAR(playing, 0.5f / std::sqrt(2.0f) * rig.player().gain().load(), 0.02f);
    // Without this floor a gain near zero would let silence pass the check above.
    EXPECT_GT(playing, 0.05f);

    const double before = rig.player().positionSeconds();
    click(rig.key(Kind::forward));
    // Rendering 480 frames adds 10 ms of playback to each jump, so the position is off by about 10
    // ms after Forward and 20 ms after Rewind, both inside the 50 ms allowed.
    renderedRms(rig.player(), 480);
    EXPECT_NEAR(rig.player().positionSeconds(), before + 5.0, 0.05);
    click(rig.key(Kind::rewind));
    renderedRms(rig.player(), 480);
    EXPECT_NEAR(rig.player().positionSeconds(), before, 0.05);

    // The other meaning of Stop: a take is playing, so this press ends it and neither saves nor
    // warns, even though the recorder is off.
    click(rig.key(Kind::stop));
    EXPECT_FALSE(rig.player().playing.load());
    EXPECT_FALSE(rig.key(Kind::play).isLit());
    EXPECT_EQ(Alerts::count(), 0) << "a stop that ends the playback saves nothing";
    // The fade-out may still sound in this block; silence is expected from the next one.
    renderedRms(rig.player());
    EXPECT_LT(renderedRms(rig.player()), 1.0e-4f);
}

TEST(MainComponentRetroTransport, ARightClickOnRecordOpensTheSourceMenuWithoutArming)
{
    RetroRig rig;
    auto& record = rig.key(Kind::record);
    // The key gets a size by hand, so the point (15, 11) lies at the middle of its 30 × 22 area.
    record.setBounds(10, 10, 30, 22);
    const juce::Point<float> mid{15.0f, 11.0f};
    record.mouseDown(mouseEventOn(record, mid, juce::ModifierKeys::rightButtonModifier));
    // Called through juce::Component, where mouseUp is public; being virtual, it still reaches the
    // key's own handler.
    static_cast<juce::Component&>(record).mouseUp(mouseEventOn(record, mid, {}));
    // The menu opens within the press. Looked at before any message is delivered: the framework's menu
    // closes itself once no window of the program has keyboard focus, which a loaded display server
    // may bring about at any moment after the press.
    EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << "the source menu was open";
    // A press that the right click had posted by mistake would be delivered here, before the
    // recorder is checked.
    pumpPostedMessages();
    EXPECT_FALSE(rig.retro().enabled.load()) << "the right click does not press the key";

    const auto options = rig.main->recordSourceOptions();
    ASSERT_GE(options.size(), 5u);
    EXPECT_EQ(options.back().id, 5004);
    const auto& first = options.front();
    // The offered channels follow the order of the strips, so the first option carries the id of
    // the first strip's type and number.
    EXPECT_EQ(first.id, IoRouting::recordingChannelId(rig.main->getStrips().front()->getType(),
                                                      rig.main->getStrips().front()->getNumber()));

    auto menu = rig.main->retroSourceMenu();
    // Both start at the opposite of what is expected, so an entry missing from the menu fails the
    // test as surely as a wrong tick.
    bool masterTicked = false, firstTicked = true;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        // Item 300 is Master, and 301 onwards are the options in order, so item 301 + i stands for
        // options[i].
        if (it.getItem().itemID == 300)
            masterTicked = it.getItem().isTicked;
        if (it.getItem().itemID == 301)
            firstTicked = it.getItem().isTicked;
    }
    EXPECT_TRUE(masterTicked);
    EXPECT_FALSE(firstTicked);

    rig.main->chooseRetroSource(301);
    EXPECT_EQ(rig.retro().source.load(), first.id);
    // With five options the valid items are 301 to 305 and this asks for 306. It must change
    // nothing, so the first channel stays chosen.
    rig.main->chooseRetroSource(301 + (int) options.size()) /* past the list */;
    EXPECT_EQ(rig.retro().source.load(), first.id);
    rig.main->chooseRetroSource(300);
    EXPECT_EQ(rig.retro().source.load(), 0);
}

TEST(MainComponentRetroTransport, TheKeysStayOffTheToolbarAndDrawTheirStates)
{
    RetroRig rig;
    rig.main->setSize(1400, 800);
    // Run after the window has its size, so hidden keys are the result of the toolbar's rules and
    // not of a layout that never ran.
    rig.main->applyToolbarVisibility();
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_FALSE(rig.key(kind).isVisible()) << "they belong to no toolbar group";

    // Record and Play are lit before drawing, so the picture shows lit and unlit keys side by
    // side.
    click(rig.key(Kind::record));
    rig.player().loadTake(sineTake(2.0, 0.5f));
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.key(Kind::play).isEnabled(); }, 5000));
    click(rig.key(Kind::play));
    ASSERT_TRUE(rig.key(Kind::record).isLit());
    ASSERT_TRUE(rig.key(Kind::play).isLit());

    // Five cells of 34 pixels plus a left margin of 4 make 174; each cell holds a 30 pixel key and
    // a gap of 4. The height is 4 + 22 + 4.
    juce::Image strip(juce::Image::ARGB, 5 * 34 + 4, 30, true);
    {
        // The inner block ends the graphics context before the image is saved and its pixels are
        // read.
        juce::Graphics g(strip);
        g.fillAll(Theme::topbarBg);
        for (int kind = 0; kind < 5; ++kind)
        {
            auto& key = rig.key(kind);
            // The toolbar gives these keys no place, so each is sized here; a snapshot can be
            // drawn although the key is invisible.
            key.setSize(30, 22);
            g.drawImageAt(key.createComponentSnapshot(key.getLocalBounds()), 4 + kind * 34, 4);
        }
    }
    EXPECT_TRUE(saveArtefact(strip, "mainwindow/retro-transport-keys").existsAsFile());
    // The lit Play key's triangle is green.
    const auto centre = strip.getPixelAt(4 + 34 + 15, 4 + 11);
    // The sampled point is (53, 15), the middle of the second cell. The margin of 40 rules out
    // grey, where red and green are equal; the sum is computed as int, so it cannot wrap at 255.
    EXPECT_GT(centre.getGreen(), centre.getRed() + 40);
}
