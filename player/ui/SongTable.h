#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace RecorderUi
{
/** The songs table, whose rows a screen reader hears by `rowName` rather than as "Row 1", "Row 2": the
    framework's table asks itself for a row's name, and this one asks its owner.

    Thread: message
*/
class SongTable : public juce::TableListBox
{
public:
    using juce::TableListBox::TableListBox;

    /** A row's name for a screen reader; empty for a row outside the list. */
    std::function<juce::String(int row)> rowName;

    juce::String getNameForRow(int row) override;
};
} // namespace RecorderUi
