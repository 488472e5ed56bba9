// The Recording window as the main window fills it: its defaults, its choices and what they store.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "setup/RecordingSetupWindow.h"
#include "support/Artefacts.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"

namespace
{
// The test framework makes a new fixture for each test, so each starts with a main window rig of
// its own and no settings carried over from another test.
class RecordingWindow : public ::testing::Test
{
protected:
    // Goes through the main window, which supplies the content with its settings and callbacks. It
    // can be called again after the window was closed and then returns the same window, which two
    // of the tests rely on.
    RecordingSetupWindow& open()
    {
        rig->main->showRecordingSetup();
        auto* window = dynamic_cast<RecordingSetupWindow*>(rig->main->getRecordingSetupWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }
    juce::String saved(const char* key) const { return MixerSettingsFile::saved(rig->home, key); }
    // triggerClick only posts the click. Without the pump the handler would not have run yet and
    // the checks that follow would read the old settings.
    void click(juce::Button& b)
    {
        b.triggerClick();
        pumpPostedMessages();
    }
    std::unique_ptr<MainWindowRig> rig = std::make_unique<MainWindowRig>();
};
} // namespace

TEST_F(RecordingWindow, ADefaultMixerShowsItsDefaultsAndOpeningWritesNothing)
{
    auto& window = open();
    auto& c = window.content();
    EXPECT_EQ(window.getName(), "Recording");
    EXPECT_EQ(c.getWidth(), 640);
    EXPECT_EQ(c.getHeight(), 408);
    EXPECT_TRUE(c.perChannel.getToggleState());
    EXPECT_TRUE(c.wavFloat.getToggleState());
    EXPECT_EQ(c.maxTime.getText(), "No limit (until the disk is down to 20 GB free)");
    EXPECT_EQ(c.folderPath.getText(), rig->main->retroFolder().getFullPathName());
    EXPECT_TRUE(c.folderPath.getText().endsWith("Recording/Player")) << c.folderPath.getText();
    // Read before anything is clicked: showing the defaults must not store them as if they had
    // been chosen.
    for (const char* key : {"retroFormat", "rec32Float", "recorderMaxMinutes", "recMultitrack"})
        EXPECT_EQ(saved(key), "") << key;
    EXPECT_EQ(c.wavFloat.getBounds(), juce::Rectangle<int>(220, 76, 156, 30));
    // The button ends at 510 + 100 = 610, which leaves 30 pixels to the right edge of the 640 wide
    // content.
    EXPECT_EQ(c.choose.getBounds(), juce::Rectangle<int>(510, 144, 100, 30));
    EXPECT_EQ(c.folderPath.getWidth(), 282);
    const auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    EXPECT_TRUE(saveArtefact(image, "setup/recording-window").existsAsFile());
}

TEST_F(RecordingWindow, TheFormatButtonsStoreTheFormatAndTheFloatChoice)
{
    auto& c = open().content();
    // The order of the clicks matters. AIFF stores the format alone, so the float choice is still
    // unset after it; only the two WAV buttons write rec32Float, and both store the same "wav"
    // format.
    click(c.aiff24);
    EXPECT_EQ(saved("retroFormat"), "aif");
    EXPECT_EQ(saved("rec32Float"), "");
    click(c.wav24);
    EXPECT_EQ(saved("retroFormat"), "wav");
    EXPECT_EQ(saved("rec32Float"), "0");
    click(c.wavFloat);
    EXPECT_EQ(saved("retroFormat"), "wav");
    EXPECT_EQ(saved("rec32Float"), "1");
    // The per-channel choice is on by default, so the other one is clicked to get a change that is
    // stored.
    click(c.stereoFile);
    EXPECT_EQ(saved("recMultitrack"), "0");
}

TEST_F(RecordingWindow, TheMaximumTimeListStoresMinutes)
{
    auto& c = open().content();
    juce::StringArray texts;
    for (int i = 0; i < c.maxTime.getNumItems(); ++i)
        texts.add(c.maxTime.getItemText(i));
    EXPECT_EQ(texts, juce::StringArray({"No limit (until the disk is down to 20 GB free)", "30 minutes",
                                        "1 hour", "2 hours", "4 hours"}));
    // Ids follow the position in the list counting from 1, so 4 is "2 hours" and is stored as 120
    // minutes. The synchronous notification runs the handler before the call returns, so no pump
    // is needed.
    c.maxTime.setSelectedId(4, juce::sendNotificationSync);
    EXPECT_EQ(saved("recorderMaxMinutes"), "120");
}

// Guards against a stored take length the list does not offer being shown as "No limit" while the
// recorder keeps to it.
TEST_F(RecordingWindow, AStoredLengthTheListDoesNotOfferIsShownAsItIsInForce)
{
    // Stored before the window is opened, since opening is what reads it. 45 lies between the
    // offered 30 minutes and 1 hour and must not be rounded to either or rewritten.
    rig->main->saveSetting("recorderMaxMinutes", 45);
    auto& c = open().content();
    EXPECT_EQ(c.maxTime.getText(), "45 minutes");
    EXPECT_EQ(saved("recorderMaxMinutes"), "45");
    c.maxTime.setSelectedId(2, juce::sendNotificationSync);
    EXPECT_EQ(saved("recorderMaxMinutes"), "30");
    c.refresh();
    // Once an offered length is in force, the entry for 45 minutes is gone again and only the five
    // regular ones remain.
    EXPECT_EQ(c.maxTime.getNumItems(), 5);
    EXPECT_EQ(c.maxTime.getText(), "30 minutes");
}

TEST_F(RecordingWindow, RetrospectiveRecordFollowsItsToggleAndChangesMadeElsewhere)
{
    auto& c = open().content();
    // The starting state is read and not assumed, so the test holds whichever way the recorder
    // starts.
    const bool was = rig->main->getEngine().retroRecorder().enabled.load();
    EXPECT_EQ(c.retro.getToggleState(), was);
    click(c.retro);
    EXPECT_EQ(rig->main->getEngine().retroRecorder().enabled.load(), !was);
    EXPECT_EQ(saved("retroRecord"), was ? "0" : "1");
    EXPECT_EQ(c.retro.getButtonText(), was ? "Off" : "On");
    // Changed behind the window's back. The explicit refresh stands in for the window's own
    // periodic look, so the test needn't wait for it.
    rig->main->setRetroRecord(was);
    c.refresh();
    EXPECT_EQ(c.retro.getToggleState(), was);
}

TEST_F(RecordingWindow, CtrlWHidesTheWindowAndTheNextOpeningShowsTheSameOne)
{
    auto& window = open();
    EXPECT_TRUE(window.isVisible());
    // Ctrl+Alt+W must be left unhandled. A check that only asked whether Ctrl is down would take
    // it for Ctrl+W and close the window.
    EXPECT_FALSE(window.keyPressed(juce::KeyPress(
        'w', juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier), 0)));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.keyPressed(juce::KeyPress('w', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE(window.isVisible());
    // Closing hides the window and does not delete it, so the reference taken at the start stays
    // valid and the next opening brings back the same object.
    EXPECT_EQ(&open(), &window);
    EXPECT_TRUE(window.isVisible());
}

// Guards against the window's look for changes made elsewhere, twice a second, running on for good once
// the window had been opened and closed.
TEST_F(RecordingWindow, AClosedWindowLooksForNoChangesAndOpenedAgainShowsThoseMadeMeanwhile)
{
    auto& window = open();
    auto& c = window.content();
    EXPECT_TRUE(c.followsChanges());
    const bool was = rig->main->getEngine().retroRecorder().enabled.load();
    // Closes by way of the native window, as the title bar's close button does, and not through
    // the key handler of the test above.
    window.getPeer()->handleUserClosingWindow();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(c.followsChanges());
    // No messages are pumped between this change and the check, so the new state can only come
    // from opening the window, not from a later periodic look.
    rig->main->setRetroRecord(!was);
    EXPECT_EQ(&open(), &window);
    EXPECT_TRUE(c.followsChanges());
    EXPECT_EQ(c.retro.getToggleState(), !was);
}
