/*
 * Draws a transport button whose symbol depends on its kind, and keeps its lit state. Lighting a
 * record button starts a timer that flips the blink phase and repaints; the other kinds show their
 * state without a timer.
 */
#include "docks/TransportButton.h"

#include "app/Theme.h"

namespace RetroUi
{
namespace
{
juce::Colour at(juce::Colour c, float alpha)
{
    // Replaces the colour's own alpha instead of scaling it; 0.35 becomes 89 of 255.
    return c.withAlpha((juce::uint8) juce::jlimit(0, 255, juce::roundToInt(alpha * 255.0f)));
}

// (x, y) is the middle of the triangle's box and s half its side, so the shape spans 2s each way.
void triangle(juce::Graphics& g, float x, float y, float s, bool pointsRight)
{
    juce::Path p;
    if (pointsRight)
        p.addTriangle(x - s, y - s, x - s, y + s, x + s, y);
    else
        p.addTriangle(x + s, y - s, x + s, y + s, x - s, y);
    g.fillPath(p);
}
} // namespace

TransportButton::TransportButton(int k, const juce::String& name) : juce::Button(name), kind(k)
{
    setTitle(name);
    setWantsKeyboardFocus(true);
    // The button can be reached by keyboard, but a click leaves the focus where it was.
    setMouseClickGrabsKeyboardFocus(false);
}

TransportButton::~TransportButton()
{
    stopTimer();
}

void TransportButton::setActive(bool active)
{
    // Repeating the current state must not restart the blink, so callers may set it as often as
    // they like.
    if (lit == active)
        return;
    lit = active;
    // Each change starts in the bright phase, so a newly lit record button shows at once rather
    // than after the first tick.
    blinkOn = true;
    if (kind == record)
    {
        if (lit)
            startTimer(blinkMs);
        else
            stopTimer();
    }
    repaint();
}

void TransportButton::timerCallback()
{
    blinkOn = !blinkOn;
    repaint();
}

void TransportButton::mouseDown(const juce::MouseEvent& e)
{
    // A handled right press never reaches the base class, so it neither shows the button as down
    // nor triggers its click. Without a hook it is treated like any other press.
    if (e.mods.isRightButtonDown() && onRightClick)
    {
        onRightClick();
        return;
    }
    juce::Button::mouseDown(e);
}

void TransportButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const float w1 = (float) juce::jmax(getWidth() - 1, 0), h1 = (float) juce::jmax(getHeight() - 1, 0);
    const bool enabled = isEnabled();
    g.setColour(down ? Theme::buttonDown : highlighted && enabled ? Theme::buttonHover : Theme::buttonBg);
    g.fillRoundedRectangle(0.5f, 0.5f, w1, h1, 4.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(0.5f, 0.5f, w1, h1, 4.0f, 1.0f);

    // The symbol scales with the shorter side: a 31 by 25 button gives w1 30, h1 24 and r 6.72.
    const float r = juce::jmin(w1, h1) * 0.28f;
    const float cx = w1 * 0.5f + 0.5f, cy = h1 * 0.5f + 0.5f;
    const float a = enabled ? 1.0f : 0.35f;
    switch (kind)
    {
        case record:
        {
            // Unlit is a steady 0.55, lit swings between full and 0.18; a disabled button scales
            // all three by 0.35.
            const float alpha = !lit ? a * 0.55f : blinkOn ? a : a * 0.18f;
            g.setColour(at(Theme::muteRed, alpha));
            g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
            if (lit && blinkOn)
            {
                g.setColour(Theme::muteRed.withAlpha((juce::uint8) 0x73));
                g.drawEllipse(cx - r - 2.0f, cy - r - 2.0f, 2.0f * r + 4.0f, 2.0f * r + 4.0f, 1.2f);
            }
            break;
        }
        case play:
            g.setColour(at(lit ? Theme::meterGreen : Theme::textNormal, a));
            triangle(g, cx + 0.5f, cy, r, true);
            break;
        case stop:
            g.setColour(at(Theme::textNormal, a));
            g.fillRect(cx - 0.9f * r, cy - 0.9f * r, 1.8f * r, 1.8f * r);
            break;
        default:
            g.setColour(at(Theme::textNormal, a));
            // The two triangles overlap around the centre and together span 1.35 r to either side.
            // Any kind other than forward that lands here points left.
            triangle(g, cx - 0.55f * r, cy, 0.8f * r, kind == forward);
            triangle(g, cx + 0.55f * r, cy, 0.8f * r, kind == forward);
            break;
    }
}
} // namespace RetroUi
