#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** A control's text entry that exists only while it is open. Every framework text editor listens to all
    of the program's mouse presses from the moment it is made, which keeps the framework asking the
    display where the mouse is ten times a second; a control that offers typed entry now and then should
    not make a mixer at rest pay for that. The owner says how a new editor looks (`setUp`); `close` hides
    the editor, which goes once the call that closed it (often one of its own callbacks) has returned.
    Thread: message */
class OnDemandTextEditor : private juce::AsyncUpdater
{
public:
    /** A new editor becomes a hidden child of the parent, set up by setUp. */
    OnDemandTextEditor(juce::Component& parent, std::function<void(juce::TextEditor&)> setUp);
    ~OnDemandTextEditor() override;

    /** The editor, made (hidden) when there is none. */
    juce::TextEditor& get();
    /** The editor when there is one, else null. */
    const juce::TextEditor* find() const noexcept { return editor.get(); }
    /** Whether an editor exists and is visible. */
    bool isOpen() const noexcept { return editor != nullptr && editor->isVisible(); }
    /** Whether an editor exists, open or on its way out. */
    bool exists() const noexcept { return editor != nullptr; }
    /** Hides the editor; it goes soon after unless it is opened again first. */
    void close();

private:
    void handleAsyncUpdate() override;

    juce::Component& parent;
    std::function<void(juce::TextEditor&)> setUp;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OnDemandTextEditor)
};
