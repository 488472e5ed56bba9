// The toolbar's CPU meter: when it repaints and what it tells a screen reader, its bar and colours as
// drawn, and the CPU window it opens, brings to the front and lets go of.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/CpuMeter.h"
#include "docks/CpuPanel.h"
#include "docks/CpuWindow.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MessagePump.h"
#include "support/MouseEvents.h"
#include "support/WindowManagedTest.h"
#include "support/WindowSettling.h"

namespace
{
// Scale 1.0 makes one image pixel one component unit, so the tests can sample at the meter's own
// layout coordinates.
juce::Image render(CpuMeter& meter)
{
    return meter.createComponentSnapshot(meter.getLocalBounds(), true, 1.0f);
}

// The figures agree with each other: 1.6 ms of a 5.33 ms budget is a load of about 0.3. The time
// is taken at each call, so every snapshot is fresh.
CpuMeter::Snapshot someFigures()
{
    CpuMeter::Snapshot s;
    s.load = 0.3f;
    s.budgetMs = 5.33f;
    s.blockMs = 1.6f;
    s.takenAt = juce::Time::getHighResolutionTicks();
    return s;
}
/** Tests that open the CPU window, a real top-level window. */
class CpuMeterWindow : public WindowManagedTest
{
};
} // namespace

// One meter goes through all the steps, so each row starts from what the row before left showing
// and their order matters.
TEST(CpuMeter, SetLoadChangesOnlyBeyondTheThresholdAndDescribesTheDropouts)
{
    CpuMeter meter;
    struct Step
    {
        float load;
        int xr;
        float shown;
        const char* description;
    };
    // The threshold is measured from the shown value, not from the last one passed in: 0.305 is
    // only 0.001 above the ignored 0.304 but 0.005 above the shown 0.3, so it gets through. Small
    // steps therefore cannot creep by unseen. The last two rows pin the clamping to 0..1, and a
    // count of zero leaves the dropouts out of the description.
    const Step steps[] = {
        {0.3f, 0, 0.3f, "30 percent"},
        {0.304f, 0, 0.3f, "30 percent"},   // within 0.004: nothing changes
        {0.305f, 0, 0.305f, "30 percent"}, // beyond it: shown, though it still rounds to 30
        {0.32f, 2, 0.32f, "32 percent, 2 dropouts"},
        {1.7f, 2, 1.0f, "100 percent, 2 dropouts"},
        {-0.5f, 0, 0.0f, "0 percent"},
    };
    for (const auto& step : steps)
    {
        meter.setLoad(step.load, step.xr);
        EXPECT_FLOAT_EQ(meter.shownLoad, step.shown) << step.load;
        EXPECT_EQ(meter.shownXr, step.xr) << step.load;
        EXPECT_EQ(meter.getDescription(), step.description) << step.load;
        EXPECT_EQ(meter.getTitle(), "CPU load");
    }
}

TEST(CpuMeter, TheBarGrowsFromTheBottomInTheColourOfItsLoad)
{
    CpuMeter meter;
    meter.setSize(76, 30);
    // H = 30: the bar stands on y 24.5 and is 19 px at full scale.
    struct Case
    {
        float load;
        juce::Colour colour;
        const char* file;
    };
    // Loads 0.6 and 0.85 sit exactly on the colour limits, so these rows prove that each limit
    // already belongs to the higher colour.
    const Case cases[] = {
        {0.3f, Theme::meterGreen, "docks/cpu-meter-30"},
        {0.6f, Theme::soloYellow, "docks/cpu-meter-60"},
        {0.85f, Theme::muteRed, "docks/cpu-meter-85"},
    };
    for (const auto& c : cases)
    {
        meter.setLoad(c.load, c.load > 0.8f ? 3 : 0);
        const auto image = render(meter);
        saveArtefact(image, c.file);
        // Half way up the bar: at load 0.3 it is 5.7 px tall, from 18.8 to 24.5, and the sample
        // falls on row 22.
        const int middle = juce::roundToInt(24.5f - 19.0f * c.load / 2.0f);
        EXPECT_TRUE(coloursNear(image.getPixelAt(11, middle), c.colour, 40)) << c.load;
        // Above the bar's top the track shows.
        const int above = (int) std::floor(24.5f - 19.0f * c.load) - 2;
        // At load 0.3 the top is at 18.8, so this samples row 16, clear of the bar's blended edge.
        EXPECT_FALSE(coloursNear(image.getPixelAt(11, above), c.colour, 60)) << c.load;
        // Text is smoothed at its edges, so a few near matches within the area are asked for
        // rather than exact pixels.
        EXPECT_GT(countPixelsNear(image, {22, 2, 50, 13}, Theme::textNormal, 40), 5) << "the percentage";
        // The load stands in for the dropout count here: only the 0.85 case was given dropouts,
        // and it is the count that turns the line red.
        const auto xrColour = c.load > 0.8f ? Theme::muteRed : Theme::textDim;
        EXPECT_GT(countPixelsNear(image, {22, 15, 50, 12}, xrColour, 40), 3) << "the XR line";
    }
    // Just below each limit the lower colour still holds.
    EXPECT_EQ(CpuMeter::loadColour(0.5999f), Theme::meterGreen);
    EXPECT_EQ(CpuMeter::loadColour(0.8499f), Theme::soloYellow);

    // No load: no bar at all; the smallest load still shows 1.5 px.
    meter.setLoad(0.0f, 0);
    // Row 23 is the one a 1.5 px bar standing on 24.5 covers completely. Unaided, load 0.01 would
    // give 0.19 px, too little to see.
    EXPECT_FALSE(coloursNear(render(meter).getPixelAt(11, 23), Theme::meterGreen, 80));
    meter.setLoad(0.01f, 0);
    EXPECT_TRUE(coloursNear(render(meter).getPixelAt(11, 23), Theme::meterGreen, 45));
}

TEST_F(CpuMeterWindow, AClickOpensOneWindowBelowTheMeterAndItsCloseButtonLetsGo)
{
    juce::Component host;
    host.setBounds(200, 100, 400, 60);
    CpuMeter meter;
    meter.setBounds(100, 10, 76, 30);
    host.addAndMakeVisible(meter);
    // The host goes on the desktop so that the meter has real screen bounds, from which the
    // window's place is worked out.
    host.addToDesktop(0);
    host.setVisible(true);

    meter.mouseDown(mouseEventOn(meter, {10.0f, 10.0f}));
    EXPECT_EQ(meter.window, nullptr) << "no snapshot producer: nothing opens";

    int snapshots = 0;
    meter.getSnapshot = [&snapshots]
    {
        ++snapshots;
        return someFigures();
    };
    meter.mouseDown(mouseEventOn(meter, {10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(meter.window, nullptr) << "a right click does not open the panel";
    // The right click's menu must be gone before the next click is tried.
    juce::PopupMenu::dismissAllActiveMenus();

    meter.mouseDown(mouseEventOn(meter, {10.0f, 10.0f}));
    ASSERT_NE(meter.window, nullptr);
    // Kept to check the window's identity after the second click; it dangles once the posted
    // deletion has run.
    auto* first = meter.window.get();
    EXPECT_EQ(first->getName(), "CPU load");
    EXPECT_TRUE(first->isAlwaysOnTop());
    EXPECT_TRUE(first->isUsingNativeTitleBar());
    EXPECT_FALSE(first->isResizable());
    ASSERT_NE(first->getPanel(), nullptr);
    // Neither the click without a producer nor the right click asked for figures; opening the
    // window took exactly one snapshot.
    EXPECT_EQ(snapshots, 1);
    const auto screen = meter.getScreenBounds();
    // One pixel of slack allows for integer halving of odd widths.
    EXPECT_NEAR(first->getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_EQ(first->getY(), screen.getBottom() + 8);
    // Where the window manager really shows it once framed, not where it put the window first.
    const juce::Point<int> below(screen.getCentreX() - first->getWidth() / 2, screen.getBottom() + 8);
    ASSERT_TRUE(WindowSettling::waitUntilFramed(*first));
    EXPECT_TRUE(WindowSettling::waitUntilAt(*first, below))
        << first->getScreenPosition().toString() << " instead of " << below.toString();

    meter.mouseDown(mouseEventOn(meter, {10.0f, 10.0f}));
    EXPECT_EQ(meter.window.get(), first) << "a second click only brings it to the front";

    first->closeButtonPressed();
    EXPECT_NE(meter.window, nullptr) << "the deletion is posted";
    EXPECT_TRUE(pumpMessagesUntil([&] { return meter.window == nullptr; }));

    // The accessible button opens it too.
    auto* handler = meter.getAccessibilityHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getRole(), juce::AccessibilityRole::button);
    // The producer set earlier is still in place, so the press can open a new window after the
    // first was deleted.
    EXPECT_TRUE(handler->getActions().invoke(juce::AccessibilityActionType::press));
    EXPECT_NE(meter.window, nullptr);
    host.removeFromDesktop();
}

TEST_F(CpuMeterWindow, TheDetailsStateTravelsBetweenMeterPanelAndOwner)
{
    CpuMeter meter;
    meter.getSnapshot = [] { return someFigures(); };
    std::vector<bool> stored;
    meter.onDetailsChanged = [&stored](bool shown) { stored.push_back(shown); };
    // Setting the state from the owner's side does not report it back: the list checked below
    // holds only the two later changes.
    meter.setDetailsShown(true);
    meter.openPanel();
    ASSERT_NE(meter.window, nullptr);
    auto* panel = meter.window->getPanel();
    EXPECT_TRUE(panel->details) << "the panel opens as the meter remembers";
    EXPECT_EQ(panel->getHeight(), 412);

    // The panel's button reaches the meter's flag and resizes both the panel and the window's
    // content, 60 px less without the details.
    panel->detailsButton.onClick();
    EXPECT_FALSE(meter.detailsShown);
    EXPECT_EQ(panel->getHeight(), 352);
    EXPECT_EQ(meter.window->getContentComponent()->getHeight(), 352);
    // The meter's menu toggles the open panel rather than the stored flag alone.
    meter.handleMenuResult(2);
    EXPECT_TRUE(panel->details);
    EXPECT_TRUE(meter.detailsShown);
    EXPECT_EQ(stored, (std::vector<bool>{false, true}));

    // This deletes the panel as well, so the pointer to it must not be used from here on; the
    // meter's own flag carries the state to the next panel.
    meter.window.reset();
    meter.openPanel();
    EXPECT_TRUE(meter.window->getPanel()->details) << "the state survives closing and reopening";

    int resets = 0;
    meter.resetCounters = [&resets] { ++resets; };
    meter.setLoad(0.5f, 4);
    // The callback only counts its calls, so the zero shown afterwards comes from the meter
    // itself, without waiting for another load update.
    meter.handleMenuResult(1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(meter.shownXr, 0);
}
