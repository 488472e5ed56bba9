// The main window writes the glitch log after a new block record, and not again without one; a burst of
// records is written once a second, and one still waiting for its second as the window goes.
#include <gtest/gtest.h>

#include "mainwindow/MainComponent.h"
#include "setup/AudioDiagnostics.h"
#include "support/MainWindowRig.h"

#include <cmath>
#include <memory>
#include <thread>

namespace
{
/** The window's log writer on a clock the test moves. */
struct LogClock
{
    explicit LogClock(MainComponent& main) : log(main.setupControl().logWriter())
    {
        log.clock = [time = time] { return *time; };
    }
    AudioDiagnostics::LogWriter& writer() const { return log; }

    AudioDiagnostics::LogWriter& log;
    // Shared with the writer, which may still read it as the window goes after the test's clock.
    std::shared_ptr<double> time = std::make_shared<double>(1.0e9);
    double& now = *time;
};

BlockStats skippedRecord()
{
    BlockStats skipped;
    skipped.kind = BlockStats::skipped;
    skipped.text = "swapOrder";
    return skipped;
}

int skippedLines(const juce::File& file)
{
    int records = 0;
    for (const auto& line : juce::StringArray::fromLines(file.loadFileAsString()))
        records += line.contains("  SKIPPED  engine lock held by: swapOrder") ? 1 : 0;
    return records;
}
} // namespace

TEST(MainComponentDiagnostics, ANewBlockRecordWritesTheLogOnceAndQuietBlocksLeaveIt)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    LogClock clock(main);
    const auto file = MainComponent::audioDiagnosticsFile();
    file.deleteFile();
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    EXPECT_FALSE(file.existsAsFile());

    main.getEngine().pushBlockStats(skippedRecord());
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_TRUE(file.loadFileAsString().contains("SKIPPED  engine lock held by: swapOrder\r\n"));

    // Nothing new: the file is left as it is.
    ASSERT_TRUE(file.replaceWithText("kept"));
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    EXPECT_EQ(file.loadFileAsString(), "kept");

    clock.now += AudioDiagnostics::LogWriter::minIntervalSeconds;
    main.getEngine().pushBlockStats(skippedRecord());
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    EXPECT_EQ(skippedLines(file), 2);
}

TEST(MainComponentDiagnostics, ABurstOfRecordsIsWrittenOnceItsSecondIsUpAndAWaitingOneAsTheWindowGoes)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    LogClock clock(main);
    const auto file = MainComponent::audioDiagnosticsFile();
    file.deleteFile();
    main.getEngine().pushBlockStats(skippedRecord());
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    ASSERT_EQ(skippedLines(file), 1);
    ASSERT_TRUE(file.replaceWithText("kept"));

    // Two more within the second: neither is written yet.
    for (int i = 0; i < 2; ++i)
    {
        clock.now += 0.4;
        main.getEngine().pushBlockStats(skippedRecord());
        main.checkAudioDiagnostics();
        clock.writer().waitUntilWritten();
        EXPECT_EQ(file.loadFileAsString(), "kept");
    }
    // The second is up: one report holds both, with no new record needed to send it.
    clock.now += 0.2;
    const int before = clock.writer().handedOver();
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    EXPECT_EQ(clock.writer().handedOver(), before + 1);
    EXPECT_EQ(skippedLines(file), 3);

    // One more, its second not up when the window goes: it is written all the same.
    clock.now += 0.1;
    main.getEngine().pushBlockStats(skippedRecord());
    main.checkAudioDiagnostics();
    clock.writer().waitUntilWritten();
    EXPECT_EQ(skippedLines(file), 3);
    rig.main.reset();
    EXPECT_EQ(skippedLines(file), 4);
}

TEST(MainComponentDiagnostics, ManyGlitchesWriteTheLogAtMostOnceASecondAndNeverOnTheMessageThread)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    LogClock clock(main);
    const auto file = MainComponent::audioDiagnosticsFile();
    file.deleteFile();
    const auto before = clock.writer().writes();
    const double start = clock.now;
    // A glitch every 50 ms for two and a half seconds, each looked at by the window's check.
    for (int i = 0; i < 50; ++i)
    {
        main.getEngine().pushBlockStats(skippedRecord());
        main.checkAudioDiagnostics();
        clock.writer().waitUntilWritten();
        clock.now += 0.05;
    }
    const auto after = clock.writer().writes();
    const int seconds =
        (int) std::floor((clock.now - start) / AudioDiagnostics::LogWriter::minIntervalSeconds);
    EXPECT_GE(after.count - before.count, 2);
    EXPECT_LE(after.count - before.count, seconds + 1) << "once at the first glitch, then once a second";
    EXPECT_NE(after.lastThread, std::this_thread::get_id()) << "the message thread does not write the file";
    EXPECT_GT(skippedLines(file), 1);
}
