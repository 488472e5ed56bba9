/*
 * Draws the switch at a fixed size in the middle of the button, whose bounds may be larger than
 * the track.
 */
#include "projects/wizards/SwitchButton.h"

#include "app/Theme.h"

SwitchButton::SwitchButton() : juce::Button("switch")
{
    // A clicking toggle is what the framework presents to screen readers as a toggle button.
    setClickingTogglesState(true);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void SwitchButton::paintButton(juce::Graphics& g, bool, bool)
{
    // A 40 by 20 button puts the track at x 5, y 2.
    const float x = ((float) getWidth() - (float) trackWidth) / 2.0f;
    const float y = ((float) getHeight() - (float) trackHeight) / 2.0f;
    const bool on = getToggleState();
    const bool enabled = isEnabled();

    g.setColour(on ? Theme::accentBlue.withAlpha(enabled ? 1.0f : 0.4f) : Theme::faderTrack);
    g.fillRoundedRectangle(x, y, (float) trackWidth, (float) trackHeight, 8.0f);
    g.setColour(Theme::buttonBorder);
    // The half-pixel inset keeps the one-pixel outline inside the track.
    g.drawRoundedRectangle(x + 0.5f, y + 0.5f, (float) trackWidth - 1.0f, (float) trackHeight - 1.0f, 8.0f,
                           1.0f);
    g.setColour(juce::Colours::white.withAlpha(enabled ? 1.0f : 0.5f));
    // The knob keeps a gap of 2 at either end: on, it spans 16 to 28 of 30.
    g.fillEllipse(x + (on ? 16.0f : 2.0f), y + 2.0f, 12.0f, 12.0f);
}
