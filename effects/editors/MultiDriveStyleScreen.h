#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class InsertEffect;

/** One Multi Drive band's saturation style: its transfer curve at the band's Drive, drawn in the band's
    colour and normalised to its own peak (the shape, not the level). A click, Return or Space lists
    the styles; the editor's arrows step through them.
    Thread: message
*/
class StyleScreen : public juce::Component, public juce::SettableTooltipClient
{
public:
    StyleScreen(InsertEffect& effect, int band);
    ~StyleScreen() override;

    /** The translated name of the band: "Low", "Lo-Mid", "Mid" or "High". */
    juce::String bandName() const;
    /** The translated name of the band's current style. */
    juce::String styleName() const;
    void showMenu();
    /** Steps the style by delta, wrapping round both ways. */
    void stepStyle(int delta);
    /** Stores a style, tells a screen reader and the owner. */
    void chooseStyle(int index);
    int styleIndex() const noexcept;
    /** The curve's 97 points for t = -1 .. 1 before normalising. */
    std::vector<float> curvePoints() const;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;

    std::function<void()> onChange;
    const int band;

private:
    int styleParam() const noexcept;
    juce::StringArray choices() const;

    InsertEffect& effect;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StyleScreen)
};

/** The colours and menu font of the Multi Drive's two-state text buttons, which show the parameter's
    state rather than toggling themselves. */
void styleToggleButton(juce::TextButton& button);
