/*
 * Runs small pieces of work through a BackgroundTask and checks when and how their end is
 * reported. The work runs on a separate thread and talks back through its Control, while the end
 * callback arrives as a message, so it runs only when a test pumps messages. The tests use this to
 * choose the moment an end is told. Until then the task stays busy and refuses other work.
 */
#include <gtest/gtest.h>

#include "engine/BackgroundTask.h"
#include "support/MessagePump.h"

#include <thread>

namespace
{
// What the end callback reported. Plain fields are enough, because the callback runs on the
// message thread, the same thread that pumps and reads them.
struct Told
{
    int times = 0;
    bool finished = false, cancelled = false;
};
} // namespace

TEST(BackgroundTask, TheWorkRunsOffTheMessageThreadWhichStaysFreeUntilItsEndIsTold)
{
    BackgroundTask task("Tessaro test task");
    // Holds the work open after its last step, so the checks in between meet a task that is
    // certainly still running.
    juce::WaitableEvent release;
    // Starts as true so that the later check passes only if the work really ran and stored false.
    std::atomic<bool> onMessageThread{true};
    std::atomic<int> steps{0};
    Told told;
    ASSERT_TRUE(task.start(
        [&](BackgroundTask::Control& control)
        {
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            for (int i = 0; i < 4; ++i)
            {
                control.setProgress((float) (i + 1) / 4.0f);
                // Counted after setProgress(), so once the test sees 4 steps the progress of 4/4
                // is already set.
                ++steps;
            }
            release.wait(-1);
            return true;
        },
        [&](bool finished, bool cancelled)
        {
            EXPECT_TRUE(juce::MessageManager::getInstance()->isThisTheMessageThread());
            ++told.times;
            told.finished = finished;
            told.cancelled = cancelled;
        }));
    EXPECT_TRUE(task.isBusy());
    // The refused start must leave the running work alone; its callback is still the one told
    // later.
    EXPECT_FALSE(task.start([](BackgroundTask::Control&) { return true; }, {})) << "one work at a time";

    // The message loop goes on while the work holds: a message posted now is delivered.
    ASSERT_TRUE(pumpMessagesUntil([&] { return steps.load() == 4; }, 10000));
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_FALSE(onMessageThread.load());
    EXPECT_FLOAT_EQ(task.progress(), 1.0f);
    EXPECT_EQ(told.times, 0) << "not told before the work ends";

    release.signal();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.times > 0; }, 10000));
    EXPECT_TRUE(told.finished);
    EXPECT_FALSE(told.cancelled);
    EXPECT_FALSE(task.isBusy());
}

TEST(BackgroundTask, CancelStopsTheWorkAndIsToldAsCancelled)
{
    BackgroundTask task("Tessaro test task");
    std::atomic<bool> started{false};
    Told told;
    ASSERT_TRUE(task.start(
        [&](BackgroundTask::Control& control)
        {
            started = true;
            while (!control.shouldStop())
                std::this_thread::yield();
            return false;
        },
        [&](bool finished, bool cancelled)
        {
            ++told.times;
            told.finished = finished;
            told.cancelled = cancelled;
        }));
    // Cancelling only after the work has begun makes this test a stop in mid-run, not a cancel
    // before the start.
    ASSERT_TRUE(pumpMessagesUntil([&] { return started.load(); }, 10000));
    task.cancel();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.times > 0; }, 10000));
    EXPECT_FALSE(told.finished);
    EXPECT_TRUE(told.cancelled);

    // The task takes the next work once the end was told.
    std::atomic<bool> second{false};
    ASSERT_TRUE(task.start(
        [&](BackgroundTask::Control&)
        {
            second = true;
            return true;
        },
        [&](bool finished, bool) { told.finished = finished; }));
    // Waits on isBusy() rather than on the callback, so the check of finished below also shows
    // that the end is told by the time the task is free. The flag was false after the cancelled
    // run, so true can only come from this one.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !task.isBusy(); }, 10000));
    EXPECT_TRUE(second.load());
    EXPECT_TRUE(told.finished);
}

// Guards against a Cancel pressed while the end of a finished work was on its way being lost: what the
// work made was then applied after the user had cancelled it.
TEST(BackgroundTask, ACancelBeforeTheEndIsToldWinsEvenWhenTheWorkHadEnded)
{
    BackgroundTask task("Tessaro test task");
    // Lets the test watch the work's thread end without pumping, since pumping would deliver the
    // end too early.
    std::atomic<juce::Thread*> worker{nullptr};
    Told told;
    ASSERT_TRUE(task.start(
        [&](BackgroundTask::Control&)
        {
            worker = juce::Thread::getCurrentThread();
            return true;
        },
        [&](bool finished, bool cancelled)
        {
            ++told.times;
            told.finished = finished;
            told.cancelled = cancelled;
        }));
    // No message is delivered until the work's thread has ended, having posted its end.
    for (int i = 0; i < 100000000 && (worker.load() == nullptr || worker.load()->isThreadRunning()); ++i)
        std::this_thread::yield();
    // The loop above also gives up after a fixed number of turns; these two checks tell that apart
    // from a thread that ran and ended.
    ASSERT_NE(worker.load(), nullptr);
    ASSERT_FALSE(worker.load()->isThreadRunning());
    EXPECT_TRUE(task.isBusy()) << "the end is not told yet";
    // The work has already returned true, yet the cancel must turn the report into cancelled and
    // not finished.
    task.cancel();
    ASSERT_TRUE(pumpMessagesUntil([&] { return told.times > 0; }, 10000));
    EXPECT_TRUE(told.cancelled);
    EXPECT_FALSE(told.finished);
}

TEST(BackgroundTask, ATaskGoneBeforeItsWorkEndedTellsNothing)
{
    // Declared outside the block so that it outlives the task, and a late callback would still
    // have a valid counter to raise.
    int told = 0;
    {
        BackgroundTask task("Tessaro test task");
        ASSERT_TRUE(task.start(
            [](BackgroundTask::Control& control)
            {
                // Nothing here calls cancel(), so this loop ends only if destroying the task at
                // the closing brace asks the work to stop.
                while (!control.shouldStop())
                    std::this_thread::yield();
                return false;
            },
            [&](bool, bool) { ++told; }));
    }
    // Delivers whatever was still queued, so an end posted before the task went away would be
    // counted here.
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_EQ(told, 0);
}
