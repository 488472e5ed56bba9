/*
 * Checks that a second start can hand its command line to the copy already running, and that one
 * listener at a time holds a name. Sending works while a Listener of that name lives; the test
 * pumps messages until the lines have arrived.
 */
#include "platform/InstanceChannel.h"

#include "support/MessagePump.h"

#include <gtest/gtest.h>

TEST(InstanceChannel, ASecondStartsCommandLineReachesTheListener)
{
    // A fresh name for each run keeps other copies and tests out of the channel.
    const juce::String name = "Tessaro Test " + juce::Uuid().toString();
    EXPECT_FALSE(InstanceChannel::sendToRunning(name, "nobody listens"));

    juce::StringArray received;
    {
        InstanceChannel::Listener listener(name, [&](const juce::String& line) { received.add(line); });
        ASSERT_TRUE(listener.isListening());
        const juce::String line = juce::String::fromUTF8("--open \"My Show.tessaro\" caf\xc3\xa9");
        ASSERT_TRUE(InstanceChannel::sendToRunning(name, line));
        // An empty line must arrive as a call of its own, as from a start without arguments.
        ASSERT_TRUE(InstanceChannel::sendToRunning(name, ""));
        ASSERT_TRUE(pumpMessagesUntil([&] { return received.size() == 2; }, 10000));
        EXPECT_EQ(received[0], line);
        EXPECT_EQ(received[1], "");
    }
    EXPECT_FALSE(InstanceChannel::sendToRunning(name, "after the end"))
        << "the channel closes with its listener";

    // While one copy holds the place, another is told so and does not listen.
    {
        InstanceChannel::Listener first(name, {});
        EXPECT_TRUE(first.isListening());
        EXPECT_FALSE(first.anotherCopyRuns());
        InstanceChannel::Listener second(name, {});
        EXPECT_FALSE(second.isListening());
        EXPECT_TRUE(second.anotherCopyRuns());
    }
    InstanceChannel::Listener next(name, {});
    EXPECT_TRUE(next.isListening()) << "the place is free again once its copy ends";
}
