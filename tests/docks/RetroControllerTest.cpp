#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "app/WindowServices.h"
#include "docks/RetroController.h"
#include "docks/TransportButton.h"
#include "app/TessaroLookAndFeel.h"
#include "engine/ChannelType.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/RetroPlayer.h"
#include "mainwindow/ToolbarGroupsController.h"
#include "mixer/MixerModel.h"
#include "player/RecordingDisk.h"
#include "player/ui/SavedTakeView.h"
#include "setup/RecordingSetupWindow.h"
#include "setup/RetroFormat.h"
#include "support/Alerts.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/DialogFrameParts.h"
#include "support/DisplayLock.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/X11Support.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** The least a window gives Retrospective Record: a settings file, a disk with room to spare, file dialogs
    it holds back, and a note of every recording it is told was saved. */
struct FrameOnly : RetroFormat, WindowServices::FileDialogs, SavedTakeView, DialogFrameParts
{
    bool mayOpenFileDialog() override
    {
        ++dialogAsks;
        return false;
    }
    bool retroFormatIsAif() override { return aif; }
    void showSavedTake(const juce::File& file, const juce::String& status) override
    {
        saved.add(file);
        statuses.add(status);
    }

    juce::Array<juce::File> saved;
    juce::StringArray statuses;
    int dialogAsks = 0;
    /** A disk with room to spare. */
    RetroController::FreeBytes freeBytes = [](const juce::File&) { return 4 * RecordingDisk::minFreeBytes; };
    bool aif = false;
};

/** A channel of the mixer model shown by a view of the test's own, under a name the model keeps. */
struct ShownChannel : BlankChannelView
{
    ShownChannel(MixerModel& model, ChannelType type, int number)
        : BlankChannelView(model, {(int) type, number})
    {
        mixer.addView(*this);
    }
    ~ShownChannel() override { mixer.removeView(*this); }
};

/** A recorder that starts off, with a ring at 48 kHz once it is switched on, and its controller. */
struct Rig
{
    Rig()
    {
        recorder.setEnabled(false);
        recorder.prepare(rate);
        retro.setupRetroButtons();
    }

    /** Arms the ring and fills it with that many seconds of a half-scale tone. */
    void recordSeconds(double seconds)
    {
        retro.retroArm();
        std::vector<float> tone((size_t) (seconds * rate));
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] =
                0.5f * (float) std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * (double) i / rate);
        recorder.write(tone.data(), tone.data(), (int) tone.size());
    }

    /** A folder of the test's own, chosen as the recording folder. */
    juce::File chooseFolder(const juce::String& name)
    {
        const auto folder = frame.folder.file(name);
        folder.createDirectory();
        retro.retroFolderChosen(folder);
        return folder;
    }

    /** Shows a channel of the mixer, after those shown before. */
    void show(ChannelType type, int number, const juce::String& name)
    {
        shown.push_back(std::make_unique<ShownChannel>(mixer, type, number));
        EXPECT_TRUE(mixer.setChannelName((int) type, number, name));
    }

    FrameOnly frame;
    RetroRecorder recorder;
    RetroPlayer player;
    IoNames names;
    MixerModel mixer;
    std::vector<std::unique_ptr<ShownChannel>> shown;
    RetroController retro{recorder,      player,         names, mixer,
                          frame,         frame,          frame, frame.windowSettings,
                          frame.content, frame.freeBytes};
};

/** Bars over the keys' parent with one control for the undo group, and no settings file. */
struct KeyBars : ToolbarGroupsController::Frame
{
    explicit KeyBars(juce::Component& parent) : window(parent) { window.addAndMakeVisible(undo); }
    std::vector<ToolbarGroupsController::Slot> toolbarSlots(const juce::String& id) override
    {
        if (id == "undo")
            return {{&undo, 40, 22, 0}};
        return {};
    }
    void toolbarGroupsShown() override {}
    void toolbarGroupsMoved() override {}
    juce::Range<int> toolbarTopBarRows() override { return {24, 56}; }

    juce::Component& window;
    juce::Component undo;
    MissingSettingsFile noSettings;
};

juce::String stampIn(int seconds)
{
    return (juce::Time::getCurrentTime() + juce::RelativeTime::seconds(seconds))
        .formatted("%Y-%m-%d %H.%M.%S");
}

juce::int64 lengthOf(const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

// Guards against a save of the last minutes writing over a recording of the same second.
TEST(RetroController, SavesTheLastMinutesUnderAFreeNameBesideARecordingOfTheSameSecond)
{
    Rig rig;
    const auto folder = rig.chooseFolder("Takes");
    ASSERT_EQ(rig.retro.retroFolder(), folder);
    // The save names its file after the second it starts in: every second it may start in is taken.
    juce::StringArray stamps;
    for (int s = 0; s < 3; ++s)
    {
        stamps.add(stampIn(s));
        ASSERT_TRUE(folder.getChildFile("Recording " + stamps[s] + ".wav").replaceWithText("kept"));
    }

    rig.recordSeconds(1.0);
    rig.retro.retroSaveLast();
    EXPECT_EQ(rig.recorder.currentRing(), nullptr) << "the ring is dropped for the save";
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.saved.size() == 1; }, 15000));

    const auto name = rig.frame.saved[0].getFileName();
    EXPECT_EQ(rig.frame.saved[0].getParentDirectory(), folder);
    bool besideOne = false;
    for (const auto& stamp : stamps)
        besideOne = besideOne || name == "Recording " + stamp + "(2).wav";
    EXPECT_TRUE(besideOne) << name;
    for (const auto& stamp : stamps)
        EXPECT_EQ(folder.getChildFile("Recording " + stamp + ".wav").loadFileAsString(), "kept") << stamp;
    EXPECT_EQ(lengthOf(rig.frame.saved[0]), (juce::int64) rate);
    EXPECT_EQ(rig.frame.statuses[0], "Saved the last minutes as " + name);
    EXPECT_EQ(Alerts::count(), 0);
    EXPECT_EQ(rig.recorder.currentRing(), nullptr) << "armed by the key alone, the ring stays off";
}

// Guards against a save that ignores the file format the set-up keeps.
TEST(RetroController, SavesInTheFormatTheSetUpKeeps)
{
    struct Case
    {
        bool aif;
        const char* extension;
        const char* magic;
    };
    for (const auto& c : {Case{false, ".wav", "RIFF"}, Case{true, ".aif", "FORM"}})
    {
        Rig rig;
        rig.frame.aif = c.aif;
        rig.chooseFolder("Takes");
        rig.recordSeconds(1.0);
        rig.retro.retroSaveLast();
        ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.saved.size() == 1; }, 15000)) << c.extension;

        const auto file = rig.frame.saved[0];
        EXPECT_EQ(file.getFileExtension(), c.extension);
        juce::MemoryBlock head;
        ASSERT_TRUE(file.loadFileAsData(head) && head.getSize() >= 4) << c.extension;
        EXPECT_EQ(juce::String::fromUTF8(static_cast<const char*>(head.getData()), 4), c.magic);
        EXPECT_EQ(lengthOf(file), (juce::int64) rate) << c.extension;
    }
}

// Guards against a save into a folder that cannot be written losing the moment it was to keep.
TEST(RetroController, AFailedSaveShowsTheProblemAndKeepsTheRecordingUntilItIsGivenUp)
{
    for (const bool chosen : {false, true})
    {
        Rig rig;
        const auto gone = rig.chooseFolder("Gone");
        ASSERT_TRUE(gone.deleteRecursively() && gone.replaceWithText("not a folder"));
        if (chosen)
            rig.retro.setRetroRecord(true);

        rig.recordSeconds(1.0);
        rig.retro.retroSaveLast();
        ASSERT_TRUE(Alerts::waitForCount(1)) << chosen;
        auto* alert = Alerts::top();
        EXPECT_EQ(alert->getName(), "Retrospective Record");
        EXPECT_TRUE(Alerts::message(*alert).startsWith("Cannot write \"")) << Alerts::message(*alert);
        auto buttons = Alerts::buttons(*alert);
        buttons.sort(false);
        EXPECT_EQ(buttons.joinIntoString("|"), "Choose Another Folder|OK");
        EXPECT_TRUE(rig.frame.saved.isEmpty());
        ASSERT_NE(rig.retro.getUnsavedRetroTake(), nullptr) << chosen;
        EXPECT_EQ(rig.retro.getUnsavedRetroTake()->audio.getNumSamples(), (int) rate);
        // A chosen Retrospective Record goes on in a fresh ring; the key's arming alone ends with the save.
        if (chosen)
        {
            ASSERT_NE(rig.recorder.currentRing(), nullptr);
            EXPECT_EQ(rig.recorder.currentRing()->writeCount.load(), 0);
        }
        else
            EXPECT_EQ(rig.recorder.currentRing(), nullptr);

        EXPECT_TRUE(Alerts::press(*alert, "OK"));
        EXPECT_EQ(rig.retro.getUnsavedRetroTake(), nullptr) << "given up";
        EXPECT_EQ(gone.loadFileAsString(), "not a folder");
    }
}

TEST(RetroController, TheSourceMenuOffersMasterAndTheFirstNinetyNineSourcesAndTakesOnlyItsOwnItems)
{
    Rig rig;
    for (int n = 1; n <= 150; ++n)
        rig.show(ChannelType::audio, n, "Channel " + juce::String(n));
    const auto options = rig.retro.recordSourceOptions();
    ASSERT_EQ(options.size(), 154u) << "the channels, then the four buses";
    for (int bus = 1; bus <= 4; ++bus)
    {
        EXPECT_EQ(options[(size_t) (149 + bus)].id, 5000 + bus);
        EXPECT_EQ(options[(size_t) (149 + bus)].name, "Bus " + juce::String(bus));
    }

    rig.retro.chooseRetroSource(399);
    EXPECT_EQ(rig.recorder.source.load(), options[98].id) << "the 99th source is the menu's last";
    EXPECT_EQ(rig.frame.settings.getIntValue("retroSource"), options[98].id);
    juce::Array<int> ids, ticked;
    auto menu = rig.retro.retroSourceMenu();
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID != 0)
        {
            ids.add(it.getItem().itemID);
            if (it.getItem().isTicked)
                ticked.add(it.getItem().itemID);
        }
    ASSERT_EQ(ids.size(), 100);
    EXPECT_EQ(ids.getFirst(), 300);
    EXPECT_EQ(ids.getLast(), 399);
    EXPECT_EQ(ticked, juce::Array<int>({399}));

    for (int past : {400, 299, -1})
    {
        rig.retro.chooseRetroSource(past);
        EXPECT_EQ(rig.recorder.source.load(), options[98].id) << past;
    }
    rig.retro.chooseRetroSource(300);
    EXPECT_EQ(rig.recorder.source.load(), 0);
    EXPECT_EQ(rig.frame.settings.getIntValue("retroSource", -1), 0);
}

// Guards against a source list taken from anywhere but the mixer model: with no window at all, the menu
// offers the model's channels, in its order and under its names, the one it holds with no view too, and a
// change of the model is offered at once.
TEST(RetroController, TheSourcesAreTheMixerModelsChannelsWithNoWindow)
{
    Rig rig;
    rig.show(ChannelType::audio, 1, "Vocals");
    rig.show(ChannelType::master, 1, "Main");
    rig.show(ChannelType::aux, 2, "Reverb");
    ASSERT_TRUE(rig.mixer.setChannelRecord(channelRecord((int) ChannelType::audio, 3, "Held guitar")));
    auto listed = [&rig]
    {
        juce::StringArray list;
        for (const auto& option : rig.retro.recordSourceOptions())
            list.add(option.name + "=" + juce::String(option.id));
        return list.joinIntoString(", ");
    };
    EXPECT_EQ(listed(),
              "Vocals=2, Reverb=203, Held guitar=4, Bus 1=5001, Bus 2=5002, Bus 3=5003, Bus 4=5004");

    ASSERT_TRUE(rig.mixer.setChannelName((int) ChannelType::audio, 1, "Lead"));
    rig.mixer.setChannelOrder({rig.shown[2]->key, rig.shown[1]->key, rig.shown[0]->key});
    EXPECT_EQ(listed(), "Reverb=203, Lead=2, Held guitar=4, Bus 1=5001, Bus 2=5002, Bus 3=5003, Bus 4=5004");
    rig.retro.chooseRetroSource(RetroController::masterSourceItem + 2);
    EXPECT_EQ(rig.recorder.source.load(), IoRouting::recordingChannelId(ChannelType::audio, 1));

    rig.shown.erase(rig.shown.begin());
    EXPECT_EQ(listed(), "Reverb=203, Held guitar=4, Bus 1=5001, Bus 2=5002, Bus 3=5003, Bus 4=5004")
        << "a view gone";
}

TEST(RetroController, TheChoiceIsStoredAndAtStartTheRecorderRecordsMasterExactlyWhenChosen)
{
    Rig rig;
    rig.retro.setRetroRecord(true);
    EXPECT_TRUE(rig.retro.isRetroRecordChosen());
    EXPECT_TRUE(rig.recorder.enabled.load());
    EXPECT_TRUE(rig.frame.settings.getBoolValue("retroRecord", false));
    EXPECT_TRUE(rig.retro.getRetroButton(RetroUi::TransportButton::record).isLit());

    for (const bool chosen : {false, true})
    {
        rig.recorder.setSource(IoRouting::recordingBusId(2));
        rig.retro.restoreRetroRecord(chosen);
        EXPECT_EQ(rig.recorder.source.load(), 0) << chosen;
        EXPECT_EQ(rig.recorder.enabled.load(), chosen);
        EXPECT_EQ(rig.retro.isRetroRecordChosen(), chosen);
    }

    // A take that armed the ring for its own time lets it go only when Retrospective Record is not chosen.
    for (const bool chosen : {false, true})
    {
        rig.retro.restoreRetroRecord(chosen);
        rig.retro.retroArm();
        rig.retro.releaseRetro();
        EXPECT_EQ(rig.recorder.enabled.load(), chosen) << chosen;
        EXPECT_EQ(rig.retro.getRetroButton(RetroUi::TransportButton::record).isLit(), chosen) << chosen;
    }
}

// Guards against a Recording window whose Retrospective Record parts find a hook empty, or reach another
// source, folder or switch than the Record key's.
TEST(RetroController, TheRecordingWindowsPartsAreTheRecordKeysSourcesFolderAndSwitch)
{
    Rig rig;
    rig.show(ChannelType::aux, 7, "Strings");
    RecordingSetupHost host;
    rig.retro.fillRetroRecording(host);
    ASSERT_TRUE(host.sources && host.currentSource && host.setSource && host.folder && host.chooseFolder &&
                host.retroOn && host.setRetroOn);

    juce::StringArray sources;
    for (const auto& [name, id] : host.sources())
        sources.add(name + "=" + juce::String(id));
    EXPECT_EQ(sources.joinIntoString(", "),
              "Master=0, Strings=208, Bus 1=5001, Bus 2=5002, Bus 3=5003, Bus 4=5004");
    host.setSource(5003);
    EXPECT_EQ(rig.recorder.source.load(), 5003);
    EXPECT_EQ(host.currentSource(), 5003);
    EXPECT_EQ(rig.frame.settings.getIntValue("retroSource"), 5003);
    host.setSource(0);
    EXPECT_EQ(host.currentSource(), 0);

    EXPECT_EQ(host.folder(), rig.retro.retroFolder());
    const auto folder = rig.chooseFolder("Takes");
    EXPECT_EQ(host.folder(), folder);
    host.chooseFolder();
    EXPECT_EQ(rig.frame.dialogAsks, 1) << "the folder chooser, held back while a remote helper controls";

    EXPECT_FALSE(host.retroOn());
    host.setRetroOn(true);
    EXPECT_TRUE(rig.retro.isRetroRecordChosen());
    EXPECT_TRUE(rig.frame.settings.getBoolValue("retroRecord", false));
    EXPECT_TRUE(host.retroOn());
    host.setRetroOn(false);
    EXPECT_FALSE(rig.retro.isRetroRecordChosen());
    EXPECT_FALSE(host.retroOn());
}

// Guards against a Recording window switch that shows whether the ring runs instead of the user's
// choice: the Record key arms the ring for a take without choosing Retrospective Record.
TEST(RetroController, TheRecordingWindowsSwitchShowsTheChoiceWhetherOrNotTheRingRuns)
{
    for (const bool chosen : {false, true})
        for (const bool armed : {false, true})
        {
            SCOPED_TRACE(juce::String(chosen ? "chosen" : "not chosen") +
                         (armed ? ", armed" : ", not armed"));
            Rig rig;
            RecordingSetupHost host;
            rig.retro.fillRetroRecording(host);
            rig.retro.restoreRetroRecord(chosen);
            if (armed)
                rig.retro.retroArm();
            else
                rig.recorder.setEnabled(false);
            ASSERT_EQ(rig.recorder.enabled.load(), armed);
            EXPECT_EQ(host.retroOn(), chosen);
        }
}

// Guards against the source menu opening wherever the pointer was when the Record key was hidden, as
// the toolbar keeps it: the menu opens at the key, hidden or shown.
TEST(RetroController, TheSourceMenuOpensAtTheRecordKeyWhereverThePointerIs)
{
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "key shown" : "key hidden");
        DisplayLock displayLock;
        Rig rig;
        rig.show(ChannelType::audio, 1, "Vocals");
        auto& frame = rig.frame.content;
        frame.setBounds(200, 150, 900, 700);
        frame.addToDesktop(0);
        frame.setVisible(true);
        auto& record = rig.retro.getRetroButton(RetroUi::TransportButton::record);
        record.setBounds(600, 40, 32, 24);
        record.setVisible(shown);
        const juce::Point<int> farMouse{1800, 1000};
        juce::Desktop::setMousePosition(farMouse);

        rig.retro.showRetroSourceMenu();
        auto* menu = MenuItems::openMenuWindow();
        ASSERT_NE(menu, nullptr);
        const auto key = record.getScreenBounds();
        const auto placed = menu->getScreenBounds();
        EXPECT_TRUE(placed.expanded(2).intersects(key))
            << "the menu stands at " << placed.toString() << ", the key at " << key.toString();
        EXPECT_FALSE(placed.expanded(2).contains(farMouse)) << placed.toString();
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE(
            pumpMessagesUntil([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
        frame.removeFromDesktop();
    }
}

// The keys lie among the toolbar's controls but in no group: showing the groups leaves them hidden.
TEST(RetroController, TheToolbarsGroupsShownKeepTheKeysHidden)
{
    Rig rig;
    KeyBars bars(rig.frame.content);
    ToolbarGroupsController groups(bars.noSettings, bars.window, bars, rig.retro);
    for (int kind = 0; kind < 5; ++kind)
        rig.retro.getRetroButton(kind).setVisible(true);

    groups.setToolbarGroupPlacement("undo", 1);
    EXPECT_TRUE(bars.undo.isVisible());
    for (int kind = 0; kind < 5; ++kind)
        EXPECT_FALSE(rig.retro.getRetroButton(kind).isVisible()) << kind;
}
