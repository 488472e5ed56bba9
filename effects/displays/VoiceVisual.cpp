/*
 * Draws a two-axis pad and turns mouse positions on it into the "Pitch" and "Formant" parameters.
 * Painting reads both parameters afresh and the mouse handlers write them and ask for a repaint,
 * so the dot's position is held in the parameters alone.
 */
#include "effects/displays/VoiceVisual.h"

#include "app/Lang.h"
#include "app/Theme.h"

#include <cmath>

VoiceVisual::VoiceVisual(InsertEffect& fx) : Visual(fx, Lang::tr("Pitch / Formant pad")) {}

void VoiceVisual::paintContent(juce::Graphics& g, juce::Rectangle<float> area)
{
    drawGrid(g, area, 4, 4);
    g.setColour(juce::Colour(0xff3a3a42));
    if (area.getWidth() > 0.0f)
        g.fillRect(area.getX(), std::floor(area.getY() + 0.5f * area.getHeight()), area.getWidth(), 1.0f);
    if (area.getHeight() > 0.0f)
        g.fillRect(std::floor(area.getX() + 0.5f * area.getWidth()), area.getY(), 1.0f, area.getHeight());
    const float p = paramValue("Pitch", 0.0f), f = paramValue("Formant", 0.0f);
    // Pitch 0 gives (0 + 12) / 24, half the width, so the dot sits on the centre line; formant is
    // subtracted because y grows downwards.
    const float px = area.getX() + (p + 12.0f) * area.getWidth() / 24.0f;
    const float py = area.getY() + (12.0f - f) * area.getHeight() / 24.0f;
    const auto accent = accentColour();
    g.setColour(accent.withAlpha((juce::uint8) 0x40));
    g.fillEllipse(px - 14.0f, py - 14.0f, 28.0f, 28.0f);
    g.setColour(accent);
    g.fillEllipse(px - 6.0f, py - 6.0f, 12.0f, 12.0f);
    drawLabel(g, Lang::tr("FORMANT +12"), area, juce::Justification::topLeft, onPanel(Theme::textDim));
    drawLabel(g, "-12", area, juce::Justification::bottomLeft, onPanel(Theme::textDim));
    drawLabel(g, Lang::tr("PITCH +12 st"), area, juce::Justification::bottomRight, onPanel(Theme::textDim));
    drawLabel(g, juce::String(p, 1) + " st   " + juce::String(f, 1) + " st", area,
              juce::Justification::topRight, accent);
}

void VoiceVisual::mouseDown(const juce::MouseEvent& e)
{
    setFromMouse(e.getPosition(), e.mods);
}

void VoiceVisual::mouseDrag(const juce::MouseEvent& e)
{
    setFromMouse(e.getPosition(), e.mods);
}

void VoiceVisual::setFromMouse(juce::Point<int> position, juce::ModifierKeys modifiers)
{
    const auto pad = getContentArea().toFloat();
    // Keeps the divisions below away from an empty pad.
    if (pad.getWidth() < 1.0f || pad.getHeight() < 1.0f)
        return;
    // Clamped, so a drag that leaves the pad holds the edge value.
    const float u = juce::jlimit(0.0f, 1.0f, ((float) position.x - pad.getX()) / pad.getWidth());
    const float v = juce::jlimit(0.0f, 1.0f, ((float) position.y - pad.getY()) / pad.getHeight());
    const float step = modifiers.isCtrlDown() ? 0.1f : 1.0f;
    // With u = 0.64 the pitch is 3.36, which snaps to 3, or to 3.4 with Ctrl.
    const auto snap = [step](float value) { return (float) std::round(value / step) * step; };
    writeParam("Pitch", snap(u * 24.0f - 12.0f));
    writeParam("Formant", snap(12.0f - v * 24.0f));
    repaint();
}
