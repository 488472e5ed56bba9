/*
 * Drives the voice changer with synthetic voices, tones and noise and compares the output with
 * figures worked out beforehand for latency, pitch, level and gain. Each effect comes from
 * prepared(), which applies the settings before prepare(), and whole signals then go through
 * runStereo(). Pitch is measured in windows that start once the effect has settled. An effect
 * keeps its state from one run to the next, which the output gain test relies on.
 */
#include <gtest/gtest.h>

#include "effects/dynamics-eq/VoiceChanger.h"
#include "support/PitchEffectRun.h"
#include "support/Signals.h"
#include "support/SpectrumPeak.h"
#include "support/Voices.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

std::unique_ptr<InsertEffect> prepared(std::initializer_list<std::pair<int, float>> settings = {},
                                       double sampleRate = rate)
{
    auto fx = makeVoiceChanger();
    for (const auto& [index, value] : settings)
        fx->setParam(index, value);
    fx->prepare(sampleRate, 512);
    return fx;
}

double centsOff(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}
} // namespace

TEST(VoiceChanger, ReportsTheShifterLatencyOfItsRange)
{
    struct Case
    {
        double rate;
        float range;
        int latency;
    };
    // Latency counts samples and so scales with the rate: 1528 at 48 kHz becomes 1528 * 44100 /
    // 48000 = 1403.85, hence 1404.
    for (const Case c :
         {Case{48000, 0, 2102}, Case{48000, 1, 1528}, Case{48000, 2, 993}, Case{44100, 1, 1404}})
        EXPECT_EQ(prepared({{VoiceChanger::range, c.range}}, c.rate)->latencySamples(), c.latency)
            << c.rate << " range " << c.range;
    auto fx = prepared();
    fx->setParam(VoiceChanger::range, 0.0f);
    EXPECT_EQ(fx->latencySamples(), 2102) << "a new range changes the latency at once";
}

TEST(VoiceChanger, MixZeroDelaysTheDryStereoByExactlyTheLatency)
{
    auto fx = prepared({{VoiceChanger::mix, 0.0f}, {VoiceChanger::pitch, 5.0f}});
    const auto voice = Voices::sungNotes({57, 62, 60}, 9600, rate);
    // Left and right carry unrelated signals, so a swap or a mono sum of the dry path would show.
    // The comparisons below are exact: the dry path may delay but not round.
    const auto noise = Signals::noise((int) voice.size(), 0.2f);
    const auto out = runStereo(*fx, voice, noise);
    const int L = fx->latencySamples();
    for (size_t i = 0; i < voice.size(); ++i)
    {
        ASSERT_EQ(out.left[i], i < (size_t) L ? 0.0f : voice[i - (size_t) L]) << i;
        ASSERT_EQ(out.right[i], i < (size_t) L ? 0.0f : noise[i - (size_t) L]) << i;
    }
}

TEST(VoiceChanger, PitchAndCharactersShiftTheVoice)
{
    struct Case
    {
        const char* what;
        float characterIndex, pitch;
        double semitones;
    };
    // A character's own shift adds to the pitch setting: Deep and Kid bring -5 and +5 with pitch
    // at 0, while Alien brings 3 semitones to the 2 that are set.
    for (const Case c : {Case{"Custom +7", 0, 7, 7}, Case{"Custom -4", 0, -4, -4}, Case{"Deep", 1, 0, -5},
                         Case{"Kid", 2, 0, 5}, Case{"Alien +2", 7, 2, 5}})
    {
        SCOPED_TRACE(c.what);
        auto fx = prepared({{VoiceChanger::character, c.characterIndex}, {VoiceChanger::pitch, c.pitch}});
        const auto voice = Voices::tone(196.0, rate, 72000);
        const auto out = runStereo(*fx, voice, voice);
        const double expected = 196.0 * std::exp2(c.semitones / 12.0);
        const double f = peakFrequency(out.left, 24000, 48000, rate, expected * 0.9, expected * 1.1);
        EXPECT_NEAR(centsOff(f, expected), 0.0, 5.0);
        EXPECT_EQ(out.left, out.right) << "the wet voice is mono";
    }
}

TEST(VoiceChanger, RobotSingsEveryNoteOnOnePitch)
{
    for (float pitchSt : {0.0f, 2.0f})
    {
        SCOPED_TRACE(pitchSt);
        auto fx = prepared({{VoiceChanger::character, 3.0f}, {VoiceChanger::pitch, pitchSt}});
        const int perNote = 24000;
        // The notes lie 7 to 14 semitones above note 48, and still at least 5 above the target
        // when pitch is 2. The search below reaches only about 2.4 semitones upwards, so an
        // unshifted note cannot pass for the robot's pitch.
        const auto voice = Voices::sungNotes({57, 62, 55}, perNote, rate, 0.5f, 0.0);
        const auto out = runStereo(*fx, voice, voice);
        const int L = fx->latencySamples();
        const double expected = Voices::hzOfNote(48.0 + pitchSt);
        for (int n = 0; n < 3; ++n)
        {
            // The window opens 6000 samples into the delayed note and closes at 20000 of its
            // 24000, clear of the note changes.
            const int from = L + n * perNote + 6000;
            const double f = peakFrequency(out.left, from, 14000, rate, expected * 0.85, expected * 1.15);
            // Shifts of over an octave down leave a weak fundamental between sparse grains; the notes
            // themselves span seven semitones.
            EXPECT_NEAR(centsOff(f, expected), 0.0, 30.0) << "note " << n;
        }
    }
}

TEST(VoiceChanger, WhisperReplacesTheVoiceWithNoiseThatFollowsItsLevel)
{
    auto levelOut = [](float amplitude, double& fundamental)
    {
        auto fx = prepared({{VoiceChanger::character, 5.0f}});
        const auto voice = Voices::tone(200.0, rate, 48000, amplitude);
        const auto out = runStereo(*fx, voice, voice);
        fundamental = Signals::amplitudeAt(out.left, 200.0, rate, 12000, 36000);
        return Signals::rms(out.left, 12000, 36000);
    };
    double f1 = 0.0, f2 = 0.0;
    const double quiet = levelOut(0.1f, f1), loud = levelOut(0.4f, f2);
    // Four times the amplitude is 20 * log10(4) = 12.04 dB, so the breath must rise in proportion
    // to the voice.
    EXPECT_NEAR(Signals::db(loud / quiet), 12.04, 0.5);
    EXPECT_LT(Signals::db(f2 / loud), -25.0) << "no voice left in the breath";
}

TEST(VoiceChanger, RadioIsATelephoneBandWithSoftClipping)
{
    auto fx = prepared({{VoiceChanger::character, 6.0f}});
    std::vector<float> in(48000);
    for (size_t i = 0; i < in.size(); ++i)
    {
        const double t = (double) i / rate;
        in[i] = (float) (0.05 * (std::sin(2 * std::numbers::pi * 100 * t) +
                                 std::sin(2 * std::numbers::pi * 1000 * t) +
                                 std::sin(2 * std::numbers::pi * 8000 * t)));
    }
    const auto out = runStereo(*fx, in, in);
    auto at = [&](double hz)
    { return Signals::db(Signals::amplitudeAt(out.left, hz, rate, 12000, 36000) / 0.05); };
    // The three tones together stay below 0.15, quiet enough to expect nearly the plain gain of
    // 1.28, or 2.14 dB.
    EXPECT_NEAR(at(1000), Signals::db(1.6 * 0.8), 0.5);
    EXPECT_LT(at(100), at(1000) - 15.0);
    EXPECT_LT(at(8000), at(1000) - 15.0);

    auto loud = prepared({{VoiceChanger::character, 6.0f}});
    const auto hot =
        runStereo(*loud, Signals::sine(1000.0, rate, 24000, 1.0f), Signals::sine(1000.0, rate, 24000, 1.0f));
    // At that gain of 1.28 a full-scale sine would exceed 1, so a peak within 0.8 shows the
    // clipping.
    EXPECT_LE(Signals::peak(hot.left, 0, 24000), 0.8f);
}

TEST(VoiceChanger, OutputGainStartsAtItsValueAfterResetAndRampsLater)
{
    auto fx = prepared({{VoiceChanger::output, -24.0f}, {VoiceChanger::mix, 0.0f}});
    const std::vector<float> dc(4096, 0.5f);
    auto out = runStereo(*fx, dc, dc);
    const int L = fx->latencySamples();
    EXPECT_NEAR(out.left[(size_t) L + 1], 0.5f * std::pow(10.0f, -24.0f / 20.0f), 1e-6f);
    // The next run starts with 0.5 still in the delay line, because 4096 samples outlast the
    // latency. Sample 0 therefore already shows the ramp.
    fx->setParam(VoiceChanger::output, 0.0f);
    out = runStereo(*fx, dc, dc);
    // One sample of the ramp moves 0.002 of the way.
    const float g0 = std::pow(10.0f, -24.0f / 20.0f);
    // With g0 = 0.0631 the first gain is 0.0631 + 0.9369 * 0.002 = 0.0650, an output of 0.0325.
    // After 4096 samples 0.998^4096 leaves 0.00027 of the way, an output of 0.4999.
    EXPECT_NEAR(out.left[0], 0.5f * (g0 + (1.0f - g0) * 0.002f), 1e-6f);
    EXPECT_NEAR(out.left[4095], 0.5f * (1.0f - (1.0f - g0) * std::pow(0.998f, 4096.0f)), 1e-4f);
}

// Guards against one bad block stopping the tracker (its filters) and the whisper level for good.
TEST(VoiceChanger, NonFiniteInputIsHeardAsSilence)
{
    auto clean = prepared({{VoiceChanger::whisper, 50.0f}, {VoiceChanger::pitch, 3.0f}});
    auto hit = prepared({{VoiceChanger::whisper, 50.0f}, {VoiceChanger::pitch, 3.0f}});
    auto voice = Voices::tone(220.0, rate, 48000);
    auto bad = voice, gap = voice;
    // The bad stretch is 512 samples long, the prepared block size, and starts at a multiple of
    // it. The other copy holds zeros in the same place.
    for (size_t i = 10240; i < 10240 + 512; ++i)
    {
        bad[i] = i % 2 ? std::numeric_limits<float>::quiet_NaN() : -std::numeric_limits<float>::infinity();
        gap[i] = 0.0f;
    }
    const auto out = runStereo(*hit, bad, bad);
    // Comes first because NaN equals nothing, not even itself. The exact match after it also needs
    // both effects to make the same whisper noise.
    ASSERT_TRUE(Signals::allFinite(out.left));
    EXPECT_EQ(out.left, runStereo(*clean, gap, gap).left);
}
