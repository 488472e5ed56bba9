/*
 * Checks the displays of time, modulation and dynamics effects against the arithmetic of the sound
 * they stand for. Most tests set parameters by name, render at a fixed size and look for a curve
 * or bar in chosen pixel columns, so their margins and axis formulas must match the painting code.
 * Others call the display's own calculations directly or compare them with audio run through the
 * real effect. The tempo is shared by the process, so tests that change it hold a guard that puts
 * it back. Displays that stand still rely on valuesChanged, which compares with the values seen at
 * its previous call.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "effects/displays/DeEsserVisual.h"
#include "effects/displays/DelayVisual.h"
#include "effects/displays/GateReverbVisual.h"
#include "effects/displays/ModVisual.h"
#include "effects/displays/ReverbVisual.h"
#include "effects/displays/VocalVerbVisual.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/ui/EffectUi.h"
#include "engine/BeatClock.h"
#include "support/TableEffect.h"
#include "tests/displays/VisualTestKit.h"

#include <cmath>

using namespace VisualTestKit;

namespace
{
/** Keeps the process tempo of a test inside it. */
struct TempoGuard
{
    // Read when the guard is made, so the guard must come before the test's first tempo store. The
    // destructor also runs when a failed ASSERT leaves the test early.
    float saved = BeatClock::bpm().load();
    ~TempoGuard() { BeatClock::bpm().store(saved); }
};

// The wide default tolerance also accepts curve pixels that are slightly blended with the
// background.
bool isAccentOf(const Visual& v, juce::Colour c, int tolerance = 40)
{
    return near(c, accentOf(v.getEffect()), tolerance);
}
} // namespace

// Pins the choice of display per effect type. Whether it is animated matters beyond looks: a still
// display has to notice changes through valuesChanged.
TEST(EffectVisualFactory, EachDisplayedTypeGetsItsCaptionStillnessAndAccessibility)
{
    struct Case
    {
        int typeId;
        const char* title;
        bool animated, accessible;
    };
    const Case cases[] = {
        {EffectTypeId::reverb, "Decay", false, false},
        {EffectTypeId::delay, "Taps", false, false},
        {EffectTypeId::chorus, "Voices", true, false},
        {EffectTypeId::autoPan, "Position", true, false},
        {EffectTypeId::phaser, "Sweep", true, false},
        {EffectTypeId::flanger, "Sweep", true, false},
        {EffectTypeId::tremolo, "LFO", true, false},
        {EffectTypeId::deEsser, "Band", true, false},
        {EffectTypeId::distortion, "Transfer", false, false},
        {EffectTypeId::saturator, "Transfer", false, false},
        {EffectTypeId::analogWarmer, "Transfer", false, false},
        {EffectTypeId::testTone, "Wave", false, false},
        {EffectTypeId::ducking, "Key and reduction", true, false},
        {EffectTypeId::gateReverb, "Gate", true, false},
        {EffectTypeId::nonLinReverb, "Reflections", false, false},
        {EffectTypeId::vocalReverb, "Voice and tail", true, false},
        {EffectTypeId::studioVocalReverb, "Decay per frequency", false, false},
        {EffectTypeId::humRemover, "Notch comb", true, false},
        {EffectTypeId::loudnessTarget, "Loudness", true, true},
        {EffectTypeId::deplosiveDeclick, "Working", true, false},
        {EffectTypeId::feedbackKiller, "Notches", true, true},
        {EffectTypeId::voiceChanger, "Pitch / Formant pad", true, false},
        {EffectTypeId::pitchCorrector, "Detected note", true, true},
        {EffectTypeId::sampleDelay, "Delay", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typeId);
        // Goes through the catalogue, so a kind that is only reserved is checked with its
        // placeholder.
        auto fx = catalogueEffect(c.typeId);
        ASSERT_NE(fx, nullptr);
        auto v = createEffectVisual(*fx);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getTitle(), c.title);
        EXPECT_EQ(v->isAnimated(), c.animated);
        EXPECT_EQ(v->isAccessible(), c.accessible);
    }
    // Types without a display must give a null pointer, even for an effect that has a parameter.
    for (const int typeId : {12, 13, 14, 17, 20, 28, 30, 37, 42, 50, 57, 59, 61, 70})
    {
        TableEffect other(typeId, "Other", {{.name = "Time"}});
        EXPECT_EQ(createEffectVisual(other), nullptr) << typeId;
    }
}

// The length is 4 x numerator / denominator, times 2/3 for T and 3/2 for a dot. So 1/16. is 0.25 x
// 1.5 = 0.375, and 1/4T. comes back to 1 because the two factors cancel. A missing or zero
// denominator counts as 1: "2" gives 8 and "1/0" gives 4.
TEST(NoteBeats, NoteNamesGiveTheirLengthInQuarterBeats)
{
    const std::pair<const char*, double> cases[] = {
        {"1/4", 1.0},        {"1/8T", 1.0 / 3.0}, {"1/16.", 0.375}, {"4/1", 16.0}, {"1/128", 1.0 / 32},
        {"1/2T", 4.0 / 3.0}, {"2", 8.0},          {"", 0.0},        {"1/0", 4.0},  {"1/4T.", 1.0}};
    for (const auto& [note, beats] : cases)
        EXPECT_NEAR(noteBeats(note), beats, 1e-12) << note;
}

TEST(DelayVisual, TheTapTimesAreTheEchoesTheDelayPlaysAndFollowATempoChange)
{
    // Regression: a still display watched only its parameters, so a tempo change left old tap times.
    TempoGuard tempo;
    BeatClock::bpm().store(120.0f);
    auto fx = createEffect(EffectTypeId::delay);
    set(*fx, "Mode", 1.0f);
    set(*fx, "Base", 1.0f);
    set(*fx, "Note", 10.0f); // 1/4
    set(*fx, "Feedback", 0.0f);
    set(*fx, "Mix", 100.0f);
    DelayVisual v(*fx);
    // A quarter note at 120 bpm lasts 60000 / 120 = 500 ms.
    EXPECT_DOUBLE_EQ(v.delayMs(), 500.0);
    // The first call reports a change because nothing has been noted yet; the second shows that
    // the call itself notes the values.
    EXPECT_TRUE(v.valuesChanged());
    EXPECT_FALSE(v.valuesChanged());

    BeatClock::bpm().store(90.0f);
    EXPECT_TRUE(v.valuesChanged()) << "the tempo change repaints";
    EXPECT_FALSE(v.valuesChanged());
    // Prepared after the tempo change, so the echo is measured at 90 bpm.
    fx->prepare(rate, 128);
    const auto out = EffectBlocks::runMono(*fx, Signals::impulse((int) rate));
    const int echo = Signals::firstAbove(out.left, 0.1f, 10);
    ASSERT_GT(echo, 0);
    // At 90 bpm the echo is due after 666.7 ms, near sample 32000, which fits in the one second of
    // input. The tolerance of 0.1 ms is about five samples.
    EXPECT_NEAR(echo * 1000.0 / rate, v.delayMs(), 0.1);
    EXPECT_NEAR(v.delayMs(), 60000.0 / 90.0, 1e-6);

    // A delay of another class reads the note at the tempo as well.
    TableEffect table(EffectTypeId::delay, "Delay",
                      {{.name = "Base", .max = 1, .step = 1, .choices = "ms|Tempo"},
                       {.name = "Note", .max = 21, .step = 1, .choices = "1/4|1/8T"}});
    DelayVisual other(table);
    // This table has no parameter for a time in milliseconds, so the display has to supply its own
    // 375 ms.
    EXPECT_DOUBLE_EQ(other.delayMs(), 375.0) << "milliseconds: the fallback time";
    table.setParam(0, 1.0f);
    // Index 1 is 1/8T in this table, while 1/4 is index 10 in the real effect, so the result
    // depends on the table's own labels. A third of 666.7 ms is 222.2 ms.
    table.setParam(1, 1.0f);
    EXPECT_NEAR(other.delayMs(), 60000.0 / 90.0 / 3.0, 1e-6);
}

TEST(DelayVisual, BarsFallWithTheFeedbackAndOddTapsDimInPingPong)
{
    auto fx = createEffect(EffectTypeId::delay);
    DelayVisual v(*fx);
    // Returns the height of each of the first eight taps and the colour at its foot. The colour is
    // taken one row above the baseline, where even a short bar still has pixels.
    const auto heights = [&](float feedback, float mode)
    {
        set(*fx, "Feedback", feedback);
        set(*fx, "Mode", mode);
        const auto image = render(v, 470, 220);
        const auto area = v.getContentArea().toFloat();
        const float inner = area.getWidth() - 36.0f;
        std::vector<std::pair<int, juce::Colour>> bars;
        for (int p = 0; p < 8; ++p)
        {
            // The taps are spread evenly between margins of 18 pixels: tap 0 on the left margin,
            // tap 7 on the right one.
            const int x = (int) (area.getX() + 18.0f + inner * (float) p / 7.0f);
            const int top =
                topmostRow(image, x, {(int) area.getY() + 14, (int) area.getBottom() - 20}, differsFromPanel);
            bars.push_back({top < 0 ? 0 : (int) (area.getBottom() - 20.0f) - top,
                            image.getPixelAt(x, (int) area.getBottom() - 21)});
        }
        return bars;
    };
    const float full = (float) Visual::contentAreaFor(470, 220).getHeight() - 38.0f;
    const auto half = heights(50.0f, 1.0f);
    // Tap 0 has the full height. Later taps start from 0.9 and shrink by the feedback each time:
    // at 50 % tap 1 is 0.45 of the full height and tap 2 is 0.225.
    EXPECT_NEAR(half[0].first, full, 1.5);
    EXPECT_NEAR(half[1].first, full * 0.9f * 0.5f, 1.5);
    EXPECT_NEAR(half[2].first, full * 0.9f * 0.25f, 1.5);
    const auto none = heights(0.0f, 1.0f);
    EXPECT_NEAR(none[0].first, full, 1.5);
    // Without feedback the later taps vanish; two pixels are allowed for what is left at the
    // baseline.
    EXPECT_LE(none[3].first, 2);
    // Mode 0 is the ping-pong mode. The feedback is the same as in the reference bars, so a
    // difference in brightness comes from the mode alone.
    const auto pingPong = heights(50.0f, 0.0f);
    EXPECT_LT(pingPong[1].second.getBrightness(), half[1].second.getBrightness()) << "odd taps dim";
    EXPECT_NEAR(pingPong[2].second.getBrightness(), half[2].second.getBrightness(), 0.02f)
        << "even taps do not";
}

TEST(ModVisual, ASyncedTremoloMovesItsDotAtTheNoteRate)
{
    TempoGuard tempo;
    BeatClock::bpm().store(120.0f);
    auto fx = createEffect(EffectTypeId::tremolo);
    set(*fx, "Sync", 1.0f);
    set(*fx, "Note", 10.0f); // 1/4
    ModVisual v(*fx, EffectTypeId::tremolo);
    // A quarter note at 120 bpm lasts half a second, hence 2 Hz.
    EXPECT_DOUBLE_EQ(v.lfoRateHz(), 2.0);
    const auto dotX = [&](double seconds)
    {
        // With the clock held, the picture depends on the given time and not on how long the test
        // takes.
        v.holdClock(seconds);
        const auto image = render(v, 400, 200);
        const auto area = v.getContentArea();
        // The dot is the only thing filled in the bright text colour: the centre of its pixels.
        double sum = 0.0;
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (near(image.getPixelAt(x, y), Theme::textBright, 24))
                {
                    // Half a pixel is added because a pixel's centre lies there; otherwise the
                    // mean would lean to the left.
                    sum += x + 0.5;
                    ++n;
                }
        // Fewer than 20 matching pixels are not taken for the dot, and -1 then fails the
        // comparison. Otherwise the result is the dot's place as a fraction of the width.
        return n < 20 ? -1.0 : (sum / n - area.getX()) / area.getWidth();
    };
    // 0.25 s at 2 Hz is half a cycle. The width shows two cycles, so the dot stands at a quarter
    // of it.
    EXPECT_NEAR(dotX(0.25), 0.25, 0.02) << "half a cycle of the two drawn";
    EXPECT_NEAR(dotX(0.5), 0.5, 0.02);
    set(*fx, "Sync", 0.0f);
    set(*fx, "Rate", 1.0f);
    EXPECT_DOUBLE_EQ(v.lfoRateHz(), 1.0);
    // Without sync the Rate of 1 Hz counts: 0.5 s is again half a cycle, where the synced dot had
    // reached the middle.
    EXPECT_NEAR(dotX(0.5), 0.25, 0.02);
}

// Depth 0 keeps the LFO from moving the comb, so the notches stay at the frequencies given by the
// delay alone.
TEST(ModVisual, TheFlangerCombHasItsNotchesAtTheDelayAndMixZeroIsFlat)
{
    auto fx = createEffect(EffectTypeId::flanger);
    set(*fx, "Depth", 0.0f);
    set(*fx, "Delay", 2.5f);
    set(*fx, "Mix", 100.0f);
    ModVisual v(*fx, EffectTypeId::flanger);
    auto image = render(v, 820, 220);
    const auto area = v.getContentArea().toFloat();
    // The frequency axis is linear from 0 to 8000 Hz, so 400 Hz lies at a twentieth of the width.
    const auto column = [&](float hz)
    { return (int) std::round(area.getX() + hz / 8000.0f * area.getWidth()); };
    const auto isCurve = [&](juce::Colour c) { return isAccentOf(v, c); };
    const auto curveTop = [&](float hz) {
        return topmostRow(image, column(hz), {(int) area.getY() + 14, (int) area.getBottom()}, isCurve);
    };
    // A notch is a sharp V: its lowest pixel is the one that tells its depth.
    const auto curveBottom = [&](float hz)
    {
        for (int y = (int) area.getBottom() - 1; y > (int) area.getY(); --y)
            if (isCurve(image.getPixelAt(column(hz), y)))
                return y;
        return -1;
    };
    // The curve's range ends 8 pixels above the content's bottom and is 28 pixels shorter than the
    // content.
    const float bottom = area.getBottom() - 8.0f, top = bottom - (area.getHeight() - 28.0f);
    // |cos(pi f 2.5 ms)|: notches every 400 Hz from 200 Hz, on points of the drawn curve.
    for (const float notch : {200.0f, 600.0f, 1000.0f})
        EXPECT_NEAR(curveBottom(notch), bottom, 2.5) << notch;
    // At 400 Hz the cosine's argument is pi x 400 x 0.0025 = pi, so the magnitude is 1. The
    // expected row is one above the curve's centre because the search meets the upper edge of the
    // stroke first.
    for (const float peak : {400.0f, 800.0f})
        EXPECT_NEAR(curveTop(peak), top - 1.0f, 2.5) << peak;
    set(*fx, "Mix", 0.0f);
    // The lambdas hold the image by reference, so after this assignment curveTop reads the new
    // picture.
    image = render(v, 820, 220);
    EXPECT_NEAR(curveTop(200.0f), top - 1.0f, 2.5) << "no wet signal: flat at the top";
}

TEST(ModVisual, PhaserNotchesFollowTheStagesAndTheLfoShapesTheirLabels)
{
    auto fx = createEffect(EffectTypeId::phaser);
    set(*fx, "Depth", 0.0f);
    set(*fx, "Mix", 100.0f);
    set(*fx, "Freq", 200.0f);
    ModVisual v(*fx, EffectTypeId::phaser);
    // Takes the index of the Stages choice and returns how deep the curve lies at each frequency.
    // Depth 0 and a fixed Freq keep the notches in place between the renders.
    const auto curveTops = [&](float stages, std::initializer_list<float> hzs)
    {
        set(*fx, "Stages", stages);
        const auto image = render(v, 820, 220);
        const auto area = v.getContentArea().toFloat();
        std::vector<float> depths;
        for (const float hz : hzs)
        {
            // The axis is logarithmic from 20 Hz over a factor of 1000, up to 20 kHz. For example
            // 200 Hz is a factor of 10, which is a third of the width.
            const int x =
                (int) std::round(area.getX() + area.getWidth() * std::log(hz / 20.0f) / std::log(1000.0f));
            // Searches downwards for the accent colour; the row after the stroke's upper edge is
            // then taken as the curve's centre.
            const int y = topmostRow(image, x, {(int) area.getY() + 14, (int) area.getBottom()},
                                     [&](juce::Colour c) { return isAccentOf(v, c); });
            // 0 on the flat top of the response, 1 at the bottom of a full notch.
            depths.push_back((float) (y + 1 - (area.getBottom() - 8.0f - (area.getHeight() - 28.0f))) /
                             (area.getHeight() - 28.0f));
        }
        return depths;
    };
    // Notches at 200 Hz x (1 + 1.7 j): 200, 540, 880, 1220 and 1560 Hz.
    const auto two = curveTops(0.0f, {200.0f, 540.0f, 1560.0f, 15000.0f});
    // The first choice has a single notch at Freq, so the places of the second and fifth notches
    // must stay flat.
    EXPECT_NEAR(two[0], 1.0f, 0.03f);
    EXPECT_NEAR(two[1], 0.0f, 0.03f) << "one notch for two stages";
    EXPECT_NEAR(two[2], 0.0f, 0.03f);
    const auto twelve = curveTops(4.0f, {200.0f, 540.0f, 880.0f, 1560.0f, 15000.0f});
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR(twelve[(size_t) j], 1.0f, 0.03f) << j;
    // 15 kHz lies far above the notches, where the response is back at its top.
    EXPECT_NEAR(twelve[4], 0.0f, 0.03f);
    EXPECT_FLOAT_EQ(ModVisual::lfoShape("Square", 0.49), 1.0f);
    // Phase 0.5 already belongs to the low half, so the boundary counts as the second part of the
    // cycle.
    EXPECT_FLOAT_EQ(ModVisual::lfoShape("Square", 0.5), -1.0f);
    // Whole cycles are dropped: 1.25 acts as 0.25, and a fall from 1 to -1 has then reached 1 - 2
    // x 0.25 = 0.5.
    EXPECT_FLOAT_EQ(ModVisual::lfoShape("Saw Down", 1.25), 0.5f);
    EXPECT_FLOAT_EQ(ModVisual::lfoShape("Triangle", 0.25), 0.0f);
    // The random shape depends on the place within the cycle, so it repeats and does not jump when
    // the display is painted again.
    EXPECT_FLOAT_EQ(ModVisual::lfoShape("Random", 0.3), ModVisual::lfoShape("Random", 5.3));
    EXPECT_NEAR(ModVisual::lfoShape("", 0.25), 1.0f, 1e-6);
}

TEST(DeEsserVisual, TheReductionCutsTheSpectrumAtTheBandByTheLiveGainReduction)
{
    auto fx = preparedEffect(EffectTypeId::deEsser);
    set(*fx, "Frequency", 6000.0f);
    set(*fx, "Range", 12.0f);
    DeEsserVisual v(*fx);
    auto [spectrum, reduced] = v.curveHeights(6000.0f, 100.0f);
    EXPECT_FLOAT_EQ(spectrum, reduced) << "silence: nothing taken out";
    // A loud sibilant tone at the band drives the real de-esser into reduction.
    feed(*fx, -3.0, 1.0, 6000.0);
    const float gr = fx->gainReductionDb.load();
    ASSERT_LT(gr, -1.0f);
    std::tie(spectrum, reduced) = v.curveHeights(6000.0f, 100.0f);
    // The cut is the reduction as a share of the 12 dB Range, at most 1, times 0.8. A reduction of
    // 6 dB would leave 1 - 0.5 x 0.8 = 0.6 of the height.
    EXPECT_NEAR(reduced / spectrum, 1.0f - juce::jmin(-gr / 12.0f, 1.0f) * 0.8f, 1e-4);
    // 40 dB is more than three times the Range, so the share stops at 1 and a fifth of the height
    // remains.
    fx->gainReductionDb.store(-40.0f);
    std::tie(spectrum, reduced) = v.curveHeights(6000.0f, 100.0f);
    EXPECT_NEAR(reduced / spectrum, 0.2f, 1e-5) << "full depth: a fifth stays";
    // The -40 dB are still stored here, so the lack of a cut comes from the distance to the band.
    const auto [lowSpectrum, lowReduced] = v.curveHeights(300.0f, 100.0f);
    EXPECT_NEAR(lowReduced, lowSpectrum, 0.01f) << "far from the band nothing is cut";
}

TEST(ReverbVisual, TheEnvelopeWaitsForThePreDelayAndFallsSixtyDbOverTheDecay)
{
    auto fx = createEffect(EffectTypeId::reverb);
    set(*fx, "Pre-Delay", 100.0f);
    set(*fx, "Decay", 0.1f);
    set(*fx, "Diffusion", 100.0f);
    ReverbVisual v(*fx);
    const auto image = render(v, 420, 200);
    const auto area = v.getContentArea().toFloat();
    // The span must match the one the display chooses for this pre-delay and decay, since every
    // expected point is computed from it.
    const float span = 0.6f, h = area.getHeight() - 24.0f;
    // The envelope's point i stands at u = i x span / 160 with the level 10^(-3 (u - pre) / decay).
    const auto envelopeTop = [&](int i)
    {
        const int x = (int) std::round(area.getX() + 4.0f + (area.getWidth() - 8.0f) * (float) i / 160.0f);
        // The envelope is told from coloured parts of the picture by being bright and nearly
        // neutral, with red and blue close together.
        return topmostRow(image, x, {(int) area.getY() + 14, (int) area.getBottom()},
                          [](juce::Colour c)
                          { return c.getBrightness() > 0.45f && std::abs(c.getRed() - c.getBlue()) < 30; });
    };
    const auto expected = [&](int i)
    {
        const float u = (float) i * span / 160.0f;
        return area.getBottom() - 6.0f - h * (u < 0.1f ? 0.0f : std::pow(10.0f, -3.0f * (u - 0.1f) / 0.1f));
    };
    // One step is 3.75 ms. Points 5 and 20 lie before the 100 ms pre-delay, on the base line.
    // Point 27 at 101.25 ms is just past the onset with a level of about 0.92, point 36 at 135 ms
    // has fallen to about 0.09, and point 60 has practically reached the base again.
    for (const int i : {5, 20, 27, 36, 60})
        EXPECT_NEAR(envelopeTop(i), expected(i), 2.5) << i;
}

TEST(StudioVerbVisual, ThePlaceholderDrawsTheFallbackDecaysAndAFlatCurveNeedsNoShaping)
{
    auto placeholder = catalogueEffect(EffectTypeId::studioVocalReverb);
    StudioVerbVisual v(*placeholder);
    EXPECT_NEAR(v.decayAt(20.0f), 1.76f, 0.01f);
    EXPECT_NEAR(v.decayAt(1000.0f), 2.2f, 0.35f);
    EXPECT_NEAR(v.decayAt(20000.0f), 1.17f, 0.05f);
    // A bass factor of 1 and no damping leave the decay of 3 s alone, so decayAt must return it at
    // every frequency.
    TableEffect flat(EffectTypeId::studioVocalReverb, "Studio Vocal Reverb",
                     {{.name = "Decay", .min = 0.1f, .max = 10, .defaultValue = 3},
                      {.name = "Bass Mult", .max = 2, .defaultValue = 1},
                      {.name = "HF Damp", .max = 100, .defaultValue = 0}});
    flat.loadDefaults();
    StudioVerbVisual shaped(flat);
    for (const float hz : {20.0f, 400.0f, 5000.0f, 20000.0f})
        EXPECT_NEAR(shaped.decayAt(hz), 3.0f, 1e-4) << hz;
    const auto image = render(shaped, 500, 220);
    // Equal decays must still draw a visible curve; the count only asks for its presence, not its
    // place.
    EXPECT_GT(
        countPixels(image, shaped.getContentArea(), [&](juce::Colour c) { return isAccentOf(shaped, c); }),
        100);
}

TEST(Visual, TwoChangesThatCancelInASumStillRepaintAStillDisplay)
{
    // Regression: a repaint signature that summed scaled parameters missed changes that cancelled out
    // (one knob up, another down by the same amount, as a preset load does); values are compared one by one.
    TableEffect fx(EffectTypeId::nonLinReverb, "Non-Lin Reverb",
                   {{.name = "Length", .min = 50, .max = 1000, .defaultValue = 250},
                    {.name = "Pre-Delay", .max = 100, .defaultValue = 20}});
    fx.loadDefaults();
    NonLinVisual v(fx);
    EXPECT_TRUE(v.valuesChanged());
    EXPECT_FALSE(v.valuesChanged());
    // Length rises by 10 and Pre-Delay falls by 10, so their sum stays at 270.
    fx.setParam(0, 260.0f);
    fx.setParam(1, 10.0f);
    EXPECT_TRUE(v.valuesChanged());
    EXPECT_FALSE(v.valuesChanged());
    // This comes to 250, the default Length. With Pre-Delay back at 20 both values equal the first
    // ones, yet differ from those seen at the previous call, which are the ones that count.
    fx.setParam(0, 10.0f * 25.0f + 10.0f * 0.0f);
    fx.setParam(1, 20.0f);
    EXPECT_TRUE(v.valuesChanged()) << "back to the first values: a change all the same";
}
