// The window sets over floating windows that owners of the test's own register, as the main window's
// controllers register theirs: no main window, the real docks, strip view, right sidebar and CPU meter,
// and windows reached only through what their owners registered.
#include "app/WindowPlace.h"
#include "docks/CpuMeter.h"
#include "docks/DocksController.h"
#include "docks/RightBar.h"
#include "docks/StripRail.h"
#include "docks/WindowSetMembers.h"
#include "docks/WindowSetsController.h"
#include "mixer/MixerModel.h"
#include "strip/MixerStrips.h"
#include "strip/StripViewStore.h"
#include "support/DocksSettingsFrame.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

namespace
{
using SetWindow = WindowSetsController::SetWindow;

const SetWindow everyWindow[] = {SetWindow::channels, SetWindow::meters, SetWindow::vis, SetWindow::pads,
                                 SetWindow::media,    SetWindow::keys,   SetWindow::hw,  SetWindow::plugins};

/** A window kept off the desktop whose close button takes it away, as most of the floating windows'
    owners do on their close callback. */
struct OwnedWindow : juce::DocumentWindow
{
    explicit OwnedWindow(std::function<void()> onClose)
        : juce::DocumentWindow("Window", juce::Colours::black, 0, false), closed(std::move(onClose))
    {
    }
    void closeButtonPressed() override
    {
        // The owner deletes the window: nothing of it may be touched after the call.
        auto onClose = closed;
        onClose();
    }
    std::function<void()> closed;
};

/** The owner of one floating window: makes it when opened, deletes it when closed, and says what a set
    asked of it. */
struct Owner
{
    juce::Component* window() const { return made.get(); }
    void open()
    {
        ++opens;
        if (made == nullptr)
            made = std::make_unique<OwnedWindow>([this] { close(); });
        made->setVisible(true);
    }
    void close() { made.reset(); }

    WindowSetMember member(std::vector<SetWindow>& layoutCloses, SetWindow which)
    {
        WindowSetMember entry;
        entry.window = [this] { return window(); };
        entry.open = [this] { open(); };
        entry.closeForLayout = [this, &layoutCloses, which]
        {
            layoutCloses.push_back(which);
            close();
        };
        return entry;
    }

    std::unique_ptr<OwnedWindow> made;
    int opens = 0;
};

/** The window the controllers sit in; its windows' owners register them with the window sets. */
struct MembersHost : DocksSettingsFrame, WindowSetsController::Host, StripViewStore::Frame
{
    explicit MembersHost(const std::vector<SetWindow>& registered = {std::begin(everyWindow),
                                                                     std::end(everyWindow)})
    {
        frame.setSize(1600, 1000);
        docks.setupDividers();
        sets.usePanels(panels());
        for (const auto which : registered)
        {
            auto entry = owner(which).member(layoutCloses, which);
            if (which == SetWindow::media)
            {
                entry.viewState = [this]
                { return owner(SetWindow::media).window() != nullptr ? video : juce::var(); };
                entry.applyViewState = [this](const juce::var& state) { appliedVideo.add(state); };
                entry.busy = [this] { return recording && owner(SetWindow::media).window() != nullptr; };
            }
            if (which == SetWindow::meters)
                entry.place = [this](juce::Rectangle<int> bounds)
                {
                    placed.push_back(bounds);
                    owner(SetWindow::meters).made->setBounds(bounds);
                };
            sets.registerWindow(which, std::move(entry));
        }
    }

    Owner& owner(SetWindow which) { return owners[(size_t) which]; }

    // WindowSetsController::Host: the main window's side kept as plain values
    juce::Rectangle<int> mainWindowBounds() override { return mainBounds; }
    void placeMainWindow(juce::Rectangle<int> bounds) override { mainBounds = bounds; }
    void layoutAfterSet() override { ++layouts; }
    /** The panels' owners, as flags of the docks. */
    WindowSetsController::Panels panels()
    {
        return {.dockChannelsList = [this](bool docked) { docks.sizes().channelsDocked = docked; },
                .dockMeterStrip = [this](bool docked) { docks.setMeterDocked(docked); },
                .pinVisualiser = [this](bool pinned) { docks.setVisPinned(pinned); },
                .pinPads = [this](bool pinned) { docks.setPadsPinned(pinned); },
                .pinMediaPlayer = [this](bool pinned) { docks.setMediaPinned(pinned); },
                .showPadDockPage = [](bool) {},
                .showJamRoomDock = [](bool) {}};
    }

    // StripViewStore::Frame
    void layOutViewStrips() override {}
    void viewHeightsChanged() override {}

    /** Shows each floating window at bounds of its own. */
    void openEveryWindow()
    {
        int step = 0;
        for (const auto which : everyWindow)
        {
            owner(which).open();
            owner(which).made->setBounds(boundsOf(step++));
        }
    }

    static juce::Rectangle<int> boundsOf(int step)
    {
        return {100 + 10 * step, 50 + 7 * step, 400 + step, 300 + step};
    }

    /** Recalls the set stored first and waits for it to be applied. */
    bool recallFirstSet()
    {
        const int before = layouts;
        docks.recallWindowSet(0);
        return pumpMessagesUntil([&] { return layouts > before; });
    }

    juce::Component frame;
    juce::Rectangle<int> mainBounds{10, 20, 1500, 900};
    MixerStrips mixer;
    StripViewStore stripView{mixer, windowSettings, *this};
    MeterSuiteRegistry meterSuites;
    SideDocks::RightBar rightBar{meterSuites};
    SideDocks::StripRail stripRail{mixer.model()};
    CpuMeter cpuMeter;
    DocksController docks{windowSettings, frame, docksLayout};
    Owner owners[std::size(everyWindow)];
    std::vector<SetWindow> layoutCloses;
    /** The bounds the Meter Strip's owner was asked to place its window at. */
    std::vector<juce::Rectangle<int>> placed;
    WindowSetsController sets{docks, mixer.model(), stripView, rightBar, stripRail, cpuMeter, *this};
    juce::var video;
    juce::Array<juce::var> appliedVideo;
    bool recording = false;
    int layouts = 0;
};

// A set as this program stores it under "windowSets": every floating window open at bounds of its own,
// the media window's video view floating.
constexpr const char* storedSets =
    R"([{"name": "Live", "set": {"main": "10 20 1500 900", "chDock": false, "mDock": false, )"
    R"("vPin": false, "pPin": false, "channels": "100 50 400 300", "meters": "110 57 401 301", )"
    R"("media": "140 78 404 304", "pads": "130 71 403 303", "vis": "120 64 402 302", )"
    R"("keys": "150 85 405 305", "hw": "160 92 406 306", "v": 2, )"
    R"("ui": {"channelsDocked": 0, "channelDockWidth": 220, "channelDockCollapsed": 0, )"
    R"("meterDocked": 0, "meterDockShown": 0, "meterDockHeight": 300, "padsPinned": 0, )"
    R"("padDockShown": 0, "padDockWidth": 260, "padWinScale": 1.0, "rightBarCollapsed": 0, )"
    R"("rightBarPage": 0, "rightBarSplit0": 0.5, "rightBarSplit1": 0.5, "rightBottomTab": 0, )"
    R"("mediaPinned": 0, "visPinned": 0, "veyraDockShown": 0, "stripWidth": 100, "stripFaderKnob": 0, )"
    R"("stripRailFolded": 0, "stripSectionOrder4": "", "insertSendsSplit": 0, "uiZoom": 100, )"
    R"("focusZoomWidth": 0, "cpuDetails": 0}, )"
    R"("chOpen": true, "folds": {"media": false, "list": false, "vis": false, "meters": []}, )"
    R"("video": {"shown": true, "pinned": false, "bounds": "300 200 640 360"}, )"
    R"("plugins": "170 99 407 307"}}])";
} // namespace

TEST(WindowSetMembers, EveryEnteredWindowIsSavedUnderItsKeyAndRecalledAtItsBounds)
{
    MembersHost saved;
    saved.openEveryWindow();
    const auto record = saved.sets.captureWindowSet();

    MembersHost host;
    host.docks.windowSets().store({juce::JSON::parse(R"({"name": "All"})")});
    auto sets = host.docks.windowSets().load();
    sets.getReference(0).getDynamicObject()->setProperty("set", record);
    host.docks.windowSets().store(sets);
    ASSERT_TRUE(host.recallFirstSet());

    int step = 0;
    for (const auto which : everyWindow)
    {
        SCOPED_TRACE(WindowSetsController::keyOf(which));
        const auto bounds = MembersHost::boundsOf(step++);
        EXPECT_EQ(record[WindowSetsController::keyOf(which)].toString(), WindowPlace::toText(bounds));
        auto* window = host.sets.windows().window(which);
        ASSERT_NE(window, nullptr) << "opened through its owner";
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->getBounds(), bounds);
        EXPECT_EQ(host.owner(which).opens, 1);
    }
    EXPECT_EQ(host.placed, std::vector<juce::Rectangle<int>>{MembersHost::boundsOf(1)})
        << "a window its owner places is placed by it";
}

// Guards against sets stored by earlier runs no longer bringing their windows back.
TEST(WindowSetMembers, ASetAsStoredBeforeRecallsTheSameWindowsAndBounds)
{
    MembersHost host;
    host.settings.setValue(WindowSetStore::listKey, storedSets);
    const auto stored = juce::JSON::parse(juce::String(storedSets))[0]["set"];
    ASSERT_TRUE(stored.isObject());
    host.video = stored["video"];
    ASSERT_TRUE(host.recallFirstSet());

    for (const auto which : everyWindow)
    {
        const auto key = WindowSetsController::keyOf(which);
        SCOPED_TRACE(key);
        auto* window = host.sets.windows().window(which);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->getBounds(), WindowPlace::parse(stored[key].toString()));
    }
    ASSERT_EQ(host.appliedVideo.size(), 1);
    EXPECT_EQ(juce::JSON::toString(host.appliedVideo[0], true), juce::JSON::toString(stored["video"], true));

    // Saved again, the windows and the video view read as they were stored.
    const auto again = host.sets.captureWindowSet();
    for (const auto* key :
         {"main", "channels", "meters", "media", "pads", "vis", "keys", "hw", "plugins", "video", "chOpen"})
        EXPECT_EQ(juce::JSON::toString(again[key], true), juce::JSON::toString(stored[key], true)) << key;
}

// Guards against a stored set that names a window nobody registered, or a key this program does not
// know, stopping the other windows' recall or being lost from the stored list.
TEST(WindowSetMembers, AStoredEntryForAnUnregisteredOrUnknownWindowIsKeptAndChangesNothing)
{
    const std::vector<SetWindow> registered{SetWindow::channels, SetWindow::meters, SetWindow::vis,
                                            SetWindow::pads, SetWindow::media};
    const SetWindow unregistered[] = {SetWindow::keys, SetWindow::hw, SetWindow::plugins};
    MembersHost host(registered);
    auto list = juce::JSON::parse(juce::String(storedSets));
    const auto stored = list[0]["set"];
    stored.getDynamicObject()->setProperty("mixer2", "180 106 408 308");
    stored.getDynamicObject()->setProperty("future", juce::JSON::parse(R"({"panes": [1, 2], "on": true})"));
    host.settings.setValue(WindowSetStore::listKey, juce::JSON::toString(list, true));
    const auto storedText = host.settings.getValue(WindowSetStore::listKey);
    ASSERT_TRUE(host.recallFirstSet());

    for (const auto which : registered)
    {
        const auto key = WindowSetsController::keyOf(which);
        SCOPED_TRACE(key);
        auto* window = host.sets.windows().window(which);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getBounds(), WindowPlace::parse(stored[key].toString()));
    }
    for (const auto which : unregistered)
    {
        SCOPED_TRACE(WindowSetsController::keyOf(which));
        EXPECT_EQ(host.owner(which).opens, 0);
        EXPECT_EQ(host.sets.windows().window(which), nullptr);
    }
    EXPECT_EQ(host.settings.getValue(WindowSetStore::listKey), storedText)
        << "the stored set stays as it was";

    // A set saved now reads the unregistered windows as closed; the stored one keeps what it held.
    ASSERT_TRUE(host.docks.saveWindowSet("Next"));
    const auto sets = host.docks.windowSets().load();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(juce::JSON::toString(sets[0], true), juce::JSON::toString(list[0], true));
    const auto next = sets[1]["set"];
    EXPECT_EQ(next["keys"].toString(), "");
    EXPECT_EQ(next["hw"].toString(), "");
    EXPECT_FALSE(next.hasProperty("plugins"));
    EXPECT_FALSE(next.hasProperty("mixer2"));
    EXPECT_EQ(next["meters"].toString(), stored["meters"].toString());
}

TEST(WindowSetMembers, ASetsLayoutTakesTheWindowsDownInTheOrderTheyWereEntered)
{
    MembersHost host;
    host.openEveryWindow();
    host.layoutCloses.clear();
    MembersHost fresh;
    host.sets.applyWindowSet(fresh.sets.captureWindowSet());
    EXPECT_EQ(host.layoutCloses, std::vector<SetWindow>(std::begin(everyWindow), std::end(everyWindow)));
    for (const auto which : everyWindow)
        EXPECT_EQ(host.sets.windows().window(which), nullptr) << WindowSetsController::keyOf(which);
}

// Guards against a set without the Media window closing it while a take runs in it.
TEST(WindowSetMembers, TheMediaWindowsOwnerKeepsItOpenWhileItIsBusy)
{
    for (const bool recording : {false, true})
    {
        SCOPED_TRACE(recording ? "recording" : "not recording");
        MembersHost host;
        host.owner(SetWindow::media).open();
        host.recording = recording;
        MembersHost plain;
        auto record = plain.sets.captureWindowSet();
        record.getDynamicObject()->removeProperty("ui");
        host.sets.applyWindowSet(record);
        EXPECT_EQ(host.sets.windows().window(SetWindow::media) != nullptr, recording);
    }
}

TEST(WindowSetMembers, AKeyWithoutAnEntryHasNoWindowAndAnEntryAddedAgainReplacesTheFirst)
{
    WindowSetMembers members;
    members.open(SetWindow::keys);
    members.closeForLayout();
    EXPECT_EQ(members.window(SetWindow::keys), nullptr);
    EXPECT_FALSE(members.shown(SetWindow::keys));
    EXPECT_TRUE(members.viewState(SetWindow::media).isVoid());
    EXPECT_FALSE(members.busy(SetWindow::media));

    juce::Component first, second;
    int firstOpens = 0, secondOpens = 0;
    members.add(SetWindow::keys, {.window = [&] { return &first; }, .open = [&] { ++firstOpens; }});
    members.add(SetWindow::keys, {.window = [&] { return &second; }, .open = [&] { ++secondOpens; }});
    members.open(SetWindow::keys);
    EXPECT_EQ(members.window(SetWindow::keys), &second);
    EXPECT_EQ(firstOpens, 0);
    EXPECT_EQ(secondOpens, 1);

    // Without a say of its own, an entry is shown while its window is visible.
    second.setVisible(false);
    EXPECT_FALSE(members.shown(SetWindow::keys));
    second.setVisible(true);
    EXPECT_TRUE(members.shown(SetWindow::keys));
    EXPECT_EQ(members.window(SetWindow::hw), nullptr) << "another key stays without";

    // A window is placed by its owner when it says how, else given the bounds.
    juce::Component placedByOwner;
    juce::Rectangle<int> asked;
    members.add(SetWindow::meters, {.window = [&] { return &placedByOwner; },
                                    .place = [&](juce::Rectangle<int> bounds) { asked = bounds; }});
    members.place(SetWindow::meters, {1, 2, 30, 40});
    EXPECT_EQ(asked, juce::Rectangle<int>(1, 2, 30, 40));
    EXPECT_TRUE(placedByOwner.getBounds().isEmpty());
    members.place(SetWindow::keys, {5, 6, 70, 80});
    EXPECT_EQ(second.getBounds(), juce::Rectangle<int>(5, 6, 70, 80));
    members.place(SetWindow::hw, {5, 6, 70, 80});
}
