#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The typed value box of knobs and faders, and the two readers of typed numbers.
    Thread: message
*/
namespace ValueEntry
{
/** A one-line field of 84 x 28 px shown in a GlassPopup; Return hands the text to the done callback,
    Escape drops it. Either way the pop-up closes, which deletes the box. */
class Box : public juce::Component
{
public:
    Box(const juce::String& initialText, const juce::String& description,
        std::function<void(const juce::String&)> onDone);
    ~Box() override;

    /** Closes the enclosing pop-up, then calls the done callback with the text when committing. */
    void finish(bool commit);

    juce::TextEditor& textField() noexcept { return editor; }

    void resized() override;
    void parentHierarchyChanged() override;

private:
    juce::TextEditor editor;
    std::function<void(const juce::String&)> done;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Box)
};

/** Gives the field the keyboard focus with all its text selected one message later, when it is still
    there and showing: a pop-up reaches the desktop only after it has taken its content in. */
void focusWhenShown(juce::TextEditor& field);

/** Shows a Box in a GlassPopup under the target's bounds on the screen. */
void openBelow(juce::Component& target, const juce::String& initialText, const juce::String& description,
               std::function<void(const juce::String&)> onDone);

/** Reads a typed number: commas are points, every character outside "+-0123456789." is dropped, the
    leading number counts, and a "k" after it multiplies by 1000. False for text without a number. */
bool parseNumber(const juce::String& text, double& result);

/** Reads a typed level: an optional "dB" suffix; "-inf", "inf", "off" or "-oo" (any case) give
    minusInfinity; otherwise only digits, signs, points and commas are accepted. */
bool parseDecibels(const juce::String& text, double& result, double minusInfinity);

/** Reads a typed value into a slider: parsed with the parser (parseNumber when empty), clamped to the
    slider's range and set with a synchronous notification. Text that does not read, or reads to a
    number that is not finite, changes nothing; so does a slider that is gone. */
void applyTypedValue(juce::Slider* slider, const std::function<bool(const juce::String&, double&)>& parser,
                     const juce::String& text);

/** Mix-in over a slider: a double-click opens a Box under it with the owner's prompt (the slider's
    accessible title when the prompt is empty) and the text of the current value; a text the parser
    reads becomes the value. A double-click with Alt or the right button held is left alone: those are
    other gestures (a reset, a menu) and must not leave a box open behind them. */
template <typename SliderType> class TypeInOnDoubleClick : public SliderType
{
public:
    using SliderType::SliderType;

    /** The box's accessible description. */
    juce::String typeInPrompt;
    /** The text the box starts with; the slider's own value text when empty. */
    std::function<juce::String()> typeInText;
    /** Reads the typed text; parseNumber when empty. */
    std::function<bool(const juce::String&, double&)> typeInParser;

    void mouseDoubleClick(const juce::MouseEvent& e) override
    {
        if (e.mods.isAltDown() || e.mods.isRightButtonDown())
            return;
        const auto text = typeInText ? typeInText() : this->getTextFromValue(this->getValue());
        juce::Component::SafePointer<juce::Slider> safe(this);
        openBelow(*this, text, typeInPrompt.isNotEmpty() ? typeInPrompt : this->getTitle(),
                  [safe, parser = typeInParser](const juce::String& typed)
                  { applyTypedValue(safe.getComponent(), parser, typed); });
    }
};
} // namespace ValueEntry
