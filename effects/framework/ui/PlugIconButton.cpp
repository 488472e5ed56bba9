/*
 * Paints the button from its current size: a rounded background, a plug scaled to the room left of
 * the arrow, and an arrow of fixed size at the right. Hover and press change only the colours.
 */
#include "effects/framework/ui/PlugIconButton.h"

#include "app/Theme.h"
#include "app/ThemeUtil.h"
#include "effects/framework/ui/EffectUi.h"

PlugIconButton::PlugIconButton() : juce::Button("Insert") {}

PlugIconButton::~PlugIconButton() = default;

void PlugIconButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // One pixel less than the component, shifted by half a pixel, keeps the 1 px outline inside
    // the bounds; jmax stops an empty button from giving negative sizes.
    const float w1 = (float) juce::jmax(getWidth() - 1, 0), h1 = (float) juce::jmax(getHeight() - 1, 0);
    const juce::Rectangle<float> area(0.5f, 0.5f, w1, h1);

    auto background = Theme::buttonBg;
    if (down)
        background = brightenedBy(background, 0.55f);
    else if (highlighted)
        background = brightenedBy(background, 0.12f);
    g.setColour(background);
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(Theme::sectionBorder);
    g.drawRoundedRectangle(area, 4.0f, 1.0f);

    juce::Colour glyph;
    // A press brightens the background strongly, so the glyph turns dark or white depending on how
    // bright the result is.
    if (down)
        glyph = ThemeUtil::perceivedBrightness(background) > 0.62f ? juce::Colour(0xff15161a)
                                                                   : juce::Colours::white;
    else
        glyph = Theme::textNormal.withAlpha(highlighted ? 1.0f : 0.85f);
    g.setColour(glyph);

    // The plug is 14 units tall: prongs 3.5, body 5.5, cable 5. For a 40 by 24 button the room is
    // 22 by 15, so one unit is 15 / 14, about 1.07 px.
    const float aw = juce::jmax(juce::jmax(w1 - 9.0f, 0.0f) - 8.0f, 0.0f);
    const float ah = juce::jmax(h1 - 8.0f, 0.0f);
    const float u = juce::jmin(aw, ah) / 14.0f;
    if (u > 0.0f)
    {
        const float cx = aw / 2.0f + 4.5f, ty = ah / 2.0f + 4.5f - 7.0f * u;
        g.fillRect(cx - 3.5f * u, ty, 1.6f * u, 3.5f * u);
        g.fillRect(cx + 1.9f * u, ty, 1.6f * u, 3.5f * u);
        g.fillRoundedRectangle(cx - 5.0f * u, ty + 3.5f * u, 10.0f * u, 5.5f * u, 1.6f * u);
        juce::Path cable;
        cable.startNewSubPath(cx, ty + 9.0f * u);
        cable.cubicTo(cx, ty + 12.0f * u, cx + 4.0f * u, ty + 11.0f * u, cx + 4.0f * u, ty + 14.0f * u);
        g.strokePath(cable, juce::PathStrokeType(1.5f * u, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    const float mx = w1 + 0.5f - 8.0f, my = h1 / 2.0f + 0.5f - 1.5f;
    juce::Path arrow;
    arrow.addTriangle(mx - 3.0f, my, mx + 3.0f, my, mx, my + 3.5f);
    g.fillPath(arrow);
}
