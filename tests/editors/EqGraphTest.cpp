/*
 * Checks the EQ graph from two sides: the curve it computes must equal the gain measured through
 * the running effect, and mouse, wheel and typed input must end up in the effect's parameters. The
 * Fixture joins one prepared effect to one graph, and the tests move between pixels and values
 * with the graph's own mapping functions. Most gestures are synthetic mouse events built by at(),
 * passed straight to the graph's handlers. The entry box test alone puts the graph on the desktop
 * and needs a display.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "effects/framework/EffectRegistry.h"
#include "effects/framework/EffectTypes.h"
#include "effects/editors/EqGraph.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/EqSectionDesign.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EqNodes.h"
#include "effects/framework/ui/NodeEntryBox.h"
#include "setup/FaderMidi.h"
#include "support/EditSession.h"
#include "support/EffectBlocks.h"
#include "support/MessagePump.h"
#include "support/PreferencesHost.h"
#include "support/MouseEvents.h"
#include "support/Signals.h"
#include "support/X11Support.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;

// The graph holds on to the effect, so the effect is declared first and destroyed last.
struct Fixture
{
    Fixture()
    {
        effect->prepare(rate, 256);
        // Node positions and hit tests depend on the size, so it is set before a test asks for
        // either.
        graph.setSize(704, 280);
    }

    float param(int i) const { return effect->getParam(i); }
    void set(int i, float v) { effect->setParam(i, v); }

    /** The EQ's measured gain in dB for a sine at the frequency, after the filters have settled. */
    double measuredDb(double hz)
    {
        // Clears the filters' memory, so one frequency's ringing does not leak into the next
        // measurement.
        effect->reset();
        const auto out = EffectBlocks::runMono(*effect, Signals::sine(hz, rate, 48000, 0.25f), 256);
        // Takes the amplitude over the last 24000 of 48000 samples and relates it to the input's
        // 0.25; an output of 0.5 would read as about +6 dB.
        return Signals::db(Signals::amplitudeAt(out.left, hz, rate, 24000, 24000) / 0.25);
    }

    // The graph's own answer for the same frequency: the sections are rebuilt from the current
    // parameters on each call, then their responses are added up in dB.
    double graphDb(double hz) const
    {
        EqGraph::Section sections[EqGraph::numSections];
        graph.buildSections(EqGraph::modelRate, sections);
        return EqGraph::sumResponseDb(sections, 0, EqGraph::numSections, hz);
    }

    std::unique_ptr<InsertEffect> effect = createEffect(EffectTypeId::eq);
    EqGraph graph{*effect};
};

// The down point is where the press began. Drag events must pass it, as the distance moved is
// judged from there.
juce::MouseEvent at(EqGraph& g, juce::Point<float> p,
                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                    juce::Point<float> down = {})
{
    return mouseEventOn(g, p, mods, 1, down);
}

/** Records every write that reaches the framework's write path. */
struct Writes : JoinedListener
{
    // Joining happens in the base class, so a test creates this before the gesture it wants to
    // observe.
    explicit Writes(InsertEffect& effect) : JoinedListener(effect) {}
    void parameterChanged(InsertEffect&, int index, EffectEdit::Source source) override
    {
        indices.push_back(index);
        sources.push_back(source);
    }
    bool saw(int index) const { return std::find(indices.begin(), indices.end(), index) != indices.end(); }
    std::vector<int> indices;
    std::vector<EffectEdit::Source> sources;
};
} // namespace

TEST(EqGraph, TheSummedCurveIsTheEffectsMeasuredResponseAtEveryNode)
{
    Fixture f;
    // Every kind of section at once: a 24 dB/oct high-pass, shelves, bells of wide and narrow Q, a
    // 12 dB/oct low-pass.
    const std::pair<int, float> settings[] = {
        {0, 1},  {1, 60},     {2, 1},      {3, 1},      {4, 18000}, {5, 0},
        {6, 1},  {7, 140},    {8, 4},      {9, 0.71f},  {23, 1}, // B1 low shelf
        {10, 1}, {11, 420},   {12, -6},    {13, 2},              // B2 bell
        {14, 1}, {15, 1500},  {16, 9},     {17, 0.7f},           // B3 wide bell
        {18, 1}, {19, 3200},  {20, -3.5f}, {21, 6},              // B4 narrow cut
        {27, 1}, {28, 6000},  {29, 5},     {30, 1},              // B5 bell
        {31, 1}, {32, 11000}, {33, -4},    {34, 0.71f}, {36, 2}, // B6 high shelf
    };
    // Set directly on the effect: graphDb() and measuredDb() read the effect afresh, so nobody
    // needs to be notified.
    for (auto [index, value] : settings)
        f.set(index, value);
    // The eight node frequencies come first, then 100 and 2200 Hz, which lie between nodes where
    // neighbouring sections overlap.
    for (const double hz : {60.0, 140.0, 420.0, 1500.0, 3200.0, 6000.0, 11000.0, 18000.0, 100.0, 2200.0})
        EXPECT_NEAR(f.graphDb(hz), f.measuredDb(hz), 0.1) << hz << " Hz";
}

TEST(EqGraph, AGainWithinFiveThousandthsOfADecibelIsNoSection)
{
    Fixture f;
    f.set(eqGainIndex(3), 0.004f);
    EqGraph::Section sections[EqGraph::numSections];
    f.graph.buildSections(EqGraph::modelRate, sections);
    // Sections 0 to 3 belong to the high-pass and the bands follow from 4, so band 3 is section 6.
    EXPECT_FALSE(sections[6].active);
    EXPECT_EQ(f.graphDb(800.0), 0.0);
    // Just past the limit of 0.005 dB, the section must come back.
    f.set(eqGainIndex(3), 0.006f);
    f.graph.buildSections(EqGraph::modelRate, sections);
    EXPECT_TRUE(sections[6].active);
}

TEST(EqGraph, SlopesCountSectionsAndAFilterNodeSitsOnTheTotalCurve)
{
    Fixture f;
    f.set(0, 1.0f);
    f.set(1, 1000.0f);
    // Slope values map to section counts: 0 gives one section, 1 gives two and 3 gives four. Only
    // the first four entries are counted, as these are the high-pass's.
    for (auto [slope, count] : {std::pair{0.0f, 1}, std::pair{1.0f, 2}, std::pair{3.0f, 4}})
    {
        f.set(2, slope);
        EqGraph::Section sections[EqGraph::numSections];
        f.graph.buildSections(EqGraph::modelRate, sections);
        int active = 0;
        for (int i = 0; i < 4; ++i)
            active += sections[i].active ? 1 : 0;
        EXPECT_EQ(active, count) << slope;
    }
    f.set(2, 0.0f);
    // A single section is at half power at its corner frequency, which is -3.01 dB; the node is
    // expected at that height and not on the 0 dB line.
    EXPECT_NEAR(f.graphDb(1000.0), -3.01, 0.02);
    const auto p = f.graph.nodePosition(0);
    EXPECT_NEAR(p.y, f.graph.gainToY(-3.01), 0.1);
    EXPECT_NEAR(p.x, f.graph.freqToX(1000.0), 1e-3);
    f.set(0, 0.0f);
    EXPECT_NEAR(f.graph.nodePosition(0).y, f.graph.gainToY(0.0), 1e-4) << "off: on the 0 dB line";
}

TEST(EqGraph, DraggingABandMovesItsFrequencyAndGainInTheRunningEffect)
{
    Fixture f;
    // Created before the drag so that it sees every write the gesture makes.
    Writes writes{*f.effect};
    auto& g = f.graph;
    const auto start = g.nodePosition(3);
    ASSERT_EQ(g.hitTest(start), 3);
    int selected = -1, changes = 0;
    g.onSelect = [&](int n) { selected = n; };
    g.onChange = [&] { ++changes; };
    g.mouseDown(at(g, start));
    EXPECT_EQ(selected, 3);
    // The offset of 2 and 1 px is about 2.2 px long, under the threshold of 3.
    g.mouseDrag(at(g, start + juce::Point<float>(2.0f, 1.0f), juce::ModifierKeys::leftButtonModifier, start));
    EXPECT_EQ(changes, 0) << "under 3 px is no drag";
    EXPECT_EQ(f.param(15), 800.0f);
    const auto to = start + juce::Point<float>(60.0f, -50.0f);
    g.mouseDrag(at(g, to, juce::ModifierKeys::leftButtonModifier, start));
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(f.param(15), g.xToFreq(to.x), 0.01);
    // Repeats the graph's vertical mapping by hand: half the plot height is 18 dB, and y grows
    // downwards, so a node above the 0 dB line has a positive gain.
    const double gain = (g.gainToY(0.0) - to.y) / (g.plotHeight() * 0.5) * 18.0;
    EXPECT_NEAR(f.param(16), gain, 1e-3);
    EXPECT_TRUE(writes.saw(15) && writes.saw(16)) << "through the one write path";
    for (auto s : writes.sources)
        EXPECT_EQ(s, EffectEdit::Source::control);
    g.mouseUp(at(g, to));
    EXPECT_EQ(g.draggedNode, -1);

    // The running effect now boosts there by what the node says.
    const double hz = f.param(15);
    // At its own frequency a bell has its full gain, so the measured value can be held directly
    // against parameter 16.
    EXPECT_NEAR(f.measuredDb(hz), f.param(16), 0.1);

    // Shift: a fifth of the movement.
    const auto from = g.nodePosition(3);
    g.mouseDown(at(g, from));
    // With Shift, 50 px of mouse travel count as 10 px, so the expected frequency is that of a
    // point 10 px to the right.
    const float fineX = from.x + 0.2f * 50.0f;
    g.mouseDrag(
        at(g, from + juce::Point<float>(50.0f, 0.0f),
           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier),
           from));
    EXPECT_NEAR(f.param(15), g.xToFreq(fineX), 0.01);
}

TEST(EqGraph, ALongDragSwitchesAnOffNodeOnAndAShortOneDoesNot)
{
    Fixture f;
    f.set(0, 0.0f); // high-pass off
    auto& g = f.graph;
    const auto p = g.nodePosition(0);
    g.mouseDown(at(g, p));
    // About 1.4 px of movement: still a click, which must leave the switch alone.
    g.mouseDrag(at(g, p + juce::Point<float>(1.0f, 1.0f), juce::ModifierKeys::leftButtonModifier, p));
    g.mouseUp(at(g, p));
    EXPECT_EQ(f.param(0), 0.0f);
    g.mouseDown(at(g, p));
    // 40 px is a real drag: it switches the filter on and also moves its frequency up, so both
    // writes are checked.
    g.mouseDrag(at(g, p + juce::Point<float>(40.0f, 0.0f), juce::ModifierKeys::leftButtonModifier, p));
    EXPECT_EQ(f.param(0), 1.0f);
    EXPECT_GT(f.param(1), 30.0f);
}

TEST(EqGraph, AltClickResetsFrequencyGainAndQButKeepsOnAndShape)
{
    Fixture f;
    // Band 2 is given a non-default value in all five of its parameters. Had the switch and shape
    // been left at their defaults, a reset of them would go unnoticed.
    f.set(10, 0.0f);
    f.set(11, 1200.0f);
    f.set(12, 5.0f);
    f.set(13, 3.0f);
    f.set(24, 1.0f);
    auto& g = f.graph;
    g.mouseDown(
        at(g, g.nodePosition(2),
           juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_EQ(f.param(11), 250.0f);
    EXPECT_EQ(f.param(12), 0.0f);
    EXPECT_EQ(f.param(13), 1.0f);
    EXPECT_EQ(f.param(10), 0.0f);
    EXPECT_EQ(f.param(24), 1.0f);
    // The press is used up by the reset; were a drag to start too, the next movement would shift
    // the node again.
    EXPECT_EQ(g.draggedNode, -1);
}

TEST(EqGraph, TheWheelSetsTheQOfTheBandInFocusOnly)
{
    Fixture f;
    auto& g = f.graph;
    juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};
    g.selectedNode = 2;
    // The point (5, 5) hovers no node, so the wheel falls to the selected band.
    g.mouseWheelMove(at(g, {5.0f, 5.0f}, {}), up);
    // One turn multiplies the Q by 1.12, here starting from 1.
    EXPECT_NEAR(f.param(13), 1.12f, 1e-5);
    {
        // The reversed setting lasts only for this block; later turns run the normal way again.
        const PreferencesHost reversed(g, {.reverseWheel = true});
        g.mouseWheelMove(at(g, {5.0f, 5.0f}, {}), up);
    }
    // 0.89285713 is 1 / 1.12, so the reversed turn takes the Q back to about 1.
    EXPECT_NEAR(f.param(13), 1.12f * 0.89285713f, 1e-5) << "the mixer's reversed wheel turns the other way";
    // All six Qs are kept, because a turn that wrongly landed on another band would not show in
    // the selected one.
    std::vector<float> before;
    for (int node = 1; node <= 6; ++node)
        before.push_back(f.param(eqQIndex(node)));
    g.selectedNode = 0;
    g.mouseWheelMove(at(g, {5.0f, 5.0f}, {}), up);
    g.selectedNode = 4;
    g.mouseWheelMove(at(g, {5.0f, 5.0f}, {}), juce::MouseWheelDetails{0.0f, 0.0f, false, false, false});
    for (int node = 1; node <= 6; ++node)
        EXPECT_EQ(f.param(eqQIndex(node)), before[(size_t) node - 1])
            << "the high-pass has no Q, a zero turn none";

    // Hovering a band gives it the wheel, whatever is selected.
    g.mouseMove(at(g, g.nodePosition(5), {}));
    ASSERT_EQ(g.hoveredNode, 5);
    // Only the direction counts, not the size: -0.3 divides by 1.12 just as 0.5 multiplies by it
    // above.
    g.mouseWheelMove(at(g, g.nodePosition(5), {}), juce::MouseWheelDetails{-0.3f, 0.0f, false, false, false});
    EXPECT_NEAR(f.param(30), 0.89285713f, 1e-5) << "a sideways turn counts when there is no vertical one";
}

TEST(EqGraph, InsideTheChainViewOnlyShiftWithTheWheelSetsQ)
{
    juce::Component chainView;
    // The graph finds this property on its parent and then leaves the plain wheel alone.
    chainView.getProperties().set("fxChainShiftWheel", true);
    Fixture f;
    chainView.addAndMakeVisible(f.graph);
    auto& g = f.graph;
    g.selectedNode = 3;
    juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};
    // Same selection and same turn as the next event, so the Shift key is the only difference
    // between them.
    g.mouseWheelMove(at(g, {5.0f, 5.0f}, {}), up);
    EXPECT_EQ(f.param(17), 1.0f);
    g.mouseWheelMove(at(g, {5.0f, 5.0f}, juce::ModifierKeys::shiftModifier), up);
    EXPECT_NEAR(f.param(17), 1.12f, 1e-5);
    chainView.removeChildComponent(&g);
}

TEST(EqGraph, TypedValuesReachTheEffectRoundedAndSwitchTheNodeOn)
{
    Fixture f;
    auto& g = f.graph;
    f.set(18, 0.0f);
    // Both values are rounded to one decimal: 1234.56 becomes 1234.6 and -4.26 becomes -4.3.
    g.applyTyped(4, 1234.56, -4.26);
    EXPECT_NEAR(f.param(19), 1234.6f, 1e-3);
    EXPECT_NEAR(f.param(20), -4.3f, 1e-5);
    EXPECT_EQ(f.param(18), 1.0f);
    f.set(3, 0.0f);
    // A frequency of -1 and a gain of NaN stand for entries that could not be read; neither may
    // reach the effect as a value.
    g.applyTyped(7, -1.0, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.param(4), 16000.0f) << "an unreadable frequency stays";
    EXPECT_EQ(f.param(3), 1.0f) << "but the node is switched on";
    g.applyTyped(2, 50000.0, 40.0);
    EXPECT_EQ(f.param(11), 20000.0f);
    EXPECT_EQ(f.param(12), 18.0f) << "clamped to the ranges";
}

TEST(EqGraph, ADoubleClickOpensTheEntryBoxWhoseReturnSetsTheNode)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    Fixture f;
    auto& g = f.graph;
    // The popup needs a visible window to open from, so the graph becomes a desktop window of its
    // own.
    g.addToDesktop(0);
    g.setVisible(true);
    g.mouseDoubleClick(at(g, g.nodePosition(3)));
    auto* popup = GlassPopup::current();
    ASSERT_NE(popup, nullptr);
    NodeEntryBox* box = nullptr;
    // Follows the first child from the popup downwards until the entry box or a component without
    // children is reached.
    for (auto* c = (juce::Component*) popup; c != nullptr && box == nullptr;)
    {
        box = dynamic_cast<NodeEntryBox*>(c);
        c = c->getNumChildComponents() > 0 ? c->getChildComponent(0) : nullptr;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getWidth(), 200) << "a band has a gain field";
    EXPECT_EQ(box->frequencyField().getText(), "800");
    // A decimal comma and a trailing k are both understood: "2,5k" is 2500 Hz.
    box->frequencyField().setText("2,5k");
    box->gainEntryField().setText("+6");
    box->finish(true);
    EXPECT_NEAR(f.param(15), 2500.0f, 1e-3);
    EXPECT_NEAR(f.param(16), 6.0f, 1e-5);
    // The popup is not gone when finish() returns; its closing needs messages to be handled.
    EXPECT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }));
    g.removeFromDesktop();
}

TEST(EqGraph, ANarrowGraphMapsEveryXToTwentyHertzAndDrawsNoNaN)
{
    // Regression: x-to-frequency divided by a zero plot width under 36 px.
    Fixture f;
    auto& g = f.graph;
    // The widths lie on both sides of 36 px, where the plot width reaches zero; 37 is the
    // narrowest with any plot left.
    for (const int width : {0, 8, 30, 36, 37})
    {
        SCOPED_TRACE(width);
        g.setSize(width, width);
        // Covers points left of the component, on the plot's left edge at 6, and beyond the right
        // edge.
        for (const float x : {-10.0f, 0.0f, 6.0f, 20.0f, 100.0f})
        {
            const double hz = g.xToFreq(x);
            EXPECT_TRUE(std::isfinite(hz));
            EXPECT_GE(hz, 20.0);
            EXPECT_LE(hz, 20000.0);
        }
        for (int node = 0; node < EqGraph::numNodes; ++node)
        {
            const auto p = g.nodePosition(node);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << node;
        }
        // There is nothing to draw at width 0, so only the arithmetic is checked there.
        if (width > 0)
        {
            const auto image = g.createComponentSnapshot(g.getLocalBounds());
            EXPECT_EQ(image.getWidth(), width);
        }
    }
    g.setSize(30, 100);
    // x = 25 is well inside the component, yet without a plot width it still gives the lower end
    // of the range.
    EXPECT_EQ(g.xToFreq(25.0f), 20.0);
}

TEST(EqGraph, TheHoveredNodeShowsItsCurveAndReadout)
{
    Fixture f;
    auto& g = f.graph;
    // A gain of 9 dB lifts the node off the 0 dB line, so its disc and curve stand apart from it.
    f.set(16, 9.0f);
    f.set(17, 2.0f);
    const auto p = g.nodePosition(3);
    g.mouseMove(at(g, p, {}));
    ASSERT_EQ(g.hoveredNode, 3);
    const auto image = g.createComponentSnapshot(g.getLocalBounds());
    // The node's own curve meets the node; the node disc is in its own colour.
    const auto disc = image.getPixelAt((int) p.x + 4, (int) p.y + 4);
    EXPECT_GT(disc.getRed(), disc.getBlue()) << disc.toDisplayString(true) << " (band 3 is yellow)";
    // The readout box sits 33 px above the node.
    const auto box = image.getPixelAt((int) p.x, (int) p.y - 30);
    EXPECT_LT(box.getBrightness(), 0.15f);
    g.mouseExit(at(g, p, {}));
    EXPECT_EQ(g.hoveredNode, -1);
}
