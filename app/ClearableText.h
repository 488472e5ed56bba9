#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Small round "clear" buttons at the right end of single-line text fields.
    Thread: message
*/
namespace ClearableText
{
/** Set on a text field once it has a clear button. */
inline const juce::Identifier attachedProperty{"clearButtonAttached"};
/** Set by a panel on a field that must never get one. */
inline const juce::Identifier refusedProperty{"noClearButton"};

/** True when the field may get a clear button: single-line, editable, enabled, no password character,
    not refused, none attached yet and, with the width check, at least 90 px wide. */
bool canAttach(juce::TextEditor& editor, bool checkWidth);

/** The button itself: a child of its field that shows while there is text to clear. Made with new; the
    field owns it (through its properties) and deletes it when the field goes, after taking it off. */
class ClearButton : public juce::Button, private juce::TextEditor::Listener, private juce::ComponentListener
{
public:
    explicit ClearButton(juce::TextEditor& editor);
    ~ClearButton() override;

    /** Visible only while the field has text, is editable and enabled. */
    void updateVisibility();

    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;
    void clicked() override;

private:
    void textEditorTextChanged(juce::TextEditor&) override;
    void componentMovedOrResized(juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted(juce::Component&) override;
    void place();

    juce::TextEditor* editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ClearButton)
};

/** Gives every suitable text field a clear button the first time it takes the keyboard focus, for as
    long as the installer lives. */
class Installer : private juce::FocusChangeListener
{
public:
    Installer();
    ~Installer() override;

    void globalFocusChanged(juce::Component* focused) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Installer)
};
} // namespace ClearableText
