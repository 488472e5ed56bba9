/*
 * Checks the bus compressor's editor against a real compressor: its layout, the route from knobs
 * and buttons to parameters, the drawn and spoken state, and the needle's motion. Most tests share
 * a fixture that joins one effect to one editor. They play tones through the effect and then
 * refresh or tick the editor by hand, so the elapsed time is the test's own choice. Button clicks
 * arrive through the message queue, so those tests pump messages before they look at the result.
 */
#include <gtest/gtest.h>

#include "EditorTestKit.h"
#include "effects/dynamics-eq/BusComp.h"
#include "effects/editors/BusCompEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenReaderRunning.h"
#include "support/Signals.h"
#include "support/TableEffect.h"

#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// The editor works on the effect it was given, so the effect is declared first: it is built before
// the editor and destroyed after it.
struct Fixture
{
    Fixture() { effect.prepare(rate, 128); }

    BusComp effect;
    BusCompEditor editor{effect};
    double now = 100.0;

    /** Ticks of the timer, each `seconds` after the one before. */
    void tick(int count, double seconds) { tickEditor(editor, now, count, seconds); }

    /** A loud 1 kHz tone through the running compressor for the given time. */
    void play(double seconds, float amplitude = 0.9f)
    {
        // Half a second becomes 24000 samples. Each call starts a new sine, while the compressor
        // carries on from the state the call before left.
        const int n = (int) (seconds * rate);
        EffectBlocks::runMono(effect, Signals::sine(1000.0, rate, n, amplitude));
    }

    KnobBank::Cell& cellFor(int param) { return knobCell(editor.knobs, param); }
};
} // namespace

TEST(BusCompEditor, TheFactoryGivesItAndItLaysOutItsDialKnobsAndButtons)
{
    auto fx = makeBusComp();
    std::unique_ptr<juce::Component> made(createEffectEditor(*fx));
    ASSERT_NE(dynamic_cast<BusCompEditor*>(made.get()), nullptr);
    // The impostor has an id and a parameter table but is no BusComp, so the factory has to hand
    // back null rather than a bus compressor editor.
    TableEffect impostor(44, "Dezedu Rer-o", {{.name = "Threshold"}});
    std::unique_ptr<juce::Component> none(createEffectEditor(impostor));
    EXPECT_EQ(none, nullptr) << "no bus compressor interface";

    Fixture f;
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 440, 532));
    expectBounds({{"face", e.face, {10, 10, 420, 210}},
                  {"threshold", f.cellFor(0).knob, {30, 264, 44, 44}},
                  {"make-up", f.cellFor(4).knob, {366, 264, 44, 44}},
                  {"ratio", f.cellFor(1).knob, {282, 264, 44, 44}},
                  {"sc filter", f.cellFor(5).knob, {40, 357, 44, 44}},
                  {"rate-s", f.cellFor(8).knob, {355, 357, 44, 44}},
                  {"in", e.inButton, {30, 484, 120, 36}},
                  {"analog", e.analogButton, {160, 484, 120, 36}},
                  {"fade", e.fadeButton, {290, 484, 120, 36}}});
    ASSERT_EQ(e.scales.size(), 9u);
    // Each row is parameter, centre x, centre y, and the rows follow the panel from left to right,
    // so ratio (1) comes after 2 and 3. A scale must share its knob's centre: the threshold knob
    // at 30, 264 is 44 wide, which gives 52, 286.
    const int centres[][3] = {{0, 52, 286}, {2, 136, 286}, {3, 220, 286}, {1, 304, 286}, {4, 388, 286},
                              {5, 62, 379}, {6, 167, 379}, {7, 272, 379}, {8, 377, 379}};
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(e.scales[i].paramIndex, centres[i][0]) << i;
        EXPECT_EQ(e.scales[i].centreX, centres[i][1]) << i;
        EXPECT_EQ(e.scales[i].centreY, centres[i][2]) << i;
    }
    EXPECT_EQ(e.clicker.nameFor(e.inButton), "In");
    EXPECT_EQ(e.clicker.nameFor(e.analogButton), "Analog");
    EXPECT_EQ(e.clicker.nameFor(e.fadeButton), "Fade");
    EXPECT_EQ(e.face.getTitle(), "Gain reduction meter");
}

TEST(BusCompEditor, EveryKnobDrivesItsParameterThroughTheWritePath)
{
    Fixture f;
    EditorWrites writes{f.effect};
    const std::pair<int, double> moves[] = {{0, -9.5},  {1, 2.0},  {2, 0.0},  {3, 4.0}, {4, 6.0},
                                            {5, 180.0}, {6, 40.0}, {7, -3.0}, {8, 25.0}};
    for (auto [param, value] : moves)
    {
        f.cellFor(param).knob.setValue(value, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(f.effect.getParam(param), (float) value) << param;
        EXPECT_TRUE(writes.wrote(f.effect, param)) << param;
    }
    // Moved past its end, a knob stores the end.
    f.cellFor(7).knob.setValue(40.0, juce::sendNotificationSync);
    EXPECT_EQ(f.effect.getParam(7), 18.0f);
}

TEST(BusCompEditor, SideChainFilterReadsOffBelowTwentyHertz)
{
    Fixture f;
    // 19.9 and 20.0 sit on either side of the switch to Off, and 499.6 shows that the text is
    // rounded to whole hertz. The spelled-out std::pair in the first entry gives the braced ones
    // their type.
    for (auto [value, text] : {std::pair{19.9, "Off"}, {20.0, "20 Hz"}, {499.6, "500 Hz"}, {0.0, "Off"}})
    {
        f.cellFor(5).knob.setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(f.cellFor(5).valueLabel.getText(), text) << value;
        EXPECT_EQ(f.cellFor(5).knob.getTextFromValue(value), text) << "the knob reads like its label";
    }
    EXPECT_EQ(f.editor.knobText(0, -9.5), "-9.5 dB");
}

TEST(BusCompEditor, InButtonSwitchesTheCompressorOutDarkensItsLampAndSaysSo)
{
    ScreenReaderRunning reader;
    Fixture f;
    reader.listensTo(f.editor);
    ASSERT_TRUE(f.editor.inButton.getToggleState());
    // Draws the whole editor afresh at each call and samples the lamp 8 pixels above the middle of
    // the button, so a repaint that is still pending cannot hide the new state.
    const auto lampAt = [&]
    {
        const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds());
        return image.getPixelAt(f.editor.inButton.getBounds().getCentreX(), f.editor.inButton.getY() - 8);
    };
    EXPECT_TRUE(coloursNear(lampAt(), juce::Colour(0xffffb347), 30));
    // triggerClick only posts the click, so the parameter changes once messages are pumped.
    f.editor.inButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(9) == 0.0f; }));
    EXPECT_FALSE(f.editor.inButton.getToggleState()) << "at once, not at the next refresh";
    EXPECT_TRUE(coloursNear(lampAt(), juce::Colour(0xff3a2a16), 30));
    EXPECT_TRUE(reader.heard("In off"));

    // Out, a loud tone is no longer compressed.
    f.effect.setParam(0, -15.0f);
    f.play(0.5);
    // The same tone and threshold read below -3 dB while the compressor is in, as the needle test
    // below shows, so zero here comes from the switch.
    EXPECT_EQ(f.effect.gainReductionDb(), 0.0f);
}

TEST(BusCompEditor, FadeButtonFollowsTheRunningBusFade)
{
    Fixture f;
    // Before any block has run the bus is not fading (it read "FADING IN").
    f.editor.refresh();
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADE OFF");
    f.effect.setParam(8, 1.0f); // Rate-S: one second for the whole fade
    f.play(0.05);               // the fade gain is the running effect's
    f.editor.refresh();
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADE OFF");
    EXPECT_FALSE(f.editor.fadeButton.getToggleState());
    f.editor.fadeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(11) == 1.0f; }));
    f.play(0.3);
    f.editor.refresh();
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADING OUT");
    EXPECT_TRUE(f.editor.fadeButton.getToggleState());
    f.play(1.0);
    f.tick(15, 0.016); // the 15th tick refreshes
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADED OUT");

    f.editor.fadeButton.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&] { return f.effect.getParam(11) == 0.0f; }));
    f.play(0.3);
    f.editor.refresh();
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADING IN");
    // The button stays lit on the way back in, although parameter 11 is already 0: it shows the
    // state of the bus, not the stored switch.
    EXPECT_TRUE(f.editor.fadeButton.getToggleState());
    f.play(1.0);
    f.editor.refresh();
    EXPECT_EQ(f.editor.fadeButton.getButtonText(), "FADE OFF");
    EXPECT_FALSE(f.editor.fadeButton.getToggleState());
}

TEST(BusCompEditor, NeedleSettlesOnTheMeasuredGainReduction)
{
    Fixture f;
    f.effect.setParam(0, -15.0f); // lowest threshold, 4:1
    f.play(1.0);
    const float reduction = f.effect.gainReductionDb();
    ASSERT_LT(reduction, -3.0f) << "a loud tone is compressed";
    // The reduction is already there, but no tick has run yet, and ticks are what move the needle.
    EXPECT_EQ(f.editor.face.needleAngle(), -42.0f) << "it swings up from rest";
    f.tick(120, 1.0 / 60.0);
    EXPECT_NEAR(f.editor.face.needleAngle(), GrFace::targetAngleFor(reduction), 0.1f);
    EXPECT_EQ(f.editor.face.getDescription(),
              "Gain reduction " + juce::String(juce::roundToInt(-reduction)) + " decibels.");

    // The scale is 84 * (dB / 20)^0.85 - 42, with the reduction held at 24 dB. So 0 dB gives -42,
    // 20 dB gives 84 - 42 = 42, and 30 dB counts as 24, giving about 56.1.
    EXPECT_NEAR(GrFace::targetAngleFor(-30.0f), std::pow(1.2f, 0.85f) * 84.0f - 42.0f, 1e-4f)
        << "30 dB rests at the 24 dB end";
    EXPECT_EQ(GrFace::targetAngleFor(0.0f), -42.0f);
    EXPECT_NEAR(GrFace::targetAngleFor(-20.0f), 42.0f, 1e-4f);
}

TEST(BusCompEditor, NeedleFollowsElapsedTimeNotTheNumberOfTicks)
{
    // Guards against a needle that moved by a fixed step per tick, so a late timer slowed it down.
    Fixture steady, late, half;
    for (auto* f : {&steady, &late, &half})
    {
        f->effect.setParam(0, -15.0f);
        f->play(1.0);
    }
    steady.tick(3, 1.0 / 60.0); // 0.05 s in 3 ticks
    late.tick(1, 0.05);         // the same 0.05 s in one late tick
    half.tick(3, 1.0 / 120.0);  // 3 ticks in half the time
    EXPECT_NEAR(late.editor.face.needleAngle(), steady.editor.face.needleAngle(), 0.5f);
    // After 0.025 s instead of 0.05 s the needle must lag by more than 5 degrees; a fixed step per
    // tick would put it level with the steady one.
    EXPECT_LT(half.editor.face.needleAngle(), steady.editor.face.needleAngle() - 5.0f);
}

TEST(BusCompEditor, SnapOpensTheNeedleAtRestOnTheCurrentValue)
{
    BusComp effect;
    effect.prepare(rate, 128);
    effect.setParam(0, -15.0f);
    EffectBlocks::runMono(effect, Signals::sine(1000.0, rate, 48000, 0.9f));
    {
        ScopedEnvironment snap("VELLVU_SNAP", "1");
        BusCompEditor editor(effect);
        EXPECT_NEAR(editor.face.needleAngle(), GrFace::targetAngleFor(effect.gainReductionDb()), 0.1f);
    }
    ScopedEnvironment noSnap("VELLVU_SNAP", nullptr);
    BusCompEditor editor(effect);
    // The effect still reports the same reduction, so the rest position here comes from opening
    // without the snap.
    EXPECT_EQ(editor.face.needleAngle(), -42.0f);
}
