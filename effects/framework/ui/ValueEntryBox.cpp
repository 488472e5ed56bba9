/*
 * Takes a typed number in a popup: Return passes it to the callback, Escape drops it, and both
 * close the popup.
 */
#include "effects/framework/ui/ValueEntryBox.h"

#include "app/GlassPopup.h"
#include "app/ValueEntry.h"

ValueEntryBox::ValueEntryBox(const juce::String& text, std::function<void(double)> callback)
    : onValue(std::move(callback))
{
    field.setText(text, juce::dontSendNotification);
    field.setJustification(juce::Justification::centred);
    field.setSelectAllWhenFocused(true);
    field.onReturnKey = [this] { finish(true); };
    field.onEscapeKey = [this] { finish(false); };
    addAndMakeVisible(field);
    setSize(84, 28);
}

ValueEntryBox::~ValueEntryBox() = default;

juce::String ValueEntryBox::numberText(const juce::String& typed)
{
    // Units and a decimal comma are accepted: "-3,5 dB" becomes "-3.5". Text without a digit gives
    // an empty string, and finish() then closes without a callback.
    const auto kept = typed.retainCharacters("+-0123456789.,").replaceCharacter(',', '.');
    return kept.containsAnyOf("0123456789") ? kept : juce::String();
}

void ValueEntryBox::finish(bool apply)
{
    if (apply && onValue)
    {
        const auto text = numberText(field.getText());
        if (text.isNotEmpty())
        {
            // The copy keeps the callable intact while it runs, even if onValue is replaced
            // meanwhile.
            auto callback = onValue;
            callback(text.getDoubleValue());
        }
    }
    GlassPopup::closeEnclosing(*this);
}

void ValueEntryBox::resized()
{
    field.setBounds(3, 3, juce::jmax(0, getWidth() - 6), juce::jmax(0, getHeight() - 6));
}

void ValueEntryBox::parentHierarchyChanged()
{
    ValueEntry::focusWhenShown(field);
}
