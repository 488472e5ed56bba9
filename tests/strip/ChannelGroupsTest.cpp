/*
 * Tests channel groups on six strips through the name dialogs, the item ids given to
 * groupMenuResult, the section move items and the saved form. A strip holds just a group id in
 * trackGroup, 0 for none, while the model holds the list of groups, so the tests look at both
 * sides. Writing trackGroup directly sets up a membership without touching that list, whereas
 * setTrackGroup also drops groups left without members. Dialogs are answered after the call that
 * opened them has returned, and menu rows are copies, so a test fetches them again after a change.
 */
#include <gtest/gtest.h>

#include "strip/ChannelStrip.h"
#include "support/Alerts.h"
#include "support/ScreenReaderRunning.h"
#include "support/X11Support.h"
#include "support/SpreadStrips.h"

namespace
{
/** Six audio strips in one mixer; the groups, selection and section order stay inside the test. */
struct GroupMixer
{
    GroupMixer()
    {
        X11Support::tolerateXErrors();
        // The tests count on an empty list here: the first group made must get id 1 and the
        // suggested name "Group 1".
        model.model().trackGroupsFromVar({});
        for (int i = 1; i <= 6; ++i)
        {
            strips.push_back(std::make_unique<ChannelStrip>(model, ChannelType::audio, i));
            mixer.addAndMakeVisible(*strips.back());
        }
    }
    // The body runs while the strips and the model still exist, so open dialogs are closed before
    // anything they could refer to is destroyed.
    ~GroupMixer()
    {
        Alerts::closeAll();
        model.model().deselectAll();
        model.model().trackGroupsFromVar({});
        model.model().setSectionOrder(ChannelStrip::defaultSectionOrder());
    }
    // Indexes start at 0 but channel numbers at 1, so m[0] is audio channel 1. A strip that a test
    // has reset must not be reached through this.
    ChannelStrip& operator[](size_t i) { return *strips[i]; }
    // Keeps the order of the indexes, which matters where the result is compared with another
    // list: the vectors must match element by element.
    std::vector<ChannelStrip*> pick(std::initializer_list<size_t> indexes)
    {
        std::vector<ChannelStrip*> list;
        for (auto i : indexes)
            list.push_back(strips[i].get());
        return list;
    }
    /** Answers the open name dialog with the text and the button. */
    static void answer(const juce::String& text, const juce::String& button)
    {
        // A failed ASSERT returns from this helper only; the test that called it carries on. It
        // also requires the helper to return void.
        ASSERT_TRUE(Alerts::waitForCount(1));
        auto* alert = Alerts::top();
        alert->getTextEditor("name")->setText(text);
        ASSERT_TRUE(Alerts::press(*alert, button));
    }

    // Members are destroyed in reverse order: the strips go first, then the component showing
    // them, then the model they were built with.
    MixerStrips model;
    juce::Component mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
};

struct MenuRow
{
    juce::String text;
    bool enabled = false, ticked = false;
};

/** Every item of the menu with its id, submenus included. */
std::map<int, MenuRow> itemsOf(const juce::PopupMenu& menu)
{
    std::map<int, MenuRow> items;
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Separators, headers and plain submenu entries have id 0 and are left out; hasSubMenu
        // finds the last kind by text instead.
        if (item.itemID != 0)
            items[item.itemID] = {item.text, item.isEnabled, item.isTicked};
    }
    return items;
}

// Searches the top level only. The flag is written only on a match, so a caller sets it beforehand
// to the opposite of what it expects.
bool hasSubMenu(const juce::PopupMenu& menu, const juce::String& text, bool& enabled)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == text)
        {
            enabled = it.getItem().isEnabled;
            return true;
        }
    return false;
}
} // namespace

TEST(ChannelGroups, NewGroupDialogMakesAGroupOfTheStripsStillThere)
{
    GroupMixer m;
    auto& mixer = m.model;
    ChannelStrip::promptNewTrackGroup(m.pick({0, 1, 2}));
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    EXPECT_EQ(alert->getName(), "New Channel Group");
    // The framework's description starts with the title.
    EXPECT_EQ(Alerts::message(*alert), "New Channel Group. Group the 3 selected channels. Group name:");
    EXPECT_EQ(alert->getTextEditorContents("name"), "Group 1");
    EXPECT_EQ(Alerts::buttons(*alert), (juce::StringArray{"Cancel", "Create"}));

    // The dialog was opened for three strips and its text still says so, but the group must be
    // made from the two that remain, without touching the destroyed one.
    m.strips[2].reset(); // gone before the answer
    alert->getTextEditor("name")->setText("  Drums  ");
    ASSERT_TRUE(Alerts::press(*alert, "Create"));
    ASSERT_EQ(mixer.model().trackGroups().size(), 1u);
    const auto& group = mixer.model().trackGroups()[0];
    EXPECT_EQ(group.id, 1);
    EXPECT_EQ(group.name, "Drums");
    EXPECT_EQ(group.colour, 0xFF4A90E2u);
    EXPECT_FALSE(group.disabled);
    EXPECT_EQ(m[0].trackGroup, 1);
    EXPECT_EQ(m[1].trackGroup, 1);
    EXPECT_EQ(m[3].trackGroup, 0);

    ChannelStrip::promptNewTrackGroup(m.pick({3}));
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_TRUE(Alerts::message(*Alerts::top()).endsWith(". Group the 1 selected channel. Group name:"));
    EXPECT_EQ(Alerts::top()->getTextEditorContents("name"), "Group 2");
    GroupMixer::answer("   ", "Create");
    EXPECT_EQ(mixer.model().trackGroups().size(), 1u) << "a blank name makes nothing";
    ChannelStrip::promptNewTrackGroup(m.pick({3}));
    GroupMixer::answer("Keys", "Cancel");
    EXPECT_EQ(mixer.model().trackGroups().size(), 1u);
    EXPECT_EQ(m[3].trackGroup, 0);
}

TEST(ChannelGroups, EmptiedGroupsArePrunedAndIdsKeepRising)
{
    GroupMixer m;
    auto& mixer = m.model;
    mixer.model().setTrackGroups({{1, "A", 0, false}, {2, "B", 0, false}, {3, "C", 0, false}});
    // C needs a member before the next call, or it would be pruned together with B.
    m[2].trackGroup = 3;
    ChannelStrip::setTrackGroup(m.pick({0, 1}), 1);
    ASSERT_EQ(mixer.model().trackGroups().size(), 2u) << "B had no member";
    ChannelStrip::setTrackGroup(m.pick({2}), 0);
    ASSERT_EQ(mixer.model().trackGroups().size(), 1u) << "C lost its last member";
    EXPECT_EQ(mixer.model().trackGroups()[0].name, "A");

    mixer.model().addTrackGroup({7, "G", 0, false});
    // G needs a member to count as used. The new id is then 7 + 1 = 8, although only two groups
    // exist.
    m[4].trackGroup = 7;
    ChannelStrip::promptNewTrackGroup(m.pick({5}));
    GroupMixer::answer("H", "Create");
    ASSERT_EQ(mixer.model().trackGroups().size(), 3u);
    EXPECT_EQ(mixer.model().trackGroups()[2].id, 8) << "one above the highest id";
    EXPECT_EQ(m[5].trackGroup, 8);

    // The colours repeat every eight ids: 1, 9 and 17 differ by eight and share one, while 8 has
    // another.
    for (int id : {1, 9, 17})
        EXPECT_EQ(ChannelStrip::trackGroupColour(id), 0xFF4A90E2u) << id;
    EXPECT_EQ(ChannelStrip::trackGroupColour(8), 0xFFF1C40Fu);
}

TEST(ChannelGroups, ToggleDisablesAllWhenAnyIsOnAndUnlinksTheMembers)
{
    GroupMixer m;
    auto& mixer = m.model;
    ScreenReaderRunning reader;
    reader.listensTo(m.mixer);
    mixer.model().setTrackGroups({{1, "A", 0, false}, {2, "B", 0, true}});
    m[2].trackGroup = m[3].trackGroup = 2;
    ChannelStrip::setTrackGroup(m.pick({0, 1}), 1);
    m[0].setSelected(true);
    m[4].setSelected(true);

    // A is on and B already off. The groups are not flipped one by one: because one is on, both
    // end up off, and the next call, finding both off, turns both on.
    ChannelStrip::toggleTrackGroupsEnabled(m.pick({0, 2}));
    EXPECT_TRUE(mixer.model().trackGroups()[0].disabled);
    EXPECT_TRUE(mixer.model().trackGroups()[1].disabled);
    EXPECT_EQ(spreadStrips(m.model, m[0]), m.pick({4})) << "the selection still follows, the group no longer";

    ChannelStrip::toggleTrackGroupsEnabled(m.pick({0, 2}));
    EXPECT_FALSE(mixer.model().trackGroups()[0].disabled);
    EXPECT_FALSE(mixer.model().trackGroups()[1].disabled);
    // The strip itself is not in the result. The selected strip comes first, then the other member
    // of group A; the members of B belong to another group and stay out.
    EXPECT_EQ(spreadStrips(m.model, m[0]), m.pick({4, 1}));

    ChannelStrip::toggleTrackGroupsEnabled(m.pick({5})); // no group: nothing, not announced
    const auto spoken = reader.spokenTexts(2);
    // Searches all collected texts, so further announcements or another order do not fail the
    // test.
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Group disabled"), spoken.end());
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Group enabled"), spoken.end());
}

TEST(ChannelGroups, MenuItemsDoWhatTheySay)
{
    GroupMixer m;
    auto& mixer = m.model;
    {
        const auto items = itemsOf(m[0].groupMenu());
        EXPECT_EQ(items.at(1).text, "New Group");
        // Counts are used because at() would throw for an id that is not in the menu.
        EXPECT_EQ(items.count(5) + items.count(4) + items.count(2) + items.count(3), 0u) << "no group yet";
        bool enabled = true;
        ASSERT_TRUE(hasSubMenu(m[0].groupMenu(), "Add Channel to Group", enabled));
        EXPECT_FALSE(enabled);
    }

    m[0].setSelected(true);
    m[1].setSelected(true);
    EXPECT_EQ(m[0].groupMenuTargets(), m.pick({0, 1}));
    EXPECT_EQ(itemsOf(m[0].groupMenu()).at(1).text, "New Group from Selection");
    m[0].groupMenuResult(1, m[0].groupMenuTargets());
    GroupMixer::answer("Drums", "Create");
    mixer.model().deselectAll();
    mixer.model().addTrackGroup({5, "Keys", 0, false});
    // Gives Keys a member, so that it survives the pruning when another strip changes its group
    // below.
    m[5].trackGroup = 5;

    auto items = itemsOf(m[2].groupMenu());
    // Join items are numbered 100 plus the position in the group list, not plus the group id: Keys
    // has id 5 but position 1, hence 101.
    EXPECT_EQ(items.at(100).text, "Drums");
    EXPECT_EQ(items.at(101).text, "Keys");
    EXPECT_FALSE(items.at(100).ticked);
    m[2].groupMenuResult(100, m[2].groupMenuTargets());
    EXPECT_EQ(m[2].trackGroup, 1) << "Add Channel to Group";
    items = itemsOf(m[2].groupMenu());
    EXPECT_TRUE(items.at(100).ticked);
    EXPECT_EQ(items.at(5).text, "Disable Group");
    EXPECT_EQ(items.at(4).text, "Delete Group");
    EXPECT_EQ(items.at(2).text, "Remove from Group");
    EXPECT_EQ(items.at(3).text, "Rename Group");
    // Id 106 means position 6 in a list of two groups.
    m[2].groupMenuResult(101 + 5, m[2].groupMenuTargets()); // past the list: nothing
    EXPECT_EQ(m[2].trackGroup, 1);

    m[2].groupMenuResult(5, m[2].groupMenuTargets());
    EXPECT_TRUE(mixer.model().trackGroups()[0].disabled);
    EXPECT_EQ(itemsOf(m[2].groupMenu()).at(5).text, "Enable Group");
    m[2].groupMenuResult(5, m[2].groupMenuTargets());
    EXPECT_FALSE(mixer.model().trackGroups()[0].disabled);

    m[2].groupMenuResult(3, m[2].groupMenuTargets());
    ASSERT_TRUE(Alerts::waitForCount(1));
    EXPECT_EQ(Alerts::top()->getName(), "Rename Channel Group");
    EXPECT_EQ(Alerts::top()->getTextEditorContents("name"), "Drums");
    GroupMixer::answer(" Kit ", "Rename");
    EXPECT_EQ(mixer.model().trackGroups()[0].name, "Kit");

    m[2].groupMenuResult(2, m[2].groupMenuTargets());
    EXPECT_EQ(m[2].trackGroup, 0) << "Remove from Group";
    EXPECT_EQ(m[0].trackGroup, 1);

    // The selection was cleared above, so strip 1 is emptied as a member of the group and not as a
    // selected strip.
    m[0].groupMenuResult(4, m[0].groupMenuTargets());
    EXPECT_EQ(m[0].trackGroup, 0) << "Delete Group empties every member";
    EXPECT_EQ(m[1].trackGroup, 0);
    ASSERT_EQ(mixer.model().trackGroups().size(), 1u);
    EXPECT_EQ(mixer.model().trackGroups()[0].name, "Keys");

    // The strip now refers to an id that is not in the list. With no enabled group found, the
    // toggle reads "Enable Group", and removing must still bring the id back to 0.
    m[5].trackGroup = 9; // names no group
    items = itemsOf(m[5].groupMenu());
    EXPECT_EQ(items.at(5).text, "Enable Group");
    m[5].groupMenuResult(3, m[5].groupMenuTargets());
    EXPECT_EQ(Alerts::count(), 0) << "no rename for a missing group";
    m[5].groupMenuResult(2, m[5].groupMenuTargets());
    EXPECT_EQ(m[5].trackGroup, 0);
}

TEST(ChannelGroups, GroupBandMovesThroughTheSectionPositionItems)
{
    GroupMixer m;
    auto& mixer = m.model;
    const auto& order = mixer.model().sectionOrder();
    // Here 100 is the group band's id in the section order, unrelated to menu item 100. The
    // captured reference shows every later move, and an id that is missing gives the size of the
    // order.
    const auto at = [&order](int id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    auto items = itemsOf(m[0].groupMenu());
    EXPECT_EQ(items.at(900).text, "Move Up");
    EXPECT_EQ(items.at(902).text, "Move Above the Fader") << "the band sits under the fader by default";
    EXPECT_FALSE(items.at(903).enabled) << "the order is the default";

    const int generation = mixer.model().sectionOrderGeneration();
    const auto before = at(100);
    // No targets are needed, since the move changes the order held by the model and not a single
    // strip.
    m[0].groupMenuResult(900, {});
    EXPECT_EQ(at(100), before - 1);
    EXPECT_GT(mixer.model().sectionOrderGeneration(), generation);
    EXPECT_EQ(itemsOf(m[0].groupMenu()).at(902).text, "Move Below the Fader");
    m[0].groupMenuResult(902, {});
    EXPECT_EQ(at(100), at(ChannelStrip::faderElement) + 1);
    EXPECT_EQ(itemsOf(m[0].groupMenu()).at(902).text, "Move Above the Fader");
    m[0].groupMenuResult(902, {});
    EXPECT_EQ(at(100), at(ChannelStrip::faderElement) - 1);
    // With the fader at position p + 1 the band stands at p. The first step down swaps them, the
    // second takes the band to p + 2, the last position.
    m[0].groupMenuResult(901, {});
    m[0].groupMenuResult(901, {});
    EXPECT_EQ(at(100), (long) order.size() - 1) << "down past the fader to the end";
    EXPECT_FALSE(itemsOf(m[0].groupMenu()).at(901).enabled);
    EXPECT_TRUE(itemsOf(m[0].groupMenu()).at(903).enabled);
    m[0].groupMenuResult(903, {});
    EXPECT_EQ(order, ChannelStrip::defaultSectionOrder());

    juce::PopupMenu fader;
    ChannelStrip::addSectionMoveItems(mixer, fader, ChannelStrip::faderElement, 900);
    EXPECT_EQ(fader.getNumItems(), 0) << "the fader has no position items";
}

TEST(ChannelGroups, SceneFormKeepsUsedGroupsAndTheOffStateOfUnchangedOnes)
{
    GroupMixer m;
    auto& mixer = m.model;
    mixer.model().setTrackGroups({{1, "Drums", ChannelStrip::trackGroupColour(1), true},
                                  {2, "Keys", ChannelStrip::trackGroupColour(2), true},
                                  {3, "Unsaved", 0, false}});
    m[0].trackGroup = 1;
    m[1].trackGroup = 2;
    m[2].trackGroup = 3;
    // Only strips 0 and 1 are passed, so group 3 is left out although strip 2 still uses it.
    const auto saved = ChannelStrip::trackGroupsToVar(m.pick({0, 1}));
    ASSERT_EQ(saved.size(), 2) << "a group with no saved member is left out";
    EXPECT_EQ(saved[0]["colour"].toString(), "ff4a90e2");

    // A var refers to its object and array rather than holding them, so these edits change the
    // saved data in place although it is const.
    auto* renamed = saved[1].getDynamicObject();
    renamed->setProperty("name", "Piano");
    saved.getArray()->add(juce::JSON::parse(R"({"id": 4, "name": "Hash", "colour": "#FF50C878"})"));
    saved.getArray()->add(juce::JSON::parse(R"({"id": 0, "name": "Zero"})"));
    mixer.model().trackGroupsFromVar(saved);
    const auto& groups = mixer.model().trackGroups();
    // Four entries are read: Drums, Piano, Hash and Zero. Zero is dropped because id 0 means no
    // group, and Unsaved goes because the saved list replaces the current one.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_TRUE(groups[0].disabled) << "same id and name stay off";
    EXPECT_FALSE(groups[1].disabled) << "a renamed group comes back on";
    EXPECT_EQ(groups[2].colour, 0xFF50C878u) << "a prefix before the digits is skipped";
}
