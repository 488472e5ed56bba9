// The application capture of a window of the test's own, on a system of the test's own whose
// applications all play: what is captured is what the mixer model's channels take, whatever shows them.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "engine/IoNames.h"
#include "engine/IoRouting.h"
#include "engine/ResamplingFifo.h"
#include "setup/AppCaptureController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/ChannelRecord.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <array>
#include <map>

namespace
{
/** A capture that runs from its start. */
struct RunningStream : AppAudioCapture::Stream
{
    State state() const override { return State::running; }
    juce::String error() const override { return {}; }
    double rate() const override { return 48000.0; }
};

/** Three applications that play, each with one process; every capture started is noted by its process. */
struct PlayingSystem
{
    const std::vector<AppCaptureManager::AppEntry> apps{
        {"player", "Player", {40}}, {"radio", "Radio", {50}}, {"chat", "Chat", {60}}};
    std::vector<int> started;

    AppCaptureManager::Backend backend()
    {
        AppCaptureManager::Backend b;
        b.listApplications = [this] { return std::optional(apps); };
        b.startStream = [this](int pid, AppAudioCapture::FrameSink, std::function<void()>)
        {
            started.push_back(pid);
            return std::unique_ptr<AppAudioCapture::Stream>(std::make_unique<RunningStream>());
        };
        b.milliseconds = [] { return (juce::int64) 100000; };
        return b;
    }
};

/** A window without a main component: its content and a settings file of its own, empty at first. */
struct CaptureFrame
{
    /** The stored list of applications as the file on disk holds it; "<none>" while it holds none. */
    juce::String savedInputs() const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("appInputs", "<none>");
    }

    juce::Component component;
    TempFolder folder;
    SettingsFile settings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
};

int codeOf(const char* key)
{
    return IoRouting::applicationCode(key);
}

class AppCaptureControllerTest : public ::testing::Test
{
protected:
    /** The latest list, reconciled as the window's timer does it. */
    void syncNow()
    {
        controller.manager().listNow();
        controller.sync();
    }

    std::array<ResamplingFifo, AppCaptureManager::numSlots> slots;
    IoNames names;
    MixerStrips mixer;
    PlayingSystem system;
    CaptureFrame frame;
    AppCaptureController controller{slots, names, mixer, frame.component, frame.settings};
};
} // namespace

// Guards against the applications being collected from the strips: a channel the model holds alone, and
// a strip's further source set through the model, are captured as well.
TEST_F(AppCaptureControllerTest, CapturesTheApplicationsTheModelsChannelsTake)
{
    ChannelStrip shown(mixer, ChannelType::audio, 1);
    ChannelSettings held;
    held.inputId = IoRouting::applicationSourceId(codeOf("player"));
    ASSERT_TRUE(mixer.model().setChannelRecord(channelRecord((int) ChannelType::audio, 2, "Held", held)));
    auto settings = mixer.model().channelSettings((int) ChannelType::audio, 1);
    ASSERT_TRUE(settings.has_value());
    settings->extraAppHashes[0] = codeOf("radio");
    ASSERT_TRUE(mixer.model().setChannelSettings((int) ChannelType::audio, 1, *settings));

    controller.start(system.backend());
    EXPECT_TRUE(controller.manager().muteCaptured) << "muted without a stored choice";
    syncNow();
    std::sort(system.started.begin(), system.started.end());
    EXPECT_EQ(system.started, (std::vector<int>{40, 50})) << "the chat nobody takes is not captured";
    EXPECT_GE(controller.manager().slotOf(codeOf("player")), 0);
    EXPECT_GE(controller.manager().slotOf(codeOf("radio")), 0);
}

TEST_F(AppCaptureControllerTest, AChangedListIsStoredAndEveryStripListsItsPickersAgain)
{
    ChannelStrip first(mixer, ChannelType::audio, 1), second(mixer, ChannelType::aux, 1);
    controller.sync();
    EXPECT_EQ(frame.savedInputs(), "<none>") << "nothing before the start";

    controller.start(system.backend());
    auto& queue = mixer.listRebuilds();
    queue.flush();
    syncNow();
    ASSERT_EQ(names.appInputs.size(), 3u);
    EXPECT_EQ(frame.savedInputs(), names.appInputsToJson()) << "written at once";
    bool full = true;
    EXPECT_TRUE(queue.isQueued(first, full));
    EXPECT_FALSE(full) << "the send pickers list no applications";
    EXPECT_TRUE(queue.isQueued(second, full));

    queue.flush();
    frame.settings.get()->removeValue("appInputs");
    frame.settings.saveIfNeeded();
    syncNow();
    EXPECT_EQ(frame.savedInputs(), "<none>") << "an unchanged list is not stored again";
    EXPECT_EQ(queue.pending(), 0);
}
