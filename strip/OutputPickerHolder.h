#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The routing pop-up of a strip's input, application, output and send pickers: routing rows, flat or
    folded into one sub-menu per group, the selected ones ticked. A click on a row calls the owner back
    and repaints the ticks instead of closing, so several sources or destinations can be toggled in one
    visit; the keyboard (up, down, return) and a screen reader's press do the same. A right-click
    on a port that can be named opens the owner's port menu and then reopens the picker.

    Made by `create`; the rows and the pending menu hold strong references, so the holder lives as long
    as a menu of it shows or is about to show again.
    Thread: message
*/
class OutputPickerHolder : public std::enable_shared_from_this<OutputPickerHolder>
{
public:
    struct Row
    {
        juce::String text;
        int id = 0;
        bool enabled = true;
        bool separator = false;

        bool operator==(const Row&) const = default;
    };

    /** Results from this value up come from a row's own sub-menu. */
    static constexpr int subMenuResultBase = 3000000;
    static constexpr int itemHeight = 30;

    static std::shared_ptr<OutputPickerHolder> create(std::vector<Row> rows, std::vector<int> selectedIds,
                                                      int minWidth, std::function<void(int)> onChoose);

    // Hooks the owner fills; an empty one counts as false, 0, -1 or no action.
    std::function<void(int id, std::function<void()> done)> onItemMenu;
    std::function<void()> onRefresh;
    std::function<bool(int id)> hasSubMenu;
    std::function<std::unique_ptr<juce::PopupMenu>(int id)> subMenuFor;
    std::function<void(int resultId, std::function<void()> done)> onSubMenuResult;
    std::function<bool(int id)> canRename;
    std::function<juce::String(int id)> nameOf;
    std::function<int(int id)> groupOf;
    juce::StringArray groupTitles;
    /** Any positive value; rows of different counts next to each other get a separator. */
    std::function<int(int id)> channelCount;
    /** The picker stops reopening once this component is gone. */
    void closeWith(juce::Component& component)
    {
        owner = &component;
        owned = true;
    }

    /** Replaces the choice callback, for owners whose callback refers to the holder itself. */
    void setChoose(std::function<void(int)> choose) { onChoose = std::move(choose); }
    /** Shows the pop-up next to the rectangle (screen coordinates). */
    void launch(juce::Rectangle<int> screenArea);
    /** Replaces rows and selection and repaints every row on screen, so ticks and names follow at once. */
    void setItems(std::vector<Row> newRows, std::vector<int> newSelectedIds);

    /** The row at an index; outside the list (a row left on screen after the list was shortened) an
        empty disabled row with id 0, which chooses nothing. */
    Row rowAt(int index) const;
    /** What a row shows: the port's current name when it can be renamed, else its own text. */
    juce::String itemText(int index) const;
    bool isSelected(int id) const;
    const std::vector<Row>& getRows() const noexcept { return rows; }
    const std::vector<int>& getSelectedIds() const noexcept { return selectedIds; }
    juce::Rectangle<int> lastTargetArea() const noexcept { return targetArea; }
    /** Row components currently on screen (items and group headers). */
    std::vector<juce::Component*> rowsOnScreen() const;

    class Item;
    class GroupHeader;

private:
    OutputPickerHolder(std::vector<Row> rows, std::vector<int> selectedIds, int minWidth,
                       std::function<void(int)> onChoose);

    struct Keys : public juce::KeyListener
    {
        explicit Keys(OutputPickerHolder& h) : holder(h) {}
        bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
        OutputPickerHolder& holder;
    };

    void addRow(juce::PopupMenu& menu, int index);
    void menuFinished(int result);
    void relaunchSoon();
    bool groupTicked(int group) const;
    void forget(juce::Component* row);

    std::vector<Row> rows;
    std::vector<int> selectedIds;
    int minWidth = 0;
    std::function<void(int)> onChoose;
    juce::Rectangle<int> targetArea;
    std::vector<juce::Component::SafePointer<juce::Component>> liveRows;
    juce::Component::SafePointer<juce::Component> owner;
    bool owned = false;
    Keys keys{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OutputPickerHolder)
};

/** One routing row of the pop-up. Not triggered automatically: a mouse click chooses without closing. */
class OutputPickerHolder::Item : public juce::PopupMenu::CustomComponent
{
public:
    Item(std::shared_ptr<OutputPickerHolder> holder, int index, bool carriesSubMenu);
    ~Item() override;

    int rowIndex() const noexcept { return index; }
    juce::String text() const { return holder->itemText(index); }
    /** Chooses the row (when enabled) and repaints it; the menu stays open. */
    void choose();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::shared_ptr<OutputPickerHolder> holder;
    int index;
    bool carriesSubMenu;
    bool rightClick = false;
    juce::Component::SafePointer<juce::Component> keyWindow;
};

/** The top-level entry of a group: its title, ticked while one of its rows is selected. */
class OutputPickerHolder::GroupHeader : public juce::PopupMenu::CustomComponent
{
public:
    GroupHeader(std::shared_ptr<OutputPickerHolder> holder, int group);
    ~GroupHeader() override;

    juce::String title() const;

    void paint(juce::Graphics& g) override;
    void getIdealSize(int& idealWidth, int& idealHeight) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::shared_ptr<OutputPickerHolder> holder;
    int group;
};
