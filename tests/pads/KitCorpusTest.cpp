#include <gtest/gtest.h>

#include "support/KitPlayback.h"

// Guards against a stored trim or gain that makes a voice read outside its sample or play garbage: the
// seed kits of the kit reader's fuzz target are read and played here on every run.
TEST(KitCorpus, EverySeedKitReadsAndPlaysWithinTheSample)
{
    const auto corpus = juce::File(TESSARO_SOURCE_DIR).getChildFile("fuzz/kit-corpus");
    const auto seeds = corpus.findChildFiles(juce::File::findFiles, false);
    ASSERT_GE(seeds.size(), 5);
    for (const auto& seed : seeds)
    {
        const float peak = KitPlayback::readAndPlay(seed.loadFileAsString());
        EXPECT_GE(peak, 0.0f) << seed.getFileName() << ": a frame that is not a number";
        EXPECT_LE(peak, KitPlayback::loudestPossible) << seed.getFileName();
    }
    // The full kit keeps its sample on pad 0 and plays it.
    EXPECT_GT(KitPlayback::readAndPlay(corpus.getChildFile("full-kit.json").loadFileAsString()), 0.0f);
}
