/*
 * Feeds known signals to a loudness meter and checks what its editor shows: texts, colours, level
 * bars, histories and the scope picture. Audio goes into the effect first, then the editor's timer
 * callback is called by hand to pick up the new readings, so a test decides exactly how many ticks
 * pass. The editor keeps its own maxima, holds and histories between ticks, while a reset travels
 * back to the effect as a parameter that the next block of audio clears.
 */
#include <gtest/gtest.h>

#include "EditorFeed.h"
#include "EditorTestKit.h"
#include "ThemedShots.h"
#include "app/Theme.h"
#include "effects/editors/MeterEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/VuMeter.h"
#include "support/LoudnessSignals.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// The editor holds a reference to the effect, so the effect is declared first: it is built before
// the editor and destroyed after it.
struct Fixture
{
    Fixture() { effect.prepare(rate, 480); }

    void play(const std::vector<float>& left, const std::vector<float>& right)
    {
        playWithTicks(effect, editor, left, right, rate);
    }
    void play(const std::vector<float>& both) { play(both, both); }

    Meter effect;
    MeterEditor editor{effect};
};

} // namespace

TEST(MeterEditor, TheFactoryGivesItForAMeterAndTheGenericEditorForAnotherClass)
{
    Meter meter;
    std::unique_ptr<juce::Component> made(createEffectEditor(meter));
    auto* editor = dynamic_cast<MeterEditor*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(0, 0, 819, 278));
    EXPECT_EQ(editor->cells[0]->knob.getBounds(), juce::Rectangle<int>(691, 26, 44, 44));
    EXPECT_EQ(editor->cells[1]->valueLabel.getBounds(), juce::Rectangle<int>(744, 72, 62, 13));
    EXPECT_EQ(editor->cells[1]->nameLabel.getText(), "ZOOM");
    EXPECT_EQ(editor->resetButton.getBounds(), juce::Rectangle<int>(685, 244, 120, 22));

    // The meter's own factory function accepts other effects too, so it has to look at the class:
    // a VuMeter gets the generic editor, not a null pointer.
    VuMeter notAMeter;
    std::unique_ptr<juce::Component> other(createMeterEditor(notAMeter));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(other.get()), nullptr);
}

TEST(MeterEditor, AMinus23LufsTestSignalReadsMinus23InTheEditor)
{
    Fixture f;
    // The target is set to the level of the tone, so the integrated reading lands on target and is
    // drawn in green.
    EffectEdit::write(f.effect, Meter::target, -23.0f);
    f.play(LoudnessSignals::tones({{-23, 20}}, rate));
    for (int i = 0; i < 32; ++i)
        f.editor.timerCallback();
    EXPECT_EQ(f.editor.getTitle(), "Loudness meter");
    EXPECT_EQ(f.editor.getDescription(),
              "Integrated -23.0 LUFS, momentary -23.0, short term -23.0, true peak -23.0 dBTP");
    EXPECT_EQ(MeterEditor::readingText(f.effect.integratedLufs.load()), "-23.0");

    // On target: the big reading is green, and the level bars show the -23 dBFS peaks.
    const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds(), true, 1.0f);
    EXPECT_GT(countPixelsNear(image, {12, 34, 150, 40}, Theme::meterGreen, 20), 40);
    EXPECT_NEAR(f.editor.maxDb[0], -23.0f, 0.1f);
    EXPECT_NEAR(f.editor.maxDb[1], -23.0f, 0.1f);
    EXPECT_NEAR(f.effect.rmsLeftDb.load(), -26.0f, 0.1f) << "a sine's RMS is 3 dB under its peak";
}

TEST(MeterEditor, ReadingColoursFollowTheTargetAndThePeak)
{
    struct Case
    {
        float value;
        juce::Colour colour;
    };
    // Against a target of -14, 1 over is still green, 1.5 over is yellow and 3.5 over is red. 2
    // under is plain bright text, and the -100 floor, meaning no reading yet, is dimmed.
    for (const auto& c :
         {Case{-13.0f, Theme::meterGreen}, Case{-12.5f, Theme::meterYellow}, Case{-10.5f, Theme::meterRed},
          Case{-16.0f, Theme::textBright}, Case{-100.0f, Theme::textDim}})
        EXPECT_EQ(MeterEditor::integratedColour(c.value, -14.0f), c.colour) << c.value;
    for (const auto& c :
         {Case{-0.5f, Theme::meterRed}, Case{-2.0f, Theme::meterYellow}, Case{-3.0f, Theme::textNormal}})
        EXPECT_EQ(MeterEditor::truePeakColour(c.value), c.colour) << c.value;
    // 0.29 and 0.3 pin the boundary: 0.3 itself already counts as green.
    for (const auto& c :
         {Case{-0.2f, Theme::meterRed}, Case{0.29f, Theme::meterYellow}, Case{0.3f, Theme::meterGreen}})
        EXPECT_EQ(MeterEditor::correlationColour(c.value), c.colour) << c.value;
}

TEST(MeterEditor, WithNoSignalEverythingReadsMinusInfinity)
{
    Fixture f;
    f.play(std::vector<float>(48000, 0.0f));
    for (int i = 0; i < 32; ++i)
        f.editor.timerCallback();
    EXPECT_EQ(f.editor.getDescription(),
              "Integrated -inf LUFS, momentary -inf, short term -inf, true peak minus infinity");
    // -100 is the floor that stands for silence; readingText turns it into "-inf" instead of
    // printing the number.
    EXPECT_EQ(f.editor.maxDb[0], -100.0f);
    EXPECT_EQ(MeterEditor::readingText(f.editor.maxDb[1]), "-inf");
}

TEST(MeterEditor, APeakHoldsSixtyTicksThenFallsOneDbATickNotBelowTheBar)
{
    Fixture f;
    auto burst = std::vector<float>(480, 0.0f);
    burst[100] = 0.5f; // -6.02 dBFS
    // One block, then one tick: the editor sees the peak on the tick right after the block that
    // held it, and the 60 ticks below are counted from there.
    LoudnessSignals::feed(f.effect, burst);
    f.editor.timerCallback();
    EXPECT_NEAR(f.editor.holdDb[0], -6.02f, 0.01f);
    for (int tick = 1; tick <= 60; ++tick)
    {
        LoudnessSignals::feed(f.effect, std::vector<float>(480, 0.0f));
        f.editor.timerCallback();
    }
    EXPECT_NEAR(f.editor.holdDb[0], -6.02f, 0.01f) << "held for 60 ticks";
    // The bar does not wait like the hold mark: it has dropped on each of the 60 ticks, so -6.02 -
    // 60 = -66.02 while the mark still stands at -6.02.
    EXPECT_NEAR(f.editor.fallingDb[0], -66.02f, 0.01f) << "the bar fell 1 dB a tick";
    f.editor.timerCallback();
    EXPECT_NEAR(f.editor.holdDb[0], -7.02f, 0.01f) << "then it falls 1 dB a tick";
    EXPECT_NEAR(f.editor.maxDb[0], -6.02f, 0.01f) << "the maximum stays";

    f.editor.resetButton.triggerClick();
    // triggerClick posts a message instead of calling the handler, so the message loop must run
    // before the reset shows. By then the editor has cleared its own maxima, holds and histories,
    // and the parameter stays at 1 until the effect processes a block.
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(Meter::resetReadingsParam) == 1.0f; }));
    EXPECT_EQ(f.editor.maxDb[0], -100.0f);
    EXPECT_EQ(f.editor.holdDb[0], -100.0f);
    EXPECT_TRUE(f.editor.momentaryHistory.empty());
    LoudnessSignals::feed(f.effect, std::vector<float>(480, 0.0f));
    EXPECT_EQ(f.effect.getParam(Meter::resetReadingsParam), 0.0f) << "the effect carried out the reset";
}

TEST(MeterEditor, HistoriesKeepTheNewest480Points)
{
    Fixture f;
    // 4000 ticks: at one point every 8 ticks that makes 500, 20 more than the histories keep, so
    // the oldest must have been dropped.
    for (int i = 0; i < 8 * 500; ++i)
        f.editor.timerCallback();
    EXPECT_EQ(f.editor.momentaryHistory.size(), 480u);
    EXPECT_EQ(f.editor.shortTermHistory.size(), 480u);
}

TEST(MeterEditor, TheScopeDrawsMonoUpTheMiddleAndOneChannelAlongADiagonal)
{
    struct Case
    {
        const char* name;
        bool left, right;
        juce::Point<int> on, off;
    };
    // Picture coordinates: mono lies on x = 100; the left channel alone on the diagonal x = y.
    const Case cases[] = {{"mono", true, true, {100, 60}, {60, 60}},
                          {"left", true, false, {80, 80}, {100, 60}}};
    // The two cases swap lines: the dark point for mono lies on the left channel's diagonal, and
    // the dark point for left lies on mono's vertical. A scope that drew both lines for either
    // signal would fail.
    for (const auto& c : cases)
    {
        Fixture f;
        const auto tone = Signals::sine(200.0, rate, 4800, 0.5f);
        const std::vector<float> silence(tone.size(), 0.0f);
        f.play(c.left ? tone : silence, c.right ? tone : silence);
        const auto trace = f.editor.scope.getPixelAt(c.on.x, c.on.y);
        const auto empty = f.editor.scope.getPixelAt(c.off.x, c.off.y);
        EXPECT_GT(trace.getGreen(), 120) << c.name;
        EXPECT_LT(empty.getGreen(), 40) << c.name;
    }
}

TEST(MeterEditor, ShowsItsReadingsInTwoThemes)
{
    // The meters live out here because the editors returned by the lambda refer to them and must
    // not outlive them. Each is held by its own pointer, so its address stays the same when the
    // vector grows.
    std::vector<std::unique_ptr<Meter>> meters;
    shootInTwoThemes("MeterEditor",
                     [&meters]
                     {
                         auto& effect = *meters.emplace_back(std::make_unique<Meter>());
                         effect.prepare(rate, 480);
                         auto editor = std::make_unique<MeterEditor>(effect);
                         // Two tones, one louder: the scope shows a figure, the level bars differ.
                         playWithTicks(effect, *editor, LoudnessSignals::tones({{-12, 12}}, rate),
                                       Signals::sine(300.0, rate, (int) (12 * rate), 0.1f), rate);
                         return editor;
                     });
}
