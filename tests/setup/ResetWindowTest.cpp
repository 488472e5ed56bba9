// The Reset window's ticks, its confirmation and the request it leaves for the next start.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "setup/ResetWindow.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/SetupPlatformStandIn.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/X11Support.h"

namespace
{
/** Row positions in the window: Reset All, the seven group rows, Recordings. */
enum Row
{
    // Reset All has no bit of its own. Row n from 1 to 8 stands for bit 1 << (n - 1): settings is
    // 1, hardware 2 and recordings 128, so the seven group rows together give 127.
    all = 0,
    settings = 1,
    hardware = 2,
    recordings = 8
};

// The click is only posted, so it is pumped through here before a test reads the ticks or the
// bits.
void click(juce::ToggleButton& toggle)
{
    toggle.triggerClick();
    pumpPostedMessages();
}

// Members are made in the order written and destroyed in reverse. The list of confirmed bits
// therefore stands before the window whose callback appends to it, and outlives that window.
class ResetRows : public ::testing::Test
{
protected:
    // The framework's windows set properties that this display server answers with errors; tolerated
    // before the window member is made.
    struct TolerantDisplay
    {
        TolerantDisplay() { X11Support::tolerateXErrors(); }
    } display;
    // Runs while the fixture's members still exist, so a confirmation left open by a failed test
    // is closed before its window goes and isn't counted by the next test.
    void TearDown() override { Alerts::closeAll(); }
    ResetWindow::Content& content() const { return window.content(); }
    std::vector<int> confirmed;
    ResetWindow window{[this](int bits) { confirmed.push_back(bits); }};
};
} // namespace

TEST_F(ResetRows, ANewWindowHasNothingTickedAndResetDisabled)
{
    EXPECT_EQ(content().numRows(), 9);
    EXPECT_EQ(content().getWidth(), 520);
    EXPECT_EQ(content().getHeight(), 566);
    EXPECT_EQ(content().currentBits(), 0);
    // Nothing ticked would mean a request of 0, so the button stays off until a row is chosen.
    EXPECT_FALSE(content().resetButton().isEnabled());
}

TEST_F(ResetRows, ResetAllTicksTheGroupButNotTheRecordings)
{
    // Recordings alone is enough to enable Reset, but it doesn't count towards Reset All.
    click(content().rowToggle(recordings));
    EXPECT_EQ(content().currentBits(), 128);
    EXPECT_TRUE(content().resetButton().isEnabled());
    EXPECT_FALSE(content().rowToggle(all).getToggleState());

    click(content().rowToggle(recordings));
    click(content().rowToggle(all));
    EXPECT_EQ(content().currentBits(), 127);
    EXPECT_FALSE(content().rowToggle(recordings).getToggleState());
    // Recordings can be added to a full group only by its own tick: 127 + 128 = 255.
    click(content().rowToggle(recordings));
    EXPECT_EQ(content().currentBits(), 255);

    // Taking hardware away leaves 255 - 2 = 253. Reset All loses its tick, yet the other six group
    // rows keep theirs.
    click(content().rowToggle(hardware));
    EXPECT_FALSE(content().rowToggle(all).getToggleState());
    EXPECT_EQ(content().currentBits(), 253);
    // All seven ticked by hand tick Reset All again.
    click(content().rowToggle(hardware));
    EXPECT_TRUE(content().rowToggle(all).getToggleState());
}

TEST_F(ResetRows, TheConfirmationNamesTheTickedRowsInRowOrder)
{
    // Ticked in the reverse of the row order, so a message that listed rows as they were clicked
    // would fail.
    click(content().rowToggle(hardware));
    click(content().rowToggle(settings));
    content().resetButton().triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), "Reset");
    EXPECT_TRUE(Alerts::message(*alert).contains("Reset these now?\n\nSettings, Hardware\n\nTessaro closes."))
        << Alerts::message(*alert);

    // Cancel keeps the ticks and hands nothing on.
    EXPECT_TRUE(Alerts::press(*alert, "Cancel"));
    // The alert goes away through the message loop, so the test waits for it before it looks at
    // what Cancel left behind.
    ASSERT_TRUE(pumpMessagesUntil([] { return Alerts::count() == 0; }, 5000));
    EXPECT_TRUE(confirmed.empty());
    EXPECT_EQ(content().currentBits(), 3);

    // The window is shown first so that the check at the end proves that confirming hid it.
    window.setVisible(true);
    content().resetButton().triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Reset"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !confirmed.empty(); }, 5000));
    // One entry only: the cancelled round added nothing, and settings and hardware give 1 + 2 = 3.
    EXPECT_EQ(confirmed, std::vector<int>{3});
    EXPECT_FALSE(window.isVisible());
}

TEST_F(ResetRows, EscapeAndCtrlWCloseButCtrlAltWDoesNot)
{
    struct Case
    {
        juce::KeyPress key;
        bool closes;
    };
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    // Modifiers have to match exactly: Shift+Escape is not Escape, and Ctrl+Alt+W is not Ctrl+W.
    for (const auto& c :
         {Case{juce::KeyPress(juce::KeyPress::escapeKey), true}, Case{juce::KeyPress('w', ctrl, 0), true},
          Case{juce::KeyPress('w', juce::ModifierKeys(ctrl | juce::ModifierKeys::altModifier), 0), false},
          Case{juce::KeyPress(juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false}})
    {
        // A case that closes leaves the window hidden, so it is shown again before each key.
        window.setVisible(true);
        window.keyPressed(c.key);
        EXPECT_EQ(window.isVisible(), !c.closes) << c.key.getTextDescription();
    }
    window.setVisible(false);
}

TEST_F(ResetRows, TheWindowIsDrawnWithItsRowsAndFooter)
{
    click(content().rowToggle(all));
    const auto image = content().createComponentSnapshot(content().getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "setup/reset-window").existsAsFile());
}

TEST(ResetRequest, TheFileHoldsTheBitsAsAPlainNumber)
{
    TempFolder folder;
    // The test never makes the folder "new", so writing the request has to create it as well.
    const auto file = folder.file("new").getChildFile("reset_request.txt");
    // The same file is written three times, so each request must replace the one before it and not
    // be added to it.
    for (const int bits : {127, 255, 128})
    {
        ASSERT_TRUE(writeResetRequest(bits, file));
        // Loading appends to the block, so a new one is made for each pass. The raw bytes are
        // compared because even a line break after the number would count as a difference.
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        EXPECT_EQ(bytes.toString(), juce::String(bits));
    }
}

// Guards against a request that could not be written quitting the program as though it were.
TEST(ResetRequest, AnUnwritableRequestIsReportedAndTheProgramKeepsRunning)
{
    // The desktop the window's set-up writes the request for; it outlives the window.
    SetupPlatformStandIn desktop;
    MainWindowRig rig;
    TempFolder folder;
    // A plain file where the folder should be: nothing can be written below it.
    const auto blocker = folder.file("blocked");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    int quits = 0;
    desktop.resetFile = blocker.getChildFile("reset_request.txt");
    rig.main->setupControl().usePlatform(desktop);
    // Counts the requests to quit in place of ending the test program.
    rig.main->getSession().quitHook = [&quits] { ++quits; };
    rig.main->showResetWindow();
    auto* window = dynamic_cast<ResetWindow*>(rig.main->getResetWindow());
    ASSERT_NE(window, nullptr);
    click(window->content().rowToggle(all));
    window->content().resetButton().triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Reset"));
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* failure = Alerts::top();
    EXPECT_EQ(failure->getName(), "Reset Failed");
    EXPECT_TRUE(Alerts::message(*failure).contains("nothing will be reset")) << Alerts::message(*failure);
    // The failed write must stop the sequence before the quit, since the user would otherwise lose
    // the session with no reset to follow.
    EXPECT_EQ(quits, 0);

    // Written, it quits.
    Alerts::closeAll();
    const auto good = folder.file("data").getChildFile("reset_request.txt");
    desktop.resetFile = good;
    rig.main->showResetWindow();
    // The failed attempt kept the ticks and the window object, so the pointer from before still
    // serves and nothing has to be ticked again.
    EXPECT_EQ(window->content().currentBits(), 127);
    window->content().resetButton().triggerClick();
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::press(*Alerts::top(), "Reset"));
    // The quit arrives through the message loop. By then the file must be complete, as the next
    // start reads it.
    ASSERT_TRUE(pumpMessagesUntil([&] { return quits == 1; }, 5000));
    EXPECT_EQ(good.loadFileAsString(), "127");
}
