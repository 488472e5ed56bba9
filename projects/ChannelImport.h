#pragma once

#include <juce_core/juce_core.h>

#include "projects/ImportChannelsPanel.h"
#include "strip/ChannelStrip.h"

#include <map>
#include <utility>
#include <vector>

/** Copying channels from another scene into the live mixer: which stored channels are offered, how
    they are listed, what the summary warns about, and how the links of the copies are moved to the
    numbers the new channels get. Links that cannot survive become None and are named.
    Thread: message
*/
namespace ChannelImport
{
/** One offered channel of the source scene. */
struct Item
{
    int type = 0;
    int index = 0;
    /** The stored record, shared with the scene state and never changed. */
    juce::var record;
    juce::String name;
};

/** The channels of the state's "strips" that can be imported, in stored order: no masters, stack heads
    or pads channels, and only records that name a channel. */
std::vector<Item> offeredItems(const juce::var& state);

/** The dialog's rows: every item once, an instrument's Aux channels right under it. */
struct Listing
{
    std::vector<ImportChannelsPanel::Row> rows;
    /** Row index to item index. */
    std::vector<int> itemOfRow;
};
Listing listItems(const std::vector<Item>& items);

/** The summary under the list: the number ticked, then up to three warnings of links that will be
    lost, then "and n more". */
juce::String summary(const std::vector<Item>& items, const std::vector<int>& itemOfRow,
                     const juce::Array<int>& tickedRows);

/** The record a new channel takes: without stack, group, pads and folding state, and under the item's
    name when the record has none. */
juce::var recordForCopy(const Item& item);

/** Source-scene channel numbers to the numbers of the new channels. */
class NumberMap
{
public:
    void add(int type, int oldNumber, int newNumber);
    /** The new number, or -1 when that channel was not imported. */
    int find(int type, int oldNumber) const;

    /** A side-chain key-source id moved to the new numbers: buses up to 256 stay, sum buses and
        channels that were not imported give -1. */
    int keySource(int id) const;

    /** The settings with every link moved to the new numbers; each link cut on the way is added to
        `cuts` as the channel's name followed by what happened. */
    ChannelStrip::Settings rewire(const ChannelStrip::Settings& settings, const juce::String& name,
                                  juce::StringArray& cuts) const;

private:
    int source(int id, int none, const juce::String& name, const juce::String& what,
               juce::StringArray& cuts) const;
    int destination(int id, int none, const juce::String& name, const juce::String& what,
                    juce::StringArray& cuts) const;
    int filterKey(int id, const juce::String& name, juce::StringArray& cuts) const;

    std::map<std::pair<int, int>, int> numbers;
};
} // namespace ChannelImport
