#include "app/OnDemandTextEditor.h"

OnDemandTextEditor::OnDemandTextEditor(juce::Component& owner, std::function<void(juce::TextEditor&)> prepare)
    : parent(owner), setUp(std::move(prepare))
{
}

OnDemandTextEditor::~OnDemandTextEditor()
{
    cancelPendingUpdate();
}

juce::TextEditor& OnDemandTextEditor::get()
{
    if (editor == nullptr)
    {
        editor = std::make_unique<juce::TextEditor>();
        if (setUp)
            setUp(*editor);
        parent.addChildComponent(*editor);
    }
    return *editor;
}

void OnDemandTextEditor::close()
{
    if (editor == nullptr)
        return;
    editor->setVisible(false);
    triggerAsyncUpdate();
}

void OnDemandTextEditor::handleAsyncUpdate()
{
    // Opened again meanwhile: it stays until it is closed once more.
    if (editor != nullptr && !editor->isVisible())
        editor.reset();
}
