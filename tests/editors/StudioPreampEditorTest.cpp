/*
 * Drives the Studio Preamp's editor and compares what it shows with the parameters of the effect
 * behind it. Input goes in as button clicks, key presses, mouse events or EffectEdit writes; the
 * result is read back from the effect, the widgets, the spoken texts or the pixels of a snapshot.
 * Button clicks travel through the message queue and must be awaited, while EffectEdit writes are
 * checked straight after the call. The needle's movement is tested on a bare StageNeedle first,
 * then in an editor whose effect has processed a tone.
 */
#include <gtest/gtest.h>

#include "effects/editors/StudioPreampEditor.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/time-pitch-colour/StudioPreamp.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/X11Support.h"

#include <cmath>

namespace
{
// Member order matters: the editor is built from the effect placed in the session, so both must
// exist before it. Destruction runs backwards, so the editor goes while the effect it shows is
// still alive.
struct Fixture
{
    EditSession session;
    std::unique_ptr<InsertEffect> effect = makeStudioPreamp();
    StudioPreampEditor editor{session.place(*effect)};

    float param(int index) const { return effect->getParam(index); }
};

/** Clicks the button as a user would (the click arrives as a message) and waits for its effect. */
template <typename Done> void click(juce::Button& b, Done done)
{
    // triggerClick just posts the click, so reading a parameter right after it would see the old
    // value. A failed ASSERT_TRUE leaves this helper, not the calling test, which then goes on to
    // its own checks.
    b.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil(done));
}

/** The editor pixel on the needle's scale arc at a level. */
juce::Colour arcPixel(const juce::Image& image, const StudioPreampEditor& e, float dbu)
{
    // Angle 0 points straight up, so the sine gives the sideways offset, and the cosine is
    // subtracted because y grows downwards. The pivot is at (110, 125) in the needle and the
    // radius is 84: at 5 dBu, where the angle is 0, the pixel lies at (110, 41) from the needle's
    // corner.
    const float a = StageNeedle::angleFor(dbu);
    const auto n = e.needle.getBounds().toFloat();
    return image.getPixelAt(juce::roundToInt(n.getX() + 110.0f + std::sin(a) * 84.0f),
                            juce::roundToInt(n.getY() + 125.0f - std::cos(a) * 84.0f));
}
} // namespace

TEST(StudioPreampEditor, TheFactoryGivesItAndItLaysOutTheFaceplate)
{
    auto effect = makeStudioPreamp();
    std::unique_ptr<juce::Component> made(createEffectEditor(*effect));
    ASSERT_NE(dynamic_cast<StudioPreampEditor*>(made.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 900, 480));
    expectBounds({{"gain", e.gainKnob.knob, {70, 170, 100, 100}},
                  {"gain name", e.gainKnob.nameLabel, {60, 304, 120, 14}},
                  {"gain value", e.gainKnob.valueLabel, {60, 321, 120, 15}},
                  {"high-pass", e.highPassKnob.knob, {227, 185, 70, 70}},
                  {"mix", e.mixKnob.knob, {603, 185, 70, 70}},
                  {"mix value", e.mixKnob.valueLabel, {578, 321, 120, 15}},
                  {"output", e.outputKnob.knob, {730, 170, 100, 100}},
                  {"class a", *e.modelRow.buttons[0], {217, 92, 150, 30}},
                  {"tube", *e.modelRow.buttons[2], {533, 92, 150, 30}},
                  {"pad", e.padButton, {155, 380, 100, 30}},
                  {"phase", e.phaseButton, {265, 380, 100, 30}},
                  {"auto level", e.autoLevelButton, {385, 380, 130, 30}},
                  {"+18", *e.calibrationRow.buttons[0], {535, 380, 100, 30}},
                  {"+24", *e.calibrationRow.buttons[1], {645, 380, 100, 30}},
                  {"needle", e.needle, {340, 160, 220, 124}}});
    // Every knob centre is on one line.
    for (auto* k : {&e.gainKnob, &e.highPassKnob, &e.mixKnob, &e.outputKnob})
        EXPECT_EQ(k->knob.getBounds().getCentreY(), 220) << k->nameLabel.getText();
    EXPECT_EQ(e.gainKnob.nameLabel.getText(), "GAIN dB");
    EXPECT_EQ(e.highPassKnob.nameLabel.getText(), "HIGH-PASS Hz");
    EXPECT_EQ(e.modelRow.buttons[1]->getTooltip(), "Discrete: high headroom, punchy");
}

TEST(StudioPreampEditor, ChoosingTubeResetsTheGainAndRecoloursTheFaceplate)
{
    Fixture f;
    auto& e = f.editor;
    const auto before = e.createComponentSnapshot(e.getLocalBounds());
    EXPECT_EQ(before.getPixelAt(450, 430), juce::Colour(0xff1b222a)) << "Class A panel";
    EXPECT_TRUE(coloursNear(arcPixel(before, e, 24.0f), goldui::lightInk, 40))
        << "24 dBu is below Class A's 27";

    // 70 dB fits Class A but lies above Tube's maximum of 60. Ending at 30 shows that choosing a
    // model resets the gain; clamping alone would have given 60.
    f.effect->setParam(StudioPreamp::gain, 70.0f);
    click(*e.modelRow.buttons[2], [&] { return f.param(StudioPreamp::model) == 2.0f; });
    EXPECT_EQ(f.param(StudioPreamp::gain), 30.0f);
    EXPECT_EQ(e.gainKnob.knob.getMinimum(), 0.0);
    EXPECT_EQ(e.gainKnob.knob.getMaximum(), 60.0);
    EXPECT_EQ(e.needle.redThreshold, 21.0f);
    EXPECT_TRUE(e.modelRow.buttons[2]->getToggleState());
    EXPECT_FALSE(e.modelRow.buttons[0]->getToggleState());

    const auto after = e.createComponentSnapshot(e.getLocalBounds());
    EXPECT_EQ(after.getPixelAt(450, 430), juce::Colour(0xff261c16)) << "Tube panel";
    EXPECT_TRUE(coloursNear(arcPixel(after, e, 24.0f), juce::Colour(0xffd9483b), 40)) << "red from 21 dBu";
    EXPECT_TRUE(coloursNear(arcPixel(after, e, 10.0f), goldui::lightInk, 40));
}

TEST(StudioPreampEditor, TheGainKnobShowsWhatTheModelUsesAndResetsToItsNominalGain)
{
    Fixture f;
    auto& e = f.editor;
    // Set elsewhere (a scene), below Discrete's 34 dB: shown as it is written, no tick between.
    EffectEdit::write(*f.effect, StudioPreamp::model, 1.0f, EffectEdit::Source::restore);
    // The label limits what it shows to the model's range, so a stored 20 reads as 34 dB while the
    // parameter keeps its 20. No message is pumped before the checks, so the write itself has to
    // update the editor.
    EffectEdit::write(*f.effect, StudioPreamp::gain, 20.0f, EffectEdit::Source::restore);
    EXPECT_EQ(e.gainKnob.valueLabel.getText(), "34 dB");
    EXPECT_EQ(f.param(StudioPreamp::gain), 20.0f) << "showing it does not change it";
    EXPECT_EQ(e.gainKnob.knob.getMinimum(), 34.0);

    // Alt-click gives Discrete's nominal 45 dB.
    auto& knob = e.gainKnob.knob;
    const auto alt =
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    knob.mouseDown(mouseEventOn(knob, {50.0f, 50.0f}, alt));
    knob.mouseUp(mouseEventOn(knob, {50.0f, 50.0f}, juce::ModifierKeys::altModifier));
    EXPECT_EQ(f.param(StudioPreamp::gain), 45.0f);
    EXPECT_EQ(e.gainKnob.valueLabel.getText(), "45 dB");

    // The arrow keys step it by whole decibels within the model's range.
    EXPECT_TRUE(knob.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(f.param(StudioPreamp::gain), 46.0f);
    // A screen reader reads the value the label shows.
    ASSERT_TRUE(X11Support::hasDisplay());
    // JUCE hands out an accessibility handler just for components that sit in a native window, so
    // the editor becomes a window of its own first. That needs a display, which the assertion
    // above demands.
    e.addToDesktop(0);
    e.setVisible(true);
    ASSERT_NE(knob.getAccessibilityHandler(), nullptr);
    EXPECT_EQ(knob.getAccessibilityHandler()->getValueInterface()->getCurrentValueAsString(), "46 dB");
    EXPECT_EQ(knob.getAccessibilityHandler()->getTitle(), "Gain");

    // Joins the marks in the order gainMarks returns them. Discrete's list has the round tens
    // first and the ends of its range, 34 and 69, after them, so sorting the marks would break the
    // expected text.
    auto texts = [](int model)
    {
        juce::StringArray out;
        for (const auto& m : StudioPreampEditor::gainMarks(model))
            out.add(m.text);
        return out.joinIntoString(" ");
    };
    EXPECT_EQ(texts(0), "20 30 40 50 60 70 80");
    EXPECT_EQ(texts(1), "40 50 60 34 69");
    EXPECT_EQ(texts(2), "0 10 20 30 40 50 60");
}

TEST(StudioPreampEditor, TogglesFollowTheParametersBothWaysAndSpeak)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    auto& e = f.editor;
    EXPECT_TRUE(e.autoLevelButton.getToggleState()) << "Auto Level is on by default";
    click(e.padButton, [&] { return f.param(StudioPreamp::pad) == 1.0f; });
    EXPECT_TRUE(e.padButton.getToggleState());
    EXPECT_EQ(e.padButton.getTitle(), "Pad");
    // Return on the focused button works like a click.
    EXPECT_TRUE(
        static_cast<juce::Component&>(e.phaseButton).keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.param(StudioPreamp::phase) == 1.0f; }));
    click(*e.calibrationRow.buttons[1], [&] { return f.param(StudioPreamp::calibration) == 1.0f; });
    const auto spoken = reader.spokenTexts(3);
    // Indexing below would run past the end if fewer than three texts came back, so the test stops
    // here in that case. The order checked is the order of the three actions above.
    ASSERT_GE(spoken.size(), 3u);
    EXPECT_EQ(spoken[0], "Pad on");
    EXPECT_EQ(spoken[1], "Phase on");
    EXPECT_EQ(spoken[2], "0 dBFS +24 dBu");

    // A preset or automation changes the values: they show as they are written.
    EffectEdit::write(*f.effect, StudioPreamp::autoLevel, 0.0f, EffectEdit::Source::preset);
    EffectEdit::write(*f.effect, StudioPreamp::mix, 40.0f, EffectEdit::Source::preset);
    EffectEdit::write(*f.effect, StudioPreamp::calibration, 0.0f, EffectEdit::Source::preset);
    EXPECT_FALSE(e.autoLevelButton.getToggleState());
    EXPECT_EQ(e.mixKnob.knob.getValue(), 40.0);
    EXPECT_EQ(e.mixKnob.valueLabel.getText(), "40 %");
    EXPECT_TRUE(e.calibrationRow.buttons[0]->getToggleState());
}

TEST(StudioPreampEditor, TheNeedleRisesFastFallsSlowlyAndStaysOnItsScale)
{
    StageNeedle n;
    EXPECT_FLOAT_EQ(juce::radiansToDegrees(StageNeedle::angleFor(-30.0f)), -52.0f);
    EXPECT_FLOAT_EQ(juce::radiansToDegrees(StageNeedle::angleFor(5.0f)), 0.0f);
    EXPECT_FLOAT_EQ(juce::radiansToDegrees(StageNeedle::angleFor(40.0f)), 52.0f);

    n.setLevel(-100.0f); // silence
    EXPECT_EQ(n.shown, -30.0f);
    // A rise covers 60 % of the distance per call: from -30 to 20 is 50, so the needle moves 30
    // and shows 0. A fall covers 15 %: from 0 towards -20 it moves 3 and shows -3.
    n.setLevel(20.0f);
    EXPECT_NEAR(n.shown, 0.0f, 1e-4f);
    n.setLevel(0.0f);
    EXPECT_NEAR(n.shown, 0.0f, 1e-4f);
    n.setLevel(-20.0f);
    EXPECT_NEAR(n.shown, -3.0f, 1e-4f);
    EXPECT_EQ(n.getDescription(), "-3.0 dBu");
    // Guards against a needle that repaints on every tiny wobble.
    const float settled = n.shown;
    n.setLevel(settled + 0.08f); // a move of 0.048
    EXPECT_EQ(n.shown, settled);

    // The shown level may go beyond the scale; it is the angle that is limited. Above 40 the
    // needle still points at 52 degrees, the angle for 40.
    for (int i = 0; i < 40; ++i)
        n.setLevel(50.0f);
    EXPECT_GT(n.shown, 40.0f);
    EXPECT_FLOAT_EQ(juce::radiansToDegrees(StageNeedle::angleFor(n.shown)), 52.0f) << "pinned at +40";
}

TEST(StudioPreampEditor, TheNeedleReadsTheStageLevelOfARealSignal)
{
    Fixture f;
    f.effect->prepare(48000.0, 256);
    // A -20 dBFS sine at the +18 dBu calibration enters Class A at -2 dBu, raised by no gain offset.
    EffectBlocks::runMono(*f.effect, Signals::sine(1000.0, 48000.0, 48000, 0.1f));
    // The timer is stepped by hand, with no message loop. One setLevel call closes just part of
    // the gap, so many ticks are run before the needle has to be within 1.5 dB of 18 - 20 = -2
    // dBu.
    for (int i = 0; i < 60; ++i)
        f.editor.timerCallback();
    EXPECT_NEAR(f.editor.needle.shown, -2.0f, 1.5f);
}
