// The media controller on a player model, a lyrics engine, a waveform colour, recorders, a mixer model and a
// sidebar of the test's own, with a frame that holds only a settings file and counts what it is asked: no
// main window.
#include <gtest/gtest.h>

#include "app/WindowServices.h"
#include "docks/DocksController.h"
#include "docks/MediaPin.h"
#include "docks/RetroController.h"
#include "docks/RightBar.h"
#include "engine/ArmRecorder.h"
#include "engine/AudioEngine.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/PeerAudioLink.h"
#include "engine/RetroPlayer.h"
#include "engine/RetroRecorder.h"
#include "karaoke/LyricsEngine.h"
#include "mixer/MixerModel.h"
#include "player/PlayerModel.h"
#include "player/RecordingDisk.h"
#include "player/ui/MediaController.h"
#include "player/ui/RecorderContent.h"
#include "player/ui/MediaChannel.h"
#include "player/ui/SavedTakeView.h"
#include "player/ui/VideoWindow.h"
#include "player/ui/WaveColour.h"
#include "setup/CommandRegistry.h"
#include "setup/PlayerOutputs.h"
#include "setup/RetroFormat.h"
#include "support/CountedLayout.h"
#include "support/DesktopWindows.h"
#include "support/BlankChannelView.h"
#include "support/ChannelRecord.h"
#include "support/DocksSettingsFrame.h"
#include "support/MessagePump.h"
#include "support/NumberedVideo.h"
#include "support/TempFolder.h"
#include "support/TestSettingsFile.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <memory>

namespace
{
/** The window as the media controller and the retrospective recorder's controller reach it, with the
    sidebar's pin, the file dialogs (none may open) and the view of the saved takes. */
struct MediaFrame : MediaChannel,
                    MediaPin,
                    WindowServices::FileDialogs,
                    SavedTakeView,
                    PlayerOutputs,
                    RetroFormat
{
    MediaFrame() { settings.setValue("retroFolder", folder.file("Player").getFullPathName()); }

    void fillPlayerOutputHooks(RecorderUi::Host& host) override
    {
        host.outputSummary = [] { return juce::String("2 outputs"); };
    }
    bool mediaPinnedNow() const noexcept override { return false; }
    void pinMedia(bool) override {}
    bool mayOpenFileDialog() override { return false; }
    bool ensureMediaChannel(bool reveal) override
    {
        channelsRevealed += reveal ? 1 : 0;
        return true;
    }

    bool retroFormatIsAif() override { return false; }
    void showSavedTake(const juce::File& file, const juce::String&) override { savedTakes.add(file); }

    /** The colour as the file on disk holds it; "<none>" while it holds none. */
    juce::String saved() const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("playerWaveColour", "<none>");
    }

    TempFolder folder;
    TestSettingsFile windowSettings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    juce::PropertiesFile& settings = windowSettings.file();
    /** The same file as the media controller sees it; `present` false takes it away from it alone. */
    SettingsFileView mediaSettings{windowSettings};
    CommandRegistry commands;
    juce::Component window;
    juce::TextButton mediaButton;
    int channelsRevealed = 0;
    /** The layout the media controller asks for; `videoPlacings` counts its columns placed again. */
    CountedLayout mediaLayout;
    int& videoPlacings = mediaLayout.placed;
    juce::Array<juce::File> savedTakes;
    /** A disk with room to spare. */
    RetroController::FreeBytes freeBytes = [](const juce::File&) { return 4 * RecordingDisk::minFreeBytes; };
};

struct MediaRig
{
    MediaRig()
    {
        recorder.setEnabled(false);
        recorder.prepare(48000.0);
        retro.setupRetroButtons();
        docks.setupDividers();
        bar.setSize(260, 700);
    }

    MediaFrame frame;
    PeerAudioLink bridge;
    AudioEngine engine{bridge};
    RetroPlayer player;
    PlayerLib::PlayerModel model{&player};
    Karaoke::Engine lyrics;
    juce::StringArray songClipboard;
    PlayerLib::WaveColour colour;
    RetroRecorder recorder;
    IoNames names;
    MixerModel mixer;
    RetroController retro{recorder,     player,         names, mixer,
                          frame,        frame,          frame, frame.windowSettings,
                          frame.window, frame.freeBytes};
    ArmRecorder armRecorder;
    /** The docks the sidebar folds and opens through. */
    PlainDocksFrame docksFrame;
    DocksController docks{docksFrame.windowSettings, docksFrame.window, docksFrame.docksLayout};
    MeterSuiteRegistry meterSuites;
    SideDocks::RightBar bar{meterSuites};
    std::unique_ptr<MediaController> media = [this]
    {
        auto made = std::make_unique<MediaController>(
            model, engine, lyrics, songClipboard, colour,
            MediaController::Recording{retro, armRecorder, mixer}, MediaController::Sidebar{docks, bar},
            MediaController::Controls{frame.commands, frame}, frame, frame, frame.mediaSettings, frame.window,
            frame.mediaButton, frame.mediaLayout);
        made->usePin(frame);
        return made;
    }();
};

/** The Media and Video windows are made under a window manager, as on a desktop. */
class MediaControllerTest : public WindowManagedTest
{
};

/** "name=id" of each source, in the list's order. */
juce::String listed(const std::vector<RecorderUi::SourceOption>& sources)
{
    juce::StringArray list;
    for (const auto& source : sources)
        list.add(source.name + "=" + juce::String(source.id));
    return list.joinIntoString(", ");
}
} // namespace

// Guards against a waveform colour forgotten at the next start, one written only with a later save, a start
// that writes what it read, and a controller that went still storing.
TEST(MediaController, TheWaveformColourIsReadAtTheStartAndEachNewOneWrittenAtOnce)
{
    struct Case
    {
        const char* stored; // nullptr: never chosen
        juce::uint32 colour;
    };
    for (const auto c : {Case{"ff123456", 0xff123456}, Case{nullptr, PlayerLib::WaveColour::defaultColour}})
    {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "none");
        MediaRig rig;
        if (c.stored != nullptr)
        {
            rig.frame.settings.setValue("playerWaveColour", c.stored);
            ASSERT_TRUE(rig.frame.settings.save());
        }
        rig.colour.setWaveColour(juce::Colours::red);
        rig.media->loadWaveColour();
        EXPECT_EQ(rig.colour.waveColour(), juce::Colour(c.colour));
        EXPECT_EQ(rig.frame.saved(), c.stored != nullptr ? c.stored : "<none>") << "the start writes nothing";

        rig.colour.setWaveColour(juce::Colour(0xffABCDEF));
        EXPECT_EQ(rig.frame.saved(), "ffabcdef");

        rig.media.reset();
        rig.colour.setWaveColour(juce::Colour(0xff00ff00));
        EXPECT_EQ(rig.frame.saved(), "ffabcdef") << "a controller that went stores nothing";
    }
}

// Guards against a Media window whose take finds a hook of the recorders, the sources, the outputs or the
// take settings empty, or one that reaches another recorder, choice or mixer than the session's.
TEST_F(MediaControllerTest, TheMediaWindowsTakeReachesTheSessionsRecordersSourcesMixerAndSettings)
{
    MediaRig rig;
    // Every channel of the mixer is offered, the one it shows and those it holds with no view.
    struct Shown : BlankChannelView
    {
        using BlankChannelView::BlankChannelView;
        ~Shown() override { mixer.removeView(*this); }
    } strings(rig.mixer, {(int) ChannelType::aux, 7});
    rig.mixer.addView(strings);
    ASSERT_TRUE(rig.mixer.setChannelName((int) ChannelType::aux, 7, "Strings"));
    auto armed = channelRecord((int) ChannelType::audio, 2, "Guitar");
    armed.getDynamicObject()->setProperty("arm", true);
    ASSERT_TRUE(rig.mixer.setChannelRecord(armed));
    ASSERT_TRUE(rig.mixer.setChannelRecord(channelRecord((int) ChannelType::audio, 3, "Keys")));
    rig.media->showWindow(false);
    ASSERT_NE(rig.media->content(), nullptr);
    const auto& host = rig.media->content()->host;
    ASSERT_TRUE(host.sources && host.retroSource && host.setRetroSource && host.armRetro &&
                host.releaseRetro && host.outputSummary && host.maxRecordSeconds && host.retroRecordOn &&
                host.setRetroRecord && host.saveRetro && host.armedChannels && host.recMultitrack);
    EXPECT_EQ(host.retro, &rig.recorder);
    EXPECT_EQ(host.armRecorder, &rig.armRecorder);

    EXPECT_EQ(listed(host.sources()),
              "Master=0, Strings=208, Guitar=3, Keys=4, Bus 1=5001, Bus 2=5002, Bus 3=5003, Bus 4=5004");
    host.setRetroSource(5003);
    EXPECT_EQ(rig.recorder.source.load(), 5003);
    EXPECT_EQ(host.retroSource(), 5003);
    EXPECT_EQ(rig.frame.settings.getIntValue("retroSource"), 5003);
    host.setRetroSource(0);
    EXPECT_EQ(host.retroSource(), 0);

    // A take runs the ring for its own time; the user's choice stays as it was.
    host.armRetro();
    EXPECT_TRUE(rig.recorder.enabled.load());
    EXPECT_FALSE(host.retroRecordOn());
    host.releaseRetro();
    EXPECT_FALSE(rig.recorder.enabled.load());
    host.setRetroRecord(true);
    EXPECT_TRUE(rig.retro.isRetroRecordChosen());
    EXPECT_TRUE(host.retroRecordOn());
    EXPECT_TRUE(rig.recorder.enabled.load());

    const auto takes = rig.frame.folder.file("Takes");
    ASSERT_TRUE(takes.createDirectory());
    rig.frame.settings.setValue("retroFolder", takes.getFullPathName());
    std::vector<float> tone(48000, 0.25f);
    rig.recorder.write(tone.data(), tone.data(), (int) tone.size());
    host.saveRetro();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.savedTakes.size() == 1; }, 15000));
    EXPECT_EQ(rig.frame.savedTakes[0].getParentDirectory(), takes);

    EXPECT_EQ(host.outputSummary(), "2 outputs") << "the set-up's outputs";
    EXPECT_EQ(listed(host.armedChannels()),
              "Guitar=" + juce::String(IoRouting::recordingChannelId(ChannelType::audio, 2)));

    struct Case
    {
        const char* name;
        bool withSettings;
        juce::var maxMinutes, multitrack; // void: not stored
        double seconds;
        bool recMultitrack;
    };
    const Case cases[] = {
        {"nothing stored", true, {}, {}, 0.0, true},
        {"half an hour, one file", true, 30, false, 1800.0, false},
        {"a negative limit", true, -5, true, 0.0, true},
        {"no settings file", false, 30, false, 0.0, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.frame.mediaSettings.present = c.withSettings;
        for (const auto& [key, value] :
             {std::pair{"recorderMaxMinutes", c.maxMinutes}, std::pair{"recMultitrack", c.multitrack}})
            if (value.isVoid())
                rig.frame.settings.removeValue(key);
            else
                rig.frame.settings.setValue(key, value);
        EXPECT_DOUBLE_EQ(host.maxRecordSeconds(), c.seconds);
        EXPECT_EQ(host.recMultitrack(), c.recMultitrack);
    }
}

// Guards against a pinned video that stays out of the sidebar, behind the sidebar's other lower tab or in
// a folded sidebar, and one that comes or goes without the window laying out its columns again.
TEST_F(MediaControllerTest, APinnedVideoGoesIntoTheSidebarWhichOpensForItAndTheWindowLaysOutAround)
{
    TempFolder songs;
    const auto clip = songs.file("Clip.mp4");
    ASSERT_TRUE(makeNumberedVideo(clip, 1.0, 320, 180));
    for (const bool folded : {true, false})
    {
        SCOPED_TRACE(folded ? "folded sidebar" : "open sidebar");
        MediaRig rig;
        rig.docks.setRightBarCollapsed(folded);
        rig.bar.setBottomTab(1, false);
        ASSERT_TRUE(rig.media->openModel().loadSong(clip.getFullPathName(), false));
        rig.media->tick();
        auto* video = DesktopWindows::find<RecorderUi::VideoWindow>();
        ASSERT_NE(video, nullptr) << "the video song opened the Video window";
        EXPECT_EQ(rig.frame.videoPlacings, 0);

        video->body.pin.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.videoPlacings == 1; }, 5000));
        EXPECT_TRUE(rig.bar.isParentOf(&video->body)) << "the video's body sits in the sidebar";
        EXPECT_EQ(rig.bar.getBottomTab(), 0) << "its lower tab shows";
        EXPECT_FALSE(rig.docks.sizes().rightBarCollapsed) << "the sidebar opens for it";
        EXPECT_GT(video->body.getWidth(), 0);

        video->body.pin.triggerClick();
        ASSERT_TRUE(pumpMessagesUntil([&] { return rig.frame.videoPlacings == 2; }, 5000));
        EXPECT_FALSE(rig.bar.isParentOf(&video->body));
        EXPECT_TRUE(video->isVisible()) << "back in its window";
        EXPECT_FALSE(rig.docks.sizes().rightBarCollapsed) << "the sidebar stays as it is";
    }
}

// Guards against a Media button that does nothing, one that opens the window without revealing the Media
// channel, and one left calling into a controller that went.
TEST(MediaController, TheMediaButtonRevealsTheChannelAndShowsTheWindowWhileTheControllerLives)
{
    // The Media window opens on a display without a window manager.
    X11Support::tolerateXErrors();
    MediaRig rig;
    rig.frame.mediaButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return rig.media->window() != nullptr; }));
    EXPECT_TRUE(rig.media->window()->isVisible());
    EXPECT_EQ(rig.frame.channelsRevealed, 1);

    rig.media.reset();
    EXPECT_FALSE(rig.frame.mediaButton.onClick) << "the toolbar no longer reaches the controller";
}
