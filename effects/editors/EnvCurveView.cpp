/*
 * Shows an envelope curve and lets it be edited with the mouse or through accessible value
 * proxies. The curve is held twice: as nodes, which the tools edit and the painting reads, and as
 * 64 levels, which are stored in the effect's parameters. Node edits go through applyNodes, which
 * derives the levels; edits of the levels themselves go through setLevels, which derives new
 * nodes. A gesture starts in mouseDown, which picks what is dragged, and ends in mouseUp, which
 * announces the result or, for a freehand stroke, applies it.
 */
#include "effects/editors/EnvCurveView.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/EnvShaper.h"
#include "effects/dynamics-eq/EnvShaperEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int firstPoint = EnvShaper::firstPoint;
constexpr int curveRes = EnvShaper::curveResolution;
} // namespace

CurveView::CurveView(EnvShaperEffect& e) : effect(e)
{
    levels.fill(1.0f);
    loadedLevels.fill(1.0f);
    setTitle(Lang::tr("Envelope curve"));
    setDescription(Lang::tr("The curve of the volume over one cycle. Use the tool buttons to draw it."));
    for (int k = 0; k < numProxies; ++k)
    {
        // Spreads the proxies over the 64 levels: k = 1 gives 4.2, so level 4, and k = 15 gives
        // 63, the last one.
        const int n = (int) std::lround(k * 63.0 / 15.0);
        auto* p = proxies.add(new A11y::ValueProxy(
            Lang::tr("Curve at ") + juce::String(k * 100 / 15) + Lang::tr(" percent of the cycle"),
            Lang::tr("Level of the curve here in percent"),
            A11y::ValueFns{.getValue = [this, n] { return levels[(size_t) n] * 100.0; },
                           .getText =
                               [this, n] {
                                   return juce::String(juce::roundToInt(levels[(size_t) n] * 100.0f)) +
                                          Lang::tr(" percent");
                               },
                           .setValue =
                               [this, n](double v)
                           {
                               // A proxy changes one level in a copy and hands over the whole set,
                               // so the nodes are rebuilt and the picture follows.
                               auto copy = levels;
                               copy[(size_t) n] = (float) (v * 0.01);
                               setLevels(copy);
                           },
                           .minimum = 0.0,
                           .maximum = 100.0,
                           .interval = 1.0}));
        addAndMakeVisible(p, 0);
    }
    loadFromEffect();
}

CurveView::~CurveView() = default;

juce::Colour CurveView::accent() const
{
    return effectCategoryColour(effect.name());
}

void CurveView::announce(const juce::String& text)
{
    // Calling an empty std::function would throw, so the callback is optional.
    if (onAnnounce)
        onAnnounce(text);
}

// Maps a cycle position to a pixel of the visible window. With viewStart 0.25 and viewWidth 0.5,
// position 0.5 lands in the middle; positions outside the window give pixels outside the
// component.
float CurveView::xOf(float p) const noexcept
{
    return (p - viewStart) / viewWidth * (float) getWidth();
}

// Inverse of xOf. The result is not limited to 0..1, so callers clamp it where a drag may leave
// the component.
float CurveView::positionAt(float x) const noexcept
{
    return getWidth() > 0 ? x / (float) getWidth() * viewWidth + viewStart : viewStart;
}

// Leaves 8 px free above and below, so nodes at full or zero level stay visible. At a height of
// 116, level 1 is at y = 8, 0.5 at 58 and 0 at 108.
float CurveView::yOf(float v) const noexcept
{
    return ((float) getHeight() - 16.0f) * (1.0f - v) + 8.0f;
}

float CurveView::levelAt(float y) const noexcept
{
    const float span = (float) getHeight() - 16.0f;
    return span > 0.0f ? std::clamp(1.0f - (y - 8.0f) / span, 0.0f, 1.0f) : 0.0f;
}

// Rounds to the nearest grid line: with 16 divisions, 0.30 becomes 5/16 = 0.3125. Zero divisions
// turn snapping off.
float CurveView::snap(float p) const noexcept
{
    return gridDivisions > 0 ? std::round((float) gridDivisions * p) / (float) gridDivisions : p;
}

// Reads the levels in whichever resolution the effect is set to, then derives the nodes from them.
// The parameters hold levels only, so steps and bends drawn earlier come back as plain simplified
// nodes.
void CurveView::loadFromEffect()
{
    std::array<float, numLevels> fresh{};
    if (effect.getParam(curveRes) > 0.5f)
        for (int i = 0; i < numLevels; ++i)
            fresh[(size_t) i] = effect.getParam(firstPoint + i) / 100.0f;
    else
    {
        float sixteen[16];
        for (int i = 0; i < 16; ++i)
            sixteen[i] = effect.getParam(firstPoint + i) / 100.0f;
        fresh = EnvShaperCurves::resampleSixteen(sixteen);
    }
    levels = loadedLevels = fresh;
    nodes = EnvShaperCurves::simplify(std::vector<float>(levels.data(), levels.data() + numLevels));
    repaint();
}

// Stores 64 levels in the effect but leaves the nodes alone; callers must bring these into line
// themselves.
void CurveView::write(const std::array<float, numLevels>& newLevels)
{
    // The flag is set only while this function runs and is restored on return, so code reached
    // from the parameter writes can tell the view's own changes apart.
    const juce::ScopedValueSetter<bool> own(writing, true);
    levels = loadedLevels = newLevels;
    is64Points = true;
    // The points are written as 64 values, so the resolution has to be switched too; otherwise
    // loadFromEffect would take the first 16 for the entire curve.
    EffectEdit::write(effect, curveRes, 1.0f);
    for (int i = 0; i < numLevels; ++i)
    {
        const auto& info = effect.paramInfo(firstPoint + i);
        EffectEdit::write(effect, firstPoint + i,
                          std::clamp(levels[(size_t) i] * 100.0f, info.min, info.max));
    }
    // What was written is what the next comparison with the parameters must find.
    for (int i = 0; i < numLevels; ++i)
        loadedLevels[(size_t) i] = effect.getParam(firstPoint + i) / 100.0f;
}

void CurveView::setLevels(const std::array<float, numLevels>& newLevels)
{
    write(newLevels);
    nodes = EnvShaperCurves::simplify(std::vector<float>(levels.data(), levels.data() + numLevels));
    repaint();
}

// Samples the nodes at 64 points, i / 63, and stores the result. The nodes are kept as they are,
// so bends and steps survive further editing, which simplifying the levels would not allow.
void CurveView::applyNodes()
{
    std::array<float, numLevels> fresh{};
    for (int i = 0; i < numLevels; ++i)
        fresh[(size_t) i] = std::clamp(EnvShaperCurves::evaluate(nodes, (float) i / 63.0f), 0.0f, 1.0f);
    write(fresh);
    repaint();
}

// Inserts before the first node at or after p, which keeps the list in ascending x. If that node
// lies within 0.003 of p, only its level changes, so no near-duplicate arises.
void CurveView::insertNode(float p, float level)
{
    for (auto it = nodes.begin(); it != nodes.end(); ++it)
        if (it->x >= p)
        {
            if (std::abs(it->x - p) <= 0.003f)
                it->level = level;
            else
                nodes.insert(it, {p, level, 0.0f, false});
            return;
        }
    nodes.push_back({p, level, 0.0f, false});
}

// Measures in pixels, so a node is equally easy to hit at every zoom. Where nodes overlap, the
// first one wins.
int CurveView::nodeAt(juce::Point<float> pos) const
{
    for (size_t i = 0; i < nodes.size(); ++i)
        if (pos.getDistanceFrom({xOf(nodes[i].x), yOf(nodes[i].level)}) <= 10.0f)
            return (int) i;
    return -1;
}

// Finds the handle in the middle of a segment and returns the index of the segment's left node,
// which carries the bend. A step has no handle because its level is constant.
int CurveView::segmentHandleAt(juce::Point<float> pos) const
{
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        if (nodes[i].step)
            continue;
        const float mid = (nodes[i].x + nodes[i + 1].x) / 2.0f;
        if (pos.getDistanceFrom({xOf(mid), yOf(EnvShaperCurves::evaluate(nodes, mid))}) <= 9.0f)
            return (int) i;
    }
    return -1;
}

// Sets the column under the mouse and rebuilds all nodes from the columns, which mouseDown must
// have filled.
void CurveView::paintSteps(juce::Point<float> pos)
{
    if (columns.empty())
        return;
    const int count = (int) columns.size();
    // The limit of 0.9999 keeps the right edge in the last column. With 8 columns, position 0.3
    // gives 2.4, so column 2.
    const int c =
        std::clamp((int) ((float) count * std::clamp(positionAt(pos.x), 0.0f, 0.9999f)), 0, count - 1);
    columns[(size_t) c] = levelAt(pos.y);
    nodes.clear();
    for (int i = 0; i < count; ++i)
        nodes.push_back({(float) i / (float) count, columns[(size_t) i], 0.0f, true});
    // Each column is a step node at its left edge; this closing node ends the last one at x = 1.
    nodes.push_back({1.0f, columns.back(), 0.0f, false});
    applyNodes();
}

// Tests targets in a fixed order: an existing node first, then a new node with the line tool, then
// a bend handle, and last, with the curve tool, the entire segment under the mouse. A node
// therefore wins over a handle it overlaps.
void CurveView::mouseDown(const juce::MouseEvent& e)
{
    mouseActive = true;
    dragNode = dragSegment = -1;
    const auto pos = e.position;
    if (tool == freeTool)
    {
        stroke.clear();
        stroke.push_back(pos);
        return;
    }
    if (tool == stepsTool)
    {
        columns.assign((size_t) stepsCount, 0.0f);
        // Takes each column from the curve at the column's centre, so columns the mouse does not
        // touch keep roughly their old level.
        for (int i = 0; i < stepsCount; ++i)
            columns[(size_t) i] = EnvShaperCurves::evaluate(nodes, ((float) i + 0.5f) / (float) stepsCount);
        paintSteps(pos);
        return;
    }
    dragNode = nodeAt(pos);
    if (dragNode >= 0)
        return;
    if (tool == lineTool)
    {
        const float p = std::clamp(snap(positionAt(pos.x)), 0.0f, 1.0f);
        const float onCurve = EnvShaperCurves::evaluate(nodes, p);
        // A click within 10 px of the curve puts the node exactly on it; farther away, the mouse
        // height sets the level.
        const float level = std::abs(yOf(onCurve) - pos.y) <= 10.0f ? onCurve : levelAt(pos.y);
        insertNode(p, level);
        // insertNode does not report where the node went, so the nearest one is looked up and the
        // same press can go on dragging it. The start value of 2 exceeds any distance between
        // positions in 0..1.
        float best = 2.0f;
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::abs(nodes[i].x - p) < best)
            {
                best = std::abs(nodes[i].x - p);
                dragNode = (int) i;
            }
        applyNodes();
        return;
    }
    dragSegment = segmentHandleAt(pos);
    if (dragSegment < 0 && tool == curveTool)
    {
        const float p = positionAt(pos.x);
        for (size_t i = 0; i + 1 < nodes.size(); ++i)
            if (!nodes[i].step && p >= nodes[i].x && p <= nodes[i + 1].x)
                dragSegment = (int) i;
    }
    if (dragSegment >= 0)
    {
        // The bend is remembered at the press so that dragging changes it relative to that value
        // and the segment does not jump.
        bendAtPress = nodes[(size_t) dragSegment].bend;
        pressY = pos.y;
    }
}

void CurveView::mouseDrag(const juce::MouseEvent& e)
{
    const auto pos = e.position;
    if (tool == freeTool)
    {
        stroke.push_back(pos);
        repaint();
        return;
    }
    if (tool == stepsTool)
    {
        paintSteps(pos);
        return;
    }
    if (dragNode >= 0 && dragNode < (int) nodes.size())
    {
        nodes[(size_t) dragNode].level = levelAt(pos.y);
        const int last = (int) nodes.size() - 1;
        // The first and last node move only up and down, so the curve keeps spanning the same
        // range.
        if (dragNode > 0 && dragNode < last)
        {
            const float q =
                std::clamp(snap(positionAt(pos.x)), nodes.front().x + 0.006f, nodes.back().x - 0.006f);
            const float from = nodes[(size_t) dragNode].x;
            // Inner nodes the dragged one passes over are erased, which keeps the list in order.
            // Dragging from 0.30 to 0.50 removes those from 0.294 to 0.506.
            const float lo = std::min(from, q) - 0.006f, hi = std::max(from, q) + 0.006f;
            // Running backwards keeps the remaining indices valid after an erase; dragNode moves
            // down by one when a node before it goes.
            for (int i = (int) nodes.size() - 2; i >= 1; --i)
                if (i != dragNode && nodes[(size_t) i].x >= lo && nodes[(size_t) i].x <= hi)
                {
                    nodes.erase(nodes.begin() + i);
                    if (i < dragNode)
                        --dragNode;
                }
            nodes[(size_t) dragNode].x = q;
        }
        applyNodes();
        return;
    }
    if (dragSegment >= 0 && dragSegment < (int) nodes.size())
    {
        // Moving up by 70 px adds 1 to the bend, so from 0 a move of 35 px gives 0.5.
        nodes[(size_t) dragSegment].bend = std::clamp(bendAtPress + (pressY - pos.y) / 70.0f, -1.0f, 1.0f);
        applyNodes();
    }
}

void CurveView::mouseUp(const juce::MouseEvent&)
{
    if (tool == freeTool && stroke.size() >= 2)
    {
        // Starting from the current levels leaves the parts the stroke did not cross unchanged.
        auto copy = levels;
        int previous = -1;
        for (const auto& pt : stroke)
        {
            const int index = std::clamp((int) std::lround(positionAt(pt.x) * 63.0f), 0, 63);
            const float level = levelAt(pt.y);
            // The first point, or a further one in the same column, sets that column directly, so
            // the latest point wins. This also keeps the division below from meeting a zero
            // distance.
            if (previous < 0 || index == previous)
                copy[(size_t) index] = level;
            else
            {
                const int dir = index > previous ? 1 : -1;
                // Fills the columns between two mouse points in either direction, as a fast stroke
                // skips some. From column 10 at 0.2 to column 14 at 0.6, column 11 gets 0.3.
                for (int i = previous; i != index + dir; i += dir)
                {
                    const float t = (float) (i - previous) / (float) (index - previous);
                    copy[(size_t) i] = lastStrokeLevel + (level - lastStrokeLevel) * t;
                }
            }
            lastStrokeLevel = level;
            previous = index;
        }
        stroke.clear();
        setLevels(copy);
    }
    else if (tool == freeTool)
        stroke.clear();
    else if (tool == stepsTool)
        announce(Lang::tr("Steps drawn"));
    else if (dragNode >= 0 && dragNode < (int) nodes.size())
    {
        const auto& n = nodes[(size_t) dragNode];
        announce(Lang::tr("Node ") + juce::String(dragNode + 1) + " at " +
                 juce::String(juce::roundToInt(n.x * 100.0f)) + Lang::tr(" percent of the cycle, level ") +
                 juce::String(juce::roundToInt(n.level * 100.0f)) + Lang::tr(" percent"));
    }
    else if (dragSegment >= 0 && dragSegment < (int) nodes.size())
        announce(Lang::tr("Segment bend ") + juce::String(nodes[(size_t) dragSegment].bend, 2));
    mouseActive = false;
    dragNode = dragSegment = -1;
    repaint();
}

// With the node tools, a double click on empty space adds a node on the curve, leaving its level
// there as it was, and one on an inner node removes it. The end nodes cannot be removed.
void CurveView::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (tool != selectTool && tool != lineTool && tool != curveTool)
        return;
    const int hit = nodeAt(e.position);
    if (hit < 0)
    {
        const float p = std::clamp(snap(positionAt(e.position.x)), 0.0f, 1.0f);
        insertNode(p, EnvShaperCurves::evaluate(nodes, p));
        applyNodes();
        announce(Lang::tr("Node added"));
    }
    else if (hit > 0 && hit < (int) nodes.size() - 1)
    {
        nodes.erase(nodes.begin() + hit);
        applyNodes();
        announce(Lang::tr("Node removed"));
    }
}

void CurveView::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Looks for a marker property on any ancestor. Inside such a parent, a plain wheel movement is
    // passed on through the base class, and only Shift or Command makes the curve use it.
    bool inChain = false;
    for (auto* p = getParentComponent(); p != nullptr && !inChain; p = p->getParentComponent())
        inChain = p->getProperties().contains("fxChainShiftWheel");
    if (inChain && !e.mods.isShiftDown() && !e.mods.isCommandDown())
    {
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    // The two factors are reciprocal, so one step in and one step out restore the width unless a
    // limit was reached.
    if (e.mods.isCommandDown())
        zoomBy(wheel.deltaY > 0.0f ? 0.8f : 1.25f);
    else if (viewWidth < 0.999f)
    {
        // Follows the stronger axis, so horizontal and vertical wheels both scroll. At full view
        // there is nothing to scroll.
        const float d = std::abs(wheel.deltaX) > std::abs(wheel.deltaY) ? wheel.deltaX : wheel.deltaY;
        viewStart = std::clamp(viewStart - viewWidth * d * 0.5f, 0.0f, 1.0f - viewWidth);
        repaint();
    }
}

void CurveView::zoomBy(float factor)
{
    const float width = std::clamp(viewWidth * factor, 0.125f, 1.0f);
    viewStart = std::clamp(viewStart + viewWidth / 2.0f - width / 2.0f, 0.0f, 1.0f - width);
    viewWidth = width;
    repaint();
}

void CurveView::resized()
{
    for (auto* p : proxies)
        p->setBounds(getLocalBounds());
}

void CurveView::paint(juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto colour = accent();
    g.setColour(juce::Colour(0xff0d0d10));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);

    // With snapping off, 16 divisions are still drawn for orientation.
    const int divisions = gridDivisions > 0 ? gridDivisions : 16;
    for (int i = 1; i < divisions; ++i)
    {
        const float x = xOf((float) i / (float) divisions);
        if (x < 0.0f || x > w)
            continue;
        g.setColour(juce::Colours::white.withAlpha(i % 4 == 0 ? 0.1f : 0.04f));
        g.fillRect(std::floor(x), 0.0f, 1.0f, h);
    }
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 15));
    for (float share : {0.25f, 0.5f, 0.75f})
        g.fillRect(0.0f, std::floor(h * share), w, 1.0f);

    juce::Path curve;
    // Evaluates the nodes every 2 px instead of joining the 64 levels, so bends stay smooth when
    // zoomed in.
    for (float x = 0.0f; x <= w; x += 2.0f)
    {
        const juce::Point<float> p{x, yOf(EnvShaperCurves::evaluate(nodes, positionAt(x)))};
        if (x == 0.0f)
            curve.startNewSubPath(p);
        else
            curve.lineTo(p);
    }
    if (!curve.isEmpty())
    {
        // The fill works on a copy closed along the bottom edge; the curve itself stays open, so
        // its outline gets no sides or base.
        auto area = curve;
        area.lineTo(curve.getCurrentPosition().x, h);
        area.lineTo(0.0f, h);
        area.closeSubPath();
        g.setColour(colour.withAlpha((juce::uint8) 0x24));
        g.fillPath(area);
        g.setColour(colour);
        g.strokePath(curve,
                     juce::PathStrokeType(2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (tool == selectTool || tool == lineTool || tool == curveTool)
    {
        // The line tool shows no bend handles because a press there inserts a node instead of
        // bending.
        if (tool != lineTool)
            for (size_t i = 0; i + 1 < nodes.size(); ++i)
            {
                if (nodes[i].step)
                    continue;
                const float mid = (nodes[i].x + nodes[i + 1].x) / 2.0f;
                const auto r = juce::Rectangle<float>(10.0f, 10.0f)
                                   .withCentre({xOf(mid), yOf(EnvShaperCurves::evaluate(nodes, mid))});
                g.setColour(juce::Colour(0xff1a1a1e));
                g.fillEllipse(r);
                g.setColour(colour);
                g.drawEllipse(r, 1.6f);
            }
        for (const auto& n : nodes)
        {
            const auto r = juce::Rectangle<float>(11.0f, 11.0f).withCentre({xOf(n.x), yOf(n.level)});
            g.setColour(juce::Colour(0xff1a1a1e));
            g.fillEllipse(r);
            g.setColour(brightenedBy(colour, 0.3f));
            g.drawEllipse(r, 1.8f);
        }
    }

    const float px = xOf(playhead);
    g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0xbf));
    if (h - 2.0f > 2.0f)
        g.fillRect(std::floor(px), 2.0f, 1.0f, h - 4.0f);
    g.fillEllipse(
        juce::Rectangle<float>(7.0f, 7.0f).withCentre({px, yOf(EnvShaperCurves::evaluate(nodes, playhead))}));

    // The stroke is only a preview in pixels; the levels stay as they were until the mouse is
    // released.
    if (tool == freeTool && stroke.size() >= 2)
    {
        juce::Path path;
        path.startNewSubPath(stroke.front());
        for (size_t i = 1; i < stroke.size(); ++i)
            path.lineTo(stroke[i]);
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x99));
        g.strokePath(path, juce::PathStrokeType(1.5f));
    }

    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(0.5f), 4.0f, 1.0f);
    g.setColour(Theme::textDim);
    g.setFont(juce::Font(11.0f));
    g.drawText("100 %", juce::Rectangle<float>(8.0f, 3.0f, 50.0f, 12.0f), juce::Justification::centredLeft,
               false);
    g.drawText("0 %", juce::Rectangle<float>(8.0f, h - 15.0f, 50.0f, 12.0f), juce::Justification::centredLeft,
               false);
    // The label shows the inverse of the visible share: a width of 0.5 reads 2.0x.
    if (viewWidth < 0.999f)
        g.drawText(Lang::tr("zoom ") + juce::String(1.0f / viewWidth, 1) + "x",
                   juce::Rectangle<float>(w - 80.0f, 3.0f, 72.0f, 12.0f), juce::Justification::centredRight,
                   false);
}
