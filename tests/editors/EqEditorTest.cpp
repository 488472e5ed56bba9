/*
 * Drives the EQ's editor against a real effect: chips and buttons act on the nodes, knobs write
 * parameters, and audio run through the effect feeds the analyser. Each test builds its own
 * Fixture, which places the effect in an edit session and opens the editor on it. Control actions
 * are checked at the effect's parameters, and a write made through EffectEdit is checked at the
 * knob. Tests that run audio prepare the effect first and call timerCallback() by hand instead of
 * waiting for a timer.
 */
#include <gtest/gtest.h>

#include "effects/framework/EffectEdit.h"

#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/editors/EqEditor.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EditorFactory.h"
#include "effects/framework/ui/EqNodes.h"
#include "effects/editors/GenericEffectEditor.h"
#include "support/EditSession.h"
#include "support/Artefacts.h"
#include "support/BoundsTable.h"
#include "support/EffectBlocks.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/TableEffect.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double rate = 48000.0;

// Member order matters: the editor's initialiser uses both the session and the effect, so it comes
// last. Destruction runs in reverse, so the editor goes while both still exist.
struct Fixture
{
    EditSession session;
    float param(int i) const { return effect->getParam(i); }
    void set(int i, float v) { effect->setParam(i, v); }

    std::unique_ptr<InsertEffect> effect = createEffect(EffectTypeId::eq);
    EqEditor editor{session.place(*effect)};
};

/** Signal through the effect in 512-sample blocks with an editor tick every 2048 samples. */
void feedWithTicks(InsertEffect& fx, EqEditor& e, const std::vector<float>& signal)
{
    // Both channels are copies because run() is given writable buffers; the caller's signal stays
    // as it was.
    std::vector<float> l = signal, r = signal;
    // A tail shorter than 512 samples is dropped: 48000 samples give 93 blocks, and the last 384
    // are not played.
    for (int at = 0; at + 512 <= (int) l.size(); at += 512)
    {
        fx.run(l.data() + at, r.data() + at, nullptr, nullptr, 512);
        // The tick follows the block, so the first one comes after 512 samples; 32768 samples give
        // 16 ticks.
        if (at % 2048 == 0)
            e.timerCallback();
    }
}
} // namespace

TEST(EqEditor, TheFactoryGivesItForTheEqAndItLaysOutItsParts)
{
    Fixture f;
    std::unique_ptr<juce::Component> made(createEffectEditor(*f.effect));
    ASSERT_NE(dynamic_cast<EqEditor*>(made.get()), nullptr) << "it replaces the generic editor";
    auto& e = f.editor;
    EXPECT_EQ(e.getBounds(), juce::Rectangle<int>(0, 0, 712, 388));
    // Chips sit 32 px apart starting at x = 8, so chip 7 is at 232. In cellFor() the first
    // argument is the node and the second the parameter index; -1 stands for the cell that belongs
    // to no node.
    expectBounds({{"graph", e.graph, {4, 4, 704, 280}},
                  {"meter", e.meter, {644, 287, 64, 97}},
                  {"HP chip", *e.chips[0], {8, 317, 30, 30}},
                  {"LP chip", *e.chips[7], {8 + 32 * 7, 317, 30, 30}},
                  {"ON", e.onButton, {506, 323, 54, 22}},
                  {"shape", e.shapeButton, {490, 351, 70, 20}},
                  {"RTA", e.rtaButton, {14, 12, 34, 16}},
                  {"band 1 freq", e.cellFor(1, 7)->knob, {288, 307, 44, 44}},
                  {"band 1 Q value", e.cellFor(1, 9)->value, {403, 353, 62, 13}},
                  {"out caption", e.cellFor(-1, 22)->caption, {575, 366, 62, 12}}});
    EXPECT_EQ(e.cells.size(), 23);
    EXPECT_EQ(e.getSelectedNode(), 1);

    // This effect carries the EQ's type id but a table of one parameter, so the id alone must not
    // decide which editor is made.
    TableEffect placeholder(EffectTypeId::eq, "EQ", {{.name = "Reserved 1"}});
    std::unique_ptr<juce::Component> fallback(createEffectEditor(placeholder));
    EXPECT_NE(dynamic_cast<GenericEffectEditor*>(fallback.get()), nullptr)
        << "a placeholder with a short table is never read past its end";
}

TEST(EqEditor, ChipsSelectAndSwitchTheirNodes)
{
    Fixture f;
    auto& e = f.editor;
    auto& chip = *e.chips[7];
    // One press has to reach four places: the editor's selection, the graph, the chips' highlight
    // and the set of visible cells.
    chip.mouseDown(mouseEventOn(chip, {10.0f, 10.0f}));
    EXPECT_EQ(e.getSelectedNode(), 7);
    EXPECT_EQ(e.graph.selectedNode, 7);
    EXPECT_TRUE(chip.selected);
    EXPECT_FALSE(e.chips[1]->selected);
    EXPECT_TRUE(e.cellFor(7, 4)->knob.isVisible());
    EXPECT_FALSE(e.cellFor(1, 7)->knob.isVisible());
    EXPECT_TRUE(e.cellFor(-1, 22)->knob.isVisible()) << "the output gain is always shown";
    EXPECT_FALSE(e.shapeButton.isVisible()) << "a filter has no shape";
    EXPECT_FALSE(e.onButton.getToggleState());

    // A double click flips the node's on switch, here parameter 3, which starts off; the ON button
    // must follow the same value.
    chip.mouseDoubleClick(mouseEventOn(chip, {10.0f, 10.0f}));
    EXPECT_EQ(f.param(3), 1.0f);
    EXPECT_TRUE(e.onButton.getToggleState());
    EXPECT_TRUE(e.chips[2]->keyPressed(juce::KeyPress(juce::KeyPress::spaceKey)));
    EXPECT_EQ(f.param(10), 0.0f);
    EXPECT_EQ(e.getSelectedNode(), 7) << "Space switches without selecting";
    EXPECT_TRUE(e.chips[2]->keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_EQ(e.getSelectedNode(), 2);
    // With Shift held the key is left unhandled, so it can still serve as somebody else's
    // shortcut.
    EXPECT_FALSE(e.chips[2]->keyPressed(
        juce::KeyPress(juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, 0)));

    // Band 2 is off since the Space key above, so the handler starts unchecked and its toggle
    // action must write 1 to parameter 10.
    auto handler = e.chips[2]->createAccessibilityHandler();
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::toggleButton);
    EXPECT_TRUE(handler->getCurrentState().isCheckable());
    EXPECT_FALSE(handler->getCurrentState().isChecked());
    handler->getActions().invoke(juce::AccessibilityActionType::toggle);
    EXPECT_EQ(f.param(10), 1.0f);
    EXPECT_TRUE(handler->getCurrentState().isChecked());
}

TEST(EqEditor, TheShapeButtonCyclesBellLowShelfHighShelf)
{
    Fixture f;
    auto& e = f.editor;
    // Band 6 starts as a high shelf, the last of the three shapes, so the first click wraps to 0
    // (bell) and the second gives 1.
    e.selectBand(6);
    ASSERT_TRUE(e.shapeButton.isVisible());
    EXPECT_EQ(e.shapeButton.getButtonText(), "HIGH SHELF");
    e.shapeButton.onClick();
    EXPECT_EQ(f.param(36), 0.0f);
    EXPECT_EQ(e.shapeButton.getButtonText(), "BELL");
    e.shapeButton.onClick();
    EXPECT_EQ(f.param(36), 1.0f);
}

TEST(EqEditor, AKnobTurnReachesTheRunningEffect)
{
    Fixture f;
    auto& e = f.editor;
    f.effect->prepare(rate, 512);
    e.selectBand(3);
    auto* gain = e.cellFor(3, 16);
    ASSERT_NE(gain, nullptr);
    // The synchronous notification runs the knob's callback before setValue() returns, so the
    // parameter can be read on the next line.
    gain->knob.setValue(7.5, juce::sendNotificationSync);
    EXPECT_EQ(f.param(16), 7.5f);
    EXPECT_EQ(gain->value.getText(), "+7.5 dB");
    // Only the second half of the 48000 samples is measured, which leaves the filter 24000 samples
    // to settle. Dividing by the input amplitude of 0.25 turns the result into gain.
    const auto out = EffectBlocks::runMono(*f.effect, Signals::sine(800.0, rate, 48000, 0.25f), 512);
    EXPECT_NEAR(Signals::db(Signals::amplitudeAt(out.left, 800.0, rate, 24000, 24000) / 0.25), 7.5, 0.1);

    // A change made elsewhere shows as it is written.
    EffectEdit::write(*f.effect, 17, 3.0f, EffectEdit::Source::remote);
    EXPECT_NEAR(e.cellFor(3, 17)->knob.getValue(), 3.0, 1e-6);
}

TEST(EqEditor, TheAnalyserShowsATestToneAtItsFrequency)
{
    Fixture f;
    auto& e = f.editor;
    f.effect->prepare(rate, 512);
    e.timerCallback(); // the open analyser asks for the ring before the audio arrives
    feedWithTicks(*f.effect, e, Signals::sine(1000.0, rate, 32768, 0.5f));
    const auto& values = e.graph.getSpectrum();
    ASSERT_FALSE(values.empty());
    // The spectrum holds one value for every second pixel of the plot, plus one for the far end.
    EXPECT_EQ((int) values.size(), (int) std::floor(e.graph.plotWidth()) / 2 + 1);
    const auto peak = std::max_element(values.begin(), values.end()) - values.begin();
    // Turns an index back into a frequency: the plot starts at x = 6 and each value is 2 px
    // further on, so index 100 lies at x = 206.
    EXPECT_NEAR(e.graph.xToFreq(6.0f + 2.0f * (float) peak), 1000.0, 60.0);
    EXPECT_GT(values[(size_t) peak], 0.8f) << "a -6 dBFS tone near the top of the analyser";

    // What a click does: the button's state flips, then its handler runs.
    e.rtaButton.setToggleState(false, juce::dontSendNotification);
    e.rtaButton.onClick();
    EXPECT_EQ(f.param(EqLayout::rtaIndex), 0.0f);
    // The old curve goes at the click itself, before any further tick.
    EXPECT_TRUE(e.graph.getSpectrum().empty());
    feedWithTicks(*f.effect, e, Signals::sine(1000.0, rate, 8192, 0.5f));
    EXPECT_TRUE(e.graph.getSpectrum().empty()) << "off: no analysis";
}

TEST(EqEditor, ItIsDrawnWithALiveSignal)
{
    Fixture f;
    auto& e = f.editor;
    const std::pair<int, float> settings[] = {{0, 1},  {1, 45}, {8, 3},   {11, 300}, {12, -4}, {13, 1.5f},
                                              {16, 5}, {17, 2}, {20, -6}, {21, 4},   {33, 3}};
    for (auto [index, value] : settings)
        EffectEdit::write(*f.effect, index, value, EffectEdit::Source::preset);
    f.effect->prepare(rate, 512);
    e.timerCallback();
    auto noise = Signals::noise(48000, 0.2f);
    float lp = 0.0f;
    const auto tone = Signals::sine(2500.0, rate, 48000, 0.3f);
    // A one-pole low-pass dulls the noise before the tone is added. Each step moves lp by 8
    // percent of the distance to the input: from 0, an input of 0.2 gives 0.016.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = (lp = lp + 0.08f * (noise[i] - lp)) + tone[i];
    feedWithTicks(*f.effect, e, noise);
    // Hovering band 3 puts the hover drawing into the snapshot as well.
    e.graph.mouseMove(mouseEventOn(e.graph, e.graph.nodePosition(3), {}));
    const auto image = e.createComponentSnapshot(e.getLocalBounds(), true, 1.0f);
    saveArtefact(image, "editors/EqEditor-live");
    EXPECT_EQ(image.getWidth(), 712);
}
