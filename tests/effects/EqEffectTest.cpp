#include <gtest/gtest.h>

#include "effects/dynamics-eq/EqEffect.h"
#include "effects/framework/CaptureRing.h"
#include "effects/framework/EffectLevels.h"
#include "effects/framework/EqSectionDesign.h"
#include "platform/CpuFeatures.h"
#include "support/ReportedPeaks.h"
#include "support/Signals.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
constexpr int block = 128;

std::vector<float> runBlocks(InsertEffect& fx, std::vector<float> left)
{
    auto right = left;
    for (int i = 0; i < (int) left.size(); i += block)
        fx.run(left.data() + i, right.data() + i, nullptr, nullptr, std::min(block, (int) left.size() - i));
    return left;
}

std::unique_ptr<InsertEffect> preparedEq(double rate = 48000.0)
{
    auto fx = makeEqEffect();
    fx->prepare(rate, block);
    return fx;
}

/** Gain in dB that the EQ applies to a steady sine, measured after it settled. */
double measuredGainDb(InsertEffect& fx, double frequency, double rate = 48000.0)
{
    fx.reset();
    const int n = (int) rate; // one second
    const auto out = runBlocks(fx, Signals::sine(frequency, rate, n, 0.25f));
    return Signals::db(Signals::amplitudeAt(out, frequency, rate, n / 2, n / 2) / 0.25);
}

void setBand(InsertEffect& fx, int band, float frequency, float gainDb, float q, float shape)
{
    const int base = EqLayout::bandBase[band];
    fx.setParam(base, 1.0f);
    fx.setParam(base + 1, frequency);
    fx.setParam(base + 2, gainDb);
    fx.setParam(base + 3, q);
    fx.setParam(EqLayout::shapeIndex[band], shape);
}

void allBandsFlat(InsertEffect& fx)
{
    for (int band = 0; band < 6; ++band)
        fx.setParam(EqLayout::bandBase[band] + 2, 0.0f);
}
} // namespace

TEST(EqEffect, DefaultsAreTransparentAndStillFeedTheAnalyser)
{
    auto fx = preparedEq();
    const auto noise = Signals::noise(4096, 0.5f);
    EXPECT_EQ(runBlocks(*fx, noise), noise);
    float captured[256];
    ASSERT_TRUE(fx->readCapture(captured, 256));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(captured[i], noise[(size_t) (4096 - 256 + i)]);
}

TEST(EqEffect, TheAnalyserSeesTheOutputWhetherOrNotADisplayReads)
{
    // Guards against a ring fed only while read: a display opening late showed silence at first.
    constexpr double rate = 48000.0, frequency = 1000.0;
    const int length = 192 * block;
    for (const bool mono : {false, true})
        for (const bool displayOpen : {false, true})
        {
            SCOPED_TRACE(testing::Message()
                         << (mono ? "mono" : "stereo") << (displayOpen ? ", display open" : ""));
            auto fx = preparedEq(rate);
            setBand(*fx, 2, 1000.0f, 6.0f, 1.0f, 0.0f);
            auto out = Signals::sine(frequency, rate, length, 0.25f);
            auto right = out;
            std::vector<float> frame(4096);
            for (int i = 0; i < length; i += block)
            {
                if (displayOpen)
                    ASSERT_TRUE(fx->readCapture(frame.data(), 4096)); // a display refreshing every block
                if (mono)
                    fx->runMono(out.data() + i, block);
                else
                    fx->run(out.data() + i, right.data() + i, nullptr, nullptr, block);
            }
            const double outAmplitude = Signals::amplitudeAt(out, frequency, rate, length - 4096, 4096);
            EXPECT_NEAR(Signals::db(outAmplitude / 0.25), 6.0, 0.1);

            ASSERT_TRUE(fx->readCapture(frame.data(), 4096));
            EXPECT_NEAR(Signals::amplitudeAt(frame, frequency, rate, 0, 4096), outAmplitude, 1.0e-4);
            EXPECT_EQ(frame.back(), out.back());
        }
}

TEST(EqEffect, AnAnalyserReadingBesideTheAudioThreadSeesWholeSamplesOfTheSineInOrder)
{
    // The EQ feeds its ring on one thread while an analyser reads it on another, as the editor's timer
    // does: every read must be a stretch of the mean of the two output channels, whole samples in their
    // order, ending where some block ended while the read ran (at most its oldest samples silent, where
    // the writer lapped a reader that fell far behind), and its level must be the sine's.
    // Whole cycles of both sines in a power of two, so the programme loops without a seam and its place
    // follows from the ring's position even after that wraps its 32 bits.
    constexpr int period = 1 << 16;
    constexpr double rate = 48000.0, frequency = 1361 * rate / period;
    constexpr int count = 4096, reads = 3000;
    const auto left = Signals::sine(frequency, rate, period, 0.5f, 0.3),
               right = Signals::sine(frequency, rate, period, 0.3f, 1.1);
    std::vector<float> mean((size_t) period);
    for (int i = 0; i < period; ++i)
        mean[(size_t) i] = (left[(size_t) i] + right[(size_t) i]) * 0.5f;
    const double meanLevel = Signals::amplitudeAt(mean, frequency, rate, 0, period);

    auto fx = preparedEq(rate);
    // The position starts a few blocks' worth of milliseconds before it wraps its 32 bits, so reads meet
    // the wrap too; a whole number of programme loops, so the programme's place stays the position's.
    const std::uint32_t start = 0u - (std::uint32_t) period * 64u;
    fx->captureWrite.store(start);
    std::atomic<bool> done{false};
    std::thread audio(
        [&]
        {
            std::vector<float> l((size_t) block), r((size_t) block);
            for (int at = 0; !done.load(std::memory_order_relaxed); at = (at + block) % period)
            {
                std::copy_n(left.begin() + at, block, l.begin());
                std::copy_n(right.begin() + at, block, r.begin());
                fx->run(l.data(), r.data(), nullptr, nullptr, block);
            }
        });
    // Stops the writer however the test ends.
    struct Stop
    {
        std::atomic<bool>& done;
        std::thread& writer;
        ~Stop()
        {
            done = true;
            if (writer.joinable())
                writer.join();
        }
    } stop{done, audio};
    // The ring filled once, so every read meets the writer at work.
    while (fx->captureWrite.load() - start < 2u * InsertEffect::captureLength)
        std::this_thread::yield();

    std::vector<float> frame((size_t) count);
    int faults = 0, levelled = 0;
    for (int read = 0; read < reads && faults == 0; ++read)
    {
        const std::uint32_t before = fx->captureWrite.load(std::memory_order_acquire);
        ASSERT_TRUE(fx->readCapture(frame.data(), count));
        const std::uint32_t after = fx->captureWrite.load(std::memory_order_acquire);
        int silent = 0;
        while (silent < count && frame[(size_t) silent] == 0.0f)
            ++silent;
        // The stretch ends at a block's end published between the two looks at the position.
        bool found = false;
        for (std::uint32_t since = 0; since <= after - before && !found; since += (std::uint32_t) block)
        {
            const std::uint32_t end = before + since;
            bool same = true;
            for (int i = silent; i < count && same; ++i)
                same = frame[(size_t) i] == mean[(size_t) ((end - (std::uint32_t)(count - i)) % period)];
            found = same;
        }
        if (!found)
        {
            ADD_FAILURE() << "read " << read << " is no stretch of the programme ending between " << before
                          << " and " << after << " (" << silent << " silent samples first)";
            ++faults;
            continue;
        }
        if (silent == 0)
        {
            std::vector<float> heard(frame);
            EXPECT_NEAR(Signals::db(Signals::amplitudeAt(heard, frequency, rate, 0, count) / meanLevel), 0.0,
                        0.05);
            EXPECT_NEAR(Signals::db(Signals::rms(heard, 0, count) * std::sqrt(2.0) / meanLevel), 0.0, 0.05);
            ++levelled;
        }
    }
    done = true;
    audio.join();
    EXPECT_GT(levelled, reads / 2) << "most reads see a whole window of sound";

    // With the writer stopped a read ends on the last block out.
    ASSERT_TRUE(fx->readCapture(frame.data(), count));
    const std::uint32_t end = fx->captureWrite.load();
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(frame[(size_t) i], mean[(size_t) ((end - (std::uint32_t)(count - i)) % period)]);
}

TEST(EqEffect, TheOutGainAndTheAnalyserFeedShareOnePassAndKeepEveryBit)
{
    // The output gain and the feed of the ring run as one pass: the output is still the filtered
    // block times the gain, scaled once also where one channel stands for two, and the ring holds the
    // mean of the two output channels, the front of a block longer than the ring left out.
    constexpr int ring = InsertEffect::captureLength;
    struct Case
    {
        bool mono;
        float gainDb;
        int blockSize;
    };
    const bool wideBefore = CpuFeatures::wideKernels();
    for (const bool wide : {false, true})
        for (const auto c :
             {Case{false, 0.0f, 128}, Case{false, 4.5f, 128}, Case{true, 4.5f, 128}, Case{true, 0.0f, 77},
              Case{false, -7.0f, 77}, Case{false, 4.5f, ring + 300}, Case{true, 4.5f, ring + 300}})
        {
            // Both forms of the pass, where the processor has the wide one.
            CpuFeatures::allowWideKernels(wide);
            SCOPED_TRACE(testing::Message()
                         << (c.mono ? "mono" : "stereo") << ", " << c.gainDb << " dB, blocks of "
                         << c.blockSize << (wide ? ", wide pass" : ", baseline pass"));
            const int length = 2 * ring + 3 * c.blockSize;
            auto flat = preparedEq(), scaled = preparedEq();
            for (auto* fx : {flat.get(), scaled.get()})
                setBand(*fx, 3, 2500.0f, 5.0f, 1.5f, 0.0f);
            scaled->setParam(EqLayout::outGainIndex, c.gainDb);
            const float gain = std::pow(10.0f, c.gainDb / 20.0f);

            auto flatLeft = Signals::noise(length, 0.4f, 11), flatRight = Signals::noise(length, 0.4f, 12);
            auto left = flatLeft, right = flatRight;
            for (int i = 0; i < length; i += c.blockSize)
            {
                const int n = std::min(c.blockSize, length - i);
                if (c.mono)
                {
                    flat->runMono(flatLeft.data() + i, n);
                    scaled->runMono(left.data() + i, n);
                }
                else
                {
                    flat->run(flatLeft.data() + i, flatRight.data() + i, nullptr, nullptr, n);
                    scaled->run(left.data() + i, right.data() + i, nullptr, nullptr, n);
                }
            }
            int wrongOutput = 0, wrongCapture = 0;
            for (int i = 0; i < length; ++i)
            {
                wrongOutput += left[(size_t) i] != flatLeft[(size_t) i] * gain ? 1 : 0;
                if (!c.mono)
                    wrongOutput += right[(size_t) i] != flatRight[(size_t) i] * gain ? 1 : 0;
            }
            std::vector<float> captured((size_t) ring);
            ASSERT_TRUE(scaled->readCapture(captured.data(), ring));
            for (int i = 0; i < ring; ++i)
            {
                const auto at = (size_t) (length - ring + i);
                const float mean = c.mono ? left[at] : (left[at] + right[at]) * 0.5f;
                wrongCapture += captured[(size_t) i] != mean ? 1 : 0;
            }
            EXPECT_EQ(wrongOutput, 0);
            EXPECT_EQ(wrongCapture, 0);
            EXPECT_GT(Signals::rms(captured, 0, ring), 0.03) << "the ring holds the music";
        }
    CpuFeatures::allowWideKernels(wideBefore);
}

TEST(EqEffect, TheMetersReadTheOutputPeaksTheLastPassMeasured)
{
    // The last pass measures the output peaks for the meters, so the block is not scanned again: each
    // block's held peaks, the mono run's peak and its finite flag must be what a scan of the output gives,
    // for blocks of any length, with and without a ring, in both forms of the pass, and for a block that
    // turns infinite or NaN.
    constexpr int ring = InsertEffect::captureLength;
    struct Case
    {
        bool mono, withRing;
        float gainDb;
        int blockSize;
        float lastBlockSample; // the last input sample of the last block: 0 for none
    };
    const float huge = 3.0e38f; // 4.5 dB above it is beyond a float
    const bool wideBefore = CpuFeatures::wideKernels();
    for (const bool wide : {false, true})
        for (const auto c :
             {Case{false, true, 0.0f, 128, 0.0f}, Case{false, true, 4.5f, 77, 0.0f},
              Case{true, true, 0.0f, 128, 0.0f}, Case{true, true, -7.0f, 77, 0.0f},
              Case{false, false, 4.5f, 128, 0.0f}, Case{true, false, 4.5f, 13, 0.0f},
              Case{false, true, 4.5f, ring + 300, 0.0f}, Case{true, true, 4.5f, ring + 300, 0.0f},
              Case{false, true, 4.5f, 128, huge}, Case{true, true, 4.5f, 128, huge},
              Case{true, true, 0.0f, 77, std::nanf("")}, Case{false, false, 4.5f, 77, std::nanf("")}})
        {
            CpuFeatures::allowWideKernels(wide);
            SCOPED_TRACE(testing::Message()
                         << (c.mono ? "mono" : "stereo") << (c.withRing ? ", ring" : ", no ring") << ", "
                         << c.gainDb << " dB, blocks of " << c.blockSize << ", last " << c.lastBlockSample
                         << (wide ? ", wide pass" : ", baseline pass"));
            auto fx = preparedEq();
            if (!c.withRing)
                fx->capture.reset();
            setBand(*fx, 3, 2500.0f, 5.0f, 1.5f, 0.0f);
            fx->setParam(EqLayout::outGainIndex, c.gainDb);
            expectReportedPeaksOfAScan(*fx, c.mono, c.blockSize, c.lastBlockSample, 21);
        }
    CpuFeatures::allowWideKernels(wideBefore);
}

TEST(EqEffect, EachBandReachesItsGainAtItsCentre)
{
    struct Case
    {
        int band;
        float frequency, gainDb, q;
    };
    for (const Case c :
         {Case{0, 100, 12, 1}, Case{1, 250, -9, 0.7f}, Case{2, 1000, 18, 4}, Case{3, 2500, -18, 10},
          Case{4, 6000, 6, 0.3f}, Case{5, 12000, -12, 2}, Case{2, 40, 9, 0.1f}})
        for (const double rate : {44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE(testing::Message() << "band " << c.band + 1 << " " << c.frequency << " Hz "
                                            << c.gainDb << " dB at " << rate);
            auto fx = preparedEq(rate);
            setBand(*fx, c.band, c.frequency, c.gainDb, c.q, 0.0f);
            EXPECT_NEAR(measuredGainDb(*fx, c.frequency, rate), c.gainDb, 0.1);
        }
}

TEST(EqEffect, ShelvesReachTheirGainBeyondTheirCorner)
{
    struct Case
    {
        int band;
        float corner, gainDb, shape, measuredAt, elsewhere;
    };
    for (const Case c :
         {Case{0, 150, 9, 1, 20, 5000}, Case{5, 5000, -8, 2, 20000, 100}, Case{2, 300, -12, 1, 25, 10000}})
    {
        SCOPED_TRACE(testing::Message() << "band " << c.band + 1 << " shape " << c.shape);
        auto fx = preparedEq();
        setBand(*fx, c.band, c.corner, c.gainDb, 0.71f, c.shape);
        EXPECT_NEAR(measuredGainDb(*fx, c.measuredAt), c.gainDb, 0.1);
        EXPECT_NEAR(measuredGainDb(*fx, c.elsewhere), 0.0, 0.1);
    }
}

TEST(EqEffect, PassSlopesMeasuredAnOctaveBeyondTheCorner)
{
    // Butterworth of order N: 3.01 dB down at the corner, 10 log10(1 + 2^(2N)) an octave beyond.
    struct Case
    {
        float slopeValue;
        int order;
    };
    for (const Case c : {Case{0, 2}, Case{1, 4}, Case{2, 6}, Case{3, 8}, Case{2.5f, 8}})
        for (const bool highPass : {true, false})
        {
            SCOPED_TRACE(testing::Message()
                         << (highPass ? "high-pass" : "low-pass") << " slope " << c.slopeValue);
            auto fx = preparedEq();
            allBandsFlat(*fx);
            const int on = highPass ? 0 : 3;
            fx->setParam(on, 1.0f);
            fx->setParam(on + 1, 1000.0f);
            fx->params[on + 2].store(c.slopeValue); // stored values may lie between the steps
            const double beyond = highPass ? 500.0 : 2000.0;
            const double expected = -10.0 * std::log10(1.0 + std::pow(2.0, 2.0 * c.order));
            EXPECT_NEAR(measuredGainDb(*fx, 1000.0), -3.01, 0.1);
            EXPECT_NEAR(measuredGainDb(*fx, beyond), expected, 0.3);
            EXPECT_NEAR(measuredGainDb(*fx, highPass ? 16000.0 : 62.5), 0.0, 0.05);
        }
}

TEST(EqEffect, BandThatIsOffOrNearlyFlatIsTransparent)
{
    const auto noise = Signals::noise(9600, 0.5f);
    struct Case
    {
        const char* what;
        float on, gainDb;
        bool transparent;
    };
    for (const Case c : {Case{"switched off", 0.0f, 12.0f, true}, Case{"0.004 dB", 1.0f, 0.004f, true},
                         Case{"-0.006 dB", 1.0f, -0.006f, false}})
    {
        SCOPED_TRACE(c.what);
        auto fx = preparedEq();
        fx->setParam(14, c.on);
        fx->setParam(16, c.gainDb);
        EXPECT_EQ(runBlocks(*fx, noise) == noise, c.transparent);
    }
}

// A band switched off, or brought within 0.005 dB of unity, passes the next block untouched and
// forgets its state: raised again it starts exactly as a freshly reset EQ would. An earlier test had
// the state kept while the gain passed through unity; that was never a requirement, since such a band
// is an identity and restarting it from rest cannot click.
TEST(EqEffect, ChangedGainIsHeardFromTheNextBlockAndARestartedBandStartsClean)
{
    struct Case
    {
        const char* what;
        int param;
        float silent, back;
    };
    for (const Case c : {Case{"switched off", 14, 0.0f, 1.0f}, Case{"gain at 0.004 dB", 16, 0.004f, 12.0f},
                         Case{"gain at 0 dB", 16, 0.0f, 12.0f}})
    {
        SCOPED_TRACE(c.what);
        auto fx = preparedEq();
        setBand(*fx, 2, 1000.0f, 12.0f, 1.0f, 0.0f);
        auto tone = Signals::sine(1000.0, 48000.0, 48000, 0.25f);
        EXPECT_NEAR(measuredGainDb(*fx, 1000.0), 12.0, 0.1);

        fx->setParam(c.param, c.silent);
        auto off = std::vector<float>(tone.begin(), tone.begin() + block);
        EXPECT_EQ(runBlocks(*fx, off), off);
        fx->setParam(c.param, c.back);
        auto fresh = preparedEq();
        setBand(*fresh, 2, 1000.0f, 12.0f, 1.0f, 0.0f);
        EXPECT_EQ(runBlocks(*fx, tone), runBlocks(*fresh, tone));
    }
}

TEST(EqEffect, OutGainScalesAfterTheFiltersAndShapesOutsideTheChoicesAreBells)
{
    auto fx = preparedEq();
    fx->setParam(EqLayout::outGainIndex, -6.0f);
    EXPECT_NEAR(measuredGainDb(*fx, 440.0), -6.0, 0.01);

    auto bell = preparedEq();
    setBand(*bell, 2, 1000.0f, 9.0f, 2.0f, 0.0f);
    bell->params[EqLayout::shapeIndex[2]].store(7.0f);
    EXPECT_NEAR(measuredGainDb(*bell, 1000.0), 9.0, 0.1);
    EXPECT_NEAR(measuredGainDb(*bell, 50.0), 0.0, 0.1) << "a shelf would lift the low end too";
}

/** Every device rate: the most extreme settings stay finite and bounded; at low rates the bands set
    above Nyquist are limited instead of turning unstable. */
class EqEffectAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P(EqEffectAtRate, ExtremeSettingsStayStable)
{
    const double rate = GetParam();
    auto fx = preparedEq(rate);
    for (int band = 0; band < 6; ++band)
        setBand(*fx, band, 20000.0f, 18.0f, 10.0f, (float) (band % 3));
    for (int on : {0, 3})
    {
        fx->setParam(on, 1.0f);
        fx->setParam(on + 1, 20000.0f);
        fx->setParam(on + 2, 3.0f);
    }
    // A quarter second of noise, then silence: a stable cascade rings out (slowest where six Q-10 bells
    // pile up just below Nyquist), an unstable one grows without bound.
    const int noiseLength = (int) rate / 4, n = (int) rate * 3;
    auto in = Signals::noise(noiseLength, 0.25f);
    in.resize((size_t) n, 0.0f);
    const auto out = runBlocks(*fx, in);
    ASSERT_TRUE(Signals::allFinite(out));
    EXPECT_GT(Signals::rms(out, noiseLength / 2, noiseLength / 2), 1e-3) << "the noise still comes through";
    EXPECT_LT(Signals::peak(out, n - (int) rate / 4, (int) rate / 4), 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(DeviceRates, EqEffectAtRate,
                         ::testing::Values(22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0,
                                           192000.0));

// Guards against the kept design outliving a device rate change while the values stay the same.
TEST(EqEffect, NewRateWithUnchangedValuesDesignsTheBandsAgain)
{
    auto fx = preparedEq(48000.0);
    setBand(*fx, 2, 10000.0f, 12.0f, 4.0f, 0.0f);
    ASSERT_NEAR(measuredGainDb(*fx, 10000.0, 48000.0), 12.0, 0.1);
    fx->prepare(96000.0, block);
    EXPECT_NEAR(measuredGainDb(*fx, 10000.0, 96000.0), 12.0, 0.1);
}
