/*
 * Drives the Harmonizer's editor against a live effect and checks both what it shows and what it
 * writes back. The readouts are reached in two ways: Fixture::play pushes audio through the effect
 * and ticks the editor's timer, so tracking results arrive as in use, while other tests fill the
 * editor's state by hand and read the texts straight from it. Controls are tested in both
 * directions, from parameter to widget and from widget to parameter. A click sent with
 * triggerClick arrives as a message, so the tests that read a parameter after one pump the queue
 * first. Drawing is checked by counting pixels of known colours in snapshots.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "editors/EditorTestKit.h"
#include "effects/editors/HarmonizerEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/editors/GenericEffectEditor.h"
#include "effects/time-pitch-colour/Harmonizer.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/ScreenReaderRunning.h"
#include "support/Chords.h"
#include "support/ColourMatch.h"
#include "support/TableEffect.h"
#include "support/ThemeGuard.h"
#include "support/Voices.h"

#include <algorithm>
#include <memory>

namespace
{
// Shared by prepare, the generated signals, the tick spacing and the latency text, which have to
// agree for pitches and times to come out right.
constexpr double rate = 48000.0;
using P = Harmonizer::Param;

// An effect placed in a session, with its editor. Members are destroyed in reverse order of
// declaration, so the editor goes before the effect it was built on, and the effect before the
// session.
struct Fixture
{
    Fixture()
    {
        // The effect is placed and prepared before the editor is built, so the editor's
        // constructor meets an effect that is ready to run.
        session.place(*effect);
        effect->prepare(rate, 512);
        editor = std::make_unique<HarmonizerEditor>(harmonizer());
    }

    // The cast is unchecked. It holds because effect is filled once, from makeHarmonizer, and must
    // be revisited if a test ever swaps in another kind of effect.
    Harmonizer& harmonizer() { return static_cast<Harmonizer&>(*effect); }

    /** Runs the sung line and the key signal through the effect block by block, the editor's timer
        ticking every 33 ms of audio as it would while the effect plays. */
    void play(const std::vector<float>& sung, const std::vector<float>& key)
    {
        // run gets writable pointers, so it works on copies and the caller's signals stay as they
        // were. Left and right start out identical; the key has a single buffer that serves as
        // both of its channels. The key must be at least as long as the sung line, because the
        // loop's length comes from the line alone.
        std::vector<float> left = sung, right = sung;
        std::vector<float> keyCopy = key;
        const int block = 512;
        // At 33 ms this is 48000 * 33 / 1000 = 1584 samples, a little over three blocks.
        const int samplesPerTick = (int) (rate * HarmonizerEditor::timerMs / 1000.0);
        int sinceTick = 0;
        for (size_t i = 0; i < left.size(); i += block)
        {
            // The last block may be short: three seconds are 144000 samples, which is 281 full
            // blocks and a rest of 128.
            const int n = (int) std::min<size_t>(block, left.size() - i);
            effect->run(left.data() + i, right.data() + i, keyCopy.data() + i, keyCopy.data() + i, n);
            sinceTick += n;
            if (sinceTick >= samplesPerTick)
            {
                // The remainder is carried over rather than dropped, so the ticks keep their
                // average spacing. The first comes after four blocks (2048 samples) and leaves
                // 464, so the second needs just three more. One subtraction is enough because a
                // block is shorter than a tick.
                sinceTick -= samplesPerTick;
                editor->timerCallback();
            }
        }
        // One more tick at the end lets the editor pick up what the last blocks produced, which
        // the loop may have left unread.
        editor->timerCallback();
    }

    EditSession session;
    std::unique_ptr<InsertEffect> effect = makeHarmonizer();
    std::unique_ptr<HarmonizerEditor> editor;
};

/** The x of pitch class i's bar in the chord box. */
int barColumn(int i)
{
    // The twelve bars share the box's width less 88 and 8 pixels, and the column lies one pixel
    // left of a bar's middle. In a box 336 wide each bar gets 20, so class 4 lies at 92 + 80 + 10
    // - 1 = 181 from the left edge. These numbers have to follow the editor's own drawing, or the
    // pixel tests sample the wrong place.
    const auto box = HarmonizerEditor::chordBox;
    const float p = (float) (box.getWidth() - 88 - 8) / 12.0f;
    return box.getX() + 92 + (int) ((float) i * p + p / 2.0f - 1.0f);
}
} // namespace

TEST(HarmonizerEditor, TheFactoryOpensItForTheHarmonizerAndTheGenericEditorForAnImpostor)
{
    auto fx = makeHarmonizer();
    std::unique_ptr<juce::Component> editor(createEffectEditor(*fx));
    // An assertion rather than an expectation, because the next line dereferences the editor.
    ASSERT_NE(dynamic_cast<HarmonizerEditor*>(editor.get()), nullptr);
    EXPECT_EQ(editor->getBounds(), juce::Rectangle<int>(0, 0, 983, 433));

    // It shares the Harmonizer's name but not its class. A factory that went by the name alone
    // would hand it to an editor that needs the other class.
    TableEffect impostor(17, "Harmonizer", {{.name = "Range"}});
    std::unique_ptr<juce::Component> other(createEffectEditor(impostor));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(other.get()), nullptr);
}

TEST(HarmonizerEditor, ItShowsTheTrackedNoteKeyAndChordOfASungLineOverAChord)
{
    ThemedLookAndFeel lookAndFeel;
    struct Case
    {
        std::vector<double> chord;
        const char* chordText;
        int chordTones[3];
    };
    // The tones are the chord's notes modulo 12: 45, 57, 60 and 64 give 9, 9, 0 and 4. The sung E4
    // (note 64) belongs to both chords, so one line serves both cases and only the key signal
    // tells them apart.
    const Case cases[] = {{{48, 60, 64, 67}, "C", {0, 4, 7}}, {{45, 57, 60, 64}, "Am", {9, 0, 4}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.chordText);
        Fixture f;
        f.effect->setParam(P::mode, 1.0f); // CHORD: the voices sing tones of the chord on the key input
        f.effect->setParam(P::voices, 2.0f);
        const int length = (int) rate * 4;
        const auto sung = Voices::tone(Voices::hzOfNote(64.0), rate, length, 0.4f, 6, 5.5, 15.0);
        const auto key = Chords::progression({c.chord}, length, rate);
        f.play(sung, key);

        const auto& shown = f.editor->shownState();
        EXPECT_EQ(f.editor->pitchText(), "E4");
        EXPECT_EQ(f.editor->chordText(), c.chordText);
        EXPECT_TRUE(f.editor->keyLine().startsWith("Key: ")) << f.editor->keyLine();
        EXPECT_NE(f.editor->keyLine(), "Key: --") << "the key is detected from the line and the chord";
        EXPECT_TRUE(f.editor->keyLine().contains("(auto ")) << f.editor->keyLine();
        EXPECT_TRUE(f.editor->centsText().endsWith(" cents"));
        EXPECT_NEAR(shown.detectedNote, 64.0f, 0.3f);
        // With two voices set, rows 0 and 1 must carry notes and row 2 must be blank. The row text
        // is compared with noteName of the shown state, so the test doesn't fix which chord tones
        // the voices choose.
        for (int r = 0; r < 2; ++r)
        {
            EXPECT_GE(shown.voiceNote[r], 0);
            EXPECT_EQ(f.editor->rows[r].note.getText(), noteName(shown.voiceNote[r]));
        }
        EXPECT_EQ(f.editor->rows[2].note.getText(), "") << "a voice above the count shows no note";
        // Samples turned into milliseconds with one decimal: 480 samples at this rate would read
        // "Latency 10.0 ms".
        EXPECT_EQ(f.editor->latencyText(),
                  "Latency " + juce::String(f.harmonizer().latencySamples() * 1000.0 / rate, 1) + " ms");

        // Taken at scale 1, so the editor's own coordinates such as pitchBox and barColumn can be
        // used directly as pixel positions.
        const auto image = f.editor->createComponentSnapshot(f.editor->getLocalBounds(), true, 1.0f);
        EXPECT_GT(countPixelsNear(image, HarmonizerEditor::pitchBox, juce::Colour(0xFF8FD0FF), 14), 60)
            << "the note is drawn in the pitch colour";
        ASSERT_TRUE(f.editor->markerX().has_value());
        // In CHORD mode the chord's name is drawn in the bright chord colour.
        EXPECT_GT(
            countPixelsNear(image, HarmonizerEditor::chordBox.withWidth(86), juce::Colour(0xFFFFD070), 14),
            30);
        // The chord's own tones light their bars; the strongest other class stays in the plain colour.
        const int barY = HarmonizerEditor::chordBox.getBottom() - 18;
        for (int tone : c.chordTones)
        {
            const auto px = image.getPixelAt(barColumn(tone), barY);
            // Tests for a bright, warm tone rather than one exact colour. The box's dark
            // background, 0xFF0D0D10, has a red of 13, so a missing bar fails here too.
            EXPECT_GT(px.getRed(), 150) << "pitch class " << tone;
            EXPECT_GT(px.getRed(), px.getBlue() + 60) << "pitch class " << tone;
        }
        saveArtefact(image, juce::String("editors/harmonizer-tracking-") + c.chordText);
    }
}

// No audio is run, so the single tick reads an effect that has tracked nothing yet. A voice in use
// then reads "--", unlike a voice above the count, whose text is empty.
TEST(HarmonizerEditor, WithoutAPitchTheBoxesSayNoneAndTheMarkerIsGone)
{
    Fixture f;
    f.editor->timerCallback();
    EXPECT_EQ(f.editor->pitchText(), "--");
    EXPECT_EQ(f.editor->centsText(), "no pitch");
    EXPECT_FALSE(f.editor->markerX().has_value());
    EXPECT_EQ(f.editor->chordText(), "N.C.");
    EXPECT_EQ(f.editor->keyLine(), "Key: --");
    EXPECT_EQ(f.editor->rows[0].note.getText(), "--");
}

TEST(HarmonizerEditor, TheTuningMarkerSitsByTheDeviationAndChangesColourPastTwelveCents)
{
    Fixture f;
    struct Case
    {
        float cents;
        float offset; // share of the half bar right of the centre
        bool inTune;
        const char* text;
    };
    // Fifty cents fill the half bar: 20 / 50 = 0.4 and -11 / 50 = -0.22. Past that the marker
    // stops at the edge, so 80 gives 1 and -200 gives -1, while the text still tells the full
    // deviation.
    const Case cases[] = {{20.0f, 0.4f, false, "+20 cents"},
                          {-11.0f, -0.22f, true, "-11 cents"},
                          {80.0f, 1.0f, false, "+80 cents"},
                          {-200.0f, -1.0f, false, "-200 cents"},
                          {0.0f, 0.0f, true, "+0 cents"}};
    const auto box = HarmonizerEditor::pitchBox;
    // The bar is inset by 10 pixels at each side of the box, hence the 20 taken off the width.
    const float centre = (float) box.getX() + 10.0f + (float) (box.getWidth() - 20) / 2.0f;
    const float half = (float) (box.getWidth() - 20) * 0.5f;
    for (const auto& c : cases)
    {
        // The state is written directly and no tick follows, so texts and marker must be worked
        // out from it when asked. The name comes from heldNote: at -200 cents the detected note is
        // 67, yet the text stays "A4".
        f.editor->state.voiced = true;
        f.editor->state.heldNote = 69;
        f.editor->state.detectedNote = 69.0f + c.cents / 100.0f;
        EXPECT_EQ(f.editor->pitchText(), "A4");
        EXPECT_EQ(f.editor->centsText(), c.text);
        ASSERT_TRUE(f.editor->markerX().has_value());
        EXPECT_NEAR(*f.editor->markerX(), centre + c.offset * half, 0.01f) << c.cents;
        EXPECT_EQ(f.editor->markerInTune(), c.inTune) << c.cents;
    }
}

TEST(HarmonizerEditor, KeyLinesAndChordNamesFollowTheState)
{
    Fixture f;
    auto& s = f.editor->state;
    s.keyRoot = 9;
    s.keyMinor = true;
    s.keyAuto = true;
    // 0.634 is shown as a whole percentage, 63. The manual line below leaves the confidence out,
    // although the value is still set.
    s.keyConfidence = 0.634f;
    EXPECT_EQ(f.editor->keyLine(), "Key: A minor  (auto 63%)");
    s.keyRoot = 6;
    s.keyMinor = false;
    s.keyAuto = false;
    EXPECT_EQ(f.editor->keyLine(), "Key: F# major  (manual)");
    s.chordRoot = 2;
    // 9 lies beyond the known chord kinds and must land on the last one instead of reading past
    // the table.
    s.chordType = 9;
    EXPECT_EQ(f.editor->chordText(), "Ddim") << "the chord kind is held at the table's end";
    s.chordType = 4;
    EXPECT_EQ(f.editor->chordText(), "Dm7");
}

TEST(HarmonizerEditor, IntervalTextsAndHintsFollowTheModeAndTheButtonsStayInRange)
{
    Fixture f;
    EditorWrites writes{*f.effect};
    auto& fx = *f.effect;
    struct Case
    {
        float mode, interval;
        const char* text;
        const char* hint;
    };
    // The mode decides the wording. Mode 2 counts semitones, hence "st". Mode 0 counts scale
    // steps, and as a unison is already a first, 20 steps up make a 21st and 22 down a 23rd. Mode
    // 1 counts chord tones.
    const Case cases[] = {{2, 4, "+4 st", "Maj 3rd above"},  {2, 0, "+0 st", "Unison"},
                          {2, -3, "-3 st", "Min 3rd below"}, {0, 20, "+20", "21st above"},
                          {0, -22, "-22", "23rd below"},     {0, 0, "+0", "Unison"},
                          {1, 2, "+2", "Chord tone +2"},     {1, -1, "-1", "Chord tone -1"}};
    for (const auto& c : cases)
    {
        fx.setParam(P::mode, c.mode);
        fx.setParam(P::v1Interval, c.interval);
        f.editor->refreshControls();
        EXPECT_EQ(f.editor->rows[0].interval.getText(), c.text);
        EXPECT_EQ(f.editor->rows[0].hint.getText(), c.hint);
    }

    fx.setParam(P::mode, 2.0f);
    // One below the upper limit, so the first click reaches 24 and the second has to be held
    // there.
    fx.setParam(P::v2Interval, 23.0f);
    f.editor->refreshControls();
    f.editor->rows[1].up.triggerClick();
    f.editor->rows[1].up.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(fx.getParam(P::v2Interval), 24.0f) << "a click past +24 leaves it there";
    EXPECT_TRUE(writes.wrote(fx, P::v2Interval));
    EXPECT_EQ(f.editor->rows[1].interval.getText(), "+24 st");
    EXPECT_EQ(f.editor->rows[1].hint.getText(), "Octave + oct above");
    // The step has to start from the parameter as it is now: one taken from the earlier 24 would
    // give 23 and fail.
    fx.setParam(P::v2Interval, -24.0f);
    f.editor->rows[1].down.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(fx.getParam(P::v2Interval), -24.0f);
}

TEST(HarmonizerEditor, DryAndHarmonyAtTheBottomReadOff)
{
    Fixture f;
    // -59.95 reads "Off" as well, so a level that has all but reached the bottom needn't hit -60
    // exactly; -59 already shows its number.
    EXPECT_EQ(f.editor->valueText(P::dry, -60.0), "Off");
    EXPECT_EQ(f.editor->valueText(P::harmony, -59.95), "Off");
    EXPECT_NE(f.editor->valueText(P::dry, -59.0), "Off");
    EXPECT_TRUE(f.editor->valueText(P::dry, -59.0).startsWith("-59")) << f.editor->valueText(P::dry, -59.0);
    EXPECT_NE(f.editor->valueText(P::v1Level, -60.0), "Off") << "only the two output levels switch off";

    auto* dry = f.editor->cellFor(P::dry);
    ASSERT_NE(dry, nullptr);
    EditorWrites writes{*f.effect};
    // A synchronous notification runs the listeners before setValue returns, so text and parameter
    // can be checked without pumping messages.
    dry->knob.setValue(-60.0, juce::sendNotificationSync);
    EXPECT_EQ(dry->value.getText(), "Off");
    EXPECT_EQ(f.effect->getParam(P::dry), -60.0f);
    EXPECT_TRUE(writes.wrote(*f.effect, P::dry)) << "knobs write through the one write path";
}

TEST(HarmonizerEditor, VoicesAboveTheCountAreDimmedButTheirMuteAndSoloStayOpaque)
{
    Fixture f;
    f.effect->setParam(P::voices, 2.0f);
    // Voice 3 is above the count of 2, yet its solo is on: the button must still show it, which is
    // why mute and solo are not dimmed.
    f.effect->setParam(P::v3Solo, 1.0f);
    f.editor->refreshControls();
    for (int r = 0; r < 4; ++r)
    {
        const float expected = r < 2 ? 1.0f : 0.35f;
        // The tolerance allows for JUCE keeping a component's alpha in 8 bits: 0.35 is stored as
        // 89 / 255, about 0.349.
        EXPECT_NEAR(f.editor->rows[r].name.getAlpha(), expected, 0.01f) << r;
        EXPECT_NEAR(f.editor->rows[r].level->knob.getAlpha(), expected, 0.01f) << r;
        EXPECT_NEAR(f.editor->rows[r].pan->value.getAlpha(), expected, 0.01f) << r;
        EXPECT_FLOAT_EQ(f.editor->rows[r].mute.getAlpha(), 1.0f) << r;
        EXPECT_FLOAT_EQ(f.editor->rows[r].solo.getAlpha(), 1.0f) << r;
    }
    EXPECT_TRUE(f.editor->rows[2].solo.getToggleState());
    EXPECT_TRUE(f.editor->countButtons[1].getToggleState());

    // Button n stands for n + 1 voices, so index 3 asks for four. No refresh is called afterwards;
    // the write itself has to relight the buttons and undim row 3.
    f.editor->countButtons[3].triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(f.effect->getParam(P::voices), 4.0f);
    EXPECT_TRUE(f.editor->countButtons[3].getToggleState());
    EXPECT_FALSE(f.editor->countButtons[1].getToggleState()) << "the buttons light by the parameter";
    EXPECT_FLOAT_EQ(f.editor->rows[3].name.getAlpha(), 1.0f);

    f.editor->rows[0].mute.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(f.effect->getParam(P::v1Mute), 1.0f);
    EXPECT_TRUE(f.editor->rows[0].mute.getToggleState());
}

TEST(HarmonizerEditor, ChoosingAKeyWhileAutoSwitchesToManualAndKeepsTheKey)
{
    Fixture f;
    auto& fx = *f.effect;
    // The test rests on a new effect starting in AUTO, so it stops here if that default changes.
    ASSERT_GT(fx.getParam(P::keyMode), 0.5f);
    EXPECT_TRUE(f.editor->autoButton.getToggleState());
    EXPECT_FLOAT_EQ(f.editor->keyBox.getAlpha(), 0.6f);
    EXPECT_TRUE(f.editor->keyBox.getDescription().contains("AUTO"));

    // Item ids are the parameter value plus one, as JUCE keeps id 0 for "nothing selected": id 8
    // stores key 7. The same pick must also turn AUTO off, or detection would go on overriding the
    // chosen key.
    f.editor->keyBox.setSelectedId(8, juce::sendNotificationSync); // G
    EXPECT_EQ(fx.getParam(P::key), 7.0f);
    EXPECT_EQ(fx.getParam(P::keyMode), 0.0f);
    EXPECT_TRUE(f.editor->manualButton.getToggleState());
    EXPECT_FLOAT_EQ(f.editor->keyBox.getAlpha(), 1.0f);
    EXPECT_EQ(f.editor->keyBox.getDescription(), "");

    f.editor->scaleBox.setSelectedId(2, juce::sendNotificationSync); // Minor, while MANUAL: only stored
    EXPECT_EQ(fx.getParam(P::scale), 1.0f);
    EXPECT_EQ(fx.getParam(P::keyMode), 0.0f);
    EXPECT_EQ(fx.getParam(P::key), 7.0f);

    f.editor->autoButton.triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(fx.getParam(P::keyMode), 1.0f);
    EXPECT_TRUE(f.editor->autoButton.getToggleState());
    EXPECT_FALSE(f.editor->manualButton.getToggleState());
}

TEST(HarmonizerEditor, ChangesMadeElsewhereShowAsTheyAreWritten)
{
    Fixture f;
    // Checked beforehand, so that the lit button further down proves a change and not a default.
    EXPECT_FALSE(f.editor->rangeButtons[2].getToggleState());
    // The web remote and a learned controller, with no tick of the editor's between.
    EffectEdit::write(*f.effect, P::range, 2.0f, EffectEdit::Source::remote);
    EffectEdit::write(*f.effect, P::gate, -30.0f, EffectEdit::Source::learn);
    EXPECT_TRUE(f.editor->rangeButtons[2].getToggleState());
    EXPECT_FALSE(f.editor->rangeButtons[1].getToggleState());
    EXPECT_DOUBLE_EQ(f.editor->cellFor(P::gate)->knob.getValue(), -30.0);
}

TEST(HarmonizerEditor, ScreenshotsInTwoThemes)
{
    ThemedLookAndFeel lookAndFeel;
    for (const auto& theme : classicAndLightThemes())
    {
        // Applied before the fixture, so the editor is built and drawn with this theme's colours.
        lookAndFeel.apply(theme.values);
        Fixture f;
        f.effect->setParam(P::voices, 3.0f);
        const int length = (int) rate * 3;
        const auto sung = Voices::tone(Voices::hzOfNote(64.2), rate, length, 0.4f, 6, 5.5, 10.0);
        const auto key = Chords::progression({{45, 57, 60, 64}}, length, rate);
        f.play(sung, key);
        f.editor->refreshControls();
        const auto image = f.editor->createComponentSnapshot(f.editor->getLocalBounds(), true, 1.0f);
        ASSERT_TRUE(
            saveArtefact(image, "editors/harmonizer-" + theme.name.replaceCharacter(' ', '-')).exists());
        // The readouts keep their own dark boxes in every theme, the note readable on them.
        EXPECT_GT(countPixelsNear(image, HarmonizerEditor::pitchBox, juce::Colour(0xFF8FD0FF), 14), 60)
            << theme.name;
        // Counts the box's dark background, with a tight tolerance. A theme that recoloured the
        // box would leave too few such pixels.
        EXPECT_GT(countPixelsNear(image, HarmonizerEditor::chordBox, juce::Colour(0xFF0D0D10), 4), 2000)
            << theme.name;
    }
}

TEST(HarmonizerEditor, AScreenReaderHearsTheKeyModeAndReadsTheTrackingEveryThirtyTicks)
{
    ScreenReaderRunning reader;
    Fixture f;
    // Has to come before the clicks, or their announcements would go unheard.
    reader.listensTo(*f.editor);
    f.effect->setParam(P::key, 2.0f);
    f.effect->setParam(P::scale, 1.0f);
    f.editor->refreshControls();
    f.editor->manualButton.triggerClick();
    EXPECT_TRUE(reader.heard("Key manual, D Minor"));
    f.editor->autoButton.triggerClick();
    EXPECT_TRUE(reader.heard("Key auto"));

    // A fresh editor, ticked by hand with no messages between: its own timer does not run meanwhile.
    Fixture g;
    // Thirty ticks of 33 ms are about one second, so the description isn't rewritten at each tick.
    // Stopping at 29 pins the exact count.
    for (int i = 0; i < 29; ++i)
        g.editor->timerCallback();
    EXPECT_EQ(g.editor->getDescription(), "") << "the reading waits for the 30th tick";
    g.editor->timerCallback();
    EXPECT_TRUE(g.editor->getDescription().startsWith("--, no pitch. Key: ")) << g.editor->getDescription();
    EXPECT_TRUE(g.editor->getDescription().endsWith("Chord N.C.")) << g.editor->getDescription();
}
