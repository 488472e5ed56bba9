/*
 * Feeds test tones, silence and noise through a real Spectrum effect and reads what its editor
 * then holds: curve, holds, band levels, button texts and pixels. Most tests build a Fixture,
 * which joins an edit session, the effect and the editor; its play() moves the display on, while
 * EffectEdit::write and simulated clicks change parameters. The colour scheme lives outside the
 * editor and is also saved to a file, so the tests that set it open a ColourSchemeScope first.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "EditorFeed.h"
#include "EditorTestKit.h"
#include "ThemedShots.h"
#include "effects/editors/SpectrumEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/Spectrum.h"
#include "app/Theme.h"
#include "support/EditSession.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;

struct Fixture
{
    // The members are built before this body runs, so the editor already exists, on an effect not
    // yet prepared, when prepare is called.
    Fixture() { effect.prepare(rate, 480); }

    void play(const std::vector<float>& both) { playWithTicks(effect, editor, both, both, rate); }
    /** The frequency of the curve's highest column. */
    double curvePeakFrequency() const
    {
        // Inverts the graph's logarithmic axis, which covers three decades: column 0 is 20 Hz,
        // half the width is about 632 Hz and the full width would be 20 kHz. max_element returns
        // the first of equal maxima, so a flat curve reads as 20 Hz.
        const auto& c = editor.curve;
        const auto i = (int) (std::max_element(c.begin(), c.end()) - c.begin());
        return 20.0 * std::pow(1000.0, (double) i / SpectrumEditor::graph.getWidth());
    }

    // The order matters: the editor's initialiser uses both the session and the effect, and as the
    // last member it is destroyed before either of them.
    EditSession session;
    Spectrum effect;
    SpectrumEditor editor{session.place(effect)};
};

/** Keeps the colour scheme's file in a folder of the test's own and puts the scheme back. */
struct ColourSchemeScope
{
    // Members initialise in the order they are declared, so the index is read last, when
    // XDG_CONFIG_HOME has already been set to the temporary folder.
    ColourSchemeScope() : before(spectrumColourIndex()) {}
    // The body of a destructor runs before the members go, so the index is put back while the
    // folder and the variable are still in place.
    ~ColourSchemeScope() { spectrumColourIndex() = before; }

    TempFolder folder;
    // Must stay below folder, whose path it reads while it is being built.
    ScopedEnvironment config{"XDG_CONFIG_HOME", folder.folder.getFullPathName().toRawUTF8()};
    int before;
};
} // namespace

TEST(SpectrumEditor, TheFactoryGivesItForASpectrumAndTheGenericEditorForAnotherClass)
{
    Spectrum spectrum;
    std::unique_ptr<juce::Component> made(createEffectEditor(spectrum));
    auto* editor = dynamic_cast<SpectrumEditor*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(0, 0, 966, 358));
    // The buttons sit in one row with 4 px gaps: 614 + 106 = 720 and HOLD starts at 724, 724 + 56
    // = 780 and the colour button starts at 784.
    EXPECT_EQ(editor->choiceButtons[0]->getBounds(), juce::Rectangle<int>(42, 328, 110, 24));
    EXPECT_EQ(editor->choiceButtons[5]->getBounds(), juce::Rectangle<int>(614, 328, 106, 24));
    EXPECT_EQ(editor->holdToggle.getBounds(), juce::Rectangle<int>(724, 328, 56, 24));
    EXPECT_EQ(editor->colourButton.getBounds(), juce::Rectangle<int>(784, 328, 112, 24));
    EXPECT_EQ(editor->clearButton.getBounds(), juce::Rectangle<int>(900, 328, 56, 24));
    EXPECT_EQ(editor->choiceButtons[0]->getButtonText(), "SOURCE: Mix");
    EXPECT_EQ(editor->choiceButtons[1]->getButtonText(), "RES: Medium");

    // Here the spectrum's own creating function is handed an effect of another class, and has to
    // fall back to the generic editor.
    Meter notASpectrum;
    std::unique_ptr<juce::Component> other(createSpectrumEditor(notASpectrum));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(other.get()), nullptr);
}

TEST(SpectrumEditor, AOneKilohertzTonePeaksAtOneKilohertzAtEveryResolution)
{
    // One second is 48000 samples, almost three times the longest analysis of 16384, so the tone
    // fills it at every resolution.
    const auto tone = Signals::sine(1000.0, rate, (int) rate, 0.5f);
    for (int res = 0; res < 3; ++res)
        for (int mode = 0; mode < 2; ++mode)
        {
            SCOPED_TRACE(testing::Message() << "resolution " << res << ", mode " << mode);
            Fixture f;
            EffectEdit::write(f.effect, Spectrum::resolution, (float) res);
            EffectEdit::write(f.effect, Spectrum::mode, (float) mode);
            f.play(tone);
            // Each resolution step doubles the analysis length: 4096, 8192, 16384. That makes a
            // bin 11.7, 5.9 or 2.9 Hz wide, against about 7.5 Hz for a pixel column at 1 kHz, so
            // the bin sets the tolerance at the lowest resolution and the column at the other two.
            const int n = 4096 << res;
            EXPECT_EQ(f.editor.size, n);
            if (mode == 0)
            {
                // Within one bin (or one pixel column, whichever is wider) of 1 kHz.
                const double tolerance = std::max(rate / n, 1000.0 * (std::pow(1000.0, 1.0 / 920.0) - 1.0));
                EXPECT_NEAR(f.curvePeakFrequency(), 1000.0, tolerance);
            }
            else
            {
                // The position of the loudest band is used as an index into bandCentres(), so both
                // lists must keep the same order.
                const auto& bands = f.editor.bandLevel;
                const auto loudest = std::max_element(bands.begin(), bands.end()) - bands.begin();
                EXPECT_EQ(SpectrumEditor::bandCentres()[(size_t) loudest], 1000.0f);
            }
        }
}

TEST(SpectrumEditor, AFullScaleSineReadsZeroDbAndTheSlopeTiltsAboutOneKilohertz)
{
    const auto peakFor = [](double frequency, int slope)
    {
        // A new fixture for each call, so neither the curve nor the slope of an earlier call can
        // leak into the next peak.
        Fixture f;
        EffectEdit::write(f.effect, Spectrum::slope, (float) slope);
        f.play(Signals::sine(frequency, rate, (int) rate, 1.0f));
        return *std::max_element(f.editor.curve.begin(), f.editor.curve.end());
    };
    // On a bin of the 8192-point analysis a full-scale sine reads 0 dB; off a bin the window's
    // scalloping takes up to 1.42 dB.
    EXPECT_NEAR(peakFor(171.0 * rate / 8192.0, 0), 0.0f, 0.1f);
    // 1 kHz falls on bin 170.67 and 2 kHz on bin 341.33, both a third of a bin off centre, hence
    // the wide 1.5 dB tolerance. The slope checks compare each tone with its own untilted peak, so
    // this loss cancels and 0.05 dB is enough.
    const float at1k = peakFor(1000.0, 0), at2k = peakFor(2000.0, 0);
    EXPECT_NEAR(at1k, 0.0f, 1.5f);
    EXPECT_NEAR(peakFor(1000.0, 1), at1k, 0.05f) << "the tilt pivots at 1 kHz";
    // 2 kHz is one octave above the pivot, so the expected rise equals the slope per octave: 3 dB
    // for choice 1 and 4.5 dB for choice 2.
    EXPECT_NEAR(peakFor(2000.0, 1), at2k + 3.0f, 0.05f);
    EXPECT_NEAR(peakFor(2000.0, 2), at2k + 4.5f, 0.05f);
}

// Guards against buttons that kept showing the values of the moment they were built while a preset or
// automation changed the parameters.
TEST(SpectrumEditor, ButtonsFollowPresetAndAutomationChangesAsTheyAreWritten)
{
    Fixture f;
    f.play(Signals::sine(440.0, rate, 24000, 0.5f));
    EffectEdit::write(f.effect, Spectrum::resolution, 2.0f, EffectEdit::Source::preset);
    EffectEdit::write(f.effect, Spectrum::source, 3.0f, EffectEdit::Source::preset);
    EffectEdit::write(f.effect, Spectrum::hold, 0.0f, EffectEdit::Source::learn);
    EffectEdit::write(f.effect, Spectrum::range, 2.0f, EffectEdit::Source::remote);
    EXPECT_EQ(f.editor.choiceButtons[Spectrum::resolution]->getButtonText(), "RES: High");
    EXPECT_EQ(f.editor.choiceButtons[Spectrum::source]->getButtonText(), "SOURCE: Side");
    EXPECT_EQ(f.editor.choiceButtons[Spectrum::range]->getButtonText(), "RANGE: 120 dB");
    EXPECT_FALSE(f.editor.holdToggle.getToggleState()) << "shown with no tick of the timer";
    // The button texts change within the write itself, but the analysis length changes only here,
    // in the tick.
    f.editor.timerCallback();
    EXPECT_EQ(f.editor.size, 16384) << "the analyser took the new resolution on the next tick";
}

TEST(SpectrumEditor, ChoiceButtonsStepForwardOnAClickAndBackOnARightClick)
{
    Fixture f;
    EditorWrites writes{f.effect};
    auto& source = *f.editor.choiceButtons[Spectrum::source];
    // Source has four choices, 0 to 3, and starts at 0, so one step back has to wrap to 3.
    source.mouseDown(mouseEventOn(source, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(f.effect.getParam(Spectrum::source), 3.0f) << "Mix back to Side";
    EXPECT_EQ(source.getButtonText(), "SOURCE: Side");
    EXPECT_TRUE(writes.wrote(f.effect, Spectrum::source));
    clickInMiddle(source);
    EXPECT_EQ(f.effect.getParam(Spectrum::source), 0.0f) << "Side on to Mix";
}

TEST(SpectrumEditor, ChangingAChoiceClearsTheDisplayButHoldAndClearOnlyTouchTheHolds)
{
    Fixture f;
    f.play(Signals::sine(1000.0, rate, 24000, 0.5f));
    const auto peakOf = [](const std::vector<float>& v) { return *std::max_element(v.begin(), v.end()); };
    ASSERT_GT(peakOf(f.editor.curve), -20.0f);

    // triggerClick only posts a message, so the parameter changes once the message loop has run.
    // clickInMiddle needs no such wait.
    f.editor.holdToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(Spectrum::hold) == 0.0f; }));
    EXPECT_GT(peakOf(f.editor.curveHold), -20.0f) << "switching HOLD keeps the holds";

    // Hold off: the holds fall 0.48 dB a tick towards the curve.
    f.play(std::vector<float>(16384, 0.0f));
    const float held = peakOf(f.editor.curveHold);
    f.editor.timerCallback();
    EXPECT_NEAR(peakOf(f.editor.curveHold), held - 0.48f, 0.01f);

    f.editor.clearButton.triggerClick();
    // -200 dB is the level of an emptied column. The exact comparison tells a reset from a hold
    // that is still falling.
    ASSERT_TRUE(pumpMessagesUntil([&] { return peakOf(f.editor.curveHold) == -200.0f; }));

    clickInMiddle(*f.editor.choiceButtons[Spectrum::decay]);
    EXPECT_EQ(peakOf(f.editor.curve), -200.0f) << "a new choice starts the display afresh";
    EXPECT_EQ(f.editor.size, 0);
}

TEST(SpectrumEditor, TheColourButtonWrapsAndKeepsTheSchemeInItsFile)
{
    ColourSchemeScope scope;
    // Set before the fixture is built, because the button's first text is checked with no click in
    // between.
    spectrumColourIndex() = 0;
    Fixture f;
    EXPECT_EQ(f.editor.colourButton.getButtonText(), "COLOR: Classic");
    f.editor.colourButton.mouseDown(
        mouseEventOn(f.editor.colourButton, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(spectrumColourIndex(), 3);
    EXPECT_EQ(f.editor.colourButton.getButtonText(), "COLOR: Neon");
    EXPECT_EQ(spectrumColourFile().loadFileAsString(), "3");
    // Confirms that the redirection works and the user's own scheme file is not the one being
    // written.
    EXPECT_TRUE(spectrumColourFile().isAChildOf(scope.folder.folder));
    clickInMiddle(f.editor.colourButton);
    EXPECT_EQ(spectrumColourIndex(), 0);
    EXPECT_EQ(spectrumColourFile().loadFileAsString(), "0");
}

TEST(SpectrumEditor, TheReadoutNamesFrequencyNoteAndLevel)
{
    Fixture f;
    // x = 42 is the graph's left edge. D#0 is 19.45 Hz, and 20 Hz lies 49 cents above it; nothing
    // has played yet, so the level is -inf.
    EXPECT_EQ(f.editor.readoutText(42), "20.0 Hz   D#0 +49c   -inf dB");
    EXPECT_TRUE(f.editor.readoutText(42 + 919).startsWith("19.85 kHz")) << f.editor.readoutText(961);
    f.play(Signals::sine(1000.0, rate, 24000, 1.0f));
    // 1 kHz lands 521 columns into the graph, and that column stands for 20 * 1000^(521/920) =
    // 999.9 Hz, 21 cents above B5 at 987.8 Hz. The next column is about 1007 Hz, which is where
    // the text changes to kHz.
    const int column = (int) std::lround(f.editor.xOf(1000.0f));
    EXPECT_TRUE(f.editor.readoutText(column).startsWith("999.9 Hz   B5 +21c   -0."))
        << f.editor.readoutText(column);
    EXPECT_TRUE(f.editor.readoutText(column + 1).startsWith("1.01 kHz   B5 +"))
        << f.editor.readoutText(column + 1);

    f.editor.mouseMove(mouseEventOn(f.editor, {500, 100}, {}));
    EXPECT_EQ(f.editor.hoverX, 500);
    f.editor.mouseMove(mouseEventOn(f.editor, {500, 320}, {}));
    EXPECT_EQ(f.editor.hoverX, -1) << "below the graph";
}

TEST(SpectrumEditor, GridLinesFollowTheRange)
{
    Fixture f;
    EXPECT_EQ(f.editor.rangeDb(), 90.0f);
    // Stored straight into the parameter, past EffectEdit, so rangeDb() has to read the current
    // value each time.
    f.effect.params[Spectrum::range].store(0.0f);
    EXPECT_EQ(f.editor.rangeDb(), 60.0f);
    EXPECT_EQ(f.editor.yOf(-60.0f), 306.0f);
    EXPECT_EQ(f.editor.yOf(10.0f), 6.0f) << "levels are held inside the graph";
}

// Guards against the 20 kHz label centred on the graph's right edge, cut by the editor's edge to "20".
TEST(SpectrumEditor, TheLastFrequencyLabelStaysInsideTheEditor)
{
    Fixture f;
    const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds(), true, 1.0f);
    // The first count covers x 938 to 960 and proves the label is drawn at all; the second covers
    // x 961 to 965, where a label running over the edge would leave pixels.
    const juce::Rectangle<int> labelRow{0, 308, 966, 12};
    EXPECT_GT(countPixelsNear(image, labelRow.withLeft(938).withRight(961), Theme::textDim, 60), 8) << "20k";
    EXPECT_EQ(countPixelsNear(image, labelRow.withLeft(961), Theme::textDim, 60), 0)
        << "nothing cut at the edge";
}

TEST(SpectrumEditor, ShowsTheCurveAndTheBandsInTwoThemes)
{
    ColourSchemeScope scope;
    for (int mode : {0, 1})
    {
        spectrumColourIndex() = mode == 0 ? 0 : 1;
        // Owns the effects outside the lambda, since the editors it returns refer to them. Through
        // unique_ptr each effect keeps its address when the vector grows.
        std::vector<std::unique_ptr<Spectrum>> effects;
        shootInTwoThemes(mode == 0 ? "SpectrumEditor-curve" : "SpectrumEditor-bands",
                         [&effects, mode]
                         {
                             auto& effect = *effects.emplace_back(std::make_unique<Spectrum>());
                             effect.prepare(rate, 480);
                             EffectEdit::write(effect, Spectrum::mode, (float) mode);
                             auto editor = std::make_unique<SpectrumEditor>(effect);
                             // Pink-ish noise under a 1 kHz tone, the mouse over the tone.
                             auto noise = Signals::noise((int) rate, 0.2f);
                             const auto tone = Signals::sine(1000.0, rate, (int) rate, 0.3f);
                             // State of a one-pole low-pass with its corner near 390 Hz: from 0, a
                             // first sample of 0.2 moves it to 0.01. The tone is added after the
                             // filter step, so it is neither damped nor fed back into the state.
                             float lp = 0.0f;
                             for (size_t i = 0; i < noise.size(); ++i)
                                 noise[i] = (lp += 0.05f * (noise[i] - lp)) + tone[i];
                             playWithTicks(effect, *editor, noise, noise, rate);
                             editor->mouseMove(mouseEventOn(*editor, {editor->xOf(1000.0f), 150.0f}, {}));
                             return editor;
                         });
    }
}
