#pragma once

#include "engine/HardwareSetup.h"
#include "engine/IoNames.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** The "Names" tab of the Hardware window: custom names of the hardware ports and pairs of the set-up,
    the first buses and groups, and whether unnamed ports take the channel names the hardware reports;
    it edits the names book it is given. Thread: message
*/
class IoNamesTabs : public juce::TabbedComponent
{
public:
    struct Row
    {
        int kind = 0;
        int number = 0;
        juce::String label;
        bool isHeader = false;
        juce::String detail;
    };

    IoNamesTabs(IoNames& names, const HardwareSetup& setup);

    /** The rows of the Inputs (or Outputs) page for the set-up. */
    static std::vector<Row> deviceRows(const HardwareSetup& setup, bool inputs);
};

class PortTable : public juce::Component, public juce::TableListBoxModel
{
public:
    PortTable(IoNames& names, std::vector<IoNamesTabs::Row> rows, bool withToggle);

    int getNumRows() override;
    void paintRowBackground(juce::Graphics&, int row, int w, int h, bool selected) override;
    void paintCell(juce::Graphics&, int row, int column, int w, int h, bool selected) override;
    juce::Component* refreshComponentForCell(int row, int column, bool selected,
                                             juce::Component* existing) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    /** Removes the custom names of this page's ports (the main window saves once). */
    void resetNames();
    juce::TableListBox& getTable() noexcept { return table; }
    const std::vector<IoNamesTabs::Row>& getRows() const noexcept { return rows; }

private:
    void confirmReset();

    IoNames& names;
    std::vector<IoNamesTabs::Row> rows;
    juce::TableListBox table;
    juce::TextButton resetButton;
    juce::ToggleButton followToggle;
};
