/*
 * Puts the main window on a display and checks what happens to the strip in focus: it is widened
 * by the focused zoom, reached by stepping the selection, glided to by the strip area and picked
 * in the find pop-up. The glide runs on a clock that stands still until a test moves it, and its
 * timer callback is called by hand, so view positions are exact. Other effects of a selection
 * change or of typed text are posted, and a test must pump messages before it looks for them.
 * Results are read from strip widths, the viewport position, the selection with its anchor, and
 * the settings file.
 */
#include <gtest/gtest.h>

#include "app/GlassPopup.h"
#include "docks/FindChannelUi.h"
#include "mainwindow/MainComponent.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/MainWindowOnScreen.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/StripLayoutGuard.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
/** The glide's clock, moved by the test. */
double fakeNow = 0.0;
// The glide gets the address of this function, so its time passes only when a test adds
// milliseconds to fakeNow.
double fakeClock()
{
    return fakeNow;
}

/** The main window on the private display, narrower than its strips so the strip area scrolls. */
class Focus : public ::testing::Test
{
protected:
    Focus()
    {
        // Xlib's default error handler ends the process, so this has to come before the window is
        // made.
        X11Support::tolerateXErrors();
        // Eight strips at the default width of 100 need 800 px, more than the 640 given here.
        shown = std::make_unique<MainWindowOnScreen>(juce::Point<int>(640, 700));
        main().getScrollAnim().clock = &fakeClock;
        // The variable is shared by the whole file and keeps whatever the previous test left in
        // it, so each test sets it anew.
        fakeNow = 1000.0;
    }
    ~Focus() override
    {
        // The current pop-up is found through a static call and not through the window, so one
        // left open here could still be found by the next test. It goes before the window whose
        // strips its content may list.
        if (auto* popup = GlassPopup::current())
            GlassPopup::close(*popup);
        main().mixerModel().deselectAll();
        // The window goes while its home folder still exists.
        shown.reset();
    }

    MainComponent& main() const { return *shown->main; }
    // The index is not checked. It counts the strips as the window lists them, hidden ones
    // included, from 0 to 7 in these tests.
    ChannelStrip& strip(size_t index) const { return *main().getStrips()[index]; }
    int viewX() { return main().getStripViewport().getViewPositionX(); }
    /** Starts a glide to the strip, lets that much of its time pass and gives the view's place then. */
    int glideFor(ChannelStrip& target, double ms)
    {
        // The glide also starts its real timer, but that one fires only while messages run, so the
        // single call below is the only frame that moves the view.
        auto& glide = main().getScrollAnim();
        glide.start(&target);
        fakeNow += ms;
        glide.timerCallback();
        return viewX();
    }
    /** Runs the glide to its end. */
    void finishGlide()
    {
        // Adding the full duration reaches or passes the end however much time has already gone
        // by, so one frame lands on the target and stops the timer.
        fakeNow += MainComponent::ScrollAnim::durationMs;
        main().getScrollAnim().timerCallback();
    }
    std::vector<ChannelStrip*> selectedLeftToRight() const
    {
        // Sorted by position so that the comparisons do not depend on the order in which the
        // strips were selected.
        auto selected = main().mixerScreen().selectedStrips();
        std::sort(selected.begin(), selected.end(), [](auto* a, auto* b) { return a->getX() < b->getX(); });
        return selected;
    }
    // These are the widths set on individual strips, where 0 stands for the default width. They
    // are not the widths in pixels that getWidth() gives.
    std::vector<int> widths() const
    {
        std::vector<int> found;
        for (auto& s : main().getStrips())
            found.push_back(s->width);
        return found;
    }

    // Declared before the window so that it is made first and destroyed last.
    TempHome home;
    std::unique_ptr<MainWindowOnScreen> shown;
};
} // namespace

// Without a stored width the zoom takes the default width plus 80, but at least 180: 52 gives 180,
// 134 gives 214. Once a step has stored a width, that one is used.
TEST_F(Focus, FocusedZoomWidensTheLastSelectedStripByTheDerivedOrStoredWidth)
{
    EXPECT_EQ(MainComponent::derivedFocusWidth(52), 180);
    EXPECT_EQ(MainComponent::derivedFocusWidth(99), 180);
    EXPECT_EQ(MainComponent::derivedFocusWidth(100), 180);
    EXPECT_EQ(MainComponent::derivedFocusWidth(134), 214);
    EXPECT_EQ(MainComponent::derivedFocusWidth(180), 260);

    strip(1).setSelected(true);
    // Selected after strip 1, so this is the strip that gets widened while strip 1 stays at the
    // default.
    strip(3).setSelected(true);
    ASSERT_TRUE(main().toggleFocusedZoom());
    EXPECT_EQ(widths(), std::vector<int>({0, 0, 0, 180, 0, 0, 0, 0}));
    EXPECT_EQ(strip(3).getWidth(), 180);
    EXPECT_EQ(strip(4).getX(), strip(3).getX() + 180);

    main().setStripWidth(134);
    // The new default of 134 has to be applied to the zoomed strip: 134 + 80 = 214.
    main().applyFocusedZoom(false);
    EXPECT_EQ(strip(3).width, 214);
    // A step adds 20 to the width in use, here the derived 214, and stores the result.
    ASSERT_TRUE(main().stepFocusZoomWidth(1));
    EXPECT_EQ(strip(3).width, 234);
    EXPECT_EQ(main().getFocusZoomWidth(), 234);
    EXPECT_EQ(MixerSettingsFile::saved(home, "focusZoomWidth"), "234");

    // Off again: every strip back to the default width.
    ASSERT_TRUE(main().toggleFocusedZoom());
    EXPECT_EQ(widths(), std::vector<int>(8, 0));
}

// Not on the fixture, because the stored width must be in the file before the window is built. A
// stored 0 means that there is none, so the step starts from the derived 180 and gives 200 or 160.
// Otherwise 390 + 20 is cut to 400 and 110 - 20 is raised to 100.
TEST(MainComponentFocusedZoom, FocusedWidthStepsStayWithin100And400)
{
    struct Case
    {
        const char* stored;
        int direction, expected;
    };
    for (auto c : {Case{"390", 1, 400}, Case{"400", 1, 400}, Case{"110", -1, 100}, Case{"100", -1, 100},
                   Case{"0", 1, 200}, Case{"0", -1, 160}})
    {
        SCOPED_TRACE(c.stored);
        TempHome home;
        juce::StringPairArray values;
        values.set("focusZoomWidth", c.stored);
        MixerSettingsFile::write(home, values);
        auto main = std::make_unique<SessionMain>();
        main->mixerModel().deselectAll();
        main->getStrips()[0]->setSelected(true);
        ASSERT_TRUE(main->toggleFocusedZoom());
        // A step that is already at its limit still answers true.
        ASSERT_TRUE(main->stepFocusZoomWidth(c.direction));
        EXPECT_EQ(main->getFocusZoomWidth(), c.expected);
        EXPECT_EQ(main->getStrips()[0]->width, c.expected);
        EXPECT_EQ(MixerSettingsFile::saved(home, "focusZoomWidth"), juce::String(c.expected));
        main->mixerModel().deselectAll();
    }
}

TEST_F(Focus, FocusedZoomNeedsASelectionToStartButAlwaysStops)
{
    // It has to be there before the first toggle, or a word spoken by the refused start would go
    // unheard.
    ScreenReaderRunning reader;
    EXPECT_FALSE(main().toggleFocusedZoom());
    EXPECT_FALSE(main().isFocusedZoomOn());
    EXPECT_EQ(widths(), std::vector<int>(8, 0));
    // Wider and narrower, from the View menu too, do nothing while it is off.
    EXPECT_FALSE(main().stepFocusZoomWidth(1));
    main().handleViewMenuResult(MainComponent::viewMenuFocusWider);
    // The refused steps leave the width at 0, so the next zoom still derives its own.
    EXPECT_EQ(main().getFocusZoomWidth(), 0);
    EXPECT_EQ(MixerSettingsFile::saved(home, "focusZoomWidth"), "");

    strip(2).setSelected(true);
    ASSERT_TRUE(main().toggleFocusedZoom());
    EXPECT_TRUE(reader.heard("Focused channel zoom on"));
    main().mixerModel().deselectAll();
    // The selection is needed only for switching on. Switching off must work without one, or the
    // zoom could not be left after a deselect.
    ASSERT_TRUE(main().toggleFocusedZoom());
    EXPECT_TRUE(reader.heard("Focused channel zoom off"));
    // The refused start said nothing: the first word about the zoom is that it is on.
    for (const auto& text : reader.spokenTexts(2))
        if (juce::String(text).contains("zoom"))
        {
            EXPECT_EQ(text, "Focused channel zoom on");
            break;
        }
}

// Moving the selection takes two changes, a deselect and a select. Acting on the first would drop
// the zoom for a moment, so the widths follow only when the posted message runs.
TEST_F(Focus, ASelectionChangeMovesTheZoomOnceTheChangesAreDone)
{
    strip(1).setSelected(true);
    ASSERT_TRUE(main().toggleFocusedZoom());
    ASSERT_EQ(strip(1).width, 180);

    main().mixerModel().deselectAll();
    strip(5).setSelected(true);
    // The re-apply is posted, not run inside the selection change.
    EXPECT_EQ(strip(1).width, 180);
    ASSERT_TRUE(pumpMessagesUntil([this] { return strip(5).width == 180; }, 5000));
    EXPECT_EQ(strip(1).width, 0);
    // The zoomed strip is glided to.
    EXPECT_EQ(main().getScrollAnim().target.getComponent(), &strip(5));

    // An empty selection gives everyone the default width and leaves focused zoom on.
    main().mixerModel().deselectAll();
    ASSERT_TRUE(pumpMessagesUntil([this] { return strip(5).width == 0; }, 5000));
    EXPECT_TRUE(main().isFocusedZoomOn());
}

TEST_F(Focus, SteppingTheSelectionWalksTheShownStrips)
{
    // Nothing selected: next lands on the first strip, previous on the last.
    main().selectAdjacentChannel(1, false);
    ASSERT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(0)});
    EXPECT_EQ(main().getFocusedStrip(), &strip(0));
    // A step moves three things together: the selection, the focused strip and the anchor for
    // later range selections.
    EXPECT_EQ(main().mixerScreen().selectionAnchor().getComponent(), &strip(0));

    // Previous on the first keeps it and glides to it again.
    main().selectAdjacentChannel(-1, false);
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(0)});
    EXPECT_TRUE(main().getScrollAnim().isTimerRunning());

    // Hidden strips are passed by.
    strip(1).hiddenInView = true;
    // Setting the flag alone does not lay the strips out again, so this has to follow it.
    main().layoutStrips();
    main().selectAdjacentChannel(1, false);
    // From strip 0 the step passes the hidden strip 1 and lands on strip 2.
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(2)});

    main().mixerModel().deselectAll();
    main().selectAdjacentChannel(-1, false);
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(7)});
}

// With nothing selected, next aims at strip 0 even while it is hidden, and then selects nothing
// instead of going on to strip 1. A step from a selected strip, by contrast, passes hidden ones.
TEST_F(Focus, SteppingToAStripThatIsNotShownDoesNothing)
{
    strip(0).hiddenInView = true;
    main().layoutStrips();
    main().selectAdjacentChannel(1, false);
    EXPECT_TRUE(main().mixerScreen().selectedStrips().empty());
    EXPECT_EQ(main().getFocusedStrip(), nullptr);
}

// Extending moves the focused strip and selects everything between it and the anchor, which stays
// where it is: anchor 1 and focus 3 give strips 1 to 3.
TEST_F(Focus, ExtendingSelectsTheRangeFromTheAnchorOrFromTheStripSteppedFrom)
{
    main().selectAdjacentChannel(1, false);
    main().selectAdjacentChannel(1, false);
    ASSERT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(1)});
    main().selectAdjacentChannel(1, true);
    main().selectAdjacentChannel(1, true);
    EXPECT_EQ(selectedLeftToRight(), (std::vector<ChannelStrip*>{&strip(1), &strip(2), &strip(3)}));
    EXPECT_EQ(main().mixerScreen().selectionAnchor().getComponent(), &strip(1));
    EXPECT_EQ(main().getFocusedStrip(), &strip(3));

    // No anchor left: the strip stepped from becomes it.
    main().mixerModel().deselectAll();
    strip(5).setSelected(true);
    // The anchor is handed out by reference, so this clears the mixer's own one.
    main().mixerScreen().selectionAnchor() = nullptr;
    main().selectAdjacentChannel(-1, true);
    EXPECT_EQ(selectedLeftToRight(), (std::vector<ChannelStrip*>{&strip(4), &strip(5)}));
    EXPECT_EQ(main().mixerScreen().selectionAnchor().getComponent(), &strip(5));
}

TEST_F(Focus, TheGlideEasesOutTowardsTheStripsCentreAndStaysWithinTheContent)
{
    auto& view = main().getStripViewport();
    const int viewWidth = view.getViewWidth();
    const int contentWidth = view.getViewedComponent()->getWidth();
    // If the content fitted into the view, every glide would end at 0 and the checks below would
    // prove nothing.
    ASSERT_GT(contentWidth, viewWidth);
    auto& glide = main().getScrollAnim();

    // To the last strip: never past the end of the content.
    glide.start(&strip(7));
    // Half of the glide's 260 ms, from a view that starts at 0.
    fakeNow += 130.0;
    glide.timerCallback();
    const int end = contentWidth - viewWidth;
    // Half the time gives 1 - 0.5^3 of the way.
    EXPECT_EQ(viewX(), (int) std::round(end * 0.875));
    EXPECT_TRUE(glide.isTimerRunning());
    finishGlide();
    EXPECT_EQ(viewX(), end);
    EXPECT_FALSE(glide.isTimerRunning());

    // To the first strip: never below 0.
    glide.start(&strip(0));
    finishGlide();
    EXPECT_EQ(viewX(), 0);

    // A strip in the middle stands centred.
    glide.start(&strip(4));
    finishGlide();
    // The strip's centre less half the view's width, held between 0 and the last possible
    // position.
    EXPECT_EQ(viewX(), juce::jlimit(0, end, strip(4).getX() + strip(4).getWidth() / 2 - viewWidth / 2));
}

TEST_F(Focus, ANewGlideStartsFromWhereTheViewIsNow)
{
    auto& glide = main().getScrollAnim();
    // 100 ms in, the first glide is still under way, so the second one interrupts it.
    const int reached = glideFor(strip(7), 100.0);
    ASSERT_GT(reached, 0);

    glide.start(&strip(0));
    EXPECT_EQ(glide.startX, reached);
    fakeNow += 1.0;
    glide.timerCallback();
    // Barely moved back from where the first glide left the view, not from its old start.
    EXPECT_GT(viewX(), reached - 20);
    // After 1 ms of 260 the eased glide has covered about 1.2 percent of the way back, which may
    // round to no move at all, so an equal position is allowed.
    EXPECT_LE(viewX(), reached);
}

// The glide holds its target weakly: when the strip is destroyed the target reads as null, and the
// next frame stops the timer and leaves the view alone.
TEST_F(Focus, AGlideToADeletedStripStopsAtTheNextFrame)
{
    auto& glide = main().getScrollAnim();
    const int reached = glideFor(strip(6), 50.0);
    {
        // The strip goes as the mixer deletes one: out of the container, then destroyed.
        std::unique_ptr<ChannelStrip> gone =
            std::make_unique<ChannelStrip>(main().mixerScreen(), ChannelType::aux, 9);
        main().getStripViewport().getViewedComponent()->addAndMakeVisible(*gone);
        glide.start(gone.get());
    }
    // 50 ms is far from the glide's end, so if the timer stops now it is because the target is
    // gone and not because time ran out.
    fakeNow += 50.0;
    glide.timerCallback();
    EXPECT_FALSE(glide.isTimerRunning());
    EXPECT_EQ(viewX(), reached);
}

TEST_F(Focus, FindChannelListsShownAndHiddenStripsAndPickingShowsAndSelects)
{
    strip(2).setName("Vocals");
    strip(5).setName("Backing vocals");
    strip(5).hiddenInView = true;
    strip(5).setVisible(false);
    main().layoutStrips();

    main().showFindChannel();
    auto* popup = GlassPopup::current();
    ASSERT_NE(popup, nullptr);
    auto* panel = dynamic_cast<FindChannelUi::Panel*>(popup->getContent());
    ASSERT_NE(panel, nullptr);
    // With an empty search field all strips are listed, the hidden strip 5 among them.
    EXPECT_EQ(panel->getMatches().size(), 8u);

    // The pop-up stands centred, a quarter of the window's height down from the window's top.
    const auto screen = main().getScreenBounds();
    EXPECT_NEAR(popup->getScreenBounds().getCentreX(), screen.getCentreX(), 2);
    // For a height of 700 this is 349 - 175 + 4 = 178 px below the top, close to a quarter of the
    // height.
    EXPECT_NEAR(popup->getY(), screen.getY() + (main().getHeight() - 2) / 2 - main().getHeight() / 4 + 4, 2);

    // The true asks the field to announce its change. The announcement is posted, so the matches
    // are up to date only after messages have run.
    panel->getField().setText("voc", true);
    ASSERT_TRUE(pumpPostedMessages());
    ASSERT_EQ(panel->getMatches(), (std::vector<ChannelStrip*>{&strip(2), &strip(5)}));
    // Moves from the first match to the second, strip 5, which is the hidden one.
    panel->moveSelection(1);
    panel->chooseSelected();
    EXPECT_TRUE(pumpMessagesUntil([] { return GlassPopup::current() == nullptr; }, 5000));

    // Choosing a hidden strip has to clear its flag, make it visible and lay it out with a real
    // width; only then can it be selected and glided to.
    EXPECT_FALSE(strip(5).hiddenInView);
    EXPECT_TRUE(strip(5).isVisible());
    EXPECT_GT(strip(5).getWidth(), 0);
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(5)});
    EXPECT_EQ(main().mixerScreen().selectionAnchor().getComponent(), &strip(5));
    EXPECT_EQ(main().getFocusedStrip(), &strip(5));
    EXPECT_EQ(main().getScrollAnim().target.getComponent(), &strip(5));
}

TEST_F(Focus, FocusedZoomAsTheEngineerSeesIt)
{
    strip(3).setSelected(true);
    ASSERT_TRUE(main().toggleFocusedZoom());
    // Switching the zoom on starts a glide to the strip; the picture is taken once the view has
    // arrived.
    finishGlide();
    const auto image = main().createComponentSnapshot(main().getLocalBounds());
    saveArtefact(image, "focused-zoom-640x700");
    // The zoomed strip is drawn at its focused width and stands in the view.
    const auto area = main().getStripViewport().getBounds();
    // Brings the strip's bounds from the scrolled content into the window's coordinates, where the
    // viewport's bounds are given too.
    const auto zoomed = main().getLocalArea(&strip(3), strip(3).getLocalBounds());
    EXPECT_EQ(zoomed.getWidth(), 180);
    EXPECT_TRUE(area.contains(zoomed.getCentre()));
}

TEST_F(Focus, ViewKeyCommandsReachTheirActions)
{
    EXPECT_TRUE(main().runKeyCommand("mixer.next"));
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(0)});
    EXPECT_TRUE(main().runKeyCommand("mixer.extNext"));
    EXPECT_EQ(selectedLeftToRight(), (std::vector<ChannelStrip*>{&strip(0), &strip(1)}));
    EXPECT_TRUE(main().runKeyCommand("mixer.prev"));
    EXPECT_EQ(main().mixerScreen().selectedStrips(), std::vector<ChannelStrip*>{&strip(0)});

    EXPECT_TRUE(main().runKeyCommand("mixer.focusZoom"));
    EXPECT_EQ(strip(0).width, 180);
    EXPECT_TRUE(main().runKeyCommand("mixer.focusWider"));
    // The first step goes from the derived 180 to 200 and stores it; the narrower step then brings
    // the stored width back to 180.
    EXPECT_EQ(strip(0).width, 200);
    EXPECT_TRUE(main().runKeyCommand("mixer.focusNarrower"));
    EXPECT_EQ(strip(0).width, 180);
    EXPECT_TRUE(main().runKeyCommand("mixer.focusZoom"));
    // Off: the width steps answer that they did nothing.
    EXPECT_FALSE(main().runKeyCommand("mixer.focusWider"));

    // The order matters, since zooming in and out starts from the width before: 100 to 116 and
    // back to 100. The other three set a fixed width.
    const std::pair<const char*, int> widths[] = {{"mixer.zoomIn", 116},
                                                  {"mixer.zoomOut", 100},
                                                  {"mixer.zoomMax", 180},
                                                  {"mixer.zoomMin", 52},
                                                  {"mixer.zoomReset", 100}};
    for (auto [id, expected] : widths)
    {
        EXPECT_TRUE(main().runKeyCommand(id));
        EXPECT_EQ(main().mixerModel().stripWidth(), expected) << id;
    }

    EXPECT_TRUE(main().runKeyCommand("edit.selectAll"));
    EXPECT_EQ(main().mixerScreen().selectedStrips().size(), 8u);
    EXPECT_TRUE(main().runKeyCommand("edit.find"));
    EXPECT_NE(dynamic_cast<FindChannelUi::Panel*>(GlassPopup::current()->getContent()), nullptr);
    // An unknown command is answered with false.
    EXPECT_FALSE(main().runKeyCommand("mixer.noSuchCommand"));
}

TEST_F(Focus, TheFindPopupAsTheEngineerSeesIt)
{
    strip(2).setName("Vocals");
    strip(5).setName("Backing vocals");
    main().showFindChannel();
    auto* popup = GlassPopup::current();
    ASSERT_NE(popup, nullptr);
    auto* panel = dynamic_cast<FindChannelUi::Panel*>(popup->getContent());
    ASSERT_NE(panel, nullptr);
    panel->getField().setText("voc", true);
    ASSERT_TRUE(pumpPostedMessages());
    panel->moveSelection(1);
    // The search field has the keys, so typing goes straight into it.
    EXPECT_TRUE(panel->getField().hasKeyboardFocus(false));

    const auto image = popup->createComponentSnapshot(popup->getLocalBounds());
    // The window had to be on a display for the focus check above; the picture itself is painted
    // from the component.
    saveArtefact(image, "find-channel-popup");
    // The second match's row carries the selection colour; the first does not.
    const auto rows = panel->getList().getBounds() + panel->getPosition();
    // Rows are 30 px high, so 30 + 15 is the middle of the second row and 15 the middle of the
    // first, both 4 px in from the left edge.
    const auto second = image.getPixelAt(rows.getX() + 4, rows.getY() + 30 + 15);
    const auto first = image.getPixelAt(rows.getX() + 4, rows.getY() + 15);
    EXPECT_NE(second, first);
}
