/*
 * Checks that the icon catalogue puts each icon number in exactly one category, that lookups by
 * number agree with it, and that callers on different threads get the same list.
 */
#include <gtest/gtest.h>

#include "app/ChannelIcons.h"
#include "strip/IconCatalogue.h"

#include <thread>

TEST(IconCatalogue, EveryIconIsInOneNonEmptyCategoryWithLineIconsLast)
{
    const auto& list = IconCatalogue::iconCategories();
    ASSERT_EQ(list.size(), 19u) << "\"Other\" holds nothing and is left out";
    EXPECT_EQ(list.front().name, "Vocal - solo");
    EXPECT_EQ(list.front().icons, std::vector<int>({76, 77, 79, 80, 81, 82, 84, 87}));
    EXPECT_EQ(list.back().name, "Line icons");
    EXPECT_EQ(list.back().icons.size(), 73u);

    // One slot more than the highest icon number, so that an icon's number is its index.
    std::vector<int> seen(ChannelIcons::lastIcon + 1, 0);
    for (const auto& c : list)
    {
        EXPECT_FALSE(c.icons.empty()) << c.name;
        EXPECT_NE(c.name, "Other");
        EXPECT_TRUE(std::is_sorted(c.icons.begin(), c.icons.end())) << c.name;
        for (int i : c.icons)
            ++seen[(size_t) i];
    }
    EXPECT_EQ(seen[0], 0) << "icon 0 is no icon";
    for (int i = ChannelIcons::firstIcon; i <= ChannelIcons::lastIcon; ++i)
        EXPECT_EQ(seen[(size_t) i], 1) << "icon " << i;

    struct Case
    {
        int icon, category;
        const char* words;
    };
    // Category numbers count from 1, and -1 means no category, as for 0, 235 and -3. Icon 2 shows
    // that an icon can have a category and still no search words.
    const Case cases[] = {{0, -1, ""},
                          {5, 19, "kick bass drum"},
                          {2, 19, ""},
                          {8, 16, "speaker loudspeaker"},
                          {96, 2, "drum group bus"},
                          {188, 1, "choir risers ensemble group"},
                          {234, 17, "eq equalizer tone curve"},
                          {235, -1, ""},
                          {-3, -1, ""}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(IconCatalogue::categoryOf(c.icon), c.category) << c.icon;
        EXPECT_EQ(IconCatalogue::searchWords(c.icon), c.words) << c.icon;
    }
    EXPECT_EQ(IconCatalogue::categoryName(11), "Delay and reverb FX");
    EXPECT_EQ(IconCatalogue::categoryName(20), "");
}

TEST(IconCatalogue, TheListIsBuiltOnceForEveryCaller)
{
    // Each thread writes a slot of its own and both are joined before the reads, so no lock is
    // needed.
    const std::vector<IconCatalogue::Category>* seen[2] = {};
    std::thread a([&] { seen[0] = &IconCatalogue::iconCategories(); });
    std::thread b([&] { seen[1] = &IconCatalogue::iconCategories(); });
    a.join();
    b.join();
    // Compares addresses, not contents: a list built again for a second caller would be equal but
    // live elsewhere.
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &IconCatalogue::iconCategories());
}
