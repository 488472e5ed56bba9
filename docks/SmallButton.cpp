#include "docks/SmallButton.h"

#include "app/Theme.h"

namespace SideDocks
{
void SmallButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (highlighted || down)
    {
        g.setColour(Theme::textNormal.withAlpha(down ? 0.14f : 0.08f));
        g.fillRoundedRectangle(1.0f, 1.0f, (float) getWidth() - 2.0f, (float) getHeight() - 2.0f, 3.0f);
    }
    g.setFont(juce::Font(12.0f));
    g.setColour(Theme::textDim);
    g.drawText(getButtonText(), getLocalBounds(), juce::Justification::centred, false);
}
} // namespace SideDocks
