/*
 * Checks the VU meter's editor from scale to screen: constant levels run through the effect until
 * its detectors settle, then the needles are stepped by hand and their angles compared with the
 * scale's. The order of settling and building matters, because a new editor normally starts with
 * its needles at rest and moves them only as it is stepped. Other tests click the buttons, change
 * parameters behind the editor's back, and look at the spoken texts and the rendered faces.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "ThemedShots.h"
#include "effects/editors/VuMeterEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/time-pitch-colour/Meter.h"
#include "effects/time-pitch-colour/VuMeter.h"
#include "support/EditSession.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

/** The constant level that a settled VU detector reads as `vu` at the default calibration (-18 dBFS):
    the envelope of a constant is the constant itself. */
float constantFor(double vu)
{
    // Works back from the wanted reading: the level in dBFS becomes an amplitude, and the division
    // cancels the detector's factor of 1.11. For 0 VU, 10^(-18/20) is about 0.126, which gives a
    // constant of about 0.113.
    return (float) (std::pow(10.0, (vu - 18.0) / 20.0) / 1.11);
}

// Holds no editor, because some tests need the levels settled before the editor is built and
// others only afterwards.
struct Fixture
{
    Fixture()
    {
        session.place(effect);
        effect.prepare(rate, 128);
    }

    /** Constant levels on both channels through the running effect until its detectors have settled. */
    void settle(float left, float right, double seconds = 2.0)
    {
        const int n = (int) (seconds * rate);
        EffectBlocks::run(effect, std::vector<float>((size_t) n, left),
                          std::vector<float>((size_t) n, right));
    }

    EditSession session;
    VuMeter effect;
};
} // namespace

TEST(VuMeterEditor, TheFactoryGivesItForAVuMeterAndNothingForAnotherClass)
{
    VuMeter vu;
    std::unique_ptr<juce::Component> made(createEffectEditor(vu));
    auto* editor = dynamic_cast<VuMeterEditor*>(made.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getLocalBounds(), juce::Rectangle<int>(0, 0, 870, 424));
    EXPECT_EQ(editor->leftFace.getBounds(), juce::Rectangle<int>(10, 10, 420, 250));
    EXPECT_EQ(editor->rightFace.getBounds(), juce::Rectangle<int>(440, 10, 420, 250));
    EXPECT_EQ(editor->calibrationButtons[3]->getBounds(), juce::Rectangle<int>(314, 322, 94, 34));
    EXPECT_EQ(editor->modeButtons[1]->getBounds(), juce::Rectangle<int>(532, 322, 90, 34));
    EXPECT_EQ(editor->peakHoldKnob->getBounds(), juce::Rectangle<int>(726, 312, 44, 44));
    // A button's place in the array is the value it writes to the calibration parameter: 0 is -20
    // dBFS, 1 is the default -18 and 3 is -12.
    EXPECT_EQ(editor->calibrationButtons[0]->getTitle(), "Calibration 0 VU = -20 dBFS");
    EXPECT_EQ(editor->calibrationButtons[1]->getTitle(), "Calibration 0 VU = -18 dBFS");
    EXPECT_EQ(editor->leftFace.getTitle(), "Left VU meter");

    Meter notAVuMeter;
    EXPECT_EQ(createVuMeterEditor(notAVuMeter), nullptr);
}

TEST(VuMeterEditor, ScaleAnglesFollowTheTable)
{
    struct Case
    {
        float vu, degrees;
    };
    // Outside -20 to +3 VU the scale goes on with a small slope: -24 gives -55.12 - 4 * 0.2 =
    // -55.92 and +4 gives 48.76 + 0.5 = 49.26. It also has an end: at +20 the same slope would
    // give 57.26, but the angle stops at 51.76.
    const Case cases[] = {{-30.0f, -57.12f}, {-24.0f, -55.92f}, {-20.0f, -55.12f}, {-10.0f, -32.86f},
                          {-8.5f, -27.56f},  {-1.5f, 11.66f},   {0.0f, 25.44f},    {0.5f, 29.68f},
                          {3.0f, 48.76f},    {4.0f, 49.26f},    {20.0f, 51.76f}};
    for (const auto& c : cases)
        EXPECT_NEAR(vuScaleAngle(c.vu), c.degrees, 1e-3f) << c.vu << " VU";
    // NaN compares false with every number, so range checks alone can't be relied on to catch it;
    // it has to come out as 0 degrees.
    EXPECT_EQ(vuScaleAngle(std::nanf("")), 0.0f);
}

// The movement's own update (5 Hz, damping 0.82, 1/60 s steps): after 12 steps the needle is still
// 0.54 degree short of 0 VU (the prose's "within 0.5" holds from step 13), and it never overshoots.
TEST(VuMeterEditor, TheNeedleStepsByItsUpdateFormulaFromRestToZeroVu)
{
    Fixture f;
    VuMeterEditor editor(f.effect);
    auto& face = editor.leftFace;
    // The rest position is the angle of -24 VU, the lowest reading the needle shows.
    EXPECT_FLOAT_EQ(face.needleAngle, -55.92f) << "at rest after construction";
    f.settle(constantFor(0.0), constantFor(0.0));
    ASSERT_NEAR(f.effect.vuLevel(0), 0.0f, 0.01f) << "the running effect reads 0 VU";

    struct Step
    {
        int step;
        float angle;
    };
    // The first row by hand: the needle is 25.44 + 55.92 = 81.36 degrees from its target, and
    // 81.36 * (2 pi * 5)^2 / 60^2 = 22.305, so it lands on -33.615. It moves in the very first
    // step because the speed is updated before the position.
    const Step expected[] = {{1, -33.615f}, {2, -14.273f}, {3, -0.652f}, {6, 18.247f},
                             {12, 24.899f}, {13, 25.089f}, {20, 25.423f}};
    // Counts steps across all rows, so the table describes one continuous run: going from row 3 to
    // row 6 takes three more steps, not six.
    int done = 0;
    float highest = -100.0f;
    for (const auto& e : expected)
    {
        while (done < e.step)
        {
            face.stepNeedle();
            // Updated after every single step, here and in the loop below, so an overshoot between
            // two rows of the table would still be seen.
            highest = std::max(highest, face.needleAngle);
            ++done;
        }
        EXPECT_NEAR(face.needleAngle, e.angle, 0.02f) << "step " << e.step;
    }
    EXPECT_GT(25.44f - editor.leftFace.needleAngle, 0.0f);
    for (int i = 0; i < 60; ++i)
    {
        face.stepNeedle();
        highest = std::max(highest, face.needleAngle);
    }
    EXPECT_LE(highest, 25.44f + 0.01f) << "no overshoot";
    EXPECT_NEAR(face.needleAngle, 25.44f, 0.01f);
}

TEST(VuMeterEditor, ReadingsBeyondTheScaleHoldTheNeedleAtItsEnds)
{
    Fixture f;
    VuMeterEditor editor(f.effect);
    // The left level reads 0.9 * 1.11 = 0.999, close to 0 dBFS and so about +18 VU. The scale
    // itself goes past 49.26 degrees there, so the reading must be limited to +4 VU before it is
    // turned into an angle.
    f.settle(0.9f, 0.0f); // far above +4 VU on the left, silence on the right
    for (int i = 0; i < 120; ++i)
        editor.timerCallback();
    EXPECT_NEAR(editor.leftFace.needleAngle, 49.26f, 0.01f);
    EXPECT_NEAR(editor.rightFace.needleAngle, -55.92f, 0.01f) << "silence and a reset read -24 VU";
}

TEST(VuMeterEditor, SnapSettlesTheNeedlesBeforeTheFirstPaintOnlyWhenSetToSomething)
{
    Fixture f;
    f.settle(constantFor(-7.0), constantFor(1.0));
    {
        // The variable has to be set before the editor is built, since the needles are read
        // straight after construction without a tick. The block ends its effect before the next
        // case.
        ScopedEnvironment snap("VELLVU_SNAP", "1");
        VuMeterEditor editor(f.effect);
        EXPECT_NEAR(editor.leftFace.needleAngle, vuScaleAngle(-7.0f), 0.05f);
        EXPECT_NEAR(editor.rightFace.needleAngle, vuScaleAngle(1.0f), 0.05f);
    }
    {
        ScopedEnvironment empty("VELLVU_SNAP", "");
        VuMeterEditor editor(f.effect);
        // The effect still holds the levels from above, so a needle at its rest angle shows that
        // it was not snapped to them.
        EXPECT_FLOAT_EQ(editor.leftFace.needleAngle, -55.92f);
    }
}

TEST(VuMeterEditor, FaceDescriptionsChangeEveryThirtiethStepWithTheWholeReading)
{
    struct Case
    {
        double vu;
        const char* left;
    };
    // The reading is rounded to the nearest whole number and its sign is spoken as a word; -0.4
    // must come out as plain 0, without a minus.
    const Case cases[] = {
        {-0.4, "Left 0 VU"}, {-2.4, "Left minus 2 VU"}, {1.6, "Left 2 VU"}, {-7.0, "Left minus 7 VU"}};
    for (const auto& c : cases)
    {
        Fixture f;
        f.settle(constantFor(c.vu), constantFor(c.vu));
        VuMeterEditor editor(f.effect);
        // Stopping at 29 and then taking one more step pins the interval from both sides: a
        // shorter one would fail the first check, a longer one the second.
        for (int i = 0; i < 29; ++i)
            editor.leftFace.stepNeedle();
        EXPECT_EQ(editor.leftFace.getDescription(), "Needle reading in VU.") << c.vu;
        editor.leftFace.stepNeedle();
        EXPECT_EQ(editor.leftFace.getDescription(), c.left) << c.vu;
    }
}

TEST(VuMeterEditor, ButtonsWriteTheirParametersAndFollowChangesMadeElsewhere)
{
    Fixture f;
    VuMeterEditor editor(f.effect);
    EditorWrites writes{f.effect};
    editor.calibrationButtons[1]->triggerClick(); // already selected: still written
    // The parameter already has this value, so reading it would prove nothing; only the record of
    // writes shows that the click got through.
    ASSERT_TRUE(pumpMessagesUntil([&] { return writes.wrote(f.effect, VuMeter::calibration); }));
    editor.calibrationButtons[3]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::calibration) == 3.0f; }));
    EXPECT_TRUE(editor.calibrationButtons[3]->getToggleState());
    EXPECT_FALSE(editor.calibrationButtons[1]->getToggleState());
    EXPECT_EQ(editor.leftFace.calibrationIndex, 3);

    editor.modeButtons[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::mode) == 1.0f; }));
    editor.backlightToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::backlight) == 0.0f; }));
    EXPECT_FALSE(editor.leftFace.backlightOn);

    // A preset elsewhere: 2.6 selects -12 dBFS; the controls follow within 30 ticks.
    EffectEdit::write(f.effect, VuMeter::calibration, 0.0f, EffectEdit::Source::preset);
    // Stored straight into the parameter, leaving a value between two buttons. The editor has to
    // round it to 3; cutting off the fraction would choose button 2.
    f.effect.params[VuMeter::calibration].store(2.6f);
    EffectEdit::write(f.effect, VuMeter::peakHold, 7.5f, EffectEdit::Source::preset);
    for (int i = 0; i < 30; ++i)
        editor.timerCallback();
    EXPECT_TRUE(editor.calibrationButtons[3]->getToggleState());
    EXPECT_DOUBLE_EQ(editor.peakHoldKnob->getValue(), 7.5);
    EXPECT_EQ(editor.peakHoldText.getText(), "7.5 s");
}

TEST(VuMeterEditor, AScreenReaderHearsWhatEachButtonChose)
{
    ScreenReaderRunning reader;
    Fixture f;
    VuMeterEditor editor(f.effect);
    reader.listensTo(editor);
    editor.calibrationButtons[3]->triggerClick();
    // Each click is waited for before the next, so the spoken texts come in a known order and can
    // be compared as a list.
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::calibration) == 3.0f; }));
    editor.modeButtons[1]->triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::mode) == 1.0f; }));
    editor.backlightToggle.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(VuMeter::backlight) == 0.0f; }));
    EXPECT_EQ(reader.spokenTexts(3),
              (std::vector<std::string>{"0 VU is -12 dBFS", "Mode PPM", "Backlight off"}));
}

TEST(VuMeterEditor, ShowsBothFacesInTwoThemes)
{
    // The editors refer to these effects, so the fixtures live outside the callback and outlast
    // every editor that it returns.
    std::vector<std::unique_ptr<Fixture>> effects;
    const auto images =
        shootInTwoThemes("VuMeterEditor",
                         [&effects]
                         {
                             auto& f = *effects.emplace_back(std::make_unique<Fixture>());
                             // Left near 0 VU after a peak that lights its lamp, right at -7.
                             EffectBlocks::run(f.effect, Signals::sine(1000.0, rate, 4800, 0.98f),
                                               std::vector<float>(4800, 0.0f));
                             // Half a second instead of the usual two keeps the 0.98 peak recent,
                             // because the left lamp must still be lit in the picture. The right
                             // channel was silent during that peak, so its lamp stays dark.
                             f.settle(constantFor(0.5), constantFor(-7.0), 0.5);
                             auto editor = std::make_unique<VuMeterEditor>(f.effect);
                             for (int i = 0; i < 100; ++i)
                                 editor->timerCallback();
                             return editor;
                         });
    ASSERT_EQ(images.size(), 2u);
    // The lit peak lamp of the left face is red; the right one is dark.
    const auto lit = images[0].getPixelAt(10 + 420 - 44, 10 + 36);
    // Both points lie 44 pixels in from the right edge of a face and 36 below its top, at (386,
    // 46) and (816, 46). They repeat the face bounds from the layout test, so moving a face means
    // changing them too.
    const auto dark = images[0].getPixelAt(440 + 420 - 44, 10 + 36);
    EXPECT_GT(lit.getRed(), 200);
    EXPECT_LT(dark.getRed(), 120);
}
