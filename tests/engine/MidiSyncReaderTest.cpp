/*
 * Feeds hand-made MIDI messages with explicit millisecond times into a MidiSyncReader and checks
 * the tempo, tick count, timecode position and lock state it derives. The port setting comes first
 * in nearly every case, since it selects clock or timecode mode and messages of the mode not
 * selected are ignored. Times are passed in as arguments, so the timing cases need no waiting and
 * give the same result on each run. The last case instead runs a second thread that keeps changing
 * the setting while this one reads it.
 */
#include <gtest/gtest.h>

#include "engine/MidiSyncReader.h"

#include <atomic>
#include <thread>

namespace
{
// Builds a message byte by byte, for system exclusive data and for messages whose exact data bytes
// matter to the case.
juce::MidiMessage raw(std::initializer_list<int> bytes)
{
    juce::MemoryBlock block;
    for (int b : bytes)
    {
        const auto byte = (juce::uint8) b;
        block.append(&byte, 1);
    }
    return juce::MidiMessage(block.getData(), (int) block.getSize());
}

/** Sends ticks at a steady interval, starting one interval after `from`; returns the last tick's time. */
double sendTicks(MidiSyncReader& reader, int count, double intervalMs, double from)
{
    // Time advances before each tick, so on a fresh reader `count` ticks make count - 1 intervals.
    // Passing the returned time on as the next `from` joins two runs without a gap, and the second
    // run then adds a full `count` intervals.
    double t = from;
    for (int i = 0; i < count; ++i)
    {
        t += intervalMs;
        reader.handleMessage(juce::MidiMessage::midiClock(), t);
    }
    return t;
}

// At 24 ticks per beat, 25 ms gives 60000 / (25 * 24) = 100 BPM.
double bpmFor(double intervalMs)
{
    return 60000.0 / (intervalMs * MidiSyncReader::ticksPerBeat);
}

TEST(MidiSyncReader, PortSettingChoosesModeAndPort)
{
    struct Case
    {
        const char* setting;
        bool enabled, mtc;
        const char* port;
    };
    // The prefix alone selects timecode mode; what follows it is the port. An empty port leaves
    // the reader disabled, yet "mtc:" still reports timecode mode.
    const Case cases[] = {
        {"", false, false, ""},
        {"*", true, false, "*"},
        {"USB MIDI 1", true, false, "USB MIDI 1"},
        {"mtc:*", true, true, "*"},
        {"mtc:Port A", true, true, "Port A"},
        {"mtc:", false, true, ""},
    };
    for (const auto& c : cases)
    {
        MidiSyncReader reader;
        reader.setPort(c.setting);
        EXPECT_EQ(reader.isEnabled(), c.enabled) << c.setting;
        EXPECT_EQ(reader.isMtcMode(), c.mtc) << c.setting;
        EXPECT_EQ(reader.getPortName(), juce::String(c.port)) << c.setting;
        EXPECT_EQ(reader.getPortSetting(), juce::String(c.setting));
    }
}

TEST(MidiSyncReader, ClockTempoIsMeasuredOnceTwelveIntervalsAreStored)
{
    MidiSyncReader reader;
    reader.setPort("*");
    double t = sendTicks(reader, 12, 25.0, 1000.0); // 11 intervals at 100 BPM
    // The 120 here is the tempo a new reader reports before it has measured one.
    EXPECT_FLOAT_EQ(reader.getClockBpm(), 120.0f) << "eleven intervals keep the previous tempo";
    t = sendTicks(reader, 1, 25.0, t);
    EXPECT_NEAR(reader.getClockBpm(), 100.0, 1e-3);

    // A new port setting starts the measurement again: the old intervals no longer count.
    reader.setPort("*");
    // A 120 BPM tick lasts about 20.83 ms. The first of these ticks has no predecessor after the
    // new setting, so the 100 ms pause is not measured and twelve ticks again give eleven
    // intervals.
    t = sendTicks(reader, 12, 60000.0 / (120.0 * 24.0), t + 100.0);
    EXPECT_NEAR(reader.getClockBpm(), 100.0, 1e-3) << "eleven new intervals keep the previous tempo";
    sendTicks(reader, 1, 60000.0 / (120.0 * 24.0), t);
    EXPECT_NEAR(reader.getClockBpm(), 120.0, 1e-3);
}

TEST(MidiSyncReader, TempoIsTheMeanOfTheLastFortyEightIntervals)
{
    MidiSyncReader reader;
    reader.setPort("*");
    double t = sendTicks(reader, 49, 20.0, 1000.0); // 48 intervals at 125 BPM
    EXPECT_NEAR(reader.getClockBpm(), bpmFor(20.0), 1e-3);
    // Half of the 48 stored intervals are now 25 ms and half still 20 ms: the mean is 22.5 ms,
    // about 111.1 BPM.
    t = sendTicks(reader, 24, 25.0, t);
    EXPECT_NEAR(reader.getClockBpm(), bpmFor((24 * 20.0 + 24 * 25.0) / 48.0), 1e-3);
    // Another 24 ticks replace the remaining 20 ms intervals, so only 25 ms ones are left.
    sendTicks(reader, 24, 25.0, t);
    EXPECT_NEAR(reader.getClockBpm(), 100.0, 1e-3) << "older intervals have left the ring";
}

TEST(MidiSyncReader, IntervalsOutsideFourTo500MsAreIgnoredButTheTickStillCounts)
{
    struct Case
    {
        double gapMs;
        bool stored;
    };
    // Both limits are exclusive: exactly 4 and exactly 500 ms are dropped, 4.5 and 499 are stored.
    const Case cases[] = {{600.0, false}, {500.0, false}, {499.0, true},
                          {4.0, false},   {4.5, true},    {2.0, false}};
    for (const auto& c : cases)
    {
        MidiSyncReader reader;
        reader.setPort("*");
        // Ticks only count while the clock runs, so the tick count below needs this start.
        reader.handleMessage(juce::MidiMessage::midiStart(), 999.0);
        double t = sendTicks(reader, 13, 25.0, 1000.0); // 12 intervals at 100 BPM
        const auto ticksBefore = reader.getClockTicks();

        t += c.gapMs;
        reader.handleMessage(juce::MidiMessage::midiClock(), t);
        EXPECT_EQ(reader.getClockTicks(), ticksBefore + 1) << c.gapMs;
        EXPECT_EQ(reader.getLastMessageMs(), t) << "the tick is the new reference time";

        // A stored gap joins twelve intervals of 25 ms, which is fewer than the 48 the mean can
        // hold, so the divisor is 13. For 499 ms: (300 + 499) / 13 is about 61.5 ms, or 40.7 BPM.
        const double expected = c.stored ? bpmFor((12 * 25.0 + c.gapMs) / 13.0) : 100.0;
        EXPECT_NEAR(reader.getClockBpm(), expected, 1e-3) << c.gapMs;

        // The next interval is measured from the ignored tick, not from the one before it.
        reader.handleMessage(juce::MidiMessage::midiClock(), t + 25.0);
        // The 2 ms row shows the difference: measured from the tick before the ignored one, the
        // interval would be 27 ms, within the limits, and would pull the tempo to about 99.4.
        const double withNext = c.stored ? bpmFor((13 * 25.0 + c.gapMs) / 14.0) : 100.0;
        EXPECT_NEAR(reader.getClockBpm(), withNext, 1e-3) << c.gapMs;
    }
}

TEST(MidiSyncReader, TransportMessagesDriveTheTickCount)
{
    MidiSyncReader reader;
    reader.setPort("*");
    double t = sendTicks(reader, 5, 20.0, 1000.0);
    EXPECT_EQ(reader.getClockTicks(), 0) << "ticks do not count before start";
    EXPECT_FALSE(reader.isRunning());

    reader.handleMessage(juce::MidiMessage::midiStart(), t);
    EXPECT_TRUE(reader.isRunning());
    t = sendTicks(reader, 48, 20.0, t);
    EXPECT_EQ(reader.getClockTicks(), 48);

    reader.handleMessage(juce::MidiMessage::midiStop(), t);
    t = sendTicks(reader, 10, 20.0, t);
    EXPECT_FALSE(reader.isRunning());
    EXPECT_EQ(reader.getClockTicks(), 48);

    // One step of the song position is a sixteenth, which is 6 clock ticks: 16 * 6 = 96. The
    // position is taken while the transport is stopped.
    reader.handleMessage(juce::MidiMessage::songPositionPointer(16), t);
    EXPECT_EQ(reader.getClockTicks(), 96) << "16 sixteenths are 4 beats";
    // The position is sent as two 7-bit bytes, low one first: 5 + 2 * 128 = 261 sixteenths, or
    // 1566 ticks. A reader that swapped the bytes or used only one would fail here.
    reader.handleMessage(raw({0xF2, 0x05, 0x02}), t);
    EXPECT_EQ(reader.getClockTicks(), (5 + 2 * 128) * 6);

    reader.handleMessage(juce::MidiMessage::midiContinue(), t);
    EXPECT_TRUE(reader.isRunning());
    t = sendTicks(reader, 3, 20.0, t);
    EXPECT_EQ(reader.getClockTicks(), (5 + 2 * 128) * 6 + 3) << "continue keeps the position";

    reader.handleMessage(juce::MidiMessage::midiStart(), t);
    EXPECT_EQ(reader.getClockTicks(), 0) << "start counts from the top";

    reader.handleMessage(juce::MidiMessage::noteOn(1, 60, 0.5f), t);
    // The quarter frame is stamped 1 ms later than the messages before it, so an unchanged last
    // message time shows that it was dropped.
    reader.handleMessage(juce::MidiMessage::quarterFrame(7, 2), t + 1.0);
    EXPECT_EQ(reader.getClockTicks(), 0);
    EXPECT_EQ(reader.getLastMessageMs(), t) << "time code is not read in clock mode";
}

TEST(MidiSyncReader, NewPortSettingClearsTheClockButKeepsTheTimecodePosition)
{
    MidiSyncReader reader;
    reader.setPort("mtc:*");
    // A full frame for 1:02:03 and frame 10 at 25 frames per second: 3723 + 10 / 25 = 3723.4
    // seconds.
    reader.handleMessage(raw({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x0A, 0xF7}), 500.0);
    reader.setPort("*");
    reader.handleMessage(juce::MidiMessage::midiStart(), 1000.0);
    sendTicks(reader, 5, 20.0, 1000.0);

    reader.setPort("Other port");
    EXPECT_FALSE(reader.isRunning());
    EXPECT_EQ(reader.getClockTicks(), 0);
    // A last message time of 0 stands for nothing received since the port was set.
    EXPECT_EQ(reader.getLastMessageMs(), 0.0);
    EXPECT_FALSE(reader.isReceiving(1100.0));
    EXPECT_NEAR(reader.getMtcSeconds(), 3723.4, 1e-9);
}

struct QuarterFrameCase
{
    int hours, minutes, seconds, frames;
    int rateBits; // the two rate bits of quarter frame 7
    double expectedSeconds;
};

TEST(MidiSyncReader, QuarterFramesDecodeToSecondsTwoFramesAhead)
{
    // Eight quarter frames take two frames to arrive, so the position is two frames further on
    // than the digits sent. Frame 10 at 25 per second becomes 12 / 25, and frame 23 at 24 per
    // second becomes 25 / 24, carrying past the full second. Rate bits 0 to 3 stand for 24, 25,
    // 29.97 and 30.
    const QuarterFrameCase cases[] = {
        {1, 2, 3, 10, 1, 3723.0 + 12.0 / 25.0},
        {0, 0, 10, 0, 3, 10.0 + 2.0 / 30.0},
        {0, 59, 59, 23, 0, 3599.0 + 25.0 / 24.0},
        {23, 0, 0, 5, 2, 82800.0 + 7.0 / 29.97},
        {17, 30, 1, 29, 3, 17 * 3600.0 + 1801.0 + 31.0 / 30.0},
    };
    for (const auto& c : cases)
    {
        MidiSyncReader reader;
        reader.setPort("mtc:*");
        // Each value is sent low nibble first. The last piece shares its nibble: bit 0 is the high
        // bit of the hour and the rate sits above it. For 17 hours at rate 3, piece 6 is 1 and
        // piece 7 is 1 | 6 = 7.
        const int nibbles[8] = {
            c.frames & 15,  c.frames >> 4,  c.seconds & 15, c.seconds >> 4,
            c.minutes & 15, c.minutes >> 4, c.hours & 15,   ((c.hours >> 4) & 1) | (c.rateBits << 1)};
        for (int i = 0; i < 7; ++i)
            reader.handleMessage(juce::MidiMessage::quarterFrame(i, nibbles[i]), 100.0 + i);
        // The first seven pieces move the last message time on, but leave the position's own time
        // stamp at 0.
        EXPECT_EQ(reader.getMtcStampMs(), 0.0) << "nothing is assembled before quarter frame 7";
        EXPECT_EQ(reader.getLastMessageMs(), 106.0);

        reader.handleMessage(juce::MidiMessage::quarterFrame(7, nibbles[7]), 107.0);
        EXPECT_NEAR(reader.getMtcSeconds(), c.expectedSeconds, 1e-9) << c.hours << ":" << c.minutes;
        EXPECT_EQ(reader.getMtcStampMs(), 107.0);
    }
}

TEST(MidiSyncReader, FullFrameMessagesSetThePositionWithoutCountingAsReceiving)
{
    struct Case
    {
        std::initializer_list<int> bytes;
        bool taken;
        double expectedSeconds;
    };
    // The hour byte carries the rate above its five hour bits, so 0x60 | 2 is 2 hours at 30 frames
    // per second, and frame 15 adds 0.5 s. Unlike quarter frames, no two frames are added. The
    // refused rows are one byte short or differ in one header byte, and leave both position and
    // stamp at 0.
    const Case cases[] = {
        {{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x0A, 0xF7}, true, 3723.4},
        {{0xF0, 0x7F, 0x10, 0x01, 0x01, 0x60 | 2, 0x00, 0x00, 0x0F, 0xF7}, true, 7200.5},
        {{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x00, 0x00, 0x01, 0x0C, 0xF7}, true, 1.5},
        {{0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0xF7}, false, 0.0},
        {{0xF0, 0x7E, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x0A, 0xF7}, false, 0.0},
        {{0xF0, 0x7F, 0x7F, 0x01, 0x02, 0x21, 0x02, 0x03, 0x0A, 0xF7}, false, 0.0},
    };
    for (const auto& c : cases)
    {
        MidiSyncReader reader;
        reader.setPort("mtc:*");
        reader.handleMessage(raw(c.bytes), 250.0);
        EXPECT_NEAR(reader.getMtcSeconds(), c.expectedSeconds, 1e-9);
        EXPECT_EQ(reader.getMtcStampMs(), c.taken ? 250.0 : 0.0);
        // A single full frame only locates; as it leaves this time at 0, it cannot make the reader
        // look as if timecode were running.
        EXPECT_EQ(reader.getLastMessageMs(), 0.0);
    }

    MidiSyncReader clockMode;
    clockMode.setPort("*");
    clockMode.handleMessage(raw({0xF0, 0x7F, 0x7F, 0x01, 0x01, 0x21, 0x02, 0x03, 0x0A, 0xF7}), 250.0);
    EXPECT_EQ(clockMode.getMtcSeconds(), 0.0) << "time code is not read in clock mode";
}

TEST(MidiSyncReader, ReceivingEndsAfter500MsOfClockOr250MsOfTimecode)
{
    MidiSyncReader clock;
    clock.setPort("*");
    // Before the first message the reader is not receiving, even when asked about time 0, which
    // equals the initial last message time.
    EXPECT_FALSE(clock.isReceiving(0.0));
    clock.handleMessage(juce::MidiMessage::midiClock(), 1000.0);
    EXPECT_TRUE(clock.isReceiving(1000.0));
    EXPECT_TRUE(clock.isReceiving(1499.0));
    // The limit itself is outside: at exactly 500 ms the clock has ended, and at exactly 250 ms so
    // has the timecode below.
    EXPECT_FALSE(clock.isReceiving(1500.0));

    MidiSyncReader timecode;
    timecode.setPort("mtc:*");
    // One quarter frame is enough to count as receiving, although no position can be assembled
    // from it yet.
    timecode.handleMessage(juce::MidiMessage::quarterFrame(0, 0), 1000.0);
    EXPECT_TRUE(timecode.isReceiving(1249.0));
    EXPECT_FALSE(timecode.isReceiving(1250.0));
}

TEST(MidiSyncReader, LockNeedsAPortARunningClockOrTimecodeAndRecentMessages)
{
    struct Case
    {
        const char* setting;
        bool start;
        double checkAfterMs;
        bool locked;
    };
    // A clock must have been started, while timecode needs no start message. The late rows lie
    // just past each mode's limit, 600 against 500 ms and 300 against 250 ms. The rows without a
    // port stay unlocked although messages arrive.
    const Case cases[] = {
        {"*", true, 10.0, true},      {"*", false, 10.0, false},      {"*", true, 600.0, false},
        {"mtc:*", false, 10.0, true}, {"mtc:*", false, 300.0, false}, {"", true, 10.0, false},
        {"mtc:", false, 10.0, false},
    };
    for (const auto& c : cases)
    {
        MidiSyncReader reader;
        reader.setPort(c.setting);
        if (c.start)
            reader.handleMessage(juce::MidiMessage::midiStart(), 1000.0);
        reader.handleMessage(reader.isMtcMode() ? juce::MidiMessage::quarterFrame(0, 1)
                                                : juce::MidiMessage::midiClock(),
                             1000.0);
        EXPECT_EQ(reader.isLocked(1000.0 + c.checkAfterMs), c.locked) << c.setting << " " << c.checkAfterMs;
    }
}

TEST(MidiSyncReader, LiveClockIsTheHighResolutionCounterInMilliseconds)
{
    MidiSyncReader reader;
    // Readings taken before and after enclose the tested one, so the check holds however slowly
    // the machine runs.
    const double before = MidiSyncReader::nowMs();
    const double now = reader.millisecondClock();
    EXPECT_LE(before, now);
    EXPECT_LE(now, MidiSyncReader::nowMs());

    reader.setPort("*");
    reader.handleMessage(juce::MidiMessage::midiStart(), now);
    reader.handleMessage(juce::MidiMessage::midiClock(), now - 600.0);
    EXPECT_FALSE(reader.isLocked()) << "a tick 600 ms old is no longer received";
}

} // namespace

TEST(MidiSyncReader, ThePortTextsAreReadWholeWhileAnotherThreadSetsThem)
{
    // Guards against the port texts being written on the message thread while the MIDI side read them.
    MidiSyncReader reader;
    // The texts differ in length and include an empty one and a long one, so a half-written text
    // would match none of them.
    const juce::StringArray settings{"", "*", "mtc:*", "28-0", "mtc:Keystation 49 MIDI 1 with a long name"};
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            for (int i = 0; i < 20000; ++i)
                reader.setPort(settings[i % settings.size()]);
            done.store(true);
        });
    int bad = 0;
    while (!done.load())
    {
        // The two texts come from separate calls, and the writer may change the setting in
        // between. Each is therefore checked by itself, never as a pair.
        const auto setting = reader.getPortSetting();
        const auto name = reader.getPortName();
        if (!settings.contains(setting))
            ++bad;
        // In timecode mode the name comes without its prefix, so a name that is no setting by
        // itself must become one with the prefix put back.
        if (!settings.contains(name) && !settings.contains(MidiSyncReader::timecodePrefix + name))
            ++bad;
        // Handling a message while the port is being set makes the two threads meet in this call
        // as well.
        reader.handleMessage(juce::MidiMessage::midiClock(), 1.0);
    }
    // The writer must be joined before `writer` is destroyed, or std::thread ends the program.
    writer.join();
    EXPECT_EQ(bad, 0);
}
