#include "app/OnDemandTextField.h"

namespace
{
/** The framework editor's own margins: its text starts four pixels in from the left and the top and
    ends four before the right edge. */
constexpr int textIndent = 4;

/** What a screen reader reads and writes of a field at rest: its text. */
class FieldValue : public juce::AccessibilityTextValueInterface
{
public:
    explicit FieldValue(OnDemandTextField& owner) : field(owner) {}

    bool isReadOnly() const override { return false; }
    juce::String getCurrentValueAsString() const override { return field.getText(); }
    void setValueAsString(const juce::String& newValue) override
    {
        field.setText(newValue, juce::sendNotification);
    }

private:
    OnDemandTextField& field;
};
} // namespace

OnDemandTextField::OnDemandTextField()
{
    setWantsKeyboardFocus(true);
    setMouseCursor(juce::MouseCursor::IBeamCursor);
}

OnDemandTextField::~OnDemandTextField() = default;

juce::String OnDemandTextField::getText() const
{
    // Typing reaches the change callback a message later; the editor has the text at once.
    const auto* open = editor.find();
    return open != nullptr ? open->getText() : text;
}

void OnDemandTextField::setText(const juce::String& newText, juce::NotificationType notification)
{
    if (editor.exists())
    {
        // The editor's change callback tells of it.
        text = newText;
        editor.get().setText(newText, notification != juce::dontSendNotification);
        return;
    }
    if (newText == text)
        return;
    text = newText;
    repaint();
    if (notification != juce::dontSendNotification && onTextChange)
        onTextChange();
}

void OnDemandTextField::setTextToShowWhenEmpty(const juce::String& newPrompt, juce::Colour colour)
{
    prompt = newPrompt;
    promptColour = colour;
    if (editor.exists())
        editor.get().setTextToShowWhenEmpty(prompt, promptColour);
    repaint();
}

void OnDemandTextField::setJustification(juce::Justification newJustification)
{
    justification = newJustification;
    if (editor.exists())
        editor.get().setJustification(justification);
    repaint();
}

void OnDemandTextField::setFont(const juce::Font& newFont)
{
    font = newFont;
    if (editor.exists())
        editor.get().applyFontToAllText(font);
    repaint();
}

void OnDemandTextField::setUpEditor(juce::TextEditor& e)
{
    e.setTitle(getTitle());
    e.setDescription(getDescription());
    e.setHelpText(getHelpText());
    e.setTooltip(getTooltip());
    e.setFont(font);
    e.setJustification(justification);
    e.setTextToShowWhenEmpty(prompt, promptColour);
    e.setText(text, false);
    e.onTextChange = [this]
    {
        text = editor.get().getText();
        if (onTextChange)
            onTextChange();
    };
    e.onReturnKey = [this]
    {
        if (onReturnKey)
            onReturnKey();
    };
    e.onEscapeKey = [this]
    {
        if (onEscapeKey)
            onEscapeKey();
    };
    e.onFocusLost = [this] { closeEditor(); };
}

juce::TextEditor& OnDemandTextField::openEditor()
{
    auto& e = editor.get();
    e.setBounds(getLocalBounds());
    e.setVisible(true);
    // While the editor is open the focus goes to it alone, so stepping back from it leaves the field.
    setWantsKeyboardFocus(false);
    return e;
}

void OnDemandTextField::openWithFocus()
{
    auto& e = openEditor();
    e.grabKeyboardFocus();
    e.moveCaretToEnd();
}

void OnDemandTextField::closeEditor()
{
    if (!editor.isOpen())
        return;
    text = editor.get().getText();
    editor.close();
    setWantsKeyboardFocus(true);
    repaint();
}

void OnDemandTextField::paint(juce::Graphics& g)
{
    if (editor.isOpen())
        return;
    g.fillAll(findColour(juce::TextEditor::backgroundColourId));
    const juce::Rectangle<int> area(textIndent, textIndent, getWidth() - 2 * textIndent,
                                    getHeight() - textIndent);
    if (!area.isEmpty())
    {
        g.setFont(font);
        if (text.isNotEmpty())
        {
            g.setColour(findColour(juce::TextEditor::textColourId));
            g.drawText(text, area, justification, true);
        }
        else if (prompt.isNotEmpty())
        {
            g.setColour(promptColour);
            g.drawText(prompt, area, justification, true);
        }
    }
    g.setColour(findColour(juce::TextEditor::outlineColourId));
    g.drawRect(getLocalBounds());
}

void OnDemandTextField::resized()
{
    if (editor.exists())
        editor.get().setBounds(getLocalBounds());
}

void OnDemandTextField::mouseDown(const juce::MouseEvent&)
{
    openWithFocus();
}

void OnDemandTextField::focusGained(FocusChangeType)
{
    openWithFocus();
}

std::unique_ptr<juce::AccessibilityHandler> OnDemandTextField::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler>(
        *this, juce::AccessibilityRole::editableText,
        juce::AccessibilityActions().addAction(juce::AccessibilityActionType::focus,
                                               [this] { grabKeyboardFocus(); }),
        juce::AccessibilityHandler::Interfaces{std::make_unique<FieldValue>(*this)});
}
