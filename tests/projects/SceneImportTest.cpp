/*
 * Checks how scenes from another project are brought in: SceneImport picks the usable entries out
 * of parsed JSON, labels them and finds free names, while ImportScenesList and
 * ImportPositionPicker hold the choice of scenes and place. No window is opened; the functions and
 * components are called directly and their results read back at once.
 */
#include <gtest/gtest.h>

#include "projects/ImportScenesList.h"
#include "projects/SceneImport.h"

namespace
{
std::vector<ProjectScene> named(std::initializer_list<const char*> names)
{
    // The scenes built here are all locked, so the check for unlocked results fails if
    // withFreeNames merely passes the flag through.
    std::vector<ProjectScene> list;
    for (const auto* name : names)
        list.push_back({name, juce::var(new juce::DynamicObject()), true});
    return list;
}

juce::StringArray namesOf(const std::vector<ProjectScene>& scenes)
{
    juce::StringArray names;
    for (const auto& scene : scenes)
        names.add(scene.name);
    return names;
}
} // namespace

TEST(SceneImport, IncomingNamesTakeTheFirstFreeNumberAndComeInUnlocked)
{
    struct Case
    {
        std::initializer_list<const char*> existing, incoming;
        juce::StringArray expected;
    };
    // A name is taken as soon as an earlier incoming scene has received it: with "A" present,
    // incoming "A" becomes "A 2", so incoming "A 2" becomes "A 2 2". Case matters, so "a" leaves
    // "A" free.
    const Case cases[] = {
        {{"Verse", "Chorus"}, {"Verse", "Chorus"}, {"Verse 2", "Chorus 2"}},
        {{"A"}, {"A", "A 2"}, {"A 2", "A 2 2"}},
        {{}, {"Solo", "Solo"}, {"Solo", "Solo 2"}},
        {{"a"}, {"A"}, {"A"}},
        {{"Scene", "Scene 2"}, {"Scene"}, {"Scene 3"}},
    };
    for (const auto& c : cases)
    {
        const auto result = SceneImport::withFreeNames(named(c.incoming), named(c.existing));
        EXPECT_EQ(namesOf(result), c.expected);
        for (const auto& scene : result)
            EXPECT_FALSE(scene.locked);
    }
}

TEST(SceneImport, OnlyEntriesWithAStateAreCandidatesAndRowsCountTheirChannels)
{
    // An entry counts when its state is an object, even an empty one; a missing state, a text
    // state or a bare string drops it. The nameless entry is called "Scene".
    const auto root = juce::JSON::parse(R"({"activeScene": 1, "scenes": [
        {"name": "Verse", "locked": true, "state": {"strips": [{"a": 1}, {"b": 2}, {"c": 3}]}},
        {"state": {"strips": [{"a": 1}]}},
        {"name": "Empty", "state": {}},
        {"name": "No state"},
        {"name": "Text state", "state": "x"},
        "not an entry"]})");
    const auto found = SceneImport::candidates(root);
    ASSERT_EQ(namesOf(found), juce::StringArray({"Verse", "Scene", "Empty"}));
    EXPECT_FALSE(found[0].locked);
    EXPECT_EQ(SceneImport::rowLabel(found[0]), "Verse   (3 channels)");
    EXPECT_EQ(SceneImport::rowLabel(found[1]), "Scene   (1 channel)");
    EXPECT_EQ(SceneImport::rowLabel(found[2]), "Empty   (0 channels)");
    EXPECT_TRUE(SceneImport::candidates(juce::var("no project")).empty());
    EXPECT_EQ(SceneImport::shownFileName(juce::File("/home/me/Shows/Friday.vellnomi")), "Friday.vellnomi");
}

TEST(SceneImport, TheDialogListsEveryCandidateTickedAndOffersEachPosition)
{
    juce::StringArray labels;
    for (int i = 0; i < 14; ++i)
        labels.add("Scene " + juce::String(i));
    ImportScenesList list(labels);
    EXPECT_EQ(list.getHeight(), ImportScenesList::rowHeight * 10 + 4) << "ten rows show, more scroll";
    ASSERT_EQ(list.tickedIndices().size(), 14u);
    list.box(3).setToggleState(false, juce::dontSendNotification);
    list.box(0).setToggleState(false, juce::dontSendNotification);
    // The indices refer to the full list of labels and are not renumbered, so with 0 and 3
    // unticked the first is 1.
    EXPECT_EQ(list.tickedIndices().front(), 1);
    EXPECT_EQ(list.tickedIndices().size(), 12u);

    ImportPositionPicker picker({"Intro", "Verse"});
    auto& box = picker.getBox();
    ASSERT_EQ(box.getNumItems(), 4);
    EXPECT_EQ(box.getItemText(1), "After \"Intro\"");
    EXPECT_EQ(picker.chosenPosition(), 3) << "the end is chosen at start";
    // Item ids start at 1, as JUCE keeps 0 for no selection, so the position is the id minus 1.
    box.setSelectedId(1, juce::dontSendNotification);
    EXPECT_EQ(picker.chosenPosition(), 0);
    box.setSelectedId(3, juce::dontSendNotification);
    EXPECT_EQ(picker.chosenPosition(), 2);
}
