#include <gtest/gtest.h>

#include "app/A11y.h"
#include "docks/ChannelSidebarUi.h"
#include "mainwindow/MainComponent.h"
#include "strip/MixerStrips.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"
#include "support/MixerSettingsFile.h"
#include "support/MouseEvents.h"
#include "support/ScreenReaderRunning.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"
#include "support/X11Support.h"

namespace
{
using ChannelSidebarUi::SecToggle;

/** The main window's mixer and a channels list with its sections block, on the desktop so that its
    toggles take clicks as on screen. */
struct SectionsRig
{
    TempHome home;
    std::unique_ptr<MainComponent> main = std::make_unique<SessionMain>();
    std::unique_ptr<ChannelSidebarUi::Panel> panel;
    double now = 1000.0;
    bool held = true;
    juce::Point<int> pointer;

    explicit SectionsRig(int width = 240, int height = 800)
    {
        // Desktop windows set properties that this display server answers with errors.
        X11Support::tolerateXErrors();
        main->setSize(1280, 720);
        makePanel(width, height);
    }

    void makePanel(int width, int height)
    {
        panel.reset();
        panel = std::make_unique<ChannelSidebarUi::Panel>(main->makeSidebarHost(), &main->mixerModel());
        panel->setSize(width, height);
        panel->addToDesktop(0);
        panel->setVisible(true);
        // It speaks through the main window, as the Channels window it stands for does.
        A11y::announceThrough(*panel, *main);
        for (int id = 0; id < ChannelSidebarUi::Panel::numSections; ++id)
        {
            auto& toggle = panel->getSectionToggle(id);
            toggle.clock = [this] { return now; };
            toggle.buttonHeld = [this] { return held; };
            toggle.pointerAt = [this] { return pointer; };
        }
    }

    MixerModel& mixer() { return main->mixerModel(); }
    SecToggle& toggle(int id) { return panel->getSectionToggle(id); }

    /** The middle of the toggle's button part (left of its grabber), in its own coordinates. */
    static juce::Point<float> body(SecToggle& t) { return {(float) t.getWidth() / 3.0f, 11.0f}; }
    static juce::Point<float> grabber(SecToggle& t) { return {(float) t.getWidth() - 6.0f, 11.0f}; }
    /** A point of `target` in the coordinates of `from`. */
    static juce::Point<float> over(SecToggle& from, juce::Component& target, juce::Point<float> at)
    {
        return from.getLocalPoint(&target, at);
    }

    void press(SecToggle& t, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        pressAt = at;
        pointer = t.localPointToGlobal(at).roundToInt();
        t.mouseDown(mouseEventOn(t, at, mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1, at));
    }
    void drag(SecToggle& t, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        pointer = t.localPointToGlobal(at).roundToInt();
        t.mouseDrag(mouseEventOn(t, at, mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1, pressAt));
    }
    void release(SecToggle& t, juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        t.mouseUp(mouseEventOn(t, at, mods, 1, pressAt));
    }

    juce::String shownIds()
    {
        juce::StringArray ids;
        for (int id = 0; id < 11; ++id)
            if (mixer().sectionVisible(id))
                ids.add(juce::String(id));
        return ids.joinIntoString(",");
    }

    juce::Point<float> pressAt;
};
} // namespace

TEST(ChannelSidebarSections, TheBlockSizesItselfByItsStoredHeightAndTheRoomLeft)
{
    SectionsRig rig;
    auto& panel = *rig.panel;
    // Two columns of 22 px rows: 132 for the grid, 30 more for the buttons.
    EXPECT_EQ(panel.getSectionsHeight(), 162);
    EXPECT_EQ(panel.getSectionsBlock().getHeight(), 162 + 22);
    EXPECT_EQ(panel.getSectionsBlock().getBottom(), 800 - 6);
    EXPECT_TRUE(panel.getSectionsGrip().isVisible());
    EXPECT_EQ(panel.getSectionsGrip().getBounds().getBottom(), panel.getSectionsBlock().getY());
    EXPECT_EQ(panel.getSectionsGrip().getHeight(), 12);
    EXPECT_EQ(panel.getList().getBottom(), panel.getSectionsGrip().getY());
    EXPECT_EQ(panel.getSectionsHeader().getBounds(), panel.getSectionsBlock().withHeight(22));

    // The toggles follow the shared order, two a row; Show All and Hide All under them.
    const int w = panel.getSectionsViewport().getViewedComponent()->getWidth();
    EXPECT_EQ(w, 240 - 17);
    EXPECT_EQ(rig.toggle(1).getBounds(), juce::Rectangle<int>(0, 0, w / 2, 22)); // Preset leads the order
    EXPECT_EQ(rig.toggle(0).getBounds(), juce::Rectangle<int>(w / 2, 0, w / 2, 22));
    EXPECT_EQ(rig.toggle(5).getBounds(), juce::Rectangle<int>(0, 110, w / 2, 22)); // Latency is last
    EXPECT_EQ(panel.getShowAllSections().getBounds(), juce::Rectangle<int>(0, 136, w / 2 - 2, 24));
    EXPECT_EQ(panel.getHideAllSections().getBounds().getRight(), w);

    const struct
    {
        int width, height;
        const char* sizes;
        int area;
    } cases[] = {
        {240, 800, "10,-1", 44},   // a small stored height gives the least
        {240, 800, "120,-1", 120}, // a stored height that fits
        {240, 800, "900,-1", 162}, // never more than its content while the list has room
        {240, 300, "-1,-1", 84},   // a low panel keeps 114 px for the list
        {240, 200, "-1,-1", 44},   // and gives the block at least 44
        {150, 800, "-1,-1", 272},  // one column when narrow: 242 + 30
    };
    for (const auto& c : cases)
    {
        rig.main->saveSetting("channelsSizes", c.sizes);
        rig.makePanel(c.width, c.height);
        EXPECT_EQ(rig.panel->getSectionsHeight(), c.area) << c.width << " x " << c.height << " " << c.sizes;
        EXPECT_EQ(rig.panel->getSectionsBlock().getHeight(), c.area + 22) << c.sizes;
    }
}

TEST(ChannelSidebarSections, TheHeaderFoldsTheBlockToItsHeadingAndKeepsThatInTheFoldSet)
{
    ScreenReaderRunning reader;
    SectionsRig rig;
    rig.panel->getSectionsHeader().triggerClick();
    pumpPostedMessages();
    EXPECT_TRUE(rig.panel->getSectionsHeader().collapsed);
    EXPECT_EQ(rig.panel->getSectionsBlock().getHeight(), 22);
    EXPECT_FALSE(rig.panel->getSectionsGrip().isVisible());
    EXPECT_FALSE(rig.panel->getSectionsViewport().isVisible());
    EXPECT_EQ(rig.panel->getList().getBottom(), rig.panel->getSectionsBlock().getY());
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsCollapsed"), "SECTIONS");
    EXPECT_TRUE(reader.heard("Sections collapsed"));
    rig.makePanel(240, 800);
    EXPECT_TRUE(rig.panel->getSectionsHeader().collapsed) << "read back from the fold set";
    EXPECT_EQ(rig.panel->getSectionsHeader().getDescription(), "collapsed");
}

TEST(ChannelSidebarSections, AClickSwitchesOneSectionAndModifierClicksShowAllOneOrARange)
{
    SectionsRig rig;
    auto& fader = rig.toggle(9);
    // A plain press and release is the button's own click.
    rig.press(fader, SectionsRig::body(fader));
    rig.release(fader, SectionsRig::body(fader));
    pumpPostedMessages();
    EXPECT_FALSE(rig.mixer().sectionVisible(9));
    EXPECT_FALSE(fader.getToggleState());

    const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;
    rig.press(rig.toggle(2), SectionsRig::body(rig.toggle(2)), ctrl);
    rig.release(rig.toggle(2), SectionsRig::body(rig.toggle(2)), ctrl);
    EXPECT_EQ(rig.shownIds(), "2") << "Ctrl: only this one";
    EXPECT_TRUE(rig.toggle(2).getToggleState());
    EXPECT_FALSE(rig.toggle(0).getToggleState());

    // Shift from the anchor (Filter, 2) to Sends (4) in the order 1,0,2,3,4,...: 2, 3 and 4.
    rig.press(rig.toggle(4), SectionsRig::body(rig.toggle(4)), shift);
    rig.release(rig.toggle(4), SectionsRig::body(rig.toggle(4)), shift);
    EXPECT_EQ(rig.shownIds(), "2,3,4");

    // Alt, and Ctrl with Shift for window managers that take Alt-clicks: every section.
    for (auto mods : {juce::ModifierKeys(juce::ModifierKeys::altModifier), juce::ModifierKeys(ctrl | shift)})
    {
        rig.mixer().hideAllElements();
        rig.press(rig.toggle(6), SectionsRig::body(rig.toggle(6)), mods);
        rig.release(rig.toggle(6), SectionsRig::body(rig.toggle(6)), mods);
        EXPECT_EQ(rig.shownIds(), "0,1,2,3,4,5,6,7,8,9,10");
    }

    // Shift held but moved more than 4 px: a normal click, not a range.
    auto& pan = rig.toggle(7);
    rig.press(pan, SectionsRig::body(pan), shift);
    rig.release(pan, SectionsRig::body(pan).translated(6.0f, 0.0f), shift);
    pumpPostedMessages();
    EXPECT_EQ(rig.shownIds(), "0,1,2,3,4,5,6,8,9,10");
}

TEST(ChannelSidebarSections, PaintingOverTogglesSetsThemToTheFirstOnesNewStateAndCountsEachOnce)
{
    ScreenReaderRunning reader;
    SectionsRig rig;
    // Order 1,0 / 2,3 / 4,8 in two columns: a drag down the left column from Preset passes 2 and 4.
    auto& preset = rig.toggle(1);
    rig.mixer().setElementShown(2, false); // already hidden: passed, not counted
    rig.press(preset, SectionsRig::body(preset));
    rig.drag(preset, SectionsRig::body(preset).translated(0.0f, 3.0f)); // within 4 px: no painting yet
    EXPECT_TRUE(rig.mixer().sectionVisible(1));
    rig.drag(preset, SectionsRig::over(preset, rig.toggle(4), SectionsRig::body(rig.toggle(4))));
    EXPECT_FALSE(rig.mixer().sectionVisible(1));
    EXPECT_FALSE(rig.mixer().sectionVisible(4));
    EXPECT_TRUE(rig.mixer().sectionVisible(0)) << "the right column was not passed";
    // Back up over the same toggles: nothing more changes or counts.
    rig.drag(preset, SectionsRig::body(preset));
    EXPECT_FALSE(preset.isHolding()) << "painting ends the hold";
    rig.release(preset, SectionsRig::body(preset));
    pumpPostedMessages();
    EXPECT_FALSE(rig.mixer().sectionVisible(1)) << "the release is no click";
    EXPECT_TRUE(reader.heard("3 sections hidden"));

    // A drag that starts with a modifier never paints.
    auto& output = rig.toggle(6);
    rig.press(output, SectionsRig::body(output), juce::ModifierKeys::shiftModifier);
    rig.drag(output, SectionsRig::over(output, rig.toggle(10), SectionsRig::body(rig.toggle(10))));
    EXPECT_FALSE(output.painting);
    EXPECT_TRUE(rig.mixer().sectionVisible(6));
    EXPECT_TRUE(rig.mixer().sectionVisible(10));
    rig.release(output, SectionsRig::over(output, rig.toggle(10), SectionsRig::body(rig.toggle(10))));
}

TEST(ChannelSidebarSections, HoldingAPressStillFor500MsLiftsTheToggleAndTheDropMovesTheSection)
{
    ScreenReaderRunning reader;
    SectionsRig rig;
    auto& sends = rig.toggle(4);
    rig.press(sends, SectionsRig::body(sends));
    ASSERT_TRUE(sends.isHolding());
    rig.now += 499.0;
    sends.holdTick();
    EXPECT_FALSE(sends.lifted);
    rig.now += 1.0;
    sends.holdTick();
    EXPECT_TRUE(sends.lifted);
    EXPECT_FALSE(sends.isHolding());
    EXPECT_TRUE(reader.heard("Section lifted: drag it, then release"));

    // Over Preset (the first toggle) it marks Preset as the place to go before; the drop moves it.
    const auto onPreset = SectionsRig::over(sends, rig.toggle(1), SectionsRig::body(rig.toggle(1)));
    rig.drag(sends, onPreset);
    EXPECT_TRUE(rig.toggle(1).targetMark);
    EXPECT_FALSE(rig.toggle(0).targetMark);
    auto& panel = *rig.panel;
    const auto image = panel.createComponentSnapshot(panel.getLocalBounds());
    saveArtefact(image, "docks/channels-list-section-lifted");
    // The lifted toggle is outlined and the drop place marked in the lift colour.
    const auto mark = panel.getLocalArea(&rig.toggle(1), juce::Rectangle<int>(0, 0, 40, 3));
    EXPECT_EQ(image.getPixelAt(mark.getX() + 20, mark.getY() + 1), juce::Colour(0xffe8963a));
    rig.release(sends, onPreset);
    EXPECT_FALSE(sends.lifted);
    EXPECT_FALSE(rig.toggle(1).targetMark);
    EXPECT_EQ(rig.mixer().sectionOrderText(), "4,1,0,2,3,8,6,10,7,9,100,5");
    EXPECT_TRUE(rig.mixer().sectionVisible(4)) << "a lift is no click";

    // Moving more than 6 px before the 500 ms cancels the lift, and a move past 4 px paints instead.
    auto& pan = rig.toggle(7);
    rig.press(pan, SectionsRig::body(pan));
    rig.pointer += juce::Point<int>(7, 0);
    sends.holdTick();
    pan.holdTick();
    EXPECT_FALSE(pan.isHolding());
    rig.now += 600.0;
    pan.holdTick();
    EXPECT_FALSE(pan.lifted);
    rig.drag(pan, SectionsRig::body(pan).translated(7.0f, 0.0f));
    EXPECT_TRUE(pan.painting);
    rig.release(pan, SectionsRig::body(pan).translated(7.0f, 0.0f));
    // A press let go before the hold ends lifts nothing either.
    rig.press(pan, SectionsRig::body(pan));
    rig.held = false;
    rig.now += 600.0;
    pan.holdTick();
    EXPECT_FALSE(pan.lifted);
}

TEST(ChannelSidebarSections, TheGrabberLiftsAtOnceAndADropBelowTheLastMovesToTheEnd)
{
    SectionsRig rig;
    auto& input = rig.toggle(0);
    rig.press(input, SectionsRig::grabber(input));
    EXPECT_TRUE(input.lifted);
    // On itself: nothing moves.
    rig.release(input, SectionsRig::grabber(input));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "1,0,2,3,4,8,6,10,7,9,100,5");

    rig.press(input, SectionsRig::grabber(input));
    const auto below = SectionsRig::over(input, rig.toggle(5), {5.0f, 30.0f});
    EXPECT_EQ(rig.panel->sectionToggleAt(input.localPointToGlobal(below).roundToInt(), &input), -1);
    rig.release(input, below);
    EXPECT_EQ(rig.mixer().sectionOrderText(), "1,2,3,4,8,6,10,7,9,100,5,0");
    // Between toggles higher up (on the Show All button's row is below; between the columns is not) it
    // goes nowhere.
    EXPECT_EQ(
        rig.panel->sectionToggleAt(rig.toggle(1).localPointToGlobal(juce::Point<int>(5, 5)), &rig.toggle(1)),
        -2);
}

TEST(ChannelSidebarSections, AltUpAndDownMoveASectionByOneAndStopAtTheEnds)
{
    SectionsRig rig;
    const auto alt = juce::ModifierKeys::altModifier;
    EXPECT_TRUE(rig.toggle(1).keyPressed(juce::KeyPress(juce::KeyPress::upKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "1,0,2,3,4,8,6,10,7,9,100,5") << "the first stays";
    EXPECT_TRUE(rig.toggle(0).keyPressed(juce::KeyPress(juce::KeyPress::upKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "0,1,2,3,4,8,6,10,7,9,100,5");
    EXPECT_TRUE(rig.toggle(2).keyPressed(juce::KeyPress(juce::KeyPress::downKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "0,1,3,2,4,8,6,10,7,9,100,5");
    // 100 (the fader's place) is last but one: Down puts it at the end; the last does not move.
    EXPECT_TRUE(rig.toggle(9).keyPressed(juce::KeyPress(juce::KeyPress::downKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "0,1,3,2,4,8,6,10,7,100,9,5");
    EXPECT_TRUE(rig.toggle(9).keyPressed(juce::KeyPress(juce::KeyPress::downKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "0,1,3,2,4,8,6,10,7,100,5,9");
    EXPECT_TRUE(rig.toggle(9).keyPressed(juce::KeyPress(juce::KeyPress::downKey, alt, 0)));
    EXPECT_EQ(rig.mixer().sectionOrderText(), "0,1,3,2,4,8,6,10,7,100,5,9");
    EXPECT_FALSE(rig.toggle(9).keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    // The toggles follow the new order at the panel's next look.
    rig.panel->resized();
    EXPECT_EQ(rig.toggle(0).getPosition(), juce::Point<int>(0, 0));
}

TEST(ChannelSidebarSections, TheGripSizesTheBlockStepsResetsAndStoresTheSizes)
{
    ScreenReaderRunning reader;
    SectionsRig rig;
    auto& grip = rig.panel->getSectionsGrip();
    const juce::Point<float> at{30.0f, 5.0f};
    grip.mouseDown(mouseEventOn(grip, at, juce::ModifierKeys::leftButtonModifier, 1, at));
    grip.mouseDrag(
        mouseEventOn(grip, at.translated(0.0f, 60.0f), juce::ModifierKeys::leftButtonModifier, 1, at));
    EXPECT_EQ(rig.panel->getSectionsHeight(), 102) << "dragging down makes it lower";
    grip.mouseUp(mouseEventOn(grip, at.translated(0.0f, 60.0f), {}, 1, at));
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsSizes"), "102,-1");

    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(rig.panel->getSectionsHeight(), 112);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsSizes"), "112,-1");
    EXPECT_FALSE(
        grip.keyPressed(juce::KeyPress(juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)));

    EXPECT_TRUE(grip.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(rig.panel->getStoredSectionsHeight(), -1);
    EXPECT_EQ(rig.panel->getSectionsHeight(), 162);
    EXPECT_EQ(MixerSettingsFile::saved(rig.home, "channelsSizes"), "-1,-1");
    EXPECT_TRUE(reader.heard("Separator above Sections: first size"));

    // Alt and a click, or a double-click, bring back the first size too.
    rig.panel->getSectionsGrip().onStep(-40);
    grip.mouseDown(mouseEventOn(
        grip, at,
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_EQ(rig.panel->getSectionsHeight(), 162);
    rig.panel->getSectionsGrip().onStep(-40);
    grip.mouseDoubleClick(mouseEventOn(grip, at, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ(rig.panel->getSectionsHeight(), 162);
}

TEST(ChannelSidebarSections, TheTogglesFollowChangesMadeElsewhereAndShowAllHideAllActOnEverySection)
{
    SectionsRig rig;
    rig.mixer().setElementShown(3, false);
    EXPECT_TRUE(rig.toggle(3).getToggleState()) << "until the panel looks again";
    rig.panel->syncSectionToggles();
    EXPECT_FALSE(rig.toggle(3).getToggleState());
    rig.panel->getHideAllSections().triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.shownIds(), "");
    EXPECT_FALSE(rig.toggle(0).getToggleState());
    rig.panel->getShowAllSections().triggerClick();
    pumpPostedMessages();
    EXPECT_EQ(rig.shownIds(), "0,1,2,3,4,5,6,7,8,9,10");
    EXPECT_TRUE(rig.toggle(0).getToggleState());
    saveArtefact(rig.panel->createComponentSnapshot(rig.panel->getLocalBounds()),
                 "docks/channels-list-sections");
}
