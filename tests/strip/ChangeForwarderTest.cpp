/*
 * Checks that a ChangeForwarder registered with a juce::ChangeBroadcaster runs the function it was
 * built with on synchronous and asynchronous changes, stops once it is removed, and accepts an
 * empty function.
 */
#include <gtest/gtest.h>

#include "strip/ChangeForwarder.h"
#include "support/MessagePump.h"

TEST(ChangeForwarder, RunsItsFunctionOnEveryChangeOfTheBroadcasterItListensTo)
{
    int calls = 0;
    ChangeForwarder forwarder([&] { ++calls; });
    juce::ChangeBroadcaster broadcaster;
    broadcaster.addChangeListener(&forwarder);
    broadcaster.sendSynchronousChangeMessage();
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(calls, 2);

    // This only posts the change, so the third call comes when the message loop runs, not on
    // return.
    broadcaster.sendChangeMessage();
    EXPECT_TRUE(pumpMessagesUntil([&] { return calls == 3; })) << "an asynchronous change arrives too";

    broadcaster.removeChangeListener(&forwarder);
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ(calls, 3) << "nothing once it is no longer registered";
}

TEST(ChangeForwarder, AnEmptyFunctionIsNotCalled)
{
    ChangeForwarder forwarder(nullptr);
    juce::ChangeBroadcaster broadcaster;
    broadcaster.addChangeListener(&forwarder);
    EXPECT_NO_THROW(broadcaster.sendSynchronousChangeMessage());
    broadcaster.removeChangeListener(&forwarder);
}
