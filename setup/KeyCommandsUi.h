#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "setup/KeyCommands.h"

class CommandRegistry;

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/ContentSizeLimits.h"

/** The "Key Commands" window: every command with its key, the pad keys and the learned keys, a search,
    key capture with the conflict question, key removal and "Reset All".
    Thread: message
*/
namespace KeyCommandsUi
{
/** The row's key as shown ("Ctrl+S"), or "- none -". */
juce::String keyLabel(const CommandRegistry& registry, const juce::String& id);
/** True for learned rows, for pad rows without a key, and for commands the user did not change. */
bool isUnchanged(const CommandRegistry& registry, const juce::String& id);

/** The content of the window: the keys of the session's registry, which outlives the window. */
class Content : public juce::Component, public juce::ListBoxModel, public juce::TextEditor::Listener
{
public:
    explicit Content(CommandRegistry& registry);
    ~Content() override;

    /** Runs after every change of a key; the main window saves the keys. */
    std::function<void()> onChanged;
    /** Closes the window. */
    std::function<void()> onClose;

    /** One list row: a command, or a category heading when command is empty. */
    struct Row
    {
        std::optional<KeyCommands::Command> command;
        juce::String heading;
    };

    void rebuildRows();
    void updateStatus();
    void beginCapture(int row);
    /** A key press while a capture runs; false when none runs and for Tab. */
    bool captureKey(const juce::KeyPress& key);
    void clearKey(int row);
    void afterKeyChange();
    /** Asks the "Reset all keys" question. */
    void askResetAll();

    int getNumRows() override;
    void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
    juce::String getNameForRow(int row) override;
    void listBoxItemClicked(int row, const juce::MouseEvent&) override;
    void returnKeyPressed(int row) override;
    void deleteKeyPressed(int row) override;
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void paint(juce::Graphics&) override;
    void resized() override;

    const std::vector<Row>& getRows() const noexcept { return rows; }
    int getCaptureRow() const noexcept { return captureRow; }
    juce::String getStatusText() const { return status.getText(); }
    juce::TextEditor& getSearch() noexcept { return search; }
    juce::ListBox& getList() noexcept { return list; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }
    /** The first row that shows a command; -1 when none. */
    int firstCommandRow() const;

private:
    /** The list, which offers every key to the capture first. */
    struct Box : juce::ListBox
    {
        explicit Box(Content& c) : juce::ListBox({}, &c), owner(c) {}
        bool keyPressed(const juce::KeyPress& key) override;
        Content& owner;
    };

    const KeyCommands::Command* commandAt(int row) const;
    /** The registry's rows, then the learned rows: the order owners and conflicts are looked for in. */
    std::array<const std::vector<KeyCommands::Command>*, 2> commandSets() const;
    juce::String describe(const KeyCommands::Command& command) const;
    void endCapture();

    CommandRegistry& registry;
    juce::TextEditor search;
    Box list{*this};
    juce::Label status;
    juce::TextButton resetButton, closeButton;
    std::vector<Row> rows;
    std::vector<KeyCommands::Command> learnedRows;
    int captureRow = -1;
    /** Set while the window exists, so answers that arrive later know it is gone. */
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

/** The window around the content; its close button calls onClose, which the main window fills. */
class Window : public juce::DocumentWindow
{
public:
    explicit Window(CommandRegistry& registry);
    void closeButtonPressed() override;
    Content& getContent() noexcept { return *content; }
    std::function<void()> onClose;

private:
    ContentSizeLimits limits{*this};
    Content* content;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Window)
};
} // namespace KeyCommandsUi
