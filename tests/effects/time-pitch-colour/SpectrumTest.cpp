/*
 * Checks the sample recording behind a spectrum display, the stored colour choice and the text for
 * a peak. Recording writes both channels into rings of 16384 samples and keeps a running count
 * that does not wrap, from which a reader finds the newest samples. The colour and note helpers
 * are free functions and need no effect.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/Spectrum.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

TEST(Spectrum, RecordsTheNewestSamplesOfBothChannelsAndPassesTheSound)
{
    Spectrum fx;
    auto noise = Signals::noise(100, 0.5f);
    auto copy = noise;
    fx.run(noise.data(), copy.data(), nullptr, nullptr, 100); // before prepare: nothing recorded
    EXPECT_EQ(fx.ringCount.load(), 0u);

    fx.prepare(44100.0, 512);
    EXPECT_EQ(fx.sampleRate.load(), 44100.0);
    // A block longer than the ring leaves only its last 16384 samples.
    const auto left0 = Signals::noise(20000, 0.5f, 5u), right0 = Signals::noise(20000, 0.5f, 6u);
    auto left = left0, right = right0;
    fx.run(left.data(), right.data(), nullptr, nullptr, 20000);
    EXPECT_EQ(left, left0);
    EXPECT_EQ(right, right0);
    EXPECT_EQ(fx.ringCount.load(), 20000u);
    for (int back = 1; back <= 16384; back += 1111)
    {
        // The mask wraps the running count into the ring: for back = 1, sample 19999 lies in slot
        // 19999 - 16384 = 3615.
        const auto at = (size_t) ((20000 - back) & 16383);
        EXPECT_EQ(fx.ringLeft[at], left0[(size_t) (20000 - back)]);
        EXPECT_EQ(fx.ringRight[at], right0[(size_t) (20000 - back)]);
    }
}

TEST(Spectrum, ColourFileIsReadLikeAtoiAndClampedAndWrittenWhole)
{
    TempFolder temp;
    const auto file = temp.folder.getChildFile("Tessaro").getChildFile("spectrum_colour");
    EXPECT_EQ(readSpectrumColourIndex(file), 0); // missing
    struct Case
    {
        const char* text;
        int index;
    };
    // The index stays within 0 to 3, and text without a leading number reads as 0.
    for (const Case c :
         {Case{"2", 2}, Case{"7", 3}, Case{"-1", 0}, Case{"", 0}, Case{"  1xyz", 1}, Case{"abc", 0}})
    {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(file.getParentDirectory().createDirectory());
        ASSERT_TRUE(file.replaceWithText(c.text));
        EXPECT_EQ(readSpectrumColourIndex(file), c.index);
    }
    // With the folder gone, the write has to create it again.
    file.getParentDirectory().deleteRecursively();
    // Adding 4 first keeps the remainder from going negative: (0 - 1 + 4) % 4 is 3.
    ASSERT_TRUE(writeSpectrumColourIndex(file, (0 - 1 + 4) % 4)); // stepping back from Classic
    EXPECT_EQ(file.loadFileAsString(), "3");
    EXPECT_EQ(readSpectrumColourIndex(file), 3);
    EXPECT_EQ(spectrumColourFile().getFileName(), "spectrum_colour");
    EXPECT_EQ(spectrumColourFile().getParentDirectory().getFileName(), "Tessaro");
}

TEST(Spectrum, PeakNotesNameTheNearestNoteWithItsCents)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    // Cents are 1200 * log2(hz / note): 450 Hz against 440 Hz gives 38.9, shown as +39c.
    for (const Case c : {Case{440.0, "A4 +0c"}, Case{450.0, "A4 +39c"}, Case{430.0, "A4 -40c"},
                         Case{261.63, "C4 +0c"}, Case{27.5, "A0 +0c"}, Case{16.35, "C0 +0c"}})
        EXPECT_EQ(peakNoteText(c.hz), c.text) << c.hz;
}
