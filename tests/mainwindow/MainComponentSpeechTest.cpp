#include <gtest/gtest.h>

#include "app/A11y.h"
#include "support/MessagePump.h"
#include "support/RecordingVoice.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

#include <string>
#include <vector>

// Guards against every window of the process speaking through one shared speech worker, which outlived
// the sessions and could not tell whose announcement it spoke.
TEST(MainComponentSpeech, EachWindowSpeaksThroughItsOwnSessionsOutputWhichGoesWithTheSession)
{
    TempHome home;
    ScreenReaderAnswer reader;
    RecordingVoice::Heard heardFirst, heardSecond;
    auto first = std::make_unique<SessionMain>([] {}, juce::File(), nullptr,
                                               std::make_unique<RecordingVoice>(heardFirst));
    auto second = std::make_unique<SessionMain>([] {}, juce::File(), nullptr,
                                                std::make_unique<RecordingVoice>(heardSecond));
    // A menu opened from the second window is a window of its own.
    juce::Component menuOfSecond;
    A11y::announceThrough(menuOfSecond, second->getDuckingButton());

    A11y::announce(first->getDuckingButton(), "Ducking off", false);
    A11y::announce(*second, "Scene saved", true);
    A11y::announce(menuOfSecond, "Rename", false);
    ASSERT_TRUE(
        pumpMessagesUntil([&] { return heardFirst.count() >= 1 && heardSecond.count() >= 2; }, 10000));
    pumpMessages(100);
    EXPECT_EQ(heardFirst.texts(), std::vector<std::string>{"Ducking off"});
    EXPECT_EQ(heardSecond.texts(), (std::vector<std::string>{"Scene saved", "Rename"}));
    EXPECT_EQ(heardSecond.urgent(), (std::vector<bool>{true, false}));

    first.reset();
    EXPECT_TRUE(heardFirst.voiceGone()) << "the session's worker was joined and its voice let go";
    EXPECT_FALSE(heardSecond.voiceGone());
    A11y::announce(menuOfSecond, "Still here", false);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heardSecond.count() >= 3; }, 10000));
    EXPECT_EQ(heardSecond.texts().back(), "Still here");
}
