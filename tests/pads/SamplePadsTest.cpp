/*
 * Tests the voices, settings, recorder and sample ownership of SamplePads without reading audio
 * files, by handing it samples built in memory. Setters and trigger leave requests that the next
 * render call acts on, so a test sets up pads, triggers them, renders through PadBus and compares
 * the joined output with values worked out by hand. Replaced samples are not freed at once but
 * retired until purgeRetiredSamples finds them old enough, which the tests control with a clock of
 * their own. The comparisons lean on two fixed shapes: a fade-in of 96 frames and a cut fade-out
 * of 64.
 */
#include <gtest/gtest.h>

#include "pads/PadMidi.h"
#include "pads/SamplePads.h"
#include "support/PadChanges.h"
#include "support/SamplePadsProbe.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/Signals.h"

#include <cmath>
#include <functional>

namespace
{
constexpr double engineRate = 48000.0;

/** A sample whose frames follow value(i) on the left and -value(i) on the right. */
std::shared_ptr<const PadSample> makeSample(int length, double rate, const std::function<float(int)>& value,
                                            float normGain = 1.0f)
{
    // The right side is the negated left, so swapped channels or one channel played on both sides
    // would show as a wrong sign.
    auto s = std::make_shared<PadSample>();
    s->sampleRate = rate;
    s->length = length;
    s->normGain = normGain;
    for (int i = 0; i < length; ++i)
    {
        s->left.push_back(value(i));
        s->right.push_back(-value(i));
    }
    return s;
}

// At the engine's own rate one output frame uses up one sample frame, so output positions can be
// counted directly. The default of 48000 frames is one second, longer than the short scenes that
// use it.
std::shared_ptr<const PadSample> constantSample(float v, int length = 48000, float normGain = 1.0f)
{
    return makeSample(
        length, engineRate, [v](int) { return v; }, normGain);
}

/** The pad bus of several blocks, joined. */
struct PadBus
{
    std::vector<float> left, right;

    // Appends to what is already there, so several calls on one PadBus form a continuous signal
    // with triggers placed between them. A new PadBus starts again at index 0. The last block may
    // be short: 600 frames in blocks of 256 are 256, 256 and 88.
    void run(SamplePads& pads, int numSamples, int block = 256, double rate = engineRate)
    {
        // The buffers are reused without being cleared, so the expected levels also depend on
        // render replacing their contents and not adding to them.
        std::vector<float> l((size_t) block), r((size_t) block);
        for (int done = 0; done < numSamples; done += block)
        {
            const int n = std::min(block, numSamples - done);
            pads.render(l.data(), r.data(), n, rate);
            left.insert(left.end(), l.begin(), l.begin() + n);
            right.insert(right.end(), r.begin(), r.begin() + n);
        }
    }
};

/** A model with normalising off, so that levels are the sample's own. */
struct QuietKit : SamplePads
{
    QuietKit() { setNormalize(false); }
};

TEST(SamplePads, ATriggeredVoiceStartsAtZeroAndFadesInOver96Frames)
{
    QuietKit pads;
    pads.swapSample(5, constantSample(0.5f));
    pads.trigger(5, 1.0f);
    PadBus bus;
    bus.run(pads, 512);

    EXPECT_EQ(bus.left[0], 0.0f);
    // Frame i of the fade has the gain i / 96: frame 48 gives 0.25 and frame 95 about 0.495. Frame
    // 96 is the first at full level.
    for (int i : {1, 48, 95})
        EXPECT_NEAR(bus.left[(size_t) i], 0.5f * (float) i / 96.0f, 1e-6f) << i;
    for (int i : {96, 300, 511})
    {
        EXPECT_FLOAT_EQ(bus.left[(size_t) i], 0.5f) << i;
        EXPECT_FLOAT_EQ(bus.right[(size_t) i], -0.5f) << i;
    }
    EXPECT_TRUE(pads.pad(5).playing.load());
    EXPECT_FLOAT_EQ(pads.pad(5).level.load(), 0.5f);
}

TEST(SamplePads, ASampleOfAnotherRateKeepsItsPitch)
{
    for (double sampleRate : {48000.0, 24000.0, 96000.0})
    {
        QuietKit pads;
        // Two seconds of a 1 kHz tone at the sample's own rate, far more than the 0.2 s rendered,
        // so the end fade stays out of the measurement.
        pads.swapSample(0, makeSample((int) sampleRate * 2, sampleRate,
                                      [sampleRate](int i) {
                                          return 0.5f * (float) std::sin(2.0 * std::numbers::pi * 1000.0 * i /
                                                                         sampleRate);
                                      }));
        pads.trigger(0, 1.0f);
        PadBus bus;
        bus.run(pads, 9600);
        // Linear interpolation of a sample at half the rate loses a little of the top.
        EXPECT_NEAR(Signals::amplitudeAt(bus.left, 1000.0, engineRate, 4800, 4800), 0.5, 0.005) << sampleRate;
        // Without resampling, the 24 kHz sample would sound at 1000 * 48000 / 24000 = 2000 Hz and
        // the 96 kHz one at 500 Hz. Next to nothing may be found there. At the engine's rate this
        // would be the wanted tone itself, so that case is left out.
        if (sampleRate != engineRate)
            EXPECT_LT(
                Signals::amplitudeAt(bus.left, 1000.0 * engineRate / sampleRate, engineRate, 4800, 4800),
                0.01)
                << "played without resampling at " << sampleRate;
    }
}

TEST(SamplePads, PadGainVelocityNormalisingAndMasterGainSetTheLevel)
{
    struct Case
    {
        float padDb, velocity;
        bool normalize;
        float masterDb;
        float expected;
    };
    // The factors multiply: sample 0.4, pad gain, velocity, normalising gain if on, and master
    // gain. -6.0206 dB is a factor of 0.5, so 0.4 becomes 0.2, and the normalising gain of 2 makes
    // it 0.8. -96 dB stands for silence.
    const Case cases[] = {
        {0.0f, 1.0f, false, 0.0f, 0.4f},
        {-6.0206f, 1.0f, false, 0.0f, 0.2f},
        {0.0f, 0.5f, false, 0.0f, 0.2f},
        {0.0f, 1.0f, true, 0.0f, 0.8f}, // the sample's normalising gain is 2
        {0.0f, 1.0f, false, -6.0206f, 0.2f},
        {-96.0f, 1.0f, false, 0.0f, 0.0f},
        {0.0f, 1.0f, false, -96.0f, 0.0f},
    };
    for (const auto& c : cases)
    {
        SamplePads pads;
        pads.setNormalize(c.normalize);
        pads.setPadGainDb(3, c.padDb);
        pads.setMasterGainDb(c.masterDb);
        pads.swapSample(3, constantSample(0.4f, 48000, 2.0f));
        pads.trigger(3, c.velocity);
        PadBus bus;
        bus.run(pads, 1024);
        // Frame 1000 lies in the fourth block, past the 96 frames of fade-in and past a master
        // gain ramp, which lasts one block.
        EXPECT_NEAR(bus.left[1000], c.expected, 1e-4f)
            << c.padDb << " dB, velocity " << c.velocity << ", master " << c.masterDb;
    }
}

TEST(SamplePads, MasterGainChangesRampAcrossOneBlock)
{
    QuietKit pads;
    pads.swapSample(0, constantSample(0.5f));
    pads.trigger(0, 1.0f);
    PadBus bus;
    bus.run(pads, 512);
    pads.setMasterGainDb(-96.0f);
    PadBus next;
    next.run(pads, 256);
    // The ramp has already moved by one step at its first frame and arrives at the last: frame i
    // has (1 - (i + 1) / 256) of the old level. Frame 127 is at exactly half, 0.25, and frame 255
    // at 0.
    EXPECT_NEAR(next.left[0], 0.5f * (1.0f - 1.0f / 256.0f), 1e-6f);
    EXPECT_NEAR(next.left[127], 0.5f * (1.0f - 128.0f / 256.0f), 1e-6f);
    EXPECT_NEAR(next.left[255], 0.0f, 1e-6f);
    PadBus after;
    after.run(pads, 256);
    EXPECT_EQ(Signals::peak(after.left, 0, 256), 0.0f);
}

TEST(SamplePads, CutVoicesFadeTheirLastFrameOutOver64Frames)
{
    enum class How
    {
        choke,
        stopAll,
        retrigger
    };
    for (How how : {How::choke, How::stopAll, How::retrigger})
    {
        SCOPED_TRACE((int) how);
        QuietKit pads;
        pads.setPadChoke(0, 1);
        pads.setPadChoke(1, 1);
        pads.setPadChoke(2, 2); // another group
        pads.swapSample(0, constantSample(0.5f));
        // Pad 1 shares group 1 with pad 0, so its hit cuts pad 0 while adding nothing to the bus.
        pads.swapSample(1, constantSample(0.0f)); // a silent hit shows the cut voice alone
        pads.swapSample(2, constantSample(0.0f));
        pads.trigger(0, 1.0f);
        pads.trigger(2, 1.0f);
        PadBus bus;
        bus.run(pads, 512);
        ASSERT_FLOAT_EQ(bus.left.back(), 0.5f);

        if (how == How::choke)
            pads.trigger(1, 1.0f);
        else if (how == How::stopAll)
            pads.stopAll();
        else
            pads.trigger(0, 1.0f);
        PadBus cut;
        cut.run(pads, 256);

        // The new note of a retrigger fades in from zero under the old one's fade-out.
        const float newNote = how == How::retrigger ? 0.5f / 96.0f : 0.0f;
        // The fade holds the last output value and scales it by (64 - k) / 64, so k = 32 gives
        // 0.25. In a retrigger the new voice adds 0.5 * k / 96 on top, which makes about 0.417 at
        // the same frame.
        for (int k : {0, 1, 32, 63})
            EXPECT_NEAR(cut.left[(size_t) k], 0.5f * (64.0f - k) / 64.0f + newNote * k, 1e-6f)
                << "frame " << k;
        // After a retrigger the new note goes on sounding, so the checks for silence and a stopped
        // pad do not apply.
        if (how == How::retrigger)
            continue;
        EXPECT_EQ(Signals::peak(cut.left, 64, 192), 0.0f);
        EXPECT_FALSE(pads.pad(0).playing.load());
        EXPECT_EQ(pads.pad(2).playing.load(), how == How::choke) << "only stop-all reaches other groups";
        // The stop request is used up by the block that acts on it. If it stayed pending, it would
        // cut later notes too.
        EXPECT_FALSE(pads.isStopPending());
    }
}

TEST(SamplePads, AReplacedSampleStopsItsVoiceAtOnce)
{
    QuietKit pads;
    pads.swapSample(0, constantSample(0.5f));
    pads.trigger(0, 1.0f);
    PadBus bus;
    bus.run(pads, 512);
    ASSERT_TRUE(pads.pad(0).playing.load());

    // A swap cuts harder than a choke: the voice belongs to the sample that is leaving, so its
    // first frame after the swap is already silent. The pad itself stays usable and plays the new
    // sample on its next trigger.
    pads.swapSample(0, constantSample(0.3f));
    PadBus after;
    after.run(pads, 256);
    EXPECT_EQ(Signals::peak(after.left, 0, 256), 0.0f) << "no fade of the old note";
    EXPECT_FALSE(pads.pad(0).playing.load());

    pads.trigger(0, 1.0f);
    PadBus again;
    again.run(pads, 256);
    EXPECT_FLOAT_EQ(again.left[200], 0.3f);
}

TEST(SamplePads, TheVoiceFadesOutBeforeItsEndPointAndStopsThere)
{
    QuietKit pads;
    pads.swapSample(0, constantSample(0.5f, 1000));
    // The trim is given as fractions of the length: 0.1 and 0.5 of 1000 frames.
    pads.setTrim(0, 0.1f, 0.5f); // frames 100 .. 500
    pads.trigger(0, 1.0f);
    PadBus bus;
    bus.run(pads, 1024);

    // Played frames 100 .. 498: 399 output frames, the last 96 before the end point fading out.
    EXPECT_FLOAT_EQ(bus.left[200], 0.5f);
    // Output frame k plays sample frame 100 + k, so the end point 500 lies at k = 400 and the fade
    // starts at k = 304. Frame 350 has the gain 50 / 96, which gives about 0.26, and frame 398 has
    // 2 / 96.
    for (int k : {310, 350, 398})
        EXPECT_NEAR(bus.left[(size_t) k], 0.5f * (400.0f - (float) k) / 96.0f, 1e-5f) << k;
    EXPECT_EQ(Signals::peak(bus.left, 399, 1024 - 399), 0.0f);
    EXPECT_FALSE(pads.pad(0).playing.load());
    EXPECT_EQ(pads.pad(0).level.load(), 0.0f);
}

TEST(SamplePads, TriggersOfEmptyPadsAreDroppedAndTheLastOfTwoTriggersWins)
{
    QuietKit pads;
    pads.trigger(9, 1.0f); // no sample
    PadBus empty;
    // This block has to take the trigger away although the pad is empty. Otherwise the pad would
    // start by itself as soon as a sample is placed on it.
    empty.run(pads, 256);
    EXPECT_EQ(Signals::peak(empty.left, 0, 256), 0.0f);
    pads.swapSample(9, constantSample(1.0f));
    PadBus late;
    late.run(pads, 256);
    EXPECT_EQ(Signals::peak(late.left, 0, 256), 0.0f) << "the dropped trigger must not wait for a sample";

    pads.trigger(9, 0.3f);
    pads.trigger(9, 0.8f);
    PadBus hit;
    // Both triggers come before the same block, and a pad keeps one pending velocity, so the later
    // 0.8 replaces 0.3 and the two do not add up.
    hit.run(pads, 256);
    EXPECT_FLOAT_EQ(hit.left[200], 0.8f);
}

TEST(SamplePads, SettingsAreKeptInTheirRanges)
{
    SamplePads pads;
    struct Trim
    {
        float start, end, expectedStart, expectedEnd;
    };
    // The start is held between 0 and 0.999 and the end at least 0.001 after it, so the trimmed
    // part is never empty. A start of 0.9995 becomes 0.999 with the end at 1, and 0.4 to 0.4
    // becomes 0.4 to 0.401.
    for (auto t : {Trim{0.9995f, 0.2f, 0.999f, 1.0f}, Trim{-1.0f, 2.0f, 0.0f, 1.0f},
                   Trim{0.25f, 0.5f, 0.25f, 0.5f}, Trim{0.4f, 0.4f, 0.4f, 0.401f}})
    {
        pads.setTrim(0, t.start, t.end);
        EXPECT_FLOAT_EQ(pads.pad(0).start.load(), t.expectedStart) << t.start << " " << t.end;
        EXPECT_NEAR(pads.pad(0).end.load(), t.expectedEnd, 1e-6f) << t.start << " " << t.end;
    }

    struct Velocity
    {
        float given, stored;
    };
    // The stored velocity is held between 0.01 and 1, so a trigger of velocity 0 still leaves
    // something above 0. It is read before any block runs, as rendering would use the trigger up.
    for (auto v : {Velocity{0.0f, 0.01f}, Velocity{2.0f, 1.0f}, Velocity{0.5f, 0.5f}})
    {
        pads.trigger(1, v.given);
        EXPECT_FLOAT_EQ(pads.pad(1).pendingVelocity.load(), v.stored) << v.given;
    }

    // -96 dB is a true zero and not the tiny factor the formula gives, about 0.000016. The pad
    // keeps the value in dB next to the linear one.
    pads.setPadGainDb(2, -96.0f);
    EXPECT_EQ(pads.pad(2).gainLinear.load(), 0.0f);
    EXPECT_EQ(pads.pad(2).gainDb, -96.0f);
    pads.setPadGainDb(2, 12.0f);
    EXPECT_NEAR(pads.pad(2).gainLinear.load(), 3.981f, 0.001f) << "pad gains are not limited";
    // Unlike the pad gains, the master gain is limited to -96 to 6 dB. 10 dB is stored as 6, a
    // factor of 1.995, and -100 as -96, which is silent.
    pads.setMasterGainDb(10.0f);
    EXPECT_EQ(pads.getMasterGainDb(), 6.0f);
    EXPECT_NEAR(pads.getMasterGainLinear(), 1.995f, 0.001f);
    pads.setMasterGainDb(-100.0f);
    EXPECT_EQ(pads.getMasterGainDb(), -96.0f);
    EXPECT_EQ(pads.getMasterGainLinear(), 0.0f);
}

// Lives outside the test because the clock function captures nothing and can reach only names with
// static storage.
juce::uint32 fakeNow = 0;

TEST(SamplePads, AReplacedSampleLivesAtLeast2500Milliseconds)
{
    SamplePads pads;
    pads.setRetireClock([] { return fakeNow; });
    fakeNow = 0xFFFFF000u; // the counter wraps in between
    auto first = constantSample(0.1f);
    std::weak_ptr<const PadSample> watch = first;
    // The test gives up its own reference here. With only the weak one left, watch tells when the
    // model has let go of the sample.
    pads.swapSample(4, std::move(first));
    pads.swapSample(4, constantSample(0.2f));
    EXPECT_EQ(pads.retiredCount(), 1);

    // Exactly 2500 ms after the swap a purge still keeps the sample. One millisecond more and the
    // next purge releases it. Time passing is not enough by itself: purgeRetiredSamples has to be
    // called.
    fakeNow += 2500;
    pads.purgeRetiredSamples();
    EXPECT_FALSE(watch.expired()) << "the block may still read it";
    fakeNow += 1;
    pads.purgeRetiredSamples();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(pads.retiredCount(), 0);
}

TEST(SamplePads, ARecordingFillsItsBuffersAndFinishesInTheBlockThatReachesTheEnd)
{
    SamplePads pads;
    // The buffers hold 60 seconds, so the low rate keeps them small enough to fill within a few
    // blocks.
    pads.setSampleRate(100.0); // 6000 frames of buffers
    EXPECT_FALSE(pads.startPadRecording(0, 0));
    ASSERT_TRUE(pads.startPadRecording(7, 2));
    EXPECT_FALSE(pads.startPadRecording(8, 3)) << "a running recording is kept";
    EXPECT_EQ(pads.getRecordPad(), 7);
    ASSERT_EQ(pads.getRecordCapacity(), 6000);

    std::vector<float> left(512), right(512);
    int written = 0;
    // Eleven blocks make 5632 frames, so the twelfth reaches the end: it delivers 368 frames that
    // fit and 144 that do not. The values count up frame by frame, so any recorded index shows
    // where its value came from.
    for (int block = 0; block < 12; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            left[(size_t) i] = (float) (written + i);
            right[(size_t) i] = -(float) (written + i);
        }
        // Block 3 has no source: its frames stay silent but the position moves on.
        pads.captureRecording(block == 3 ? nullptr : left.data(), right.data(), 512);
        written += 512;
        const bool full = written >= 6000;
        EXPECT_EQ(pads.getRecordState(), full ? SamplePads::recordCaptured : SamplePads::recordRunning)
            << block;
        if (full)
            break;
    }
    EXPECT_EQ(pads.getRecordPosition(), 6000);
    EXPECT_EQ(pads.recordedLeft()[1000], 1000.0f);
    EXPECT_EQ(pads.recordedRight()[1000], -1000.0f);
    // Frame 1600 belongs to block 3, which covers frames 1536 to 2047. Its left source was null,
    // so it must be 0 and not a leftover or a shifted value.
    EXPECT_EQ(pads.recordedLeft()[1600], 0.0f);
    EXPECT_EQ(pads.recordedLeft()[5999], 5999.0f) << "the rest of the last block is dropped";

    // Captured but not finished: a new start discards it; a stop request finishes at the next block.
    ASSERT_TRUE(pads.startPadRecording(1, 5001));
    EXPECT_EQ(pads.getRecordPosition(), 0);
    EXPECT_EQ(pads.recordedLeft()[1000], 0.0f);
    pads.requestRecordStop();
    // The block that sees the stop request ends the recording before storing anything, so the
    // position stays at 0 although 512 frames were offered.
    pads.captureRecording(left.data(), nullptr, 512);
    EXPECT_EQ(pads.getRecordState(), SamplePads::recordCaptured);
    EXPECT_EQ(pads.getRecordPosition(), 0);
}

TEST(SamplePads, PadLabelsNameTheBankAndTheNumberInIt)
{
    // A bank has 16 pads and the numbers start at 1. Index 47 is bank 47 / 16 = 2, so C, with 47 %
    // 16 = 15, so number 16.
    const std::pair<int, const char*> cases[] = {
        {0, "A1"}, {15, "A16"}, {16, "B1"}, {47, "C16"}, {63, "D16"}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(SamplePads::padLabel(index), label) << index;
}

TEST(SamplePads, SwappingPadsExchangesAllButKeysAndStopsBothVoices)
{
    QuietKit pads;
    int notified = 0;
    const PadChanges notifiedCounted(pads, notified);
    // placeSample takes audio that is already decoded. The file only supplies the path and the
    // name, "kick", and need not exist.
    pads.placeSample(0, constantSample(0.5f), juce::File("/kit/kick.wav"));
    pads.setPadKey(0, 'K');
    pads.setPadColour(0, 3);
    pads.setPadNote(0, 40);
    pads.setPadCc(0, 20);
    pads.setPadChoke(0, 2);
    pads.setPadGainDb(0, -6.0f);
    pads.setTrim(0, 0.25f, 0.75f);
    pads.setPadKey(1, 'S');
    pads.trigger(0, 1.0f);
    PadBus bus;
    bus.run(pads, 256);
    ASSERT_TRUE(pads.pad(0).playing.load());

    notified = 0;
    // Swapping a pad with itself and using an index outside 0 to 63 are ignored, and a listener
    // must not hear of a change that did not happen.
    pads.swapPads(0, 0);
    pads.swapPads(0, 64);
    pads.swapPads(-1, 3);
    EXPECT_EQ(notified, 0) << "ignored swaps tell nobody";
    pads.swapPads(0, 1);
    EXPECT_EQ(notified, 1);

    const auto& moved = pads.pad(1);
    EXPECT_NE(moved.sample.load(), nullptr);
    // A pad holds its sample twice: as the reference that owns it and as the plain pointer loaded
    // atomically. The swap must move both together, or a pad would play a sample it does not own.
    EXPECT_EQ(moved.sample.load(), moved.sampleRef.get());
    EXPECT_EQ(pads.pad(0).sample.load(), nullptr);
    EXPECT_EQ(moved.name, "kick");
    EXPECT_EQ(moved.path, "/kit/kick.wav");
    EXPECT_EQ(moved.colour, 3);
    EXPECT_EQ(moved.note.load(), 40);
    EXPECT_EQ(moved.cc.load(), 20);
    EXPECT_EQ(moved.choke.load(), 2);
    EXPECT_EQ(moved.gainDb, -6.0f);
    EXPECT_FLOAT_EQ(moved.start.load(), 0.25f);
    EXPECT_FLOAT_EQ(moved.end.load(), 0.75f);
    EXPECT_EQ(pads.pad(0).key, 'K') << "keys stay with the place";
    EXPECT_EQ(moved.key, 'S');
    // Pad 0 now has the default note of pad 1, which is firstMidiNote plus the pad's index. The
    // notes travel with the pads' contents, unlike the keys.
    EXPECT_EQ(pads.pad(0).note.load(), SamplePads::firstMidiNote + 1);

    PadBus after;
    // Pad 1 now holds the very sample that was sounding on pad 0. Still, neither pad may carry the
    // old voice on.
    after.run(pads, 256);
    EXPECT_EQ(Signals::peak(after.left, 0, 256), 0.0f) << "the voices stop at the next block";
    EXPECT_EQ(pads.retiredCount(), 0) << "a swap retires nothing: both samples stay owned";
}

TEST(SamplePads, ClearingAPadKeepsItsSettings)
{
    SamplePads pads;
    int notified = 0;
    const PadChanges notifiedCounted(pads, notified);
    pads.placeSample(2, constantSample(0.5f), juce::File("/kit/snare.wav"));
    pads.setPadKey(2, 'Q');
    pads.setPadColour(2, 5);
    pads.setPadChoke(2, 1);
    pads.setPadGainDb(2, -3.0f);
    pads.setTrim(2, 0.5f, 0.6f);
    notified = 0;
    pads.clearPad(2);
    const auto& pad = pads.pad(2);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(pad.sample.load(), nullptr);
    EXPECT_TRUE(pad.name.isEmpty());
    EXPECT_TRUE(pad.path.isEmpty());
    // The trim belongs to the sample that left and goes back to the whole length. Gain, key,
    // colour and choke group belong to the pad and stay.
    EXPECT_EQ(pad.start.load(), 0.0f);
    EXPECT_EQ(pad.end.load(), 1.0f);
    EXPECT_EQ(pad.gainDb, -3.0f);
    EXPECT_EQ(pad.key, 'Q');
    EXPECT_EQ(pad.colour, 5);
    EXPECT_EQ(pad.choke.load(), 1);
    // The cleared sample is retired and not freed, since a block may still be reading it.
    EXPECT_EQ(pads.retiredCount(), 1);
}

// Guards against a voice reading outside its sample when a stored trim or a sample's length is wrong.
TEST(SamplePads, TheVoiceNeverReadsPastItsSampleWhateverTheTrimSays)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float start, end;
    };
    for (auto c : {Case{2.0f, 5.0f}, Case{-3.0f, 1e30f}, Case{nan, nan}, Case{inf, -inf}, Case{0.9f, 0.1f},
                   Case{1.0f, 1.0f}})
    {
        QuietKit pads;
        // A sample whose stated length is longer than its data.
        auto s = std::make_shared<PadSample>();
        // The two sides differ in length as well, so neither the stated length nor the size of one
        // side can be taken for the other.
        s->left.assign(500, 0.5f);
        s->right.assign(400, -0.5f);
        s->length = 100000;
        pads.swapSample(0, s);
        // Written straight into the pad, because setTrim would bring these values into range and
        // the voice would never meet them.
        SamplePadsProbe::pad(pads, 0).start.store(c.start);
        SamplePadsProbe::pad(pads, 0).end.store(c.end);
        pads.trigger(0, 1.0f);
        PadBus bus;
        bus.run(pads, 2048);
        // One comparison covers every kind of bad value: a NaN or infinite frame fails isfinite,
        // and a frame read from elsewhere would most likely exceed 0.5.
        for (float v : bus.left)
            ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 0.5f) << c.start << " " << c.end;
        EXPECT_EQ(Signals::peak(bus.left, 500, 1548), 0.0f) << "nothing beyond the 500 frames there are";
        EXPECT_FALSE(pads.pad(0).playing.load());
    }
}

// Guards against a lock or an allocation on the audio thread while samples are replaced and retired.
TEST(SamplePads, ReplacedSamplesAreRetiredWithoutALockOrAnAllocationInTheBlock)
{
    QuietKit pads;
    juce::uint32 now = 0;
    // The clock function cannot capture the local counter, so it reads it through a static
    // pointer. The pointer is set again on each run, as now is a new variable each time.
    static juce::uint32* clock = nullptr;
    clock = &now;
    pads.setRetireClock([] { return *clock; });
    std::vector<float> l(256), r(256);
    std::vector<std::weak_ptr<const PadSample>> old;
    for (int round = 0; round < 8; ++round)
    {
        auto s = constantSample(0.1f * (float) (round + 1), 4800);
        old.push_back(s);
        pads.swapSample(round % 4, std::move(s));
        // Pads without a sample yet are triggered too, so the first rounds also cover dropped
        // triggers. The choke groups fill up round by round, until four triggers compete for group
        // 1 in one block.
        for (int p = 0; p < 4; ++p)
            pads.trigger(p, 1.0f);
        pads.setPadChoke(round % 4, 1);
        if (round == 5)
            pads.stopAll();
        // The counters start after the swaps and triggers, and are read before the purge. Those
        // calls belong to the message thread and may allocate, lock or free, so only the four
        // render calls are counted.
        AllocationCounter allocations;
        LockCounter locks;
        for (int b = 0; b < 4; ++b)
            pads.render(l.data(), r.data(), 256, engineRate);
        EXPECT_EQ(allocations.count(), 0) << round;
        EXPECT_EQ(locks.count(), 0) << round;
        now += 1000;
        pads.purgeRetiredSamples();
    }
    // Sample 0 is replaced in round 4, when the clock shows 4000. The purge of round 6 runs at
    // 7000, 3000 ms later and past the 2500 ms, and releases it. Sample 7 is still the one on pad
    // 3.
    EXPECT_TRUE(old[0].expired()) << "retired long ago and released on the message thread";
    EXPECT_FALSE(old[7].expired());
    // The skip comes last, so that the checks on releasing samples still run in builds that cannot
    // count.
    if (!AllocationCounter::available() || !LockCounter::available())
        GTEST_SKIP() << "allocation and lock counting are off in sanitizer builds";
}

/** The pad bus of a fixed scene, built by hand frame by frame: pads 0 and 1 share choke group 1; pad 0
    (0.5) and pad 2 (-0.125) start at frame 0, pad 1 (0.25) at 1024 and chokes pad 0, stop-all at 2048. */
std::vector<float> expectedChokeAndStopScene()
{
    // Three stretches of 1024 frames. At frame 1056, for example, pad 0 is halfway through its
    // fade-out with 0.25, pad 1 has faded in to 32 / 96 of 0.25, about 0.083, and pad 2 adds
    // -0.125, which makes about 0.208.
    std::vector<float> bus(3072, 0.0f);
    const auto fadeIn = [](int age) { return std::min(1.0f, (float) age / 96.0f); };
    const auto fadeOut = [](int k) { return (float) (64 - k) / 64.0f; };
    for (int i = 0; i < 3072; ++i)
    {
        float pad0 = 0.0f, pad1 = 0.0f, pad2 = 0.0f;
        if (i < 1024)
            pad0 = fadeIn(i) * 1.0f * 1.0f * 0.5f;
        else if (i < 1024 + 64)
            pad0 = fadeOut(i - 1024) * 0.5f;
        if (i >= 1024 && i < 2048)
            pad1 = fadeIn(i - 1024) * 1.0f * 1.0f * 0.25f;
        else if (i >= 2048 && i < 2048 + 64)
            pad1 = fadeOut(i - 2048) * 0.25f;
        if (i < 2048)
            pad2 = fadeIn(i) * 1.0f * 1.0f * -0.125f;
        else if (i < 2048 + 64)
            pad2 = fadeOut(i - 2048) * -0.125f;
        // The tests compare with exact equality, and float sums depend on their order. The pads
        // are therefore added one after another from 0 in pad order, and the brackets must stay as
        // they are.
        bus[(size_t) i] = ((0.0f + pad0) + pad1) + pad2;
    }
    return bus;
}

TEST(SamplePads, TriggersChokesAndStopAllGiveExactlyTheExpectedBusAtEveryBlockSize)
{
    const auto expected = expectedChokeAndStopScene();
    // Each of these sizes divides 1024, so the triggers fall on frames 1024 and 2048 every time.
    // With blocks of one frame the fades stretch over 64 and 96 blocks, which shows that a voice
    // keeps its place in a fade between blocks.
    for (int block : {1, 32, 256, 1024})
    {
        QuietKit pads;
        pads.setPadChoke(0, 1);
        pads.setPadChoke(1, 1);
        pads.swapSample(0, constantSample(0.5f));
        pads.swapSample(1, constantSample(0.25f));
        pads.swapSample(2, constantSample(-0.125f));
        PadBus bus;
        pads.trigger(0, 1.0f);
        pads.trigger(2, 1.0f);
        bus.run(pads, 1024, block);
        pads.trigger(1, 1.0f);
        bus.run(pads, 1024, block);
        pads.stopAll();
        bus.run(pads, 1024, block);
        ASSERT_EQ(bus.left.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            ASSERT_EQ(bus.left[i], expected[i]) << "frame " << i << ", blocks of " << block;
            ASSERT_EQ(bus.right[i], -expected[i]) << "frame " << i << ", blocks of " << block;
        }
    }
}

/** A kick drum's body and a snare's rattle, 0.3 s at 44.1 kHz, so the voice resamples as it plays. */
std::shared_ptr<const PadSample> drumSample(bool snare)
{
    constexpr double rate = 44100.0;
    // Generated with a fixed seed for each drum, so that every run plays the same sound. The
    // lambda holds a reference to it, which is fine because makeSample calls it only before
    // returning.
    const auto rattle = Signals::noise(int(0.3 * rate), 0.4f, snare ? 77u : 5u);
    return makeSample(int(0.3 * rate), rate,
                      [&rattle, snare](int i)
                      {
                          const double t = i / rate;
                          const double body =
                              std::sin(2.0 * M_PI * (snare ? 190.0 : 55.0 + 90.0 * std::exp(-30.0 * t)) * t);
                          return float(std::exp(-(snare ? 14.0 : 9.0) * t) *
                                       (0.6 * body + (snare ? rattle[(size_t) i] : 0.0f)));
                      });
}

// A bank that has long been silent skips its voices; whatever wakes it must sound exactly as on a bank
// that has just been made, from the first frame of the block after it.
TEST(SamplePads, ABankAtRestSoundsFromItsFirstFrameExactlyAsANewOne)
{
    const auto none = [](SamplePads&) {};
    struct Case
    {
        const char* what;
        std::function<void(SamplePads&)> setUp, wake;
    };
    // setUp runs before one silent block and wake right before the comparison, so the cases tell
    // apart what a resting bank takes in while it is silent and what must wake it.
    const Case cases[] = {
        {"a trigger", none, [](SamplePads& pads) { pads.trigger(3, 0.8f); }},
        {"a MIDI note", none,
         [](SamplePads& pads)
         { PadMidi::handleMessage(pads, juce::MidiMessage::noteOn(1, 36 + 3, (juce::uint8) 101)); }},
        {"two pads of a choke group", none,
         [](SamplePads& pads)
         {
             pads.trigger(3, 0.8f);
             pads.trigger(4, 1.0f);
         }},
        {"a stop request and a trigger", none,
         [](SamplePads& pads)
         {
             // Both requests reach the same block. The stop must not swallow the trigger that came
             // after it, since the checks below expect sound from frame 1.
             pads.stopAll();
             pads.trigger(4, 0.5f);
         }},
        {"a master gain set while resting", [](SamplePads& pads) { pads.setMasterGainDb(-7.0f); },
         [](SamplePads& pads) { pads.trigger(3, 0.8f); }},
    };
    const auto kick = drumSample(false), snare = drumSample(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Both banks get the same shared samples and settings, so only their past can make them
        // differ.
        auto kit = [&](SamplePads& pads)
        {
            pads.swapSample(3, kick);
            pads.swapSample(4, snare);
            pads.setPadChoke(3, 2);
            pads.setPadChoke(4, 2);
            pads.setPadGainDb(4, -3.0f);
        };
        SamplePads rested, fresh;
        kit(rested);
        kit(fresh);
        // The rested bank played a note, heard it end and stayed silent for a second.
        rested.trigger(4, 1.0f);
        PadBus before;
        // The snare lasts 0.3 s, about 14,400 output frames. The first 48,000 frames cover it with
        // room to spare, and the 48,000 after them are the second of silence, 375 blocks of 128.
        before.run(rested, 48000 + 128 * 375, 128);
        ASSERT_FALSE(rested.pad(4).playing.load());
        ASSERT_EQ(Signals::peak(before.left, 48000, 128 * 375), 0.0f);

        for (auto* pads : {&rested, &fresh})
        {
            c.setUp(*pads);
            PadBus silent;
            // One block between set-up and wake, for both banks alike. It gives a new master gain
            // the block it needs for its ramp, so the note starts at the final gain.
            silent.run(*pads, 128, 128);
            c.wake(*pads);
        }
        PadBus woken, reference;
        // 16,384 frames are longer than either drum, so the comparison takes in the fade-in, the
        // resampled body and the end of the note.
        woken.run(rested, 16384, 128);
        reference.run(fresh, 16384, 128);
        EXPECT_EQ(woken.left[0], 0.0f) << "the fade-in starts at 0";
        EXPECT_NE(woken.left[1], 0.0f) << "and is heard at the next frame";
        EXPECT_GT(Signals::peak(woken.left, 0, 16384), 0.1f);
        ASSERT_EQ(woken.left.size(), reference.left.size());
        for (size_t i = 0; i < woken.left.size(); ++i)
        {
            // Exact equality is meant: both banks must do the same arithmetic from the same
            // starting state, so even a tiny offset in time or gain is an error.
            ASSERT_EQ(woken.left[i], reference.left[i]) << "frame " << i;
            ASSERT_EQ(woken.right[i], reference.right[i]) << "frame " << i;
        }
        // The displayed state must agree too: the playing flag and the level of both pads have to
        // match once the notes are over.
        for (int pad : {3, 4})
        {
            EXPECT_EQ(rested.pad(pad).playing.load(), fresh.pad(pad).playing.load()) << pad;
            EXPECT_EQ(rested.pad(pad).level.load(), fresh.pad(pad).level.load()) << pad;
        }
    }
}
} // namespace
