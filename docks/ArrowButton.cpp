/*
 * Paints a small rounded button whose only content is a triangle. The fill is adjusted in steps,
 * first dimmed or normal, then hover, then press, so the effects add up and a dimmed button still
 * answers the pointer.
 */
#include "docks/ArrowButton.h"

#include "app/Theme.h"

namespace SideDocks
{
namespace
{
// Divides each channel's distance to white: with 1.2, a value of 55 becomes 255 - 200 / 1.2,
// rounded to 88. A divisor of 1 changes nothing, and alpha is kept.
juce::Colour towardsWhite(juce::Colour c, float divisor)
{
    auto lift = [divisor](juce::uint8 v)
    { return (juce::uint8) juce::roundToInt(255.0f - (255.0f - v) / divisor); };
    return juce::Colour(lift(c.getRed()), lift(c.getGreen()), lift(c.getBlue()), c.getAlpha());
}
} // namespace

ArrowButton::ArrowButton() : juce::Button({})
{
    // A click leaves the keyboard focus where it was.
    setMouseClickGrabsKeyboardFocus(false);
}

void ArrowButton::paintButton(juce::Graphics& g, bool highlighted, bool pressed)
{
    const float w1 = (float) juce::jmax(getWidth() - 1, 0), h1 = (float) juce::jmax(getHeight() - 1, 0);
    auto fill = Theme::sectionBg;
    if (dimmed)
        fill = juce::Colour((juce::uint8) juce::roundToInt(fill.getRed() / 1.35f),
                            (juce::uint8) juce::roundToInt(fill.getGreen() / 1.35f),
                            (juce::uint8) juce::roundToInt(fill.getBlue() / 1.35f), fill.getAlpha());
    else
        fill = towardsWhite(fill, 1.06f);
    if (highlighted)
        fill = towardsWhite(fill, 1.08f);
    if (pressed)
        fill = towardsWhite(fill, 1.2f);
    g.setColour(fill);
    g.fillRoundedRectangle(0.5f, 0.5f, w1, h1, 3.0f);
    auto border = Theme::sectionBorder;
    if (dimmed)
        border = border.withAlpha((juce::uint8) juce::roundToInt(border.getAlpha() / 2.0f));
    g.setColour(border);
    g.drawRoundedRectangle(0.5f, 0.5f, w1, h1, 3.0f, 1.0f);

    // A 20 by 20 button gives 19 * 0.22 = 4.18; the limits hold the arrow's size on very small or
    // large buttons.
    const float s = juce::jlimit(2.5f, 4.5f, juce::jmin(w1, h1) * 0.22f);
    const float cx = w1 * 0.5f + 0.5f, cy = h1 * 0.5f + 0.5f, a = 0.6f * s, b = 0.8f * s;
    juce::Path p;
    if (direction == left)
        p.addTriangle(cx + a, cy - s, cx + a, cy + s, cx - b, cy);
    else if (direction == right)
        p.addTriangle(cx - a, cy - s, cx - a, cy + s, cx + b, cy);
    else
        p.addTriangle(cx - s, cy - a, cx + s, cy - a, cx, cy + b);
    g.setColour(dimmed ? Theme::textDim.withAlpha((juce::uint8) 0x52) : Theme::textDim);
    g.fillPath(p);
}
} // namespace SideDocks
