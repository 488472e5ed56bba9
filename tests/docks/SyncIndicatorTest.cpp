// The status bar's sync indicator: its label, mark and colour for each state, its click, and the main
// window feeding it from the MIDI sync reader.
#include <gtest/gtest.h>

#include "app/Theme.h"
#include "docks/SyncIndicator.h"
#include "mainwindow/MainComponent.h"
#include "support/Artefacts.h"
#include "support/ColourMatch.h"
#include "support/MouseEvents.h"
#include "support/SessionMain.h"
#include "support/TempHome.h"

namespace
{
// The time the sync reader is given, in milliseconds. It lives at file level because a plain
// function such as fakeClock has no captures to read it from.
double fakeNowMs = 10000.0;
double fakeClock() noexcept
{
    return fakeNowMs;
}

juce::Image render(SyncIndicator& indicator)
{
    // At scale 1 an image pixel is a component pixel, which the positions checked below rely on.
    return indicator.createComponentSnapshot(indicator.getLocalBounds(), true, 1.0f);
}
} // namespace

TEST(SyncIndicator, EachStateHasItsLabelMarkAndColour)
{
    SyncIndicator indicator;
    indicator.setSize(54, 22);
    struct Case
    {
        int mode;
        bool mtc;
        const char* text;
        juce::Colour colour;
        // The mark's colour near the square's corner, which neither the dot nor the triangle covers.
        bool squareCorner;
        const char* file;
    };
    // The first row passes true for timecode and still expects "Sync": with the internal clock the
    // flag does not change the label.
    const Case cases[] = {
        {SyncIndicator::internalClock, true, "Sync", Theme::textDim, false, "docks/sync-internal"},
        {SyncIndicator::silent, false, "EXT", Theme::soloYellow, false, "docks/sync-silent"},
        {SyncIndicator::stopped, true, "MTC", Theme::accentBlue, true, "docks/sync-stopped"},
        {SyncIndicator::locked, false, "EXT", Theme::meterGreen, false, "docks/sync-locked"},
    };
    for (const auto& c : cases)
    {
        indicator.setState(c.mode, c.mtc);
        EXPECT_EQ(indicator.getText(), c.text) << c.mode;
        EXPECT_EQ(indicator.getStateColour(), c.colour) << c.mode;
        const auto image = render(indicator);
        saveArtefact(image, c.file);
        // The mark's centre is 14 px from the right edge, at 40, 11. The corner probe is then 43,
        // 8, which has the state's colour only for the square of the stopped state.
        const int x0 = 54 - 14, yc = 11;
        EXPECT_TRUE(coloursNear(image.getPixelAt(x0, yc), c.colour, 40)) << c.mode;
        EXPECT_EQ(coloursNear(image.getPixelAt(x0 + 3, yc - 3), c.colour, 40), c.squareCorner) << c.mode;
        // The label sits in its colour at the left.
        EXPECT_GT(countPixelsNear(image, {8, 4, 30, 14}, c.colour, 40), 5) << c.mode;
    }
}

TEST(SyncIndicator, APressWithAnyButtonRunsTheHook)
{
    SyncIndicator indicator;
    indicator.setSize(54, 22);
    int clicks = 0;
    indicator.onClick = [&clicks] { ++clicks; };
    // No mouseUp follows either press, so the hook has to run on mouseDown.
    indicator.mouseDown(mouseEventOn(indicator, {10.0f, 10.0f}));
    indicator.mouseDown(mouseEventOn(indicator, {10.0f, 10.0f}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ(clicks, 2);
}

TEST(SyncIndicator, TheMainWindowFollowsTheReadersState)
{
    // Declared before the main window, so the temporary home is still there while the window is
    // destroyed.
    TempHome home;
    SessionMain main;
    auto& sync = main.getEngine().midiSync();
    // With the clock replaced, time passes only when the test moves it, and the silent state can
    // be reached without waiting.
    sync.millisecondClock = &fakeClock;
    auto& indicator = main.getSyncIndicator();
    EXPECT_TRUE(indicator.isVisible());
    EXPECT_EQ(
        indicator.getTooltip(),
        "Sync: INT = internal clock, EXT = MIDI Clock from a DAW or drum machine. Click to choose the port.");

    // An empty port means the internal clock. Each step calls updateSyncIndicator itself, so the
    // result does not depend on messages being pumped.
    main.setClockPort({}, false);
    main.updateSyncIndicator();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::internalClock);

    main.setClockPort("*", false);
    main.updateSyncIndicator();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::silent);
    EXPECT_FALSE(indicator.isTimecode());

    // A start and a single clock tick, both stamped with the current fake time, are enough to read
    // as locked.
    sync.handleMessage(juce::MidiMessage::midiStart(), fakeNowMs);
    sync.handleMessage(juce::MidiMessage::midiClock(), fakeNowMs);
    main.updateSyncIndicator();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::locked);
    sync.handleMessage(juce::MidiMessage::midiStop(), fakeNowMs);
    main.updateSyncIndicator();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::stopped);
    // The stopped state does not last: 600 ms without a message, and the indicator reads silent
    // again.
    fakeNowMs += 600.0;
    main.updateSyncIndicator();
    EXPECT_EQ(indicator.getMode(), SyncIndicator::silent);

    // The "mtc:" port alone switches the indicator to timecode; no message has to arrive first.
    main.setClockPort("mtc:28-0", false);
    main.updateSyncIndicator();
    EXPECT_TRUE(indicator.isTimecode());
    EXPECT_EQ(indicator.getText(), "MTC");
}
