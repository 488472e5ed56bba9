/*
 * Checks the icon catalogue as data: how the ids 1 to 234 fall into categories, which name and
 * search words an id has, and what an unknown id gives. The tests tie several views of the same
 * ids together: the category lists, the category index of an id, the table rows and the joined
 * search text. Most expected values are written out by hand, so adding, moving or renaming an icon
 * means changing the counts and lists here too. Pixels matter in one place only, where an unknown
 * id must leave an image empty.
 */
#include <gtest/gtest.h>

#include "app/ChannelIconCategories.h"
#include "app/ChannelIconTable.h"
#include "app/ChannelIcons.h"

#include <set>

TEST(ChannelIconCategories, NineteenCategoriesInIndexOrderHoldEveryIconOnce)
{
    const std::vector<std::pair<const char*, size_t>> expected{{"Vocal - solo", 8},
                                                               {"Vocal - group and choir", 4},
                                                               {"Drums", 9},
                                                               {"Percussion", 20},
                                                               {"Bass", 4},
                                                               {"Guitar", 10},
                                                               {"Keys", 8},
                                                               {"Synth", 14},
                                                               {"Strings", 5},
                                                               {"Brass", 6},
                                                               {"Woodwind", 4},
                                                               {"Delay and reverb FX", 13},
                                                               {"FX and utility", 11},
                                                               {"Streaming", 9},
                                                               {"Media", 8},
                                                               {"Gaming", 8},
                                                               {"Devices", 10},
                                                               {"Mix tools", 10},
                                                               {"Line icons", 73}};
    const auto& categories = ChannelIcons::categories();
    // Stops here on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(categories.size(), expected.size());
    std::set<int> seen;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(categories[i].name, expected[i].first);
        EXPECT_EQ(categories[i].ids.size(), expected[i].second) << expected[i].first;
        // Ids must rise within a category, so a new icon goes in at its place by number and not at
        // the end.
        EXPECT_TRUE(std::is_sorted(categories[i].ids.begin(), categories[i].ids.end()));
        for (int id : categories[i].ids)
            EXPECT_TRUE(seen.insert(id).second) << id << " is in two categories";
    }
    // Together these three lines prove there are no gaps: 234 different whole numbers with 1 as
    // the smallest and 234 as the largest can only be 1 to 234. The expected sizes above add up to
    // the same 234.
    EXPECT_EQ(seen.size(), 234u);
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 234);
}

TEST(ChannelIconCategories, IdsOutsideTheCatalogueAreNone)
{
    // The first number below the range, a negative one and the first number above it.
    for (int id : {0, -1, 235})
    {
        EXPECT_EQ(ChannelIcons::name(id), "None") << id;
        EXPECT_EQ(ChannelIcons::categoryOf(id), -1) << id;
        EXPECT_TRUE(ChannelIcons::synonyms(id).isEmpty()) << id;
        // The last argument clears the image to transparent, so a pixel with any alpha must have
        // been drawn by the call below.
        juce::Image image(juce::Image::ARGB, 24, 24, true);
        juce::Graphics g(image);
        ChannelIcons::drawFitted(g, id, {0, 0, 24, 24}, 0xffffffffu);
        // The assertion inside ends the test at the first drawn pixel, which spares the log up to
        // 576 failures for one id.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << id << " drew at " << x << "," << y;
    }
}

TEST(ChannelIconCategories, IconsSharingANameStayApart)
{
    EXPECT_EQ(ChannelIcons::name(5), "Kick");
    EXPECT_EQ(ChannelIcons::name(88), "Kick");
    // Rows are looked up by the id itself, not by id - 1. The text of the two drawings is
    // compared, not their addresses.
    EXPECT_STRNE(ChannelIcons::iconRows()[5].svg, ChannelIcons::iconRows()[88].svg);
    // categoryOf gives a position in categoryNames. It is -1 for an unknown id, so check it before
    // using it as an index for an id that may not exist.
    EXPECT_EQ(ChannelIcons::categoryNames()[ChannelIcons::categoryOf(5)], "Line icons");
    EXPECT_EQ(ChannelIcons::categoryNames()[ChannelIcons::categoryOf(88)], "Drums");
    // The search text is name, synonyms and category name with a space between each. Icon 88 gives
    // "Kick" + "kick bass drum" + "Drums". With no synonyms both spaces remain, which is why icon
    // 2 below has two in a row.
    EXPECT_EQ(ChannelIcons::searchText(88), "Kick kick bass drum Drums");
    EXPECT_EQ(ChannelIcons::searchText(2), "Acoustic Guitar  Line icons") << "no synonyms";
    EXPECT_EQ(ChannelIcons::searchText(115), "EP Piano electric piano rhodes wurlitzer Keys");
}

TEST(ChannelIconCategories, CategoryMembersAreNamedAsTheirCategoryExpects)
{
    // A few rows of each kind, so a shifted table shows.
    const std::vector<std::pair<int, const char*>> rows{
        {76, "Podium Mic"},     {188, "Choir Rows"}, {96, "Drum Bus"},   {163, "Hand Clap"},
        {189, "Bass Amp"},      {190, "Guitar Amp"}, {123, "Accordion"}, {173, "Step Sequencer"},
        {75, "Harp"},           {119, "Trumpet 2"},  {136, "Woodwind"},  {186, "Room Verb"},
        {191, "Stage Monitor"}, {200, "Camera"},     {208, "Radio"},     {216, "Game Chat"},
        {224, "Mixer Desk"},    {234, "EQ"},         {78, "Tom 2"},      {74, "Overhead R"}};
    for (const auto& [id, name] : rows)
        EXPECT_EQ(ChannelIcons::name(id), name) << id;
}

TEST(ChannelIconCategories, EveryIconHasSearchWordsExceptTheFiftyTwoPlainOnes)
{
    // The picker's search and the strip's catalogue read one table: icon 3 once had words of its own.
    const std::set<int> plain{2,   3,   14,  21,  33,  34,  43,  45,  48,  49,  51,  54,  65,
                              67,  70,  72,  74,  78,  86,  95,  100, 101, 103, 105, 106, 108,
                              111, 112, 113, 119, 120, 121, 127, 132, 139, 141, 144, 147, 149,
                              150, 151, 153, 158, 165, 166, 171, 172, 176, 177, 181, 182, 183};
    // A set drops repeats, so an id typed twice above would make it smaller than 52 and stop the
    // test here.
    ASSERT_EQ(plain.size(), 52u);
    for (int id = ChannelIcons::firstIcon; id <= ChannelIcons::lastIcon; ++id)
    {
        const auto words = ChannelIcons::synonyms(id);
        // Works in both directions: an icon outside the list must have words, and an icon in the
        // list must have none. Giving words to a plain icon therefore means taking it off the list
        // and lowering the 52.
        EXPECT_EQ(words.isEmpty(), plain.count(id) == 1) << id << " \"" << words << "\"";
        EXPECT_EQ(words, words.toLowerCase()) << id;
        // Words are parted by exactly one space with none at the ends.
        EXPECT_FALSE(words.contains("  ") || words.startsWith(" ") || words.endsWith(" ")) << id;
    }
    const std::vector<std::pair<int, const char*>> words{{8, "speaker loudspeaker"},
                                                         {9, "headphones cans"},
                                                         {31, "woman singer lead voice female"},
                                                         {36, "headset microphone head worn"},
                                                         {76, "speaker announcer stand mic"},
                                                         {174, "delay quarter note echo"},
                                                         {220, "phone smartphone mobile iphone"}};
    for (const auto& [id, text] : words)
        EXPECT_EQ(ChannelIcons::synonyms(id), text) << id;
}
