#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "pads/ui/PadPanel.h"
#include "pads/ui/PadWindow.h"
#include "support/MainWindowRig.h"
#include "support/WindowManagedTest.h"

namespace
{
class PadWindowWiringTest : public WindowManagedTest
{
protected:
    static std::vector<PadWindow*> padWindows()
    {
        std::vector<PadWindow*> found;
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            if (auto* w = dynamic_cast<PadWindow*>(juce::Desktop::getInstance().getComponent(i)))
                found.push_back(w);
        return found;
    }
};

TEST_F(PadWindowWiringTest, TheWindowKeyAndTheViewMenuOpenOneAndTheSamePadWindow)
{
    MainWindowRig rig;
    EXPECT_TRUE(padWindows().empty());
    EXPECT_TRUE(rig.main->runKeyCommand("window.pads"));
    ASSERT_EQ(padWindows().size(), 1u);
    auto* window = padWindows().front();
    EXPECT_TRUE(window->isVisible());
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    rig.main->handleViewMenuResult(4);
    ASSERT_EQ(padWindows().size(), 1u);
    EXPECT_EQ(padWindows().front(), window);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(PadWindowWiringTest, ThePadWindowOffersTheMixersChannelsAsRecordingSources)
{
    MainWindowRig rig;
    auto& pads = rig.main->getEngine().samplePads();
    EXPECT_FALSE(pads.recordSourceList);
    rig.main->runKeyCommand("window.pads");
    ASSERT_TRUE(pads.recordSourceList);
    const auto sources = pads.recordSourceList();
    int channels = 0;
    for (const auto& strip : rig.main->getStrips())
        if (strip->getType() == ChannelType::audio || strip->getType() == ChannelType::instrument ||
            strip->getType() == ChannelType::aux)
            ++channels;
    EXPECT_GT(channels, 0);
    ASSERT_EQ((int) sources.size(), channels);
    for (const auto& source : sources)
    {
        EXPECT_GT(source.id, 0);
        EXPECT_TRUE(source.label.isNotEmpty());
    }
}

TEST_F(PadWindowWiringTest, TheWindowsZoomIsKeptForTheNextStart)
{
    MainWindowRig rig;
    rig.main->runKeyCommand("window.pads");
    ASSERT_EQ(padWindows().size(), 1u);
    padWindows().front()->setScale(0.75f);
    rig.main.reset();
    EXPECT_TRUE(padWindows().empty());

    rig.main = std::make_unique<MainComponent>();
    rig.main->runKeyCommand("window.pads");
    ASSERT_EQ(padWindows().size(), 1u);
    EXPECT_NEAR(padWindows().front()->getScale(), 0.75f, 0.01f);
    EXPECT_EQ(padWindows().front()->getContentComponent()->getWidth(), 546);
}
} // namespace
