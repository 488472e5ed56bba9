/*
 * Turns window bounds into text and back, and accepts stored bounds only when enough of the
 * window's top band lies on a single screen. Restoring parses the text, checks it against the
 * present screens and falls back to centring. The delayed save keeps the latest bounds and
 * restarts its timer on each change.
 */
#include "docks/WindowPlace.h"

namespace WindowPlace
{
namespace
{
/** How much of the title band must stay on a screen for the window to be grabbed and moved. */
constexpr int bandHeight = 30, graspWidth = 80, graspHeight = 12;
} // namespace

juce::Rectangle<int> parse(const juce::String& text)
{
    const auto parts = juce::StringArray::fromTokens(text, " ,;\t\r\n", "");
    int values[4] = {0, 0, 0, 0};
    int found = 0;
    // Adjacent separators yield empty tokens, so "10, 20" gives three; skipping the empty one
    // keeps 20 as y. Numbers after the fourth are ignored.
    for (const auto& part : parts)
        if (part.isNotEmpty() && found < 4)
            values[found++] = part.getIntValue();
    return {values[0], values[1], values[2], values[3]};
}

juce::String toText(juce::Rectangle<int> bounds)
{
    return juce::String(bounds.getX()) + " " + juce::String(bounds.getY()) + " " +
           juce::String(bounds.getWidth()) + " " + juce::String(bounds.getHeight());
}

bool onScreen(juce::Rectangle<int> bounds, const juce::Array<juce::Rectangle<int>>& screenAreas)
{
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return false;
    const auto band = bounds.withHeight(juce::jmin(bandHeight, bounds.getHeight()));
    for (const auto& area : screenAreas)
    {
        const auto common = band.getIntersection(area);
        // The overlap must be on one screen. With a screen starting at x = 0, a window 800 wide
        // passes at x = -720 (80 left) and fails at -721. Smaller windows need their whole width
        // or height.
        if (common.getWidth() >= juce::jmin(graspWidth, band.getWidth()) &&
            common.getHeight() >= juce::jmin(graspHeight, band.getHeight()))
            return true;
    }
    return false;
}

bool onPresentScreens(juce::Rectangle<int> bounds)
{
    juce::Array<juce::Rectangle<int>> areas;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add(display.userArea);
    return onScreen(bounds, areas);
}

bool restore(juce::Component& window, const juce::String& stored)
{
    const auto bounds = parse(stored);
    if (bounds.getWidth() >= 1 && bounds.getHeight() >= 1 && onPresentScreens(bounds))
    {
        window.setBounds(bounds);
        return true;
    }
    window.centreWithSize(window.getWidth(), window.getHeight());
    return false;
}

SettledSave::SettledSave(int settle) : settleMs(settle) {}

// A waiting change is not saved here; an owner that needs it calls `flush` first.
SettledSave::~SettledSave()
{
    stopTimer();
}

void SettledSave::note(juce::Rectangle<int> bounds)
{
    latest = bounds;
    pending = true;
    startTimer(settleMs);
}

void SettledSave::flush()
{
    stopTimer();
    if (!pending)
        return;
    // Cleared before the callback, so a change noted from inside `onSave` stays pending.
    pending = false;
    if (onSave)
        onSave(latest);
}

void SettledSave::cancel()
{
    stopTimer();
    pending = false;
}

void SettledSave::timerCallback()
{
    flush();
}
} // namespace WindowPlace
