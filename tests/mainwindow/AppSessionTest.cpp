#include <gtest/gtest.h>

#include "engine/ChannelType.h"
#include "engine/IoRouting.h"
#include "app/A11y.h"
#include "app/UserPreferences.h"
#include "app/WindowServices.h"
#include "mainwindow/AppSession.h"
#include "projects/ProjectsController.h"
#include "support/ChannelRecord.h"
#include "support/FakeAudioDevice.h"
#include "support/MessagePump.h"
#include "support/ProjectNotes.h"
#include "support/RecordingVoice.h"
#include "support/ScreenReaderRunning.h"
#include "support/RunningChannelView.h"
#include "support/Signals.h"
#include "support/TempFolder.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"
#include "support/TestSettingsFile.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
/** A session's engine on a fake sound card: a tone into its first input, the left main output heard. */
struct SessionSound
{
    static constexpr double rate = 48000.0, tone = 750.0;
    static constexpr int block = 128, total = 8192;
    static constexpr float amplitude = 0.1f;

    explicit SessionSound(AudioEngine& e) : engine(e) { engine.audioDeviceAboutToStart(&device); }

    /** The tone's level at the left main output once the engine glided to its targets, in dB of the
        tone; far below any level when the tone is not heard. */
    double heardDb()
    {
        const auto in = Signals::sine(tone, rate, total, amplitude);
        std::vector<float> silence((size_t) block), left((size_t) total), right((size_t) block);
        for (int offset = 0; offset < total; offset += block)
        {
            const float* ins[] = {in.data() + offset, silence.data()};
            float* outs[] = {left.data() + offset, right.data()};
            engine.audioDeviceIOCallbackWithContext(ins, 2, outs, 2, block,
                                                    juce::AudioIODeviceCallbackContext{});
        }
        const double a = Signals::amplitudeAt(left, tone, rate, total / 2, total / 2);
        return Signals::db(std::max(a, 1e-9) / amplitude);
    }

    /** Runs the message loop until the tone is heard at that level, which it returns when it is not. */
    double heardAfterMessages(double expectedDb)
    {
        double last = heardDb();
        pumpMessagesUntil(
            [&]
            {
                last = heardDb();
                return std::abs(last - expectedDb) < 0.05;
            },
            20000);
        return last;
    }

    AudioEngine& engine;
    FakeAudioDevice device{block, rate, 2, 2};
};

/** A session with no window whose mixer holds one audio channel on the first input, panned centre by
    the -3 dB law. */
struct WindowlessMixer
{
    WindowlessMixer()
    {
        session.engine().effectSwitches().panLawDb.store(-3.0f);
        ChannelSettings s;
        s.inputId = IoRouting::inputMonoId(1);
        s.outputId = IoRouting::masterId(1);
        s.fader = -6.0;
        s.panValue = 0.0;
        s.panMode = 0;
        juce::Array<juce::var> records{channelRecord((int) ChannelType::audio, 1, "Audio 1", s)};
        auto* state = new juce::DynamicObject();
        state->setProperty("strips", records);
        session.mixerModel().applyState(juce::var(state));
    }

    TempFolder plugins;
    AppSession session{[] {}, plugins.folder};
    SessionSound sound{session.engine()};
};

juce::StringArray namesInKnownList(const juce::File& folder)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(folder.getChildFile("KnownPlugins.xml")))
        for (auto* e : xml->getChildWithTagNameIterator("PLUGIN"))
            names.add(e->getStringAttribute("name"));
    return names;
}
} // namespace

TEST(AppSession, TwoSessionsKeepTheirPluginListsInTheFoldersTheyWereGiven)
{
    const TempFolder folderA, folderB;
    AppSession a{[] {}, folderA.folder};
    AppSession b{[] {}, folderB.folder};
    EXPECT_EQ(a.pluginHost().folder().getFullPathName(), folderA.folder.getFullPathName());
    EXPECT_EQ(b.pluginHost().folder().getFullPathName(), folderB.folder.getFullPathName());

    a.pluginHost().addKnownPlugin(PluginHost::Description{"Only A", "/x/OnlyA.vst3", "M", "Fx", false});
    b.pluginHost().addKnownPlugin(PluginHost::Description{"Only B", "/x/OnlyB.vst3", "M", "Fx", false});
    a.pluginHost().saveKnownList();
    b.pluginHost().saveKnownList();
    EXPECT_EQ(namesInKnownList(folderA.folder), juce::StringArray("Only A"));
    EXPECT_EQ(namesInKnownList(folderB.folder), juce::StringArray("Only B"));

    // A later session over the first folder reads that session's list and no other.
    AppSession again{[] {}, folderA.folder};
    again.pluginHost().ensureLoaded();
    const auto ids = again.pluginHost().knownIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(again.pluginHost().pluginName(ids.front()), "Only A");
}

// Regression: the restart request was one for the whole process, so a restart asked for in one session
// relaunched the program at the end of any other.
TEST(AppSession, ARestartRequestIsItsOwnSessionsAndIsTakenOnce)
{
    const TempFolder folderA, folderB;
    AppSession asked{[] {}, folderA.folder}, other{[] {}, folderB.folder};
    asked.requestRestart();
    EXPECT_FALSE(other.takeRestartRequest());
    EXPECT_TRUE(asked.takeRestartRequest());
    EXPECT_FALSE(asked.takeRestartRequest()) << "the relaunch is started once";
}

// The project ends the program through the session, with no window between them: a restart is kept
// for the application to relaunch after the quit, a plain quit asks for none.
TEST(AppSession, AQuitOrRestartOfTheProjectEndsTheRunThroughTheSession)
{
    /** The window's own parts of the project: the component its questions belong to and the File
        button. */
    struct WindowParts
    {
        juce::Component content;
        juce::TextButton fileButton;
        MissingSettingsFile noSettings;
    };
    for (const bool restart : {false, true})
    {
        SCOPED_TRACE(restart ? "restart" : "quit");
        const TempFolder folder;
        AppSession session{[] {}, folder.folder};
        int quits = 0;
        session.quitHook = [&quits] { ++quits; };
        WindowParts window;
        ProjectNotes undo;
        ProjectsController projects{session.remoteGuard(),
                                    undo,
                                    session.engine().samplePads(),
                                    session,
                                    window.noSettings,
                                    window.content,
                                    window.fileButton};
        if (restart)
            projects.requestRestart();
        else
            projects.requestQuit();
        EXPECT_EQ(quits, 1);
        EXPECT_EQ(session.takeRestartRequest(), restart);

        // Under remote control neither reaches the session.
        session.remoteGuard().setUnderControl(true);
        projects.requestRestart();
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(session.takeRestartRequest());
    }
}

TEST(AppSession, ItsPartsTakeTheirStartValuesFromTheSettingsFileWithoutAWindow)
{
    struct Case
    {
        const char* what;
        /** False: the session is given no settings at all. */
        bool file;
        std::vector<std::pair<const char*, const char*>> stored;
        bool lyricsOn;
        float panLawDb;
        bool reverseWheel;
    };
    const Case cases[] = {
        {"no settings file: the fallbacks, the preferences as they were", false, {}, true, -6.0f, true},
        {"an empty file", true, {}, true, -6.0f, false},
        {"the lyrics engine's, the engine's and the preferences' keys stored",
         true,
         {{"karaokeLyrics", "0"}, {"panLawDb", "-3"}, {UserPreferences::reverseWheelKey, "1"}},
         false,
         -3.0f,
         true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TempHome home;
        juce::StringPairArray stored;
        for (const auto& [key, value] : c.stored)
            stored.set(key, value);
        MixerSettingsFile::write(home, stored);
        const auto file = MixerSettingsFile::location(home);
        ASSERT_TRUE(file.existsAsFile());
        const juce::PropertiesFile settings(file, MixerSettingsFile::options());

        AppSession session{[] {}, home.file("plugins")};
        session.lyricsEngine().setEnabled(!c.lyricsOn);
        session.engine().effectSwitches().panLawDb.store(-4.0f);
        session.preferences().setReverseWheel(true);
        session.loadStartSettings(c.file ? &settings : nullptr);

        EXPECT_EQ(session.lyricsEngine().isEnabled(), c.lyricsOn);
        EXPECT_FLOAT_EQ(session.engine().effectSwitches().panLawDb.load(), c.panLawDb);
        EXPECT_EQ(session.preferences().reverseWheel(), c.reverseWheel);
    }
}

// Guards against a control following the choices of another session, or speaking through another
// session's output, when two sessions' windows stand side by side.
TEST(AppSession, TheControlsOfItsWindowsFollowItsChoicesAndSpeakThroughItsOwnOutput)
{
    TempHome home;
    ScreenReaderAnswer reader;
    RecordingVoice::Heard heardA, heardB;
    AppSession a{[] {}, home.file("pluginsA"), {}, std::make_unique<RecordingVoice>(heardA)};
    AppSession b{[] {}, home.file("pluginsB"), {}, std::make_unique<RecordingVoice>(heardB)};
    /** Stands for a session's main window: it holds the session's registry, and answers nothing itself. */
    struct SessionWindow : juce::Component, WindowServices::RegistryHolder
    {
        explicit SessionWindow(AppSession& s) : session(s) {}
        WindowServices::Registry& windowServices() override { return session.windowServices(); }
        AppSession& session;
    } windowA{a}, windowB{b};
    juce::Component inA, inB;
    windowA.addAndMakeVisible(inA);
    windowB.addAndMakeVisible(inB);

    a.preferences().set({.reverseWheel = true, .helpBalloons = true});
    b.preferences().set({.knobDragVertical = true});
    EXPECT_TRUE(UserPreferences::at(inA) == a.preferences().values());
    EXPECT_TRUE(UserPreferences::at(inB) == b.preferences().values());
    a.preferences().setReverseWheel(false);
    EXPECT_FALSE(UserPreferences::at(inA).reverseWheel) << "a change is followed at once";

    A11y::announce(inA, "Mute on", false);
    A11y::announce(inB, "Solo on", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heardA.count() >= 1 && heardB.count() >= 1; }, 10000));
    pumpMessages(100);
    EXPECT_EQ(heardA.texts(), std::vector<std::string>{"Mute on"});
    EXPECT_EQ(heardB.texts(), std::vector<std::string>{"Solo on"});
    EXPECT_EQ(heardB.urgent(), std::vector<bool>{true});
}

TEST(AppSession, ItsMixerPlaysAChannelItHoldsWithNoWindowAtTheRecordsLevel)
{
    WindowlessMixer mixer;
    ASSERT_EQ(mixer.session.mixerModel().channelKeys().size(), 1u);
    mixer.session.mixerModel().publishChannels();
    // -6 dB of fader and -3 dB of centre pan.
    EXPECT_NEAR(mixer.sound.heardAfterMessages(-9.0), -9.0, 0.05);
}

// A shown channel is the session's to publish too: a view that never ticks (a strip scrolled away, a
// window whose timers stall) keeps nothing from the engine.
TEST(AppSession, AShownChannelIsHeardAtItsValuesThroughTheSessionsTickWithNoViewTicking)
{
    WindowlessMixer mixer;
    auto& model = mixer.session.mixerModel();
    const auto state = model.captureState();
    RunningChannelView view(model, {(int) ChannelType::audio, 1}, &mixer.session.engine());
    ASSERT_EQ(model.findView((int) ChannelType::audio, 1), &view);
    model.applyState(state);
    ASSERT_NEAR(model.shownValues(view).settings.fader, -6.0, 1e-9) << "the view's channel holds the record";
    EXPECT_NEAR(mixer.sound.heardAfterMessages(-9.0), -9.0, 0.05);
    ASSERT_TRUE(model.setChannelInputGain((int) ChannelType::audio, 1, -6.0));
    EXPECT_NEAR(mixer.sound.heardAfterMessages(-15.0), -15.0, 0.05);
}

TEST(AppSession, AHeldChannelsFaderMoveIsHeardWithNoWindowAndNoOneElsePublishing)
{
    WindowlessMixer mixer;
    ASSERT_NEAR(mixer.sound.heardAfterMessages(-9.0), -9.0, 0.05) << "the session's tick publishes";
    ASSERT_TRUE(mixer.session.mixerModel().setChannelFader((int) ChannelType::audio, 1, -12.0));
    EXPECT_NEAR(mixer.sound.heardAfterMessages(-15.0), -15.0, 0.05);
}
