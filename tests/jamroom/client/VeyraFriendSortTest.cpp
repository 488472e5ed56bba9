/*
 * Checks the ranking of presence words and the order of a friends list, flattening each sorted
 * list into one comma-separated string that is compared whole.
 */
#include "jamroom/client/VeyraFriendSort.h"

#include <gtest/gtest.h>

namespace
{
VeyraModel::Friend person(const char* name, const char* presence, const char* id = "")
{
    return {id, name, presence, {}, {}};
}

// Works on its own copy of the list. An id is appended as #id where one is given, which tells
// equal names apart.
juce::String order(std::vector<VeyraModel::Friend> friends)
{
    VeyraUi::sortFriends(friends);
    juce::StringArray names;
    for (const auto& f : friends)
        names.add(f.name + (f.id.isNotEmpty() ? "#" + f.id : juce::String()));
    return names.joinIntoString(",");
}
} // namespace

TEST(VeyraPresenceRank, ExactPresenceWordsRankAndAnythingElseIsLast)
{
    EXPECT_EQ(VeyraModel::presenceRank("in_room"), 0);
    EXPECT_EQ(VeyraModel::presenceRank("live"), 1);
    EXPECT_EQ(VeyraModel::presenceRank("online"), 2);
    EXPECT_EQ(VeyraModel::presenceRank("away"), 3);
    // Matching is exact, so a capital letter or a missing underscore ends in rank 4 beside
    // offline.
    for (const char* other : {"offline", "busy", "Online", "", "in room"})
        EXPECT_EQ(VeyraModel::presenceRank(other), 4) << other;
}

TEST(VeyraFriendSort, SortsByPresenceThenByNaturalNameOrder)
{
    struct Case
    {
        std::vector<VeyraModel::Friend> input;
        const char* expected;
    };
    // Digits compare as numbers, so b2 comes before b10, and case is ignored. Presence outweighs
    // the name, as Zed in a room precedes Amy. Busy and offline share the last rank and are
    // ordered by name.
    const Case cases[] = {
        {{person("b10", "online"), person("b2", "online"), person("a", "online")}, "a,b2,b10"},
        {{person("B", "away"), person("a", "away")}, "a,B"},
        {{person("xa", "live"), person("x-1", "live")}, "x-1,xa"},
        {{person("a1", "online"), person("a01", "online")}, "a01,a1"},
        {{person("Amy", "online"), person("Zed", "in_room")}, "Zed,Amy"},
        {{person("a", "away"), person("b10", "online"), person("b2", "online"), person("a", "online", "2")},
         "a#2,b2,b10,a"},
        {{person("Anna", "online", "1"), person("anna", "online", "2"), person("ANNA", "online", "3")},
         "Anna#1,anna#2,ANNA#3"},
        {{person("Old", "offline"), person("Busy", "busy"), person("Ann", "away")}, "Ann,Busy,Old"},
        {{person("solo", "online")}, "solo"},
        {{}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(order(c.input), c.expected);
}
