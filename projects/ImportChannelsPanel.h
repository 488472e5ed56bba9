#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** The list of a channel import: one tick box per channel (an instrument's outputs indented under it),
    "All" and "None", and a summary that the importer writes from the ticked rows. Nothing starts
    ticked; ticking an instrument ticks its outputs.
    Thread: message
*/
class ImportChannelsPanel : public juce::Component
{
public:
    struct Row
    {
        juce::String label;
        /** -1 for a top-level row, else the row of the instrument whose output this channel takes. */
        int parent = -1;
    };
    using Summary = std::function<juce::String(const juce::Array<int>& tickedRows)>;

    ImportChannelsPanel(std::vector<Row> rows, Summary summary);
    ~ImportChannelsPanel() override;

    /** The ticked rows, ascending. */
    juce::Array<int> selectedRows() const;
    void setAllTicked(bool ticked);
    void updateSummary();
    void resized() override;

    juce::ToggleButton& tickBox(int row) noexcept { return *boxes[(size_t) row]; }
    juce::TextButton& allButton() noexcept { return all; }
    juce::TextButton& noneButton() noexcept { return noneTicked; }
    juce::String summaryText() const { return summaryLabel.getText(); }

private:
    int listHeight() const noexcept;

    std::vector<Row> rows;
    Summary summary;
    juce::Component content;
    juce::Viewport viewport;
    std::vector<std::unique_ptr<juce::ToggleButton>> boxes;
    juce::TextButton all, noneTicked;
    juce::Label summaryLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImportChannelsPanel)
};
