#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class ChannelStrip;

/** The "Find channel" pop-up: a search field over the channels whose names contain the typed text. */
namespace FindChannelUi
{
/** Up and Down move through the list from the field, Return or a click picks, Escape closes. The panel
    only closes itself and reports the strip; what picking does is the caller's.
    Thread: message */
class Panel : public juce::Component, private juce::TextEditor::Listener, private juce::ListBoxModel
{
public:
    /** The search field: its key handler is asked first on every key press. */
    struct Field : juce::TextEditor
    {
        std::function<bool(const juce::KeyPress&)> onKey;
        bool keyPressed(const juce::KeyPress& key) override;
    };

    /** The strips in the order to list them; the caller owns them and keeps them for the panel's life. */
    Panel(std::vector<ChannelStrip*> strips, std::function<void(ChannelStrip*)> chosen);
    ~Panel() override;

    static constexpr int panelWidth = 320, panelHeight = 286, rowHeight = 30;

    /** Up and Down without modifiers move the list's selection from the field. */
    void installFieldKeys();
    /** Filters the strips by the field's text (trimmed, any case, anywhere in the name). */
    void updateMatches();
    /** Moves the list's selection by step rows, kept on the list, and names the channel. */
    void moveSelection(int step);
    /** Closes the pop-up, then reports the selected match (the first when none is selected). */
    void chooseSelected();

    /** The matching strips still there, in list order. */
    std::vector<ChannelStrip*> getMatches() const;
    Field& getField() noexcept { return field; }
    juce::ListBox& getList() noexcept { return list; }

    std::function<void(ChannelStrip*)> onChosen;

    void resized() override;
    bool keyPressed(const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;

private:
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    int getNumRows() override;
    juce::String getNameForRow(int row) override;
    void paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int row) override;

    /** A scene change or a remote command may delete a strip while the pop-up is open. */
    using StripRef = juce::Component::SafePointer<ChannelStrip>;
    ChannelStrip* matchAt(int row) const;

    std::vector<StripRef> strips, matches;
    Field field;
    juce::ListBox list;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Panel)
};
} // namespace FindChannelUi
