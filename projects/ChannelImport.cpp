/*
 * Brings channels from a saved project state into another project. offeredItems reads the channels
 * that can be chosen, listItems arranges them in rows, and summary warns which links the ticked
 * rows would lose. recordForCopy then prepares a record, and NumberMap rewrites the ids in its
 * settings from old channel numbers to new ones. The map needs every imported channel added before
 * rewire runs, because a number it does not hold counts as not imported and its link is cut.
 */
#include "projects/ChannelImport.h"

#include "app/Lang.h"
#include "effects/framework/KeySourceId.h"
#include "engine/IoRouting.h"

#include <set>

namespace ChannelImport
{
namespace
{
using IoRouting::instrumentOutputBase;
using IoRouting::instrumentOutputStride;
using IoRouting::isInstrumentOutput;
constexpr int auxLast = 0x6100FFFF;
constexpr int firstBusKey = 5000, lastKeptBusKey = 5256;
using IoRouting::firstSumBus;

// The base itself names no Aux channel, so the lower bound is exclusive while the upper one is
// inclusive.
bool isAuxSource(int id) noexcept
{
    return id > IoRouting::auxBase && id <= auxLast;
}

/** The group a destination names; 0 for any other destination. */
int groupOf(int id) noexcept
{
    int index = 0;
    return IoRouting::decodeDestination(id, index) == IoRouting::DestinationKind::group ? index : 0;
}

bool isSumBus(int bus) noexcept
{
    return bus >= firstSumBus;
}

// Types other than 1 to 3 read as "Audio". listItems passes the word through Lang::tr.
const char* typeWord(int type)
{
    switch (type)
    {
        case 1:
            return "Instrument";
        case 2:
            return "Aux";
        case 3:
            return "Group";
        default:
            return "Audio";
    }
}

// A missing setting reads as 0.
int intOf(const juce::var& settings, const char* key)
{
    const auto v = settings[key];
    return v.isVoid() ? 0 : (int) v;
}

/** The (type, channel) a key-source id below 5000 names. */
bool keyChannel(int id, int& type, int& number)
{
    if (id < 1 || id >= firstBusKey)
        return false;
    // Ids below 600 hold 100 per type, those from 600 on hold 300 per type. Id 106 gives (106 - 1)
    // / 100 = type 1, and id 1050 gives (1050 - 600) / 300 = type 1 as well.
    type = id < 600 ? (id - 1) / 100 : (id - 600) / 300;
    number = KeySourceId::channelIndex(id);
    return true;
}

// The way back from keyChannel: numbers from 100 on move to the second range. For type 1, number
// 99 gives 200 and number 100 gives 900.
int keyIdFor(int type, int number)
{
    return number >= 100 ? type * 300 + number + 500 : type * 100 + number + 1;
}
} // namespace

// Leaves out records without a readable channel key, the master, stack heads and pads channels. A
// state without a "strips" array gives an empty list, and a channel without a name is offered as
// "Channel".
std::vector<Item> offeredItems(const juce::var& state)
{
    std::vector<Item> items;
    const auto* records = state["strips"].getArray();
    if (records == nullptr)
        return items;
    for (const auto& record : *records)
    {
        int type = 0, index = 0;
        if (!ChannelStrip::readChannelKey(record, type, index) || type == (int) ChannelType::master ||
            (bool) record["stackHead"] || (bool) record["padsChannel"])
            continue;
        const auto name = record["name"].toString();
        items.push_back({type, index, record, name.isNotEmpty() ? name : juce::String("Channel")});
    }
    return items;
}

// Puts the Aux channels fed by an instrument's outputs right below that instrument. A row holds
// the index of its parent row, or -1 at the top level, and itemOfRow leads from a row back to its
// item. An instrument in row 0 with two such Aux channels gives rows 1 and 2 with parent 0.
Listing listItems(const std::vector<Item>& items)
{
    Listing listing;
    std::vector<bool> done(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (done[i])
            continue;
        const auto& item = items[i];
        done[i] = true;
        const int parentRow = (int) listing.rows.size();
        listing.rows.push_back({item.name + "   (" + Lang::tr(typeWord(item.type)) + ")", -1});
        listing.itemOfRow.push_back((int) i);
        if (item.type != (int) ChannelType::instrument)
            continue;
        for (size_t j = 0; j < items.size(); ++j)
        {
            // An Aux that already has a row is skipped, so no item is listed twice.
            if (done[j] || items[j].type != (int) ChannelType::aux)
                continue;
            const int input = intOf(items[j].record["settings"], "inputId");
            if (!isInstrumentOutput(input) || IoRouting::instrumentOfOutput(input) != item.index)
                continue;
            done[j] = true;
            listing.rows.push_back({items[j].name + Lang::tr("   (output of ") + item.name + ")", parentRow});
            listing.itemOfRow.push_back((int) j);
        }
    }
    return listing;
}

// Takes the same items and itemOfRow that listItems worked with, since the ticked rows are indices
// into them.
juce::String summary(const std::vector<Item>& items, const std::vector<int>& itemOfRow,
                     const juce::Array<int>& tickedRows)
{
    // All ticked channels are collected before any link is checked, because a channel may depend
    // on one that is ticked further down.
    std::set<std::pair<int, int>> chosen;
    for (int row : tickedRows)
        if (row >= 0 && row < (int) itemOfRow.size())
        {
            const auto& item = items[(size_t) itemOfRow[(size_t) row]];
            chosen.insert({item.type, item.index});
        }
    const auto has = [&chosen](ChannelType type, int number) {
        return chosen.count({(int) type, number}) > 0;
    };

    juce::StringArray warnings;
    for (int row : tickedRows)
    {
        if (row < 0 || row >= (int) itemOfRow.size())
            continue;
        const auto& item = items[(size_t) itemOfRow[(size_t) row]];
        const auto settings = item.record["settings"];
        const int input = intOf(settings, "inputId"), output = intOf(settings, "outputId");
        if (isInstrumentOutput(input) && !has(ChannelType::instrument, IoRouting::instrumentOfOutput(input)))
            warnings.add(item.name + Lang::tr(": INPUT will be None (its instrument is not selected)"));
        // The import cuts an input from an Aux channel that stays behind, so the summary says so too.
        if (isAuxSource(input) && !has(ChannelType::aux, IoRouting::auxOfSource(input)))
            warnings.add(item.name + Lang::tr(": INPUT will be None (its Aux channel is not selected)"));
        // groupOf gives 0 for a destination that is not a group, so the test for more than 0 skips
        // those.
        if (const int group = groupOf(output); group > 0 && !has(ChannelType::group, group))
            warnings.add(item.name +
                         Lang::tr(": OUTPUT to its Group will be None (the Group is not selected)"));
        // Input, output and sends share one flag, so a channel gets a single Channel Sum warning
        // however many such links it has.
        bool sum = isSumBus(IoRouting::busOfSource(input)) || isSumBus(IoRouting::busOfDestination(output));
        if (const auto* sends = settings["sendId"].getArray())
            for (const auto& send : *sends)
                sum = sum || isSumBus(IoRouting::busOfSend((int) send));
        if (sum)
            warnings.add(item.name + Lang::tr(": its Channel Sum link will be None"));
    }

    const int count = tickedRows.size();
    juce::String text =
        juce::String(count) + Lang::tr(count == 1 ? " channel" : " channels") + Lang::tr(" selected");
    // At most three warnings are spelled out: five give three lines and "and 2 more".
    for (int i = 0; i < juce::jmin(3, warnings.size()); ++i)
        text << "\n" << warnings[i];
    if (warnings.size() > 3)
        text << "\nand " << juce::String(warnings.size() - 3) << " more";
    return text;
}

juce::var recordForCopy(const Item& item)
{
    // A var shares its object when copied, so only a clone can be edited without changing the
    // loaded state that the item still refers to.
    auto copy = item.record.clone();
    auto* object = copy.getDynamicObject();
    if (object == nullptr)
        return copy;
    // A record without a name takes the one the list showed, which may be the "Channel" fallback.
    if (!object->hasProperty("name"))
        object->setProperty("name", item.name);
    for (const char* key : {"stackOf", "stackHead", "stackParent", "stackCollapsed", "stackPrevOut", "group",
                            "padsChannel", "vstiCollapsed"})
        object->removeProperty(key);
    return copy;
}

void NumberMap::add(int type, int oldNumber, int newNumber)
{
    // Adding the same type and old number again replaces the earlier new number.
    numbers[{type, oldNumber}] = newNumber;
}

// Gives -1 for a channel that was not added. Callers test for more than 0, so a mapped number of 0
// counts as not found too.
int NumberMap::find(int type, int oldNumber) const
{
    const auto it = numbers.find({type, oldNumber});
    return it != numbers.end() ? it->second : -1;
}

int NumberMap::keySource(int id) const
{
    // Ids from 5000 to 5256 name no channel to renumber and pass unchanged; 5257 and above give
    // -1.
    if (id >= firstBusKey)
        return id <= lastKeptBusKey ? id : -1;
    int type = 0, number = 0;
    if (!keyChannel(id, type, number))
        return -1;
    // Split the id into type and number, look up the new number and build the id again. The new id
    // may fall in the other range when the number crosses 100.
    const int mapped = find(type, number);
    return mapped > 0 ? keyIdFor(type, mapped) : -1;
}

// Returns the id to use in the new project, or none when the link cannot be kept, with a line
// added to cuts for each link lost. An id that is no instrument output, Aux or Channel Sum passes
// unchanged.
int NumberMap::source(int id, int none, const juce::String& name, const juce::String& what,
                      juce::StringArray& cuts) const
{
    if (isInstrumentOutput(id))
    {
        const int offset = id - instrumentOutputBase;
        // The quotient is the instrument and the remainder is which of its outputs. If instrument
        // 3 became 7, remainder 2 gives base + 7 * stride + 2, the same output of the new
        // instrument.
        if (const int n = find((int) ChannelType::instrument, offset / instrumentOutputStride); n > 0)
            return instrumentOutputBase + n * instrumentOutputStride + offset % instrumentOutputStride;
        cuts.add(name + Lang::tr(": ") + what + Lang::tr(" set to None (its instrument was not imported)"));
        return none;
    }
    if (isAuxSource(id))
    {
        if (const int n = find((int) ChannelType::aux, IoRouting::auxOfSource(id)); n > 0)
            return IoRouting::auxSourceId(n);
        cuts.add(name + Lang::tr(": ") + what + Lang::tr(" set to None (its Aux channel was not imported)"));
        return none;
    }
    if (isSumBus(IoRouting::busOfSource(id)))
    {
        cuts.add(name + Lang::tr(": ") + what + Lang::tr(" from its Channel Sum set to None"));
        return none;
    }
    return id;
}

// The counterpart of source for outputs: a group is renumbered or cut, a Channel Sum is always
// cut, and any other destination passes unchanged.
int NumberMap::destination(int id, int none, const juce::String& name, const juce::String& what,
                           juce::StringArray& cuts) const
{
    if (const int group = groupOf(id); group > 0)
    {
        if (const int n = find((int) ChannelType::group, group); n > 0)
            return IoRouting::groupId(n);
        cuts.add(name + Lang::tr(": ") + what +
                 Lang::tr(" to its Group set to None (the Group was not imported)"));
        return none;
    }
    if (isSumBus(IoRouting::busOfDestination(id)))
    {
        cuts.add(name + Lang::tr(": ") + what + Lang::tr(" to its Channel Sum set to None"));
        return none;
    }
    return id;
}

int NumberMap::filterKey(int id, const juce::String& name, juce::StringArray& cuts) const
{
    // Zero or less means no key is set, so nothing is looked up and no cut is reported.
    if (id <= 0)
        return id;
    const int mapped = keySource(id);
    if (mapped > 0)
        return mapped;
    cuts.add(name + Lang::tr(": filter key set to None (its channel was not imported)"));
    return 0;
}

// Works on a copy of the settings and returns it. Messages are appended to cuts, so one array can
// gather those of several channels.
ChannelStrip::Settings NumberMap::rewire(const ChannelStrip::Settings& settings, const juce::String& name,
                                         juce::StringArray& cuts) const
{
    auto s = settings;
    s.inputId = source(s.inputId, IoRouting::noInputId, name, Lang::tr("INPUT"), cuts);
    // A 0 marks an unused extra slot and is skipped. A cut extra therefore becomes 0 again, not
    // noInputId as the main input does.
    for (auto& extra : s.extraInputIds)
        if (extra != 0)
            extra = source(extra, 0, name, Lang::tr("extra INPUT"), cuts);
    s.outputId = destination(s.outputId, IoRouting::noOutputId, name, Lang::tr("OUTPUT"), cuts);
    for (auto& extra : s.outputExtra)
        if (extra != 0)
            extra = destination(extra, 0, name, Lang::tr("extra OUTPUT"), cuts);
    for (auto& send : s.sendId)
    {
        // 1 is the value for no send here. Anything lower is raised to it without a message, while
        // a send to a Channel Sum is set to it and reported.
        if (send < 1)
            send = 1;
        else if (isSumBus(IoRouting::busOfSend(send)))
        {
            cuts.add(name + Lang::tr(": SEND to its Channel Sum set to None"));
            send = 1;
        }
    }
    s.hpfSc.src = filterKey(s.hpfSc.src, name, cuts);
    s.lpfSc.src = filterKey(s.lpfSc.src, name, cuts);
    return s;
}
} // namespace ChannelImport
