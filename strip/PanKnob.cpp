/*
 * Implements a pan control that is drawn and operated either as a rotary knob or as a horizontal
 * slider. Drags, wheel steps, keys and typed values are turned into positions and widths that
 * setPan and setWidth clamp, store and report; byUser wraps those calls and sends the resulting
 * differences, while resets are told through onReset or onMenuAction. mouseDown records the state
 * that dragKnob and dragSlider measure from, and mouseUp ends that state. Painting, presses and
 * the value editor share the geometry of knobSide and one value-to-pixel formula. Controls on one
 * Display also share the drawing mode and the time of the last wheel event passed on.
 */
#include "strip/PanKnob.h"

#include <algorithm>
#include <cmath>

#include "app/A11y.h"
#include "app/KnobSteps.h"
#include "app/Lang.h"
#include "app/TessaroLookAndFeel.h"
#include "app/Theme.h"
#include "effects/framework/ui/KnobStepKeys.h"
#include "mixer/ChannelEngine.h"
#include "mixer/ChannelEngineRecord.h"
#include "setup/FaderMidi.h"
#include "app/UserPreferences.h"

namespace
{
// Ids start at 1 because JUCE returns 0 for a menu closed without a choice. Ids 1 to 4 end in
// onMenuAction, 5 goes to onDisplayChoice, and ids from firstOwnerItem up go to onMenuItem, so an
// item added here must stay below 10.
constexpr int balanceItem = 1, stereoPanItem = 2, resetPanItem = 3, resetWidthItem = 4, sliderItem = 5,
              firstOwnerItem = 10;

double snapPan(double v)
{
    return KnobSteps::snap(v, -100.0, 100.0, 1.0);
}

double snapWidth(double v)
{
    return KnobSteps::snap(v, 0.0, 100.0, 1.0);
}

void announce(const juce::Component& from, const juce::String& text)
{
    if (A11y::screenReaderActive() && text.isNotEmpty())
        A11y::announce(from, text, false);
}
} // namespace

void PanKnob::Display::setShownAsSlider(bool shown)
{
    if (slider == shown)
        return;
    // The flag has to change before the loop: updateMouseCursor asks getMouseCursor, which reads
    // it through shownAsSlider.
    slider = shown;
    for (auto* knob : live)
    {
        knob->updateMouseCursor();
        knob->repaint();
    }
}

PanKnob::PanKnob() : PanKnob(nullptr) {}

PanKnob::PanKnob(Display& shared) : PanKnob(&shared) {}

// Exactly one display is in use: the shared one, or one made here when the pointer is null.
// ownDisplay must stay declared before display in the class, since members are initialised in
// declaration order and the reference is bound to what ownDisplay points to.
PanKnob::PanKnob(Display* shared)
    : ownDisplay(shared == nullptr ? std::make_unique<Display>() : nullptr),
      display(shared == nullptr ? *ownDisplay : *shared),
      editor(*this,
             [this](juce::TextEditor& e)
             {
                 e.setMultiLine(false);
                 e.setJustification(juce::Justification::centred);
                 e.setIndents(0, 0);
                 e.setBorder({});
                 e.setFont(TessaroLookAndFeel::uiFont("Semibold", 10.0f));
                 e.setColour(juce::TextEditor::backgroundColourId, Theme::topbarBg);
                 e.setColour(juce::TextEditor::outlineColourId, Theme::textDim.withAlpha((juce::uint8) 0x99));
                 e.setColour(juce::TextEditor::focusedOutlineColourId, Theme::textDim);
                 e.setColour(juce::TextEditor::textColourId, Theme::textNormal);
                 // Return and a loss of focus both apply the text; Escape alone discards it.
                 e.onReturnKey = [this] { commitValueEditor(true); };
                 e.onEscapeKey = [this] { commitValueEditor(false); };
                 e.onFocusLost = [this] { commitValueEditor(true); };
             })
{
    display.live.push_back(this);
    setWantsKeyboardFocus(true);
    // A click leaves the keyboard focus where it was; the control can still be focused by keyboard
    // traversal.
    setMouseClickGrabsKeyboardFocus(false);
    setTooltip(Lang::tr("Arrow keys: 1, Shift: 10. Home: centre. Control while dragging: slower."));
}

PanKnob::~PanKnob()
{
    // Without this the next setShownAsSlider would call into a destroyed control. The destructor
    // body runs before the members go, so a display owned by this control still exists here.
    auto& knobs = display.live;
    knobs.erase(std::remove(knobs.begin(), knobs.end(), this), knobs.end());
}

juce::MouseCursor PanKnob::getMouseCursor()
{
    return shownAsSlider() ? juce::MouseCursor::NormalCursor : juce::MouseCursor::UpDownLeftRightResizeCursor;
}

void PanKnob::setPan(double position)
{
    // The comparison is made on the stored value, after rounding and clamping: at 100, a request
    // for 130 changes nothing and calls nobody.
    const double before = pan;
    showPan(position);
    if (pan != before && onPanChange)
        onPanChange();
}

void PanKnob::showPan(double position)
{
    // NaN would slip through the clamp, as every comparison with it is false, and would then never
    // equal the stored position.
    if (std::isnan(position))
        return;
    // Halves round away from zero, so 30.5 becomes 31 and -30.5 becomes -31.
    const double p = juce::jlimit(-100.0, 100.0, (double) std::round(position));
    if (p == pan)
        return;
    pan = p;
    repaint();
}

// Works like setPan for the width and shares its callback: onPanChange stands for a change of
// either value, so a listener has to read both.
void PanKnob::setWidth(double w)
{
    if (std::isnan(w))
        return;
    const double v = juce::jlimit(0.0, 100.0, (double) std::round(w));
    if (v == widthPercent)
        return;
    widthPercent = v;
    repaint();
    if (onPanChange)
        onPanChange();
}

void PanKnob::setStereoPanMode(bool stereoPan)
{
    if (stereoPan == stereoPanMode)
        return;
    // The width is written directly, so onPanChange stays silent; onModeChange is the only notice.
    // Both fields are set before that call, so its handler reads the new state. Going back to
    // Balance leaves the width as it is.
    if (stereoPan)
        widthPercent = 100.0;
    stereoPanMode = stereoPan;
    repaint();
    if (onModeChange)
        onModeChange(stereoPanMode);
}

void PanKnob::showShape(bool stereoPan, double w)
{
    // Rejects the whole call, the mode included, before anything is stored.
    if (std::isnan(w))
        return;
    const double width = juce::jlimit(0.0, 100.0, (double) std::round(w));
    if (stereoPan == stereoPanMode && width == widthPercent)
        return;
    stereoPanMode = stereoPan;
    widthPercent = width;
    repaint();
}

void PanKnob::stereoEdges(float& left, float& right) const noexcept
{
    ChannelEngine::stereoEdges(pan, widthPercent, left, right);
}

void PanKnob::setKnobArea(int height, int gap)
{
    if (height == knobAreaHeight && gap == knobAreaGap)
        return;
    knobAreaHeight = height;
    knobAreaGap = gap;
    repaint();
}

int PanKnob::knobSide() const noexcept
{
    // The owner's area counts only in the knob display. Otherwise 16 pixels of the height are left
    // for the value text: a control 60 wide and 68 high gives min(52, 60) = 52. The outer jmax
    // keeps a very small control from getting a negative side.
    const bool ownArea = !shownAsSlider() && knobAreaHeight > 0;
    return juce::jmax(0, juce::jmin(ownArea ? knobAreaHeight : getHeight() - 16, getWidth()));
}

juce::String PanKnob::valueText(float value)
{
    if (std::abs(value) < 0.05f)
        return "0";
    return juce::String(value < 0.0f ? "L" : "R") + juce::String(juce::roundToInt(std::abs(value)));
}

void PanKnob::paint(juce::Graphics& g)
{
    const int k = knobSide();
    // Scale relative to a side of 52 pixels, where the knob radius is 24; a side of 26 gives 0.5
    // and a radius of 12.
    const float f = (float) k / 52.0f;
    const int area = juce::jmin(getHeight(), juce::roundToInt(f * 52.0f));
    if (shownAsSlider())
        paintSliderDisplay(g, area);
    else
        paintKnobDisplay(g, area, f);

    // showValueEditor repeats this gap so that the editor lies over the text drawn here; change
    // both together.
    const int gap = !shownAsSlider() && knobAreaHeight > 0 ? knobAreaGap : 0;
    const auto band =
        juce::Rectangle<int>(0, area + gap, getWidth(), juce::jmax(0, getHeight() - area - gap));
    if (band.getHeight() <= 0)
        return;
    g.setFont(TessaroLookAndFeel::uiFont("Semibold", 9.5f));
    g.setColour(Theme::textNormal);
    // The two edge values join the centred position only when the control is wider than 69 pixels;
    // all three share one line of text.
    if (stereoPanMode && !shownAsSlider() && getWidth() > 69)
    {
        float left = 0.0f, right = 0.0f;
        stereoEdges(left, right);
        const auto inset = band.reduced(1, 0);
        g.drawText(valueText(left), inset, juce::Justification::centredLeft, false);
        g.drawText(valueText(right), inset, juce::Justification::centredRight, false);
    }
    g.drawText(valueText((float) pan), band, juce::Justification::centred, false);
}

void PanKnob::paintKnobDisplay(juce::Graphics& g, int area, float f)
{
    const float radius = 24.0f * f;
    // Too small to draw: a radius under 3 means a side under 6.5 pixels.
    if (radius < 3.0f)
        return;
    // In radians, about 150 degrees to each side of the top. The position is passed as a fraction
    // of that sweep: -100 gives 0, the centre 0.5, and 50 gives 0.75.
    constexpr float sweep = 2.617994f;
    TessaroLookAndFeel::paintKnob(g, (float) getWidth() / 2.0f, (float) area / 2.0f, radius, -sweep, sweep,
                                  (float) (pan + 100.0) / 200.0f, 0.5f, Theme::knobArc, isEnabled(), false,
                                  false);
}

void PanKnob::paintSliderDisplay(juce::Graphics& g, int area)
{
    if (area <= 0)
        return;
    // Mixes a colour towards white, keeping the given share of its distance from white: 100 with
    // keep 0.8 becomes 255 - 155 * 0.8 = 131. The result is opaque, since only red, green and blue
    // are carried over.
    auto lightened = [](juce::Colour c, float keep)
    {
        auto up = [keep](juce::uint8 v)
        { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - v) * keep); };
        return juce::Colour(up(c.getRed()), up(c.getGreen()), up(c.getBlue()));
    };
    const float cy = (float) area / 2.0f, track = (float) juce::jmax(getWidth() - 14, 10);
    const float tall = juce::jmin(0.7f * (float) area, 18.0f);
    // The same mapping as xOfValue, with 7 pixels free at each end. The two must agree, or handles
    // would be drawn away from where mouseDown looks for them. At a width of 114 the track is 100
    // long and position 50 lies at x = 82.
    auto xOf = [track](float v) { return (v + 100.0f) / 200.0f * track + 7.0f; };

    g.setColour(lightened(Theme::knobTrack, 0.8f));
    g.fillRoundedRectangle(7.0f, cy - 2.0f, track, 4.0f, 2.0f);
    g.setColour(Theme::textDim.withAlpha((juce::uint8) 0xb2));
    g.fillRect(7.0f + track / 2.0f, cy - 7.0f, 1.0f, 14.0f);

    float left = 0.0f, right = 0.0f;
    if (stereoPanMode)
        stereoEdges(left, right);
    // In Stereo Pan the bar spans the two edges; in Balance it runs from the centre to the
    // position, and min and max put its ends in order when the position is on the left.
    const float from = stereoPanMode ? xOf(left) : juce::jmin(xOf(0.0f), xOf((float) pan));
    const float to = stereoPanMode ? xOf(right) : juce::jmax(xOf(0.0f), xOf((float) pan));
    g.setColour(lightened(Theme::knobArc, 0.7407407f).withAlpha((juce::uint8) 0xe6));
    // At least one pixel wide, so the bar does not vanish at the centre or at width 0.
    g.fillRoundedRectangle(from, cy - 3.0f, juce::jmax(1.0f, to - from), 6.0f, 3.0f);

    g.setColour(juce::Colours::white);
    if (!stereoPanMode)
    {
        g.fillRoundedRectangle(xOf((float) pan) - 1.0f, cy - tall / 2.0f, 2.0f, tall, 1.0f);
        return;
    }
    // Each edge gets a handle in two halves with 4 pixels free above and below the track's middle,
    // the zone where mouseDown takes the whole range instead. With an area of 52, tall is 18 and
    // each half is 5 high; in a very low area the halves shrink to 0.
    for (const float edge : {left, right})
    {
        const float x = xOf(edge) - 1.0f;
        g.fillRoundedRectangle(x, cy - tall / 2.0f, 2.0f, juce::jmax(0.0f, tall / 2.0f - 4.0f), 1.0f);
        g.fillRoundedRectangle(x, cy + 4.0f, 2.0f, juce::jmax(0.0f, tall / 2.0f - 4.0f), 1.0f);
    }
}

juce::String PanKnob::spokenValue(double v)
{
    if (std::abs(v) < 0.5)
        return Lang::tr("Center");
    return Lang::tr(v < 0.0 ? "Left " : "Right ") + juce::String((int) std::nearbyint(std::abs(v)));
}

std::unique_ptr<juce::AccessibilityHandler> PanKnob::createAccessibilityHandler()
{
    struct ValueIf : public juce::AccessibilityValueInterface
    {
        // The interface keeps a plain reference, which holds because the component owns its
        // accessibility handler.
        explicit ValueIf(PanKnob& k) : knob(k) {}
        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return knob.pan; }
        juce::String getCurrentValueAsString() const override { return spokenValue(knob.pan); }
        void setValue(double v) override { knob.setPan(juce::jlimit(-100.0, 100.0, v)); }
        void setValueAsString(const juce::String& text) override
        {
            // A text without any digit is ignored, since getDoubleValue would read it as 0 and
            // move the control to the centre.
            const auto t = text.trim();
            if (t.containsAnyOf("0123456789"))
                setValue(t.getDoubleValue());
        }
        AccessibleValueRange getRange() const override { return {{-100.0, 100.0}, 1.0}; }

        PanKnob& knob;
    };
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces{std::make_unique<ValueIf>(*this)});
}

// User actions ---------------------------------------------------------------------------------------

template <typename Change> void PanKnob::byUser(Change&& change)
{
    // Differences are taken from the stored values, so they show what really changed after
    // clamping: from 95, a request for 110 reports +5. The setters have already called onPanChange
    // by then, and both values are final before the width difference and then the pan difference
    // go out. Nothing is sent for an unchanged value.
    const double panBefore = pan, widthBefore = widthPercent;
    change();
    if (widthPercent != widthBefore && onWidthDelta)
        onWidthDelta((float) (widthPercent - widthBefore));
    if (pan != panBefore && onPanDelta)
        onPanDelta((float) (pan - panBefore));
}

float PanKnob::trackWidth() const noexcept
{
    // The minimum of 10 also keeps the division in valueOfX away from zero on a very narrow
    // control.
    return (float) juce::jmax(getWidth() - 14, 10);
}

float PanKnob::xOfValue(float v) const noexcept
{
    return (v + 100.0f) / 200.0f * trackWidth() + 7.0f;
}

float PanKnob::valueOfX(float x) const noexcept
{
    // The inverse of xOfValue, clamped, so a pointer beyond the ends of the track gives -100 or
    // 100.
    return juce::jlimit(-100.0f, 100.0f, (x - 7.0f) / trackWidth() * 200.0f - 100.0f);
}

void PanKnob::mouseDown(const juce::MouseEvent& e)
{
    // Returns before the gesture begins and before any drag state is touched.
    if (e.mods.isPopupMenu())
    {
        showModeMenu();
        return;
    }
    gesture.begin();
    dragStartX = e.x;
    dragStartY = e.y;
    dragStartPan = pan;
    dragStartWidth = widthPercent;
    dragAxis = 0;
    sliderPart = 0;
    sliderAxis = 0;
    fineDrag = e.mods.isCtrlDown();

    const int k = knobSide();
    // Only a first press in the slider's area grabs a part. The second press of a double-click and
    // a press on the value text leave sliderPart at 0, which sends a later drag to dragKnob.
    if (shownAsSlider() && e.getNumberOfClicks() == 1 && e.y < k)
    {
        anchorX = e.position.x;
        if (!stereoPanMode)
        {
            // The position jumps to the click at once.
            sliderPart = 4;
            dragSlider(e);
            return;
        }
        // The edges at the press stay fixed for the whole drag; dragSlider computes from them
        // rather than from the last step, so rounding does not add up.
        stereoEdges(leftEdge, rightEdge);
        const float x = e.position.x;
        const float toLeft = std::abs(x - xOfValue(leftEdge)), toRight = std::abs(x - xOfValue(rightEdge));
        const float centreLine = (float) juce::jmin(getHeight(), k) / 2.0f;
        // Above or below the track's middle a handle is grabbed; on the line itself the whole range.
        if (std::abs((float) e.y - centreLine) > 4.0f && juce::jmin(toLeft, toRight) <= 7.0f)
        {
            // A tie goes to the left edge, as when width 0 puts both handles on one spot.
            sliderPart = toLeft <= toRight ? 1 : 2;
            return;
        }
        sliderPart = 3;
        // A press outside the range first moves the position to the pointer; the edges are then
        // read again so that the drag continues from the moved range.
        if (x < xOfValue(leftEdge) || x > xOfValue(rightEdge))
        {
            byUser([&] { setPan(snapPan(valueOfX(x))); });
            stereoEdges(leftEdge, rightEdge);
        }
        return;
    }
    if (e.getNumberOfClicks() >= 3 && e.y < k)
    {
        // These calls bypass byUser on purpose of the report: the owner hears one onReset(true)
        // instead of differences.
        setPan(0.0);
        if (stereoPanMode)
            setWidth(100.0);
        if (onReset)
            onReset(true);
    }
}

void PanKnob::mouseDrag(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (sliderPart != 0)
        dragSlider(e);
    else
        dragKnob(e);
}

void PanKnob::dragKnob(const juce::MouseEvent& e)
{
    // Without a new start, switching the factor would make the value leap: 50 pixels count as 40
    // steps normally but as 4 with Control.
    if (e.mods.isCtrlDown() != fineDrag)
    {
        // Control pressed or let go mid-drag: the movement counts afresh from here.
        fineDrag = e.mods.isCtrlDown();
        dragStartX = e.x;
        dragStartY = e.y;
        dragStartPan = pan;
        dragStartWidth = widthPercent;
    }
    const int dx = e.x - dragStartX, dy = e.y - dragStartY;
    const double factor = fineDrag ? 0.08 : 0.8;
    if (dragAxis == 0)
    {
        // Small movements wait until the axis is clear. The start point is not moved, so the
        // waiting pixels still count: the first step at 3 pixels is 2.4 before snapping.
        if (std::abs(dx) < 3 && std::abs(dy) < 3)
            return;
        // The axis then holds until release. A tie goes to the position, and Balance always takes
        // the position, whichever way the pointer moves.
        dragAxis = std::abs(dx) >= std::abs(dy) || !stereoPanMode ? 1 : 2;
    }
    byUser(
        [&]
        {
            // Always the start plus the total distance, never the last value plus a step. Moving
            // right raises the position, moving down widens.
            if (dragAxis == 1)
                setPan(snapPan(dragStartPan + dx * factor));
            else
                setWidth(snapWidth(dragStartWidth + dy * factor));
        });
}

void PanKnob::dragSlider(const juce::MouseEvent& e)
{
    const bool fine = e.mods.isCtrlDown();
    const float dxFromAnchor = e.position.x - anchorX;
    const int dy = e.y - dragStartY;
    // Until one direction exceeds 3 pixels the axis stays 0, which is handled like the horizontal
    // one, so position and edges follow the pointer at once. Only Stereo Pan can choose the width
    // axis.
    if (sliderAxis == 0 && (std::abs(dxFromAnchor) > 3.0f || std::abs(dy) > 3))
        sliderAxis = stereoPanMode && std::abs((float) dy) > std::abs(dxFromAnchor) ? 2 : 1;

    byUser(
        [&]
        {
            if (sliderAxis == 2)
            {
                setWidth(snapWidth(dragStartWidth + dy * (fine ? 0.08 : 0.8)));
                return;
            }
            // With Control the distance from the press counts a tenth: 30 pixels act as 3.
            const float x = fine ? anchorX + dxFromAnchor * 0.1f : e.position.x;
            const double p = snapPan(valueOfX(x));
            if (sliderPart == 4)
            {
                setPan(p);
            }
            else if (sliderPart == 3)
            {
                // Both values lie within -100..100, so their difference can reach 200 either way.
                const double shift = KnobSteps::snap(valueOfX(x) - valueOfX(anchorX), -200.0, 200.0, 1.0);
                double c = juce::jlimit(-100.0, 100.0, (leftEdge + rightEdge) / 2.0 + shift);
                // Once the range reaches an end, the position goes fully to that end: at width 40,
                // a centre of 59 stays, while 60 becomes 100. Full width is left out because there
                // every centre meets one of the two tests.
                if (widthPercent < 99.99)
                    c = c - widthPercent <= -100.0 ? -100.0 : c + widthPercent >= 100.0 ? 100.0 : c;
                setPan(c);
            }
            else
            {
                // The other edge stays where it was at the press; the grabbed one stops at it.
                const double other = sliderPart == 1 ? rightEdge : leftEdge;
                const double edge = sliderPart == 1 ? juce::jmin(p, other) : juce::jmax(p, other);
                // Width is half the distance between the edges and the position is their middle.
                // With edges of -100 and 100 at the press, dragging the left one to -40 gives
                // width 70 and position 30. Both setters run inside one byUser call, so each
                // difference is reported once.
                setWidth(snapWidth(std::abs(edge - other) / 2.0));
                setPan(snapPan((edge + other) / 2.0));
            }
        });
}

void PanKnob::mouseUp(const juce::MouseEvent&)
{
    sliderPart = 0;
    sliderAxis = 0;
    dragAxis = 0;
    repaint();
    gesture.end();
}

void PanKnob::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Below the knob or slider lies the value text, where a double-click edits; above it the
    // position is centred and the width kept.
    if (e.y >= knobSide())
    {
        showValueEditor();
        return;
    }
    setPan(0.0);
    if (onReset)
        onReset(false);
}

void PanKnob::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int k = juce::jmax(0, juce::jmin(getHeight() - 16, getWidth()));
    const bool overArea = e.y < k, shift = e.mods.isShiftDown();
    float delta = wheel.deltaY;
    // Some systems turn a vertical wheel into a horizontal one while Shift is held, so the other
    // axis is read when the vertical one is empty.
    if (overArea && shift && delta == 0.0f)
        delta = wheel.deltaX;
    // The passing time is kept in the shared display, so an event one knob let through also holds
    // back its neighbours. Every further event passed on renews the 250 ms; Shift over the knob
    // area overrides the wait.
    const double now = display.clockMs ? display.clockMs() : juce::Time::getMillisecondCounterHiRes();
    // The rest of a scroll gesture of the mixer is not caught by a knob of it on its way.
    const bool scrolling =
        !(overArea && shift) && (wheel.isInertial || now - display.lastPassedWheelMs < 250.0);
    // Over the knob area a plain wheel goes to the parent; the position moves with Shift there, or
    // with the wheel over the value text.
    if ((overArea && !shift) || delta == 0.0f || scrolling)
    {
        display.lastPassedWheelMs = now;
        juce::Component::mouseWheelMove(e, wheel);
        return;
    }
    if (wheel.isSmooth)
    {
        // Smooth devices send many tiny deltas. They are summed until they reach 0.12 and then
        // make one step: three events of 0.05 move the position once.
        wheelAccumulator += delta;
        if (std::abs(wheelAccumulator) < 0.12f)
            return;
        delta = wheelAccumulator;
        wheelAccumulator = 0.0f;
    }
    // Only the sign of the delta counts from here, so a large delta still makes one step. A
    // positive delta lowers the position unless the user preference reverses it.
    double direction = delta > 0.0f ? -1.0 : 1.0;
    if (UserPreferences::at(*this).reverseWheel)
        direction = -direction;
    const double step = e.mods.isCtrlDown() ? 1.0 : 4.0;
    gesture.around(
        [&] { byUser([&] { setPan(KnobSteps::stepValue(pan, direction * step, -100.0, 100.0, 1.0)); }); });
}

bool PanKnob::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const auto mods = key.getModifiers();
    double step = 0.0;
    // Handled before the modifiers are looked at, so Home centres with any of them held.
    if (code == juce::KeyPress::homeKey)
    {
        byUser([this] { setPan(0.0); });
        return true;
    }
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        // Control with Left or Right belongs to the mixer.
        if (mods.isCtrlDown())
            return false;
        step = code == juce::KeyPress::rightKey ? 1.0 : -1.0;
    }
    else if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        step = code == juce::KeyPress::upKey ? 1.0 : -1.0;
    }
    else
    {
        // Returning false lets JUCE offer the key to the parent components.
        return false;
    }
    // Control cancels the enlargement by Shift; since Left and Right with Control have already
    // returned, this concerns Up and Down.
    if (mods.isShiftDown() && !mods.isCtrlDown())
        step *= 10.0;
    byUser([&] { setPan(KnobSteps::stepValue(pan, step, -100.0, 100.0, 1.0)); });
    return true;
}

// The value editor ------------------------------------------------------------------------------------

void PanKnob::showValueEditor()
{
    const int k = knobSide();
    const int gap = !shownAsSlider() && knobAreaHeight > 0 ? knobAreaGap : 0;
    auto& e = editor.get();
    e.setBounds(2, k + gap, juce::jmax(0, getWidth() - 4), juce::jmax(0, getHeight() - k - gap));
    // The text is in the form parseValueText reads back, so committing it untouched leaves the
    // position alone: "L30" becomes -30 again.
    e.setText(valueText((float) pan), false);
    e.setVisible(true);
    // Comes after setVisible, because a component that is not showing cannot take the focus.
    e.grabKeyboardFocus();
    e.selectAll();
}

std::optional<double> PanKnob::parseValueText(const juce::String& text)
{
    // Upper case lets "l30" and "centre" match. The centre words and the L and R prefixes are
    // tested before the digits, and a plain signed number such as "-30" is what remains.
    const auto t = text.trim().toUpperCase();
    if (t.isEmpty())
        return std::nullopt;
    if (t == "C" || t == "CENTER" || t == "CENTRE")
        return 0.0;
    if (t.startsWith("L"))
        return -t.substring(1).trim().getDoubleValue();
    if (t.startsWith("R"))
        return t.substring(1).trim().getDoubleValue();
    if (!t.containsAnyOf("0123456789"))
        return std::nullopt;
    // The number the text starts with; a text that starts otherwise counts as 0.
    return t.getDoubleValue();
}

void PanKnob::commitValueEditor(bool apply)
{
    // Return, Escape and a loss of focus all lead here, so a call that comes after the editor has
    // closed must do nothing.
    if (!editor.isOpen())
        return;
    // The text has to be taken before the editor closes, since get() afterwards would make a new
    // one.
    const auto text = editor.get().getText();
    editor.close();
    if (!apply)
        return;
    if (const auto value = parseValueText(text))
        byUser([&] { setPan(snapPan(*value)); });
}

// The mode menu ---------------------------------------------------------------------------------------

juce::PopupMenu PanKnob::modeMenu() const
{
    // Built anew on each call, so ticks and enabled items show the present state. The width reset
    // can be chosen only in Stereo Pan.
    juce::PopupMenu menu;
    menu.addSectionHeader(Lang::tr("Pan Mode"));
    menu.addItem(balanceItem, Lang::tr("Balance"), true, !stereoPanMode);
    menu.addItem(stereoPanItem, Lang::tr("Stereo Pan"), true, stereoPanMode);
    menu.addSeparator();
    menu.addItem(resetPanItem, Lang::tr("Reset Pan (Center)"));
    menu.addItem(resetWidthItem, Lang::tr("Reset Width (100%)"), stereoPanMode);
    menu.addSeparator();
    menu.addItem(sliderItem, Lang::tr("Pan as Slider"), true, shownAsSlider());
    if (addMenuItems)
    {
        menu.addSeparator();
        addMenuItems(menu);
    }
    return menu;
}

void PanKnob::showModeMenu()
{
    // The menu runs asynchronously and the control may be deleted while it is open; the safe
    // pointer then turns null and the result is dropped.
    juce::Component::SafePointer<PanKnob> weak(this);
    modeMenu().showMenuAsync(juce::PopupMenu::Options().withTargetComponent(this).withStandardItemHeight(
                                 TessaroLookAndFeel::bigMenuItemHeight()),
                             [weak](int result)
                             {
                                 if (weak != nullptr && result != 0)
                                     weak->modeMenuResult(result);
                             });
}

void PanKnob::modeMenuResult(int id)
{
    switch (id)
    {
        case balanceItem:
        case stereoPanItem:
            // Choosing the mode already set changes nothing, but it is still announced and still
            // reported through onMenuAction.
            setStereoPanMode(id == stereoPanItem);
            announce(*this, Lang::tr(id == stereoPanItem ? "Stereo Pan" : "Balance"));
            break;
        case resetPanItem:
            setPan(0.0);
            break;
        case resetWidthItem:
            setWidth(100.0);
            break;
        case sliderItem:
            // The announcement below reads the display after this call, so it names the new one
            // only if the owner's handler switches before it returns.
            if (onDisplayChoice)
                onDisplayChoice(!shownAsSlider());
            else
                setShownAsSlider(!shownAsSlider());
            announce(*this, Lang::tr(shownAsSlider() ? "Pan shown as a slider" : "Pan shown as a knob"));
            return;
        default:
            if (id >= firstOwnerItem && onMenuItem)
                onMenuItem(id);
            return;
    }
    // Reached only by the two modes and the two resets; the resets are told to the owner by this
    // id, not as differences.
    if (onMenuAction)
        onMenuAction(id);
}
