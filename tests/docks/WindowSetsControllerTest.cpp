// The window sets controller over a host of the test's own: no main window, a settings file in a fresh
// home, the real docks, strip view with its store, right sidebar, strip sections bar and CPU meter, and plain
// windows that fake owners register and open and close as the main window's controllers would.
#include "docks/CpuMeter.h"
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "docks/StripRail.h"
#include "docks/WindowSetMember.h"
#include "docks/WindowSetsController.h"
#include "mixer/MixerModel.h"
#include "strip/MixerStrips.h"
#include "strip/StripViewStore.h"
#include "support/DocksSettingsFrame.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using SetWindow = WindowSetsController::SetWindow;

/** A window kept off the desktop whose close button hides it, as the Sample Pads window's does. */
struct PlainWindow : juce::DocumentWindow
{
    PlainWindow() : juce::DocumentWindow("Window", juce::Colours::black, 0, false) {}
    void closeButtonPressed() override
    {
        ++closes;
        setVisible(false);
    }
    int closes = 0;
};

/** The window the controllers sit in, as small as the main window's side of them allows: the panels'
    places are flags, the floating windows plain windows that fake owners register and open and close as
    the main window's controllers would. */
struct TestHost : DocksSettingsFrame, WindowSetsController::Host, StripViewStore::Frame
{
    TestHost()
    {
        frame.setSize(1600, 1000);
        main.setBounds(10, 20, 1500, 900);
        docks.setupDividers();
        registerWindows();
        handPanels();
        handViews();
    }

    void registerWindows()
    {
        auto plain = [this](SetWindow which)
        {
            WindowSetMember member;
            member.window = [this, which] { return window(which); };
            member.open = [this, which] { show(which); };
            return member;
        };
        auto channels = plain(SetWindow::channels);
        channels.open = [this]
        {
            if (!listOpen)
                toggleSidebar();
        };
        channels.closeForLayout = [this]
        {
            listOpen = false;
            windows.erase(SetWindow::channels);
        };
        channels.shown = [this] { return listOpen; };
        sets.registerWindow(SetWindow::channels, std::move(channels));

        auto meters = plain(SetWindow::meters);
        meters.open = [this]
        {
            if (docks.pins().meterDocked)
                view.meterDockShown = true;
            else
                show(SetWindow::meters);
        };
        meters.closeForLayout = [this]
        {
            windows.erase(SetWindow::meters);
            view.meterDockShown = false;
        };
        sets.registerWindow(SetWindow::meters, std::move(meters));

        auto vis = plain(SetWindow::vis);
        vis.closeForLayout = [this] { windows.erase(SetWindow::vis); };
        sets.registerWindow(SetWindow::vis, std::move(vis));

        auto pads = plain(SetWindow::pads);
        pads.closeForLayout = [this] { view.padDockShown = false; };
        sets.registerWindow(SetWindow::pads, std::move(pads));

        auto media = plain(SetWindow::media);
        media.applyViewState = [this](const juce::var& state) { videoStates.add(state); };
        media.busy = [this] { return recording && window(SetWindow::media) != nullptr; };
        sets.registerWindow(SetWindow::media, std::move(media));

        for (const auto which : {SetWindow::keys, SetWindow::hw, SetWindow::plugins})
            sets.registerWindow(which, plain(which));
    }

    /** The panels' owners, as flags of the docks and the view. */
    void handPanels()
    {
        sets.usePanels({.dockChannelsList = [this](bool docked) { docks.sizes().channelsDocked = docked; },
                        .dockMeterStrip = [this](bool docked) { docks.setMeterDocked(docked); },
                        .pinVisualiser = [this](bool pinned) { docks.setVisPinned(pinned); },
                        .pinPads = [this](bool pinned) { docks.setPadsPinned(pinned); },
                        .pinMediaPlayer =
                            [this](bool pinned)
                        {
                            auto* media = window(SetWindow::media);
                            mediaShownAtPin = media != nullptr && media->isVisible();
                            docks.setMediaPinned(pinned);
                        },
                        .showPadDockPage = [this](bool shown) { view.padDockShown = shown; },
                        .showJamRoomDock = [this](bool shown) { view.veyraDockShown = shown; }});
    }

    /** The view state's owners, as the fields of one record. */
    void handViews()
    {
        sets.useViews({.uiZoom = [this] { return view.uiZoom; },
                       .setUiZoom = [this](int percent) { view.uiZoom = percent; },
                       .focusZoomWidth = [this] { return view.focusZoomWidth; },
                       .setFocusZoomWidth = [this](int width) { view.focusZoomWidth = width; },
                       .meterDockShown = [this] { return view.meterDockShown; },
                       .padDockShown = [this] { return view.padDockShown; },
                       .padWindowScale = [this] { return view.padWinScale; },
                       .jamRoomDockShown = [this] { return view.veyraDockShown; },
                       .reloadToolbar = [this] { ++toolbarReloads; }});
    }

    /** The channels list's switch, as the list's owner opens it where it lives. */
    void toggleSidebar()
    {
        listOpen = !listOpen;
        if (!listOpen)
            windows.erase(SetWindow::channels);
        else if (!docks.sizes().channelsDocked)
            show(SetWindow::channels);
    }

    // WindowSetsController::Host
    juce::Rectangle<int> mainWindowBounds() override { return main.getBounds(); }
    void placeMainWindow(juce::Rectangle<int> bounds) override { main.setBounds(bounds); }
    void layoutAfterSet() override { ++layouts; }

    // StripViewStore::Frame
    void layOutViewStrips() override { ++stripLayouts; }
    void viewHeightsChanged() override {}

    /** The owners' window of that key; null when it does not exist. */
    PlainWindow* window(SetWindow which)
    {
        const auto found = windows.find(which);
        return found != windows.end() ? found->second.get() : nullptr;
    }

    PlainWindow& show(SetWindow which)
    {
        auto& made = windows[which];
        if (made == nullptr)
            made = std::make_unique<PlainWindow>();
        made->setVisible(true);
        return *made;
    }

    juce::Component frame;
    PlainWindow main;
    MixerStrips mixer;
    StripViewStore stripView{mixer, windowSettings, *this};
    MeterSuiteRegistry meterSuites;
    SideDocks::RightBar rightBar{meterSuites};
    SideDocks::StripRail stripRail{mixer.model()};
    CpuMeter cpuMeter;
    DocksController docks{windowSettings, frame, docksLayout};
    WindowSetsController sets{docks, mixer.model(), stripView, rightBar, stripRail, cpuMeter, *this};
    WindowSetsController::View view;
    std::map<SetWindow, std::unique_ptr<PlainWindow>> windows;
    bool listOpen = false;
    bool recording = false;
    /** Whether the Media window was on screen when the player was last pinned or unpinned. */
    bool mediaShownAtPin = false;
    int layouts = 0;
    /** The times the toolbar was built again from the settings a set wrote. */
    int toolbarReloads = 0;
    /** The strips' layouts the strip view's store asked for. */
    int stripLayouts = 0;
    juce::Array<juce::var> videoStates;
};

/** Every value a set's layout carries away from its default. */
void arrangeEverything(TestHost& host)
{
    auto& sizes = host.docks.sizes();
    sizes.channelsDocked = true;
    sizes.channelDockWidth = 333;
    sizes.channelDockCollapsed = true;
    sizes.meterDockHeight = 444;
    sizes.padDockWidth = 300;
    sizes.rightBarCollapsed = true;
    host.docks.setPadsPinned(true);
    host.docks.setVisPinned(true);
    host.docks.setMeterDocked(true);
    host.view = {.uiZoom = 125,
                 .focusZoomWidth = 160,
                 .meterDockShown = true,
                 .padDockShown = true,
                 .padWinScale = 1.0,
                 .veyraDockShown = true};
    host.listOpen = true;
    host.rightBar.setPage(2, false);
    host.rightBar.setSplit(0, 0.3f);
    host.rightBar.setSplit(1, 0.7f);
    host.rightBar.setBottomTab(1, false);
    auto& mixer = host.mixer;
    mixer.model().setStripWidth(134);
    mixer.model().setFadersAsKnobs(true);
    mixer.model().setElementShown(3, false);
    mixer.model().setElementShown(9, false);
    auto order = MixerModel::defaultSectionOrder();
    std::swap(order[0], order[1]);
    mixer.model().setSectionOrder(order);
    mixer.model().setInsertSendsSplit(30);
    mixer.model().setSectionSize(2, 24);
    mixer.model().setSectionSize(4, 12);
    host.stripRail.setFolded(true);
    host.cpuMeter.setDetailsShown(true);
    host.settings.setValue("visMode", 2);
    host.settings.setValue("toolbarOrder", "scenes,tempo");
    host.show(SetWindow::keys).setBounds(200, 100, 600, 400);
}

/** A record's or a "ui" object's values by key, nested objects as JSON text; the order of the keys
    follows what the settings file held at the capture, so it is left out. */
std::map<juce::String, juce::String> valuesOf(const juce::var& object)
{
    std::map<juce::String, juce::String> values;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            values[p.name.toString()] =
                p.name.toString() == "ui" ? juce::String() : juce::JSON::toString(p.value, true);
    return values;
}

juce::StringArray propertyNames(const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (auto& p : o->getProperties())
            names.add(p.name.toString());
    return names;
}

juce::StringArray storedNames(const TestHost& host)
{
    juce::StringArray names;
    const auto list = juce::JSON::parse(MixerSettingsFile::saved(host.home, WindowSetStore::listKey));
    for (int i = 0; i < list.size(); ++i)
        names.add(list[i]["name"].toString());
    return names;
}
} // namespace

TEST(WindowSetsController, ACapturedLayoutAppliedOverAnotherBringsEveryLayoutKeyBack)
{
    TestHost host;
    arrangeEverything(host);
    const auto record = host.sets.captureWindowSet();
    const auto ui = record["ui"];
    const auto keys = propertyNames(ui);
    EXPECT_EQ(keys.size(), 45) << "the 43 live values and the two the settings hold";
    for (const auto& key : keys)
        EXPECT_TRUE(WindowSetsController::uiLayoutKeys().contains(key)) << key;
    EXPECT_EQ(record["keys"].toString(), "200 100 600 400");

    // Everything back to where a fresh window has it, the keys window closed.
    TestHost fresh;
    const auto blank = fresh.sets.captureWindowSet();
    host.sets.applyWindowSet(blank);
    EXPECT_EQ(valuesOf(host.sets.captureUiLayout()), valuesOf(blank["ui"]));
    ASSERT_NE(host.window(SetWindow::keys), nullptr);
    EXPECT_FALSE(host.window(SetWindow::keys)->isVisible());

    host.sets.applyWindowSet(record);
    EXPECT_EQ(valuesOf(host.sets.captureUiLayout()), valuesOf(ui));
    EXPECT_EQ(valuesOf(host.sets.captureWindowSet()), valuesOf(record));
    EXPECT_EQ(host.settings.getValue("toolbarOrder"), "scenes,tempo") << "kept by the set, written back";
    EXPECT_EQ(host.layouts, 2) << "laid out once a set was applied";
    EXPECT_EQ(host.toolbarReloads, 2) << "the toolbar follows the settings each set wrote";
}

TEST(WindowSetsController, SavingUnderAnExistingNameReplacesThatSetAndDeletingNeedsItsName)
{
    TestHost host;
    auto& docks = host.docks;
    host.mixer.model().setStripWidth(134);
    ASSERT_TRUE(docks.saveWindowSet("Live"));
    host.mixer.model().setStripWidth(64);
    ASSERT_TRUE(docks.saveWindowSet("Mixing"));
    host.mixer.model().setStripWidth(76);
    ASSERT_TRUE(docks.saveWindowSet("LIVE"));
    EXPECT_EQ(storedNames(host), juce::StringArray({"LIVE", "Mixing"})) << "in place, in the new case";
    const auto list = docks.windowSets().load();
    EXPECT_EQ(list[0]["set"]["ui"]["stripWidth"].toString(), "76");
    EXPECT_EQ(list[1]["set"]["ui"]["stripWidth"].toString(), "64");

    host.mixer.model().setStripWidth(100);
    docks.recallWindowSet(0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return host.mixer.model().stripWidth() != 100; }));
    EXPECT_EQ(host.mixer.model().stripWidth(), 76) << "the replacing set is the one recalled";

    EXPECT_FALSE(docks.deleteWindowSet(0, "Mixing"));
    EXPECT_FALSE(docks.deleteWindowSet(1, "mixing")) << "the name as stored, letter for letter";
    EXPECT_FALSE(docks.deleteWindowSet(2, "Mixing"));
    EXPECT_EQ(storedNames(host), juce::StringArray({"LIVE", "Mixing"}));
    EXPECT_TRUE(docks.deleteWindowSet(1, "Mixing"));
    EXPECT_EQ(storedNames(host), juce::StringArray({"LIVE"}));
}

// Guards against a set's strip width that the settings keep as the set had it while the strips take
// another, and against strips left at their old width: the strip view's store writes the width they take.
TEST(WindowSetsController, TheSetsStripWidthIsWrittenByTheStripViewAsTheStripsTakeIt)
{
    struct Case
    {
        juce::var stored;
        int width;
    };
    const Case cases[] = {{200, 180}, {30, 52}, {134, 134}, {juce::var(), 100}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored.toString());
        TestHost host;
        host.stripView.load();
        host.mixer.model().setStripWidth(76);
        auto record = host.sets.captureWindowSet();
        auto* ui = record["ui"].getDynamicObject();
        if (c.stored.isVoid())
            ui->removeProperty("stripWidth");
        else
            ui->setProperty("stripWidth", c.stored);
        host.stripLayouts = 0;
        host.sets.applyWindowSet(record);
        EXPECT_EQ(host.mixer.model().stripWidth(), c.width);
        EXPECT_EQ(MixerSettingsFile::saved(host.home, "stripWidth"), juce::String(c.width))
            << "written at once, as the strips take it";
        EXPECT_EQ(host.stripLayouts, 1) << "the strips follow the width";
    }
}

// Guards against one broken part of a stored record stopping the rest of it or spoiling what is stored.
TEST(WindowSetsController, ARecordWithAMissingOrMalformedPartAppliesTheRestAndLosesNothing)
{
    struct Case
    {
        const char* part;
        juce::var value;
    };
    const juce::var removed; // void: the part is taken out
    const Case cases[] = {{"folds", 7},          {"folds", removed},  {"cpu", "wide"},
                          {"plugins", "[1, 2]"}, {"channels", "x y"}, {"main", "bounds"},
                          {"main", removed},     {"video", "shown"},  {"chOpen", removed}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        TestHost host;
        arrangeEverything(host);
        host.docks.sizes().channelsDocked = false;
        host.show(SetWindow::channels).setBounds(50, 60, 300, 500);
        const auto full = host.sets.captureWindowSet();
        const auto record = full.clone();
        auto* broken = record.getDynamicObject();
        if (c.value.isVoid())
            broken->removeProperty(c.part);
        else
            broken->setProperty(c.part, c.value);
        ASSERT_TRUE(host.docks.saveWindowSet("Broken"));
        auto stored = host.docks.windowSets().load();
        stored.getReference(0).getDynamicObject()->setProperty("set", record);
        host.docks.windowSets().store(stored);
        const auto storedText = MixerSettingsFile::saved(host.home, WindowSetStore::listKey);
        host.settings.setValue("meterSuiteSource", 7);

        // Another layout, then the broken record.
        TestHost fresh;
        fresh.main.setBounds(0, 0, 800, 600);
        host.sets.applyWindowSet(fresh.sets.captureWindowSet());
        host.docks.recallWindowSet(0);
        ASSERT_TRUE(pumpMessagesUntil([&] { return host.layouts == 2; }));

        EXPECT_EQ(valuesOf(host.sets.captureUiLayout()), valuesOf(full["ui"]));
        EXPECT_EQ(MixerSettingsFile::saved(host.home, WindowSetStore::listKey), storedText)
            << "the stored record stays as it was";
        EXPECT_EQ(host.settings.getIntValue("meterSuiteSource"), 7) << "a key outside the layout stays";
        const juce::String part(c.part);
        auto* channels = host.window(SetWindow::channels);
        ASSERT_NE(channels, nullptr);
        EXPECT_EQ(channels->isVisible(), part != "channels") << "unreadable bounds close the window";
        if (part != "channels")
            EXPECT_EQ(channels->getBounds(), juce::Rectangle<int>(50, 60, 300, 500));
        EXPECT_EQ(host.main.getBounds(), part == "main" ? juce::Rectangle<int>(0, 0, 800, 600)
                                                        : juce::Rectangle<int>(10, 20, 1500, 900));
        EXPECT_EQ(host.window(SetWindow::keys)->getBounds(), juce::Rectangle<int>(200, 100, 600, 400));
        EXPECT_EQ(host.cpuMeter.window, nullptr);
        EXPECT_EQ(host.rightBar.getPage(), 2);
        EXPECT_EQ(host.videoStates.size(), part == "video" ? 1 : 0);
    }
}

// Leaving the sidebar must not put the Media window on screen unless a take in it would otherwise go.
TEST(WindowSetsController, UnpinningThePlayerShowsTheMediaWindowOnlyWhileItRecords)
{
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        TestHost host;
        host.docks.setMediaPinned(true);
        host.show(SetWindow::media).setVisible(false); // built hidden for the pinned player
        host.recording = recording;
        TestHost unpinned;
        host.sets.applyWindowSet(unpinned.sets.captureWindowSet());
        EXPECT_FALSE(host.docks.pins().mediaPinned);
        EXPECT_EQ(host.mediaShownAtPin, recording);
    }
}

// Guards against a set that has no Media window closing the one a take runs in: unpinned, closing it
// deletes it, and the take ends with it.
TEST(WindowSetsController, ASetWithoutTheMediaWindowLeavesItOnScreenWhileATakeRuns)
{
    struct Case
    {
        const char* what;
        bool pinned;
        bool layout;
    };
    for (const auto& c :
         {Case{"the set unpins the player", true, true}, Case{"the player is unpinned already", false, true},
          Case{"an older record without a layout", false, false}})
        for (const bool recording : {false, true})
        {
            SCOPED_TRACE(juce::String(c.what) + (recording ? ", recording" : ", not recording"));
            TestHost host;
            host.docks.setMediaPinned(c.pinned);
            // Built hidden for the pinned player, on screen for the unpinned one.
            host.show(SetWindow::media).setVisible(!c.pinned);
            host.recording = recording;
            TestHost plain;
            auto record = plain.sets.captureWindowSet();
            ASSERT_EQ(record["media"].toString(), "");
            if (!c.layout)
                record.getDynamicObject()->removeProperty("ui");
            host.sets.applyWindowSet(record);
            EXPECT_FALSE(host.docks.pins().mediaPinned);
            auto* media = host.window(SetWindow::media);
            ASSERT_NE(media, nullptr);
            EXPECT_EQ(media->isVisible(), recording);
            EXPECT_EQ(media->closes, !recording && !c.pinned ? 1 : 0);
        }
}
