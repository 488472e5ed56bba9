// The audio glitch log's text and file, from figures and block records made for the purpose.
#include <gtest/gtest.h>

#include "effects/framework/HostedEffects.h"
#include "effects/framework/InsertEffect.h"
#include "setup/AudioDiagnostics.h"
#include "support/TempFolder.h"

namespace
{
// Gives the tests one filled-in record to copy and alter. Durations are in microseconds and the
// log prints them as milliseconds with two decimals, so 6000 reads 6.00 and 5333.33 reads 5.33. No
// two durations are equal, so a field printed in another's place changes the expected line.
BlockStats overrunRecord()
{
    BlockStats r;
    r.sequence = 1;
    r.kind = BlockStats::overrun;
    r.blockUs = 6000.0f;
    r.budgetUs = 5333.33f;
    r.intervalUs = 5400.0f;
    r.preChannelsUs = 120.0f;
    r.channelsUs = 5500.0f;
    r.postChannelsUs = 380.0f;
    // The expected lines show channel type 1 as Instrument, insert type 3 as EQ and channel type 4
    // as Master, so these numbers and those words have to change together.
    r.slowestType = 1;
    r.slowestNumber = 2;
    r.slowestUs = 4100.0f;
    r.slowestInsertTypeId = 3;
    r.slowestInsertUs = 3900.0f;
    r.poolWorkers = 2;
    r.forkedUs = 3000.0f;
    r.finishUs = 800.0f;
    r.maxFinishType = 4;
    r.maxFinishNumber = 1;
    r.maxFinishUs = 700.0f;
    // juce::Time counts months from 0, so this is 5 January, taken as local time. The expected
    // 9:05:03 therefore holds in any time zone, as long as the log converts back to local time.
    r.wallClockSeconds = (double) juce::Time(2026, 0, 5, 9, 5, 3).toMilliseconds() / 1000.0;
    return r;
}

juce::StringArray linesOf(const juce::String& text)
{
    return juce::StringArray::fromTokens(text, "\n", "");
}

/** A session's plug-in host as far as the log asks it: the one plug-in it knows. */
struct OnePlugin : HostedEffects
{
    OnePlugin(int id, const char* name) : id(id), name(name) {}
    std::unique_ptr<InsertEffect> makeHostedEffect(int) override { return {}; }
    juce::String hostedEffectName(int typeId) const override { return typeId == id ? name : juce::String(); }
    int id;
    juce::String name;
};
} // namespace

TEST(AudioDiagnostics, WithoutADeviceTheDeviceLineSaysNone)
{
    const auto lines = linesOf(AudioDiagnostics::buildReport({}, {}));
    EXPECT_EQ(lines[0], "Tessaro audio diagnostics");
    EXPECT_EQ(lines[1], "device: none  ");
}

TEST(AudioDiagnostics, TheHeadShowsTheSetUpAndTheCounters)
{
    AudioDiagnostics::Figures f;
    f.deviceOpen = true;
    f.deviceName = "Dummy";
    f.sampleRate = 48000.0;
    f.bufferSize = 256;
    f.helpers = 3;
    f.processing64 = false;
    f.liveMode = true;
    f.poolDescription = "pool: off";
    f.overruns = 4;
    f.skippedBlocks = 2;
    f.nanResets = 1;
    struct Case
    {
        // A share of the block's time budget, printed as a percentage without trailing zeros:
        // 0.875 gives 87.5, and 1.0 gives 100, not 100.0.
        float load;
        const char* shown;
    };
    for (const auto& c : {Case{1.0f, "100"}, Case{0.875f, "87.5"}, Case{0.0f, "0"}})
    {
        f.worstBlockLoad = c.load;
        const auto lines = linesOf(AudioDiagnostics::buildReport(f, {}));
        EXPECT_EQ(lines[1], "device: Dummy  48000 Hz, 256 samples");
        // PDC, the safety buffer and the silent count are not set above, so this line also pins
        // their defaults in Figures: off, 0 ms and 0.
        EXPECT_EQ(lines[2],
                  "multi-core helpers: 3  processing: 32-bit  live mode: on  PDC: off  instrument safety "
                  "buffer: 0 ms (instrument blocks not ready = silent: 0)");
        EXPECT_EQ(lines[3], "pool: off");
        EXPECT_EQ(lines[4], juce::String("overruns: 4  skipped blocks (lock): 2  worst block: ") + c.shown +
                                "% of budget");
        EXPECT_EQ(lines[5], "effects reset after NaN / Inf output: 1");
        EXPECT_TRUE(lines[6].startsWith("kinds: OVERRUN = "));
        EXPECT_EQ(lines[7], "");
    }
}

TEST(AudioDiagnostics, ASlowHostedInsertIsNamedByTheSessionsOwnPluginHost)
{
    constexpr int hostedId = 0x40000123;
    // Both hosts answer to the same id with different names, so the name in the line tells which
    // host was asked.
    const OnePlugin ours(hostedId, "Our Plug"), another(hostedId, "Their Plug");
    auto record = overrunRecord();
    record.slowestInsertTypeId = hostedId;
    AudioDiagnostics::Figures figures;
    figures.plugins = &ours;
    const auto report = AudioDiagnostics::buildReport(figures, {record});
    EXPECT_TRUE(report.contains("(effect Our Plug 3.90 ms)")) << report;
    EXPECT_FALSE(report.contains("Their Plug")) << report;
    EXPECT_TRUE(AudioDiagnostics::recordLine(record, &another).contains("(effect Their Plug 3.90 ms)"));
    EXPECT_TRUE(AudioDiagnostics::recordLine(record).contains("(effect Plug-In 3.90 ms)"))
        << "without a host nothing names it";
}

TEST(AudioDiagnostics, EachRecordKindHasItsLine)
{
    auto overrun = overrunRecord();
    EXPECT_EQ(AudioDiagnostics::recordLine(overrun),
              "9:05:03  OVERRUN  block 6.00 ms of 5.33 ms | gap 5.40 | pre 0.12 channels 5.50 master 0.38 | "
              "slowest: Instrument 2 4.10 ms (effect EQ 3.90 ms) | helpers 2 | pool 3.00 stageB 0.80 "
              "(slowest Master 1 0.70)");
    // An insert id of -1 leaves out the whole effect part, while a channel type without a name
    // keeps its number and time behind a question mark.
    overrun.slowestInsertTypeId = -1;
    overrun.slowestType = 7;
    const auto plain = AudioDiagnostics::recordLine(overrun);
    EXPECT_FALSE(plain.contains("(effect")) << plain;
    EXPECT_TRUE(plain.contains("slowest: ? 2 4.10 ms |")) << plain;

    auto skipped = overrunRecord();
    // The skipped line uses the clock time and the text, and none of the timings still filled in
    // from the overrun; an empty text becomes a question mark.
    skipped.kind = BlockStats::skipped;
    skipped.text = "addChannel";
    EXPECT_EQ(AudioDiagnostics::recordLine(skipped), "9:05:03  SKIPPED  engine lock held by: addChannel");
    skipped.text = "";
    EXPECT_EQ(AudioDiagnostics::recordLine(skipped), "9:05:03  SKIPPED  engine lock held by: ?");

    // Each of these kinds gets the LATE line, whose figures come from intervalUs (5400), budgetUs
    // (5333.33) and blockUs (6000).
    for (const int kind : {3, 0, 9})
    {
        auto late = overrunRecord();
        late.kind = kind;
        EXPECT_EQ(AudioDiagnostics::recordLine(late),
                  "9:05:03  LATE     callback came after 5.40 ms (buffer 5.33 ms); our block took 6.00 ms");
    }
}

TEST(AudioDiagnostics, TheFileIsReplacedWholeWithWindowsLineEnds)
{
    TempFolder folder;
    const auto file = folder.folder.getChildFile("sub").getChildFile("AudioDiagnostics.txt");
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    ASSERT_TRUE(file.replaceWithText("an old, much longer report that must not survive in any part"));
    ASSERT_TRUE(AudioDiagnostics::write(AudioDiagnostics::buildReport({}, {overrunRecord()}), file));
    juce::MemoryBlock bytes;
    ASSERT_TRUE(file.loadFileAsData(bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE(text.startsWith("Tessaro audio diagnostics\r\ndevice: none  \r\n")) << text;
    EXPECT_TRUE(text.endsWith("0.70)\r\n")) << text;
    EXPECT_FALSE(text.contains("old"));
    // With the CR LF pairs taken out, a line feed that is left would be one written without its
    // carriage return.
    EXPECT_EQ(text.replace("\r\n", "").indexOfChar('\n'), -1);
    // 0xEF would begin a UTF-8 byte order mark. The cast matters where char is signed: the byte
    // would then read as -17 and never equal 239, so the check would pass even with the mark
    // there.
    EXPECT_NE((unsigned char) bytes[0], 0xEF);
}
