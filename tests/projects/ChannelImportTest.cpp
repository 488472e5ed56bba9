/*
 * Feeds small JSON mixer records to the channel import and checks what it offers, how it lists it
 * and what it says before anything is imported. `state` parses the records, `offeredItems` filters
 * them, `listItems` orders them into rows, and `summary` takes ticked row numbers together with
 * `itemOfRow` to find the items again. Rows and items are numbered separately, so a test must keep
 * the two apart. The last test checks only the renumbering of key source ids and needs no mixer
 * state.
 */
#include <gtest/gtest.h>

#include "engine/IoRouting.h"
#include "projects/ChannelImport.h"

namespace
{
juce::var state(const char* stripsJson)
{
    return juce::JSON::parse(juce::String("{\"strips\": ") + stripsJson + "}");
}

// Appends " <n" to a row that has a parent, where n is the parent's row and not its item index, so
// one comparison covers text, order and nesting.
juce::StringArray labels(const ChannelImport::Listing& listing)
{
    juce::StringArray out;
    for (const auto& row : listing.rows)
        out.add(row.label + (row.parent >= 0 ? " <" + juce::String(row.parent) : juce::String()));
    return out;
}

juce::Array<int> allRows(const ChannelImport::Listing& listing)
{
    juce::Array<int> rows;
    for (int i = 0; i < (int) listing.rows.size(); ++i)
        rows.add(i);
    return rows;
}
} // namespace

TEST(ChannelImport, OffersChannelsButMastersStackHeadsPadsAndUnreadableRecords)
{
    const auto items = ChannelImport::offeredItems(state(R"([
        {"type": 0, "index": 1, "name": "Vox"},
        {"type": 4, "index": 1, "name": "Main"},
        {"type": 2, "index": 3, "name": "Head", "stackHead": true},
        {"type": 0, "index": 2, "name": "Pads", "padsChannel": true},
        {"type": 9, "index": 1, "name": "Odd"},
        {"type": 0, "index": 0, "name": "Zero"},
        "text",
        {"type": 3, "index": 2}])"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Vox");
    EXPECT_EQ(items[1].name, "Channel") << "a record without a name";
    EXPECT_EQ(items[1].type, 3);
    EXPECT_EQ(items[1].index, 2);
}

TEST(ChannelImport, AnInstrumentsAuxChannelsAreListedUnderItWhenStoredAfterIt)
{
    // The 2 is the stored index of "Synth", which is how an Aux with this input is matched to that
    // instrument.
    const int out3 = 0x60000000 + 2 * 128 + 3;
    const auto json = juce::String(R"([
        {"type": 2, "index": 1, "name": "Early", "settings": {"inputId": OUT}},
        {"type": 1, "index": 2, "name": "Synth"},
        {"type": 0, "index": 1, "name": "Vox"},
        {"type": 2, "index": 2, "name": "Late", "settings": {"inputId": OUT}},
        {"type": 2, "index": 3, "name": "Other", "settings": {"inputId": 1}}])")
                          .replace("OUT", juce::String(out3));
    const auto items = ChannelImport::offeredItems(state(json.toRawUTF8()));
    const auto listing = ChannelImport::listItems(items);
    // "Early" is stored before "Synth" and stays a plain Aux at row 0. "Late" is stored after it
    // and moves up past "Vox", to sit right under its parent at row 1.
    EXPECT_EQ(labels(listing),
              juce::StringArray({"Early   (Aux)", "Synth   (Instrument)", "Late   (output of Synth) <1",
                                 "Vox   (Audio)", "Other   (Aux)"}));
    // Row 2 shows item 3 ("Late") and row 3 shows item 2 ("Vox"), the one place where the two
    // orders differ.
    EXPECT_EQ(listing.itemOfRow, (std::vector<int>{0, 1, 3, 2, 4}));
}

TEST(ChannelImport, SummaryCountsTheTickedRowsAndWarnsOfLinksThatWillBeLost)
{
    // The capital words are placeholders. `replace` is case sensitive here, so "OUT" does not
    // touch the name "Out3" or the key "outputId".
    const auto text = juce::String(R"([
        {"type": 1, "index": 2, "name": "Synth"},
        {"type": 2, "index": 1, "name": "Out3", "settings": {"inputId": OUT}},
        {"type": 3, "index": 3, "name": "Drums"},
        {"type": 0, "index": 1, "name": "Kick", "settings": {"outputId": GROUP3}},
        {"type": 0, "index": 2, "name": "Sum", "settings": {"sendId": [1, SEND257]}},
        {"type": 2, "index": 6, "name": "FX"},
        {"type": 0, "index": 3, "name": "Wet", "settings": {"inputId": AUX6}},
        {"type": 0, "index": 4, "name": "Far", "settings": {"outputId": BUS300}}])")
                          .replace("OUT", juce::String(0x60000000 + 2 * 128 + 3))
                          .replace("GROUP3", juce::String(IoRouting::groupId(3)))
                          .replace("SEND257", juce::String(IoRouting::sendIdForBus(257)))
                          .replace("AUX6", juce::String(IoRouting::auxSourceId(6)))
                          .replace("BUS300", juce::String(IoRouting::busDestinationId(300)));
    const auto items = ChannelImport::offeredItems(state(text.toRawUTF8()));
    const auto listing = ChannelImport::listItems(items);
    ASSERT_EQ(listing.rows.size(), 8u);
    const auto summary = [&](juce::Array<int> rows)
    { return ChannelImport::summary(items, listing.itemOfRow, rows); };

    EXPECT_EQ(summary({}), "0 channels selected");
    // Rows 0 to 3 hold "Synth", "Out3", "Drums" and "Kick", so both links end inside the selection
    // and no warning follows.
    EXPECT_EQ(summary({0, 1, 2, 3}), "4 channels selected") << "instrument and group come along";
    EXPECT_EQ(summary({1}), "1 channel selected\nOut3: INPUT will be None (its instrument is not selected)");
    // Guards against an Aux input that the import cuts without a word beforehand.
    EXPECT_EQ(summary({6}), "1 channel selected\nWet: INPUT will be None (its Aux channel is not selected)");
    EXPECT_EQ(summary({5, 6}), "2 channels selected");

    const int out3Row = 1, kickRow = 3, sumRow = 4, wetRow = 6, farRow = 7;
    // Five links are lost but only the first three are spelled out. "Wet" and "Far" are the "2
    // more".
    EXPECT_EQ(
        summary({out3Row, kickRow, sumRow, wetRow, farRow}),
        "5 channels selected\nOut3: INPUT will be None (its instrument is not selected)\nKick: OUTPUT to its "
        "Group will be None (the Group is not selected)\nSum: its Channel Sum link will be None\nand 2 more");
}

TEST(ChannelImport, KeySourcesMoveWithTheirChannelsAndBusKeysStayUpToTheSumBuses)
{
    ChannelImport::NumberMap map;
    // The arguments are the channel type, the old number and the new number. Channels that were
    // not added have no new number, and their keys come back as -1.
    map.add(0, 3, 5);
    map.add(1, 150, 7);
    map.add(2, 2, 120);
    struct Case
    {
        int id, expected;
    };
    // In the short form audio n is 1 + n, instrument n is 101 + n and aux n is 201 + n. Numbers
    // above 99 take the wide form, 600 + 300 * type + (n - 100), so aux 120 gives 600 + 600 + 20.
    // A move can cross from one form to the other, in both directions.
    const Case cases[] = {
        {4, 6},                // audio 3 -> audio 5
        {2, -1},               // audio 1 was not imported
        {102, -1},             // instrument 1 was not imported
        {600 + 300 + 50, 108}, // instrument 150 (the wide form) -> instrument 7
        {203, 600 + 600 + 20}, // aux 2 -> aux 120, written in the wide form
        {5004, 5004},
        {5256, 5256},
        {5257, -1},
        {5300, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(map.keySource(c.id), c.expected) << c.id;
}
