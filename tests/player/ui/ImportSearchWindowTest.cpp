#include <gtest/gtest.h>

#include "app/ImportProgress.h"
#include "app/TessaroLookAndFeel.h"
#include "player/ImportSearch.h"
#include "player/ui/RecorderContent.h"
#include "support/Alerts.h"
#include "support/Artefacts.h"
#include "support/MediaFolder.h"
#include "support/MessagePump.h"
#include "support/ThemeGuard.h"
#include "support/WindowManagedTest.h"
#include "support/X11Support.h"

#include <atomic>

namespace
{
class ImportSearchWindow : public WindowManagedTest
{
protected:
    void TearDown() override
    {
        search().backgroundTask().betweenSteps = nullptr;
        release.signal();
        Alerts::closeAll();
        content.reset();
        WindowManagedTest::TearDown();
    }

    PlayerLib::ImportSearch& search() { return content->model.work().importSearch(); }

    ThemedLookAndFeel looks;
    MediaFolder media;
    std::unique_ptr<RecorderUi::Content> content;
    std::atomic<int> steps{0};
    juce::WaitableEvent reached, release;
};
} // namespace

// Guards against a long playlist being read on the message thread: the window froze with no way out.
// The Media window shows the reading's progress with a Cancel that a hand's click stops it with.
TEST_F(ImportSearchWindow, ALongPlaylistShowsItsProgressAndAClickOnCancelStopsItChangingNothing)
{
    const auto songs = media.temp.file("Songs");
    songs.createDirectory();
    juce::MemoryOutputStream text;
    text << "#EXTM3U\n";
    for (int i = 0; i < 400; ++i)
    {
        const auto song = songs.getChildFile("Song " + juce::String(i) + ".wav");
        song.replaceWithText("x");
        text << song.getFullPathName() << "\n";
    }
    const auto playlist = media.temp.file("Long list.m3u8");
    ASSERT_TRUE(playlist.replaceWithData(text.getData(), text.getDataSize()));

    content = std::make_unique<RecorderUi::Content>(media.host());
    content->setSize(1000, 640);
    content->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    content->setVisible(true);
    content->saveLibrary();
    const auto before = content->library.toJsonText();

    // The reading is held half way, so the box is looked at and cancelled while the search runs.
    search().backgroundTask().betweenSteps = [this]
    {
        if (++steps == 200)
        {
            reached.signal();
            release.wait(60000);
        }
    };
    content->importListFile(playlist, false);
    auto* box = dynamic_cast<ImportProgress*>(Alerts::waitForNamed("Importing songs"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(reached.wait(20000));
    EXPECT_EQ(box->getName(), "Importing songs");
    EXPECT_TRUE(Alerts::message(*box).contains("Reading the songs of Long list.m3u8"))
        << Alerts::message(*box);
    EXPECT_EQ(Alerts::buttons(*box), juce::StringArray({"Cancel"}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return box->isShowing() && box->shownProgress() > 0.2; }, 10000))
        << "the bar follows the reading";
    EXPECT_LT(box->shownProgress(), 0.9);
    EXPECT_EQ(content->library.toJsonText(), before);

    juce::ProgressBar* bar = nullptr;
    juce::TextButton* cancel = nullptr;
    for (auto* child : box->getChildren())
    {
        if (auto* b = dynamic_cast<juce::ProgressBar*>(child))
            bar = b;
        if (auto* b = dynamic_cast<juce::TextButton*>(child))
            cancel = b;
    }
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);
    // The bar is drawn filled part of the way, once it has taken up the value: its left end differs from
    // its right end.
    juce::Image shot;
    const auto barArea = bar->getBounds();
    const auto filledPart = [&]
    {
        shot = box->createComponentSnapshot(box->getLocalBounds());
        return shot.getPixelAt(barArea.getX() + barArea.getWidth() / 8, barArea.getCentreY()) !=
               shot.getPixelAt(barArea.getRight() - barArea.getWidth() / 8, barArea.getCentreY());
    };
    EXPECT_TRUE(pumpMessagesUntil(filledPart, 10000));
    saveArtefact(shot, "player/import-search-progress");

    // A hand's click on Cancel, through the server.
    const auto at = cancel->getScreenBounds().getCentre();
    ASSERT_TRUE(X11Support::clickAt(at.x, at.y));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !box->isCurrentlyModal(); }, 10000));
    // The box's Cancel reaches the task a message after the box closes; the reading goes on only then.
    ASSERT_TRUE(pumpMessagesUntil([&] { return search().backgroundTask().isCancelled(); }, 10000));
    release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return !search().isBusy(); }, 20000));
    EXPECT_EQ(content->statusLabel.getText(), "Import cancelled.");
    EXPECT_EQ(Alerts::count(), 0) << "no Add songs question after a Cancel";
    EXPECT_EQ(content->library.toJsonText(), before);
    EXPECT_LT(steps.load(), 205) << "the reading stopped at its next step";
}
