/*
 * Drives the Meter Strip content, its channel columns and its window directly, with no running
 * message loop: tests set settings, build a Content over a Host, then call its handlers and timer
 * callbacks themselves and read its fields. The Rig stands in for the main window, so what the
 * content stores lands in a string map where a test can check it. Content and Rig share one
 * MeterSuite, which is why loading a layout can change a suite parameter. Layout tests trace pixel
 * sums, and two paint tests compare marked-only repaints with whole paints.
 */
#include <gtest/gtest.h>

#include "effects/time-pitch-colour/MeterSuite.h"
#include "meters/ui/MeterStripContent.h"
#include "meters/ui/MeterStripPanelBox.h"
#include "meters/ui/MeterSuiteCompact.h"
#include "strip/ChannelStrip.h"
#include "support/Artefacts.h"
#include "support/X11Support.h"
#include "support/MenuItems.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/RepaintMarks.h"

#include <cmath>
#include <map>

using MeterStripUi::Content;

namespace
{
/** A mixer of visible strips and a host over its model whose settings live in a map, as the main
    window's would. */
struct Rig
{
    // Builds the audio strips, numbered from 1, and then one master, so Rig(2) holds three strips
    // with the master at index 2. The host's hooks capture this Rig by address, so it must stay
    // where it is and outlive each Content made over it.
    explicit Rig(int audioStrips = 3)
    {
        for (int i = 1; i <= audioStrips; ++i)
            strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::audio, i));
        strips.push_back(std::make_unique<ChannelStrip>(mixer, ChannelType::master, 1));
        for (auto& s : strips)
            s->setVisible(true);
        host.channels = [this]
        {
            std::vector<MeterStripUi::ChannelKey> out;
            for (auto& s : strips)
                out.emplace_back((int) s->getType(), s->getNumber());
            return out;
        };
        host.mixer = &mixer.model();
        host.columnWidth = 74;
        host.saveColumnWidth = [this](int w) { settings["meterStripZoom"] = juce::String(w); };
        host.loadPanels = [this] { return settings["meterStripPanels"]; };
        host.savePanels = [this](const juce::String& t) { settings["meterStripPanels"] = t; };
        host.loadSizes = [this] { return settings["meterStripSizes"]; };
        host.saveSizes = [this](const juce::String& t) { settings["meterStripSizes"] = t; };
        // Only the text "1" reads as on. A key never saved gives an empty string from the map and
        // so reads as off.
        host.loadLarge = [this] { return settings["meterStripLarge"] == "1"; };
        host.saveLarge = [this](bool on) { settings["meterStripLarge"] = on ? "1" : "0"; };
        suite.listIn(&suites);
        host.meterSuite = [this] { return &suite; };
        host.meterSuites = &suites;
        host.inputChannel = [this] { return input; };
        host.setInputChannel = [this](std::optional<MeterStripUi::ChannelKey> s) { input = s; };
    }
    // The body runs before any member is destroyed, so the selection is cleared while the strips
    // still exist.
    ~Rig() { mixer.model().deselectAll(); }

    // Settings that a test wants loaded must be in the map before this call. The tests check the
    // loaded state straight after it, without a timer tick.
    std::unique_ptr<Content> make(int w, int h)
    {
        auto c = std::make_unique<Content>(host);
        c->setSize(w, h);
        return c;
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // strips go before the mixer they were built on, and the suite goes before the registry it is
    // listed in.
    MixerStrips mixer;
    std::vector<std::unique_ptr<ChannelStrip>> strips;
    MeterSuiteRegistry suites;
    MeterSuite suite;
    std::optional<MeterStripUi::ChannelKey> input;
    std::map<juce::String, juce::String> settings;
    MeterStripUi::Host host;
};
} // namespace

TEST(MeterStripContent, AnEmptyLayoutStringGivesTheDefaultsAndSetsTheSuiteToVu)
{
    Rig rig;
    ASSERT_EQ(rig.suite.getParam(MeterSuite::meter), 1.0f) << "the suite starts in LED";
    auto c = rig.make(800, 300);
    EXPECT_EQ(rig.suite.getParam(MeterSuite::meter), 0.0f);
    // The two shares are written with three decimals, the five weights as one comma list and the
    // flags as 0 or 1. A 0 for large or cardw is the automatic setting, not a size.
    EXPECT_EQ(
        c->layoutString(),
        "large=0.000;spec=0.450;w=20,20,30,30,0;cardw=0;fold=0;levelw=100;folda=0;foldg=0;upl=0;upf=0;led=0");
    EXPECT_EQ(c->largeView, nullptr) << "an empty large hook reads as off";
}

TEST(MeterStripContent, ReadsTheLayoutStringWithinItsLimits)
{
    Rig rig;
    // Values out of range are cut to the nearest limit and not refused: 0.9 becomes 0.85, 500
    // becomes 400, -3 becomes 0, a card width of 100 becomes 290 and a level width of 50 becomes
    // 100. Text that is no number counts as 0, so spec=x ends at its lower limit of 0.15. Any flag
    // other than 0 is on, and an unknown key is passed over.
    rig.settings["meterStripSizes"] =
        "large=0.9;spec=x;w=500,-3;cardw=100;levelw=50,7;fold=2;led=1;bogus=4;upf";
    auto c = rig.make(800, 300);
    EXPECT_FLOAT_EQ(c->largeShare, 0.85f);
    EXPECT_FLOAT_EQ(c->spectrumSplit, 0.15f) << "not a number";
    EXPECT_EQ(c->weights[0], 400);
    EXPECT_EQ(c->weights[1], 0);
    EXPECT_EQ(c->cardWidth, 290);
    EXPECT_EQ(c->levelWidth, 100);
    EXPECT_TRUE(c->folded);
    EXPECT_TRUE(c->led);
    EXPECT_FALSE(c->fieldUp) << "a key without a value reads as 0";
    // A second load on the same content: a negative share stops at 0, while a card width of 0 is
    // kept and not raised to the 290 minimum, because 0 has its own meaning.
    c->loadLayout("large=-1;cardw=0");
    EXPECT_EQ(c->largeShare, 0.0f);
    EXPECT_EQ(c->cardWidth, 0) << "automatic";
    EXPECT_EQ(rig.suite.getParam(MeterSuite::meter), 1.0f) << "led=1 keeps the LED meters";
}

TEST(MeterStripContent, ThePanelListPinsByKeyAndSuitePinsAll)
{
    Rig rig;
    rig.settings["meterStripPanels"] = "open,";
    auto open = rig.make(900, 400);
    EXPECT_TRUE(open->panelsOpen);
    EXPECT_EQ(open->visiblePanelCount(), 0);
    EXPECT_FALSE(open->panelColumn.isVisible()) << "nothing pinned yet";

    // The first content is still alive here, and both work on the same settings map and suite.
    rig.settings["meterStripPanels"] = "suite";
    auto all = rig.make(900, 400);
    EXPECT_EQ(all->visiblePanelCount(), 4);
    // The argument is the panel's index, not its menu id. The order is num, level, spec, field, so
    // choosing 2 unpins the spectrum, and the stored word "suite" gives way to a list of the three
    // keys left.
    all->panelChosen(2);
    EXPECT_EQ(rig.settings["meterStripPanels"], "open,num,level,field,");
}

TEST(MeterStripContent, ThePanelsMenuBlocksTheSmallSpectrumBesideTheLargeView)
{
    Rig rig;
    rig.settings["meterStripPanels"] = "open,spec,";
    auto c = rig.make(900, 500);
    // Menu ids are 100 plus the panel index, so 102 is the spectrum.
    EXPECT_TRUE(MenuItems::find(c->panelsMenu(), 102)->isTicked);
    c->setLarge(true, true);
    EXPECT_EQ(rig.settings["meterStripLarge"], "1");
    const auto item = MenuItems::find(c->panelsMenu(), 102);
    EXPECT_FALSE(item->isEnabled);
    EXPECT_FALSE(item->isTicked);
    EXPECT_EQ(item->text, "Spectrum (small)");
    // The blocked spectrum is listed last, after 103, though its id did not change. Code that
    // handles the menu must therefore go by id and not by position.
    EXPECT_EQ(MenuItems::ids(c->panelsMenu()), (juce::Array<int>{100, 101, 103, 102}));
}

TEST(MeterStripContent, StepsTheColumnWidthAndTakesTheCtrlKeys)
{
    Rig rig;
    auto c = rig.make(800, 300);
    struct Case
    {
        int from, steps, to;
    };
    // Widths move between fixed stops. 75 steps down to 62 and not to 74, so a width between stops
    // counts as a stop before the step is taken; 35 steps up to 40. At the ends, 30 and 180, a
    // further step changes nothing.
    for (const auto& k :
         {Case{74, 1, 90}, Case{75, -1, 62}, Case{30, -1, 30}, Case{180, 1, 180}, Case{35, 1, 40}})
    {
        c->columnWidth = k.from;
        c->stepColumnWidth(k.steps);
        EXPECT_EQ(c->columnWidth, k.to) << k.from << " by " << k.steps;
    }
    // The last case left the width at 40, so this shows Ctrl+0 going back to 74 and storing it.
    // Ctrl+= then takes the next stop, 90.
    EXPECT_TRUE(c->handleWidthKey(juce::KeyPress('0', juce::ModifierKeys::ctrlModifier, '0')));
    EXPECT_EQ(c->columnWidth, 74);
    EXPECT_EQ(rig.settings["meterStripZoom"], "74");
    EXPECT_TRUE(c->handleWidthKey(juce::KeyPress('=', juce::ModifierKeys::ctrlModifier, '=')));
    EXPECT_EQ(c->columnWidth, 90);
    EXPECT_FALSE(c->handleWidthKey(juce::KeyPress('-', {}, '-'))) << "only with Ctrl";
    EXPECT_FALSE(c->keyPressed(juce::KeyPress('-', juce::ModifierKeys::ctrlModifier, '-'))) << "not docked";
    // handleWidthKey works in either state, but keyPressed acts on the keys only once the content
    // is docked. From 90 the step down gives 74.
    c->setDocked(true);
    EXPECT_TRUE(c->keyPressed(juce::KeyPress('-', juce::ModifierKeys::ctrlModifier, '-')));
    EXPECT_EQ(c->columnWidth, 74);
    EXPECT_FALSE(c->onTopButton.isVisible());
    EXPECT_TRUE(c->pinBottomButton.getToggleState());
}

TEST(MeterStripContent, CentresTheColumnsInMixerOrderWhenThereIsRoom)
{
    Rig rig(2);
    auto c = rig.make(800, 300);
    ASSERT_EQ(c->columns.size(), 3u);
    EXPECT_EQ(c->columns[0]->name.getText(), rig.strips[0]->getName());
    EXPECT_EQ(c->columns[2]->name.getText(), rig.strips[2]->getName());
    const int holder = c->holder.getWidth();
    // Three columns of 74 px take 222 px, and half of what is left over goes to the left of the
    // first one.
    EXPECT_EQ(c->columns[0]->getX(), (holder - 3 * 74) / 2);
    EXPECT_EQ(c->columns[1]->getX(), c->columns[0]->getX() + 74);
    // A strip hidden in the mixer leaves the Meter Strip at the next check.
    rig.strips[1]->setVisible(false);
    // The timer's handler is called by hand, and ten calls are enough to reach a tick that looks
    // at the strips again.
    for (int i = 0; i < 10; ++i)
        c->timerCallback();
    EXPECT_EQ(c->columns.size(), 2u);
}

TEST(MeterStripContent, StacksThePanelColumnByWeightWithGrabsBetween)
{
    Rig rig;
    rig.settings["meterStripPanels"] = "open,num,level,field,";
    auto c = rig.make(1000, 532);
    ASSERT_EQ(c->panelColumn.getHeight(), 500);
    // The spectrum is not pinned, so box 2 takes no room and box 1 borders box 3. Each gap is 6 px
    // and holds a grab at its top: 6 + 139 = 145 for the first grab, 151 for the next box, 151 +
    // 139 = 290 for the second grab and 296 for the last box.
    EXPECT_EQ(c->boxes[0]->getBounds(), juce::Rectangle<int>(4, 6, 282, 139));
    EXPECT_EQ(c->boxes[1]->getBounds(), juce::Rectangle<int>(4, 151, 282, 139));
    EXPECT_EQ(c->boxes[3]->getBounds(), juce::Rectangle<int>(4, 296, 282, 197));
    ASSERT_GE(c->heightGrabs.size(), 2u);
    EXPECT_EQ(c->heightGrabs[0]->grab->getY(), 145);
    EXPECT_EQ(c->heightGrabs[1]->grab->getY(), 290);
    EXPECT_EQ(c->heightGrabs[0]->grab->getTitle(), "Height between Loudness and Level / VU");

    auto& grab = *c->heightGrabs[1]->grab;
    grab.onDragStart();
    // A drag only moves weight between the two neighbours, so their sum stays at 20 + 30 = 50.
    // Pulling far past the end leaves 4 below and 46 above. The hidden spectrum keeps its 30, as
    // the third number of the stored list shows.
    grab.onDrag(2000);
    EXPECT_EQ(c->boxes[3]->weight, 4) << "the lower weight stops at 4";
    EXPECT_EQ(c->boxes[1]->weight, 46);
    grab.onDragEnd();
    EXPECT_TRUE(rig.settings["meterStripSizes"].contains("w=20,46,30,4,"));
    grab.onReset();
    EXPECT_EQ(c->boxes[1]->weight, 20);
    EXPECT_EQ(c->boxes[3]->weight, 30);
}

TEST(MeterStripContent, SharesTheHeightWithTheLargeView)
{
    Rig rig;
    // Area under the fold bar: 454 - 32 - 22 = 400 px.
    auto c = rig.make(1400, 454);
    c->setLarge(true, false);
    // The automatic share gives 180 px, which is 0.45 of 400. With the 8 px between the two views,
    // 212 px remain for the columns.
    EXPECT_EQ(c->largeViewHeight, 180);
    EXPECT_EQ(c->viewport.getHeight(), 212);
    EXPECT_EQ(c->largeView->getHeight(), 180);
    // 0.85 of 400 px would be 340, but the columns keep at least 110 px, so the height is cut to
    // 282.
    c->largeShare = 0.85f;
    c->resized();
    EXPECT_EQ(c->largeViewHeight, 282) << "P = 400 - 110 - 8";
    c->largeHeightGrab.onDragStart();
    // Dragging down shrinks the large view. The share stops at 0.15, and a reset goes back to 0,
    // the automatic share.
    c->largeHeightGrab.onDrag(400);
    EXPECT_FLOAT_EQ(c->largeShare, 0.15f);
    c->largeHeightGrab.onReset();
    EXPECT_EQ(c->largeShare, 0.0f);
}

TEST(MeterStripContent, PlacesLoudnessOverTheSpectrumAndTheFieldBesideIt)
{
    Rig rig;
    rig.settings["meterStripPanels"] = "open,num,field,";
    auto c = rig.make(1400, 454);
    c->setLarge(true, false);
    // The height that the Stereo Field wants at the card width now in use. The expected numbers
    // below are built from it, so they hold whatever that width comes to. The 86 in them is the 80
    // px Loudness strip plus a 6 px gap.
    const int J = c->panelHeight(3);
    // At most P = 400 - 110 - 8; at least 86 + 140; else the Loudness strip over the Stereo Field.
    EXPECT_EQ(c->largeViewHeight, std::min(std::max(86 + J, 86 + 140), 282));
    EXPECT_TRUE(c->boxes[0]->isVisible());
    EXPECT_EQ(c->boxes[0]->getHeight(), 80);
    EXPECT_EQ(c->boxes[3]->getHeight(), std::min(J, c->largeViewHeight - 80 - 6));
    EXPECT_EQ(c->boxes[3]->getRight(), 1400) << "at the right of the large-view region";
    EXPECT_TRUE(c->boxes[3]->moveKeyShown());
    EXPECT_TRUE(c->spectrumWidthGrab.isVisible());
    EXPECT_EQ(c->largeView->getRight(), c->spectrumWidthGrab.getX());

    c->cardWidth = 2000;
    c->resized();
    EXPECT_EQ(c->cardWidthInUse, c->largestCard) << "a stored 2000 is cut to the largest card width";

    // The move takes the field out of the large-view region, and the new place is stored at once,
    // without a drag or a further call.
    c->boxes[3]->onMove(true);
    EXPECT_TRUE(c->fieldUp);
    EXPECT_LT(c->boxes[3]->getBottom(), c->largeView->getY()) << "next to the channel meters now";
    EXPECT_TRUE(rig.settings["meterStripSizes"].contains("upf=1"));
}

TEST(MeterStripContent, LevelAndFieldPanelsWantTheirHeights)
{
    Rig rig;
    auto c = rig.make(800, 300);
    // Set by hand so that the wanted heights follow from a known width and not from the layout of
    // an 800 px content.
    c->cardWidthInUse = 460;
    rig.suite.setParam(MeterSuite::meter, 0.0f);
    EXPECT_EQ(c->panelHeight(1), 258);
    EXPECT_EQ(c->panelHeight(3), 258);
    // Hiding the field shrinks only its own panel, from 258 to 56 px; the level panel keeps its
    // height.
    rig.suite.setParam(MeterSuite::hiddenParts, 8.0f);
    EXPECT_EQ(c->panelHeight(3), 56) << "the stereo field is hidden in the suite";
    EXPECT_EQ(c->panelHeight(1), 258);
}

TEST(MeterStripColumn, BarsRunFromMinus60ToPlus6AndTheReadoutHoldsThePeak)
{
    // Counts the lit rows down the middle of a bar 132 px high. The scale spans 66 dB, so each dB
    // is 2 px: -27 dB lies 33 dB above the floor and lights 66 rows.
    auto filled = [](float db)
    {
        juce::Image image(juce::Image::ARGB, 10, 132, true);
        juce::Graphics g(image);
        Content::Column::paintBar(g, {0.0f, 0.0f, 10.0f, 132.0f}, db);
        int rows = 0;
        for (int y = 0; y < 132; ++y)
            rows += image.getPixelAt(5, y).getAlpha() > 128 ? 1 : 0;
        return rows;
    };
    EXPECT_EQ(filled(-60.0f), 0);
    EXPECT_EQ(filled(6.0f), 132);
    EXPECT_EQ(filled(-27.0f), 66);

    Rig rig(1);
    auto c = rig.make(600, 300);
    auto& column = *c->columns[0];
    EXPECT_EQ(column.readout.getText(), "-inf");
    EXPECT_EQ(column.getDescription(),
              "Level in dB, peak minus infinity. Press Return, or right-click, to choose "
              "Input, Pre fader or Post fader.");
    // The floor is tested on the exact value and not on the rounded text: -59.96 is above it and
    // reads "-60.0", while -60 itself reads "-inf".
    column.hold = -59.96f;
    column.update(true);
    EXPECT_EQ(column.readout.getText(), "-60.0");
    column.hold = -60.0f;
    // Both holds round to -60.0 at one decimal, so the value last shown is cleared before the
    // second update.
    column.shown = 0;
    column.update(true);
    EXPECT_EQ(column.readout.getText(), "-inf");
    EXPECT_EQ(column.getTitle(), "Meter 1, " + rig.strips[0]->getName());
}

// Guards against a level change marking too little: the bars a window repaints from the marks alone
// must be the bars of a full paint, whether a bar rises, falls, empties or lights from nothing.
TEST(MeterStripColumn, RepaintingWhatALevelChangeMarksGivesTheSameBarsAsAFullPaint)
{
    Rig rig(1);
    auto c = rig.make(600, 300);
    auto& column = *c->columns[0];
    auto& channel = rig.strips[0]->engineChannel();
    // With a list of marks, painting is clipped to them. The image is never wiped, so pixels
    // outside the marks keep what earlier ticks drew, and a mark that is too small shows up as a
    // difference.
    auto paint = [&](juce::Image& image, const juce::RectangleList<int>* only)
    {
        juce::Graphics g(image);
        if (only != nullptr)
            g.reduceClipRegion(*only);
        column.paintEntireComponent(g, true);
    };
    const int w = column.getWidth(), h = column.getHeight();
    ASSERT_GT(column.meterArea().getHeight(), 100);
    juce::Image shown(juce::Image::ARGB, w, h, true);
    paint(shown, nullptr);
    // The component takes ownership of the object given to setCachedComponentImage, so it is not
    // deleted here. The pointer is valid only until the call with nullptr at the end of the test.
    auto* marks = new RepaintMarks(column);
    column.setCachedComponentImage(marks);

    struct Step
    {
        float left, right;
        int ticks;
    };
    // Peaks as linear gains (0 is silence); the strip's meter falls 1.5 dB a tick after a peak.
    const Step steps[] = {
        {0.5f, 0.0f, 1}, {0.0f, 0.0f, 6}, {1.0f, 0.25f, 1}, {0.001f, 0.9f, 3}, {0.0f, 0.0f, 80}};
    // Each peak is stored on the first tick of its step only, and the later ticks let the bars
    // fall. The last step's 80 ticks at 1.5 dB make 120 dB, more than the whole 66 dB scale, so
    // both bars are sure to run empty.
    for (const auto& step : steps)
        for (int t = 0; t < step.ticks; ++t)
        {
            channel.outPeakLeft.store(t == 0 ? step.left : 0.0f);
            channel.outPeakRight.store(t == 0 ? step.right : 0.0f);
            rig.strips[0]->periodicUpdate();
            // Cleared just before the update, so that the marks are those of this tick alone. The
            // strip's own meter has to move first, or the column would have no new level to show.
            marks->marks.clear();
            column.update(false);
            paint(shown, &marks->marks);

            juce::Image full(juce::Image::ARGB, w, h, true);
            paint(full, nullptr);
            int differing = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    differing += shown.getPixelAt(x, y) != full.getPixelAt(x, y) ? 1 : 0;
            ASSERT_EQ(differing, 0) << "after a step to " << step.left << " / " << step.right << ", tick "
                                    << t;
        }
    EXPECT_LE(column.left, -60.0f) << "the last step ends in silence";
    column.setCachedComponentImage(nullptr);
}

TEST(MeterStripColumn, TheSourceMenuSetsOneChannelOrEveryVisibleOne)
{
    Rig rig(2);
    auto c = rig.make(600, 300);
    auto& column = *c->columns[0];
    using Scope = Content::Column::Scope;
    // Menu ids are one above the source numbers: 1 is input (source 0), 2 is pre fader (1) and 3
    // is post fader (2). Id 0 is what a dismissed menu returns, so it must never stand for a
    // source.
    const auto menu = column.sourceMenu(Scope::one);
    EXPECT_TRUE(MenuItems::find(menu, 3)->isTicked) << "post fader at start";
    column.sourceChosen(1, Scope::one);
    EXPECT_EQ(rig.strips[0]->getMeterSource(), 0);
    EXPECT_EQ(rig.strips[1]->getMeterSource(), 2);
    column.sourceChosen(2, Scope::all);
    for (auto& s : rig.strips)
        EXPECT_EQ(s->getMeterSource(), 1);
    column.sourceChosen(0, Scope::all);
    EXPECT_EQ(rig.strips[2]->getMeterSource(), 1) << "a dismissed menu changes nothing";

    // Ctrl-click selects; the selected scope needs two; a click on the holder clears the selection.
    column.mouseDown(mouseEventOn(
        column, {30.0f, 60.0f},
        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)));
    EXPECT_TRUE(column.selected);
    EXPECT_EQ(column.menuScope(), Scope::one);
    // The columns are centred in the holder, so a point 2 px from its corner lies beside them and
    // hits the holder itself.
    c->holder.mouseDown(mouseEventOn(c->holder, {2.0f, 2.0f}));
    EXPECT_TRUE(c->selection.empty());
}

TEST(MeterStripWindow, TurningTheLargeViewOnMakesItAtLeast600High)
{
    Rig rig;
    // The framework's windows set properties that this display server answers with errors.
    X11Support::tolerateXErrors();
    // The string gives the window's x, y, width and height. The height of 400 is below the 600
    // that the large view asks for, so the growth can be seen.
    MeterStripUi::Window window(rig.host, "100 100 900 400");
    window.setVisible(true);
    EXPECT_EQ(window.getHeight(), 400);
    window.content()->setLarge(true, true);
    EXPECT_EQ(window.getHeight(), 600);
    EXPECT_EQ(window.getWidth(), 900);
}

// Guards against a column of stale pixels beside the Stereo Field panel's side meter: the strip, painted
// whole once and then only where its ticks marked, must end as a whole paint draws it, to the last level
// of every pixel (the meters' marks reached a column past their edge, where the clip's edge changed how
// the framework smoothed it).
TEST(MeterStripContent, TheStereoFieldPanelRepaintsToWhatAWholePaintShows)
{
    X11Support::tolerateXErrors();
    Rig rig;
    rig.settings["meterStripPanels"] = "open,num,level,field,";
    rig.settings["meterStripLarge"] = "1";
    rig.host.columnWidth = 30;
    // The block size must match the blocks fed below: 1600 samples at 48 kHz are a thirtieth of a
    // second, so the 60 ticks play two seconds of sound.
    rig.suite.prepare(48000.0, 1600);
    Content content(rig.host);
    content.setBounds(0, 0, 1920, 700);
    content.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    content.setVisible(true);
    std::vector<MeterSuiteCompact*> views;
    for (auto& box : content.boxes)
        if (auto* body = dynamic_cast<MeterStripUi::PartBody*>(box->body.get());
            body != nullptr && box->isVisible())
            views.push_back(&body->compact);
    // Without a visible compact view the loop would tick no panel meter, and the test would pass
    // without testing anything.
    ASSERT_FALSE(views.empty());
    // JUCE hands a child's repaint on to its parent in the parent's coordinates, so a recorder on
    // the content also collects the marks of the panels and meters inside it.
    auto* marks = new RepaintMarks(content);
    content.setCachedComponentImage(marks);
    auto whole = [&]
    {
        juce::Image image(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
        juce::Graphics g(image);
        content.paintEntireComponent(g, true);
        return image;
    };
    auto shown = whole();
    std::vector<float> left(1600), right(1600);
    double phase = 0.0;
    for (int tick = 0; tick < 60; ++tick)
    {
        // The phase runs on from block to block, so the sound has no jump at a tick.
        for (size_t i = 0; i < left.size(); ++i, phase += 0.0573)
        {
            left[i] = 0.3f * (float) std::sin(phase) + 0.05f * (float) std::sin(7.1 * phase);
            right[i] = 0.9f * left[i];
        }
        rig.suite.run(left.data(), right.data(), nullptr, nullptr, (int) left.size());
        // The marks are cleared after the audio has run and before the timers are called, so they
        // hold just what the views asked for on this tick. A view left out of these calls would
        // lag behind the suite.
        marks->marks.clear();
        content.timerCallback();
        if (content.largeView != nullptr)
            content.largeView->timerCallback();
        for (auto* v : views)
            v->timerCallback();
        // Works on a copy, so the recorder's list is left alone. Consolidating joins adjoining
        // rectangles without changing the area they cover.
        auto marked = marks->marks;
        marked.consolidate();
        juce::Graphics g(shown);
        g.reduceClipRegion(marked);
        content.paintEntireComponent(g, true);
    }
    // The comparison comes only after the last tick, so it finds pixels that stayed stale to the
    // end, not ones that a later tick painted over.
    const auto expected = whole();
    int stale = 0;
    juce::Rectangle<int> where;
    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            if (shown.getPixelAt(x, y) != expected.getPixelAt(x, y))
            {
                ++stale;
                where = where.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : where.getUnion({x, y, 1, 1});
            }
    EXPECT_EQ(stale, 0) << "stale pixels within " << where.toString();
    saveArtefact(expected, "meters/MeterStrip-stereoField");
    // Removes and deletes the recorder while the content is still whole; the marks pointer must
    // not be used after this.
    content.setCachedComponentImage(nullptr);
    content.removeFromDesktop();
}
