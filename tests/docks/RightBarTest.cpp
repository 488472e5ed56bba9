/*
 * Builds the right sidebar by itself and checks which page it shows, where tabs, arrows and panels
 * land, and how folds are saved and applied. Pin flags and panel pointers are plain fields the
 * tests write directly, so a call that lays the sidebar out has to come before bounds are read.
 * The page asked for and the page shown are separate values: the second depends on which pages
 * have something to show. Panels belong to the caller, so one may be deleted while the sidebar
 * still lives.
 */
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/RightBar.h"
#include "effects/framework/EffectTypes.h"
#include "effects/framework/EffectEdit.h"
#include "effects/time-pitch-colour/MeterSuite.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/StripMixer.h"
#include "support/ThemeGuard.h"

namespace
{
/** A sidebar at its usual size with two stand-in panels the test owns, as the main window owns its. */
struct Bar
{
    // The pixel figures in the tests that use this struct depend on 260 by 600; another size means
    // working them out again.
    Bar()
    {
        bar.setSize(260, 600);
        pads.setName("pads");
        room.setName("room");
    }
    // This body runs before any member is destroyed, so the sidebar is already without panel
    // pointers when its own destructor starts.
    ~Bar()
    {
        bar.padsPanel = nullptr;
        bar.veyraPanel = nullptr;
    }
    // addChildComponent leaves the panel invisible, so a test that later finds it visible knows
    // the sidebar showed it. Pads need both the pointer and the pinned flag set before the layout
    // pass.
    void pinPads()
    {
        bar.addChildComponent(pads);
        bar.padsPanel = &pads;
        bar.padsPinned = true;
        bar.resized();
    }
    // The jam room has no pinned flag: its panel pointer alone makes page 2 available.
    void handInRoom()
    {
        bar.addChildComponent(room);
        bar.veyraPanel = &room;
        bar.resized();
    }
    // Reads each tab's own visible flag, which does not need the sidebar to be on screen. Page
    // numbers come back in ascending order.
    std::vector<int> visibleTabs()
    {
        std::vector<int> tabs;
        for (int p = 0; p < SideDocks::RightBar::numPages; ++p)
            if (bar.getPageTab(p).isVisible())
                tabs.push_back(p);
        return tabs;
    }

    // Members are destroyed in reverse order, so the sidebar, declared last, goes before the
    // registry it was built with and before both panels.
    juce::Component pads, room;
    MeterSuiteRegistry suites;
    SideDocks::RightBar bar{suites};
};
} // namespace

TEST(RightBar, OnlyTheMediaPageHasNoTabBarAndFillsTheContentArea)
{
    Bar b;
    EXPECT_FALSE(b.bar.hasContent());
    b.bar.mediaPinned = true;
    b.bar.resized();
    EXPECT_TRUE(b.bar.hasContent());
    EXPECT_FALSE(b.bar.areTabsShown());
    EXPECT_TRUE(b.visibleTabs().empty());
    EXPECT_FALSE(b.bar.getLeftArrow().isVisible());
    // With no tab bar or dot row, only the 5 px margin is taken off each side: 260 - 10 = 250 and
    // 600 - 10 = 590.
    EXPECT_EQ(b.bar.getContentArea(), juce::Rectangle<int>(5, 5, 250, 590));
    EXPECT_EQ(b.bar.getMedia().getBounds(), b.bar.getContentArea());
    EXPECT_TRUE(b.bar.getMedia().isVisible());
}

TEST(RightBar, MediaAndPadsShowTwoTabsAndTheJamRoomTabOnlyWithItsPanel)
{
    Bar b;
    b.bar.mediaPinned = true;
    b.pinPads();
    EXPECT_TRUE(b.bar.areTabsShown());
    EXPECT_EQ(b.visibleTabs(), (std::vector<int>{0, 1}));
    EXPECT_EQ(b.bar.getPageTab(0).getButtonText(), "Media");
    EXPECT_EQ(b.bar.getPageTab(1).getButtonText(), "Pads");
    // 260 px: the arrows take 24 each, 204 px are left, two 75 px slots centred in them.
    EXPECT_EQ(b.bar.getLeftArrow().getBounds(), juce::Rectangle<int>(4, 3, 24, 22));
    EXPECT_EQ(b.bar.getRightArrow().getBounds(), juce::Rectangle<int>(232, 3, 24, 22));
    // The centring offset is (204 - 2 * 75) / 2 = 27. The first tab therefore spans 57 to 128 and
    // the second 132 to 203, a 4 px gap between them.
    EXPECT_EQ(b.bar.getPageTab(0).getBounds(), juce::Rectangle<int>(24 + 27 + 6, 3, 71, 22));
    EXPECT_EQ(b.bar.getPageTab(1).getBounds(), juce::Rectangle<int>(24 + 27 + 75 + 6, 3, 71, 22));
    // Below the 28 px bar, above the 12 px dot row.
    EXPECT_EQ(b.bar.getContentArea(), juce::Rectangle<int>(5, 33, 250, 600 - 28 - 12 - 10));

    b.bar.setPage(1, false);
    EXPECT_EQ(b.bar.getShownPage(), 1);
    EXPECT_TRUE(b.pads.isVisible());
    EXPECT_FALSE(b.bar.getMedia().isVisible());
    EXPECT_TRUE(b.bar.getPageTab(1).getToggleState());
    EXPECT_FALSE(b.bar.getPageTab(0).getToggleState());
    EXPECT_FALSE(b.bar.getLeftArrow().dimmed);
    EXPECT_TRUE(b.bar.getRightArrow().dimmed) << "nothing lies right of the Pads page yet";

    // Handing in the jam room adds a page to the right of Pads, which is what brings the right
    // arrow back from dimmed.
    b.handInRoom();
    EXPECT_EQ(b.visibleTabs(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(b.bar.getRightArrow().dimmed);
    // triggerClick only posts the click, so the page turns once messages are pumped; the 5000 ms
    // limit keeps a lost click from hanging the test.
    b.bar.getRightArrow().triggerClick();
    ASSERT_TRUE(pumpMessagesUntil([&b] { return b.bar.getShownPage() == 2; }, 5000));
    EXPECT_EQ(b.bar.getShownPage(), 2);
    EXPECT_TRUE(b.room.isVisible());
    EXPECT_FALSE(b.pads.isVisible());
}

TEST(RightBar, AnEmptyAskedForPageIsKeptUntilItHasSomethingToShow)
{
    Bar b;
    std::vector<int> told;
    b.bar.onPageChanged = [&told](int p) { told.push_back(p); };
    b.bar.mediaPinned = true;
    b.bar.setPage(1, false);
    EXPECT_EQ(b.bar.getPage(), 1);
    EXPECT_EQ(b.bar.getShownPage(), 0) << "page 1 is empty, page 0 stands in";
    // The shown page is still 0 here, so the repeat is recognised by comparing with the page asked
    // for, not with the one on view.
    b.bar.setPage(1, false);
    EXPECT_EQ(told, std::vector<int>{1}) << "the same page again does nothing";
    b.pinPads();
    EXPECT_EQ(b.bar.getShownPage(), 1) << "the asked-for page shows as soon as pads are pinned";

    // Only the jam room: the shown page is 2 whatever was asked.
    Bar only;
    only.handInRoom();
    only.bar.setPage(0, false);
    EXPECT_EQ(only.bar.getShownPage(), 2);
    EXPECT_FALSE(only.bar.areTabsShown());

    // Out-of-range values are clamped, never refused.
    b.bar.setPage(7, false);
    EXPECT_EQ(b.bar.getPage(), 2);
    b.bar.setPage(-3, false);
    EXPECT_EQ(b.bar.getPage(), 0);
    // Splits are held within 0.1 to 0.9, so neither section can be squeezed away: 0.02 becomes 0.1
    // and 0.95 becomes 0.9.
    b.bar.setSplit(0, 0.02f);
    b.bar.setSplit(5, 0.95f);
    EXPECT_FLOAT_EQ(b.bar.getSplit(0), 0.1f);
    EXPECT_FLOAT_EQ(b.bar.getSplit(1), 0.9f) << "an index above 1 means page 1";
    b.bar.setBottomTab(4, false);
    EXPECT_EQ(b.bar.getBottomTab(), 1);
}

TEST(RightBar, TheInviteBadgeShowsOnlyOnAVisibleJamRoomTab)
{
    ThemeGuard guard;
    Bar b;
    b.handInRoom();
    b.bar.setInviteBadge(true);
    // The description is set even while the tab is hidden; only the drawn badge depends on the
    // tabs being shown.
    EXPECT_EQ(b.bar.getPageTab(2).getDescription(), "An invitation or a friend request is waiting");
    // Paints afresh on each call and reads the tab's bounds again, because pinning a second page
    // moves the tab. At scale 1.0 component coordinates are image pixels, so the sample point lies
    // 6 px in from the tab's right edge and 5 px below its top.
    auto badgePixel = [&b]
    {
        const auto image = b.bar.createComponentSnapshot(b.bar.getLocalBounds(), true, 1.0f);
        const auto& tab = b.bar.getPageTab(2);
        return image.getPixelAt(tab.getRight() - 6, tab.getY() + 5);
    };
    // Tabs hidden (only one page): no badge is drawn.
    EXPECT_FALSE(b.bar.areTabsShown());
    EXPECT_NE(badgePixel(), Theme::muteRed);
    b.pinPads();
    EXPECT_TRUE(b.bar.areTabsShown());
    EXPECT_EQ(badgePixel(), Theme::muteRed);
    b.bar.setInviteBadge(false);
    EXPECT_TRUE(b.bar.getPageTab(2).getDescription().isEmpty());
    EXPECT_NE(badgePixel(), Theme::muteRed);
}

TEST(RightBar, AFoldedVisualiserLeavesOnlyItsHeaderAndTheVideoTabIsGreyedWithoutAVideo)
{
    Bar b;
    juce::Component visualiser;
    // The setter takes the component in as a child and lays the sidebar out itself, so no
    // resized() call is needed here.
    b.bar.setPinnedVisualiser(&visualiser);
    EXPECT_EQ(visualiser.getParentComponent(), &b.bar);
    EXPECT_TRUE(b.bar.isPageAvailable(0)) << "a pinned visualiser alone makes page 0";
    EXPECT_FALSE(b.bar.getLowerTab(0).isEnabled());
    EXPECT_TRUE(b.bar.getLowerTab(1).getToggleState()) << "the missing video gives way to the visualiser";
    EXPECT_TRUE(visualiser.isVisible());
    EXPECT_TRUE(b.bar.getVisualiserFold().isVisible());
    // 250 px wide: 250 * 9 / 16 + 92 = 232, + 26 header; the component 2 px under the 24 px header row.
    EXPECT_EQ(visualiser.getHeight(), 232 + 26 - 24 - 2);

    int layouts = 0;
    b.bar.onLayoutChanged = [&layouts] { ++layouts; };
    // Calling the hook directly runs it at once, unlike triggerClick, so the results can be read
    // without pumping messages.
    b.bar.getVisualiserFold().onClick();
    EXPECT_FALSE(visualiser.isVisible());
    EXPECT_EQ(layouts, 1);
    // The title names what the next click will do, so it changes with the fold.
    EXPECT_EQ(b.bar.getVisualiserFold().getTitle(), "Open the Visualiser");
    b.bar.setPinnedVisualiser(nullptr);
    EXPECT_EQ(visualiser.getParentComponent(), nullptr);
    EXPECT_FALSE(b.bar.hasContent());
}

// Guards against the sidebar laying out a panel its host has deleted (the pads' listing goes before the
// jam-room tab, whose leaving lays the sidebar out, as the main window closes).
TEST(RightBar, APanelItsHostDeletesLeavesTheSidebarWithNoPointerToIt)
{
    enum Slot
    {
        pads,
        room,
        video,
        visualiser
    };
    for (const Slot slot : {pads, room, video, visualiser})
    {
        // A failure prints the slot as a number in enum order: 0 pads, 1 room, 2 video, 3
        // visualiser.
        SCOPED_TRACE((int) slot);
        Bar b;
        // Pinned media gives the sidebar a page to fall back on once the panel is gone.
        b.bar.mediaPinned = true;
        auto panel = std::make_unique<juce::Component>();
        switch (slot)
        {
            case pads:
                b.bar.addAndMakeVisible(*panel);
                b.bar.padsPanel = panel.get();
                b.bar.padsPinned = true;
                b.bar.setPage(SideDocks::RightBar::padsPage, false);
                break;
            case room:
                b.bar.addAndMakeVisible(*panel);
                b.bar.veyraPanel = panel.get();
                b.bar.setPage(SideDocks::RightBar::jamRoomPage, false);
                break;
            case video:
                b.bar.setPinnedVideo(panel.get());
                break;
            case visualiser:
                b.bar.setPinnedVisualiser(panel.get());
                break;
        }
        b.bar.resized();
        // Proves the panel was really taken in and given room; without this the checks after the
        // deletion could pass on a panel the sidebar never used.
        ASSERT_EQ(panel->getParentComponent(), &b.bar);
        ASSERT_FALSE(panel->getBounds().isEmpty());

        // The pointers must be null straight after the deletion, before the next layout pass could
        // follow them.
        panel.reset();
        EXPECT_EQ(b.bar.padsPanel, nullptr);
        EXPECT_EQ(b.bar.veyraPanel, nullptr);
        b.bar.resized();
        // In the pads and room cases the page asked for has lost its panel, so Media stands in,
        // although the test itself never clears padsPinned.
        EXPECT_EQ(b.bar.getShownPage(), SideDocks::RightBar::mediaPage) << "the page of the panel is gone";
        EXPECT_FALSE(b.bar.areTabsShown());
        EXPECT_TRUE(b.bar.getMedia().isVisible());
        EXPECT_FALSE(b.bar.getLowerTab(0).isVisible()) << "no lower section for a video or visualiser gone";
    }
}

TEST(RightBar, TheFoldStateCarriesEveryFoldAndAppliesOnlyToThePanelsThatExist)
{
    MixerStrips model;
    StripMixer mix(model);
    ChannelStrip first(model, ChannelType::audio, 1), second(model, ChannelType::audio, 2);
    for (auto* strip : {&first, &second})
    {
        auto settings = StripMixer::onPairOne();
        settings.insertId[0] = EffectTypeId::meterSuite;
        strip->applySettings(settings);
    }
    mix.tick({&first, &second});
    for (auto* strip : {&first, &second})
    {
        // The cast gives null if slot 0 holds another kind of effect, and the assertion stops the
        // test before the writes.
        auto* suite = dynamic_cast<MeterSuite*>(strip->insertEffect(0));
        ASSERT_NE(suite, nullptr);
        EffectEdit::write(*suite, MeterSuite::pinToSidebar, 1.0f);
        EffectEdit::write(*suite, MeterSuite::sidebarPanel, 1.0f);
    }
    // Takes the engine's own registry, since the suites pinned above live in that engine's strips.
    SideDocks::RightBar bar(mix.rig.engine.meterSuites());
    bar.mediaPinned = true;
    bar.setSize(332, 1000);
    // Runs the timer's step by hand, so the meter panels do not have to wait for a message loop.
    bar.timerCallback();
    ASSERT_EQ(bar.getMeterPanels().size(), 2u);
    auto& media = bar.getMedia();
    const int openHeight = media.getHeight();

    const auto open = bar.foldState();
    // The text is compared whole, so the order of the keys is fixed as well as their values.
    EXPECT_EQ(juce::JSON::toString(open, true),
              R"({"media": false, "list": false, "vis": false, "meters": [false, false]})");

    // A longer meter list than the bar has panels folds only the panels there are.
    bar.applyFoldState(juce::JSON::parse(R"({"media": true, "list": true, "vis": true,
                                             "meters": [false, true, true]})"));
    EXPECT_TRUE(media.isFolded());
    EXPECT_TRUE(media.listCollapsed());
    EXPECT_TRUE(bar.isVisualiserFolded());
    EXPECT_FALSE(bar.getMeterPanels()[0]->folded);
    EXPECT_TRUE(bar.getMeterPanels()[1]->folded);
    EXPECT_LT(media.getHeight(), openHeight / 4) << "the folded player keeps only its heading";
    EXPECT_EQ(bar.getMeterPanels()[1]->getHeight(), SideDocks::RightBar::foldedMeterHeight);
    saveArtefact(bar.createComponentSnapshot(bar.getLocalBounds()), "docks/RightBarFoldsApplied");
    // Only two meter entries come back: the surplus third one is dropped, not remembered.
    EXPECT_EQ(juce::JSON::toString(bar.foldState(), true),
              R"({"media": true, "list": true, "vis": true, "meters": [false, true]})");

    // A value that is not an object is ignored as a whole and every fold stays as it was. An
    // object lacking flags is handled differently below.
    for (const juce::var& ignored : {juce::var("media"), juce::var(), juce::var(3)})
    {
        bar.applyFoldState(ignored);
        EXPECT_TRUE(media.isFolded());
        EXPECT_TRUE(bar.getMeterPanels()[1]->folded);
    }
    // A record without a flag opens what it does not name.
    bar.applyFoldState(juce::JSON::parse(R"({"meters": "not a list"})"));
    // The missing flags read as false, but a meters value that is no list leaves the panels alone,
    // so the second stays folded.
    EXPECT_EQ(juce::JSON::toString(bar.foldState(), true),
              R"({"media": false, "list": false, "vis": false, "meters": [false, true]})");
    bar.applyFoldState(open);
    EXPECT_EQ(juce::JSON::toString(bar.foldState(), true), juce::JSON::toString(open, true));
    EXPECT_EQ(media.getHeight(), openHeight);
}

// Regression: the song list's fold was one for the whole program, so collapsing it in one main window's
// sidebar collapsed it in every other, and a new sidebar opened collapsed.
TEST(RightBar, EachSidebarKeepsItsOwnSongListFold)
{
    // Both sidebars share one registry, so this also shows that the list fold is not kept there.
    MeterSuiteRegistry suites;
    SideDocks::RightBar first(suites), second(suites);
    for (auto* bar : {&first, &second})
    {
        bar->mediaPinned = true;
        bar->setSize(332, 1000);
        bar->timerCallback();
    }
    // Each call flips the fold: this one collapses the list and the later one opens it again.
    first.getMedia().listFoldStep();
    EXPECT_TRUE(first.getMedia().listCollapsed());
    EXPECT_FALSE(second.getMedia().listCollapsed());
    // Comparing the JSON text also checks the type, as a number 0 would not print as false.
    EXPECT_EQ(juce::JSON::toString(second.foldState()["list"]), "false");

    SideDocks::RightBar later(suites);
    EXPECT_FALSE(later.getMedia().listCollapsed()) << "a new sidebar opens its list";
    // Applying a state copies its values and creates no link, so opening the first list afterwards
    // leaves the second collapsed.
    second.applyFoldState(first.foldState());
    EXPECT_TRUE(second.getMedia().listCollapsed());
    EXPECT_TRUE(first.getMedia().listCollapsed());
    first.getMedia().listFoldStep();
    EXPECT_FALSE(first.getMedia().listCollapsed());
    EXPECT_TRUE(second.getMedia().listCollapsed());
}
