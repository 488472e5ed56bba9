/*
 * Maps the effect's parameters to pixels and mouse input back to parameters, keeping no copy of
 * the values: painting and hit testing read them afresh through param(). Curves run from
 * buildSections() through sumResponseDb() to gainToY(), with freqToX() and xToFreq() as the
 * horizontal pair. A gesture starts in mouseDown(), which picks draggedNode and records the
 * anchors mouseDrag() measures from, and ends in mouseUp(). Edits go through write() and finish
 * with changed(). draggedNode, hoveredNode and selectedNode, in that order, decide whose own curve
 * is drawn.
 */
#include "effects/editors/EqGraph.h"

#include "app/GlassPopup.h"
#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/editors/BiquadMagnitude.h"
#include "effects/framework/ui/FormatParamNumber.h"
#include "effects/editors/GraphFillGradient.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/InsertEffect.h"
#include "effects/framework/ui/EqNodes.h"
#include "effects/framework/ui/NodeEntryBox.h"
#include "setup/FaderMidi.h"
#include "app/UserPreferences.h"

#include <cmath>
#include <limits>

namespace
{
// Offset of the plot inside the component. plotWidth() and plotHeight() take off 36 and 28 px in
// all, which leaves 30 px at the right for the dB labels and 18 px below for the frequency labels.
constexpr float left = 6.0f, top = 10.0f;
const juce::Colour neutralGrey(0xffb4b4bc);

// Applies the function to red, green and blue and keeps alpha. The cast cuts off the fraction and
// needs a result within 0..255: darken() turns 180 into just under 150, which is stored as 149.
juce::Colour scaled(juce::Colour c, double (*channel)(double))
{
    const auto f = [&](juce::uint8 v) { return (juce::uint8)(int) channel((double) v); };
    return juce::Colour(f(c.getRed()), f(c.getGreen()), f(c.getBlue()), c.getAlpha());
}

// Moves a channel about a quarter of the way to 255: 180 gives 255 - 75 * 0.74, about 199.4.
double lighten(double c)
{
    return 255.0 - (255.0 - c) * 0.7407407;
}

double darken(double c)
{
    return c * 0.8333333;
}

/** The sections a node owns: the high-pass cascade, one band's section or the low-pass cascade. */
juce::Range<int> sectionsOf(int node)
{
    if (node == 0)
        return {0, EqLayout::firstBandSection};
    if (node == 7)
        return {EqLayout::firstLowPassSection, EqLayout::numSections};
    // One section per band: node 1 owns section 4 and node 6 section 9. The end is exclusive, as
    // sumResponseDb() expects.
    return {node + 3, node + 4};
}

bool isBand(int node)
{
    return node >= 1 && node <= 6;
}
} // namespace

EqGraph::EqGraph(InsertEffect& fx) : effect(fx)
{
    setTooltip(
        Lang::tr("Drag a point: frequency and gain (Shift: fine). Shift + wheel: Q. Double-click a point: "
                 "type its values. Alt + click: back to default."));
    setAccessible(false);
}

EqGraph::~EqGraph() = default;

void EqGraph::setSpectrum(std::vector<float> values)
{
    spectrum = std::move(values);
    repaint();
}

void EqGraph::changed()
{
    repaint();
    if (onChange)
        onChange();
}

void EqGraph::buildSections(double sampleRate, Section sections[numSections]) const
{
    designEqStages(effect, sampleRate, sections);
}

// Sections in series multiply their magnitudes, so their decibels add, and an inactive one counts
// as 0 dB. The magnitude is worked out at modelRate, so the sections must be built at that rate
// too, or the curve is shifted in frequency.
double EqGraph::sumResponseDb(const Section sections[numSections], int first, int end, double frequency)
{
    double db = 0.0;
    for (int i = juce::jmax(first, 0); i < juce::jmin(end, (int) numSections); ++i)
        if (const auto& s = sections[i]; s.active)
            db += biquadMagnitudeDb(frequency, modelRate, s.b0, s.b1, s.b2, s.a1, s.a2);
    return db;
}

// Never negative, even when the component is smaller than its margins. A width of 704 px gives a
// plot of 668 px.
float EqGraph::plotWidth() const noexcept
{
    return (float) juce::jmax(0, getWidth() - 36);
}

float EqGraph::plotHeight() const noexcept
{
    return (float) juce::jmax(0, getHeight() - 28);
}

float EqGraph::freqToX(double frequency) const noexcept
{
    const double f = juce::jlimit(20.0, 20000.0, std::isfinite(frequency) ? frequency : 20.0);
    return left + plotWidth() * (float) (std::log(f / 20.0) / std::log(1000.0));
}

double EqGraph::xToFreq(float x) const noexcept
{
    const float w = plotWidth();
    // Limiting the position to 0..1 keeps a drag beyond either edge at 20 Hz or 20 kHz.
    const double p = w > 0.0f && std::isfinite(x) ? juce::jlimit(0.0, 1.0, (double) ((x - left) / w)) : 0.0;
    return 20.0 * std::pow(1000.0, p);
}

// Does not clamp: +-18 dB fall on the plot's edges and larger values outside it. At a plot height
// of 252 px, +6 dB gives 10 + 126 - 42 = 94.
float EqGraph::gainToY(double db) const noexcept
{
    const float h2 = plotHeight() * 0.5f;
    return top + h2 - (float) (db / 18.0) * h2;
}

float EqGraph::param(int index) const
{
    return effect.getParam(index);
}

bool EqGraph::isOn(int node) const
{
    return param(eqOnIndex(node)) > 0.5f;
}

void EqGraph::write(int index, double value)
{
    EffectEdit::write(effect, index, (float) value);
}

// A band sits at its own gain, which need not be on the summed curve. A pass filter has no gain to
// show, so it rides on the summed curve while on and rests on the 0 dB line while off.
juce::Point<float> EqGraph::nodePosition(int node) const
{
    const double f = param(eqFreqIndex(node));
    const float x = freqToX(f);
    if (isBand(node))
        return {x, gainToY(param(eqGainIndex(node)))};
    if (!isOn(node))
        return {x, gainToY(0.0)};
    // The model is rebuilt on each call for a pass node that is on, so hitTest() and paintNodes()
    // pay for it once per such node. The clamp keeps the node within the plot where a steep cut
    // falls below -18 dB.
    Section sections[numSections];
    buildSections(modelRate, sections);
    return {x, gainToY(juce::jlimit(-18.0, 18.0, sumResponseDb(sections, 0, numSections, f)))};
}

int EqGraph::hitTest(juce::Point<float> point) const
{
    int best = -1;
    // The start value doubles as the reach, and the strict comparison below keeps the earlier node
    // on a tie.
    float bestDistance = 12.0f;
    for (int node = 0; node < numNodes; ++node)
    {
        const float d = nodePosition(node).getDistanceFrom(point);
        if (d < bestDistance)
        {
            best = node;
            bestDistance = d;
        }
    }
    return best;
}

void EqGraph::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour(Theme::meterBg);
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 3.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, juce::jmax(w - 1.0f, 0.0f), juce::jmax(h - 1.0f, 0.0f), 3.0f, 1.0f);

    Section sections[numSections];
    buildSections(modelRate, sections);
    g.setFont(juce::Font(9.0f));

    const float W = plotWidth(), H = plotHeight();
    static constexpr double gridHz[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    static const char* gridText[] = {"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"};
    for (int i = 0; i < 10; ++i)
    {
        // Rounding down to a whole coordinate keeps the one pixel line from being spread over two
        // columns.
        const float x = std::floor(freqToX(gridHz[i]));
        g.setColour(juce::Colour(0xff2c2c32));
        g.fillRect(x, top, 1.0f, H);
        g.setColour(Theme::textDim);
        g.drawText(gridText[i], juce::Rectangle<float>(x - 16.0f, std::floor(top + H) + 2.0f, 32.0f, 12.0f),
                   juce::Justification::centred, false);
    }
    for (int db = -18; db <= 18; db += 6)
    {
        const float y = gainToY(db);
        if (W > 0.0f)
        {
            g.setColour(juce::Colour(db == 0 ? 0xff4a4a52 : 0xff2c2c32));
            g.fillRect(left, std::floor(y), W, 1.0f);
        }
        g.setColour(Theme::textDim);
        g.drawText((db > 0 ? "+" : "") + juce::String(db),
                   juce::Rectangle<float>(std::floor(left + W) + 3.0f, std::floor(y - 6.0f), 24.0f, 12.0f),
                   juce::Justification::centredLeft, false);
    }

    const auto plot = juce::Rectangle<float>(left, top, W, H).toNearestInt();
    if (!spectrum.empty())
    {
        juce::Path line, area;
        const float bottom = top + H;
        area.startNewSubPath(left, bottom);
        for (size_t i = 0; i < spectrum.size(); ++i)
        {
            // A value that is not finite is drawn at the bottom, so it cannot put a broken point
            // into the paths.
            const float v = std::isfinite(spectrum[i]) ? juce::jlimit(0.0f, 1.0f, spectrum[i]) : 0.0f;
            const juce::Point<float> p(left + 2.0f * (float) i, bottom - v * H);
            if (i == 0)
                line.startNewSubPath(p);
            else
                line.lineTo(p);
            area.lineTo(p);
        }
        // Drops straight down from the last point, so the fill ends where the values end. The
        // subtraction relies on the check for an empty spectrum above.
        area.lineTo(left + 2.0f * (float) (spectrum.size() - 1), bottom);
        area.closeSubPath();
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(plot);
        g.setGradientFill(graphFillGradient(top, bottom, 0.4f));
        g.fillPath(area);
        g.setGradientFill(graphFillGradient(top, bottom, 0.9f));
        g.strokePath(line,
                     juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    {
        // The clip lasts for this block only. Nodes and readout come after it because they may
        // overhang: a band at +18 dB has its centre on the plot's top edge.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(plot);
        paintCurves(g, sections);
    }
    paintNodes(g);
    paintReadout(g);
}

void EqGraph::paintCurves(juce::Graphics& g, const Section* sections) const
{
    const float W = plotWidth();
    const float y0 = gainToY(0.0);
    // Builds the open curve for stroking and, in the same pass, an area closed along the 0 dB
    // line, so boosts fill downwards to it and cuts fill upwards.
    const auto curveOf = [&](int first, int end, juce::Path& curve, juce::Path& area)
    {
        area.startNewSubPath(left, y0);
        const int last = (int) std::floor(W);
        // One sample every 2 px: a plot of 668 px gives 335 points.
        for (int j = 0; j <= last; j += 2)
        {
            const float x = left + (float) j;
            // The limit lies beyond the visible +-18 dB, so a curve leaving the range runs out
            // through the clipped edge instead of flattening along it, while very deep cuts still
            // give moderate coordinates.
            const double d = juce::jlimit(-24.0, 24.0, sumResponseDb(sections, first, end, xToFreq(x)));
            const juce::Point<float> p(x, gainToY(d));
            if (j == 0)
                curve.startNewSubPath(p);
            else
                curve.lineTo(p);
            area.lineTo(p);
        }
        area.lineTo(left + W, y0);
        area.closeSubPath();
    };

    juce::Path total, totalArea;
    curveOf(0, numSections, total, totalArea);
    g.setColour(Theme::accentBlue.withAlpha(0.16f));
    g.fillPath(totalArea);

    // A drag outranks the hover because the pointer can pass over other nodes on its way. The
    // selected node is the fallback and gets the weaker grey drawing. selectedNode is a public
    // field, so the range is checked before it picks sections.
    const int focus = draggedNode >= 0 ? draggedNode : hoveredNode >= 0 ? hoveredNode : selectedNode;
    if (focus >= 0 && focus < numNodes)
    {
        const bool strong = draggedNode >= 0 || hoveredNode >= 0;
        const auto colour = strong ? eqNodeColour(focus) : neutralGrey;
        const auto range = sectionsOf(focus);
        bool active = false;
        // A node whose sections are all inactive gets no curve of its own, which would be just the
        // 0 dB line.
        for (int i = range.getStart(); i < range.getEnd(); ++i)
            active = active || sections[i].active;
        if (active)
        {
            juce::Path own, ownArea;
            curveOf(range.getStart(), range.getEnd(), own, ownArea);
            g.setColour(colour.withAlpha(strong ? 0.22f : 0.10f));
            g.fillPath(ownArea);
            g.setColour(colour.withAlpha(strong ? 0.9f : 0.5f));
            g.strokePath(
                own, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
    }

    // A single point is no segment: at a plot narrower than two pixels the curve is not stroked.
    if (total.getLength() > 0.0f)
    {
        // Stroked last so that the sum stays on top of the focused node's fill and line.
        g.setColour(juce::Colour(0xffe8e8f0));
        g.strokePath(total,
                     juce::PathStrokeType(1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void EqGraph::paintNodes(juce::Graphics& g) const
{
    for (int node = 0; node < numNodes; ++node)
    {
        const auto p = nodePosition(node);
        const float r = isBand(node) ? 8.5f : 7.5f;
        const bool lit = node == hoveredNode || node == draggedNode;
        const auto e = lit ? eqNodeColour(node) : neutralGrey;
        if (lit)
        {
            // The cast selects the 0..255 overload of withAlpha; the other one takes a float from
            // 0 to 1. 0x40 is about a quarter opaque.
            g.setColour(e.withAlpha((juce::uint8) 0x40));
            g.fillEllipse(p.x - r - 4.0f, p.y - r - 4.0f, 2.0f * (r + 4.0f), 2.0f * (r + 4.0f));
        }
        else if (node == selectedNode)
        {
            g.setColour(Theme::textBright.withAlpha((juce::uint8) 0x8c));
            g.drawEllipse(p.x - r - 3.0f, p.y - r - 3.0f, 2.0f * (r + 3.0f), 2.0f * (r + 3.0f), 1.2f);
        }
        const juce::Rectangle<float> disc(p.x - r, p.y - r, 2.0f * r, 2.0f * r);
        juce::Colour labelColour;
        if (isOn(node))
        {
            // A radial gradient centred up and left of the middle, which makes the disc look lit
            // from that side.
            g.setGradientFill(juce::ColourGradient(scaled(e, lighten), p.x - 0.4f * r, p.y - 0.4f * r,
                                                   scaled(e, darken), p.x + 0.5f * r, p.y + 0.5f * r, true));
            g.fillEllipse(disc);
            g.setColour(Theme::separator);
            g.drawEllipse(disc, 1.0f);
            labelColour = juce::Colour(0xff1a1a1e);
        }
        else
        {
            g.setColour(juce::Colour(0xff26262a));
            g.fillEllipse(disc);
            g.setColour(e.withAlpha((juce::uint8) 0x8c));
            g.drawEllipse(disc, 1.2f);
            labelColour = e.withAlpha((juce::uint8) 0xb2);
        }
        g.setColour(labelColour);
        g.setFont(juce::Font(isBand(node) ? 10.0f : 8.0f, juce::Font::bold));
        g.drawText(eqNodeLabel(node),
                   juce::Rectangle<float>(std::floor(p.x - r), std::floor(p.y - r), 2.0f * r, 2.0f * r),
                   juce::Justification::centred, false);
    }
}

void EqGraph::paintReadout(juce::Graphics& g) const
{
    // The selected node alone brings up no readout; it takes a hover or a drag.
    const int node = draggedNode >= 0 ? draggedNode : hoveredNode;
    if (node < 0 || node >= numNodes)
        return;
    auto text = eqNodeLabel(node) + "   " + formatFrequency(param(eqFreqIndex(node)));
    if (isBand(node))
        text += "   " + eqBandTypeText((int) std::lround(param(eqShapeIndex(node)))) + "   " +
                formatEqGain(param(eqGainIndex(node))) + "   Q " + juce::String(param(eqQIndex(node)), 2);
    const juce::Font font(10.0f, juce::Font::bold);
    g.setFont(font.withTypefaceStyle("Semibold"));
    const float bw = std::ceil(g.getCurrentFont().getStringWidthFloat(text)) + 14.0f;
    const auto p = nodePosition(node);
    // Centred on the node but held 4 px inside the component. At the left edge the box starts at
    // 4; at the right edge it is pushed back by its own width.
    const float x =
        p.x - bw / 2.0f < 4.0f ? 4.0f : juce::jmin((float) getWidth() - bw - 4.0f, p.x - bw / 2.0f);
    // Normally above the node, leaving 15 px between the box and the node's centre. Too near the
    // top it flips below: a node at y = 30 would put it at -3, so it goes to 44.
    const float y = p.y - 33.0f < 4.0f ? p.y + 14.0f : p.y - 33.0f;
    g.setColour(juce::Colour(0xf0101014));
    g.fillRoundedRectangle(x, y, bw, 18.0f, 3.0f);
    g.setColour(eqNodeColour(node).withAlpha((juce::uint8) 0xcc));
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, juce::jmax(bw - 1.0f, 0.0f), 17.0f, 3.0f, 1.0f);
    g.setColour(Theme::textBright);
    g.drawText(text, juce::Rectangle<float>(x, y, bw, 18.0f).toNearestInt(), juce::Justification::centred,
               false);
}

void EqGraph::mouseMove(const juce::MouseEvent& e)
{
    const int hit = hitTest(e.position);
    // Repaints only when the node under the pointer changes, not on every movement.
    if (hit == hoveredNode)
        return;
    hoveredNode = hit;
    setMouseCursor(hit >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void EqGraph::mouseExit(const juce::MouseEvent&)
{
    // draggedNode is left alone, so a drag that leaves the component keeps its node and highlight.
    hoveredNode = -1;
    repaint();
}

void EqGraph::mouseDown(const juce::MouseEvent& e)
{
    draggedNode = hitTest(e.position);
    dragStarted = false;
    if (draggedNode < 0)
        return;
    if (onSelect)
        onSelect(draggedNode);
    if (e.mods.isAltDown())
    {
        // A negative index marks a parameter the node does not have and is skipped. The on switch
        // and the shape are not among the values reset.
        const auto reset = [this](int index)
        {
            if (index >= 0)
                write(index, effect.paramInfo(index).defaultValue);
        };
        reset(eqFreqIndex(draggedNode));
        reset(eqGainIndex(draggedNode));
        reset(eqQIndex(draggedNode));
        changed();
        // Ends the gesture here, so moving on with the button held does not drag the node away
        // from its defaults.
        draggedNode = -1;
        return;
    }
    // The drag works from these two anchors instead of the pointer itself, so a node gripped off
    // its centre does not jump to the pointer.
    pressNode = nodePosition(draggedNode);
    pressMouse = e.position;
}

void EqGraph::mouseDrag(const juce::MouseEvent& e)
{
    if (draggedNode < 0)
        return;
    if (!dragStarted)
    {
        // Movement under 3 px counts as a click, so selecting or double-clicking neither shifts
        // the node nor switches it on. Once passed, the threshold is not tested again until the
        // next press.
        if (e.position.getDistanceFrom(pressMouse) < 3.0f)
            return;
        dragStarted = true;
        if (!isOn(draggedNode))
            write(eqOnIndex(draggedNode), 1.0);
    }
    // Scales the whole distance since the press. At a plot height of 252 px, moving a band up 42
    // px adds 42 / 126 * 18 = 6 dB, and with Shift 1.2 dB.
    const float factor = e.mods.isShiftDown() ? 0.2f : 1.0f;
    write(eqFreqIndex(draggedNode), xToFreq(pressNode.x + (e.position.x - pressMouse.x) * factor));
    if (isBand(draggedNode))
    {
        const float h2 = plotHeight() * 0.5f;
        const float y = pressNode.y + (e.position.y - pressMouse.y) * factor;
        // A plot with no height has no gain axis: the gain stays.
        if (h2 > 0.0f)
            write(eqGainIndex(draggedNode),
                  juce::jlimit(-18.0, 18.0, (double) ((gainToY(0.0) - y) / h2 * 18.0f)));
    }
    changed();
}

void EqGraph::mouseUp(const juce::MouseEvent&)
{
    draggedNode = -1;
    repaint();
}

// Each value is rounded to one decimal and skipped by itself if unreadable: -1 fails the test for
// a positive frequency and NaN the test for a finite gain. The node is switched on in either case.
void EqGraph::applyTyped(int node, double frequency, double gain)
{
    if (frequency > 0.0)
        write(eqFreqIndex(node), std::round(frequency * 10.0) / 10.0);
    if (isBand(node) && std::isfinite(gain))
        write(eqGainIndex(node), std::round(gain * 10.0) / 10.0);
    if (!isOn(node))
        write(eqOnIndex(node), 1.0);
    changed();
}

void EqGraph::mouseDoubleClick(const juce::MouseEvent& e)
{
    const int node = hitTest(e.position);
    if (node < 0 || e.mods.isAltDown())
        return;
    const bool band = isBand(node);
    // The callback can run after the graph is gone, so it holds a weak reference and checks it
    // before use.
    juce::WeakReference<EqGraph> self(this);
    // The frequency is offered in whole hertz: 997.4 appears as 997. A pass node passes 0 as its
    // gain, which applyTyped() ignores.
    auto box = std::make_unique<NodeEntryBox>(std::round(param(eqFreqIndex(node))), band,
                                              band ? (double) param(eqGainIndex(node)) : 0.0,
                                              [self, node](double frequency, double gain)
                                              {
                                                  if (self != nullptr)
                                                      self->applyTyped(node, frequency, gain);
                                              });
    const auto p = nodePosition(node);
    GlassPopup::launch(
        std::move(box),
        localAreaToGlobal(juce::Rectangle<float>(p.x - 6.0f, p.y - 6.0f, 12.0f, 12.0f)).toNearestInt(), this);
}

void EqGraph::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Inside a parent carrying this property, a plain wheel goes on to the parent and only Shift
    // with the wheel sets Q. Without such a parent the plain wheel sets Q as well.
    if (!e.mods.isShiftDown())
        for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
            if (p->getProperties().contains("fxChainShiftWheel"))
            {
                Component::mouseWheelMove(e, wheel);
                return;
            }
    // Some platforms report a wheel turned with Shift as horizontal, so deltaX stands in when
    // deltaY is zero.
    const float delta = wheel.deltaY != 0.0f ? wheel.deltaY : wheel.deltaX;
    if (delta == 0.0f)
        return;
    const int band = hoveredNode >= 0 ? hoveredNode : selectedNode;
    if (!isBand(band))
        return;
    const bool up = UserPreferences::at(*this).reverseWheel ? delta <= 0.0f : delta > 0.0f;
    // Each event is one step whatever its size. The factors are reciprocal, so a step up and a
    // step down cancel: 1.0 becomes 1.12 and then 1.0 again.
    write(eqQIndex(band), param(eqQIndex(band)) * (up ? 1.12 : 0.89285713));
    changed();
}
