// The strip-sections rail over strips and a settings file of the test's own: no main window, a frame that
// counts the layouts it was asked for.
#include <gtest/gtest.h>

#include "app/SettingsFile.h"
#include "docks/StripRail.h"
#include "docks/StripRailController.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/TempFolder.h"

#include <memory>
#include <vector>

namespace
{
/** The window: its layouts counted, with a settings file of its own or one that cannot be opened (its
    folder cannot be made). */
struct RailFrame : juce::Component
{
    explicit RailFrame(bool withSettings)
        : settings(withSettings ? folder.file("settings.xml") : juce::File("/dev/null/settings.xml"),
                   juce::PropertiesFile::Options{})
    {
    }
    void resized() override { ++layouts; }

    /** A key as the file on disk holds it; "<none>" while it holds none. */
    juce::String saved(const juce::String& key) const
    {
        juce::PropertiesFile reread(folder.file("settings.xml"), juce::PropertiesFile::Options{});
        return reread.getValue(key, "<none>");
    }

    TempFolder folder;
    SettingsFile settings;
    MixerStrips mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    int layouts = 0;
};

struct RailRig
{
    explicit RailRig(bool withSettings = true) : frame(withSettings) {}

    RailFrame frame;
    SideDocks::StripRail rail{frame.mixer.model()};
    std::unique_ptr<StripRailController> controller =
        std::make_unique<StripRailController>(rail, frame.strips, frame, frame.settings);
};
} // namespace

// Guards against a rail whose boxes follow a hidden strip or one not laid out, and one that follows none
// without the window wiring it.
TEST(StripRailController, TheRailFollowsTheFirstStripLaidOutInTheWindowsOrder)
{
    RailRig rig;
    ASSERT_TRUE(rig.rail.getReferenceStrip);
    EXPECT_EQ(rig.rail.getReferenceStrip(), nullptr) << "no strips";
    for (int number = 1; number <= 3; ++number)
        rig.frame.strips.push_back(
            std::make_unique<ChannelStrip>(rig.frame.mixer, ChannelType::audio, number));
    auto& strips = rig.frame.strips;
    for (auto& strip : strips)
    {
        strip->setVisible(true);
        strip->setSize(0, 400);
    }
    EXPECT_EQ(rig.rail.getReferenceStrip(), nullptr) << "none laid out";
    strips[1]->setSize(100, 400);
    strips[2]->setSize(100, 400);
    EXPECT_EQ(rig.rail.getReferenceStrip(), strips[1].get());
    strips[1]->setVisible(false);
    EXPECT_EQ(rig.rail.getReferenceStrip(), strips[2].get());
    strips[0]->setSize(100, 400);
    EXPECT_EQ(rig.rail.getReferenceStrip(), strips[0].get());
}

// Guards against a fold forgotten at the next start, one written only with a later save, a strip area that
// keeps the old width, and a rail left calling into a controller that went.
TEST(StripRailController, TheFoldIsReadAtTheStartAndEachChangeWrittenAtOnce)
{
    {
        RailRig rig;
        rig.frame.settings.get()->setValue("stripRailFolded", true);
        rig.controller->loadFolded();
        EXPECT_TRUE(rig.rail.isFolded());
        EXPECT_EQ(rig.frame.layouts, 1) << "the strips take the room the folded rail gives";

        rig.rail.setFolded(false);
        EXPECT_EQ(rig.frame.saved("stripRailFolded"), "0");
        rig.rail.setFolded(true);
        EXPECT_EQ(rig.frame.saved("stripRailFolded"), "1");
        EXPECT_EQ(rig.frame.layouts, 3);

        rig.controller.reset();
        EXPECT_FALSE(rig.rail.onFoldedChanged);
        EXPECT_FALSE(rig.rail.getReferenceStrip);
    }
    RailRig bare(false);
    bare.controller->loadFolded();
    EXPECT_FALSE(bare.rail.isFolded()) << "without a file the rail stays open";
}
