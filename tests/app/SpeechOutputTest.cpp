/*
 * Watches, through a voice that records what it is given, how texts pass from the caller's queue
 * to the worker that speaks them. The voice can hold the worker inside one text, so that later
 * texts pile up and the tests see which are kept and which are dropped.
 */
#include <gtest/gtest.h>

#include "platform/SpeechOutput.h"
#include "support/MessagePump.h"
#include "support/RecordingVoice.h"

#include <string>
#include <vector>

TEST(SpeechOutput, GoingStopsAVoiceThatWaitsForTheServiceJoinsItsWorkerAndDropsTheRest)
{
    RecordingVoice::Heard heard;
    {
        SpeechOutput output(std::make_unique<RecordingVoice>(heard, true));
        output.speak("Recording", false);
        ASSERT_TRUE(pumpMessagesUntil([&] { return heard.count() == 1; }, 10000))
            << "the worker is in the voice";
        output.speak("Stopped", true);
        output.speak("Saved", false);
    }
    // The output waited for its worker: the voice it handed its texts to is gone with it.
    EXPECT_TRUE(heard.voiceGone());
    EXPECT_EQ(heard.stops(), 1);
    EXPECT_EQ(heard.texts(), std::vector<std::string>{"Recording"}) << "what was still queued is dropped";
}

TEST(SpeechOutput, SpeaksInOrderAndKeepsTheLatestTextsWhenTheVoiceFallsBehind)
{
    RecordingVoice::Heard heard;
    SpeechOutput output(std::make_unique<RecordingVoice>(heard, true));
    output.speak("", false);
    output.speak("0", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return heard.count() == 1; }, 10000));
    // The "0" is already in the voice and takes no place in the queue. Four texts too many follow
    // it, so 1 to 4 are dropped and 5 up to the last are heard.
    constexpr int later = (int) SpeechOutput::maxQueued + 4;
    for (int i = 1; i <= later; ++i)
        output.speak(juce::String(i), i % 2 == 0);
    heard.letGo();
    ASSERT_TRUE(pumpMessagesUntil([&] { return heard.count() == 1 + SpeechOutput::maxQueued; }, 10000));
    // Gives a text too many the time to show itself.
    pumpMessages(100);

    std::vector<std::string> expected{"0"};
    std::vector<bool> urgent{true};
    for (int i = later - (int) SpeechOutput::maxQueued + 1; i <= later; ++i)
    {
        expected.push_back(std::to_string(i));
        urgent.push_back(i % 2 == 0);
    }
    EXPECT_EQ(heard.texts(), expected) << "the empty text is not spoken, the oldest waiting ones give way";
    EXPECT_EQ(heard.urgent(), urgent);
}

TEST(SpeechOutput, WithoutAVoiceItTakesTextsAndGoesQuietly)
{
    SpeechOutput output(nullptr);
    output.speak("Nobody hears this", false);
    pumpMessages(50);
}
