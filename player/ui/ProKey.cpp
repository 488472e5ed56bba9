#include "player/ui/ProKey.h"

#include "app/Theme.h"

namespace RecorderUi
{
namespace
{
void paintFace(juce::Graphics& g, juce::Button& b, bool lit, bool highlighted, bool down)
{
    auto area = b.getLocalBounds().toFloat().reduced(0.5f);
    auto face = lit ? Theme::accentBlue : (highlighted ? Theme::buttonHover : Theme::buttonBg);
    if (down)
        face = face.darker(0.2f);
    g.setColour(face);
    g.fillRoundedRectangle(area, 4.0f);
    g.setColour(Theme::buttonBorder);
    g.drawRoundedRectangle(area, 4.0f, 1.0f);
    g.setColour(lit ? Theme::textBright : Theme::textNormal);
    g.setFont(juce::Font(11.0f, juce::Font::bold));
    g.drawFittedText(b.getButtonText(), b.getLocalBounds().reduced(2), juce::Justification::centred, 1, 0.7f);
}

} // namespace

ProKey::ProKey(int symbolNumber, const juce::String& name) : symbol(symbolNumber)
{
    setName(name);
    setTitle(name);
    setWantsKeyboardFocus(true);
}

void ProKey::setRepeatWhileHeld(int firstMs, int everyMs)
{
    setRepeatSpeed(firstMs, everyMs);
}

void ProKey::mouseDown(const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
    {
        if (onMenu)
            onMenu();
        return;
    }
    juce::TextButton::mouseDown(e);
}

void ProKey::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    const auto& properties = getProperties();
    if ((bool) properties["recording"])
    {
        // A running take: the key glows red, whatever else it shows.
        auto area = getLocalBounds().toFloat().reduced(0.5f);
        g.setColour(down ? Theme::muteRed.darker(0.2f) : Theme::muteRed);
        g.fillRoundedRectangle(area, 4.0f);
        g.setColour(Theme::buttonBorder);
        g.drawRoundedRectangle(area, 4.0f, 1.0f);
        g.setColour(Theme::textBright);
        g.setFont(juce::Font(11.0f, juce::Font::bold));
        g.drawFittedText(getButtonText(), getLocalBounds().reduced(2), juce::Justification::centred, 1, 0.7f);
    }
    else
        paintFace(g, *this, getToggleState(), highlighted, down);
    if ((bool) properties["retro"])
    {
        // Retrospective Record keeps the last minutes: a yellow dot in the corner.
        g.setColour(Theme::soloYellow);
        g.fillEllipse((float) getWidth() - 9.0f, 3.0f, 6.0f, 6.0f);
    }
}

ProToggle::ProToggle(const juce::String& caption)
{
    setButtonText(caption);
    setClickingTogglesState(true);
}

void ProToggle::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    paintFace(g, *this, getToggleState(), highlighted, down);
}
} // namespace RecorderUi
