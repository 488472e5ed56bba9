#include <gtest/gtest.h>

#include "engine/ResamplingFifo.h"
#include "support/SignalMeasure.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** Writes a stereo sine (the same on both sides) in blocks, continuing its phase from block to block. */
struct SineProducer
{
    double rate, hz;
    float amplitude = 0.5f;
    double phase = 0.0;
    std::vector<float> block;

    void writeBlock(ResamplingFifo& fifo, int frames)
    {
        block.resize((size_t) frames * 2);
        for (int i = 0; i < frames; ++i)
        {
            const float v = amplitude * (float) std::sin(phase);
            block[(size_t) i * 2] = block[(size_t) i * 2 + 1] = v;
            phase = std::fmod(phase + twoPi * hz / rate, twoPi);
        }
        fifo.write(block.data(), frames, 2);
    }
};

/** Writes frame numbers on the left (a ramp shows which source frame the consumer plays) and a
    constant on the right, or a sine when sineHz is set (what a listener hears, so that a jump in it
    shows as a click). */
struct RampProducer
{
    double next = 0.0;
    float constant = 0.25f;
    double sineHz = 0.0, phase = 0.0;
    std::vector<float> block;

    void writeBlock(ResamplingFifo& fifo, int frames)
    {
        block.resize((size_t) frames * 2);
        for (int i = 0; i < frames; ++i)
        {
            block[(size_t) i * 2] = (float) next;
            block[(size_t) i * 2 + 1] = sineHz > 0.0 ? 0.5f * (float) std::sin(phase) : constant;
            next += 1.0;
            phase = std::fmod(phase + twoPi * sineHz / 48000.0, twoPi);
        }
        fifo.write(block.data(), frames, 2);
    }
};

struct Reader
{
    std::vector<float> left, right;
    explicit Reader(int frames) : left((size_t) frames), right((size_t) frames) {}
    void read(ResamplingFifo& fifo, double rate = 48000.0)
    {
        fifo.read(left.data(), right.data(), (int) left.size(), rate);
    }
    int size() const { return (int) left.size(); }
};

/** A producer and a consumer on two independent clocks, interleaved by their block times. */
struct TwoClocks
{
    double writerRate = 48000.0;
    int writerBlock = 480;
    double readerClock = 48000.0;   // how fast the consumer's device really runs
    double readerNominal = 48000.0; // the rate the consumer believes it runs at
    int readerBlock = 512;
    double toneHz = 1000.0;

    /** Runs for the given seconds; calls afterRead with the consumer's block after every read. */
    void run(ResamplingFifo& fifo, double seconds, const std::function<void(const Reader&)>& afterRead) const
    {
        fifo.sourceRate = writerRate;
        SineProducer producer{writerRate, toneHz};
        Reader reader(readerBlock);
        const double writePeriod = writerBlock / writerRate, readPeriod = readerBlock / readerClock;
        double nextWrite = 0.0, nextRead = 0.0;
        while (nextRead < seconds)
        {
            if (nextWrite <= nextRead)
            {
                producer.writeBlock(fifo, writerBlock);
                nextWrite += writePeriod;
            }
            else
            {
                reader.read(fifo, readerNominal);
                afterRead(reader);
                nextRead += readPeriod;
            }
        }
    }
};

TEST(ResamplingFifo, ReadsSilenceUntilTheTargetIsBuffered)
{
    struct Case
    {
        int readFrames, target;
    };
    for (const auto& c : {Case{64, 1024}, Case{256, 1024}, Case{512, 1536}, Case{1000, 3000}})
    {
        ResamplingFifo fifo;
        const std::vector<float> ones((size_t) c.target * 2, 1.0f);
        Reader reader(c.readFrames);

        fifo.write(ones.data(), c.target - 1, 2);
        reader.read(fifo);
        EXPECT_EQ(SignalMeasure::rms(reader.left.data(), reader.size()), 0.0) << c.readFrames;
        EXPECT_FALSE(fifo.isPrimed());

        fifo.write(ones.data(), 1, 2);
        reader.read(fifo);
        EXPECT_TRUE(fifo.isPrimed()) << c.readFrames;
        EXPECT_NEAR(reader.left[(size_t) reader.size() - 1], 1.0f, 1e-5f);
    }
}

TEST(ResamplingFifo, EqualRatesDelayByTheTargetWithUnitGain)
{
    ResamplingFifo fifo;
    RampProducer producer;
    Reader reader(256);
    int outputFrame = 0, checked = 0;
    for (int block = 0; block < 200; ++block)
    {
        reader.read(fifo);
        producer.writeBlock(fifo, 256);
        for (int i = 0; i < reader.size(); ++i, ++outputFrame)
        {
            if (outputFrame < 1024)
            {
                ASSERT_EQ(reader.left[(size_t) i], 0.0f);
                continue;
            }
            if (outputFrame < 1024 + 8)
                continue; // the filter still reaches back before the first written frame
            // The filter passes a ramp unchanged, so the value names the source frame being played.
            ASSERT_NEAR(reader.left[(size_t) i], outputFrame - 1024.0f, 0.02f) << outputFrame;
            ASSERT_NEAR(reader.right[(size_t) i], 0.25f, 1e-6f) << outputFrame;
            ++checked;
        }
    }
    EXPECT_GT(checked, 40000);
}

TEST(ResamplingFifo, DriftingClocksKeepTheFillBoundedAndTheToneInTune)
{
    struct Case
    {
        const char* what;
        double writerRate, readerClock, readerNominal;
    };
    const Case cases[] = {
        {"consumer clock 0.05 % fast", 48000.0, 48000.0 * 1.0005, 48000.0},
        {"consumer clock 0.05 % slow", 48000.0, 48000.0 / 1.0005, 48000.0},
        {"known rates 48000 to 48024", 48000.0, 48000.0 * 1.0005, 48000.0 * 1.0005},
        {"44100 into a fast 48000 clock", 44100.0, 48000.0 * 1.0005, 48000.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResamplingFifo fifo;
        TwoClocks clocks;
        clocks.writerRate = c.writerRate;
        clocks.writerBlock = (int) std::round(c.writerRate / 100.0);
        clocks.readerClock = c.readerClock;
        clocks.readerNominal = c.readerNominal;

        const double target = 3.0 * clocks.readerBlock;
        std::vector<float> out;
        std::vector<double> fill;
        bool dropped = false;
        clocks.run(fifo, 60.0,
                   [&](const Reader& r)
                   {
                       if (!fill.empty() && !fifo.isPrimed())
                           dropped = true;
                       if (fifo.isPrimed())
                       {
                           fill.push_back(fifo.bufferedFrames());
                           out.insert(out.end(), r.left.begin(), r.left.end());
                       }
                   });

        ASSERT_FALSE(dropped) << "the consumer ran dry";
        ASSERT_GT(out.size(), (size_t) (59.0 * c.readerClock));

        double worst = 0.0;
        for (double f : fill)
            worst = std::max(worst, std::abs(f - target));
        EXPECT_LT(worst, 1200.0) << "the fill level wandered from the target";

        // Settled: the last two ten-second spans hold the same average fill.
        auto meanFill = [&](size_t from, size_t to)
        {
            double s = 0.0;
            for (size_t i = from; i < to; ++i)
                s += fill[i];
            return s / (double) (to - from);
        };
        const size_t n = fill.size(), span = n / 6;
        EXPECT_NEAR(meanFill(n - 2 * span, n - span), meanFill(n - span, n), 20.0);

        // The tone measured in the consumer's real time, in five-second windows.
        const size_t window = (size_t) (5.0 * c.readerClock);
        for (size_t from = 0; from + window <= out.size(); from += window)
        {
            const double hz = SignalMeasure::frequency(out, from, from + window, c.readerClock);
            EXPECT_NEAR(hz, 1000.0, 1.0) << "window at " << from / c.readerClock << " s";
        }
        EXPECT_NEAR(SignalMeasure::toDb(SignalMeasure::rms(out, 0, out.size()) / (0.5 / std::sqrt(2.0))), 0.0,
                    0.05);
    }
}

TEST(ResamplingFifo, ConversionKeepsThePassbandAndRemovesAliases)
{
    struct Case
    {
        double writerRate, readerRate, toneHz;
        double minGainDb, maxGainDb; // output level against the input's
    };
    const Case cases[] = {
        {44100.0, 48000.0, 1000.0, -0.05, 0.05},    {44100.0, 48000.0, 10000.0, -0.1, 0.05},
        {52800.0, 48000.0, 1000.0, -0.05, 0.05},    {96000.0, 48000.0, 1000.0, -0.05, 0.05},
        {96000.0, 48000.0, 30000.0, -300.0, -80.0}, {96000.0, 48000.0, 40000.0, -300.0, -80.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.writerRate << " -> " << c.readerRate << " at " << c.toneHz << " Hz");
        ResamplingFifo fifo;
        TwoClocks clocks;
        clocks.writerRate = c.writerRate;
        clocks.writerBlock = (int) std::round(c.writerRate / 100.0);
        clocks.readerClock = clocks.readerNominal = c.readerRate;
        clocks.toneHz = c.toneHz;

        std::vector<float> out;
        clocks.run(fifo, 3.0,
                   [&](const Reader& r)
                   {
                       if (fifo.isPrimed())
                           out.insert(out.end(), r.left.begin(), r.left.end());
                   });
        const size_t settle = (size_t) (0.5 * c.readerRate);
        const double gainDb =
            SignalMeasure::toDb(SignalMeasure::rms(out, settle, out.size()) / (0.5 / std::sqrt(2.0)));
        EXPECT_GE(gainDb, c.minGainDb);
        EXPECT_LE(gainDb, c.maxGainDb);
        if (c.maxGainDb > -1.0)
            EXPECT_NEAR(SignalMeasure::frequency(out, settle, out.size(), c.readerRate), c.toneHz,
                        c.toneHz * 1e-3);
    }
}

TEST(ResamplingFifo, StoppedProducerIsPlayedOutThenSilenceMidBlock)
{
    ResamplingFifo fifo;
    const std::vector<float> ones(4096 * 2, 1.0f);
    fifo.write(ones.data(), 2048, 2);

    Reader reader(256);
    int played = 0, blocksWithSilenceStart = 0;
    bool silent = false;
    for (int block = 0; block < 8; ++block)
    {
        reader.read(fifo);
        for (int i = 0; i < reader.size(); ++i)
        {
            if (!silent && reader.left[(size_t) i] == 0.0f)
            {
                silent = true;
                if (i > 0)
                    ++blocksWithSilenceStart;
            }
            if (silent)
                ASSERT_EQ(reader.left[(size_t) i], 0.0f) << "silence stays once the buffer ran dry";
            else
            {
                ASSERT_NEAR(reader.left[(size_t) i], 1.0f, 1e-5f);
                ++played;
            }
        }
    }
    EXPECT_EQ(blocksWithSilenceStart, 1) << "the silence begins inside a block";
    EXPECT_GE(played, 1024 - 16) << "the buffered frames are played out, bar the filter's reach";
    EXPECT_LE(played, 1024);
    EXPECT_FALSE(fifo.isPrimed());

    // It starts again only once a full target has arrived after it ran dry.
    fifo.write(ones.data(), 1023, 2);
    reader.read(fifo);
    EXPECT_EQ(SignalMeasure::rms(reader.left.data(), reader.size()), 0.0);
    fifo.write(ones.data(), 1, 2);
    reader.read(fifo);
    EXPECT_TRUE(fifo.isPrimed());
    EXPECT_NEAR(reader.left[0], 1.0f, 1e-5f);
}

TEST(ResamplingFifo, StalledConsumerJumpsBackBehindTheNewestFrame)
{
    struct Case
    {
        int stalledFrames;
        bool jumps;
    };
    for (const auto& c : {Case{30000, true}, Case{20000, false}})
    {
        ResamplingFifo fifo;
        RampProducer producer;
        Reader reader(256);
        for (int block = 0; block < 10; ++block)
        {
            reader.read(fifo);
            producer.writeBlock(fifo, 256);
        }
        const float lastPlayed = reader.left[255];

        producer.writeBlock(fifo, c.stalledFrames);
        reader.read(fifo);
        const float expected = c.jumps ? (float) fifo.writeCount() - 1024.0f : lastPlayed + 1.0f;
        // A stall shorter than the limit is caught up by the drift correction, slowly.
        EXPECT_NEAR(reader.left[0], expected, c.jumps ? 0.05f : 0.5f) << c.stalledFrames;
    }
}

TEST(ResamplingFifo, NewGenerationBuffersAgainFromTheTarget)
{
    ResamplingFifo fifo;
    RampProducer producer;
    Reader reader(256);
    for (int block = 0; block < 10; ++block)
    {
        reader.read(fifo);
        producer.writeBlock(fifo, 256);
    }
    producer.writeBlock(fifo, 5000); // the consumer now lags well beyond its target
    reader.read(fifo);
    EXPECT_LT(reader.left[0], (float) fifo.writeCount() - 5000.0f)
        << "without a new stream it keeps its place";

    fifo.startStream(48000.0);
    producer.writeBlock(fifo, 256);
    reader.read(fifo);
    EXPECT_NEAR(reader.left[0], (float) fifo.writeCount() - 1024.0f, 0.05f);
}

// Guards against streams of one producer that prime while it catches up after a stall (one before the
// burst, one after) playing blocks apart for seconds, as the outputs of one mix would.
TEST(ResamplingFifo, StreamsOfOneProducerPrimedDuringItsCatchUpPlayTheSameFrames)
{
    struct Case
    {
        const char* what;
        int stalledCycles; // consumer cycles without a write
        bool restart;      // the producer starts new streams before it catches up
        int seenByFirst;   // blocks of the catch-up written before the first consumer reads
    };
    const Case cases[] = {
        {"late by three blocks at a new stream", 3, true, 0},
        {"late by three blocks at a new stream, one written", 3, true, 1},
        {"run dry, primed again part way through the burst", 6, false, 5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResamplingFifo first, second;
        RampProducer toFirst, toSecond;
        Reader fromFirst(256), fromSecond(256);
        const auto write = [&](int frames)
        {
            toFirst.writeBlock(first, frames);
            toSecond.writeBlock(second, frames);
        };
        const auto readBoth = [&]
        {
            fromFirst.read(first);
            fromSecond.read(second);
        };
        for (int cycle = 0; cycle < 40; ++cycle)
        {
            write(256);
            readBoth();
        }
        for (int cycle = 0; cycle < c.stalledCycles; ++cycle)
            readBoth();
        if (c.restart)
        {
            first.startStream(48000.0);
            second.startStream(48000.0);
        }
        const int owed = c.stalledCycles + 1;
        write(256 * c.seenByFirst);
        fromFirst.read(first);
        write(256 * (owed - c.seenByFirst));
        fromSecond.read(second);

        for (int cycle = 0; cycle < 40; ++cycle)
        {
            write(256);
            readBoth();
        }
        ASSERT_TRUE(first.isPrimed() && second.isPrimed());
        // The ramp names the source frame each plays: the same frame at the same moment.
        EXPECT_GT(fromFirst.left[0], 10000.0f);
        for (int i = 0; i < 256; i += 51)
            EXPECT_NEAR(fromFirst.left[(size_t) i], fromSecond.left[(size_t) i], 1.0f) << i;
    }
}

// Guards against a consumer whose device skipped cycles playing blocks behind the other streams of its
// producer for the seconds the drift correction takes to win them back.
TEST(ResamplingFifo, AConsumerThatMissedDeviceCyclesComesBackOntoTheProducersLineWithoutAClick)
{
    struct Case
    {
        int block, missedCycles;
    };
    for (const auto& c : {Case{256, 3}, Case{256, 6}, Case{256, 20}, Case{512, 4}})
    {
        SCOPED_TRACE(testing::Message() << c.missedCycles << " cycles of " << c.block << " missed");
        ResamplingFifo onTime, missing;
        RampProducer toOnTime, toMissing;
        toOnTime.sineHz = toMissing.sineHz = 1000.0;
        Reader fromOnTime(c.block), fromMissing(c.block);
        std::vector<float> heard; // what the consumer that missed plays, cycle after cycle
        const auto cycle = [&](bool missed)
        {
            toOnTime.writeBlock(onTime, c.block);
            toMissing.writeBlock(missing, c.block);
            fromOnTime.read(onTime);
            if (missed)
                return;
            fromMissing.read(missing);
            if (missing.isPrimed())
                heard.insert(heard.end(), fromMissing.right.begin(), fromMissing.right.end());
        };
        for (int n = 0; n < 100; ++n)
            cycle(false);
        ASSERT_NEAR(fromMissing.left[0], fromOnTime.left[0], 1.0f) << "in step before the miss";
        for (int n = 0; n < c.missedCycles; ++n)
            cycle(true);
        cycle(false);
        EXPECT_NEAR(fromOnTime.left[0] - fromMissing.left[0], (float) (c.missedCycles * c.block), 1.0f)
            << "behind by the cycles it missed";

        // Back on the line within a fifth of a second, and there it stays.
        const int within = 48000 / 5 / c.block;
        int sinceBack = -1;
        for (int n = 0; n < 3 * within; ++n)
        {
            cycle(false);
            const bool inStep = std::abs(fromMissing.left[0] - fromOnTime.left[0]) <= 1.0f &&
                                std::abs(fromMissing.left[(size_t) c.block - 1] -
                                         fromOnTime.left[(size_t) c.block - 1]) <= 1.0f;
            if (sinceBack < 0 && inStep)
                sinceBack = n;
            if (sinceBack >= 0)
                ASSERT_TRUE(inStep) << "left the line again " << n << " cycles after the miss";
        }
        ASSERT_GE(sinceBack, 0) << "never came back onto the line";
        EXPECT_LE(sinceBack, within);

        // The sine never steps by more than its own slope and the fade's share of a swing.
        float steepest = 0.0f;
        for (size_t i = 1; i < heard.size(); ++i)
            steepest = std::max(steepest, std::abs(heard[i] - heard[i - 1]));
        const float slope = (float) (0.5 * twoPi * 1000.0 / 48000.0);
        EXPECT_LT(steepest, slope + 2.0f * 0.5f / ResamplingFifo::fadeFrames + 0.002f);
    }
}

// Guards against the watch for missed device time taking the slow slide of drifting clocks, or a write
// that now lands before a read instead of after it, for a miss.
TEST(ResamplingFifo, DriftingClocksAreResampledWithoutMovesOntoTheLine)
{
    struct Case
    {
        const char* what;
        int writerBlock, readerBlock;
        double readerClock;
    };
    const Case cases[] = {
        {"blocks of 480 and 512, consumer 0.05 % fast", 480, 512, 48000.0 * 1.0005},
        {"blocks of 480 and 512, consumer 0.05 % slow", 480, 512, 48000.0 / 1.0005},
        {"blocks of 256, consumer 0.2 % fast", 256, 256, 48000.0 * 1.002},
        {"blocks of 256, consumer 0.2 % slow", 256, 256, 48000.0 / 1.002},
        {"blocks of 64 and 1024, consumer 0.1 % fast", 64, 1024, 48000.0 * 1.001},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResamplingFifo fifo;
        RampProducer producer;
        producer.sineHz = 1000.0;
        Reader reader(c.readerBlock);
        const double writePeriod = c.writerBlock / 48000.0, readPeriod = c.readerBlock / c.readerClock;
        double nextWrite = 0.0, nextRead = 0.0;
        float previous = -1.0f;
        double steepest = 0.0, slowest = 2.0;
        // Ten seconds: frame numbers stay exact enough in a float, and the writes of the faster cases
        // slide past the reads several times.
        while (nextRead < 10.0)
        {
            if (nextWrite <= nextRead)
            {
                producer.writeBlock(fifo, c.writerBlock);
                nextWrite += writePeriod;
                continue;
            }
            reader.read(fifo);
            nextRead += readPeriod;
            ASSERT_TRUE(fifo.isPrimed() || previous < 0.0f) << "ran dry at " << nextRead << " s";
            for (int i = 0; i < reader.size(); ++i)
            {
                const float frame = reader.left[(size_t) i];
                // The first second holds the priming and its settling.
                if (nextRead > 1.0 && previous >= 0.0f)
                {
                    steepest = std::max(steepest, (double) (frame - previous));
                    slowest = std::min(slowest, (double) (frame - previous));
                }
                previous = fifo.isPrimed() ? frame : -1.0f;
            }
        }
        // Each output frame plays the next source frame but for the correction of at most 0.4 % and the
        // float rounding of frame numbers this large; a move of a write and a read faded over 256
        // frames would step by 3 at least.
        EXPECT_LT(steepest, 1.5) << "the consumer moved forward";
        EXPECT_GT(slowest, 0.5);
    }
}

TEST(ResamplingFifo, WriteTakesBothSidesFromMonoAndTheFirstTwoOfMoreChannels)
{
    // Channel c of frame i holds 1000 c + i, so the sides show both the channel and the frame they took.
    struct Case
    {
        int channels;
        float rightMinusLeft;
    };
    for (const auto& c : {Case{1, 0.0f}, Case{2, 1000.0f}, Case{6, 1000.0f}})
    {
        ResamplingFifo fifo;
        std::vector<float> samples;
        for (int i = 0; i < 2048; ++i)
            for (int ch = 0; ch < c.channels; ++ch)
                samples.push_back(1000.0f * ch + (float) i);
        EXPECT_EQ(fifo.write(samples.data(), 2048, c.channels), 2048u);

        Reader reader(256);
        reader.read(fifo);
        EXPECT_NEAR(reader.left[100], 1024.0f + 100.0f, 0.01f) << c.channels;
        EXPECT_NEAR(reader.right[100] - reader.left[100], c.rightMinusLeft, 0.01f) << c.channels;
    }
}

TEST(ResamplingFifo, TableTapsFollowTheRatioBounds)
{
    struct Case
    {
        double ratio;
        int taps;
    };
    for (const auto& c : {Case{0.5, 16}, Case{1.0, 16}, Case{1.0001, 24}, Case{1.1, 24}, Case{1.2, 24},
                          Case{1.2001, 48}, Case{2.0, 48}, Case{8.0, 48}})
        EXPECT_EQ(ResamplingFifo::sincTable(c.ratio).taps, c.taps) << c.ratio;
}

TEST(ResamplingFifo, ProducerWithoutARateGivesSilence)
{
    // Guards against a zero source rate freezing the consumer on one frame.
    ResamplingFifo fifo;
    fifo.sourceRate = 0.0;
    const std::vector<float> ones(4096 * 2, 1.0f);
    fifo.write(ones.data(), 4096, 2);
    Reader reader(256);
    reader.read(fifo);
    EXPECT_EQ(SignalMeasure::rms(reader.left.data(), reader.size()), 0.0);
}

// Guards against a consumer that the producer laps while it reads playing old and new frames mixed.
TEST(ResamplingFifo, ConsumerLappedWhileReadingPlaysSilenceInsteadOfMixedFrames)
{
    // The producer writes from inside the read, after the consumer took its place and before it loads a
    // frame, as a producer a ring ahead of a held-up consumer does. A long block at the widest ratio reads
    // most of the ring, so that a little more than the room before its oldest frame already laps it.
    constexpr double sourceRate = 105600.0, step = sourceRate / 48000.0;
    constexpr int blockFrames = 8192, before = 40000;
    constexpr int target = 3 * blockFrames; // where the consumer primes behind the newest frame
    constexpr int room = ResamplingFifo::ringFrames - target;
    // What a block played: silence, or a clean ramp of frame numbers from firstFrame on, or neither.
    const auto hear = [](const Reader& reader, double firstFrame) -> std::string
    {
        int sounding = 0;
        bool clean = std::abs(reader.left[0] - (float) firstFrame) <= 1.0f;
        for (size_t i = 0; i < (size_t) reader.size(); ++i)
        {
            if (reader.left[i] == 0.0f && reader.right[i] == 0.0f)
                continue;
            ++sounding;
            if (i > 0 && std::abs(reader.left[i] - reader.left[i - 1] - (float) step) > 1.0f)
                clean = false;
            if (std::abs(reader.right[i] - 0.25f) > 1e-3f)
                clean = false;
        }
        if (sounding == 0)
            return "silence";
        return sounding == reader.size() && clean ? "ramp" : "mixed";
    };
    struct Case
    {
        int writtenWhileReading;
        bool laps;
    };
    // Short of the room, past it (the oldest frames new, the rest old) and a whole ring past it (every
    // frame new, a clean ramp of the wrong frames).
    for (const auto& c : {Case{0, false}, Case{room - 64, false}, Case{room + 64, true}, Case{2 * room, true},
                          Case{ResamplingFifo::ringFrames + 4096, true}})
    {
        SCOPED_TRACE(c.writtenWhileReading);
        ResamplingFifo fifo;
        fifo.sourceRate = sourceRate;
        RampProducer producer;
        producer.writeBlock(fifo, before);
        Reader reader(blockFrames);
        fifo.positionTakenHook = [&] { producer.writeBlock(fifo, c.writtenWhileReading); };
        reader.read(fifo, 48000.0);
        fifo.positionTakenHook = nullptr;
        ASSERT_TRUE(fifo.isPrimed());
        EXPECT_EQ(hear(reader, before - target), c.laps ? "silence" : "ramp");
        if (!c.laps)
            continue;
        // A lapped consumer has stalled: it plays on from behind the newest frame.
        reader.read(fifo, 48000.0);
        EXPECT_EQ(hear(reader, before + c.writtenWhileReading - target), "ramp");
    }
}
} // namespace
