#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "effects/framework/ui/PluginSearch.h"

#include <functional>
#include <memory>
#include <vector>

/** The plug-in search pop-up: a text field, scope buttons (All, Default, AU, VST3) and the matching
    effects and plug-ins. Enter or a click picks the selected row: the pop-up closes first, then `onPick`
    gets the type id on the message thread. Escape closes it without a choice.
    Thread: message
*/
class SearchPanel : public juce::Component,
                    private juce::TextEditor::Listener,
                    private juce::ListBoxModel,
                    private juce::KeyListener
{
public:
    SearchPanel(std::vector<PluginSearch::Entry> entries, int scope, bool instruments,
                std::function<void(int)> onPick);
    ~SearchPanel() override;

    /** Shows the panel in a pop-up at the anchor's area on the screen, or at the mouse without one. */
    static void show(std::unique_ptr<SearchPanel> panel, juce::Component* anchor);

    void setScope(int scope);
    int scope() const noexcept { return currentScope; }
    void pickSelected();

    juce::TextEditor& searchField() noexcept { return field; }
    juce::ListBox& list() noexcept { return rows; }
    /** The entries shown, in order. */
    std::vector<PluginSearch::Entry> shownEntries() const;
    juce::StringArray scopeButtonTexts() const;

    void resized() override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override { return keyPressed(key, this); }

private:
    void refilter();
    void textEditorTextChanged(juce::TextEditor&) override { refilter(); }
    void textEditorReturnKeyPressed(juce::TextEditor&) override { pickSelected(); }
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    int getNumRows() override { return (int) shown.size(); }
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    juce::String getNameForRow(int row) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component*) override;

    std::vector<PluginSearch::Entry> entries;
    std::vector<int> shown;
    int currentScope = 0;
    std::function<void(int)> onPick;
    juce::TextEditor field;
    std::vector<std::unique_ptr<juce::TextButton>> scopeButtons;
    std::vector<int> buttonScopes;
    juce::Label hint;
    juce::ListBox rows;
};
