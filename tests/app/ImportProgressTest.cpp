#include <gtest/gtest.h>

#include "app/ImportProgress.h"
#include "support/Alerts.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

#include <thread>

TEST(ImportProgress, TheBarFollowsTheTaskAndCancelStopsIt)
{
    // An import that held the message thread froze the window; here it runs on a task while the box
    // shows its progress and its Cancel reaches the task.
    // The framework's windows set properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    BackgroundTask task("Tessaro test import");
    std::atomic<bool> halfway{false};
    bool told = false, cancelled = false;
    ASSERT_TRUE(task.start(
        [&](BackgroundTask::Control& control)
        {
            control.setProgress(0.5f);
            halfway = true;
            while (!control.shouldStop())
                std::this_thread::yield();
            return false;
        },
        [&](bool, bool wasCancelled)
        {
            told = true;
            cancelled = wasCancelled;
        }));
    auto box = std::make_unique<ImportProgress>("Import", "Importing a long file", task, nullptr);
    ASSERT_EQ(Alerts::top(), box.get());
    EXPECT_EQ(Alerts::buttons(*box), juce::StringArray({"Cancel"}));
    ASSERT_TRUE(pumpMessagesUntil([&] { return halfway.load() && box->shownProgress() == 0.5; }, 10000))
        << "the message loop runs and the bar follows the task";
    EXPECT_FALSE(told);

    ASSERT_TRUE(Alerts::press(*box, "Cancel"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return told; }, 10000));
    EXPECT_TRUE(cancelled);
    box.reset();
    ASSERT_TRUE(pumpPostedMessages());
}
