/*
 * Draws one stop cycle as a speed curve and turns mouse drags on it into parameter writes, beside
 * the knobs, pills and STOP button that edit the same effect. The effect's parameters are the only
 * store: geometry() reads them afresh for painting, hit tests and drags, so the picture and the
 * mouse agree on where things are. A press picks a drag kind, drag events write through
 * EffectEdit, and a release clears the kind. Parameter changes come back through the watch to
 * refreshControls(), while a timer polls the running speed and state. The watch is created last,
 * once the controls it refreshes exist.
 */
#include "effects/editors/TapeStopEditor.h"

#include "app/Lang.h"
#include "app/Theme.h"
#include "effects/dynamics-eq/TapeStopEffect.h"
#include "effects/framework/EffectEdit.h"
#include "effects/framework/ui/EffectUi.h"

#include <algorithm>
#include <cmath>

namespace
{
// Positions in the effect's parameter list, so the order must match the effect's. The constructor
// also counts on the run from stopTimeParam to startTimeParam, 3 to 6, being unbroken.
enum Param
{
    stopParam,
    triggerParam,
    motorParam,
    stopTimeParam,
    curveParam,
    holdParam,
    startTimeParam
};

/** The shortest span the graph draws: stops a cycle whose three times are all 0 from dividing by 0. */
constexpr float minimumSpan = 0.1f;

/** The mid-point speed of a slow-down for a curve value: 1 - 0.5^(2^(curve / 50)). */
float midSpeed(float curve)
{
    // This is the slope formula of the graph at half its time, t = 0.5. Curve 0 gives exponent 1
    // and speed 0.5; curve 50 gives exponent 2 and 0.75; curve -50 gives exponent 0.5 and about
    // 0.29.
    return 1.0f - std::pow(0.5f, std::exp2(curve / 50.0f));
}

// Keeps trailing zeros, so 1.5 with 2 decimals reads "1.50".
juce::String withDecimals(float v, int decimals)
{
    return juce::String(v, decimals);
}
} // namespace

// Squares 1 and 2 sit on the 0 % line and square 3 on the 100 % line. Any index other than 1 or 2
// gives square 3.
juce::Point<float> TapeStopEditor::Geometry::square(int i) const noexcept
{
    switch (i)
    {
        case 1:
            return {x(pad + stop), bottom()};
        case 2:
            return {x(pad + stop + hold), bottom()};
        default:
            return {x(pad + stop + hold + start), top};
    }
}

// The accent colour and the clicker must be ready before the STOP button and pills are set up,
// since both use them; the member order in the class sees to that.
TapeStopEditor::TapeStopEditor(TapeStopEffect& e)
    : effect(e), knobs(e, *this), accent(effectCategoryColour(Lang::tr("Tape Stop"))), stopButton(e), meter(e)
{
    setSize(editorWidth, editorHeight);

    stopButton.setColour(juce::TextButton::buttonOnColourId, accent.withAlpha((juce::uint8) 0xb2));
    stopButton.setBounds(550, 32, 190, 54);
    stopButton.onChange = [this] { refreshControls(); };
    addAndMakeVisible(stopButton);
    clicker.attach(stopButton, effect.paramInfo(stopParam).name);

    addPills(triggerParam, {"Hold", "Toggle", "Tempo"}, {550, 94, 190, 26}, "Trigger");
    addPills(motorParam, {"Turntable", "Tape"}, {20, 312, 286, 26}, "Motor");

    // Parameters 3 to 6: stop time, curve, hold and start time, in that order, 62 px apart.
    for (int i = 0; i < 4; ++i)
        knobs.add(stopTimeParam + i, {39 + 62 * i, 344, 62, 71});
    // Parameters 7 to 10, in the character panel.
    for (int i = 0; i < 4; ++i)
        knobs.add(7 + i, {413 + 62 * i, 316, 62, 71});
    // Parameters 11 to 13, in the tempo trigger panel.
    for (int i = 0; i < 3; ++i)
        knobs.add(11 + i, {24 + 62 * i, 450, 62, 71});
    // The graph is drawn from parameter values, so a turned knob must repaint it.
    knobs.onChange = [this](int) { repaint(speedPanel); };

    meter.setBounds(meterArea);
    addAndMakeVisible(meter);

    // This child has no picture of its own: it carries the graph's title and description for
    // screen readers. It covers the whole graph, so it must let the mouse through or the editor's
    // own handlers would get no drags there.
    graphElement.setInterceptsMouseClicks(false, false);
    graphElement.setTitle(Lang::tr("Speed graph"));
    graphElement.setBounds(graphArea);
    addAndMakeVisible(graphElement);
    updateGraphDescription();

    refreshControls();
    // About 30 polls a second, for the speed and state, which move without any parameter being
    // edited.
    startTimer(33);
    watch = std::make_unique<EffectWatch>(effect, [this] { refreshControls(); });
}

TapeStopEditor::~TapeStopEditor()
{
    // The timer base is destroyed after the members, so it is stopped before they go.
    stopTimer();
}

// The group is owned by pillGroups. After a click all controls are refreshed, not just this group.
void TapeStopEditor::addPills(int paramIndex, const juce::StringArray& labels, juce::Rectangle<int> area,
                              const juce::String& name)
{
    auto* group = pillGroups.add(new PillGroup(effect, clicker, *this, paramIndex, labels, area, name,
                                               accent.withAlpha((juce::uint8) 0x8c)));
    group->afterClick = [this] { refreshControls(); };
}

// Adds a margin of 12 % of the cycle on both sides. With stop 1 s, hold 0.5 s and start 0.5 s the
// total is 2, the pad 0.24 and the span 2.48. With all times 0 the pad is 0 and the span becomes
// 0.1, which keeps x() from dividing by 0.
TapeStopEditor::Geometry TapeStopEditor::geometry() const
{
    Geometry g{};
    const auto area = graphArea.toFloat();
    g.gx = area.getX();
    g.gy = area.getY();
    g.gw = area.getWidth();
    g.gh = area.getHeight();
    g.stop = effect.getParam(stopTimeParam);
    g.hold = effect.getParam(holdParam);
    g.start = effect.getParam(startTimeParam);
    const float total = g.stop + g.hold + g.start;
    g.pad = 0.12f * total;
    g.span = std::max(total + 2.0f * g.pad, minimumSpan);
    g.top = g.gy + 18.0f;
    g.plotHeight = g.gh - 30.0f;
    // Exponent of both slopes: curve 0 gives 1, a straight line; 50 gives 2, which holds the speed
    // up longer before it falls; -50 gives 0.5, which drops it early.
    g.k = std::exp2(effect.getParam(curveParam) / 50.0f);
    return g;
}

// Capping d1 at 11 px puts the reach limit into every comparison: another square must beat r1, so
// it must be nearer than 11 px too. Distances 8, 6 and 178 give the hold square. On a tie the stop
// square wins over the hold square, so with hold 0, where the two coincide, a press takes the stop
// square.
int TapeStopEditor::handleAt(juce::Point<float> p, const Geometry& g) const
{
    const float d1 = p.getDistanceFrom(g.square(1)), d2 = p.getDistanceFrom(g.square(2)),
                d3 = p.getDistanceFrom(g.square(3));
    const float r1 = std::min(d1, 11.0f);
    if (d3 < (r1 <= d2 ? r1 : d2))
        return startSquare;
    if (r1 <= d2 && d1 < 11.0f)
        return stopSquare;
    if (d2 < r1)
        return holdSquare;
    return none;
}

// Compares the point with the curve's height at the same x, so the 9 px are measured vertically. A
// slope of zero length is passed over, which also avoids a division by 0. The formulas must stay
// the same as those in paintSpeedGraph(), or the drawn line and the grabbed line part.
int TapeStopEditor::hitSlope(juce::Point<float> p, const Geometry& g) const
{
    const float downLeft = g.x(g.pad), downRight = g.x(g.pad + g.stop);
    if (downRight > downLeft && p.x >= downLeft && p.x <= downRight)
    {
        const float t = (p.x - downLeft) / (downRight - downLeft);
        return std::abs(g.y(1.0f - std::pow(t, g.k)) - p.y) <= 9.0f ? 1 : 0;
    }
    const float upLeft = g.x(g.pad + g.stop + g.hold), upRight = g.x(g.pad + g.stop + g.hold + g.start);
    if (upRight > upLeft && p.x >= upLeft && p.x <= upRight)
    {
        const float t = (p.x - upLeft) / (upRight - upLeft);
        return std::abs(g.y(1.0f - std::pow(1.0f - t, g.k)) - p.y) <= 9.0f ? 2 : 0;
    }
    return 0;
}

// Rounds first and clamps second, so the result cannot leave the range: 1.237 becomes 1.24, then
// meets the limits.
void TapeStopEditor::setTimeParam(int paramIndex, float value)
{
    const auto& info = effect.paramInfo(paramIndex);
    EffectEdit::write(effect, paramIndex,
                      std::clamp(std::round(value * 100.0f) / 100.0f, info.min, info.max));
}

// Pitch is 12 semitones per halving or doubling of speed: 0.5 reads 50 % and -12.0 st. At 0.01 and
// below it reads "-inf", which keeps the logarithm away from 0.
juce::String TapeStopEditor::speedReadout() const
{
    const float speed = effect.meterValue();
    const juce::String pitch =
        speed <= 0.01f ? juce::String("-inf") : juce::String(12.0f * std::log2(speed), 1);
    return Lang::tr("Speed now: ") + juce::String(juce::roundToInt(speed * 100.0f)) +
           Lang::tr(" %   (pitch ") + pitch + " st)";
}

// Brings the controls in line with the parameters. The button is set without a notification, so a
// refresh does not pass for a press.
void TapeStopEditor::refreshControls()
{
    knobs.refreshValues();
    for (auto* group : pillGroups)
        group->refresh();
    stopButton.setToggleState(effect.getParam(stopParam) > 0.5f, juce::dontSendNotification);
    repaint(speedPanel);
}

// The text holds live values, so it has to be rebuilt whenever the speed, state or times move; the
// timer and the drags do so.
void TapeStopEditor::updateGraphDescription()
{
    graphElement.setDescription(
        Lang::tr("Speed ") + juce::String(juce::roundToInt(effect.meterValue() * 100.0f)) +
        Lang::tr(" percent, ") + juce::String(tapeStateName(effect.stateValue())) + Lang::tr(". Stop time ") +
        withDecimals(effect.getParam(stopTimeParam), 2) + Lang::tr(" seconds, hold ") +
        withDecimals(effect.getParam(holdParam), 2) + Lang::tr(" seconds, start time ") +
        withDecimals(effect.getParam(startTimeParam), 2) + Lang::tr(" seconds."));
}

// A state change is announced and always updates; otherwise the speed must have moved by more than
// 0.004. It is compared with the speed last shown, not with the last tick, so slow drifts add up:
// from 0.500, a tick at 0.503 does nothing and one at 0.506 updates.
void TapeStopEditor::timerCallback()
{
    const int state = effect.stateValue();
    const float speed = effect.meterValue();
    bool update = false;
    if (state != lastState)
    {
        announceToReader(*this, juce::String(tapeStateName(state)));
        update = true;
    }
    else
        update = std::abs(speed - lastSpeed) > 0.004f;
    if (update)
    {
        lastState = state;
        lastSpeed = speed;
        repaint(speedPanel);
        updateGraphDescription();
        stopButton.setDescription(Lang::tr("Stops the sound like a turntable switched off. Now: ") +
                                  juce::String(tapeStateName(state)) + Lang::tr(", speed ") +
                                  juce::String(juce::roundToInt(speed * 100.0f)) + Lang::tr(" percent."));
    }
}

juce::String TapeStopEditor::getTooltip()
{
    if (graphArea.contains(getMouseXYRelative()))
        return Lang::tr("Drag the squares left / right to set Stop Time, Hold and Start Time. Drag a slope "
                        "up / down to set Curve.");
    return {};
}

// Squares are tested before slopes, as in mouseDown(), because they sit on the slopes' ends. The
// cursor thus shows what a press would grab.
void TapeStopEditor::setCursorAt(juce::Point<float> p)
{
    const auto g = geometry();
    if (!graphArea.toFloat().contains(p))
    {
        setMouseCursor(juce::MouseCursor::NormalCursor);
        return;
    }
    if (handleAt(p, g) != none)
        setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    else if (hitSlope(p, g) != 0)
        setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    else
        setMouseCursor(juce::MouseCursor::NormalCursor);
}

void TapeStopEditor::mouseMove(const juce::MouseEvent& e)
{
    setCursorAt(e.position);
    if (!graphArea.toFloat().contains(e.position))
        return; // outside the graph only the cursor changes
    const int now = handleAt(e.position, geometry());
    if (now != hover)
    {
        hover = now;
        repaint(speedPanel);
    }
}

// During a drag the hover stays, as the pointer may leave the editor while the square is still
// held.
void TapeStopEditor::mouseExit(const juce::MouseEvent&)
{
    if (drag == none && hover != none)
    {
        hover = none;
        repaint(speedPanel);
    }
}

// A right click, or a press that hits nothing, leaves drag at none, and mouseDrag() then ignores
// the movement.
void TapeStopEditor::mouseDown(const juce::MouseEvent& e)
{
    drag = none;
    if (e.mods.isRightButtonDown() || !graphArea.toFloat().contains(e.position))
        return;
    const auto g = geometry();
    lastDrag = e.position;
    if (const int handle = handleAt(e.position, g); handle != none)
        drag = handle;
    else if (hitSlope(e.position, g) != 0)
    {
        // The curve is dragged by its mid-point speed, so the press stores that speed and how much
        // it changes per curve unit, measured over 10 units. From curve 0 it goes from 0.5 to
        // about 0.549, or 0.0049 per unit. From 90 up it is measured downwards, which keeps the
        // probe from passing 100.
        drag = curveDrag;
        curveAtStart = effect.getParam(curveParam);
        dragStartY = e.position.y;
        midAtStart = midSpeed(curveAtStart);
        midPerCurveUnit = curveAtStart >= 90.0f ? (midAtStart - midSpeed(curveAtStart - 10.0f)) / 10.0f
                                                : (midSpeed(curveAtStart + 10.0f) - midAtStart) / 10.0f;
    }
    else
        return;
    hover = drag == curveDrag ? none : drag;
    repaint(speedPanel);
}

// Curve drags are reckoned from the press, time drags from the previous event. The geometry is
// read anew each time because a changed time also changes the span, and with it the seconds per
// pixel.
void TapeStopEditor::mouseDrag(const juce::MouseEvent& e)
{
    if (drag == none)
        return;
    const auto g = geometry();
    if (drag == curveDrag)
    {
        // With almost no change per unit the division would blow up, so the curve is left alone.
        if (std::abs(midPerCurveUnit) > 0.0001f)
        {
            // Moving up raises the speed, the full plot height being 1.0. From curve 0, 17.8 px up
            // on the 178 px plot gives 0.6, and 0.1 / 0.0049 rounds to curve 20.
            const float m = std::clamp(midAtStart - (e.position.y - dragStartY) / g.plotHeight, 0.0f, 1.0f);
            EffectEdit::write(effect, curveParam,
                              (float) std::round((m - midAtStart) / midPerCurveUnit + curveAtStart));
        }
    }
    else
    {
        // The pixel step is turned into seconds by the inverse of Geometry::x(): with a span of
        // 2.48 s over 488 px, 10 px are about 0.05 s.
        const int param = drag == stopSquare   ? stopTimeParam
                          : drag == holdSquare ? holdParam
                                               : startTimeParam;
        // Each event moves the stored value by its own motion; a motion under half a step leaves a
        // value on the 0.01 s grid where it is.
        setTimeParam(param, effect.getParam(param) + (e.position.x - lastDrag.x) * g.span / (g.gw - 12.0f));
    }
    lastDrag = e.position;
    knobs.refreshValues();
    repaint(speedPanel);
    updateGraphDescription();
}

// The hover is kept, so the square just released stays lit under the pointer.
void TapeStopEditor::mouseUp(const juce::MouseEvent&)
{
    drag = none;
    repaint(speedPanel);
}

// The graph comes after the section frames because it lies on top of the speed panel.
void TapeStopEditor::paint(juce::Graphics& g)
{
    g.fillAll(Theme::stripAreaBg);
    drawEffectSection(g, speedPanel, Lang::tr("SPEED  (100 % = NORMAL)"), true);
    drawEffectSection(g, triggerPanel, Lang::tr("TRIGGER"), false);
    drawEffectSection(g, motorPanel, Lang::tr("MOTOR"), false);
    drawEffectSection(g, characterPanel, Lang::tr("CHARACTER"), false);
    drawEffectSection(g, tempoPanel, Lang::tr("TEMPO TRIGGER"), false);
    paintSpeedGraph(g);

    g.setColour(Theme::textDim);
    g.setFont(juce::Font(9.0f));
    g.drawFittedText(
        Lang::tr("Hold: stopped while pressed. Right-click STOP: MIDI Learn."),
        {triggerPanel.getX() + 10, triggerPanel.getBottom() - 28, triggerPanel.getWidth() - 20, 24},
        juce::Justification::centredLeft, 2);
}

// Paints from back to front: grid, filled curve, squares, labels, moving dot, readouts. It all
// belongs to speedPanel, so repainting that rectangle is enough after a change.
void TapeStopEditor::paintSpeedGraph(juce::Graphics& g)
{
    const auto area = graphArea.toFloat();
    g.setColour(juce::Colour(0xff101013));
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(Theme::sectionBorder.withAlpha((juce::uint8) 0xcc));
    g.drawRoundedRectangle(area, 4.0f, 1.0f);

    const auto geo = geometry();
    const float left = geo.x(0.0f), right = geo.x(geo.span);
    g.setColour(juce::Colour(0xff2a2a30));
    for (int i = 0; i <= 4; ++i)
        g.fillRect(left, geo.top + (float) i * geo.plotHeight / 4.0f, right - left, 1.0f);

    // Each slope is 48 straight pieces. They start at i = 1 because the path already stands at the
    // slope's first point. A time of 0 puts all its points at one x, giving a vertical step.
    juce::Path curve;
    curve.startNewSubPath(left, geo.top);
    curve.lineTo(geo.x(geo.pad), geo.top);
    for (int i = 1; i <= 48; ++i)
    {
        const float t = (float) i / 48.0f;
        curve.lineTo(geo.x(geo.pad + t * geo.stop), geo.y(1.0f - std::pow(t, geo.k)));
    }
    const float holdEnd = geo.pad + geo.stop + geo.hold;
    curve.lineTo(geo.x(holdEnd), geo.bottom());
    for (int i = 1; i <= 48; ++i)
    {
        const float t = (float) i / 48.0f;
        curve.lineTo(geo.x(holdEnd + t * geo.start), geo.y(1.0f - std::pow(1.0f - t, geo.k)));
    }
    curve.lineTo(right, geo.top);
    // The fill is a closed copy; the open original is stroked, so no outline runs along the
    // bottom.
    auto fill = curve;
    fill.lineTo(right, geo.bottom());
    fill.lineTo(left, geo.bottom());
    fill.closeSubPath();
    g.setColour(accent.withAlpha((juce::uint8) 0x29));
    g.fillPath(fill);
    g.setColour(accent);
    g.strokePath(curve, juce::PathStrokeType(2.4f));

    // Indexes 1 to 3 equal the drag kinds of the squares, so hover and drag compare directly.
    // Index 0 marks the start of the slow-down; it cannot be dragged and never lights.
    const juce::Point<float> points[] = {
        {geo.x(geo.pad), geo.top}, geo.square(1), geo.square(2), geo.square(3)};
    for (int i = 0; i < 4; ++i)
    {
        const auto r = juce::Rectangle<float>(10.0f, 10.0f).withCentre(points[i]);
        const bool lit = i > 0 && (hover == i || drag == i);
        g.setColour(lit ? accent.withAlpha((juce::uint8) 0xd9) : juce::Colour(0xff1c1c20));
        g.fillRect(r);
        g.setColour(accent);
        g.drawRect(r, 2.0f);
    }

    g.setFont(juce::Font(10.0f));
    g.setColour(Theme::textDim);
    g.drawText("100 %", juce::Rectangle<float>(left + 2.0f, geo.gy + 3.0f, 40.0f, 12.0f),
               juce::Justification::centredLeft, false);
    g.drawText("0 %", juce::Rectangle<float>(left + 2.0f, geo.bottom() - 14.0f, 40.0f, 12.0f),
               juce::Justification::centredLeft, false);
    const auto phaseText = [&](const char* text, float from, float to, float y)
    {
        const float mid = (geo.x(from) + geo.x(to)) / 2.0f;
        g.drawText(Lang::tr(text), juce::Rectangle<float>(mid - 20.0f, y, 40.0f, 12.0f),
                   juce::Justification::centred, false);
    };
    phaseText("STOP", geo.pad, geo.pad + geo.stop, geo.gy + 3.0f);
    phaseText("HOLD", geo.pad + geo.stop, holdEnd, geo.bottom() - 28.0f);
    phaseText("START", holdEnd, holdEnd + geo.start, geo.gy + 3.0f);

    const int state = effect.stateValue();
    // No dot in state 0. Otherwise meterValue2() is placed as a time counted from the start of the
    // slow-down, hence the added pad, and the speed gives the height.
    if (state != 0)
    {
        g.setColour(juce::Colours::white);
        const juce::Point<float> at{geo.x(geo.pad + effect.meterValue2()), geo.y(effect.meterValue())};
        g.fillEllipse(juce::Rectangle<float>(10.0f, 10.0f).withCentre(at));
    }

    // Two boxes of equal width with a 6 px gap: in the 520 px panel half is 250, so they run from
    // 20 to 267 and from 273 to 520.
    const auto panel = speedPanel;
    const int half = (panel.getWidth() - 20) / 2;
    const int boxY = graphArea.getBottom() + 6;
    const juce::Rectangle<int> boxes[] = {
        {panel.getX() + 10, boxY, half - 3, 26},
        {panel.getX() + 13 + half, boxY, panel.getRight() - 10 - (panel.getX() + 13 + half), 26}};
    const juce::String texts[] = {speedReadout(), "State: " + juce::String(tapeStateName(state))};
    // The boxes keep their dark fill in every theme: a light theme's dark text would vanish on it.
    const juce::Colour boxFill{0xff34343b};
    const auto readoutText =
        std::abs(Theme::textNormal.getPerceivedBrightness() - boxFill.getPerceivedBrightness()) < 0.4f
            ? juce::Colour(0xffe4e4e8)
            : Theme::textNormal;
    g.setFont(juce::Font(12.0f));
    for (int i = 0; i < 2; ++i)
    {
        const auto r = boxes[i].toFloat();
        g.setColour(boxFill);
        g.fillRoundedRectangle(r, 4.0f);
        g.setColour(juce::Colour(0xff4a4a52));
        g.drawRoundedRectangle(r, 4.0f, 1.0f);
        g.setColour(readoutText);
        g.drawText(texts[i], boxes[i], juce::Justification::centred, false);
    }
}

// The caller owns the returned component, which keeps a reference to the effect.
juce::Component* createTapeStopEditor(InsertEffect& effect)
{
    // The graph reads the motor's speed, state and position through the interface: an effect without
    // it gets no editor, as the factory's callers expect.
    if (auto* tapeStop = dynamic_cast<TapeStopEffect*>(&effect))
        return new TapeStopEditor(*tapeStop);
    return nullptr;
}
