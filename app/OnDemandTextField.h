#pragma once

#include "app/OnDemandTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A one-line text entry that is a framework text editor only while it is in use. At rest it draws its
    text, or its prompt while it has none, where its editor would, and it takes presses and the keyboard
    focus; either opens the editor over it with the focus, and the editor goes again once the focus has
    left it, the text staying with the field. Every framework text editor listens to all of the program's
    mouse presses from the moment it is made, which keeps the framework asking the display where the mouse
    is ten times a second; a search box that a window shows at all times must not make a program at rest
    pay for that. The field's title, description and tooltip are its editor's too.
    Thread: message */
class OnDemandTextField : public juce::Component, public juce::SettableTooltipClient
{
public:
    OnDemandTextField();
    ~OnDemandTextField() override;

    /** The text changed by typing, or by setText with a notification. */
    std::function<void()> onTextChange;
    /** Return and Escape in the editor. */
    std::function<void()> onReturnKey, onEscapeKey;

    juce::String getText() const;
    bool isEmpty() const { return getText().isEmpty(); }
    /** Sets the text (in the editor too, when one is there); with a notification, onTextChange hears. */
    void setText(const juce::String& newText, juce::NotificationType notification);

    void setTextToShowWhenEmpty(const juce::String& prompt, juce::Colour colour);
    void setJustification(juce::Justification newJustification);
    void setFont(const juce::Font& newFont);

    /** The editor, made when there is none and shown over the field; the keyboard focus stays where it
        is until the editor is given it. */
    juce::TextEditor& openEditor();
    /** Whether an editor exists, open or on its way out. */
    bool hasEditor() const noexcept { return editor.exists(); }
    bool isEditorOpen() const noexcept { return editor.isOpen(); }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void focusGained(FocusChangeType cause) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    void setUpEditor(juce::TextEditor& e);
    void openWithFocus();
    void closeEditor();

    juce::String text, prompt;
    juce::Colour promptColour;
    juce::Justification justification{juce::Justification::centredLeft};
    juce::Font font{14.0f};
    OnDemandTextEditor editor{*this, [this](juce::TextEditor& e) { setUpEditor(e); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnDemandTextField)
};
