#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The dark gold style of the hand-made effect editors.
    Thread: message
*/
namespace goldui
{
inline const juce::Colour captionGrey{0xff8f8a7e};
inline const juce::Colour buttonBody{0xff2e2f33};
inline const juce::Colour pressedBody{0xff050506};
inline const juce::Colour lightInk{0xffece6d8};
inline const juce::Colour white{0xffffffff};

/** Gives a text button the gold colours and the menu font. */
void styleButton(juce::TextButton& button);

/** A text button of a gold faceplate: it paints its body and text in its own colours in every theme,
    since the faceplate around it keeps its dark look whatever theme is chosen. */
class GoldButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
};
} // namespace goldui
