/*
 * Two loaded pads and two empty ones are read through PadState::of, which gives the name, key text
 * and flags of one pad.
 */
#include <gtest/gtest.h>

#include "pads/PadState.h"
#include "pads/SamplePads.h"
#include "support/TempFolder.h"
#include "support/TestAudio.h"

TEST(PadState, NamesALoadedPadByItsFileOrNumberAndAnEmptyPadNotAtAll)
{
    TempFolder temp;
    juce::AudioBuffer<float> audio(2, 4800);
    audio.clear();
    const auto file = temp.file("Kick Drum.wav");
    ASSERT_TRUE(writeWav(file, audio, 48000.0));
    SamplePads pads;
    ASSERT_TRUE(pads.loadSample(2, file));
    ASSERT_TRUE(pads.loadSample(7, file));
    // With its name cleared, pad 7 falls back to its number counted from 1: 7 + 1 gives "Pad 8".
    pads.setPadName(7, {});
    pads.setPadKey(2, 'K');
    // A key without a sample: the key must show although the pad is empty and has no name.
    pads.setPadKey(0, 'Q');

    struct Case
    {
        int pad;
        const char* name;
        const char* key;
        bool loaded;
    };
    for (const auto& c : {Case{2, "Kick Drum", "K", true}, Case{7, "Pad 8", "", true},
                          Case{0, "", "Q", false}, Case{63, "", "", false}})
    {
        const auto state = PadState::of(pads, c.pad);
        EXPECT_EQ(state.name, c.name) << c.pad;
        EXPECT_EQ(state.key, c.key) << c.pad;
        EXPECT_EQ(state.loaded, c.loaded) << c.pad;
        EXPECT_FALSE(state.playing) << "no block has played";
    }
}
