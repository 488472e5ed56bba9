// The media controller on a player model, a lyrics engine and a waveform colour of the test's own, with a
// frame that holds only a settings file: no main window and no Media window.
#include <gtest/gtest.h>

#include "karaoke/LyricsEngine.h"
#include "player/PlayerModel.h"
#include "player/ui/MediaController.h"
#include "player/ui/WaveColour.h"
#include "setup/CommandRegistry.h"
#include "support/TempFolder.h"

#include <memory>

namespace
{
struct MediaFrame : MediaController::Frame
{
    CommandRegistry& mediaCommands() override { return commands; }
    juce::Component& mediaFrameComponent() override { return window; }
    juce::File mediaPlayerFolder() override { return folder.file("Player"); }
    void fillMediaRecorderHooks(RecorderUi::Host&) override {}
    bool mediaPinnedNow() override { return false; }
    void pinMedia(bool) override {}
    void placePinnedVideo(juce::Component*) override {}
    double mediaOutputDelaySeconds() override { return 0.0; }
    void storeMediaSetting(const juce::String& key, const juce::var& value) override
    {
        settings.setValue(key, value);
    }
    juce::PropertiesFile* mediaSettings() override { return withSettings ? &settings : nullptr; }
    bool mediaMayOpenFileDialog() override { return false; }
    void needMediaChannel() override {}

    /** The colour as the file on disk holds it; "<none>" while it holds none. */
    juce::String saved() const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue("playerWaveColour", "<none>");
    }

    TempFolder folder;
    juce::PropertiesFile settings{folder.file("settings.xml"), juce::PropertiesFile::Options{}};
    CommandRegistry commands;
    juce::Component window;
    bool withSettings = true;
};

struct MediaRig
{
    MediaFrame frame;
    PlayerLib::PlayerModel model;
    Karaoke::Engine lyrics;
    juce::StringArray songClipboard;
    PlayerLib::WaveColour colour;
    std::unique_ptr<MediaController> media =
        std::make_unique<MediaController>(model, lyrics, songClipboard, colour, frame);
};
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
