/*
 * Draws the undo arrow as a path in a unit square, turns it into a filled outline and scales it
 * into the middle of the button, flipped for redo. Painting lays that outline over the
 * look-and-feel's button face and builds it anew each time, so it follows the button's present
 * size.
 */
#include "docks/UndoRedoButton.h"

#include "app/Lang.h"
#include "app/Theme.h"

UndoRedoButton::UndoRedoButton(bool redo) : juce::Button(Lang::tr(redo ? "Redo" : "Undo")), isRedo(redo)
{
    // The translated name also serves as the title that screen readers announce.
    setTitle(getName());
}

juce::Path UndoRedoButton::iconFor(juce::Rectangle<float> bounds, bool mirrored)
{
    juce::Path shaft;
    shaft.startNewSubPath(0.22f, 0.36f);
    shaft.lineTo(0.6f, 0.36f);
    shaft.cubicTo(0.88f, 0.36f, 0.88f, 0.72f, 0.6f, 0.72f);
    shaft.lineTo(0.36f, 0.72f);
    juce::Path head;
    head.startNewSubPath(0.36f, 0.2f);
    head.lineTo(0.2f, 0.36f);
    head.lineTo(0.36f, 0.52f);

    // Stroking happens in unit coordinates, so the line width of 0.1 grows with the icon.
    const juce::PathStrokeType stroke(0.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path outline;
    stroke.createStrokedPath(outline, shaft);
    juce::Path headOutline;
    stroke.createStrokedPath(headOutline, head);
    outline.addPath(headOutline);

    // Bounds of 40 by 30 give f = 22.2, ox = 8.9 and oy = 3.9.
    const float f = juce::jmin(bounds.getWidth(), bounds.getHeight()) * 0.74f;
    const float ox = bounds.getX() + (bounds.getWidth() - f) / 2.0f;
    const float oy = bounds.getY() + (bounds.getHeight() - f) / 2.0f;
    // The mirror negates x and shifts by one icon width: in those bounds the tip at 0.2 lands at
    // 13.34, or at 26.66 when mirrored.
    auto map = mirrored ? juce::AffineTransform(-f, 0.0f, ox + f, 0.0f, f, oy)
                        : juce::AffineTransform(f, 0.0f, ox, 0.0f, f, oy);
    outline.applyTransform(map);
    return outline;
}

void UndoRedoButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    getLookAndFeel().drawButtonBackground(g, *this, findColour(juce::TextButton::buttonColourId),
                                          enabled && highlighted, enabled && down);
    // isEnabled is already false when a parent is disabled.
    juce::Colour colour = Theme::textNormal;
    // Disabled outranks pressed; hovering changes only the face.
    if (!enabled)
        colour = Theme::textDim.withAlpha((juce::uint8) 0x73);
    else if (down)
        colour = Theme::textBright;
    g.setColour(colour);
    g.fillPath(iconFor(getLocalBounds().toFloat(), isRedo));
}
