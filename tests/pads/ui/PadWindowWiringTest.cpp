/*
 * Runs a real main window and checks how the pad window is tied to it: which commands open it,
 * where its zoom is kept, which guard it asks and which channels the pads can record. The tests
 * find pad windows by searching the desktop, so they see what really exists and not what the main
 * window says it holds. Each test builds its own rig, and the pad window goes when the rig's main
 * window is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "pads/ui/PadFileActions.h"
#include "pads/ui/PadPanel.h"
#include "pads/ui/PadWindow.h"
#include "support/MainWindowRig.h"
#include "support/SessionMain.h"
#include "support/WindowManagedTest.h"

namespace
{
class PadWindowWiringTest : public WindowManagedTest
{
protected:
    // Collects the pad windows on the desktop, hidden ones included, so a closed window that is
    // kept still counts. The pointers don't own anything and are stale once the main window is
    // reset.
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
    // Closing hides the window and keeps the object, which is why the menu below has to bring back
    // the same pointer and not a second window.
    window->closeButtonPressed();
    EXPECT_FALSE(window->isVisible());
    rig.main->handleViewMenuResult(4);
    ASSERT_EQ(padWindows().size(), 1u);
    EXPECT_EQ(padWindows().front(), window);
    EXPECT_TRUE(window->isVisible());
}

// Guards against the sources being installed only once the pad window opened, so the listing beside
// the master had nothing to record.
TEST_F(PadWindowWiringTest, EveryChannelIsARecordingSourceBeforeAnyPadWindowOpens)
{
    MainWindowRig rig;
    auto& pads = rig.main->getEngine().samplePads();
    ASSERT_TRUE(pads.hasRecordSources());
    EXPECT_TRUE(padWindows().empty());
    const auto sources = pads.recordSources();
    // The ids the channels should have, gathered in strip order, because the listing is compared
    // position by position.
    std::vector<int> expected;
    for (const auto& strip : rig.main->getStrips())
    {
        // Groups and masters are sums of the channels and are not offered.
        const auto type = strip->getType();
        if (type != ChannelType::audio && type != ChannelType::instrument && type != ChannelType::aux)
            continue;
        // An id of 0 or less means the strip has no source id, so it is left out of the expected
        // list.
        if (const int id = SamplePads::recordSourceIdOf((int) type, strip->getNumber()); id > 0)
            expected.push_back(id);
    }
    // Without a few channels the loop below would compare next to nothing and still pass.
    EXPECT_GT(expected.size(), 1u);
    // Asserted, since the loop indexes sources by the positions of expected.
    ASSERT_GE(sources.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(sources[i].id, expected[i]);
        EXPECT_TRUE(sources[i].label.isNotEmpty());
    }
    for (size_t i = expected.size(); i < sources.size(); ++i)
        EXPECT_GT(sources[i].id, 5000) << "after the channels come buses";
}

TEST_F(PadWindowWiringTest, TheWindowsZoomIsKeptForTheNextStart)
{
    MainWindowRig rig;
    rig.main->runKeyCommand("window.pads");
    ASSERT_EQ(padWindows().size(), 1u);
    padWindows().front()->setScale(0.75f);
    // Ends the main window and its pad window but keeps the rig, so the second main window starts
    // in the same surroundings and can find the stored zoom.
    rig.main.reset();
    EXPECT_TRUE(padWindows().empty());

    rig.main = std::make_unique<SessionMain>();
    rig.main->runKeyCommand("window.pads");
    ASSERT_EQ(padWindows().size(), 1u);
    // The zoom went through storage, so a small rounding is allowed, yet the content must be 728 *
    // 0.75 = 546 pixels wide again.
    EXPECT_NEAR(padWindows().front()->getScale(), 0.75f, 0.01f);
    EXPECT_EQ(padWindows().front()->getContentComponent()->getWidth(), 546);
}

// Regression: the pad window asked the guard of the one main window the application had stored, so the
// pad window of any other main window opened file choosers right after a helper's remote click.
TEST_F(PadWindowWiringTest, ThePadWindowHoldsBackFileChoosersAfterItsMainWindowsRemoteInput)
{
    MainWindowRig rig;
    rig.main->runKeyCommand("window.pads");
    ASSERT_EQ(padWindows().size(), 1u);
    auto& panel = padWindows().front()->panel();
    // Checked before any remote input, so the refusal below is known to come from the guard's
    // state.
    EXPECT_TRUE(PadFiles::mayOpenFileDialog(panel));

    auto& guard = rig.main->getSession().remoteGuard();
    // The test sets both conditions, a session under control and input just noted, before it
    // expects the chooser to be held back.
    guard.setUnderControl(true);
    guard.noteRemoteInput();
    EXPECT_FALSE(PadFiles::mayOpenFileDialog(panel)) << "the pad window asks its own main window's guard";

    juce::Component loose;
    EXPECT_TRUE(PadFiles::mayOpenFileDialog(loose)) << "a view of no main window has no guard to ask";
}
} // namespace
