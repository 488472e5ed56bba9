#include "app/ValueEntry.h"

#include "app/GlassPopup.h"
#include "app/Lang.h"

#include <cmath>

namespace ValueEntry
{
Box::Box(const juce::String& initialText, const juce::String& description,
         std::function<void(const juce::String&)> onDone)
    : done(std::move(onDone))
{
    editor.setText(initialText, juce::dontSendNotification);
    editor.setJustification(juce::Justification::centred);
    editor.setSelectAllWhenFocused(true);
    editor.setDescription(description);
    editor.setHelpText(Lang::tr("Type the value. Return to set, Escape to cancel."));
    editor.onReturnKey = [this] { finish(true); };
    editor.onEscapeKey = [this] { finish(false); };
    addAndMakeVisible(editor);
    setSize(84, 28);
}

Box::~Box() = default;

void Box::finish(bool commit)
{
    const auto text = editor.getText();
    // Closing deletes this box, so everything needed afterwards is copied first.
    auto callback = done;
    GlassPopup::closeEnclosing(*this);
    if (commit && callback)
        callback(text);
}

void Box::resized()
{
    editor.setBounds(3, 3, juce::jmax(0, getWidth() - 6), juce::jmax(0, getHeight() - 6));
}

void Box::parentHierarchyChanged()
{
    focusWhenShown(editor);
}

void focusWhenShown(juce::TextEditor& field)
{
    juce::Component::SafePointer<juce::TextEditor> safe(&field);
    juce::MessageManager::callAsync(
        [safe]
        {
            if (safe != nullptr && safe->isShowing())
            {
                safe->grabKeyboardFocus();
                safe->selectAll();
            }
        });
}

void openBelow(juce::Component& target, const juce::String& initialText, const juce::String& description,
               std::function<void(const juce::String&)> onDone)
{
    GlassPopup::launch(std::make_unique<Box>(initialText, description, std::move(onDone)),
                       target.getScreenBounds(), &target);
}

bool parseNumber(const juce::String& text, double& result)
{
    const auto trimmed = text.trim().replace(",", ".");
    const auto kept = trimmed.retainCharacters("+-0123456789.");
    if (kept.isEmpty() || kept == "-" || kept == "+")
        return false;
    double value = kept.getDoubleValue();
    if (trimmed.substring(kept.length()).trim().startsWithIgnoreCase("k"))
        value *= 1000.0;
    result = value;
    return true;
}

bool parseDecibels(const juce::String& text, double& result, double minusInfinity)
{
    auto t = text.trim().toLowerCase();
    if (t.endsWith("db"))
        t = t.dropLastCharacters(2).trim();
    if (t == "-inf" || t == "inf" || t == "off" || t == "-oo")
    {
        result = minusInfinity;
        return true;
    }
    if (t.isEmpty() || !t.containsOnly("+-0123456789.,"))
        return false;
    result = t.replace(",", ".").getDoubleValue();
    return true;
}

void applyTypedValue(juce::Slider* slider, const std::function<bool(const juce::String&, double&)>& parser,
                     const juce::String& text)
{
    if (slider == nullptr)
        return;
    double value = 0.0;
    if (!(parser ? parser(text, value) : parseNumber(text, value)))
        return;
    // A number past the double range reads as infinity; it must not land on a range end by surprise.
    if (!std::isfinite(value))
        return;
    slider->setValue(juce::jlimit(slider->getMinimum(), slider->getMaximum(), value),
                     juce::sendNotificationSync);
}
} // namespace ValueEntry
