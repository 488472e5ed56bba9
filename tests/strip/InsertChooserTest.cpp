/*
 * Checks the menu from which a channel strip's insert slot picks its effect: which items it
 * offers, how they are ordered or grouped, what is ticked and when it is rebuilt. The strip fills
 * a combo box for each slot, and the tests read that box's menu or select an id in it as a user
 * would. Grouping is a preference of the plug-in host and not of the strip, so the tests that
 * change it put it back through a GroupingGuard.
 */
#include <gtest/gtest.h>

#include "plugins/PluginHost.h"
#include "strip/ChannelStrip.h"
#include "strip/InsertChooser.h"
#include "strip/StripButtons.h"
#include "support/MessagePump.h"
#include "support/X11Support.h"

namespace
{
// Searches one level only and returns a pointer into the menu passed in. That menu must outlive
// the result, which is why the callers keep their menus in local variables.
const juce::PopupMenu::Item* findItem(const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();
    return nullptr;
}

std::vector<int> itemIds(const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    // Id 0 is what separators, headings and plain submenu entries carry in JUCE; it can't be
    // chosen, so it is left out.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().itemID != 0)
            ids.push_back(it.getItem().itemID);
    return ids;
}

/** Restores the host's grouping preference. */
struct GroupingGuard
{
    explicit GroupingGuard(PluginHost& plugins) : host(plugins) {}
    ~GroupingGuard() { host.setGroupBuiltIn(saved); }
    PluginHost& host;
    // Has to stay below host: members are initialised in the order they are declared, and this one
    // reads through the reference.
    bool saved = host.groupBuiltIn();
};
} // namespace

TEST(InsertChooser, TheBuiltInsFollowFxChainInListOrderOrGroupedBySectionWithoutImaging)
{
    MixerStrips mixer;
    auto& host = mixer.plugins();
    GroupingGuard guard{host};
    host.setGroupBuiltIn(false);
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    auto& picker = voice.insertBox(1);
    picker.clear(juce::dontSendNotification);
    // Fills the box for slot 1 with 6 as the chosen effect. That is the Delay, so both its entry
    // and the submenu around it are expected to be ticked.
    voice.fillInsertChooser(picker, 1, 6);
    // A copy, so the pointers found in it stay good when the box is cleared and filled again
    // below.
    const auto menu = *picker.getRootMenu();
    ASSERT_EQ(itemIds(menu).front(), 1) << "- Empty - first";
    const auto* builtIn = findItem(menu, "Default Plug-In");
    ASSERT_NE(builtIn, nullptr);
    ASSERT_NE(builtIn->subMenu, nullptr);
    EXPECT_TRUE(builtIn->isTicked) << "a built-in effect is chosen";
    auto ids = itemIds(*builtIn->subMenu);
    std::vector<int> expected{InsertChooser::searchDefaultId, 42, 37};
    for (const auto& e : InsertChooser::builtInEntries())
        expected.push_back(e.typeId);
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(InsertChooser::builtInEntries().size(), 59u);
    EXPECT_NE(findItem(*builtIn->subMenu, "Env Shaper"), nullptr);
    EXPECT_TRUE(findItem(*builtIn->subMenu, "Delay")->isTicked);
    EXPECT_EQ(host.builtInCatalogue().size(), 61u);

    host.setGroupBuiltIn(true);
    picker.clear(juce::dontSendNotification);
    voice.fillInsertChooser(picker, 1, 6);
    const auto grouped = *picker.getRootMenu();
    const auto* groupedBuiltIn = findItem(grouped, "Default Plug-In");
    ASSERT_NE(groupedBuiltIn, nullptr);
    juce::StringArray sections;
    for (juce::PopupMenu::MenuItemIterator it(*groupedBuiltIn->subMenu); it.next();)
        if (it.getItem().subMenu != nullptr)
        {
            sections.add(it.getItem().text);
            // Only the section that holds the chosen effect may be ticked. 6 is among the ids of
            // "Time and space" checked at the end, so that one is ticked and the other eight are
            // not.
            EXPECT_EQ(it.getItem().isTicked, it.getItem().text == "Time and space") << it.getItem().text;
        }
    const juce::StringArray expectedSections{"Cleanup",   "Colour",         "Dynamics",
                                             "Equaliser", "Metering",       "Modulation",
                                             "Pitch",     "Time and space", "Utility"};
    EXPECT_EQ(sections, expectedSections);
    const auto* time = findItem(*groupedBuiltIn->subMenu, "Time and space");
    EXPECT_EQ(itemIds(*time->subMenu), (std::vector<int>{60, 73, 81, 106, 6, 5, 38, 39, 40}));
}

TEST(InsertChooser, AnInstrumentsFirstSlotOffersNoBuiltInsAndAMissingPluginIsLabelled)
{
    MixerStrips mixer;
    ChannelStrip inst(mixer, ChannelType::instrument, 1);
    // The box is read only after this call, which brings its menu up to date. indexOfItemId()
    // gives a negative number for an id that is not in the box.
    inst.insertSlotChanged(0);
    EXPECT_GE(inst.insertBox(0).indexOfItemId(1), 0);
    EXPECT_LT(inst.insertBox(0).indexOfItemId(4), 0) << "no compressor in the instrument slot";
    inst.insertSlotChanged(1);
    // The same effect in the same strip's second slot is offered, so its absence above is due to
    // the first slot and not to the instrument channel as a whole.
    EXPECT_GE(inst.insertBox(1).indexOfItemId(4), 0);

    const int unknown = PluginHost::firstPluginId + 0x500;
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    // A combo box can only select an id it has an item for, so the entry is added first. It is
    // given no name, and the slot then shows the label for a missing plug-in.
    voice.ensureInsertItem(2, unknown, {});
    voice.insertBox(2).setSelectedId(unknown, juce::dontSendNotification);
    voice.insertSlotChanged(2);
    EXPECT_EQ(voice.insertBox(2).getText(), "(missing) plug-in");

    // Refreshed with the same choice the menu is left as it is, until the list watcher clears it.
    voice.insertBox(2).addItem("stray", 0x12345);
    // The added item is a marker: a menu that is filled again loses it, one left alone still has
    // it.
    voice.insertSlotChanged(2);
    EXPECT_GE(voice.insertBox(2).indexOfItemId(0x12345), 0);
    // Makes the strip drop what it remembers of its menus, so the next call fills the box again
    // although the choice is unchanged.
    voice.forgetInsertChoosers();
    voice.insertSlotChanged(2);
    EXPECT_LT(voice.insertBox(2).indexOfItemId(0x12345), 0);
    voice.insertSlotChanged(4); // ignored
}

TEST(InsertChooser, SortingCommandsNeverStayChosenAndFlipTheHostsPreference)
{
    X11Support::tolerateXErrors(); // the chosen effect's editor opens as a window
    MixerStrips mixer;
    auto& host = mixer.plugins();
    GroupingGuard guard{host};
    host.setGroupBuiltIn(false);
    ChannelStrip voice(mixer, ChannelType::audio, 1);
    voice.insertSlotChanged(0);
    // The synchronous notification runs the strip's handler before the call returns, so the slot
    // already holds 4 when the command is chosen below.
    voice.insertBox(0).setSelectedId(4, juce::sendNotificationSync);
    voice.closeInsertEditor(0);
    voice.insertSlotChanged(0);
    voice.insertBox(0).setSelectedId(0x3FFFFF03, juce::sendNotificationSync);
    // The selection is back at once, while the preference is waited for in the message loop.
    // Grouping was switched off at the start, so finding it on shows that the command flipped it.
    EXPECT_EQ(voice.insertId(0), 4) << "back to what the slot holds";
    EXPECT_TRUE(pumpMessagesUntil([&] { return host.groupBuiltIn(); }, 5000))
        << "the switch turns grouping on";
}
