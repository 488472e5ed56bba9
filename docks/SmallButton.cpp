/*
 * Paints the button's hover or press face first, then a single symbol or word over it in one dim
 * colour. One symbol is drawn as vector shapes, and any other text goes through the font.
 */
#include "docks/SmallButton.h"

#include "app/Theme.h"

namespace SideDocks
{
void SmallButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
    {
        // A press wins over hover: held down, the face has alpha 0.14 even though the pointer is
        // also over it.
        g.setColour(Theme::textNormal.withAlpha(down ? 0.14f : 0.08f));
        g.fillRoundedRectangle(1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 3.0f);
    }
    g.setColour(Theme::textDim);
    // The open-window symbol is missing from the usual Linux fonts: drawn as its two corner arrows.
    if (getButtonText() == juce::String(juce::CharPointer_UTF8("\xe2\xa4\xa2")))
    {
        const auto c = getLocalBounds().toFloat().getCentre();
        juce::Path arrows;
        arrows.startNewSubPath(c.x - 4.0f, c.y + 4.0f);
        arrows.lineTo(c.x + 4.0f, c.y - 4.0f);
        g.strokePath(arrows, juce::PathStrokeType(1.2f));
        // Each head is a right triangle with its square corner 5 px out from the centre, just past
        // the line's end at 4 px.
        juce::Path heads;
        heads.addTriangle(c.x + 5.0f, c.y - 5.0f, c.x + 0.5f, c.y - 5.0f, c.x + 5.0f, c.y - 0.5f);
        heads.addTriangle(c.x - 5.0f, c.y + 5.0f, c.x - 0.5f, c.y + 5.0f, c.x - 5.0f, c.y + 0.5f);
        g.fillPath(heads);
        return;
    }
    g.setFont(juce::Font(12.0f));
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace SideDocks
