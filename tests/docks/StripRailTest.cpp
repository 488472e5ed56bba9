/*
 * Drives the strip sections rail beside one real strip and checks where its boxes stand, what
 * their clicks do and when it redraws. The fixture puts both in one parent and answers the rail's
 * reference hook with that strip. A test feeds areas by hand with setAreas, or has the strip lay
 * itself out with resized(), then calls layoutBoxes and reads the boxes back. Section order and
 * visibility come from the mixer model, which strip and rail share. One test puts the parent on
 * the desktop and pumps messages instead, to see the rail look by itself.
 */
#include <gtest/gtest.h>

#include "docks/StripRail.h"
#include "strip/ChannelStrip.h"
#include "support/AllocationCounter.h"
#include "support/EngineRig.h"
#include "support/LanguageScope.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RepaintMarks.h"
#include "support/ScreenReaderRunning.h"
#include "support/StripLayoutGuard.h"
#include "support/X11Support.h"

#include <algorithm>

namespace
{
using Rect = juce::Rectangle<int>;

/** A rail beside one strip whose section areas the test sets itself; the strip stands 10 px lower than
    the rail, so the rail must convert the areas into its own coordinates. */
struct RailBesideStrip
{
    // With the strip's top at 10, an area at strip y 10 has to come out at rail y 20. Boxes in the
    // 24 px wide rail are expected at x 1 with a width of 22.
    RailBesideStrip()
    {
        parent.setSize(200, 720);
        parent.addAndMakeVisible(rail);
        parent.addAndMakeVisible(strip);
        rail.setBounds(0, 0, 24, 720);
        strip.setBounds(26, 10, 90, 700);
        rail.getReferenceStrip = [this] { return &strip; };
    }

    /** Only the given areas (strip coordinates), every other element without one. */
    void setAreas(std::initializer_list<std::pair<int, Rect>> areas)
    {
        // Areas from an earlier call are emptied first; otherwise a section left out of the new
        // list would keep its old place.
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            strip.setElementBounds(element, {});
        for (const auto& [element, area] : areas)
            strip.setElementBounds(element, area);
    }

    // Members are destroyed in reverse order: the rail goes first, so its hook cannot outlive the
    // strip it returns, and the mixer last, since the guard, the strip and the rail are built on
    // it.
    MixerStrips mixer;
    EngineRig engine;
    StripLayoutGuard guard{mixer};
    juce::Component parent;
    ChannelStrip strip{mixer, ChannelType::audio, 1};
    SideDocks::StripRail rail{mixer.model()};
};
} // namespace

// A box starts at its area's top or 2 px below the box before it, whichever is lower, and ends at
// the area's bottom if at least 10 px remain. Filter's area is rail y 60 to 80 and Input's box
// ends at 62, so its box runs from 64 to 80, 16 px high. A section without an area gets 14 px:
// Insert follows at 82 and the next one at 98.
TEST(StripRail, BoxesStandAtTheirSectionsAndStackWhereASectionHasNoArea)
{
    RailBesideStrip r;
    r.mixer.model().setSectionOrder(
        MixerModel::defaultSectionOrder()); // 1, 0, 2, 3, 4, 8, 6, 10, 7, 9, 100, 5
    r.mixer.model().setSectionVisible(ChannelStrip::insertElement, false);
    r.setAreas({{1, {0, 10, 90, 30}},    // Preset: rail y 20 .. 50
                {0, {0, 42, 90, 6}},     // Input, 6 px high: a 10 px box
                {2, {0, 50, 90, 20}},    // Filter starts above the Input box's bottom + 2
                {3, {0, 80, 90, 40}},    // Insert is hidden in every strip: a stacked box
                {8, {0, 660, 90, 30}}}); // Icon reaches behind the fold button
    r.rail.layoutBoxes(true);

    struct Case
    {
        int element;
        Rect box;
        bool visible;
    };
    // The fold button starts at y 696. Icon's box, 670 to 700, crosses that line and is hidden,
    // and so is the one stacked after it at 702; getBoxBounds still reports the places worked out
    // for both.
    const Case cases[] = {{1, {1, 20, 22, 30}, true},  {0, {1, 52, 22, 10}, true},
                          {2, {1, 64, 22, 16}, true},  {3, {1, 82, 22, 14}, true},
                          {4, {1, 98, 22, 14}, true},  {8, {1, 670, 22, 30}, false},
                          {6, {1, 702, 22, 14}, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(ChannelStrip::elementName(c.element).toStdString());
        EXPECT_EQ(r.rail.getBoxBounds(c.element), c.box);
        EXPECT_EQ(r.rail.getBox(c.element).isVisible(), c.visible);
        if (c.visible)
            EXPECT_EQ(r.rail.getBox(c.element).getBounds(), c.box);
    }
    auto& insert = r.rail.getBox(ChannelStrip::insertElement);
    EXPECT_EQ(insert.direction, SideDocks::ArrowButton::left);
    EXPECT_TRUE(insert.dimmed);
    EXPECT_EQ(insert.getTooltip(), "Insert: hidden. Click to show.");
    EXPECT_EQ(insert.getDescription(), "hidden");
    auto& preset = r.rail.getBox(1);
    EXPECT_EQ(preset.direction, SideDocks::ArrowButton::down);
    EXPECT_FALSE(preset.dimmed);
    EXPECT_EQ(preset.getTooltip(), "Preset: shown. Click to hide.");
    // The button starts 24 px above the bottom of the 720 px rail and leaves 2 px free under it.
    EXPECT_EQ(r.rail.getFoldButton().getBounds(), Rect(0, 696, 24, 22));
}

TEST(StripRail, IdsThatAreNoElementsAreSkippedAndUnlistedElementsGetNoBox)
{
    RailBesideStrip r;
    r.mixer.model().setSectionOrder({100, 9, -3, 42, 0});
    r.setAreas({{9, {0, 100, 90, 200}}, {0, {0, 0, 90, 20}}});
    r.rail.layoutBoxes(true);
    // Strip y 100 is rail y 110, so this box ends at 310 and the next cannot start before 312.
    // Input's area ends at rail y 30, so no height is left for it there and the 10 px minimum
    // applies.
    EXPECT_EQ(r.rail.getBoxBounds(9), Rect(1, 110, 22, 200));
    // Input's area lies above the fader's box, so it starts below it.
    EXPECT_EQ(r.rail.getBoxBounds(0), Rect(1, 312, 22, 10));
    for (int element = 1; element < 9; ++element)
    {
        EXPECT_TRUE(r.rail.getBoxBounds(element).isEmpty()) << element;
        EXPECT_FALSE(r.rail.getBox(element).isVisible()) << element;
    }
}

TEST(StripRail, FoldedItShowsOnlyItsFoldButtonAndReportsEachChangeOnce)
{
    RailBesideStrip r;
    r.rail.layoutBoxes(true);
    int changes = 0;
    r.rail.onFoldedChanged = [&changes] { ++changes; };
    ASSERT_TRUE(r.rail.getBox(9).isVisible());
    EXPECT_EQ(r.rail.getFoldButton().direction, SideDocks::ArrowButton::left);
    EXPECT_EQ(r.rail.getFoldButton().getTooltip(), "Hide the strip sections bar");

    // The click folds the rail; setFolded(true) then asks for the state it already has and must
    // not report, so the count stays at 1.
    clickInMiddle(r.rail.getFoldButton());
    r.rail.setFolded(true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(r.rail.isFolded());
    for (int element = 0; element < ChannelStrip::numElements; ++element)
        EXPECT_FALSE(r.rail.getBox(element).isVisible()) << element;
    EXPECT_EQ(r.rail.getFoldButton().direction, SideDocks::ArrowButton::right);
    EXPECT_EQ(r.rail.getFoldButton().getTooltip(), "Show the strip sections bar");

    clickInMiddle(r.rail.getFoldButton());
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(r.rail.isFolded());
    // The test does not call layoutBoxes after the click, so unfolding itself has to bring the
    // boxes back.
    EXPECT_TRUE(r.rail.getBox(9).isVisible());
}

TEST(StripRail, WithoutAReferenceStripEveryBoxIsHiddenAndTheFoldButtonStillWorks)
{
    RailBesideStrip r;
    // An empty hook must not be called, and a null strip from a set one must not be followed. The
    // two clicks at the end leave the rail open, so the second pass starts from the same state.
    for (const bool hook : {false, true})
    {
        SCOPED_TRACE(hook ? "the hook finds no strip" : "no hook");
        r.rail.getReferenceStrip = nullptr;
        if (hook)
            r.rail.getReferenceStrip = []() -> ChannelStrip* { return nullptr; };
        r.rail.layoutBoxes(true);
        for (int element = 0; element < ChannelStrip::numElements; ++element)
            EXPECT_FALSE(r.rail.getBox(element).isVisible()) << element;
        clickInMiddle(r.rail.getFoldButton());
        EXPECT_TRUE(r.rail.isFolded());
        clickInMiddle(r.rail.getFoldButton());
        EXPECT_FALSE(r.rail.isFolded());
    }
}

TEST(StripRail, ABoxClickHidesAndShowsItsSectionAndTheBoxTurnsAtOnce)
{
    RailBesideStrip r;
    // The strip's own layout is used instead of setAreas, because the test checks that hiding the
    // section takes its area away and showing it brings the area back.
    r.strip.resized();
    r.rail.layoutBoxes(true);
    auto& insert = r.rail.getBox(ChannelStrip::insertElement);
    ASSERT_FALSE(r.strip.elementBounds(ChannelStrip::insertElement).isEmpty());

    // No layoutBoxes call follows the click: the click alone has to change the model, the strip's
    // layout and the box.
    clickInMiddle(insert);
    EXPECT_FALSE(r.mixer.model().sectionVisible(ChannelStrip::insertElement));
    EXPECT_TRUE(r.strip.elementBounds(ChannelStrip::insertElement).isEmpty()) << "the strip was laid out";
    EXPECT_EQ(insert.direction, SideDocks::ArrowButton::left);
    EXPECT_TRUE(insert.dimmed);
    // Without an area the box falls back to the 14 px of a stacked one.
    EXPECT_EQ(insert.getHeight(), 14);

    clickInMiddle(insert);
    EXPECT_TRUE(r.mixer.model().sectionVisible(ChannelStrip::insertElement));
    EXPECT_FALSE(r.strip.elementBounds(ChannelStrip::insertElement).isEmpty());
    EXPECT_EQ(insert.direction, SideDocks::ArrowButton::down);
    EXPECT_FALSE(insert.dimmed);
}

TEST(StripRail, NamesItselfAndItsBoxesAndAnnouncesFolding)
{
    ScreenReaderRunning reader;
    RailBesideStrip r;
    reader.listensTo(r.parent);
    EXPECT_EQ(r.rail.getTitle(), "Strip sections");
    EXPECT_TRUE(r.rail.getDescription().startsWith("One box per strip section."));
    EXPECT_EQ(r.rail.getFoldButton().getTitle(), "Hide the strip sections bar");
    EXPECT_EQ(r.rail.getBox(10).getTitle(), "Control");
    EXPECT_EQ(r.rail.getBox(5).getTitle(), "Latency");
    // A mouse click on the fold button must leave the keyboard focus where it was.
    EXPECT_FALSE(r.rail.getFoldButton().getMouseClickGrabsKeyboardFocus());

    r.rail.setFolded(true);
    r.rail.setFolded(false);
    const auto spoken = reader.spokenTexts(2);
    // The searches accept the two announcements in any order and among other texts.
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Strip sections bar hidden"), spoken.end());
    EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Strip sections bar shown"), spoken.end());
}

// The rail looks at the strips ten times a second; at rest those looks must not redraw anything, or the
// idle window repaints its fold button at every one of them.
TEST(StripRail, ALayoutThatChangesNothingMarksNothingForRepaintAndAChangeMarksOnlyWhatChanged)
{
    RailBesideStrip r;
    // JUCE drops repaints of a component that is not visible, so with a hidden parent no mark
    // would arrive and the checks for no marks would pass without proving anything.
    r.parent.setVisible(true);
    r.strip.resized();
    r.rail.layoutBoxes(true);
    // The parent owns the collector from here.
    auto& marks = *new RepaintMarks(r.parent);
    r.parent.setCachedComponentImage(&marks);
    marks.marks.clear();
    for (int look = 0; look < 5; ++look)
        r.rail.layoutBoxes(false);
    EXPECT_TRUE(marks.marks.isEmpty()) << "marked at rest: " << marks.marks.getBounds().toString();

    // A section hidden in every strip: its box turns, and nothing at the fold button is marked.
    r.mixer.model().setSectionVisible(ChannelStrip::faderElement, false);
    r.rail.layoutBoxes(false);
    // These bounds are in the rail's coordinates, while the marks are in the parent's. They can be
    // compared because the rail stands at 0, 0 in the parent.
    const auto fold = r.rail.getFoldButton().getBoundsInParent();
    EXPECT_TRUE(marks.marks.intersects(r.rail.getBox(ChannelStrip::faderElement).getBoundsInParent()));
    EXPECT_FALSE(marks.marks.intersects(fold)) << marks.marks.getBounds().toString();

    // Folding turns the fold button, which is drawn again.
    marks.marks.clear();
    r.rail.setFolded(true);
    EXPECT_TRUE(marks.marks.intersects(fold));
    marks.marks.clear();
    r.rail.layoutBoxes(false);
    EXPECT_TRUE(marks.marks.isEmpty()) << "marked at rest, folded: " << marks.marks.getBounds().toString();
    // This deletes the collector, so the marks reference must not be used after it.
    r.parent.setCachedComponentImage(nullptr);
}

TEST(StripRail, ItFollowsItsStripByItselfWhileItsWindowIsOnTheDesktopAndVisibleAndOnlyThen)
{
    RailBesideStrip r;
    r.mixer.model().setSectionOrder(MixerModel::defaultSectionOrder());
    r.setAreas({{1, {0, 10, 90, 30}}});
    r.rail.layoutBoxes(true);
    ASSERT_EQ(r.rail.getBoxBounds(1), Rect(1, 20, 22, 30));

    // Off the desktop: its own looks leave it as it was.
    r.setAreas({{1, {0, 100, 90, 30}}});
    // At ten looks a second, 400 ms leaves room for about four, so an unchanged box shows that
    // none of them moved it.
    pumpMessages(400);
    EXPECT_EQ(r.rail.getBoxBounds(1), Rect(1, 20, 22, 30)) << "no window: no layout";

    X11Support::tolerateXErrors(); // no window manager frames the window here
    r.parent.addToDesktop(0);
    r.parent.setVisible(true);
    EXPECT_TRUE(pumpMessagesUntil([&] { return r.rail.getBoxBounds(1) == Rect(1, 110, 22, 30); }))
        << "on the desktop it looks by itself";

    r.rail.setVisible(false);
    // The area moves while the rail is hidden. The box must stay at 110 until the rail is shown
    // again, then reach 210, which is strip y 200 plus the 10 px offset.
    r.setAreas({{1, {0, 200, 90, 30}}});
    pumpMessages(400);
    EXPECT_EQ(r.rail.getBoxBounds(1), Rect(1, 110, 22, 30)) << "hidden, it does not look";
    r.rail.setVisible(true);
    EXPECT_TRUE(pumpMessagesUntil([&] { return r.rail.getBoxBounds(1) == Rect(1, 210, 22, 30); }));
    r.parent.removeFromDesktop();
}

// Guards against the rail making its boxes' texts and its list of rectangles again at each of its looks
// at rest, ten times a second for as long as the window is open.
TEST(StripRail, ALookAtRestMakesNothingAndTheTextsFollowAChangeOfSectionOrLanguage)
{
    RailBesideStrip r;
    r.strip.resized();
    r.rail.layoutBoxes(true);
    // These layouts run before the counter starts, so that work needed only the first time is not
    // counted as work at rest.
    r.rail.layoutBoxes(false);
    {
        AllocationCounter counter;
        for (int look = 0; look < 10; ++look)
            r.rail.layoutBoxes(false);
        // Where allocations cannot be counted, the check is left out and the looks still run.
        if (AllocationCounter::available())
            EXPECT_EQ(counter.count(), 0) << "allocations in 10 looks at rest";
    }
    auto& fader = r.rail.getBox(ChannelStrip::faderElement);
    EXPECT_EQ(fader.getTooltip(), "Fader: shown. Click to hide.");

    struct Case
    {
        const char* what;
        int language;
        bool faderShown;
        const char* tip;
        const char* description;
        const char* foldTip;
    };
    // The rows build on each other, and each changes one thing: first the section, then the
    // language, then the section again. A text kept from the row before would therefore show up.
    // The description is expected to stay English in all three.
    const Case cases[] = {
        {"hidden in every strip", 0, false, "Fader: hidden. Click to show.", "hidden",
         "Hide the strip sections bar"},
        {"the interface in Indonesian", 1, false, "Fader: tersembunyi. Klik untuk menampilkan.", "hidden",
         "Sembunyikan bilah bagian strip"},
        {"shown again, in Indonesian", 1, true, "Fader: ditampilkan. Klik untuk menyembunyikan.", "shown",
         "Sembunyikan bilah bagian strip"},
    };
    for (const auto& c : cases)
    {
        LanguageScope language(c.language);
        r.mixer.model().setSectionVisible(ChannelStrip::faderElement, c.faderShown);
        r.rail.followStrips();
        r.rail.layoutBoxes(false);
        EXPECT_EQ(fader.getTooltip(), c.tip) << c.what;
        EXPECT_EQ(fader.getDescription(), c.description) << c.what;
        EXPECT_EQ(r.rail.getFoldButton().getTooltip(), c.foldTip) << c.what;
    }
}
