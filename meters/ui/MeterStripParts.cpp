/*
 * Supplies the shared pieces of the strip: a face painted once and then copied, text keys for
 * channels, a drag handle and a fold bar. The two controls hold no sizes and take no decisions.
 * They turn mouse, keyboard and accessibility input into callbacks, and the owner applies the
 * change and, for the fold bar, mirrors it back through setFolded. Callbacks may be left empty, as
 * each is tested before its call.
 */
#include "meters/ui/MeterStripParts.h"

#include "app/Lang.h"
#include "meters/MeterSuitePaint.h"
#include "strip/ChannelStrip.h"

namespace MeterStripUi
{
namespace
{
// Keys with a modifier are refused, so that shortcuts built on arrows, Return or Space travel on
// to other components.
bool plainKey(const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return !mods.isShiftDown() && !mods.isCtrlDown() && !mods.isAltDown() && !mods.isCommandDown();
}
} // namespace

void paintFace(juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    if (area.isEmpty())
        return;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1b1c21), 0.0f, area.getY(),
                                           juce::Colour(0xff111215), 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
    g.setColour(juce::Colour(0xff2b2d33));
    // Half a pixel inwards puts the 1 px outline wholly inside the area, on whole pixels when the
    // area has whole coordinates.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
    // The highlight runs between the rounded corners: with a corner of 7 and a width of 100 it is
    // 86 px long. A face no wider than its two corners has no room for it.
    if (area.getWidth() > 2.0f * corner)
    {
        // The cast selects the overload that takes alpha as a byte; 0x12 is 18 of 255.
        g.setColour(juce::Colours::white.withAlpha((juce::uint8) 0x12));
        g.fillRect(area.getX() + corner, std::floor(area.getY() + 1.0f), area.getWidth() - 2.0f * corner,
                   1.0f);
    }
}

void FacePicture::draw(juce::Graphics& g, juce::Rectangle<int> area, float corner, juce::Colour background)
{
    if (area.isEmpty())
        return;
    // Only size, corner and background count, so a face that merely moves reuses its picture. The
    // first call finds no valid picture and makes one.
    if (!picture.isValid() || area.getWidth() != madeFor.getWidth() ||
        area.getHeight() != madeFor.getHeight() || corner != madeCorner || background != madeOn)
    {
        // The picture has no alpha and is not cleared, so `fillAll` must come first: it also gives
        // the pixels outside the rounded corners their colour.
        picture = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Graphics pg(picture);
        pg.fillAll(background);
        // Painted from the origin, since the position is applied only when the picture is copied.
        paintFace(pg, area.withZeroOrigin().toFloat(), corner);
        madeFor = area;
        madeCorner = corner;
        madeOn = background;
    }
    g.drawImageAt(picture, area.getX(), area.getY());
}

juce::String channelKey(ChannelKey channel)
{
    return juce::String(channel.first) + ":" + juce::String(channel.second);
}

juce::String channelKey(const ChannelStrip& strip)
{
    // The enum value of the type becomes part of the stored text, so renumbering the types would
    // change which channel a stored key means.
    return channelKey(ChannelKey{(int) strip.getType(), strip.getNumber()});
}

SplitGrab::SplitGrab(const juce::String& title, bool width) : widthMode(width)
{
    setMouseCursor(widthMode ? juce::MouseCursor::LeftRightResizeCursor
                             : juce::MouseCursor::UpDownResizeCursor);
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setTitle(title);
    if (widthMode)
    {
        setDescription(
            Lang::tr("Drag left or right, or use the Left and Right arrow keys, to change the width; "
                     "double-click = the size it had at first"));
        setTooltip(Lang::tr("Drag to change the width (double-click = the size it had at first)"));
    }
    else
    {
        setDescription(Lang::tr("Drag up or down, or use the Up and Down arrow keys, to change the height; "
                                "double-click = the size it had at first"));
        setTooltip(Lang::tr("Drag to change the height (double-click = the size it had at first)"));
    }
}

// Screen coordinates, because the handle moves along with the size it changes; a position relative
// to the handle would shift under the drag.
int SplitGrab::screenCoordinate(const juce::MouseEvent& e) const
{
    const auto p = e.getScreenPosition();
    return widthMode ? p.x : p.y;
}

void SplitGrab::paint(juce::Graphics& g)
{
    const auto pill = juce::Rectangle<float>(widthMode ? 3.0f : 44.0f, widthMode ? 44.0f : 3.0f)
                          .withCentre(getLocalBounds().toFloat().getCentre());
    const bool over = isMouseOverOrDragging();
    // Keyboard focus outranks the mouse in the choice of colour.
    g.setColour(juce::Colour(hasKeyboardFocus(false) ? 0xffe8963a : over ? 0xff8a8f98 : 0xff4a4e55));
    g.fillRoundedRectangle(pill, 1.5f);
}

void SplitGrab::mouseDown(const juce::MouseEvent& e)
{
    pressPosition = screenCoordinate(e);
    if (onDragStart)
        onDragStart();
}

void SplitGrab::mouseDrag(const juce::MouseEvent& e)
{
    // Reports the whole distance since the press, not the step since the last event: pressed at
    // 500, positions 530 and 535 give 30 and 35. The owner therefore adds it to the size noted in
    // onDragStart.
    if (onDrag)
        onDrag(screenCoordinate(e) - pressPosition);
}

void SplitGrab::mouseUp(const juce::MouseEvent&)
{
    if (onDragEnd)
        onDragEnd();
}

void SplitGrab::mouseDoubleClick(const juce::MouseEvent&)
{
    if (onReset)
        onReset();
    // A reset finishes like a drag, so an owner that acts on the end of a change hears of this one
    // too.
    if (onDragEnd)
        onDragEnd();
}

bool SplitGrab::keyPressed(const juce::KeyPress& key)
{
    if (!plainKey(key))
        return false;
    const int code = key.getKeyCode();
    int step = 0;
    // The signs match the drag: left and up are negative, right and down positive. An arrow across
    // the handle's direction gives 0 and is passed on.
    if (widthMode)
        step = code == juce::KeyPress::leftKey ? -20 : code == juce::KeyPress::rightKey ? 20 : 0;
    else
        step = code == juce::KeyPress::upKey ? -20 : code == juce::KeyPress::downKey ? 20 : 0;
    if (step == 0)
        return false;
    // One key press is a complete small drag, start, step and end, so the owner can handle both
    // alike.
    if (onDragStart)
        onDragStart();
    if (onStep)
        onStep(step);
    if (onDragEnd)
        onDragEnd();
    return true;
}

FoldBar::FoldBar()
{
    setWantsKeyboardFocus(true);
    setMouseClickGrabsKeyboardFocus(false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
    // Sets the first title and tooltip; the owner corrects the state later if the columns start
    // folded.
    setFolded(false);
}

void FoldBar::setFolded(bool b)
{
    folded = b;
    setTitle(Lang::tr(folded ? "Channel meters, folded" : "Fold the channel meters"));
    setTooltip(Lang::tr(folded ? "Click to show the channel meters" : "Click to fold the channel meters up"));
    repaint();
}

void FoldBar::paint(juce::Graphics& g)
{
    MeterSuitePaint::sectionHeader(g, getLocalBounds().toFloat(), Lang::tr("CHANNEL METERS"), !folded);
}

void FoldBar::mouseUp(const juce::MouseEvent& e)
{
    // Counts as a click only when the button is released over the bar, so dragging off it cancels.
    // `folded` is left alone here, as the owner may refuse.
    if (!e.mods.isRightButtonDown() && getLocalBounds().contains(e.getPosition()) && onClick)
        onClick();
}

bool FoldBar::keyPressed(const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    if (plainKey(key) && (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey))
    {
        if (onClick)
            onClick();
        return true;
    }
    return false;
}

// The bar is a plain component with a painted header; this presents it to screen readers as a
// button whose press does what a click does.
std::unique_ptr<juce::AccessibilityHandler> FoldBar::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::button,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::press,
                                               [this]
                                               {
                                                   if (onClick)
                                                       onClick();
                                               }));
}
} // namespace MeterStripUi
