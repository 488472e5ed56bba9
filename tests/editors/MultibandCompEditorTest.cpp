/*
 * Drives the multiband compressor's editor from outside, with synthetic mouse events, direct
 * parameter writes and hand-called timer ticks, then reads back parameters, control values, bounds
 * and rendered pixels. Most tests share a fixture that places one effect in an edit session and
 * builds the editor on it. Edits are checked in both directions: a control must write the selected
 * band's parameter, and a parameter write must move the control. Button clicks arrive as posted
 * messages and need pumping, while slider changes, parameter writes and meter ticks are read back
 * straight away.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "app/Theme.h"
#include "effects/dynamics-eq/MultibandComp.h"
#include "effects/editors/MultibandCompEditor.h"
#include "effects/framework/ui/EditorFactory.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/BoundsTable.h"
#include "support/ColourMatch.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"

namespace
{
// Member order matters: the editor is built from what the session returns for the effect, so both
// must exist first, and reverse destruction takes the editor down before either of them.
struct Fixture
{
    EditSession session;
    std::unique_ptr<InsertEffect> effect = makeMultibandComp();
    MultibandCompEditor editor{session.place(*effect)};
};

/** Clicks the button as a user would (the click arrives as a message) and waits for its effect. */
template <typename Done> void click(juce::Button& b, Done done)
{
    b.triggerClick();
    // A fatal assertion in a helper returns from the helper only, so after a timeout the calling
    // test still runs its remaining lines.
    ASSERT_TRUE(pumpMessagesUntil(done));
}

/** Drags the graph from one x to another at mid-height. */
void drag(MbGraph& graph, float fromX, float toX)
{
    const float y = (float) graph.getHeight() / 2.0f;
    graph.mouseDown(mouseEventOn(graph, {fromX, y}));
    // The move is a single jump carrying the press position along, so the limits must hold for one
    // large step and not just for small ones.
    graph.mouseDrag(mouseEventOn(graph, {toX, y}, juce::ModifierKeys::leftButtonModifier, 1, {fromX, y}));
    graph.mouseUp(mouseEventOn(graph, {toX, y}, juce::ModifierKeys(), 1, {fromX, y}));
}

} // namespace

TEST(MultibandCompEditor, TheFactoryGivesItAndItLaysOutItsFixedArea)
{
    auto effect = makeMultibandComp();
    std::unique_ptr<juce::Component> made(createEffectEditor(*effect));
    ASSERT_NE(dynamic_cast<MultibandCompEditor*>(made.get()), nullptr);

    Fixture f;
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 760, 460));
    // The five fader columns share the graph's 542 pixels: 542 / 5 gives 108 each, and the last
    // starts at 8 + 4 * 108 = 440 and takes the remainder, 110. A 20 pixel fader is centred in its
    // column, hence the half width minus 10.
    expectBounds({{"gr meter", e.grMeter, {682, 8, 70, 220}},
                  {"out meter", e.outMeter, {682, 232, 70, 220}},
                  {"mix knob", e.knob(0), {594, 28, 44, 44}},
                  {"mix value", e.knob(0).valueLabel, {560, 73, 112, 13}},
                  {"mix name", e.knob(0).nameLabel, {560, 86, 112, 12}},
                  {"output knob", e.knob(1), {594, 103, 44, 44}},
                  {"output value", e.knob(1).valueLabel, {560, 148, 112, 13}},
                  {"graph", e.graph, {8, 8, 542, 130}},
                  {"previous", e.prevButton, {8, 144, 24, 24}},
                  {"title", e.bandLabel, {32, 144, 494, 24}},
                  {"next", e.nextButton, {526, 144, 24, 24}},
                  {"solo", e.soloButton, {244, 431, 70, 20}},
                  {"first fader", e.fader(0), {8 + 54 - 10, 192, 20, 222}},
                  {"first value", e.fader(0).valueLabel, {8, 174, 108, 16}},
                  {"first name", e.fader(0).nameLabel, {8, 416, 108, 14}},
                  {"last fader", e.fader(4), {440 + 55 - 10, 192, 20, 222}},
                  {"last value", e.fader(4).valueLabel, {440, 174, 110, 16}}});
    EXPECT_EQ(e.knob(0).nameLabel.getText(), "MIX");
    EXPECT_EQ(e.knob(1).nameLabel.getText(), "OUTPUT");
}

TEST(MultibandCompEditor, TheSelectorWrapsAndRebindsTheFadersAndSolo)
{
    Fixture f;
    auto& e = f.editor;
    click(e.prevButton, [&] { return e.selected() == 3; }); // < on Low selects High
    click(e.nextButton, [&] { return e.selected() == 0; }); // > on High selects Low
    click(e.nextButton, [&] { return e.selected() == 1; });
    EXPECT_EQ(e.bandLabel.getText(), "Band 2  Low-Mid");
    EXPECT_EQ(e.bandLabel.findColour(juce::Label::textColourId), MultibandCompEditor::bandColour(1));

    // The faders now edit the Low-Mid parameters, in fader order.
    const int first = MultibandComp::bandParam(1);
    EXPECT_EQ(e.fader(0).getValue(), f.effect->getParam(first));
    EXPECT_EQ(e.fader(0).nameLabel.getText(), "Thresh");
    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // can be read on the next line without pumping messages.
    e.fader(1).setValue(4.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(f.effect->getParam(first + MultibandComp::bandRatio), 4.0f);
    EXPECT_EQ(e.fader(1).valueLabel.getText(), "4.0:1");
    EXPECT_EQ(f.effect->getParam(MultibandComp::bandParam(0) + MultibandComp::bandRatio), 2.5f)
        << "Low untouched";

    click(e.soloButton, [&] { return f.effect->getParam(first + MultibandComp::bandSolo) == 1.0f; });
    // Changes made elsewhere reach the controls as they are written, no tick between.
    EffectEdit::write(*f.effect, first + MultibandComp::bandSolo, 0.0f, EffectEdit::Source::remote);
    // The three writes use different sources, and the mix belongs to no band, so neither the
    // origin of a change nor the band selection may keep it from the controls.
    EffectEdit::write(*f.effect, first + MultibandComp::bandRelease, 500.0f, EffectEdit::Source::learn);
    EffectEdit::write(*f.effect, MultibandComp::mix, 40.0f, EffectEdit::Source::preset);
    EXPECT_FALSE(e.soloButton.getToggleState());
    EXPECT_EQ(e.fader(3).getValue(), 500.0);
    EXPECT_EQ(e.knob(0).getValue(), 40.0);
}

TEST(MultibandCompEditor, GraphClicksSelectBandsAndDragsKeepCrossoversApart)
{
    Fixture f;
    auto& g = f.editor.graph;
    auto& fx = *f.effect;
    // Crossover 0 starts at 120 Hz. The comments here count crossovers from 0 but the parameter
    // names count from 1, so crossover 1 is the parameter crossover2.
    const float x120 = g.xOf(120.0f);

    // Within 8 pixels of a crossover a press starts a drag and keeps the band.
    g.mouseDown(mouseEventOn(g, {x120 + 7.0f, 60.0f}));
    g.mouseUp(mouseEventOn(g, {x120 + 7.0f, 60.0f}, juce::ModifierKeys()));
    EXPECT_EQ(f.editor.selected(), 0);
    g.mouseDown(mouseEventOn(g, {g.xOf(1000.0f), 60.0f}));
    EXPECT_EQ(f.editor.selected(), 2) << "1 kHz lies in the Mid band";
    EXPECT_EQ(f.editor.bandLabel.getText(), "Band 3  Mid");

    // Crossover 1 dragged far below crossover 0 stops 20 Hz above it.
    fx.setParam(MultibandComp::crossover2, 400.0f);
    drag(g, g.xOf(400.0f), g.xOf(30.0f));
    EXPECT_FLOAT_EQ(fx.getParam(MultibandComp::crossover2), 140.0f);

    // With crossovers 0 and 2 only 30 Hz apart the lower limit wins: the middle one sticks to 0 + 20 Hz.
    fx.setParam(MultibandComp::crossover1, 480.0f);
    // With 20 Hz kept on both sides, the middle crossover would need at least 480 + 20 = 500 and
    // at most 510 - 20 = 490, which cannot both hold. The drag towards 2000 Hz must therefore end
    // at 500.
    fx.setParam(MultibandComp::crossover3, 510.0f);
    fx.setParam(MultibandComp::crossover2, 495.0f);
    drag(g, g.xOf(480.0f) + 8.5f, g.xOf(2000.0f)); // just out of reach of crossover 0, so the middle one
    // This must hold before the next check means anything: had the press caught crossover 0
    // instead, the lower limit would have moved with it.
    ASSERT_EQ(fx.getParam(MultibandComp::crossover1), 480.0f);
    EXPECT_FLOAT_EQ(fx.getParam(MultibandComp::crossover2), 500.0f);

    // The unit is chosen from the unrounded value: 999.6 is still below 1000, so it stays in Hz
    // although it rounds to 1000.
    EXPECT_EQ(MbGraph::frequencyText(999.6f), "1000 Hz");
    EXPECT_EQ(MbGraph::frequencyText(1000.0f), "1.00 kHz");
    EXPECT_EQ(MbGraph::frequencyText(3000.0f), "3.00 kHz");
}

TEST(MultibandCompEditor, GainReductionBarFollowsAtOnceAndRecoversByTicks)
{
    Fixture f;
    auto& m = f.editor.grMeter;
    f.effect->gainReductionDb = -12.0f;
    m.timerCallback();
    EXPECT_EQ(m.displayedDb, -12.0f);
    f.effect->gainReductionDb = -2.0f;
    m.timerCallback();
    // Recovery is 1.5 dB per tick, so one tick takes -12 to -10.5.
    EXPECT_EQ(m.displayedDb, -10.5f);
    // Guards against the bar overshooting a steady reduction and flickering back each tick.
    for (int i = 0; i < 10; ++i)
    {
        m.timerCallback();
        EXPECT_LE(m.displayedDb, -2.0f) << i;
    }
    EXPECT_EQ(m.displayedDb, -2.0f);
    f.effect->gainReductionDb = 0.0f;
    // From -2 the first tick gives -0.5, the second would give +1 and is held at 0, and the third
    // must leave it there.
    for (int i = 0; i < 3; ++i)
        m.timerCallback();
    EXPECT_EQ(m.displayedDb, 0.0f) << "never past 0";
}

TEST(MultibandCompEditor, InsideTheChainViewAPlainWheelScrollsAndShiftMovesTheFader)
{
    juce::Component chainView;
    // This property is what makes a plain component count as the chain view for the faders inside
    // it.
    chainView.getProperties().set("fxChainShiftWheel", true);
    Fixture f;
    chainView.addAndMakeVisible(f.editor);
    auto& fader = f.editor.fader(0);
    const double before = fader.getValue();
    juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};
    fader.mouseWheelMove(mouseEventOn(fader, {10.0f, 100.0f}, juce::ModifierKeys()), wheel);
    EXPECT_EQ(fader.getValue(), before);
    fader.mouseWheelMove(mouseEventOn(fader, {10.0f, 100.0f}, juce::ModifierKeys::shiftModifier), wheel);
    EXPECT_NE(fader.getValue(), before);
    // The parent does not own the editor, which is a member of the fixture, so it is detached
    // before either is destroyed.
    chainView.removeChildComponent(&f.editor);
}

TEST(MultibandCompEditor, RenderedEditorShowsTheSelectedBandAndTheReduction)
{
    Fixture f;
    f.effect->prepare(48000.0, 128);
    // A constant signal has no content above 0 Hz, so it drives the lowest band. Selecting another
    // band afterwards keeps the selected band and the reducing band apart in the picture.
    EffectBlocks::runMono(*f.effect, std::vector<float>(48000, 1.0f)); // -14.4 dB in the Low band
    f.editor.grMeter.timerCallback();
    f.editor.selectBand(1);
    const auto image = f.editor.createComponentSnapshot(f.editor.getLocalBounds());
    saveArtefact(image, "MultibandCompEditor");

    // The Low-Mid band is outlined in its colour in the graph, its badge filled; the other bands are not.
    const auto lowMid = MultibandCompEditor::bandColour(1);
    const auto graph = f.editor.graph.getBounds();
    const int between = (int) f.editor.graph.xOf(250.0f) + graph.getX();
    // The sampled square has 324 pixels, so over 100 needs about a third of it in the band's
    // colour, more than a thin outline would give. The Low band's square below is held to the same
    // limit.
    EXPECT_GT(countPixelsNear(image, {between - 9, graph.getY() + 23, 18, 18}, lowMid, 6), 100)
        << "filled badge";
    const int lowX = (int) f.editor.graph.xOf(60.0f) + graph.getX();
    EXPECT_LT(
        countPixelsNear(image, {lowX - 9, graph.getY() + 23, 18, 18}, MultibandCompEditor::bandColour(0), 6),
        100);
    // The gain-reduction bar is down to -14.4 of 24 dB: yellow fills about 60 % of its well.
    const auto gr = f.editor.grMeter.getBounds();
    const int yellow = countPixelsNear(image, {gr.getRight() - 20, gr.getY() + 24, 16, gr.getHeight() - 32},
                                       Theme::meterYellow, 3);
    // The well is taken as 14 pixels wide and the meter height less 32, here 188. The tolerance of
    // 0.05 allows about nine rows of error around 14.4 / 24 = 0.6.
    const int wellArea = 14 * (gr.getHeight() - 32);
    EXPECT_NEAR((double) yellow / wellArea, 14.4 / 24.0, 0.05);
}
