#include <gtest/gtest.h>

#include "effects/framework/InsertEffect.h"
#include "support/Signals.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

namespace
{
/** A small effect for exercising the base: one gain parameter, one key parameter, a "Toolbar"-like name. */
class ScaleEffect : public InsertEffect
{
public:
    static inline const ParamInfo table[] = {
        {.name = "Gain", .max = 2, .defaultValue = 1, .unit = "x", .decimals = 2, .group = "OUTPUT"},
        {.name = "Key Source", .max = 6000, .group = "KEY", .step = 1, .choices = "@key"},
        {.name = "Toolbars", .group = "KEY", .step = 1, .choices = "Off|On"},
        {.name = "toolbar", .group = "KEY", .step = 1, .choices = "Off|On"},
        {.name = "Toolbar", .group = "KEY", .step = 1, .choices = "Off|On"},
    };
    int typeId() const override { return 999; }
    juce::String name() const override { return "Scale"; }
    int numParams() const override { return 5; }
    const ParamInfo& paramInfo(int i) const override { return table[i]; }
    void prepare(double, int) override { reset(); }
    void reset() override {}
    void process(float* l, float* r, int n) override
    {
        const float g = getParam(0);
        for (int i = 0; i < n; ++i)
        {
            l[i] *= g;
            r[i] *= g;
        }
        gainReductionDb.store(-3.0f);
    }
    int keySourceParamIndex() const override { return withKey ? 1 : -1; }
    bool withKey = true;
};

/** The scale with a mono kernel, so that the engine may run it on one channel while it keys on itself. */
class MonoScaleEffect : public ScaleEffect
{
public:
    bool hasMonoKernel() const override { return true; }
    void processMono(float* data, int n) override
    {
        for (int i = 0; i < n; ++i)
            data[i] *= getParam(0);
    }
};

/** Publishes in each of the four live meters a number that says which place and which block wrote it:
    block b puts 4 b + k into place k. */
class PublishingEffect : public ScaleEffect
{
public:
    // The scale's own gain reduction is not written: a reader would see it between two of these stores.
    void process(float*, float*, int) override
    {
        for (int k = 0; k < InsertEffect::numLiveMeters; ++k)
            liveMeters[k].store((float) (4 * blocks + k), std::memory_order_relaxed);
        ++blocks;
    }
    int blocks = 0;
};

struct Block
{
    std::vector<float> left, right;
    explicit Block(int n, float value = 0.0f) : left((size_t) n, value), right((size_t) n, value) {}
};
} // namespace

TEST(InsertEffect, FreshEffectStartsAtMinus100WithEmptyKeysAndDefaultRate)
{
    ScaleEffect fx;
    EXPECT_EQ(fx.inputLevelDb(), -100.0f);
    EXPECT_EQ(fx.outputLevelDb(), -100.0f);
    for (int i = 0; i < InsertEffect::historyLength; ++i)
    {
        ASSERT_EQ(fx.history[0][i].load(), -100.0f);
        ASSERT_EQ(fx.history[2][i].load(), -100.0f);
        ASSERT_EQ(fx.history[3][i].load(), 0.0f);
    }
    for (auto& k : fx.extraKeySources)
        EXPECT_EQ(k.load(), -1);
    EXPECT_EQ(fx.sampleRate.load(), 48000.0);
}

TEST(InsertEffect, RunMeasuresLevelsAndSilenceIsExactlyMinus100)
{
    ScaleEffect fx;
    fx.loadDefaults();
    fx.setParam(0, 0.5f);
    Block b(256);
    auto s = Signals::sine(1000.0, 48000.0, 256, 0.8f);
    b.left = s;
    fx.run(b.left.data(), b.right.data(), nullptr, nullptr, 256);
    EXPECT_NEAR(fx.inputLevelDb(), Signals::db(Signals::peak(s, 0, 256)), 1e-4);
    EXPECT_NEAR(fx.outputLevelDb(), Signals::db(Signals::peak(s, 0, 256) * 0.5), 1e-4);

    Block silent(256);
    fx.run(silent.left.data(), silent.right.data(), nullptr, nullptr, 256);
    EXPECT_EQ(fx.inputLevelDb(), -100.0f);
    EXPECT_EQ(fx.outputLevelDb(), -100.0f);
}

TEST(InsertEffect, HistoryPointEvery480SamplesAndKeyRingFollowsInputWithoutBothKeys)
{
    struct Case
    {
        int blockSize, blocks, expectedPoints;
    };
    for (const Case c : {Case{256, 2, 1}, Case{256, 4, 2}, Case{480, 3, 3}, Case{512, 2, 2}})
    {
        SCOPED_TRACE(c.blockSize);
        ScaleEffect fx;
        fx.loadDefaults();
        Block b(c.blockSize, 0.5f);
        Block keyOnly(c.blockSize, 0.01f);
        for (int i = 0; i < c.blocks; ++i)
            fx.run(b.left.data(), b.right.data(), keyOnly.left.data(), nullptr, c.blockSize);
        EXPECT_EQ(fx.historyWrite.load(), c.expectedPoints);
        EXPECT_NEAR(fx.history[0][0].load(), Signals::db(0.5), 1e-4);
        EXPECT_NEAR(fx.history[2][0].load(), Signals::db(0.5), 1e-4) << "one key pointer alone is no key";
        EXPECT_EQ(fx.history[3][0].load(), -3.0f);
    }

    ScaleEffect fx;
    fx.loadDefaults();
    Block b(480, 0.5f), key(480, 0.125f);
    fx.run(b.left.data(), b.right.data(), key.left.data(), key.right.data(), 480);
    EXPECT_NEAR(fx.history[2][0].load(), Signals::db(0.125), 1e-4);
}

TEST(InsertEffect, EachReadingOfAHistoryPointKeepsItsOwnValueAndLeavesTheNextPointAlone)
{
    ScaleEffect fx;
    fx.loadDefaults();
    fx.setParam(0, 0.5f);
    Block b(480, 0.5f), key(480, 0.125f);
    fx.run(b.left.data(), b.right.data(), key.left.data(), key.right.data(), 480);
    struct Reading
    {
        int reading;
        double written;
        float untouched;
    };
    for (const Reading r : {Reading{0, Signals::db(0.5), -100.0f}, Reading{1, Signals::db(0.25), -100.0f},
                            Reading{2, Signals::db(0.125), -100.0f}, Reading{3, -3.0f, 0.0f}})
    {
        SCOPED_TRACE(r.reading);
        EXPECT_NEAR(fx.history[r.reading][0].load(), r.written, 1e-4);
        EXPECT_EQ(fx.history[r.reading][1].load(), r.untouched);
        EXPECT_EQ(fx.history[r.reading][InsertEffect::historyLength - 1].load(), r.untouched);
    }
}

TEST(InsertEffect, TheHistoryCounterWrapsAtTheRingsEndInsteadOfOverflowing)
{
    // Regression: the counter grew without end and, signed, overflowed after months of pushes.
    ScaleEffect fx;
    fx.loadDefaults();
    fx.historyWrite.store(InsertEffect::historyLength - 1);
    Block loud(480, 0.5f), quiet(480, 0.25f);
    fx.run(loud.left.data(), loud.right.data(), nullptr, nullptr, 480);
    fx.run(quiet.left.data(), quiet.right.data(), nullptr, nullptr, 480);
    EXPECT_EQ(fx.historyWrite.load(), 1);
    EXPECT_NEAR(fx.history[0][InsertEffect::historyLength - 1].load(), Signals::db(0.5), 1e-4);
    EXPECT_NEAR(fx.history[0][0].load(), Signals::db(0.25), 1e-4);
}

TEST(InsertEffect, PeakHoldIsTakenOnce)
{
    ScaleEffect fx;
    fx.loadDefaults();
    Block b(64, 0.25f);
    b.right[10] = -0.75f;
    fx.run(b.left.data(), b.right.data(), nullptr, nullptr, 64);
    EXPECT_FLOAT_EQ(fx.takeOutPeakLeft(), 0.25f);
    EXPECT_FLOAT_EQ(fx.takeOutPeakRight(), 0.75f);
    EXPECT_EQ(fx.takeOutPeakLeft(), 0.0f);
    EXPECT_EQ(fx.takeOutPeakRight(), 0.0f);
}

TEST(InsertEffect, SetParamClampsToTheRange)
{
    ScaleEffect fx;
    fx.loadDefaults();
    struct Case
    {
        float in, stored;
    };
    for (const Case c :
         {Case{-1.0f, 0.0f}, Case{5.0f, 2.0f}, Case{1.5f, 1.5f}, Case{INFINITY, 2.0f}, Case{-INFINITY, 0.0f}})
    {
        fx.setParam(0, c.in);
        EXPECT_EQ(fx.getParam(0), c.stored) << c.in;
    }
}

// Guards against a NaN from a broken preset or a remote command reaching the kernels.
TEST(InsertEffect, SetParamWithNaNStoresTheDefault)
{
    ScaleEffect fx;
    fx.setParam(0, 1.7f);
    fx.setParam(0, std::nanf(""));
    EXPECT_EQ(fx.getParam(0), 1.0f);
}

TEST(InsertEffect, CollectKeySourcesRoundsTheKeyAndAddsTheSetExtras)
{
    ScaleEffect fx;
    fx.loadDefaults();
    fx.params[1].store(3.6f);
    const int extras[7] = {-1, 12, -1, 0, -1, -1, -1};
    for (int i = 0; i < 7; ++i)
        fx.extraKeySources[i].store(extras[i]);
    int out[8] = {};
    ASSERT_EQ(fx.collectKeySources(out), 3);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 12);
    EXPECT_EQ(out[2], 0);

    fx.withKey = false;
    int untouched[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    EXPECT_EQ(fx.collectKeySources(untouched), 0);
    EXPECT_EQ(untouched[0], -7);
}

// The answer is kept between blocks: each step asks twice, the second time from what the first kept.
TEST(InsertEffect, RunsMonoOnItselfFollowsTheKeyParameterAndTheOfferedExtraKeySources)
{
    struct Step
    {
        const char* what;
        std::function<void(InsertEffect&)> change;
        bool mono;
    };
    const auto storeKey = [](float key)
    {
        return [key](InsertEffect& fx)
        {
            fx.params[1].store(key);
            fx.markParamsChanged();
        };
    };
    const Step steps[] = {
        {"keyed on itself", [](InsertEffect&) {}, true},
        {"a key source", [](InsertEffect& fx) { fx.setParam(1, 3.0f); }, false},
        {"the key source cleared", [](InsertEffect& fx) { fx.setParam(1, 0.0f); }, true},
        {"the gain moved", [](InsertEffect& fx) { fx.setParam(0, 0.5f); }, true},
        {"an offered extra source", [](InsertEffect& fx) { fx.extraKeySources[1].store(5); }, false},
        {"the extra source cleared", [](InsertEffect& fx) { fx.extraKeySources[1].store(-1); }, true},
        {"an extra source it does not offer", [](InsertEffect& fx) { fx.extraKeySources[2].store(5); }, true},
        {"a key stored past setParam", storeKey(4.0f), false},
        {"a stored key that rounds to none", storeKey(0.4f), true},
    };
    MonoScaleEffect fx;
    fx.loadDefaults();
    for (const auto& step : steps)
    {
        step.change(fx);
        EXPECT_EQ(fx.runsMonoOnItself(), step.mono) << step.what;
        EXPECT_EQ(fx.runsMonoOnItself(), step.mono) << step.what << ", asked again";
    }

    // Without a mono kernel never; without a key parameter the extra sources are not heard.
    ScaleEffect stereoOnly;
    stereoOnly.loadDefaults();
    EXPECT_FALSE(stereoOnly.runsMonoOnItself());
    MonoScaleEffect keyless;
    keyless.withKey = false;
    keyless.extraKeySources[0].store(5);
    EXPECT_TRUE(keyless.runsMonoOnItself());
    EXPECT_TRUE(keyless.runsMonoOnItself());
}

TEST(InsertEffect, ToolbarIndexMatchesOnlyTheExactName)
{
    ScaleEffect fx;
    EXPECT_EQ(fx.toolbarParamIndex(), 4);
}

TEST(InsertEffect, CaptureReadsNewestSamplesOldestFirst)
{
    ScaleEffect fx;
    float dest[100];
    EXPECT_FALSE(fx.readCapture(dest, 100));

    fx.allocateCapture();
    std::vector<float> l(50), r(50);
    for (int i = 0; i < 50; ++i)
    {
        l[(size_t) i] = (float) (i + 1);
        r[(size_t) i] = (float) (i + 1) * 3.0f;
    }
    fx.pushCapture(l.data(), r.data(), 50);
    ASSERT_TRUE(fx.readCapture(dest, 100));
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(dest[i], 0.0f);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(dest[50 + i], 2.0f * (float) (i + 1)) << "mono mix of left and right";
}

TEST(InsertEffect, CaptureRingIsFedWithoutAReaderAcrossEveryWrap)
{
    // Guards against a ring that is fed only while a display reads: one that opens late saw silence.
    constexpr int length = InsertEffect::captureLength;
    struct Case
    {
        const char* what;
        std::uint32_t startAt;
        int block;
    };
    for (const auto& c : {Case{"blocks that divide the ring", 0u, 128}, Case{"odd blocks", 0u, 77},
                          Case{"a block longer than the ring", 0u, length + 300},
                          Case{"the write position wrapping its 32 bits", 0xffffff00u - 8192u, 100}})
    {
        SCOPED_TRACE(c.what);
        ScaleEffect fx;
        fx.allocateCapture();
        fx.captureWrite.store(c.startAt);
        float value = 0.0f;
        std::vector<float> left((size_t) c.block), right((size_t) c.block);
        for (int pushed = 0; pushed < 3 * length;)
        {
            for (int i = 0; i < c.block; ++i)
            {
                value += 1.0f;
                left[(size_t) i] = value;
                right[(size_t) i] = value + 2.0f;
            }
            fx.pushCapture(left.data(), right.data(), c.block);
            pushed += c.block;
        }
        std::vector<float> dest((size_t) length);
        ASSERT_TRUE(fx.readCapture(dest.data(), length));
        for (int i = 0; i < length; ++i)
            ASSERT_EQ(dest[(size_t) i], value - (float) (length - 1 - i) + 1.0f) << "sample " << i;
        // Reads of any length end on the newest sample, whether they start inside a pair of the ring,
        // on its first or last slot, or across its end.
        for (const int count : {1, 2, 3, 77, 4097, length - 1})
        {
            SCOPED_TRACE(testing::Message() << "reading " << count);
            std::vector<float> some((size_t) count);
            ASSERT_TRUE(fx.readCapture(some.data(), count));
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(some[(size_t) i], value - (float) (count - 1 - i) + 1.0f) << "sample " << i;
        }
    }
}

TEST(InsertEffect, CaptureFedSilenceAtRestReadsAsOneFedBlocksOfZeros)
{
    // At rest the ring leaves out the zeros its stretches hold already: what a reader finds must stay
    // that of a ring fed every zero, through sound, long silences that bring every segment round,
    // sound over them again, and the write position moved from outside.
    constexpr int length = InsertEffect::captureLength;
    for (const int block : {128, 77})
    {
        SCOPED_TRACE(testing::Message() << "blocks of " << block);
        ScaleEffect resting, fed;
        resting.allocateCapture();
        fed.allocateCapture();
        std::vector<float> left((size_t) block), right((size_t) block);
        const std::vector<float> zeros((size_t) block, 0.0f);
        std::vector<float> got((size_t) length), want((size_t) length);
        float value = 0.0f;
        int blocks = 0;
        const auto run = [&](bool sound, int samples)
        {
            for (int pushed = 0; pushed < samples; pushed += block, ++blocks)
            {
                if (sound)
                {
                    for (int i = 0; i < block; ++i)
                    {
                        value += 1.0f;
                        left[(size_t) i] = value;
                        right[(size_t) i] = -0.5f * value;
                    }
                    resting.pushCapture(left.data(), right.data(), block);
                    fed.pushCapture(left.data(), right.data(), block);
                }
                else
                {
                    resting.runAtRest(block);
                    fed.pushCapture(zeros.data(), zeros.data(), block);
                }
                ASSERT_TRUE(resting.readCapture(got.data(), length));
                ASSERT_TRUE(fed.readCapture(want.data(), length));
                ASSERT_EQ(got, want) << "after block " << blocks;
            }
        };
        run(true, 3 * length);
        run(false, 4 * length);
        run(true, 3 * length);
        run(false, 4 * length);
        run(true, length / 2 + 5);
        run(false, length);
        for (auto* fx : {&resting, &fed})
            fx->captureWrite.store(fx->captureWrite.load() + 1000u);
        run(false, 2 * length);
        run(true, length / 3);
        run(false, 3 * length);
    }
}

TEST(InsertEffect, CaptureReadWhileBeingWrittenHoldsOnlyTheLapItAskedFor)
{
    // Guards against a reader that took the oldest samples of its read after the writer had already put
    // the next lap over them: a display showed a step from the newest block back to the oldest one.
    // The writer feeds a ramp that steps by 1 from block to block of an odd length; every read must be a
    // stretch of that ramp, its oldest part silent at most (the ring not yet filled, or lapped again and
    // again while it was read).
    constexpr int length = InsertEffect::captureLength;
    constexpr int wrapAt = 1 << 20; // the ramp stays within a float's exact integers
    ScaleEffect fx;
    fx.allocateCapture();
    std::atomic<bool> done{false};
    std::atomic<int> blocksWritten{0};
    std::thread writer(
        [&]
        {
            constexpr int block = 37;
            std::vector<float> samples((size_t) block);
            int value = 0;
            while (!done.load(std::memory_order_relaxed))
            {
                for (auto& s : samples)
                {
                    value = value % wrapAt + 1;
                    s = (float) value;
                }
                fx.pushCapture(samples.data(), samples.data(), block);
                blocksWritten.fetch_add(1, std::memory_order_relaxed);
            }
        });
    while (blocksWritten.load() < 2 * length / 37) // the ring filled once, so reads meet a writer at work
        std::this_thread::yield();
    int faults = 0, checkedReads = 0;
    std::vector<float> dest((size_t) length);
    for (int read = 0; read < 3000 && faults == 0; ++read)
    {
        const int count = read % 3 == 0 ? length : read % 3 == 1 ? 1025 : 77;
        ASSERT_TRUE(fx.readCapture(dest.data(), count));
        int i = 0;
        while (i < count && dest[(size_t) i] == 0.0f)
            ++i;
        for (++i; i < count; ++i)
            if (dest[(size_t) i] != (float) ((int) dest[(size_t) i - 1] % wrapAt + 1))
            {
                ADD_FAILURE() << "read " << read << " of " << count << ": sample " << i << " is "
                              << dest[(size_t) i] << " after " << dest[(size_t) i - 1];
                ++faults;
                break;
            }
        ++checkedReads;
    }
    done = true;
    writer.join();
    EXPECT_GT(blocksWritten.load(), 0);
    EXPECT_EQ(checkedReads, 3000);
}

namespace
{
/** A kernel that inverts and delays by its latency, with a "Mix" parameter for the base to blend by. */
class DelayedInverter : public InsertEffect
{
public:
    static constexpr int latency = 5;
    static inline const ParamInfo table[] = {
        {.name = "Mix", .max = 100, .defaultValue = 100, .unit = "%", .group = "OUTPUT"},
    };
    int typeId() const override { return 998; }
    juce::String name() const override { return "Delayed Inverter"; }
    int numParams() const override { return 1; }
    const ParamInfo& paramInfo(int i) const override { return table[i]; }
    int latencySamples() const override { return latency; }
    int dryWetParamIndex() const override { return named ? 0 : -1; }
    void prepare(double, int maxBlock) override
    {
        allocateDryRing(maxBlock, latency);
        reset();
    }
    void reset() override { line.fill(0.0f); }
    void process(float* l, float* r, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            line[(size_t) (at % (latency + 1))] = l[i];
            const float out = -line[(size_t) ((at + 1) % (latency + 1))];
            l[i] = r[i] = out;
            ++at;
        }
    }
    bool named = true;
    std::array<float, latency + 1> line{};
    long at = 0;
};

/** The left output of an impulse at sample 2 through the effect at a mix, in blocks of 4. */
std::vector<float> impulseThrough(DelayedInverter& fx, float mix)
{
    fx.setParam(0, mix);
    fx.prepare(48000.0, 4);
    Block in(16);
    in.left[2] = in.right[2] = 1.0f;
    for (int b = 0; b < 16; b += 4)
        fx.run(in.left.data() + b, in.right.data() + b, nullptr, nullptr, 4);
    return in.left;
}
} // namespace

TEST(InsertEffect, ADryWetParameterBlendsTheLatencyAlignedDryInputWithTheProcessedBlock)
{
    struct Case
    {
        float mix, atLatency;
    };
    // The kernel's output is the impulse inverted at 2 + latency; the dry impulse, aligned to it, lands
    // on the same sample, so the mix decides the sign and size there and nothing shows elsewhere.
    for (const Case c : {Case{100.0f, -1.0f}, Case{0.0f, 1.0f}, Case{25.0f, 0.5f}, Case{50.0f, 0.0f}})
    {
        DelayedInverter fx;
        const auto out = impulseThrough(fx, c.mix);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(out[(size_t) i], i == 2 + DelayedInverter::latency ? c.atLatency : 0.0f, 1e-6f)
                << "mix " << c.mix << " sample " << i;
    }
}

TEST(InsertEffect, WithoutADryWetParameterTheProcessedBlockIsLeftAlone)
{
    // Guards against the base blending by a parameter the effect did not name as its dry/wet one.
    DelayedInverter fx;
    fx.named = false;
    const auto out = impulseThrough(fx, 0.0f);
    EXPECT_NEAR(out[2 + DelayedInverter::latency], -1.0f, 1e-6f);
    ScaleEffect plain;
    EXPECT_EQ(plain.dryWetParamIndex(), -1) << "none by default";
}

TEST(InsertEffect, EachLiveMeterWrittenOnTheAudioThreadReadsBackOnTheMessageThread)
{
    PublishingEffect fx;
    fx.prepare(48000.0, 64);
    EXPECT_EQ(&fx.gainReductionDb, &fx.liveMeters[0]);
    for (const auto& meter : fx.liveMeters)
        EXPECT_EQ(meter.load(), 0.0f);

    constexpr int blocks = 4000;
    std::atomic<bool> finished{false};
    // The blocks begin only once the reader reads, or a reader held up as the thread starts would find
    // them all done and read nothing while they ran.
    std::atomic<bool> reading{false};
    std::thread audio(
        [&]
        {
            Block b(64, 0.25f);
            while (!reading.load(std::memory_order_acquire))
                std::this_thread::yield();
            for (int i = 0; i < blocks; ++i)
                fx.run(b.left.data(), b.right.data(), nullptr, nullptr, 64);
            finished.store(true, std::memory_order_release);
        });
    // Read as an editor does while the blocks run: each place holds only what was written to it, and no
    // place ever goes back to an older block.
    std::array<float, InsertEffect::numLiveMeters> newest{};
    int wrongPlace = 0, wentBack = 0, reads = 0;
    reading.store(true, std::memory_order_release);
    while (!finished.load(std::memory_order_acquire))
    {
        for (int k = 0; k < InsertEffect::numLiveMeters; ++k)
        {
            const float v = fx.liveMeters[k].load(std::memory_order_relaxed);
            if (v == 0.0f && newest[(size_t) k] == 0.0f)
                continue;
            wrongPlace += ((int) v % 4 != k) ? 1 : 0;
            wentBack += v < newest[(size_t) k] ? 1 : 0;
            newest[(size_t) k] = std::max(newest[(size_t) k], v);
        }
        ++reads;
    }
    audio.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(wrongPlace, 0);
    EXPECT_EQ(wentBack, 0);
    for (int k = 0; k < InsertEffect::numLiveMeters; ++k)
        EXPECT_EQ(fx.liveMeters[k].load(), (float) (4 * (blocks - 1) + k)) << "place " << k;
    // The first place is the gain reduction that the level history keeps.
    EXPECT_EQ(fx.gainReductionDb.load(), (float) (4 * (blocks - 1)));
}
