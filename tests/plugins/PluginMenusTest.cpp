/*
 * Checks how plug-ins are offered, searched and managed, from a bare host up to the real windows.
 * The menu and search-entry tests register made-up descriptions with a host, let it fill a menu or
 * entry list, and compare the visible rows as one line of text. The panel tests feed fixed entries
 * to a search panel and drive it with key presses. The manager tests put a window over the host's
 * own plug-in list and operate its cells, search box and scanner. Much of the interface answers
 * through the message loop, so those tests pump messages until a condition holds before they check
 * the result.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "plugins/PluginHost.h"
#include "plugins/ui/ManagerWindow.h"
#include "effects/framework/ui/SearchPanel.h"
#include "plugins/ui/SwitchRow.h"
#include "support/KeyPresses.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/TempFolder.h"
#include "support/WindowManagedTest.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

using KeyPresses::press;

namespace
{
// Makes a description without touching a plug-in on disk. Name and format together form the
// identity, so "Twin" as VST3 and "Twin" as AudioUnit count as two plug-ins that share a display
// name.
juce::PluginDescription plugin(const juce::String& name, const juce::String& maker,
                               const juce::String& format, const juce::String& category = {},
                               const juce::String& file = {})
{
    juce::PluginDescription d;
    d.name = d.descriptiveName = name;
    d.manufacturerName = maker;
    d.pluginFormatName = format;
    d.category = category;
    // Without a given file the path comes from name and format: "Twin" as VST3 becomes
    // "/p/Twin.VST3".
    d.fileOrIdentifier = file.isNotEmpty() ? file : "/p/" + name + "." + format;
    d.uniqueId = d.deprecatedUid = (name + format).hashCode();
    // Stereo in and out makes the plug-in usable as an audio insert; the MIDI-only test sets both
    // counts to zero to lose that.
    d.numInputChannels = d.numOutputChannels = 2;
    return d;
}

// Stands in for the application's own effects. The tests pass 4 as the slot's current choice and
// put 6 among the recent ones, so both ids must stay in this menu.
juce::PopupMenu builtInMenu()
{
    juce::PopupMenu m;
    m.addItem(4, "Compressor");
    m.addItem(6, "Delay");
    return m;
}

/** The menu's rows of one level as texts, with a tick mark after ticked ones. */
std::string rows(const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    // The false keeps the iterator out of sub-menus; their rows are read by passing the result of
    // sub() to this function.
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const auto& item = it.getItem();
        texts.add(item.isSeparator ? juce::String("-") : item.text + (item.isTicked ? " *" : ""));
    }
    return texts.joinIntoString(" | ").toStdString();
}

// Uses the same separator as rows(), so an expected list can be written row by row and a failure
// still prints two comparable lines.
std::string joined(const juce::StringArray& texts)
{
    return texts.joinIntoString(" | ").toStdString();
}

// Looks at one level only and compares the plain text, so the name is given without the " *" that
// rows() adds. The result is null when no row has that name or the row has no sub-menu. The menu
// keeps ownership, so the pointer must not outlive it.
const juce::PopupMenu* sub(const juce::PopupMenu& menu, const juce::String& name)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().text == name)
            return it.getItem().subMenu.get();
    return nullptr;
}

// Searches all levels, because the switch rows sit inside the "Sort plug-ins" sub-menu. The first
// item with the id decides: if its component is not a SwitchRow, the result is null.
SwitchRow* row(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
        if (it.getItem().itemID == id)
            return dynamic_cast<SwitchRow*>(it.getItem().customComponent.get());
    return nullptr;
}

// Gives each test a host of its own with its settings already loaded, so nothing a test registers
// or switches reaches the next one.
struct Hosts
{
    Hosts() { host.ensureLoaded(); }
    // Must stay declared before the host: members are built in this order and destroyed in
    // reverse, so the folder is there for the host's whole life.
    TempFolder folder;
    PluginHost host{folder.folder};
};
} // namespace

TEST(PluginInsertMenu, WithoutPluginsItOffersTheBuiltInsAndTheScanHint)
{
    Hosts h;
    juce::PopupMenu menu;
    const auto builtIns = builtInMenu();
    // The last argument is the id now in the slot. 4 is a built-in, which is why the tick lands on
    // "Default Plug-In".
    h.host.addInsertMenuItems(menu, false, &builtIns, 4);
    EXPECT_EQ(rows(menu), joined(juce::StringArray{"Default Plug-In *", "Plug-In", "-", "Sort plug-ins"}));
    const auto* none = sub(menu, "Plug-In");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(rows(*none), joined(juce::StringArray{"(no plug-ins - open Setup > Plug-Ins to scan)"}));
    // The hint is a row with id -1 and is disabled, so it can be read but not chosen.
    EXPECT_FALSE(MenuItems::find(*none, -1)->isEnabled);

    juce::PopupMenu instruments;
    // A null built-in menu has to be accepted: the instrument menu then lacks both the default
    // sub-menu and the switch for grouping built-ins.
    h.host.addInsertMenuItems(instruments, true, nullptr, 1);
    EXPECT_EQ(rows(*sub(instruments, "Instrument")),
              joined(juce::StringArray{"(no instrument plug-ins - open Setup > Plug-Ins to scan)"}));
    EXPECT_EQ(rows(*sub(instruments, "Sort plug-ins")),
              joined(juce::StringArray{"By category (Dynamics, EQ, Reverb)", "By manufacturer"}))
        << "no built-in grouping row without built-ins";
    // A host with no stored choice lists by category; the two rows act as a pair with one of them
    // on.
    EXPECT_TRUE(row(instruments, PluginHost::byCategoryId)->on());
    EXPECT_FALSE(row(instruments, PluginHost::byManufacturerId)->on());
}

TEST(PluginInsertMenu, PluginsAreListedPerFormatByCategoryOrMakerWithRecentAndTicks)
{
    Hosts h;
    const auto vst = plugin("Twin", "Acme", "VST3", "Fx|Dynamics");
    const auto au = plugin("Twin", "Acme", "AudioUnit", "Fx|Dynamics");
    const auto verb = plugin("Big Hall", "", "VST3");
    const int vstId = h.host.addKnownPlugin(vst), auId = h.host.addKnownPlugin(au),
              verbId = h.host.addKnownPlugin(verb);
    // Recent entries are added oldest first and listed newest first, so 6, AU, VST3 appears as
    // Twin (VST3), Twin (AU), Delay.
    h.host.addRecent(6);
    h.host.addRecent(auId);
    h.host.addRecent(vstId);
    const auto builtIns = builtInMenu();

    juce::PopupMenu menu;
    h.host.addInsertMenuItems(menu, false, &builtIns, vstId);
    // Both Twins carry their format because the names alone would be the same. The tick marks the
    // current plug-in in Recent and also the sub-menu that leads to it.
    EXPECT_EQ(rows(menu),
              joined(juce::StringArray{"Search All Plug-Ins", "Recent", "Twin (VST3) *", "Twin (AU)", "Delay",
                                       "-", "Default Plug-In", "Audio Unit Plug-In", "VST3 Plug-In *", "-",
                                       "Sort plug-ins"}));
    const auto* vstMenu = sub(menu, "VST3 Plug-In");
    ASSERT_NE(vstMenu, nullptr);
    // The tick follows the current plug-in down each path: Dynamics and then Twin, and also By
    // manufacturer and then Acme. Big Hall was registered with an empty category and still lands
    // under Reverb, so the grouping does not rest on the category text alone.
    EXPECT_EQ(rows(*vstMenu), joined(juce::StringArray{"Search VST3", "-", "Dynamics *", "Reverb", "-",
                                                       "By manufacturer *"}));
    EXPECT_EQ(rows(*sub(*vstMenu, "Dynamics")), joined(juce::StringArray{"Twin *"}))
        << "the bare name inside its format";
    EXPECT_EQ(rows(*sub(*vstMenu, "By manufacturer")), joined(juce::StringArray{"Acme *", "Other"}))
        << "a plug-in without a maker is filed under Other";
    EXPECT_EQ(MenuItems::find(menu, PluginHost::searchAuId)->text, "Search AU");
    EXPECT_EQ(MenuItems::find(*sub(*vstMenu, "Reverb"), verbId)->text, "Big Hall");

    // By maker, the category view is the one inside; a click on a row switches it and the menu stays.
    auto* byMaker = row(menu, PluginHost::byManufacturerId);
    ASSERT_NE(byMaker, nullptr);
    EXPECT_FALSE(byMaker->on());
    byMaker->click();
    EXPECT_TRUE(byMaker->on());
    EXPECT_FALSE(row(menu, PluginHost::byCategoryId)->on());
    // View 0 lists by manufacturer and view 1 by category.
    EXPECT_EQ(h.host.menuView(), 0);
    // The new order is read from a menu filled after the click. The slot now holds built-in 4, so
    // no tick is expected inside the VST3 sub-menu.
    juce::PopupMenu again;
    h.host.addInsertMenuItems(again, false, &builtIns, 4);
    const auto* vstAgain = sub(again, "VST3 Plug-In");
    EXPECT_EQ(rows(*vstAgain),
              joined(juce::StringArray{"Search VST3", "-", "Acme", "Other", "-", "By category"}));
    EXPECT_NE(rows(again).find("Default Plug-In *"), std::string::npos);

    // Switched off, a plug-in leaves the menu; its Recent entry goes with it.
    h.host.setEnabled(au, false);
    juce::PopupMenu fewer;
    h.host.addInsertMenuItems(fewer, false, &builtIns, 4);
    // With the Audio Unit gone only one Twin is left, so its Recent row drops the format suffix,
    // and the Audio Unit sub-menu disappears as well.
    EXPECT_EQ(rows(fewer),
              joined(juce::StringArray{"Search All Plug-Ins", "Recent", "Twin", "Delay", "-",
                                       "Default Plug-In *", "VST3 Plug-In", "-", "Sort plug-ins"}));
}

// The search offers what this system hosts: LV2 and VST3 plug-ins, no Audio Units; a plug-in that only
// handles MIDI has no audio to insert into and is not offered among the effects.
TEST(PluginSearchEntries, LvTwoPluginsAreTheirOwnFormatAndMidiOnlyOnesAreNoAudioInserts)
{
    Hosts h;
    auto midiOnly = plugin("Arpeggiator", "Gamma", "LV2", "Utility");
    // Both counts must be zero for the plug-in to have no audio at all.
    midiOnly.numInputChannels = midiOnly.numOutputChannels = 0;
    const int lv2Id = h.host.addKnownPlugin(plugin("Space", "Gamma", "LV2", "Reverb"));
    const int midiId = h.host.addKnownPlugin(midiOnly);
    const int vstId = h.host.addKnownPlugin(plugin("Twin", "Acme", "VST3", "Fx|Dynamics"));
    // Built-in entries are skipped and the rest collected by id, so the comparison of whole maps
    // fails on an extra entry as well as on a missing one.
    std::map<int, int> formats;
    for (const auto& e : h.host.searchEntries(false))
        if (e.format != PluginSearch::builtIn)
            formats[e.id] = e.format;
    EXPECT_EQ(formats, (std::map<int, int>{{lv2Id, PluginSearch::lv2}, {vstId, PluginSearch::vst3}}));
    EXPECT_EQ(formats.count(midiId), 0u);
}

// Supplies the panel tests with entries directly, so what they find does not depend on a host or
// on installed plug-ins.
class PluginSearchPanel : public WindowManagedTest
{
protected:
    // Three names contain "com" and one does not, and the formats split into one built-in, two
    // VST3 and one LV2. The row counts, scope names and picked id in the tests all depend on this
    // set and its order.
    std::vector<PluginSearch::Entry> entries{
        {4, "Compressor", {}, "Dynamics", PluginSearch::builtIn},
        {0x40000010, "Compressor X", "Beta", "Dynamics", PluginSearch::vst3},
        {0x40000011, "Bus Compressor", "Acme", "Dynamics", PluginSearch::vst3},
        {0x40000012, "Space", "Gamma", "Reverb", PluginSearch::lv2}};
};

TEST_F(PluginSearchPanel, TypingFiltersKeysMoveAndEnterPicksAfterThePopUpIsGone)
{
    int picked = 0;
    // Has to be recorded inside the callback: checked later, the pop-up would be gone even if the
    // choice had come too early.
    bool goneWhenPicked = false;
    auto panel = std::make_unique<SearchPanel>(entries, 0, false,
                                               [&](int id)
                                               {
                                                   picked = id;
                                                   goneWhenPicked = GlassPopup::current() == nullptr;
                                               });
    // The pop-up takes over the panel, so this plain pointer is good only while the pop-up is
    // open. Nothing may use it after the Enter that closes it.
    auto* p = panel.get();
    GlassPopup::launch(std::move(panel), {400, 300, 100, 20});
    ASSERT_TRUE(pumpMessagesUntil([&] { return p->searchField().hasKeyboardFocus(true); }, 5000));
    // There is a button only for formats that occur in the entries, hence none for Audio Units.
    // The position is the scope number: 0 is All, 1 Default, 2 LV2 and 3 VST3.
    EXPECT_EQ(p->scopeButtonTexts(), (juce::StringArray{"All", "Default", "LV2", "VST3"}));
    EXPECT_EQ(p->shownEntries().size(), 4u);

    p->searchField().setText("com", true);
    // A text editor reports its change through the message loop, so the filtered list is not there
    // right after setText.
    ASSERT_TRUE(pumpMessagesUntil([&] { return p->shownEntries().size() == 3; }, 5000));
    auto shown = p->shownEntries();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].name, "Compressor");
    EXPECT_EQ(shown[1].name, "Compressor X");
    EXPECT_EQ(shown[2].name, "Bus Compressor") << "names starting with the word first";
    EXPECT_EQ(p->list().getSelectedRow(), 0);
    EXPECT_TRUE(p->keyPressed(press(juce::KeyPress::upKey)));
    EXPECT_EQ(p->list().getSelectedRow(), 0) << "never before the first";
    // Five steps down from row 0 in a list of three must stop at row 2.
    for (int i = 0; i < 5; ++i)
        p->keyPressed(press(juce::KeyPress::downKey));
    EXPECT_EQ(p->list().getSelectedRow(), 2) << "never beyond the last";
    // With Shift held the key is not consumed, which leaves it to whoever handles it next.
    EXPECT_FALSE(p->keyPressed(press(juce::KeyPress::downKey, KeyPresses::shift)));

    EXPECT_TRUE(p->keyPressed(press(juce::KeyPress::tabKey)));
    EXPECT_EQ(p->scope(), 1);
    // The typed "com" still applies inside the Default scope, where the built-in Compressor is the
    // one match.
    EXPECT_EQ(p->shownEntries().size(), 1u);
    // Three more steps go from scope 1 to 2, to 3 and round to 0.
    for (int i = 0; i < 3; ++i)
        p->keyPressed(press(juce::KeyPress::tabKey));
    EXPECT_EQ(p->scope(), 0) << "after the last scope the first";

    // Back in All the selection starts at row 0 again, so one step down reaches row 1, Compressor
    // X, whose id is expected below.
    p->keyPressed(press(juce::KeyPress::downKey));
    p->keyPressed(press(juce::KeyPress::returnKey));
    EXPECT_EQ(picked, 0) << "the choice arrives after the pop-up closed";
    ASSERT_TRUE(pumpMessagesUntil([&] { return picked != 0; }, 5000));
    EXPECT_EQ(picked, 0x40000010);
    EXPECT_TRUE(goneWhenPicked);
}

TEST_F(PluginSearchPanel, EscapeClosesWithoutAChoiceAndAnInstrumentSearchHasNoDefaultScope)
{
    bool called = false;
    auto panel = std::make_unique<SearchPanel>(entries, 1, true, [&](int) { called = true; });
    auto* p = panel.get();
    // The entries still include a built-in one; it is the instrument flag, the third argument,
    // that removes the Default button.
    EXPECT_EQ(p->scopeButtonTexts(), (juce::StringArray{"All", "LV2", "VST3"}));
    GlassPopup::launch(std::move(panel), {400, 300, 100, 20});
    p->searchField().setText("zzz", true);
    ASSERT_TRUE(pumpMessagesUntil([&] { return p->shownEntries().empty(); }, 5000));
    p->keyPressed(press(juce::KeyPress::returnKey));
    EXPECT_NE(GlassPopup::current(), nullptr) << "Enter with nothing to pick keeps the panel";
    p->keyPressed(press(juce::KeyPress::escapeKey));
    ASSERT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));
    // Gives a choice that was wrongly posted time to arrive; without this wait the check below
    // could pass too early.
    pumpMessages(50);
    EXPECT_FALSE(called);
}

class PluginManager : public WindowManagedTest
{
};

TEST_F(PluginManager, OnAndCategoryColumnsSwitchOffAndCategoriseAndTheSearchJumpsToMatches)
{
    Hosts h;
    const auto comp = plugin("Comp One", "Acme", "VST3", "Fx|Dynamics");
    const auto verb = plugin("Hall", "Beta", "VST3", "Fx");
    const auto comp2 = plugin("Other Comp", "Gamma", "VST3", "Fx");
    for (const auto& d : {comp, verb, comp2})
        h.host.addKnownPlugin(d);
    // Stored before the window exists, so its category box has to cope with a name outside the
    // fixed list from the start.
    h.host.setCategory(verb, "Made Up");
    ManagerWindow window(h.host, h.host.formats(), h.host.knownPlugins(), h.folder.file("ScanDeadMans.txt"));
    auto& content = window.content();
    auto& table = content.listComponent().getTableListBox();
    EXPECT_EQ(window.getName(), "Plug-In Manager");
    EXPECT_EQ(table.getHeader().getColumnName(2), "Type");
    EXPECT_EQ(table.getHeader().getColumnName(3), "Category");
    EXPECT_EQ(table.getHeader().getColumnIdOfIndex(0, false), 100) << "On comes first";
    // The table makes its cell components when it is laid out; the lookups below need them to
    // exist.
    table.updateContent();
    pumpMessages(50);

    // Rows in the list's order (sorted by name by the list component).
    juce::StringArray names;
    for (const auto& d : h.host.knownPlugins().getTypes())
        names.add(d.name);
    const int compRow = names.indexOf("Comp One"), verbRow = names.indexOf("Hall");
    auto* toggle = dynamic_cast<juce::ToggleButton*>(table.getCellComponent(100, compRow));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->getToggleState());
    EXPECT_EQ(toggle->getTitle(), "Comp One enabled");
    toggle->setToggleState(false, juce::sendNotificationSync);
    toggle->onClick();
    EXPECT_FALSE(h.host.isEnabled(comp));
    // Reads the file straight after the click, which shows that the switch is saved at once. The
    // entry is keyed by the description's identifier string, not by its name, so equal names in
    // two formats stay apart.
    EXPECT_EQ(juce::parseXML(h.folder.file("PluginPrefs.xml"))
                  ->getChildByName("Disabled")
                  ->getStringAttribute("id"),
              comp.createIdentifierString());

    auto* box = dynamic_cast<juce::ComboBox*>(table.getCellComponent(3, verbRow));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getSelectedId(), 100) << "a stored category that is not in the list shows as its own item";
    EXPECT_EQ(box->getText(), "Made Up");
    auto* compBox = dynamic_cast<juce::ComboBox*>(table.getCellComponent(3, compRow));
    // The automatic item names the category it would give, here taken from "Fx|Dynamics".
    EXPECT_EQ(compBox->getItemText(0), "Automatic (Dynamics)");
    // Item id 1 is the automatic choice and the categories start at 2, so the one at index 11 has
    // id 13.
    compBox->setSelectedId(2 + 11, juce::sendNotificationSync); // Reverb
    EXPECT_EQ(h.host.categoryFor(comp), "Reverb");
    // Going back to automatic removes the override instead of storing the derived category as a
    // new one.
    compBox->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_FALSE(h.host.hasCategoryOverride(comp));

    content.searchBox().setText("comp", true);
    // No row is selected at first, so a selection appearing is the sign that the delayed text
    // change has been handled.
    ASSERT_TRUE(pumpMessagesUntil([&] { return table.getSelectedRow() >= 0; }, 5000));
    const int first = table.getSelectedRow();
    EXPECT_TRUE(names[first].containsIgnoreCase("comp"));
    // Two of the three names contain "comp", so one step reaches the other match and a second step
    // wraps round to the first.
    content.searchNext();
    const int second = table.getSelectedRow();
    EXPECT_NE(second, first);
    EXPECT_TRUE(names[second].containsIgnoreCase("comp"));
    content.searchNext();
    EXPECT_EQ(table.getSelectedRow(), first) << "round to the top again";
    // Set without a notification so that the box does not start a search itself; searchNext has to
    // read the current text on its own.
    content.searchBox().setText("nothing like it", false);
    content.searchNext();
    EXPECT_EQ(table.getSelectedRow(), first) << "no match leaves the selection";

    EXPECT_TRUE(window.keyPressed(press('W', KeyPresses::ctrl)));
    EXPECT_FALSE(window.isVisible()) << "Ctrl+W hides the window";
}

// Guards against a first start showing an empty list with no word of how to fill it.
TEST_F(PluginManager, AnEmptyListSaysHowToScanUntilAPluginIsKnown)
{
    Hosts h;
    ManagerWindow window(h.host, h.host.formats(), h.host.knownPlugins(), h.folder.file("ScanDeadMans.txt"));
    auto& hint = window.content().emptyListHint();
    EXPECT_TRUE(hint.isVisible());
    EXPECT_TRUE(hint.getText().contains("Options...")) << hint.getText();
    EXPECT_TRUE(hint.getText().contains("LV2")) << hint.getText();
    EXPECT_FALSE(hint.getBounds().isEmpty());
    h.host.addKnownPlugin(plugin("Hall", "Beta", "VST3", "Fx"));
    // The list announces its change through the message loop, so the hint goes a moment after the
    // plug-in is added.
    ASSERT_TRUE(pumpMessagesUntil([&] { return !hint.isVisible(); }, 5000));
}

TEST_F(PluginManager, TheHostOpensOneWindowAndRaisesItAgain)
{
    Hosts h;
    h.host.showManager(nullptr);
    auto* first = h.host.managerWindowIfOpen();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Closing must only hide the window: the pointer is used again below, and the second
    // showManager is expected to bring back this same object.
    dynamic_cast<ManagerWindow*>(first)->closeButtonPressed();
    EXPECT_FALSE(first->isVisible());
    h.host.showManager(nullptr);
    EXPECT_EQ(h.host.managerWindowIfOpen(), first);
    EXPECT_TRUE(first->isVisible());
    // The test ends the window's life itself, while the host it was opened from still exists.
    delete first;
}

namespace
{
/** A scanner that holds every file until the test lets it go (or a generous deadline passes), then
    reports one plug-in for it. */
struct HeldScanner : juce::KnownPluginList::CustomScanner
{
    // Blocks the thread it is called on, so the test can pump messages meanwhile only if the scan
    // runs on a different thread. The result is made from the file name alone and no plug-in is
    // loaded.
    bool findPluginTypesFor(juce::AudioPluginFormat& format,
                            juce::OwnedArray<juce::PluginDescription>& result,
                            const juce::String& file) override
    {
        holding = true;
        {
            std::unique_lock<std::mutex> hold(lock);
            // The predicate covers a release that came before the wait began as well as spurious
            // wake-ups. The time limit lets a failing test end instead of hanging.
            wake.wait_for(hold, std::chrono::seconds(30), [this] { return released; });
        }
        holding = false;
        auto d = std::make_unique<juce::PluginDescription>();
        d->name = format.getNameOfPluginFromIdentifier(file);
        d->fileOrIdentifier = file;
        d->pluginFormatName = format.getName();
        d->category = "Fx";
        // The array owns its elements, so the description is handed over here.
        result.add(d.release());
        return true;
    }

    // Lets the file now held go on, and any later one too, since the flag is never set back. It
    // changes under the lock so that a scanner about to wait cannot miss it.
    void release()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            released = true;
        }
        wake.notify_all();
    }

    std::mutex lock;
    std::condition_variable wake;
    // Read and written only with the lock held.
    bool released = false;
    // Atomic because the test polls it without taking the lock.
    std::atomic<bool> holding{false};
};
} // namespace

// Guards against a long scan (Debian's LV2 folder takes 17 to 20 s) showing no progress: the scan froze
// the window until it ended.
TEST_F(PluginManager, AScanShowsWhichPluginItIsScanningWhileItScans)
{
    Hosts h;
    auto held = std::make_unique<HeldScanner>();
    // The plug-in list takes ownership below; this pointer is kept so the test can watch and
    // release the scanner while the list holds it.
    auto* scanner = held.get();
    h.host.knownPlugins().setCustomScanner(std::move(held));
    ManagerWindow window(h.host, h.host.formats(), h.host.knownPlugins(), h.folder.file("ScanDeadMans.txt"));
    juce::AudioPluginFormat* vst3 = nullptr;
    for (int i = 0; i < h.host.formats().getNumFormats(); ++i)
        if (h.host.formats().getFormat(i)->getName() == "VST3")
            vst3 = h.host.formats().getFormat(i);
    ASSERT_NE(vst3, nullptr);

    const auto file = h.folder.file("Slow Reverb.vst3").getFullPathName();
    window.content().listComponent().scanFor(*vst3, {file});
    // Null when nothing is modal or when the modal component is not an alert window, so it is
    // looked up afresh at each use.
    const auto progress = []
    { return dynamic_cast<juce::AlertWindow*>(juce::Component::getCurrentlyModalComponent()); };
    // While the plug-in is still being scanned, the progress window names it.
    const bool named = pumpMessagesUntil(
        [&] {
            // The holding flag is part of the condition, so the name counts only if it is shown
            // while the file is still being scanned.
            return scanner->holding && progress() != nullptr &&
                   progress()->getDescription().contains("Slow Reverb");
        },
        20000);
    // Released before the outcome is checked, so a missing progress window fails the test without
    // leaving the scan blocked until its time limit.
    scanner->release();
    EXPECT_TRUE(named) << (progress() != nullptr ? progress()->getDescription() : juce::String("no window"));
    ASSERT_TRUE(pumpMessagesUntil([&] { return !window.content().listComponent().isScanning(); }, 30000));
    EXPECT_EQ(h.host.knownPlugins().getNumTypes(), 1);
}
