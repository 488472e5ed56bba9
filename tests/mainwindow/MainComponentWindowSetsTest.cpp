/*
 * Saves, recalls, lists and deletes named window layouts and compares the live main window with
 * the list stored under "windowSets". That list is a JSON array of elements with a "name" and a
 * "set"; the helpers read it back, build such lists by hand and walk the popup menu that offers
 * them. A recall acts on a later turn of the message loop, so tests call recallWindowSet and then
 * pump messages until the new layout shows. Sets are indexed from 0 in the list, while menu ids
 * and key commands count from 1.
 */
#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include "docks/ChannelSidebarUi.h"
#include "docks/MediaCompact.h"
#include "engine/IoRouting.h"
#include "player/ui/RecorderContent.h"
#include "mainwindow/MainComponent.h"
#include "meters/ui/MeterStripContent.h"
#include "pads/ui/PadDock.h"
#include "pads/ui/PadWindow.h"
#include "setup/HardwareSetupWindow.h"
#include "setup/KeyCommandsUi.h"
#include "strip/StripButtons.h"
#include "support/Alerts.h"
#include "support/FakeAudioDevice.h"
#include "support/MainWindowRig.h"
#include "support/MessagePump.h"
#include "support/MainWindowOnScreen.h"
#include "support/MixerSettingsFile.h"
#include "support/NoAudioDevice.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"
#include "support/X11Support.h"

#include <X11/keysym.h>

#include <functional>
#include <map>

namespace
{
// Reads the sets from the settings under the given home, not from a main window, so a test sees
// what was really stored. Text that is not JSON gives a void value: isArray() denies it and its
// size() is 0.
juce::var storedSets(const TempHome& home)
{
    return juce::JSON::parse(MixerSettingsFile::saved(home, "windowSets"));
}

// The names come in stored order, because JUCE's parser adds properties as it meets them and the
// object keeps that order. Tests rely on it to compare key order. A value that is not an object
// gives an empty list.
juce::StringArray propertyNames(const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            names.add(p.name.toString());
    return names;
}

/** Item texts and ids of a menu level, with the sub-menus' names. */
std::vector<std::pair<int, juce::String>> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    // Separators are left out, so an index into the result counts real entries. The iterator stays
    // on this level: a sub-menu shows up as one item, without its contents.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.emplace_back(it.getItem().itemID, it.getItem().text);
    return items;
}

// Returns a pointer into the menu, so the menu has to outlive its use. The first item with this
// text decides; the result is null if there is none or if that item opens no sub-menu.
const juce::PopupMenu* subMenuNamed(const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

/** A stored list of sets named so, each recording only a strip width. */
juce::String namedSets(const juce::StringArray& names)
{
    juce::Array<juce::var> list;
    for (int i = 0; i < names.size(); ++i)
    {
        // Each var takes a reference to its new DynamicObject, which frees it with the last one.
        // The width tells the sets apart: the third name, at index 2, gets 62.
        auto* ui = new juce::DynamicObject();
        ui->setProperty("stripWidth", 60 + i);
        auto* set = new juce::DynamicObject();
        set->setProperty("ui", juce::var(ui));
        auto* element = new juce::DynamicObject();
        element->setProperty("name", names[i]);
        element->setProperty("set", juce::var(set));
        list.add(juce::var(element));
    }
    // This is the text form that goes straight into the "windowSets" setting, past saveWindowSet
    // and its handling of names.
    return juce::JSON::toString(juce::var(list), true);
}
} // namespace

// Saves a layout, changes the parts of it that are checked later, and recalls it. The stored
// record is examined in between, so a failure shows whether saving or recalling went wrong.
TEST(MainComponentWindowSets, ASavedSetHoldsTheRecordKeysInOrderAndRecallBringsTheWindowsAndStripsBack)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    main.setStripWidth(134);
    main.showMeterStrip();
    ASSERT_NE(main.getMeterStripWindow(), nullptr);
    const juce::Rectangle<int> meterBounds(140, 120, 700, 420);
    main.getMeterStripWindow()->setBounds(meterBounds);
    // With the channel list undocked, the toggle below has to open it as a window of its own.
    ASSERT_FALSE(main.areChannelsDocked());
    main.toggleSidebar();
    ASSERT_NE(main.getChannelsWindow(), nullptr);

    ASSERT_TRUE(main.saveWindowSet("  Live "));
    const auto sets = storedSets(rig.home);
    ASSERT_TRUE(sets.isArray());
    // Fatal on purpose: indexing a var by number needs a real array and an index within it, as the
    // next checks do with sets[0].
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(propertyNames(sets[0]), juce::StringArray({"name", "set"}));
    EXPECT_EQ(sets[0]["name"].toString(), "Live") << "the name is trimmed";
    const auto record = sets[0]["set"];
    // StringArray compares element by element, so this pins the order of the keys as well as their
    // names. There is no "video" key here; it follows "folds" once a Media window exists.
    EXPECT_EQ(propertyNames(record),
              juce::StringArray({"main", "chDock", "mDock", "vPin", "pPin", "channels", "meters", "media",
                                 "pads", "vis", "keys", "hw", "v", "ui", "chOpen", "folds"}));
    // A rectangle is stored as x, y, width and height with spaces between, here the meterBounds
    // set above.
    EXPECT_EQ(record["meters"].toString(), "140 120 700 420");
    EXPECT_EQ(record["media"].toString(), "") << "no Media window";
    EXPECT_EQ((int) record["v"], 2);
    EXPECT_TRUE((bool) record["chOpen"]);
    EXPECT_EQ(record["ui"]["stripWidth"].toString(), "134");
    EXPECT_EQ(record["ui"]["meterDocked"].toString(), "0") << "flags are stored as 0 and 1";
    // The 43 live values always; the others only as far as the settings file holds them.
    EXPECT_EQ(MainComponent::uiLayoutKeys().size(), 59);
    // The number of keys varies with the settings file, so the names are checked against the known
    // list and the count only against its lower limit.
    const auto uiKeys = propertyNames(record["ui"]);
    EXPECT_GE(uiKeys.size(), 43);
    for (const auto& key : uiKeys)
        EXPECT_TRUE(MainComponent::uiLayoutKeys().contains(key)) << key;
    EXPECT_TRUE(uiKeys.contains("stripShowM / S / Safe"));
    EXPECT_TRUE(uiKeys.contains("stripSizeFilter"));

    // Another layout: the Meter Strip docked, the list closed, narrow strips.
    main.setMeterDocked(true);
    // The second toggle closes the list again. With both windows gone, as asserted below, the
    // recall has to create them anew and cannot pass by finding them still there.
    main.toggleSidebar();
    main.setStripWidth(64);
    ASSERT_EQ(main.getChannelsWindow(), nullptr);
    ASSERT_EQ(main.getMeterStripWindow(), nullptr);

    main.recallWindowSet(0);
    // Has to stand before any pumping of messages, or the recall would already have run.
    EXPECT_EQ(main.mixerModel().stripWidth(), 64) << "a recall takes effect on the next turn of the loop";
    // Waits for one sign of the recall. The checks after it do not wait, so they also require the
    // rest of the set to be in place by the time this window exists.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getMeterStripWindow() != nullptr; }));
    EXPECT_FALSE(main.isMeterDocked());
    EXPECT_EQ(main.getDockedMeterStrip(), nullptr);
    EXPECT_EQ(main.getMeterStripWindow()->getBounds(), meterBounds);
    EXPECT_NE(main.getChannelsWindow(), nullptr);
    EXPECT_EQ(main.mixerModel().stripWidth(), 134);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "meterDocked"), "0");
}

// Guards against a floating window whose owner the main window leaves unregistered: a set would neither
// keep its place nor bring it back.
TEST(MainComponentWindowSets, TheKeyCommandsHardwareAndSamplePadsWindowsComeBackWhereTheyStood)
{
    // One row per window: its key in the record, how to open it and how to find it. The bounds
    // differ from row to row, so windows that swapped places would be noticed.
    struct Case
    {
        const char* key;
        std::function<void(MainComponent&)> open;
        std::function<juce::Component*(MainComponent&)> window;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {{"keys",
                           [](MainComponent& m) { m.showKeyCommands(); },
                           [](MainComponent& m) -> juce::Component* { return m.getKeyCommandsWindow(); },
                           {120, 90, 700, 520}},
                          {"hw",
                           [](MainComponent& m) { m.showHardwareSetup(); },
                           [](MainComponent& m) -> juce::Component* { return m.getHardwareWindow(); },
                           {260, 140, 760, 560}},
                          {"pads",
                           [](MainComponent& m) { m.showSamplePads(); },
                           [](MainComponent& m) -> juce::Component* { return m.getPadWindow(); },
                           {340, 200, 640, 480}}};
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    // Saved while none of the three windows has been opened, this becomes set 0. "Open", saved
    // later under a new name, is added behind it as set 1.
    ASSERT_TRUE(main.saveWindowSet("Closed"));

    std::map<juce::String, juce::Rectangle<int>> placed;
    for (const auto& c : cases)
    {
        c.open(main);
        auto* window = c.window(main);
        ASSERT_NE(window, nullptr) << c.key;
        window->setBounds(c.bounds);
        // Keeps the bounds the window reports, not those asked for, so the expectations still hold
        // if a window adjusts what it is given.
        placed[c.key] = window->getBounds();
    }
    ASSERT_TRUE(main.saveWindowSet("Open"));
    const auto record = storedSets(rig.home)[1]["set"];
    for (const auto& c : cases)
        EXPECT_EQ(record[c.key].toString(), placed[c.key].toString()) << c.key;

    // A window may be deleted or merely hidden when a set closes it, and either counts as closed.
    auto noneShown = [&]
    {
        for (const auto& c : cases)
            if (auto* window = c.window(main); window != nullptr && window->isVisible())
                return false;
        return true;
    };
    main.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil(noneShown)) << "a set without them closes them";

    main.recallWindowSet(1);
    // The stricter counterpart: every window has to exist and be visible, so the loop after the
    // wait can use the pointers without a check.
    auto allShown = [&]
    {
        for (const auto& c : cases)
            if (auto* window = c.window(main); window == nullptr || !window->isVisible())
                return false;
        return true;
    };
    ASSERT_TRUE(pumpMessagesUntil(allShown));
    // The bounds are read without further waiting: a window that has become visible must already
    // stand in its place.
    for (const auto& c : cases)
        EXPECT_EQ(c.window(main)->getBounds(), placed[c.key]) << c.key;
}

// Two main windows share one home, one after the other. The first saves the set and is destroyed
// at the end of the inner block; the second has nothing but the stored settings to go by.
TEST(MainComponentWindowSets, AStoredSetIsRecalledByItsKeyCommandAfterARestart)
{
    TempHome home;
    {
        auto main = std::make_unique<SessionMain>();
        main->setSize(1600, 1000);
        main->setMeterDocked(true);
        // Docking may already have brought the strip up, so it is shown only if it is missing.
        if (main->getDockedMeterStrip() == nullptr)
            main->showMeterStrip();
        ASSERT_NE(main->getDockedMeterStrip(), nullptr);
        main->setMeterDockHeight(420);
        ASSERT_TRUE(main->saveWindowSet("Mixing"));
    }
    // Overwrites the docked state left by the first main window. Otherwise the second could come
    // up docked from its ordinary settings, and the checks would pass without the recall doing
    // anything.
    juce::StringPairArray values;
    values.set("meterDocked", "0");
    values.set("meterDockShown", "0");
    MixerSettingsFile::write(home, values);

    auto main = std::make_unique<SessionMain>();
    main->setSize(1600, 1000);
    ASSERT_FALSE(main->isMeterDocked());
    // Key commands count from 1, so "windowset.1" recalls the set at index 0.
    ASSERT_TRUE(main->runKeyCommand("windowset.1"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return main->getDockedMeterStrip() != nullptr; }));
    EXPECT_TRUE(main->isMeterDocked());
    EXPECT_EQ(main->getMeterDockHeight(), 420);
    EXPECT_EQ(main->getMeterStripWindow(), nullptr) << "a docked Meter Strip ignores \"meters\"";
    EXPECT_TRUE(main->runKeyCommand("windowset.9")) << "taken, although there is no ninth set";
    // The return value tells whether the command was recognised. A number beyond the sets still
    // belongs to this family of commands, whereas a name without the dot does not.
    EXPECT_FALSE(main->runKeyCommand("windowsetx"));
}

// Feeds in text that is no JSON, a lone object, an empty list and a list of unusable elements.
// Each must survive loading, recalling, the menu and a further save.
TEST(MainComponentWindowSets, BrokenStoredSetsAreIgnoredAndNothingStoredIsLost)
{
    // The count is the number of elements loadWindowSets returns, usable or not: the last row
    // gives 3 although none of its elements holds a proper set. The flag marks text that is not a
    // list at all, which includes valid JSON such as a lone object.
    struct Case
    {
        const char* stored;
        int count;
        bool unreadable;
    };
    // Guards against a broken list or element throwing the other sets away or breaking the menu.
    for (const auto& c :
         {Case{"not json {", 0, true}, Case{"{\"name\": \"x\"}", 0, true}, Case{"[]", 0, false},
          Case{"[5, {\"name\": \"No set\"}, {\"name\": \"Bad\", \"set\": 7}]", 3, false}})
    {
        TempHome home;
        juce::StringPairArray values;
        values.set("windowSets", c.stored);
        // A width to watch: recalling a broken element must neither change it nor reset it to a
        // default.
        values.set("stripWidth", "88");
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        EXPECT_EQ(main->loadWindowSets().size(), c.count) << c.stored;
        for (int i = 0; i < c.count; ++i)
            main->recallWindowSet(i);
        // Lets the posted recalls run. Without this the width below would still be 88 simply
        // because nothing had happened yet.
        pumpPostedMessages();
        EXPECT_EQ(main->mixerModel().stripWidth(), 88) << c.stored;

        juce::PopupMenu menu;
        main->addWindowSetsMenu(menu);
        const auto* sub = subMenuNamed(menu, "Window Sets");
        ASSERT_NE(sub, nullptr);
        // The save entry comes first even when no stored set can be used.
        EXPECT_EQ(itemsOf(*sub).front().first, 9300);

        ASSERT_TRUE(main->saveWindowSet("Live"));
        const auto list = storedSets(home);
        // The new set goes behind what was there. With the three broken elements the list grows to
        // four and "Live" stands at index 3; an unreadable text counts as 0, so "Live" starts a
        // new list.
        ASSERT_EQ(list.size(), c.count + 1) << "the elements already there stay: " << c.stored;
        EXPECT_EQ(list[c.count]["name"].toString(), "Live");
        EXPECT_EQ(MixerSettingsFile::saved(home, "windowSetsUnreadable"), c.unreadable ? c.stored : "")
            << "a list that cannot be read is set aside, not overwritten: " << c.stored;
    }
}

// The four sets start with widths 60 to 63. Saving as "live" matches indexes 0 and 2: index 2
// takes the new name and width 116, index 0 keeps its 60, and the list stays four long.
TEST(MainComponentWindowSets, SavingUnderAnExistingNameIgnoringCaseReplacesTheLastSuchSetInPlace)
{
    MainWindowRig rig;
    rig.main->saveSetting("windowSets", namedSets({"Live", "Mixing", "LIVE", "Karaoke"}));
    rig.main->setStripWidth(116);
    ASSERT_TRUE(rig.main->saveWindowSet("live"));
    const auto list = storedSets(rig.home);
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0]["name"].toString(), "Live");
    EXPECT_EQ(list[0]["set"]["ui"]["stripWidth"].toString(), "60");
    EXPECT_EQ(list[2]["name"].toString(), "live") << "the later match takes the new letter case";
    EXPECT_EQ(list[2]["set"]["ui"]["stripWidth"].toString(), "116");
    EXPECT_FALSE(rig.main->saveWindowSet("   ")) << "a blank name saves nothing";
    EXPECT_EQ(storedSets(rig.home).size(), 4);
}

// Saving has id 9300, recalling set n has 9300 + n and deleting it 9350 + n, with n from 1 to 40.
// Set 40 is thus recalled by 9340 and deleted by 9390. The menu stops at 40, but the stored list
// does not.
TEST(MainComponentWindowSets, TheMenuListsFortySetsWithKeyHintsForTheFirstEightAndOwnsItsIdBlock)
{
    MainWindowRig rig;
    juce::StringArray names;
    for (int i = 1; i <= 45; ++i)
        names.add("Set " + juce::String(i));
    rig.main->saveSetting("windowSets", namedSets(names));

    juce::PopupMenu menu;
    rig.main->addWindowSetsMenu(menu);
    const auto* sub = subMenuNamed(menu, "Window Sets");
    ASSERT_NE(sub, nullptr);
    const auto items = itemsOf(*sub);
    // Fatal, since the checks below index up to items[40]. Separators are already left out of this
    // count.
    ASSERT_EQ(items.size(), 42u) << "save, 40 sets and the delete submenu";
    EXPECT_EQ(items[0], std::make_pair(9300, juce::String("Save Current Window Set")));
    EXPECT_EQ(items[1], std::make_pair(9301, juce::String("Set 1   (Key Command 1)")));
    // The last entry with a key hint; the next one shows the bare name.
    EXPECT_EQ(items[8], std::make_pair(9308, juce::String("Set 8   (Key Command 8)")));
    EXPECT_EQ(items[9], std::make_pair(9309, juce::String("Set 9")));
    EXPECT_EQ(items[40], std::make_pair(9340, juce::String("Set 40")));
    const auto* deletion = subMenuNamed(*sub, "Delete Window Set");
    ASSERT_NE(deletion, nullptr);
    const auto deletes = itemsOf(*deletion);
    ASSERT_EQ(deletes.size(), 40u);
    EXPECT_EQ(deletes[0], std::make_pair(9351, juce::String("Set 1")));
    EXPECT_EQ(deletes[39], std::make_pair(9390, juce::String("Set 40")));
    EXPECT_EQ(rig.main->loadWindowSets().size(), 45) << "sets 41 to 45 stay stored";

    // These ids lie just outside the block at either end, so the menu must leave them to others.
    // Everything from 9300 to 9399 is claimed, whether or not a set stands behind it.
    EXPECT_FALSE(rig.main->handleWindowSetMenu(9299));
    EXPECT_FALSE(rig.main->handleWindowSetMenu(9400));
    EXPECT_TRUE(rig.main->handleWindowSetMenu(9399)) << "an id beyond the sets is taken and does nothing";
    // Gives anything the unused id might have posted a chance to run before the alerts are
    // counted.
    pumpPostedMessages();
    EXPECT_EQ(Alerts::count(), 0);
}

// Guards against a question before deleting a set (an undone layout is saved again in two clicks).
TEST(MainComponentWindowSets, DeletingASetAsksNothing)
{
    MainWindowRig rig;
    rig.main->saveSetting("windowSets", namedSets({"Live", "Mixing"}));
    // Id 9352 is 9350 + 2, the second set, "Mixing".
    ASSERT_TRUE(rig.main->handleWindowSetMenu(9352));
    EXPECT_EQ(Alerts::count(), 0);
    const auto list = storedSets(rig.home);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0]["name"].toString(), "Live");
    // The same id again, now that one set is left: it is still claimed, but "Live" must not be
    // deleted in place of the missing second set.
    ASSERT_TRUE(rig.main->handleWindowSetMenu(9352)) << "the block stays the set menu's";
    EXPECT_EQ(storedSets(rig.home).size(), 1) << "no second set to delete";
}

// Goes through the whole dialog: id 9300 opens it, the text field carries the suggestion, and the
// answer stores the set. With two sets present the suggested number is 3.
TEST(MainComponentWindowSets, TheSaveDialogSuggestsTheNextNumberAndSavesUnderTheTypedName)
{
    MainWindowRig rig;
    rig.main->saveSetting("windowSets", namedSets({"Live", "Mixing"}));
    ASSERT_TRUE(rig.main->handleWindowSetMenu(9300));
    // The dialog has to be up before Alerts::top() is used; a timeout ends the test here.
    ASSERT_TRUE(Alerts::waitForCount(1));
    auto* alert = Alerts::top();
    ASSERT_NE(alert->getTextEditor("name"), nullptr);
    EXPECT_EQ(alert->getTextEditor("name")->getText(), "Window Set 3");
    // The blanks around the name show that the dialog's text is trimmed as well.
    alert->getTextEditor("name")->setText(" Karaoke ");
    MainWindowRig::answer("Save Window Set", "Save");
    const auto list = storedSets(rig.home);
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2]["name"].toString(), "Karaoke");
}

// The hand-made set holds values out of range or with fractions: width 200 becomes 180, dock width
// 100 becomes 150, dock height 5000 becomes 2000 and split 0.95 becomes 0.9. Page "1.9" is cut to
// 1, and zoom "110.5" goes to 110.
TEST(MainComponentWindowSets, RecallLimitsAndRoundsStoredValuesAndResetsSettingsTheSetDoesNotHold)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    // These three values differ from their defaults and are missing from the set below, so the
    // recall has to clear them, not leave them as they are.
    main.saveSetting("toolbarOrder", "scenes,tempo");
    main.saveSetting("cpuDetails", 1);
    main.mixerModel().setFadersAsKnobs(true);
    auto* ui = new juce::DynamicObject();
    ui->setProperty("stripWidth", 200);
    ui->setProperty("channelDockWidth", 100);
    ui->setProperty("meterDockHeight", 5000);
    ui->setProperty("rightBarSplit0", 0.95);
    ui->setProperty("rightBarPage", "1.9");
    ui->setProperty("uiZoom", "110.5");
    auto* set = new juce::DynamicObject();
    set->setProperty("ui", juce::var(ui));
    auto* element = new juce::DynamicObject();
    element->setProperty("name", "Edges");
    element->setProperty("set", juce::var(set));
    // Stored directly, because saveWindowSet would record the live values and could not produce
    // these extremes.
    main.storeWindowSets({juce::var(element)});

    main.recallWindowSet(0);
    // Waits for the limited width; the 200 in the set must not reach the mixer.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.mixerModel().stripWidth() == 180; }));
    EXPECT_EQ(main.getChannelDockWidth(), 150);
    EXPECT_EQ(main.getMeterDockHeight(), 2000);
    EXPECT_FLOAT_EQ(main.getRightBar().getSplit(0), 0.9f);
    EXPECT_EQ(main.getRightBar().getPage(), 1) << "leading digits";
    EXPECT_EQ(main.getUiZoom(), 110) << "a half rounds to the even neighbour";
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "toolbarOrder"), "")
        << "a key the set does not hold is removed, so the toolbar takes its first order";
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "cpuDetails"), "");
    EXPECT_FALSE(main.mixerModel().fadersAsKnobs()) << "and the value its default";
    // Failed EXPECT checks do not end a test, so these two lines still put the faders and the zoom
    // back after one.
    main.mixerModel().setFadersAsKnobs(false);
    main.setUiZoom(100, false);
}

// Folds the pinned player and its list, saves, unfolds both and recalls. The state is undone in
// between so that the folds can come only from the set.
TEST(MainComponentWindowSets, TheSidebarFoldsAndTheVideoStateComeBackWithTheSet)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    main.setMediaPinned(true);
    ASSERT_NE(main.recorderContent(), nullptr) << "the pinned player has its content behind it";
    auto& media = main.getRightBar().getMedia();
    ASSERT_FALSE(media.isFolded());
    media.foldStep();
    media.listFoldStep();

    ASSERT_TRUE(main.saveWindowSet("Folded"));
    const auto record = storedSets(rig.home)[0]["set"];
    const auto keys = propertyNames(record);
    // Compares neighbouring positions, which fixes the run "chOpen", "folds", "video" without
    // repeating the whole list of keys.
    EXPECT_EQ(keys.indexOf("folds"), keys.indexOf("chOpen") + 1);
    EXPECT_EQ(keys.indexOf("video"), keys.indexOf("folds") + 1) << "a Media window exists, hidden";
    // Compared as one line of text, so the order of the inner keys counts too. "media" and "list"
    // are true from the two fold steps above.
    EXPECT_EQ(juce::JSON::toString(record["folds"], true),
              R"({"media": true, "list": true, "vis": false, "meters": []})");
    EXPECT_EQ(juce::JSON::toString(record["video"], true), R"({"shown": false, "pinned": false})");

    // Both steps are toggles: a second call unfolds what the first one folded.
    media.foldStep();
    media.listFoldStep();
    ASSERT_FALSE(media.isFolded());
    main.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getRightBar().getMedia().isFolded(); }));
    EXPECT_TRUE(main.getRightBar().getMedia().listCollapsed());
    EXPECT_TRUE(main.isMediaPinned());
}

namespace
{
// The fake device and the buffers in playBlocks share this size, which also turns played blocks
// into expected frames.
constexpr int takeBlock = 256;

/** Runs the engine for that many blocks on the test's own thread, as a device would. */
void playBlocks(AudioEngine& engine, int blocks)
{
    // The input is silence, and both input channels can share one buffer because input is only
    // read. Each output channel gets its own.
    std::vector<float> in((size_t) takeBlock, 0.0f), outLeft((size_t) takeBlock),
        outRight((size_t) takeBlock);
    const float* ins[] = {in.data(), in.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    // Calls the device callback directly, so the engine must have been told of a device with this
    // block size first. The call returns when the block is done, which makes the number of frames
    // exact.
    for (int b = 0; b < blocks; ++b)
        engine.audioDeviceIOCallbackWithContext(ins, 2, outs, 2, takeBlock,
                                                juce::AudioIODeviceCallbackContext{});
}

// Returns -1 for a file that does not open as WAV, a value no expected length can match. The
// reader takes over the stream, and the last argument has the stream deleted if opening fails.
juce::int64 framesIn(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    return reader != nullptr ? reader->lengthInSamples : -1;
}
} // namespace

// Guards against a set without the Media window closing the one a take runs in: with the player
// unpinned by the set, the closed window was deleted and the take ended with it.
TEST(MainComponentWindowSets, ASetWithoutTheMediaWindowThatUnpinsThePlayerLeavesARunningTakeToItsEnd)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    // The engine is to be driven by the test's own calls alone, or the frame count at the end
    // would not be exact.
    runWithoutAudioDevice(main);
    auto& engine = main.getEngine();
    FakeAudioDevice device(takeBlock, 48000.0);
    engine.audioDeviceAboutToStart(&device);
    // Declared after the device and the rig, so it runs before either is destroyed, also when a
    // failed ASSERT leaves the test early.
    const juce::ScopeGuard stopped{[&engine] { engine.audioDeviceStopped(); }};
    main.setSize(1600, 1000);
    ASSERT_FALSE(main.isMediaPinned());
    // Holds the player unpinned and no Media window: the combination that would take away both
    // places the content can live in.
    ASSERT_TRUE(main.saveWindowSet("Plain"));
    ASSERT_EQ(storedSets(rig.home)[0]["set"]["media"].toString(), "") << "saved with no Media window";

    auto* strip = main.findStrip(ChannelType::audio, 1);
    ASSERT_NE(strip, nullptr);
    // The synchronous notification runs the button's handler at once, so the channel is armed
    // before the take starts.
    strip->toggle(ChannelStrip::Toggle::arm).setToggleState(true, juce::sendNotificationSync);
    main.setMediaPinned(true);
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr);
    content->take.diskReserve = 0; // the test machine's disk may hold less than a take keeps free
    content->startRecording();
    ASSERT_TRUE(content->recording());
    playBlocks(engine, 40);

    main.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return !main.isMediaPinned(); }));
    pumpPostedMessages(); // a window a set closes goes on the next turn of the loop
    // Fatal, because content is used from here on and must not be touched if it has been deleted.
    // The comparison itself only looks at the pointer.
    ASSERT_EQ(main.recorderContent(), content) << "the Media window of the take was deleted";
    EXPECT_TRUE(content->recording());
    // With the player unpinned, the content must sit in its own top-level window. The cast gives
    // null if it is still inside the main window.
    auto* window = dynamic_cast<RecorderUi::Window*>(content->getTopLevelComponent());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible()) << "the take's window is on screen";

    playBlocks(engine, 40);
    content->stopRecording();
    const auto files = content->take.finishedTakeFiles();
    ASSERT_EQ(files.size(), 1u);
    // 40 blocks before the recall and 40 after it make 80 x 256 = 20480 frames; any gap during the
    // recall would make the file shorter.
    EXPECT_EQ(framesIn(files[0]), 80 * takeBlock) << "every frame played during the take is in its file";
}

namespace
{
// The replacement clock takes no arguments, so the time it reports is kept here for the test to
// set.
juce::uint32 lateNow = 0;
juce::uint32 lateClock()
{
    return lateNow;
}

// Counts the strips fed by the media player. Empty entries in the strip list count as 0 and are
// not dereferenced.
int mediaChannels(const MainComponent& main)
{
    int count = 0;
    for (const auto& strip : main.getStrips())
        count += strip != nullptr && strip->inputId() == IoRouting::mediaPlayerId ? 1 : 0;
    return count;
}
} // namespace

// Guards against a set that pins the player adding a Media channel to the mixer, as the user's own pin
// does once the window has been up a while: a set only puts the player back where it was.
TEST(MainComponentWindowSets, ASetThatPinsThePlayerAddsNoMediaChannel)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    main.setMediaPinned(true);
    ASSERT_EQ(mediaChannels(main), 0) << "pinned within the start-up quiet time";
    ASSERT_TRUE(main.saveWindowSet("Pinned"));
    main.setMediaPinned(false);
    ASSERT_EQ(main.recorderContent(), nullptr);

    main.startupQuiet().useClock(&lateClock);
    // Moves the time to ten quiet periods after the start. Within the quiet time a pin adds no
    // channel anyway, as the first pin shows, so without this jump the count of 0 below would
    // prove nothing.
    lateNow = main.startupQuiet().startedAtMs() + 10 * MainComponent::mediaChannelQuietMs;
    main.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.isMediaPinned(); }));
    EXPECT_EQ(mediaChannels(main), 0);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "mediaPinned"), "1");
    auto* content = main.recorderContent();
    ASSERT_NE(content, nullptr) << "the pinned player has its content behind it";
    EXPECT_TRUE(content->pinToggle.getToggleState());
    // The content stays in its hidden window while the right bar shows the pinned player.
    EXPECT_FALSE(content->getTopLevelComponent()->isVisible());
    EXPECT_TRUE(main.getRightBar().getMedia().isVisible());
}

namespace
{
// Keyboard focus and key events need a window manager, which this fixture's base is there for; it
// adds nothing of its own.
class SaveWindowSetDialog : public WindowManagedTest
{
};
} // namespace

// Guards against the dialog that opened with the keyboard focus on Cancel: the name typed went nowhere
// and Return cancelled, so nothing was saved.
TEST_F(SaveWindowSetDialog, OpensWithTheFocusInTheNameAndReturnSavesTheTypedName)
{
    // Set up before the main window, so that the window finds this home when it starts, and
    // destroyed after it.
    TempHome home;
    X11Support::tolerateXErrors();
    MainWindowOnScreen shown({1200, 700});
    ASSERT_TRUE(shown.toFrontAndFocused());
    ASSERT_TRUE(shown.main->handleWindowSetMenu(9300));
    ASSERT_TRUE(Alerts::waitForCount(1));
    // The dialog deletes itself once answered. A SafePointer then turns null, which the wait after
    // the typing uses as its signal; a plain pointer would be left dangling.
    juce::Component::SafePointer<juce::AlertWindow> alert(Alerts::top());
    auto* name = alert->getTextEditor("name");
    ASSERT_NE(name, nullptr);
    // The native window has to hold the focus before it is worth asking which component inside it
    // does.
    ASSERT_TRUE(pumpMessagesUntil([&]
                                  { return alert->getPeer() != nullptr && alert->getPeer()->isFocused(); },
                                  WindowSettling::limitMs))
        << "the window manager never focused the dialog";
    EXPECT_TRUE(pumpMessagesUntil([&] { return juce::Component::getCurrentlyFocusedComponent() == name; },
                                  WindowSettling::limitMs))
        << "the focus is on " << juce::Component::getCurrentlyFocusedComponent()->getName();

    // Typed as a user types: the suggested name is selected, so the letters replace it.
    auto* handle = alert->getPeer()->getNativeHandle();
    // Each event gets a later time stamp, 30 on from the last: the first press is at 1030 and its
    // release at 1060.
    unsigned long xTime = 1000;
    for (const unsigned long key : {0x67ul, 0x69ul, 0x67ul, (unsigned long) XK_Return}) // g, i, g, Return
    {
        // A press and its release go out in turn, so one key is up before the next goes down.
        ASSERT_TRUE(X11Support::sendKey(handle, key, true, xTime += 30));
        ASSERT_TRUE(X11Support::sendKey(handle, key, false, xTime += 30));
    }
    // The dialog is deleted once its answer has been handled.
    EXPECT_TRUE(pumpMessagesUntil([&] { return alert == nullptr; }, WindowSettling::limitMs))
        << "Return left the dialog open";
    const auto sets = storedSets(home);
    ASSERT_EQ(sets.size(), 1) << "Return saves";
    EXPECT_EQ(sets[0]["name"].toString(), "gig");
    // Reached even if Return left the dialog open, since that check is not fatal; it then closes
    // the dialog before the main window goes.
    Alerts::closeAll();
}

// Guards against a recalled set whose panels are not moved by their owners: a set of the older form docks
// the channels list and the Meter Strip and pins the visualiser and the pads, and one of the newer form
// shows the pinned pads' page, each as its owner does it, and takes them back again.
TEST(MainComponentWindowSets, ARecalledSetMovesEachPanelThroughItsOwner)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    // Wraps a set in the stored form with its name, as saving would.
    auto element = [](const char* name, juce::var set)
    {
        auto* e = new juce::DynamicObject();
        e->setProperty("name", name);
        e->setProperty("set", set);
        return juce::var(e);
    };
    // The older form: four flags directly in the set and no "ui" object. One argument sets them
    // together, to dock and pin the panels or to take them back.
    auto older = [](bool beside)
    {
        auto* set = new juce::DynamicObject();
        for (const char* key : {"chDock", "mDock", "vPin", "pPin"})
            set->setProperty(key, beside);
        return juce::var(set);
    };
    auto* ui = new juce::DynamicObject();
    ui->setProperty("padsPinned", 1);
    ui->setProperty("padDockShown", 1);
    ui->setProperty("visPinned", 1);
    auto* newer = new juce::DynamicObject();
    newer->setProperty("ui", juce::var(ui));
    // Indexes 0, 1 and 2 in the recalls below. The newer set speaks only of the pads and the
    // visualiser.
    main.storeWindowSets({element("Beside", older(true)), element("Apart", older(false)),
                          element("Pads page", juce::var(newer))});
    ASSERT_FALSE(main.areChannelsDocked() || main.isMeterDocked() || main.isVisualiserPinned() ||
                 main.arePadsPinned());

    // Reads the four states afresh on each call, in the order channels, Meter Strip, visualiser,
    // pads. The failure messages print them in that order, so the panel that did not move can be
    // told.
    auto placed = [&main]
    {
        return std::vector<bool>{main.areChannelsDocked(), main.isMeterDocked(), main.isVisualiserPinned(),
                                 main.arePadsPinned()};
    };
    main.recallWindowSet(0);
    EXPECT_TRUE(pumpMessagesUntil([&] { return placed() == std::vector<bool>(4, true); }))
        << ::testing::PrintToString(placed());
    main.recallWindowSet(1);
    EXPECT_TRUE(pumpMessagesUntil([&] { return placed() == std::vector<bool>(4, false); }))
        << ::testing::PrintToString(placed());

    main.recallWindowSet(2);
    // Starts from the state where the four panels are apart, so both pins have to come from the
    // "ui" values.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.arePadsPinned() && main.isVisualiserPinned(); }))
        << ::testing::PrintToString(placed());
    ASSERT_NE(main.getPadDock(), nullptr);
    EXPECT_TRUE(main.getPadDock()->isVisible());
    EXPECT_NE(main.getPinnedVisualiser(), nullptr);
}

// The view state a set carries is its owners' to answer and to take back: the UI zoom, the focus walk's
// focused width and the toolbar groups, with no window between them and the set.
TEST(MainComponentWindowSets, ARecalledSetGivesTheZoomTheFocusedWidthAndTheToolbarBackToTheirOwners)
{
    MainWindowRig rig;
    auto& main = *rig.main;
    main.setSize(1600, 1000);
    main.getStrips().front()->setSelected(true);
    ASSERT_TRUE(main.toggleFocusedZoom());
    ASSERT_TRUE(main.stepFocusZoomWidth(1));
    // Remembers the width the step led to, so the test does not depend on the sizes of the steps.
    const int focusWidth = main.getFocusZoomWidth();
    ASSERT_GT(focusWidth, 0);
    main.setUiZoom(125, false);
    main.setToolbarGroupPlacement("tempo", 0);
    // Writes the placement to the settings before the set is saved; the same is done after the
    // change below, so neither the live nor the stored placement is left at the value expected
    // later.
    main.saveToolbarPlacement();

    ASSERT_TRUE(main.saveWindowSet("Zoomed"));
    const auto ui = storedSets(rig.home)[0]["set"]["ui"];
    EXPECT_EQ(ui["uiZoom"].toString(), "125");
    EXPECT_EQ(ui["focusZoomWidth"].toString(), juce::String(focusWidth));

    main.setUiZoom(100, false);
    ASSERT_TRUE(main.stepFocusZoomWidth(1));
    main.setToolbarGroupPlacement("tempo", 1);
    main.saveToolbarPlacement();
    // Makes sure the second step really changed the width, or the check after the recall would
    // pass without it.
    ASSERT_NE(main.getFocusZoomWidth(), focusWidth);

    main.recallWindowSet(0);
    // The zoom is the sign waited for; the focused width, the toolbar and the button's text must
    // be right by then too.
    ASSERT_TRUE(pumpMessagesUntil([&] { return main.getUiZoom() == 125; }));
    EXPECT_EQ(main.getFocusZoomWidth(), focusWidth);
    EXPECT_EQ(main.toolbarGroupPlacement("tempo"), 0) << "the toolbar is built again from the set";
    EXPECT_EQ(main.getUiZoomButton().getButtonText(), "UI 125%");
    main.setUiZoom(100, false);
}
