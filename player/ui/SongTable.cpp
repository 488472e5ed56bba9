/*
 * Gives a row's accessible name from the owner's callback, or an empty one while no callback is
 * set.
 */
#include "player/ui/SongTable.h"

namespace RecorderUi
{
juce::String SongTable::getNameForRow(int row)
{
    return rowName ? rowName(row) : juce::String();
}
} // namespace RecorderUi
