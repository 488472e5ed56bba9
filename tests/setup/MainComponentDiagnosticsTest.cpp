// The main window writes the glitch log after a new block record, and not again without one.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "support/MainWindowRig.h"

TEST(MainComponentDiagnostics, ANewBlockRecordWritesTheLogOnceAndQuietBlocksLeaveIt)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    const auto file = MainComponent::audioDiagnosticsFile();
    file.deleteFile();
    main.checkAudioDiagnostics();
    EXPECT_FALSE(file.existsAsFile());

    BlockStats skipped;
    skipped.kind = BlockStats::skipped;
    skipped.text = "swapOrder";
    main.getEngine().pushBlockStats(skipped);
    main.checkAudioDiagnostics();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("SKIPPED  engine lock held by: swapOrder\r\n"));

    // Nothing new: the file is left as it is.
    ASSERT_TRUE(file.replaceWithText("kept"));
    main.checkAudioDiagnostics();
    EXPECT_EQ(file.loadFileAsString(), "kept");

    main.getEngine().pushBlockStats(skipped);
    main.checkAudioDiagnostics();
    const auto lines = juce::StringArray::fromLines(file.loadFileAsString());
    int records = 0;
    for (const auto& line : lines)
        records += line.contains("  SKIPPED  engine lock held by: swapOrder") ? 1 : 0;
    EXPECT_EQ(records, 2);
}
