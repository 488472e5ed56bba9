#include <gtest/gtest.h>

#include "effects/framework/ReverbCore.h"
#include "effects/time-pitch-colour/ReverbEffect.h"
#include "support/ReverbMeasure.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
ReverbCore::Settings plate(float size = 0.5f)
{
    ReverbCore::Settings s;
    s.mode = 2;
    s.preDelayMs = 0.0f;
    s.size = size;
    s.modulation = 0.0f;
    return s;
}

/** The core's wet response to a unit impulse on both inputs (or the left only). */
ReverbMeasure::Response coreResponse(ReverbCore& core, const ReverbCore::Settings& s, int frames,
                                     bool leftOnly = false, int block = 128)
{
    ReverbMeasure::Response r{std::vector<float>((size_t) frames), std::vector<float>((size_t) frames)};
    for (int i = 0; i < frames; ++i)
    {
        if (i % block == 0)
            core.setParameters(s);
        const float in = i == 0 ? 1.0f : 0.0f;
        core.processSample(in, leftOnly ? 0.0f : in, r.left[(size_t) i], r.right[(size_t) i]);
    }
    return r;
}

int firstAbove(const std::vector<float>& x, float level)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (std::abs(x[i]) > level)
            return (int) i;
    return -1;
}
} // namespace

TEST(ReverbCore, RingsAndDiffusersAreSizedForTheRate)
{
    struct Case
    {
        double rate;
        int preDelayRing, lineRing;
    };
    for (const Case c : {Case{44100, 16384, 8192}, Case{48000, 16384, 8192}, Case{96000, 32768, 16384}})
    {
        ReverbCore core;
        core.prepare(c.rate);
        EXPECT_EQ(core.preDelayRingSize(), c.preDelayRing) << c.rate;
        EXPECT_EQ(core.lineRingSize(), c.lineRing) << c.rate;
    }
    ReverbCore core;
    core.prepare(48000);
    const int left[4] = {235, 341, 494, 658}, right[4] = {256, 371, 539, 717};
    for (int d = 0; d < 4; ++d)
    {
        EXPECT_EQ(core.diffuserLength(0, d), left[d]);
        EXPECT_EQ(core.diffuserLength(1, d), right[d]);
    }
}

// The first echo of the tail leaves line 0 (23.3 ms at the mode's scale and size + 0.5): measured where
// the wet output of an impulse first rises, in Plate (no early reflections ahead of it).
TEST(ReverbCore, TheFirstTailEchoArrivesAfterTheShortestLineAtEveryRateAndSize)
{
    for (double rate : {44100.0, 96000.0})
        for (float size : {0.0f, 0.5f, 1.0f})
        {
            ReverbCore core;
            core.prepare(rate);
            const auto ir = coreResponse(core, plate(size), (int) (0.1 * rate));
            const double expected = 0.6 * 23.3 * (size + 0.5) * 0.001 * rate;
            const int first = firstAbove(ir.left, 1e-6f);
            EXPECT_GE(first, (int) expected - 2) << rate << " " << size;
            EXPECT_LE(first, (int) expected + 1) << rate << " " << size;
            EXPECT_NEAR(core.lineDelayTarget(7), 0.6 * 67.9 * (size + 0.5) * 0.001 * rate, 0.05);
        }
}

TEST(ReverbCore, FirstSettingsApplyAtOnceAndALaterChangeGlides)
{
    ReverbCore core;
    core.prepare(48000);
    auto s = plate(0.5f);
    core.setParameters(s);
    for (int i = 0; i < ReverbCore::numLines; ++i)
    {
        EXPECT_EQ(core.lineDelay(i), core.lineDelayTarget(i)) << "no glide after prepare";
        EXPECT_EQ(core.lineGain(i), core.lineGainTarget(i));
    }
    core.setParameters(s);
    EXPECT_TRUE(core.isSettled());

    // Size 0.5 to 1: line 0 moves from 671 to 1006.56 samples, 0.0004 of the rest per frame.
    const float from = core.lineDelay(0);
    s.size = 1.0f;
    core.setParameters(s);
    EXPECT_FALSE(core.isSettled());
    EXPECT_EQ(core.lineDelay(0), from) << "a change glides rather than jumps";
    const float to = core.lineDelayTarget(0);
    EXPECT_NEAR(to, 0.6 * 23.3 * 1.5 * 48.0, 0.01);

    // A steady tone through the glide: the wet output moves smoothly (its sample-to-sample step stays
    // that of the settled tail), and after 1000 frames two thirds of the distance remain.
    const auto tone = Signals::sine(220.0, 48000.0, 48000 * 3, 0.25f);
    float stepBefore = 0.0f, stepDuring = 0.0f, last = 0.0f;
    ReverbCore steady;
    steady.prepare(48000);
    for (int i = 0; i < 48000 * 2; ++i)
    {
        float l, r;
        steady.setParameters(plate(0.5f));
        steady.processSample(tone[(size_t) i], tone[(size_t) i], l, r);
        if (i > 48000)
            stepBefore = std::max(stepBefore, std::abs(l - last));
        last = l;
    }
    auto moved = plate(1.0f);
    for (int i = 0; i < 48000; ++i)
    {
        float l, r;
        if (i % 128 == 0)
            steady.setParameters(moved);
        steady.processSample(tone[(size_t) (2 * 48000 + i)], tone[(size_t) (2 * 48000 + i)], l, r);
        stepDuring = std::max(stepDuring, std::abs(l - last));
        last = l;
    }
    EXPECT_LT(stepDuring, 1.5f * stepBefore) << "no click while the lines glide";

    for (int i = 0; i < 1000; ++i)
    {
        float l, r;
        core.processSample(0.0f, 0.0f, l, r);
    }
    EXPECT_NEAR((core.lineDelay(0) - to) / (from - to), std::pow(1.0 - 0.0004, 1000), 0.002);
}

// Guards the loop gains: set for 1.12 x Decay, the whole tail (damping off, so that every frequency
// falls alike) measures an RT60 of Decay; without the factor it read 0.85 to 0.93 of it.
TEST(ReverbCore, MeasuredRt60OfRoomHallAndPlateIsTheirDecay)
{
    for (int mode : {0, 1, 2})
        for (float decay : {1.0f, 2.2f, 5.0f})
        {
            ReverbEffect fx;
            fx.prepare(48000.0, 128);
            fx.setParam(ReverbEffect::mode, (float) mode);
            fx.setParam(ReverbEffect::decay, decay);
            fx.setParam(ReverbEffect::damping, 0.0f);
            const auto ir = ReverbMeasure::impulseResponse(fx, decay * 1.5 + 0.5, 48000.0);
            const double rt = ReverbMeasure::rt60(ir, 48000.0);
            EXPECT_GE(rt / decay, 0.95) << "mode " << mode << " decay " << decay;
            EXPECT_LE(rt / decay, 1.05) << "mode " << mode << " decay " << decay;
        }
}

TEST(ReverbCore, PlateHasNoEarlyReflectionsAndStrongerDiffusers)
{
    ReverbCore core;
    core.prepare(48000);
    auto s = plate();
    s.diffusion = 0.5f;
    core.setParameters(s);
    EXPECT_FLOAT_EQ(core.diffuserGain(), 0.6f);
    EXPECT_EQ(core.earlyReflectionLevel(), 0.0f);
    s.mode = 1;
    core.setParameters(s);
    EXPECT_FLOAT_EQ(core.diffuserGain(), 0.55f);

    // In Room the first reflection (7.1 ms) comes well before the shortest line (0.8 x 23.3 x 0.5 ms).
    ReverbCore room;
    room.prepare(48000);
    auto r = plate(0.0f);
    r.mode = 0;
    const auto ir = coreResponse(room, r, 4800, true);
    const int first = firstAbove(ir.left, 1e-6f);
    EXPECT_NEAR(first, 0.0071 * 48000, 2);
}

TEST(ReverbCore, EdgeSettingsBehaveAsTheirLimits)
{
    // Decay 0.05 is 0.1; width 0 is mono; at 32 kHz a 20 kHz high cut is 14.4 kHz.
    auto run = [](double rate, ReverbCore::Settings s, bool leftOnly)
    {
        ReverbCore core;
        core.prepare(rate);
        return coreResponse(core, s, (int) (0.5 * rate), leftOnly);
    };
    auto a = plate(), b = plate();
    a.decaySeconds = 0.05f;
    b.decaySeconds = 0.1f;
    EXPECT_EQ(run(48000, a, false).left, run(48000, b, false).left);

    auto mono = plate();
    mono.mode = 1;
    mono.width = 0.0f;
    const auto m = run(48000, mono, true);
    EXPECT_EQ(m.left, m.right);
    EXPECT_GT(Signals::peak(m.left, 0, (int) m.left.size()), 0.01f);

    auto top = plate(), limit = plate();
    top.highCutHz = 20000.0f;
    limit.highCutHz = 14400.0f;
    EXPECT_EQ(run(32000, top, false).left, run(32000, limit, false).left);

    ReverbCore core;
    core.prepare(32000);
    auto open = plate();
    open.damping = 0.0f;
    core.setParameters(open);
    EXPECT_NEAR(core.loopDampCoefficient(), 1.0 - std::exp(-2.0 * 3.14159265358979 * 14400.0 / 32000.0),
                1e-12);
}

TEST(ReverbCore, SilenceAfterNoiseDecaysToSilenceAndResetSilencesAtTheNextFrame)
{
    ReverbCore core;
    core.prepare(48000);
    auto s = plate();
    s.mode = 1;
    s.decaySeconds = 0.5f;
    const auto noise = Signals::noise(48000, 0.5f);
    float l = 0.0f, r = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        if (i % 128 == 0)
            core.setParameters(s);
        core.processSample(noise[(size_t) i], noise[(size_t) i], l, r);
    }
    EXPECT_GT(std::abs(l) + std::abs(r), 1e-4f);
    float tail = 0.0f;
    for (int i = 0; i < 48000 * 4; ++i)
    {
        core.processSample(0.0f, 0.0f, l, r);
        if (i >= 48000 * 4 - 4800)
            tail = std::max({tail, std::abs(l), std::abs(r)});
    }
    EXPECT_LT(tail, 1e-5f) << "60 dB per half second";

    for (int i = 0; i < 4800; ++i)
        core.processSample(noise[(size_t) i], noise[(size_t) i], l, r);
    core.reset();
    core.setParameters(s);
    core.processSample(0.0f, 0.0f, l, r);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(r, 0.0f);
}

TEST(ReverbCore, RepeatedIdenticalSettingsChangeNothing)
{
    ReverbCore once, often;
    once.prepare(48000);
    often.prepare(48000);
    const auto s = plate();
    once.setParameters(s);
    once.setParameters(s);
    const auto noise = Signals::noise(9600, 0.5f);
    for (int i = 0; i < 9600; ++i)
    {
        float l1, r1, l2, r2;
        often.setParameters(s);
        if (i == 0)
            often.setParameters(s);
        once.processSample(noise[(size_t) i], 0.0f, l1, r1);
        often.processSample(noise[(size_t) i], 0.0f, l2, r2);
        ASSERT_EQ(l1, l2) << i;
        ASSERT_EQ(r1, r2) << i;
    }
}

// Guards the chunked passes (pre-delay and reflections, then diffusers, then the loop) against giving other
// frames than one frame at a time: any block length, in place or not, while taps glide and once settled,
// with the pre-delay read on the frame just written (0 ms) and with reflections.
TEST(ReverbCore, BlocksOfAnyLengthGiveTheFramesOfSingleFrames)
{
    ReverbCore::Settings hall, roomAtZero, plateLater;
    hall.preDelayMs = 20.0f;
    roomAtZero.mode = 0;
    roomAtZero.preDelayMs = 0.0f;
    plateLater = plate(0.9f);
    plateLater.preDelayMs = 137.3f;
    struct Case
    {
        ReverbCore::Settings first, second;
        bool inPlace;
    };
    const int frames = 4 * 44100;
    const int pieces[] = {1, 7, 64, 3, 100, 21, 128, 65};
    const auto left = Signals::noise(frames, 0.5f, 3u);
    const auto right = Signals::noise(frames, 0.5f, 4u);
    for (const Case c :
         {Case{hall, roomAtZero, false}, Case{roomAtZero, plateLater, true}, Case{plateLater, hall, false}})
    {
        ReverbCore single, blocks;
        single.prepare(44100);
        blocks.prepare(44100);
        std::vector<float> outL(left), outR(right);
        size_t piece = 0;
        for (int segment = 0; segment < frames; segment += 128)
        {
            // The first settings apply at once and settle; the change glides for about a second.
            const auto& s = segment < frames / 2 ? c.first : c.second;
            single.setParameters(s);
            blocks.setParameters(s);
            const int end = std::min(frames, segment + 128);
            for (int at = segment; at < end;)
            {
                const int n = std::min(end - at, pieces[piece++ % std::size(pieces)]);
                if (c.inPlace)
                    blocks.processBlock(outL.data() + at, outR.data() + at, outL.data() + at,
                                        outR.data() + at, n);
                else
                    blocks.processBlock(left.data() + at, right.data() + at, outL.data() + at,
                                        outR.data() + at, n);
                at += n;
            }
            for (int i = segment; i < end; ++i)
            {
                float l, r;
                single.processSample(left[(size_t) i], right[(size_t) i], l, r);
                ASSERT_EQ(outL[(size_t) i], l) << i;
                ASSERT_EQ(outR[(size_t) i], r) << i;
            }
        }
        EXPECT_TRUE(blocks.isSettled()) << "the glide arrives";
        EXPECT_GT(Signals::rms(outL, frames - 4800, 4800), 0.01);
    }
}

// Guards the glides against stalling short of their targets: a share of the rest per frame fell below the
// float step of a long delay, so the lines stayed up to half a sample off and the core never settled.
TEST(ReverbCore, AChangeGlidesOntoItsTargetsAndSettles)
{
    struct Case
    {
        double rate;
        ReverbCore::Settings from, to;
    };
    ReverbCore::Settings hallLong, roomShort;
    hallLong.size = 1.0f;
    hallLong.preDelayMs = 200.0f;
    hallLong.decaySeconds = 10.0f;
    roomShort.mode = 0;
    roomShort.size = 0.0f;
    roomShort.preDelayMs = 3.0f;
    roomShort.decaySeconds = 0.3f;
    for (const Case c : {Case{44100, roomShort, hallLong}, Case{96000, hallLong, roomShort},
                         Case{192000, roomShort, hallLong}})
    {
        ReverbCore core;
        core.prepare(c.rate);
        core.setParameters(c.from);
        core.setParameters(c.to);
        const auto noise = Signals::noise(128, 0.1f);
        std::vector<float> l(128), r(128);
        int frames = 0;
        for (; frames < (int) (5 * c.rate) && !core.isSettled(); frames += 128)
        {
            core.processBlock(noise.data(), noise.data(), l.data(), r.data(), 128);
            core.setParameters(c.to);
        }
        ASSERT_TRUE(core.isSettled()) << c.rate;
        // The exponential glide takes about 0.0004 of the rest per frame; a stall never ends.
        EXPECT_LT(frames, (int) (1.5 * c.rate)) << c.rate;
        for (int i = 0; i < ReverbCore::numLines; ++i)
        {
            EXPECT_EQ(core.lineDelay(i), core.lineDelayTarget(i)) << c.rate;
            EXPECT_EQ(core.lineGain(i), core.lineGainTarget(i)) << c.rate;
        }
        EXPECT_FLOAT_EQ(core.preDelay(), (float) (c.to.preDelayMs * 0.001 * c.rate)) << c.rate;
    }
}
