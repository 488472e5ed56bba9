/*
 * Exercises the 32-band equaliser's editor on a real effect: faders, range, stereo mode, response
 * graph, analyser, wheel and screen reader access. Edits made through controls are checked in the
 * effect's parameters, and parameter changes are checked in the controls and graph. Left or single
 * stereo gains start at parameter 0 and right gains at firstRightBand. Button clicks are posted
 * and need the message loop, while analyser frames advance by calling the timer callback directly.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "effects/dynamics-eq/Eq32Effect.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/editors/Eq32Editor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "support/EditSession.h"
#include "support/BoundsTable.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/X11Support.h"

#include <algorithm>
#include <cmath>

namespace
{
struct Fixture
{
    EditSession session;
    std::unique_ptr<InsertEffect> effect = createEffect(Eq32Effect::identity.typeId);
    Eq32Editor editor{session.place(*effect)};

    float param(int i) const { return effect->getParam(i); }
    // Changes the parameter directly on the effect; tests that need the editor to show the result
    // call refresh afterwards.
    void set(int i, float v) { effect->setParam(i, v); }
    /** As a preset or the web remote writes it, through the one path. */
    void write(int i, float v) { EffectEdit::write(*effect, i, v, EffectEdit::Source::preset); }
};

// Waits for the result of the posted click, because triggerClick returns before the button acts.
// On a timeout the ASSERT ends this helper, not the calling test.
template <typename Done> void click(juce::Button& b, Done done)
{
    b.triggerClick();
    ASSERT_TRUE(pumpMessagesUntil(done));
}

constexpr int band1k = 17; // 1 kHz
} // namespace

TEST(Eq32Editor, TheFactoryGivesItAndItLaysOutItsSections)
{
    Fixture f;
    std::unique_ptr<juce::Component> made(createEffectEditor(*f.effect));
    ASSERT_NE(dynamic_cast<Eq32Editor*>(made.get()), nullptr);
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 1048, 511));
    // Strips are 32 pixels wide from x = 12. The labels are 36 wide and overhang by 2 on both
    // sides, so strip 3 has its label at 12 + 96 - 2 = 106.
    expectBounds({{"graph", e.graph, {4, 4, 1040, 150}},
                  {"first fader", e.strips[0]->slider, {12, 187, 32, 200}},
                  {"last fader", e.strips[31]->slider, {12 + 32 * 31, 187, 32, 200}},
                  {"value", e.strips[3]->valueLabel, {106, 173, 36, 14}},
                  {"frequency", e.strips[3]->frequencyLabel, {106, 387, 36, 14}},
                  {"+-18", *e.rangeButtons[2], {114, 450, 46, 26}},
                  {"dual mono", *e.modeButtons[1], {285, 434, 96, 26}},
                  {"R", *e.channelButtons[1], {425, 434, 36, 26}},
                  {"hint", e.hintLabel, {185, 470, 280, 16}},
                  {"Q", e.qKnob, {512, 432, 44, 44}},
                  {"Q value", e.qValue, {503, 478, 62, 13}},
                  {"out name", e.outName, {618, 491, 62, 12}},
                  {"RTA", e.rtaButton, {718, 434, 316, 26}},
                  {"Flat", e.flatButton, {718, 466, 316, 26}}});
    EXPECT_EQ(e.strips[2]->slider.getTitle(), "31.5 Hz");
    EXPECT_EQ(e.strips[18]->slider.getTitle(), "1.25 kHz");
    EXPECT_EQ(e.strips[17]->slider.getTitle(), "1 kHz");
    EXPECT_EQ(e.strips[22]->frequencyLabel.getText(), "3.1k");
    EXPECT_EQ(e.outName.getText(), "OUT GAIN");
    EXPECT_TRUE(e.rtaButton.getToggleState()) << "the analyser is on by default";
}

TEST(Eq32Editor, BandTextsAndFadersFollowTheGains)
{
    // Exactly 0 loses its sign and decimal, while a small gain such as 0.04 still reads +0.0, so a
    // band that is not quite flat can be told apart.
    for (auto [gain, text] : {std::pair{0.0f, "0"}, {0.04f, "+0.0"}, {3.5f, "+3.5"}, {-2.0f, "-2.0"}})
        EXPECT_EQ(Eq32Editor::bandText(gain), text) << gain;

    Fixture f;
    auto& s = f.editor.strips[band1k]->slider;
    s.setValue(4.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(f.param(band1k), 4.5f);
    EXPECT_EQ(f.editor.strips[band1k]->valueLabel.getText(), "+4.5");
    EXPECT_NEAR(f.editor.graph.curve.responseDb(1000.0), 4.5, 0.01) << "the graph follows at once";

    // A preset sets a gain beyond the ±6 range shown: the fader rests at its end, the label tells the truth.
    f.write(Eq32Effect::range, 0.0f);
    f.write(5, 15.0f);
    EXPECT_EQ(f.editor.strips[5]->slider.getMaximum(), 6.0);
    EXPECT_EQ(f.editor.strips[5]->slider.getInterval(), 0.5);
    // Only the fader is limited to 6. Writing that limited value back would cut the stored 15 dB
    // merely by showing it.
    EXPECT_EQ(f.editor.strips[5]->slider.getValue(), 6.0);
    EXPECT_EQ(f.editor.strips[5]->valueLabel.getText(), "+15.0");
    EXPECT_TRUE(f.editor.rangeButtons[0]->getToggleState());
}

TEST(Eq32Editor, NarrowingTheRangeClampsBothSides)
{
    Fixture f;
    f.set(Eq32Effect::range, 2.0f);
    f.set(3, 12.0f);
    // The right side is clamped as well, although the mode is still Single Stereo and its faders
    // are not shown. Otherwise -9 dB would turn up outside the range after a switch to Dual Mono.
    f.set(Eq32Effect::firstRightBand + 7, -9.0f);
    f.set(4, 5.0f);
    f.editor.refresh(true);
    click(*f.editor.rangeButtons[0], [&] { return f.param(Eq32Effect::range) == 0.0f; });
    EXPECT_EQ(f.param(3), 6.0f);
    EXPECT_EQ(f.param(Eq32Effect::firstRightBand + 7), -6.0f);
    EXPECT_EQ(f.param(4), 5.0f) << "within the range: untouched";
    EXPECT_EQ(f.editor.strips[3]->slider.getMinimum(), -6.0);
    EXPECT_EQ(f.editor.graph.rangeDb, 6.0f);
}

TEST(Eq32Editor, DualMonoEditsOneSideAndFlatLeavesTheOther)
{
    Fixture f;
    auto& e = f.editor;
    EXPECT_FALSE(e.channelButtons[0]->isVisible());
    click(*e.modeButtons[1], [&] { return f.param(Eq32Effect::mode) == 1.0f; });
    EXPECT_TRUE(e.channelButtons[1]->isVisible());
    EXPECT_TRUE(e.hintLabel.isVisible());
    click(*e.channelButtons[1], [&] { return e.editedChannel == 1; });

    e.strips[0]->slider.setValue(-3.0, juce::sendNotificationSync);
    EXPECT_EQ(f.param(Eq32Effect::firstRightBand), -3.0f);
    EXPECT_EQ(f.param(0), 0.0f);
    // Both sides get a gain on the same band, so that Flat can be seen to reset the edited right
    // side and spare the left.
    f.set(1, 2.0f);
    f.set(Eq32Effect::firstRightBand + 1, 4.0f);
    click(e.flatButton, [&] { return f.param(Eq32Effect::firstRightBand + 1) == 0.0f; });
    EXPECT_EQ(f.param(Eq32Effect::firstRightBand), 0.0f);
    EXPECT_EQ(f.param(1), 2.0f) << "the left side keeps its gains";

    // Back in Single Stereo the faders edit 0-31 although R was chosen.
    click(*e.modeButtons[0], [&] { return f.param(Eq32Effect::mode) == 0.0f; });
    EXPECT_FALSE(e.channelButtons[1]->isVisible());
    // The mode decides before the chosen channel does: fader 1 maps to parameter 1 here, not to
    // firstRightBand + 1.
    EXPECT_EQ(e.bandParam(1), 1);
    EXPECT_EQ(e.strips[1]->slider.getValue(), 2.0);
}

TEST(Eq32Editor, TheGraphDrawsWhatTheEffectDoesToASine)
{
    // The curve is the sum of the same peaking bands the effect runs: a sine between two boosted bands
    // comes out as loud as the graph says.
    Fixture f;
    f.set(band1k, 6.0f);
    f.set(band1k + 1, -4.0f);
    f.editor.refresh(false);
    f.effect->prepare(48000.0, 256);
    // This lies between the 1 kHz and 1.25 kHz bands. One is raised and the other lowered, so both
    // contribute and partly cancel, and a graph that missed either band would be off.
    const double hz = 1120.0;
    const auto out = EffectBlocks::runMono(*f.effect, Signals::sine(hz, 48000.0, 48000, 0.25f));
    const double measured = Signals::db(Signals::amplitudeAt(out.left, hz, 48000.0, 24000, 24000) / 0.25);
    // The response depends on the sample rate, which prepare has set since the last refresh, so
    // the graph is brought up to date before comparing.
    f.editor.refresh(false);
    EXPECT_NEAR(f.editor.graph.curve.responseDb(hz), measured, 0.2);

    // On screen: a dot over each band in use, and the curve's peak near 1 kHz.
    const auto image = f.editor.graph.createComponentSnapshot(f.editor.graph.getLocalBounds());
    const auto& g = f.editor.graph;
    // The snapshot covers the graph's local bounds at its own size, so component coordinates serve
    // as pixel positions. The exact colour match needs the dot to be opaque and drawn over the
    // curve.
    const auto dot = image.getPixelAt((int) g.xOf(1000.0f), (int) g.yOf((float) g.curve.responseDb(1000.0)));
    EXPECT_EQ(dot, juce::Colour(0xffb0b0b8));
}

TEST(Eq32Editor, TheAnalyserShowsASineAtItsFrequencyOnlyWhenOnAndFed)
{
    Fixture f;
    auto& e = f.editor;
    for (int i = 0; i < 8; ++i)
        e.timerCallback();
    EXPECT_TRUE(e.graph.spectrum.empty()) << "no capture ring before prepare";

    f.effect->prepare(48000.0, 512);
    EffectBlocks::runMono(*f.effect, Signals::sine(2000.0, 48000.0, 16384, 0.5f), 512);
    for (int i = 0; i < 8; ++i)
        e.timerCallback();
    ASSERT_FALSE(e.graph.spectrum.empty());
    const auto peak =
        std::max_element(e.graph.spectrum.begin(), e.graph.spectrum.end()) - e.graph.spectrum.begin();
    // The spectrum has one entry for every 2 pixels, starting at x = 8. Entry 100, for instance,
    // is drawn at x = 208, and freqAt turns that position back into a frequency.
    EXPECT_NEAR(e.graph.freqAt(8.0f + 2.0f * (float) peak), 2000.0f, 150.0f);

    click(e.rtaButton, [&] { return f.param(Eq32Effect::rta) == 0.0f; });
    EXPECT_TRUE(e.graph.spectrum.empty());
    // The ring still holds the sine from before, so a further tick would bring the spectrum back
    // if the switch were ignored.
    e.timerCallback();
    EXPECT_TRUE(e.graph.spectrum.empty()) << "off: the ring is not read";
}

TEST(Eq32Editor, InsideTheChainViewAPlainWheelScrollsAndShiftMovesTheFader)
{
    juce::Component chainView;
    // The fader takes its wheel rule from this property on a parent, so the editor must be added
    // to the chain view before the wheel events are sent.
    chainView.getProperties().set("fxChainShiftWheel", true);
    Fixture f;
    chainView.addAndMakeVisible(f.editor);
    auto& fader = f.editor.strips[4]->slider;
    juce::MouseWheelDetails wheel{0.5f, 0.0f, false, false, false}; // a sideways swipe
    fader.mouseWheelMove(mouseEventOn(fader, {10.0f, 100.0f}, juce::ModifierKeys()), wheel);
    EXPECT_EQ(fader.getValue(), 0.0);
    fader.mouseWheelMove(mouseEventOn(fader, {10.0f, 100.0f}, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NE(fader.getValue(), 0.0);
    EXPECT_EQ(f.param(4), (float) fader.getValue());
    chainView.removeChildComponent(&f.editor);
}

TEST(Eq32Editor, AScreenReaderReadsEachFaderByItsFrequencyAndGain)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    Fixture f;
    // JUCE gives a component an accessibility handler only once it has a window, so the editor
    // goes on the desktop first, which in turn needs the display asserted above.
    f.editor.addToDesktop(0);
    f.editor.setVisible(true);
    auto& s = f.editor.strips[18]->slider;
    auto* handler = s.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getTitle(), "1.25 kHz");
    handler->getValueInterface()->setValue(-3.5);
    EXPECT_FLOAT_EQ(f.param(18), -3.5f) << "a screen reader's change writes the gain";
    EXPECT_EQ(handler->getValueInterface()->getCurrentValueAsString(), "-3.5 dB");
    EXPECT_EQ(f.editor.strips[18]->valueLabel.getText(), "-3.5");
    EXPECT_EQ(f.editor.strips[18]->valueLabel.getAccessibilityHandler(), nullptr)
        << "the fader speaks for it";
    f.editor.removeFromDesktop();
}
