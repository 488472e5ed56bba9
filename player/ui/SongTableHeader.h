#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace RecorderUi
{
/** The songs table's column header as a screen reader reaches it: each shown column is an object with
    its name and a press action that sorts by it as a click does (the same column again reverses the
    direction). The framework's own column objects offer no action; they are kept out of the tree.

    Thread: message
*/
class SongTableHeader : public juce::TableHeaderComponent, private juce::TableHeaderComponent::Listener
{
public:
    SongTableHeader();
    ~SongTableHeader() override;

    void resized() override;
    /** The table moves the header when it scrolls sideways: the titles follow what shows of it. */
    void moved() override;
    /** The sort a press or a click on a column gives: forwards for a new column, the other way for the
        sorted one. */
    void sortByColumn(int columnId);

private:
    class ColumnTitle;

    void tableColumnsChanged(juce::TableHeaderComponent*) override;
    void tableColumnsResized(juce::TableHeaderComponent*) override;
    void tableSortOrderChanged(juce::TableHeaderComponent*) override;
    /** One title per shown column, over the part of its place that the table shows; the framework's
        column objects leave the tree. */
    void placeTitles();

    std::vector<std::unique_ptr<ColumnTitle>> titles;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SongTableHeader)
};
} // namespace RecorderUi
