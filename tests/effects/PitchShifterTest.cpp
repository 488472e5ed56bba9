#include <gtest/gtest.h>

#include "effects/framework/PitchShifter.h"
#include "support/AllocationCounter.h"
#include "support/SignalMeasure.h"
#include "support/Signals.h"
#include "support/SpectrumPeak.h"
#include "support/Voices.h"

#include <cmath>
#include <vector>

namespace
{
/** What the tracker reported for one hop, with the input position its analysis window is centred on. */
struct Frame
{
    PitchFrame f;
    int64_t centre;
};

/** Runs the shifter over a mono signal as its owners do (runs of at most 256 samples, voice 0 rendered
    one latency behind), with a fixed shift for voice 0. Returns the frames; `out` gets voice 0 at the
    signal's time positions (so out[i] belongs with in[i - latency]). */
std::vector<Frame> run(PitchShifter& ps, const std::vector<float>& in, float shift = 0.0f,
                       std::vector<float>* out = nullptr, GrainSettings settings = {})
{
    std::vector<Frame> frames;
    if (out != nullptr)
        out->assign(in.size(), 0.0f);
    for (size_t at = 0; at < in.size(); at += 256)
    {
        const int n = (int) std::min<size_t>(256, in.size() - at);
        const int64_t w0 = ps.samplesPushed();
        ps.pushBlock(in.data() + at, n,
                     [&](PitchFrame& f)
                     {
                         f.voiceShift[0] = shift;
                         frames.push_back({f, f.frameIndex * ps.hopSize() - ps.analysisCentreDelay()});
                     });
        ps.placeMarks();
        if (out == nullptr)
            continue;
        const int L = ps.latency();
        if (!ps.voiceActive(0))
            ps.startVoice(0, w0 - L);
        ps.synthesise(0, ps.samplesPushed() - L, settings);
        ps.readVoice(0, ps.samplesPushed() - L, out->data() + at);
    }
    return frames;
}

PitchShifter prepared(double rate, int range = 1)
{
    PitchShifter ps;
    ps.prepare(rate);
    if (range != 1)
        ps.setVoiceRange(range);
    return ps;
}

/** Frames whose whole analysis window lies inside [from, to). */
std::vector<Frame> inside(const std::vector<Frame>& frames, const PitchShifter& ps, int64_t from, int64_t to)
{
    std::vector<Frame> result;
    for (const auto& fr : frames)
        if (fr.centre - ps.analysisCentreDelay() >= from && fr.centre + ps.analysisCentreDelay() <= to)
            result.push_back(fr);
    return result;
}
} // namespace

TEST(PitchShifter, SizesFollowTheRateAndTheRange)
{
    struct Case
    {
        double rate;
        int range, decimation, hop, latency, longest;
    };
    for (const Case c : {Case{48000, 1, 4, 130, 1528, 534}, Case{48000, 0, 4, 130, 2102, 739},
                         Case{48000, 4, 4, 130, 514, 172}, Case{44100, 1, 4, 119, 1404, 490},
                         Case{96000, 2, 8, 259, 1953, 686}, Case{16000, 1, 1, 64, 531, 178}})
    {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, range " << c.range);
        auto ps = prepared(c.rate, c.range);
        EXPECT_EQ(ps.decimationFactor(), c.decimation);
        EXPECT_EQ(ps.hopSize(), c.hop);
        EXPECT_EQ(ps.latency(), c.latency);
        EXPECT_EQ(PitchShifter::latencyFor(c.range, c.rate), c.latency);
        EXPECT_EQ(ps.longestPeriod(), c.longest);
    }
}

TEST(PitchShifter, SteadyTonesGiveTheirPeriodConfidenceAndNote)
{
    struct Case
    {
        double rate, hz;
        int harmonics;
    };
    for (const Case c : {Case{48000, 200, 1}, Case{48000, 110, 6}, Case{48000, 440, 6}, Case{44100, 300, 6},
                         Case{96000, 180, 6}, Case{16000, 200, 6}})
    {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz at " << c.rate);
        auto ps = prepared(c.rate);
        const auto in = Voices::tone(c.hz, c.rate, (int) c.rate, 0.5f, c.harmonics);
        const auto frames = inside(run(ps, in), ps, 0, (int64_t) in.size());
        ASSERT_GT(frames.size(), 100u);
        for (const auto& fr : frames)
        {
            ASSERT_TRUE(fr.f.voiced) << fr.f.frameIndex;
            EXPECT_NEAR(fr.f.period, c.rate / c.hz, 0.02 * c.rate / c.hz / 100.0 + 0.05);
            EXPECT_GT(fr.f.confidence, 0.98f);
            EXPECT_NEAR(fr.f.note, Voices::noteOfHz(c.hz), 0.01);
        }
    }
    // The textbook case: 200 Hz at 48 kHz is MIDI note 55.35.
    auto ps = prepared(48000);
    const auto frames = run(ps, Signals::sine(200.0, 48000.0, 24000, 0.5f));
    EXPECT_NEAR(frames.back().f.period, 240.0f, 0.05f);
    EXPECT_NEAR(frames.back().f.note, 55.35f, 0.01f);
}

TEST(PitchShifter, FramesBeforeAFullAnalysisWindowAreUnvoiced)
{
    auto ps = prepared(48000);
    const auto frames = run(ps, Voices::tone(200.0, 48000.0, 4800));
    // 272 decimated samples (1088 at 48 kHz) are needed: frames 1..8 lack them, frame 9 has them.
    ASSERT_GE(frames.size(), 10u);
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ(frames[(size_t) k].f.frameIndex, k + 1);
        EXPECT_FALSE(frames[(size_t) k].f.voiced) << k + 1;
    }
    EXPECT_TRUE(frames[8].f.voiced);
}

TEST(PitchShifter, FollowsAVibratoAndASungNoteSequence)
{
    const double rate = 48000.0;
    // A 5.5 Hz vibrato of +-50 cents on A3.
    {
        auto ps = prepared(rate);
        const auto in = Voices::tone(220.0, rate, 48000, 0.5f, 6, 5.5, 50.0);
        for (const auto& fr : inside(run(ps, in), ps, 0, 48000))
        {
            const double t = (double) fr.centre / rate;
            const double truth = 57.0 + 0.5 * std::sin(2.0 * std::numbers::pi * 5.5 * t);
            ASSERT_TRUE(fr.f.voiced);
            EXPECT_NEAR(fr.f.note, truth, 0.12) << "at " << t << " s";
        }
    }
    // Five notes of 300 ms: inside each note the tracker reports it (the vibrato is 20 cents).
    const std::vector<double> notes = {57, 60, 64, 62, 67, 52};
    const int perNote = (int) (0.3 * rate);
    auto ps = prepared(rate);
    const auto frames = run(ps, Voices::sungNotes(notes, perNote, rate));
    for (size_t n = 0; n < notes.size(); ++n)
    {
        SCOPED_TRACE(testing::Message() << "note " << notes[n]);
        // A new note may be held for a few frames, so the first 40 ms of each are left out.
        const auto within =
            inside(frames, ps, (int64_t) (n * perNote + 0.04 * rate), (int64_t) ((n + 1) * perNote));
        ASSERT_GT(within.size(), 50u);
        for (const auto& fr : within)
            EXPECT_NEAR(fr.f.note, notes[n], 0.25) << fr.f.frameIndex;
    }
}

TEST(PitchShifter, NoiseAfterAVoiceHoldsSixFramesThenTurnsUnvoiced)
{
    const double rate = 48000.0;
    auto in = Voices::tone(200.0, rate, 24000);
    const auto noise = Signals::noise(24000, 0.3f);
    in.insert(in.end(), noise.begin(), noise.end());
    auto ps = prepared(rate);
    const auto frames = run(ps, in);

    size_t firstHeld = 0;
    while (firstHeld < frames.size() && frames[firstHeld].f.confidence != 0.3f)
        ++firstHeld;
    ASSERT_LT(firstHeld, frames.size());
    for (size_t i = firstHeld; i < firstHeld + 6; ++i)
    {
        EXPECT_TRUE(frames[i].f.voiced);
        EXPECT_EQ(frames[i].f.confidence, 0.3f);
        EXPECT_EQ(frames[i].f.period, frames[firstHeld - 1].f.period) << "the last period is kept";
    }
    for (size_t i = firstHeld + 6; i < frames.size(); ++i)
    {
        EXPECT_FALSE(frames[i].f.voiced) << i - firstHeld;
        EXPECT_GT(frames[i].f.rms, 0.01f) << "the noise is above the gate";
    }
}

TEST(PitchShifter, QuietFramesAreUnvoicedAtOnceAndAPauseForgetsTheMedian)
{
    const double rate = 48000.0;
    auto in = Voices::tone(200.0, rate, 24000);
    in.resize(24000 + 4800, 0.0f); // 100 ms of silence: many frames below the gate
    double phase = 0.0;
    Voices::appendTone(in, 300.0, 24000, rate, 0.5f, 6, 0.0, 0.0, phase);
    auto ps = prepared(rate);
    const auto frames = run(ps, in);

    const auto silent = inside(frames, ps, 24000, 28800);
    ASSERT_GT(silent.size(), 20u);
    for (const auto& fr : silent)
        EXPECT_FALSE(fr.f.voiced) << "below the gate: no held frames";
    // The first voiced frame after the pause reports what it found, not the median of the old note
    // (which four of five entries would give). An onset frame can find the octave below and lock onto
    // it; the lock lets go after 61 frames that disagree, the octave guard after 26 more.
    size_t i = 0;
    while (frames[i].centre < 28800 || !frames[i].f.voiced)
        ++i;
    EXPECT_GT(std::abs(frames[i].f.period - 240.0f), 10.0f);
    for (size_t j = i + 61 + 26; j < frames.size(); ++j)
        EXPECT_NEAR(frames[j].f.period, 160.0f, 0.5f) << j - i;
}

TEST(PitchShifter, AnOctaveDropIsHeldFor24FramesAndThenPassesTheMedian)
{
    const double rate = 48000.0;
    auto in = Voices::tone(200.0, rate, 24000, 0.5f, 1);
    double phase = 0.0;
    Voices::appendTone(in, 100.0, 24000, rate, 0.5f, 1, 0.0, 0.0, phase);
    auto ps = prepared(rate);
    const auto frames = run(ps, in);

    size_t firstNew = 0;
    while (firstNew < frames.size() && std::abs(frames[firstNew].f.period - 480.0f) > 2.0f)
        ++firstNew;
    ASSERT_LT(firstNew, frames.size());
    // Every frame from the switch to the first new one reports the old period; frames whose window lies
    // wholly in the new tone make at least 24 jump holds and 2 median frames of them.
    int oldAfterSwitch = 0;
    for (size_t i = 0; i < firstNew; ++i)
        if (frames[i].centre - ps.analysisCentreDelay() >= 24000)
        {
            EXPECT_NEAR(frames[i].f.period, 240.0f, 0.5f) << i;
            ++oldAfterSwitch;
        }
    EXPECT_GE(oldAfterSwitch, 20);
    EXPECT_LE(oldAfterSwitch, 26);
    for (size_t i = firstNew; i < frames.size(); ++i)
        EXPECT_NEAR(frames[i].f.period, 480.0f, 2.0f) << i;
}

TEST(PitchShifter, ZeroShiftGivesTheVoiceBackDelayedByExactlyTheLatency)
{
    const double rate = 48000.0;
    for (int range : {0, 1, 2, 4})
    {
        SCOPED_TRACE(testing::Message() << "range " << range);
        auto ps = prepared(rate, range);
        const auto in = Voices::tone(300.0, rate, 48000); // a period of exactly 160 samples
        std::vector<float> out;
        run(ps, in, 0.0f, &out);
        const int L = ps.latency();
        float worst = 0.0f;
        for (int i = 12000; i < 48000; ++i)
            worst = std::max(worst, std::abs(out[(size_t) i] - in[(size_t) (i - L)]));
        EXPECT_LT(worst, 1.0e-4f);
    }
    // With a vibrato the grains drift from their marks a little, but the output's pitch follows the
    // input's one latency later, 20 ms at a time.
    auto ps = prepared(rate);
    std::vector<float> vib;
    double phase = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        phase += 220.0 * std::exp2(40.0 / 1200.0 * std::sin(2.0 * std::numbers::pi * 5.5 * i / rate)) / rate;
        vib.push_back((float) (0.5 * std::sin(2.0 * std::numbers::pi * phase)));
    }
    std::vector<float> out;
    run(ps, vib, 0.0f, &out);
    const int L = ps.latency();
    for (int i = 12000; i + 960 <= 48000; i += 960)
    {
        const double fin = SignalMeasure::frequency(vib, (size_t) (i - L), (size_t) (i - L + 960), rate);
        const double fout = SignalMeasure::frequency(out, (size_t) i, (size_t) (i + 960), rate);
        EXPECT_NEAR(1200.0 * std::log2(fout / fin), 0.0, 10.0) << "at " << i;
    }
}

TEST(PitchShifter, ShiftedVoicesSoundAtTheShiftedPitch)
{
    const double rate = 48000.0;
    for (const float shift : {12.0f, 7.0f, 3.3f, -5.0f, -12.0f})
    {
        SCOPED_TRACE(testing::Message() << "shift " << shift);
        auto ps = prepared(rate, 0);
        const auto in = Voices::tone(210.0, rate, 72000);
        std::vector<float> out;
        run(ps, in, shift, &out);
        const double expected = 210.0 * std::exp2(shift / 12.0);
        const double measured = peakFrequency(out, 24000, 48000, rate, expected * 0.8, expected * 1.2);
        EXPECT_NEAR(1200.0 * std::log2(measured / expected), 0.0, 5.0);
    }
}

TEST(PitchShifter, FormantShiftMovesTheTimbreAndKeepsThePitch)
{
    const double rate = 48000.0;
    auto spectrumOf = [&](float formant, double& centroid)
    {
        auto ps = prepared(rate);
        std::vector<float> out;
        GrainSettings settings;
        settings.formantShift = formant;
        run(ps, Voices::tone(200.0, rate, 48000), 0.0f, &out, settings);
        double weighted = 0.0, total = 0.0;
        for (int h = 1; h <= 20; ++h)
        {
            const double a = Signals::amplitudeAt(out, 200.0 * h, rate, 12000, 36000);
            weighted += a * 200.0 * h;
            total += a;
        }
        centroid = weighted / total;
        return peakFrequency(out, 12000, 36000, rate, 150.0, 250.0);
    };
    double plain = 0.0, up = 0.0, down = 0.0;
    EXPECT_NEAR(spectrumOf(0.0f, plain), 200.0, 0.2);
    EXPECT_NEAR(spectrumOf(6.0f, up), 200.0, 0.2);
    EXPECT_NEAR(spectrumOf(-6.0f, down), 200.0, 0.2);
    EXPECT_GT(up, plain * 1.2);
    EXPECT_LT(down, plain * 0.85);
}

TEST(PitchShifter, UnvoicedInputPassesAtTheUnvoicedGainAndSilenceStaysSilent)
{
    const double rate = 48000.0;
    const auto noise = Signals::noise(48000, 0.3f);
    auto ps = prepared(rate);
    std::vector<float> out;
    GrainSettings settings;
    settings.unvoicedGain = 0.6f;
    const auto frames = run(ps, noise, 5.0f, &out, settings);
    for (const auto& fr : frames)
        EXPECT_FALSE(fr.f.voiced);
    EXPECT_NEAR(Signals::db(Signals::rms(out, 12000, 36000) / Signals::rms(noise, 12000, 36000)),
                Signals::db(0.6), 1.0);

    auto quiet = prepared(rate);
    run(quiet, std::vector<float>(24000, 0.0f), 0.0f, &out, settings);
    EXPECT_EQ(Signals::peak(out, 0, 24000), 0.0f);
}

TEST(PitchShifter, LongerGrainsKeepAnOctaveDownSmooth)
{
    // An octave down spaces the grains two periods apart: grains of one period leave gaps, grains as
    // long as the spacing overlap.
    const double rate = 48000.0;
    auto ripple = [&](bool keepSourceGrain)
    {
        auto ps = prepared(rate);
        std::vector<float> out;
        GrainSettings settings;
        settings.keepSourceGrain = keepSourceGrain;
        run(ps, Signals::sine(300.0, rate, 48000, 0.5f), -12.0f, &out, settings);
        // Envelope of the 150 Hz output in 2 ms windows.
        double lo = 1e9, hi = 0.0;
        for (int i = 12000; i + 96 <= 48000; i += 96)
        {
            const double r = Signals::rms(out, i, 96);
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        return Signals::db(hi / std::max(lo, 1e-9));
    };
    const double gappy = ripple(true), smooth = ripple(false);
    EXPECT_GT(gappy, 6.0);
    EXPECT_LT(smooth, gappy - 3.0);
}

TEST(PitchShifter, ProcessingAllocatesNothing)
{
    if (!AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto ps = prepared(48000.0);
    const auto in = Voices::sungNotes({60, 64, 67}, 9600, 48000.0);
    std::vector<float> out(in.size());
    AllocationCounter counter;
    for (size_t at = 0; at + 256 <= in.size(); at += 256)
    {
        const int64_t w0 = ps.samplesPushed();
        ps.pushBlock(in.data() + at, 256, [](PitchFrame& f) { f.voiceShift[0] = 4.0f; });
        ps.placeMarks();
        if (!ps.voiceActive(0))
            ps.startVoice(0, w0 - ps.latency());
        ps.synthesise(0, ps.samplesPushed() - ps.latency(), {});
        ps.readVoice(0, ps.samplesPushed() - ps.latency(), out.data() + at);
    }
    EXPECT_EQ(counter.count(), 0);
}
