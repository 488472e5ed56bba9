/*
 * Checks the displays of level, restoration, pitch, voice, tone, delay and colour effects through
 * their texts, their calculations and the pixels they paint. Some tests run audio through a real
 * effect; others store readings straight into its live fields, which gives exact values without
 * any sound. The same field carries a different quantity for each effect: gainReductionDb holds a
 * reduction for ducking, a loudness for the loudness target, a mains frequency for the hum
 * remover, a count of notches for the feedback killer and the left delay for the sample delay.
 * Descriptions are read after a render, so that they match the latest readings.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/displays/ColourVisual.h"
#include "effects/displays/DuckingVisual.h"
#include "effects/displays/LoudnessVisual.h"
#include "effects/displays/PitchVisual.h"
#include "effects/displays/RestorationVisuals.h"
#include "effects/displays/ToneVisual.h"
#include "effects/displays/VoiceVisual.h"
#include "effects/framework/EffectSwitches.h"
#include "effects/framework/EffectTypes.h"
#include "support/TableEffect.h"
#include "tests/displays/VisualTestKit.h"

#include <cmath>
#include <set>

using namespace VisualTestKit;

TEST(DuckingVisual, TheStatusWarnsOnlyWhileTheEffectWaitsForTheToolbarButton)
{
    // One point for two pixels, held between 40 and 1024: 60 would give 30 and 3000 would give
    // 1500.
    EXPECT_EQ(DuckingVisual::pointsFor(60.0f), 40);
    EXPECT_EQ(DuckingVisual::pointsFor(600.0f), 300);
    EXPECT_EQ(DuckingVisual::pointsFor(3000.0f), 1024);

    auto fx = preparedEffect(EffectTypeId::ducking);
    set(*fx, "Range", -3.0f);
    set(*fx, "Toolbar", 1.0f);
    DuckingVisual v(*fx);
    EffectSwitches session, other;
    // The effect follows the session's switches by pointer, so a later store is seen without
    // another call. The second set is not attached and shows that the switch is not shared between
    // sessions.
    fx->followSwitches(&session);
    // Stored directly: no audio runs in this test, so the figure in the text is exactly this one.
    fx->gainReductionDb.store(-4.3f);
    EXPECT_EQ(v.statusText(), "REDUCTION -4.3 dB  (RANGE -6.0 dB)") << "a range under 6 dB reads as 6";
    other.duckingEnabled.store(false);
    EXPECT_EQ(v.statusText(), "REDUCTION -4.3 dB  (RANGE -6.0 dB)") << "another session's switch";
    session.duckingEnabled.store(false);
    // The warning replaces the reading when two things hold together: the Toolbar parameter is on
    // and the followed switch is off. The next step turns just the parameter off and gets the
    // reading back.
    EXPECT_EQ(v.statusText(), "DUCKING IS OFF (toolbar button)");
    set(*fx, "Toolbar", 0.0f);
    set(*fx, "Range", -40.0f);
    EXPECT_EQ(v.statusText(), "REDUCTION -4.3 dB  (RANGE -40.0 dB)")
        << "without Toolbar the switch does not count";

    // An effect without parameters and without followed switches: the range falls back to -12 dB
    // and no warning appears.
    TableEffect bare(EffectTypeId::ducking, "Ducking", {});
    DuckingVisual fallback(bare);
    EXPECT_EQ(fallback.statusText(), "REDUCTION 0.0 dB  (RANGE -12.0 dB)");
}

TEST(DuckingVisual, TheKeyTraceRisesWithTheKeyThatTheEffectHears)
{
    auto fx = preparedEffect(EffectTypeId::ducking);
    DuckingVisual v(*fx);
    // A key at -12 dBFS for the newest second, after silence.
    std::vector<float> main((size_t) rate, 0.1f), key = Signals::sine(1000.0, rate, (int) rate, 0.25f);
    // The silence goes in first, without a key, so it is the older part of the trace and lies to
    // the left of the key's second.
    EffectBlocks::run(*fx, std::vector<float>((size_t) rate, 0.0f), std::vector<float>((size_t) rate, 0.0f));
    auto left = main, right = main;
    EffectBlocks::run(*fx, left, right, 128, &key, &key);
    const auto image = render(v, 620, 260);
    const auto area = v.getContentArea().toFloat();
    // The key pane takes the upper 60% of the area less a small margin; kh is its height and kb
    // its bottom row, where -60 dB lies.
    const float kh = juce::jmax(area.getHeight() * 0.6f - 4.0f, 0.0f), kb = area.getY() + 2.0f + kh;
    const int x = (int) area.getRight() - 8;
    const int top = topmostRow(image, x, {(int) area.getY() + 2, (int) kb},
                               [](juce::Colour c) { return near(c, juce::Colour(0xff5dff8a), 40); });
    ASSERT_GE(top, 0);
    // An amplitude of 0.25 is about -12 dB, which is 48 dB above the pane's bottom of -60: 48/60
    // of the height.
    EXPECT_NEAR(top, kb - (48.0f / 60.0f) * kh, 4.0) << "-12 dB stands four fifths up the key pane";
    const int old = topmostRow(image, (int) area.getX() + 8, {(int) area.getY() + 2, (int) kb + 2},
                               [](juce::Colour c) { return near(c, juce::Colour(0xff5dff8a), 40); });
    EXPECT_GE(old, (int) kb - 3) << "the silent start lies on the pane's bottom";
}

TEST(LoudnessVisual, TheReadingAndDescriptionFollowTheRunningLoudnessTarget)
{
    auto fx = preparedEffect(EffectTypeId::loudnessTarget);
    LoudnessVisual v(*fx);
    EXPECT_EQ(v.getTitle(), "Loudness");
    render(v, 420, 200);
    EXPECT_TRUE(v.getDescription().startsWith("Short-term silence, target -16.0, gain "))
        << v.getDescription();
    // Four seconds fill the three-second window of a short-term loudness reading, so the silence
    // before has left it.
    feed(*fx, -10.0, 4.0);
    // Read after the last audio and before the render; nothing runs in between, so the display
    // must print these same two values.
    const float s = fx->gainReductionDb.load(), gain = fx->liveMeters[1].load();
    ASSERT_GT(s, -30.0f) << "a reading, not silence";
    ASSERT_LT(s, 0.0f);
    render(v, 420, 200);
    EXPECT_EQ(v.getDescription(), "Short-term " + juce::String(s, 1) + " LUFS, target -16.0, gain " +
                                      juce::String(gain, 1) + " decibels");
    const juce::Colour red(0xffd84a3a), yellow(0xffe0c040), green(0xff4ac05a);
    // The colour follows the distance above the target: 3.5 over is red, 1.5 over is yellow, and
    // exactly 1 over is still green, as is anything below the target tried here.
    EXPECT_EQ(LoudnessVisual::levelColour(-12.5f, -16.0f), red);
    EXPECT_EQ(LoudnessVisual::levelColour(-14.5f, -16.0f), yellow);
    EXPECT_EQ(LoudnessVisual::levelColour(-15.0f, -16.0f), green);
    EXPECT_EQ(LoudnessVisual::levelColour(-16.5f, -16.0f), green);
}

TEST(LoudnessVisual, TheBarSpansMinusThirtyToZeroWithTheTargetMarker)
{
    // A target of -30 puts the marker at the left end of the bar, away from the bar ends measured
    // at the middle and the right.
    TableEffect fx(EffectTypeId::loudnessTarget, "Loudness Target",
                   {{.name = "Target", .min = -30, .max = -6, .defaultValue = -30}});
    fx.loadDefaults();
    LoudnessVisual v(fx);
    // Returns how much of the bar is filled, from 0 to 1, by finding the last pixel in the level's
    // colour along one row through the bar. No such pixel counts as an empty bar.
    const auto barEnd = [&](float lufs)
    {
        fx.gainReductionDb.store(lufs);
        const auto image = render(v, 420, 200);
        const auto area = v.getContentArea().toFloat();
        const int y = (int) (area.getY() + 0.55f * area.getHeight() + 8.0f);
        int last = -1;
        for (int x = (int) area.getX() + 14; x < (int) area.getRight() - 10; ++x)
            if (near(image.getPixelAt(x, y), LoudnessVisual::levelColour(lufs, -30.0f), 20))
                last = x;
        // The bar is inset by 10 pixels on either side. Adding 1 turns the index of the last
        // filled pixel into the bar's right edge.
        return last < 0 ? 0.0f : ((float) last + 1.0f - (area.getX() + 10.0f)) / (area.getWidth() - 20.0f);
    };
    EXPECT_EQ(barEnd(-80.0f), 0.0f);
    // The scale is 30 dB long, so -15 lies at 15/30, or half. Readings outside it, such as -80 and
    // 3, stop at the ends.
    EXPECT_NEAR(barEnd(-15.0f), 0.5f, 0.02f);
    EXPECT_NEAR(barEnd(3.0f), 1.0f, 0.02f);
}

TEST(HumVisual, TheCombNotchesTheMainsAndItsHarmonicsUpToOneKilohertz)
{
    auto fx = createEffect(EffectTypeId::humRemover);
    HumVisual v(*fx);
    EXPECT_EQ(v.mainsHz(), 60.0f) << "not settled yet: drawn at 60 Hz";
    const auto markers = [&](float mains, float harmonics)
    {
        fx->gainReductionDb.store(mains);
        set(*fx, "Harmonics", harmonics);
        const auto image = render(v, 600, 200);
        const auto area = v.getContentArea();
        int count = 0;
        bool inMarker = false;
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const bool on = near(image.getPixelAt(x, area.getY() + 4), accentOf(*fx), 40);
            // Counts the step from background into a marker, so a marker several pixels wide
            // counts once.
            count += on && !inMarker ? 1 : 0;
            inMarker = on;
        }
        return count;
    };
    EXPECT_EQ(markers(0.0f, 8.0f), 8);
    EXPECT_EQ(markers(50.0f, 3.0f), 3);
    // The sixth multiple of 150 Hz is 900 Hz and the seventh is 1050, past the limit. In the first
    // case a reading of 0 draws at 60 Hz, where all eight end at 480.
    EXPECT_EQ(markers(150.0f, 8.0f), 6) << "the seventh and eighth lie above 1 kHz";
}

TEST(FeedbackVisual, ItShowsTheThreeNewestNotchesAndCountsAll)
{
    auto fx = createEffect(EffectTypeId::feedbackKiller);
    FeedbackVisual v(*fx);
    render(v, 600, 200);
    EXPECT_EQ(v.getDescription(), "No notches");
    // The count of notches and the list of the newest are separate readings: five are reported,
    // while just two of the three places hold a frequency. Zero marks an empty place.
    fx->gainReductionDb.store(5.0f);
    fx->liveMeters[1].store(2500.0f);
    fx->liveMeters[2].store(1000.4f);
    fx->liveMeters[3].store(0.0f);
    const auto image = render(v, 600, 200);
    EXPECT_EQ(v.getDescription(), "5 notches. Newest: 2500 Hz, 1000 Hz");
    const auto area = v.getContentArea();
    int markers = 0;
    bool in = false;
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        const bool on = near(image.getPixelAt(x, area.getY() + 4), juce::Colour(0xffe0594d), 30);
        markers += on && !in ? 1 : 0;
        in = on;
    }
    EXPECT_EQ(markers, 2) << "an empty place draws nothing";
}

TEST(PitchVisual, ARealSungNoteIsNamedWithItsCorrection)
{
    // Fractions go to the nearest note number: 69.4 becomes 69 and 23.6 becomes 24. Octaves change
    // at multiples of 12 with 60 as C4, so 11 falls in octave -1.
    EXPECT_EQ(nearestNoteName(60.0f), "C4");
    EXPECT_EQ(nearestNoteName(69.4f), "A4");
    EXPECT_EQ(nearestNoteName(23.6f), "C1");
    EXPECT_EQ(nearestNoteName(11.0f), "B-1");

    auto fx = preparedEffect(EffectTypeId::pitchCorrector);
    PitchVisual v(*fx);
    render(v, 480, 240);
    EXPECT_EQ(v.getDescription(), "No pitch detected. no Key Source: scale only");
    // 452 Hz lies 1200 * log2(452/440), about 47 cents, above A4, which is inside the 20 to 60
    // accepted below.
    feed(*fx, -12.0, 1.0, 452.0); // A4 and a little sharp
    ASSERT_GT(fx->liveMeters[3].load(), 0.5f);
    render(v, 480, 240);
    // Rounded from the effect's own reading, because the detector need not hit the 47 cents
    // exactly while the text has to match what it found.
    const auto cents = (int) std::lround(fx->liveMeters[2].load());
    EXPECT_GT(cents, 20);
    EXPECT_LT(cents, 60);
    EXPECT_EQ(v.getDescription(),
              "Detected A4, " + juce::String(cents) + " cents, corrected to A4. no Key Source: scale only");
}

TEST(PitchVisual, TheStripStartsAtTheManualKeyAndLightsItsScale)
{
    auto fx = createEffect(EffectTypeId::pitchCorrector);
    set(*fx, "Key", 9.0f);
    set(*fx, "Scale", 1.0f);
    PitchVisual v(*fx);
    const auto image = render(v, 480, 240);
    const auto area = v.getContentArea().toFloat();
    const float cw = (area.getWidth() - 20.0f) / 12.0f;
    const int y = (int) (area.getBottom() - 6.0f);
    // A minor from A: A, B, C, D, E, F and G lit; A#, C#, D#, F# and G# dark.
    const bool lit[] = {true, false, true, true, false, true, false, true, true, false, true, false};
    for (int i = 0; i < 12; ++i)
    {
        // Half a column is added to sample the middle of each key, away from its borders.
        const auto c = image.getPixelAt((int) (area.getX() + 10.0f + ((float) i + 0.5f) * cw), y);
        EXPECT_EQ(c.getBrightness() > 0.6f, lit[i]) << i;
    }
}

TEST(VoiceVisual, ThePadSetsPitchAndFormantThroughTheWritePath)
{
    auto fx = createEffect(EffectTypeId::voiceChanger);
    VoiceVisual v(*fx);
    // The pad's area becomes known at the first paint; until then a mouse position cannot be
    // turned into values and is ignored.
    v.setFromMouse({50, 50}, {});
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Pitch")), 0.0f) << "nothing before the first paint";
    set(*fx, "Pitch", 3.0f);
    render(v, 410, 274);
    const auto pad = v.getContentArea();
    // Pitch was set to 3 beforehand, so the zero read next shows that the pad really wrote it.
    // Pitch runs from left to right and formant from bottom to top, both from -12 to 12.
    v.setFromMouse(pad.getCentre(), {});
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Pitch")), 0.0f);
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Formant")), 0.0f);
    v.setFromMouse(pad.getTopLeft(), {});
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Pitch")), -12.0f);
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Formant")), 12.0f);
    v.setFromMouse(pad.getBottomRight() + juce::Point<int>(80, 80), {});
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Pitch")), 12.0f) << "beyond the pad: its edge";
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Formant")), -12.0f);
    // A quarter of the way across is -6 semitones. The 3 extra pixels move the value off that
    // whole number, so rounding to tenths shows.
    v.setFromMouse({pad.getX() + pad.getWidth() / 4 + 3, pad.getCentreY()}, juce::ModifierKeys::ctrlModifier);
    const float fine = fx->getParam(paramIndex(*fx, "Pitch"));
    EXPECT_NEAR(fine, -6.0f + 3.0f * 24.0f / (float) pad.getWidth(), 0.051f);
    EXPECT_NEAR(fine * 10.0f, std::round(fine * 10.0f), 1e-3f) << "tenths with Ctrl";
    // A real press has to take the same path as the direct calls above and write the centre's
    // zero.
    v.mouseDown(mouseAt(v, pad.getCentre().toFloat()));
    EXPECT_EQ(fx->getParam(paramIndex(*fx, "Pitch")), 0.0f);
}

TEST(ToneVisual, WavesHaveTheirShapesAndNoiseIsTheSameOnEveryPaint)
{
    const auto square = ToneVisual::waveValues("Square");
    ASSERT_EQ(square.size(), 261u);
    EXPECT_EQ(square[0], 1.0f);
    // The 261 points span five cycles, so one cycle takes 52 steps. The first half, points 0 to
    // 25, is high and point 26 starts the low half.
    EXPECT_EQ(square[25], 1.0f);
    EXPECT_EQ(square[26], -1.0f) << "the edge at half a cycle (t = 0.1)";
    // Two calls must give identical noise; otherwise the picture would flicker from one paint to
    // the next.
    EXPECT_EQ(ToneVisual::waveValues("White"), ToneVisual::waveValues("White"));
    const auto white = ToneVisual::waveValues("White"), pink = ToneVisual::waveValues("Pink");
    double whiteSteps = 0.0, pinkSteps = 0.0;
    for (size_t i = 1; i < white.size(); ++i)
    {
        // The sum of the steps between neighbouring points measures roughness: smoother noise
        // moves less from point to point.
        whiteSteps += std::abs(white[i] - white[i - 1]);
        pinkSteps += std::abs(pink[i] - pink[i - 1]);
        ASSERT_LE(std::abs(pink[i]), 1.0f);
        ASSERT_LT(white[i], 1.0f);
        ASSERT_GE(white[i], -1.0f);
    }
    EXPECT_LT(pinkSteps, whiteSteps * 0.6) << "pink is smoother";
    EXPECT_NEAR(ToneVisual::waveValues("Sine")[13], 1.0f, 1e-5f) << "a quarter of the first of five cycles";
    EXPECT_EQ(ToneVisual::waveValues("Saw")[0], -1.0f);
    // Point 13 is a quarter of the 52-step cycle, and a saw rising from -1 to 1 has covered a
    // quarter of its 2 by then.
    EXPECT_NEAR(ToneVisual::waveValues("Saw")[13], -0.5f, 1e-5f);
}

TEST(SampleDelayVisual, ALiveDelayChangeRepaintsTheStillDisplay)
{
    // Regression: the still display repainted only on parameter changes, so the live delays it draws
    // could stand old while the effect moved.
    auto fx = preparedEffect(EffectTypeId::sampleDelay);
    set(*fx, "Samples", 480.0f);
    set(*fx, "Delay", 0.0f);
    auto v = createEffectVisual(*fx);
    // The first call takes in the current values and its result is not checked. The second shows
    // that without a change there is nothing to repaint.
    v->valuesChanged();
    EXPECT_FALSE(v->valuesChanged());
    // Running audio moves the live delay to the 480 samples set above while the parameters stay
    // put, so a change reported next comes from the live reading.
    feed(*fx, -20.0, 0.2);
    EXPECT_TRUE(v->valuesChanged()) << "the effect's live delay moved";
    render(*v, 520, 200);
    const float left = fx->gainReductionDb.load(), right = fx->liveMeters[1].load();
    EXPECT_EQ(v->getDescription(), "Stereo. Left " + juce::String(left, 1) + " samples, right " +
                                       juce::String(right, 1) + " samples");
    EXPECT_TRUE(v->getDescription().contains("480.0")) << v->getDescription();
}

TEST(ColourVisual, CurvesAndHarmonicsFollowTheModeAndDrive)
{
    auto dist = createEffect(EffectTypeId::distortion);
    ColourVisual d(*dist, EffectTypeId::distortion);
    set(*dist, "Mode", 1.0f); // Hard
    set(*dist, "Drive", 0.0f);
    set(*dist, "Bias", 0.0f);
    EXPECT_FLOAT_EQ(d.transfer(0.5f), 0.5f);
    for (const float level : d.harmonicLevels())
        EXPECT_LT(level, 1e-4f) << "a straight line adds nothing";
    set(*dist, "Mode", 0.0f); // Tube
    set(*dist, "Bias", 50.0f);
    // Bias shifts the curve's working point, and the offset this causes at rest must be taken out
    // again, or silence would be drawn off centre.
    EXPECT_NEAR(d.transfer(0.0f), 0.0f, 1e-6f) << "the biased curve still passes the centre";
    EXPECT_GT(d.harmonicLevels()[0], 0.05f) << "bias makes even harmonics";
    set(*dist, "Mode", 4.0f); // Crush
    set(*dist, "Bias", 0.0f);
    set(*dist, "Bits", 2.0f);
    std::set<float> levels;
    for (int i = 0; i <= 100; ++i)
        levels.insert(d.transfer((float) i / 50.0f - 1.0f));
    // Two bits give steps of 0.5, so the 101 inputs from -1 to 1 land on five levels. Multiples of
    // 0.5 are exact in a float, which lets the sets be compared directly.
    EXPECT_EQ(levels, (std::set<float>{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}));

    auto sat = createEffect(EffectTypeId::saturator);
    ColourVisual s(*sat, EffectTypeId::saturator);
    set(*sat, "Mode", 0.0f);
    set(*sat, "Drive", 0.0f);
    EXPECT_FLOAT_EQ(s.transfer(1.0f), 0.5f);
    EXPECT_FLOAT_EQ(s.transfer(-1.0f), -0.5f);
    auto warm = createEffect(EffectTypeId::analogWarmer);
    ColourVisual w(*warm, EffectTypeId::analogWarmer);
    set(*warm, "Saturation", 0.0f);
    // Dividing by tanh(1) keeps full scale at full scale, so even without Saturation the curve is
    // bent: 0.5 comes out as about 0.607.
    EXPECT_FLOAT_EQ(w.transfer(0.5f), std::tanh(0.5f) / std::tanh(1.0f));
    EXPECT_EQ(w.typeId, EffectTypeId::analogWarmer);
}
