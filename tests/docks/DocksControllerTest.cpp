// The docks controller over a plain window of the test's own: no main window, a settings file in a fresh
// home, and a frame that records what the controller asked of it.
#include "docks/ChannelListSwitch.h"
#include "docks/ChannelSidebarUi.h"
#include "docks/DocksController.h"
#include "docks/WindowSetRecords.h"
#include "meters/ui/MeterDock.h"
#include "strip/ChannelStrip.h"
#include "strip/MixerStrips.h"
#include "support/EngineRig.h"
#include "support/DocksSettingsFrame.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
/** The window the controller sits in with the panels made after the docks: a plain component, a settings
    file in a fresh home, the records it hands out and takes back, and counts of what the controller asked
    of it. */
struct TestFrame : DocksSettingsFrame, WindowSetRecords, ChannelListSwitch, MeterDock
{
    // The width matters to the tests: half of 1200 is the 600 at which a dragged sidebar stops.
    TestFrame() { window.setSize(1200, 800); }

    int dockedHeight() const noexcept override { return meterHeight; }
    bool isOpen() const noexcept override { return listOpen; }
    // Counts the request and leaves `listOpen` as it is, so a test can tell how often the
    // controller asked.
    void toggleSidebar() override { ++toggles; }
    juce::var captureWindowSet() override
    {
        auto* record = new juce::DynamicObject();
        // Numbers the records from 1, so that a recalled set can be traced back to the save that
        // captured it.
        record->setProperty("capture", ++captures);
        return juce::var(record);
    }
    void applyWindowSet(const juce::var& record) override { applied.add(record); }

    juce::Component window;
    /** The columns placed again at the docks' asking. */
    int& layouts = docksLayout.placed;
    // The docked height is -1 until a test gives the frame a Meter Strip.
    int toggles = 0, captures = 0, meterHeight = -1;
    bool listOpen = false;
    juce::Array<juce::var> applied;
};

struct ControllerRig
{
    ControllerRig()
    {
        // One frame plays all three panels, each pointer being converted to another of its
        // interfaces. They are handed over after construction, and before a test loads settings or
        // recalls a set that needs them.
        controller->panels() = {&frame, &frame, &frame};
        controller->setupDividers();
    }

    juce::StringArray storedNames() const
    {
        // Reads the list back from the settings file and not from memory, so a name found here has
        // really been written. Text that does not parse gives no names.
        juce::StringArray names;
        const auto list = juce::JSON::parse(MixerSettingsFile::saved(frame.home, WindowSetStore::listKey));
        for (int i = 0; i < list.size(); ++i)
            names.add(list[i]["name"].toString());
        return names;
    }

    // The controller holds on to parts of the frame, so the frame is declared first and destroyed
    // last. A test may also reset the controller early and go on looking at the frame.
    TestFrame frame;
    std::unique_ptr<DocksController> controller =
        std::make_unique<DocksController>(frame.windowSettings, frame.window, frame.docksLayout);
};

juce::var uiOf(std::initializer_list<std::pair<const char*, juce::var>> values)
{
    // The var takes over the object by reference count, so nothing has to delete it. An empty list
    // gives an object without properties, which stands for a set that stored nothing.
    auto* ui = new juce::DynamicObject();
    for (const auto& [key, value] : values)
        ui->setProperty(key, value);
    return juce::var(ui);
}

/** Ids and texts of a menu level's items. */
std::vector<std::pair<int, juce::String>> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<std::pair<int, juce::String>> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (!it.getItem().isSeparator)
            items.emplace_back(it.getItem().itemID, it.getItem().text);
    return items;
}

const juce::PopupMenu& windowSetsMenu(DocksController& controller, juce::PopupMenu& holder)
{
    // The returned menu belongs to an item inside `holder`, so the caller has to keep `holder`
    // alive while it reads the result.
    controller.addWindowSetsMenu(holder);
    juce::PopupMenu::MenuItemIterator it(holder);
    // The iterator stands before the first item until next() is called, so this check also makes
    // the item readable.
    EXPECT_TRUE(it.next());
    EXPECT_EQ(it.getItem().text, "Window Sets");
    return *it.getItem().subMenu;
}
} // namespace

TEST(DocksController, PlacesItsDividersInTheFrameAndTheirGesturesSizeFoldAndKeepTheDocks)
{
    ControllerRig rig;
    auto& docks = *rig.controller;
    auto& window = rig.frame.window;
    for (juce::Component* divider : std::initializer_list<juce::Component*>{
             &docks.rightBarDivider(), &docks.channelDockDivider(), &docks.meterDockDivider()})
    {
        EXPECT_EQ(divider->getParentComponent(), &window);
        EXPECT_FALSE(divider->isVisible()) << "shown once the frame lays a dock out";
    }

    // The sidebar widens to the left, at most to half the frame, and folds under 110 keeping its width.
    auto& right = docks.rightBarDivider();
    right.onDragStart();
    // The hook takes the distance from the start of the drag, positive when the sidebar widens:
    // 260 + 100 = 360. The 900 that follows would give 1160 and stops at 600.
    right.onDrag(100);
    EXPECT_EQ(docks.sizes().padDockWidth, 360);
    EXPECT_EQ(rig.frame.layouts, 1);
    right.onDrag(900);
    EXPECT_EQ(docks.sizes().padDockWidth, 600);
    right.onDragEnd();
    EXPECT_EQ(rig.frame.settings.getValue("padDockWidth"), "600");
    right.onDragStart();
    // 600 - 520 = 80 is under the limit of 110, so the sidebar folds. The kept width stays 600,
    // ready for the click that opens it again.
    right.onDrag(-520);
    EXPECT_TRUE(docks.sizes().rightBarCollapsed);
    EXPECT_TRUE(right.isFolded());
    EXPECT_EQ(right.getTitle(), "Right sidebar (folded)");
    EXPECT_EQ(docks.sizes().padDockWidth, 600);
    right.onClick();
    EXPECT_FALSE(right.isFolded());
    EXPECT_EQ(right.getTitle(), "Sample Pads panel width");

    // The channels list stands left of its divider: dragging right widens it, and its width is saved at once.
    auto& channels = docks.channelDockDivider();
    channels.onDragStart();
    // This divider's list lies on its other side, so the sign is reversed and -60 widens it: 220 +
    // 60 = 280.
    channels.onDrag(-60);
    channels.onDragEnd();
    EXPECT_EQ(docks.sizes().channelDockWidth, 280);
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "channelDockWidth"), "280");
    channels.onClick();
    EXPECT_TRUE(channels.isFolded());
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "channelDockCollapsed"), "1");

    // The Meter Strip keeps the height the frame really gave it.
    auto& meters = docks.meterDockDivider();
    // The drag starts from the height the frame reports, not from the kept one: 240 + 100 = 340.
    // The frame never changes its 240 here, so the end of the drag brings the kept height back to
    // that.
    rig.frame.meterHeight = 240;
    meters.onDragStart();
    meters.onDrag(-100);
    EXPECT_EQ(docks.sizes().meterDockHeight, 340);
    meters.onDragEnd();
    EXPECT_EQ(docks.sizes().meterDockHeight, 240) << "the height the layout gave, not the one asked for";
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "meterDockHeight"), "240");
    meters.onClick();
    EXPECT_TRUE(meters.isFolded());
    EXPECT_EQ(meters.getTitle(), "Meter Strip (folded)");
}

TEST(DocksController, StoredSizesComeBackWithinLimitsAndAListOpenAtExitOpensOnTheNextTurn)
{
    struct Case
    {
        bool listOpenAlready;
        int toggles;
    };
    for (const auto& c : {Case{false, 1}, Case{true, 0}})
    {
        ControllerRig rig;
        auto& settings = rig.frame.settings;
        settings.setValue("channelDockWidth", 900);
        settings.setValue("padDockWidth", 40);
        settings.setValue("rightBarCollapsed", true);
        settings.setValue("channelDockCollapsed", true);
        settings.setValue("meterDockCollapsed", true);
        settings.setValue("channelSidebar", true);
        // Must be set before the turn comes round: an open list must not be toggled, since that
        // would close it.
        rig.frame.listOpen = c.listOpenAlready;
        rig.controller->loadSettings();
        const auto& sizes = rig.controller->sizes();
        EXPECT_EQ(sizes.channelDockWidth, 600);
        EXPECT_EQ(sizes.padDockWidth, 140);
        EXPECT_TRUE(rig.controller->rightBarDivider().isFolded());
        EXPECT_TRUE(rig.controller->channelDockDivider().isFolded());
        EXPECT_TRUE(rig.controller->meterDockDivider().isFolded());
        EXPECT_EQ(rig.controller->channelDockDivider().getTitle(), "Channels list (folded)");
        EXPECT_EQ(rig.frame.toggles, 0) << "not inside the constructor";
        // The toggle is posted by loadSettings and runs here. Without the pump the count would
        // stay 0 and the second case would pass without proving anything.
        ASSERT_TRUE(pumpPostedMessages());
        EXPECT_EQ(rig.frame.toggles, c.toggles);
        EXPECT_EQ(rig.frame.layouts, 0) << "restoring lays nothing out";
    }
}

// Guards against a recalled fold that leaves its divider answering keys and reporting its state as open.
TEST(DocksController, ARecalledSetsFoldsReachTheDividersAndItsSizesStayInTheirLimits)
{
    ControllerRig rig;
    auto& docks = *rig.controller;
    // The folds come once as a number and once as text, and both must read as true. The sizes lie
    // outside their limits: 100 rises to 150, 9000 falls to 520 and 5000 to 2000.
    const auto folded = uiOf({{"rightBarCollapsed", 1},
                              {"channelDockCollapsed", "1"},
                              {"channelDockWidth", 100},
                              {"padDockWidth", 9000},
                              {"meterDockHeight", 5000},
                              {"channelsDocked", 1}});
    docks.applyStoredDocks(WindowSetValues::Reader{folded});
    EXPECT_TRUE(docks.sizes().rightBarCollapsed);
    EXPECT_TRUE(docks.rightBarDivider().isFolded());
    EXPECT_EQ(docks.rightBarDivider().getTitle(), "Right sidebar (folded)");
    EXPECT_TRUE(docks.channelDockDivider().isFolded());
    EXPECT_EQ(docks.channelDockDivider().getTitle(), "Channels list (folded)");
    EXPECT_EQ(docks.sizes().channelDockWidth, 150);
    EXPECT_EQ(docks.sizes().padDockWidth, 520);
    EXPECT_EQ(docks.sizes().meterDockHeight, 2000);
    EXPECT_TRUE(docks.sizes().channelsDocked);

    // Keys that a set lacks fall back to the defaults 220, 260 and 300 and to open docks. They do
    // not keep what the previous set left behind.
    const auto open = uiOf({});
    docks.applyStoredDocks(WindowSetValues::Reader{open});
    EXPECT_FALSE(docks.rightBarDivider().isFolded());
    EXPECT_FALSE(docks.channelDockDivider().isFolded());
    EXPECT_EQ(docks.rightBarDivider().getTitle(), "Sample Pads panel width");
    EXPECT_EQ(docks.sizes().channelDockWidth, 220);
    EXPECT_EQ(docks.sizes().padDockWidth, 260);
    EXPECT_EQ(docks.sizes().meterDockHeight, 300);
    EXPECT_FALSE(docks.sizes().channelsDocked);
    EXPECT_EQ(rig.frame.layouts, 0) << "the frame lays out once the whole set is applied";
    EXPECT_EQ(rig.frame.settings.getAllProperties().size(), 0) << "nothing is written";
}

TEST(DocksController, SetsAreSavedFromTheFrameRecalledOnTheNextTurnRenamedAndDeleted)
{
    ControllerRig rig;
    auto& docks = *rig.controller;
    // The name is stored without its outer blanks. The order of the two saves matters below: Live
    // holds capture 1 and Mixing capture 2.
    ASSERT_TRUE(docks.saveWindowSet(" Live "));
    ASSERT_TRUE(docks.saveWindowSet("Mixing"));
    EXPECT_FALSE(docks.saveWindowSet("  "));
    EXPECT_EQ(rig.frame.captures, 2) << "a blank name captures nothing";
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Live", "Mixing"}));

    // Ids from 9301 on recall the sets in list order, so 9302 is Mixing, while the key command
    // counts from 1 and names Live. The two recalls must arrive in the order they were asked for,
    // capture 2 before capture 1.
    EXPECT_TRUE(docks.handleWindowSetMenu(9302));
    EXPECT_TRUE(docks.runWindowSetCommand("windowset.1"));
    EXPECT_FALSE(docks.runWindowSetCommand("window.meters"));
    EXPECT_TRUE(docks.runWindowSetCommand("windowset.9")) << "taken, though there is no ninth set";
    EXPECT_TRUE(rig.frame.applied.isEmpty()) << "never inside the menu or key handling";
    ASSERT_TRUE(pumpPostedMessages());
    ASSERT_EQ(rig.frame.applied.size(), 2);
    EXPECT_EQ((int) rig.frame.applied[0]["capture"], 2);
    EXPECT_EQ((int) rig.frame.applied[1]["capture"], 1);

    juce::PopupMenu holder;
    const auto items = itemsOf(windowSetsMenu(docks, holder));
    // The four are the save item, the two sets and the delete entry; separators are not counted.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[1], std::make_pair(9301, juce::String("Live   (Key Command 1)")));

    // The call names the set by index and by its present name, so that an index from an outdated
    // menu cannot hit another set.
    EXPECT_TRUE(docks.renameWindowSet(1, "Mixing", "Monitor"));
    // The comparison ignores case, as "monitor" clashes with "Monitor".
    EXPECT_FALSE(docks.renameWindowSet(0, "Live", "monitor")) << "two sets of one name would confuse a save";
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Live", "Monitor"}));
    // Ids from 9351 on delete, so this one removes the first set. Monitor moves up to index 0, and
    // the deletion of "Live" at that index is then refused because the name no longer fits.
    EXPECT_TRUE(docks.handleWindowSetMenu(9351));
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Monitor"}));
    EXPECT_FALSE(docks.deleteWindowSet(0, "Live")) << "the list changed since";
    EXPECT_FALSE(docks.handleWindowSetMenu(9400));
}

TEST(DocksController, AnUnreadableStoredListIsSaidInTheMenuAndKeptAsideWhenASetIsSaved)
{
    ControllerRig rig;
    // The array is cut off before its closing brackets, so it cannot be parsed. The menu then
    // offers the save item and the notice in place of the sets.
    rig.frame.settings.setValue(WindowSetStore::listKey, "[{\"name\": \"Live\"");
    juce::PopupMenu holder;
    const auto items = itemsOf(windowSetsMenu(*rig.controller, holder));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].first, 9300);
    EXPECT_EQ(items[1].second, "The stored Window Sets cannot be read; they are kept aside");

    ASSERT_TRUE(rig.controller->saveWindowSet("Mixing"));
    EXPECT_EQ(rig.storedNames(), juce::StringArray({"Mixing"}));
    // The old text is kept word for word under its own key, while the list starts again with the
    // new set alone. With a readable list the notice is gone from the menu.
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, WindowSetStore::keptKey), "[{\"name\": \"Live\"");
    juce::PopupMenu again;
    EXPECT_EQ(itemsOf(windowSetsMenu(*rig.controller, again)).size(), 3u) << "save, the set, delete";
}

TEST(DocksController, GoingTakesItsDividersOutOfTheFrameAndDropsWhatItHadPosted)
{
    ControllerRig rig;
    rig.frame.settings.setValue("channelSidebar", true);
    rig.controller->loadSettings();
    ASSERT_TRUE(rig.controller->saveWindowSet("Live"));
    // Two calls now wait in the queue, the toggle from loadSettings and this recall. Both would
    // run after the controller is gone, so they must notice that and do nothing.
    rig.controller->recallWindowSet(0);
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 3);
    // The dividers sit in a window that outlives the controller, so it has to take them out
    // itself.
    rig.controller.reset();
    EXPECT_EQ(rig.frame.window.getNumChildComponents(), 0);
    ASSERT_TRUE(pumpPostedMessages());
    EXPECT_TRUE(rig.frame.applied.isEmpty());
    EXPECT_EQ(rig.frame.toggles, 0);
}

TEST(DocksController, KeepsThePinsInTheSettingsAndTakesAWindowSetsWithoutWriting)
{
    ControllerRig rig;
    auto& docks = *rig.controller;
    auto& settings = rig.frame.settings;
    settings.setValue("padsPinned", true);
    settings.setValue("mediaPinned", true);
    settings.setValue("meterDocked", true);
    docks.loadPins();
    auto pinsNow = [&docks]
    {
        const auto& p = docks.pins();
        return std::vector<bool>{p.padsPinned, p.mediaPinned, p.visPinned, p.meterDocked};
    };
    EXPECT_EQ(pinsNow(), std::vector<bool>({true, true, false, true}));

    // The pads' pin waits for the file's delayed save; the others are written at once.
    docks.setPadsPinned(false);
    // The fallback is true, so false comes back only if the setting was really stored. The empty
    // text from the file shows that it has not been written there yet.
    EXPECT_FALSE(settings.getBoolValue("padsPinned", true));
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "padsPinned"), "");
    const struct
    {
        std::function<void(bool)> set;
        const char* key;
    } written[] = {{[&](bool on) { docks.setMediaPinned(on); }, "mediaPinned"},
                   {[&](bool on) { docks.setVisPinned(on); }, "visPinned"},
                   {[&](bool on) { docks.setMeterDocked(on); }, "meterDocked"}};
    // Each pin is switched on and then off, so both values are seen in the file and the three end
    // up off for the check that follows.
    for (const auto& c : written)
        for (const bool on : {true, false})
        {
            c.set(on);
            EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, c.key), on ? "1" : "0") << c.key;
        }
    EXPECT_EQ(pinsNow(), std::vector<bool>({false, false, false, false}));

    // A set's pins are taken as they are; the media player's stays for its own call.
    const auto set = uiOf({{"padsPinned", 1}, {"mediaPinned", 1}, {"visPinned", 1}, {"meterDocked", 1}});
    // The set asks for all four pins, yet the media player's stays off. visPinned is on in memory
    // while the file keeps the 0 from the loop above.
    docks.applyStoredPins(WindowSetValues::Reader{set});
    EXPECT_EQ(pinsNow(), std::vector<bool>({true, false, true, true}));
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "visPinned"), "0") << "nothing written";
}

namespace
{
/** The strips of a window that the test holds: the listed ones, of which `held` are still the window's. */
struct TestStrips : DocksController::ListedStrips, ListedStripSelection
{
    std::vector<ChannelStrip*> listedStrips() override { return listed; }
    // Compares pointers without looking into the strip, so it can be asked about one that the
    // window has let go.
    bool holdsListedStrip(const ChannelStrip* strip) override
    {
        return std::find(held.begin(), held.end(), strip) != held.end();
    }
    void listedStripsShownChanged() override { ++layouts; }
    void selectListedStrips(const std::vector<ChannelStrip*>& strips, ChannelStrip* focus) override
    {
        selected = strips;
        focused = focus;
    }
    // Plays no part in these tests, so it selects nothing and reports no index.
    std::optional<size_t> selectListedRange(ChannelStrip&, const RangeTakes&) override
    {
        return std::nullopt;
    }
    // `listed` may name strips that `held` lacks, which is the state after a scene change;
    // `selected` records the last selection passed on.
    std::vector<ChannelStrip*> listed, held, selected;
    ChannelStrip* focused = nullptr;
    int layouts = 0;
};
} // namespace

// Guards against a strip the channels list still names after a scene change being shown, selected or
// focused though the window no longer holds it.
TEST(DocksController, TheChannelsListReachesOnlyTheStripsTheWindowStillHoldsAndKeepsItsOwnSettings)
{
    ControllerRig rig;
    MixerStrips mixer;
    EngineRig engine;
    ChannelStrip kept(mixer, ChannelType::audio, 1), gone(mixer, ChannelType::audio, 2);
    TestStrips strips;
    strips.listed = {&kept, &gone};
    strips.held = {&kept};
    const auto host = rig.controller->makeSidebarHost(strips, strips);
    // The strips come through unfiltered, with `gone` among them. The check against the held ones
    // is made when a strip is to be shown or selected.
    EXPECT_EQ(host.getStrips(), strips.listed);

    host.setShown({&gone}, false);
    EXPECT_FALSE(gone.hiddenInView);
    EXPECT_EQ(strips.layouts, 0) << "nothing changed, nothing laid out";
    // One of the two strips changes, so the call as a whole asks for one layout and passes over
    // the other strip.
    host.setShown({&kept, &gone}, false);
    EXPECT_TRUE(kept.hiddenInView);
    EXPECT_FALSE(kept.isVisible());
    EXPECT_EQ(strips.layouts, 1);
    host.setShown({&kept}, false);
    EXPECT_EQ(strips.layouts, 1) << "already hidden";

    host.selectStrips({&kept, &gone}, &gone);
    EXPECT_EQ(strips.selected, std::vector<ChannelStrip*>{&kept});
    EXPECT_EQ(strips.focused, nullptr) << "a focus the window no longer holds is none";
    // Selecting a single strip also makes it the focus.
    host.selectStrip(&kept);
    EXPECT_EQ(strips.focused, &kept);

    host.setFolds("Audio");
    host.setSizes("120,80");
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "channelsCollapsed"), "Audio");
    EXPECT_EQ(MixerSettingsFile::saved(rig.frame.home, "channelsSizes"), "120,80");
    EXPECT_EQ(host.getFolds(), "Audio");

    // The host outlives the controller here, as a list still on screen might. Its calls must then
    // find nothing to act on: `kept` was hidden before and stays hidden though it is asked to
    // show.
    rig.controller.reset();
    EXPECT_TRUE(host.getStrips().empty()) << "nothing is reached once the docks are gone";
    host.setShown({&kept}, true);
    EXPECT_TRUE(kept.hiddenInView);
}
