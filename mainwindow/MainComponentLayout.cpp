// The main window's layout: toolbar rows, the strip area with its columns, and the strips in their
// container.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

namespace
{
/** Places the components from the left edge of the row, each at its width, with a small gap. */
void placeRow(juce::Rectangle<int>& row, std::initializer_list<std::pair<juce::Component*, int>> items)
{
    for (auto [component, width] : items)
    {
        component->setBounds(row.removeFromLeft(juce::jmin(width, row.getWidth())).reduced(1, 0));
        row.removeFromLeft(juce::jmin(2, row.getWidth()));
    }
}
} // namespace

void MainComponent::resized()
{
    layoutToolbar();
    auto area = getLocalBounds();
    area.removeFromTop(topBarHeight);
    area.removeFromBottom(bottomBarHeight);
    stripArea = area;
    layoutColumns();
    layoutStrips();
}

void MainComponent::layoutToolbar()
{
    auto top = getLocalBounds().removeFromTop(topBarHeight).reduced(4, 4);
    placeRow(top, {{&fileButton, 44},
                   {&editButton, 44},
                   {&viewButton, 48},
                   {&setupButton, 52},
                   {&helpMenuButton, 46},
                   {&aboutButton, 54},
                   {&undoButton, 50},
                   {&redoButton, 50}});
    top.removeFromLeft(juce::jmin(12, top.getWidth()));
    placeRow(top, {{&previousScene, 26},
                   {&sceneSelector, 200},
                   {&nextScene, 26},
                   {&storeButton, 52},
                   {&newButton, 44}});
    top.removeFromLeft(juce::jmin(12, top.getWidth()));
    placeRow(top,
             {{&tapButton, 40}, {&bpmLabel, 76}, {&keyDownButton, 26}, {&keyButton, 56}, {&keyUpButton, 26}});
    top.removeFromLeft(juce::jmin(12, top.getWidth()));
    placeRow(top, {{&padsButton, 48},
                   {&mediaButton, 52},
                   {&channelsButton, 70},
                   {&metersButton, 58},
                   {&visualiserButton, 70},
                   {&duckingButton, 64},
                   {&previousTheme, 24},
                   {&themeButton, 120},
                   {&nextTheme, 24},
                   {&zoomButton, 52},
                   {&helpButton, 26}});

    auto bottom = getLocalBounds().removeFromBottom(bottomBarHeight).reduced(4, 3);
    placeRow(bottom, {{&addButton, 44}, {&delButton, 44}, {&midiLearnLabel, 30}, {&cpuMeter, 96}});
    updateNotice.setBounds(bottom.removeFromRight(juce::jmin(420, bottom.getWidth())));
    deviceStatus.setBounds(bottom.reduced(6, 0));
}

void MainComponent::layoutColumns()
{
    auto area = stripArea;
    auto take = [&area](int wanted, bool fromLeft)
    {
        const int amount = juce::jmin(wanted, area.getWidth());
        return fromLeft ? area.removeFromLeft(amount) : area.removeFromRight(amount);
    };
    // The channels list never docks in this build, so the rail always stands left of the strips.
    stripRail.setVisible(true);
    stripRail.setBounds(
        take(stripRail.isFolded() ? SideDocks::StripRail::foldedWidth : SideDocks::StripRail::width, true));
    take(SideDocks::StripRail::gap, true);

    if (rightBar.hasContent())
    {
        const int wanted =
            padDockWidth < 140 ? 140 : juce::jmin(padDockWidth, juce::jmax(140, area.getWidth() / 2));
        rightBar.setBounds(take(wanted, false));
        rightBar.setVisible(true);
    }
    else
    {
        rightBar.setVisible(false);
    }
    stripViewport.setBounds(area);
}

void MainComponent::layoutStrips()
{
    const int height = juce::jmax(0, stripViewport.getMaximumVisibleHeight());
    int x = 0;
    for (auto& strip : strips)
    {
        if (!strip->isVisible())
            continue;
        const int width = strip->effectiveWidth();
        strip->setBounds(x, 0, width, height);
        x += width;
    }
    stripContainer.setSize(x, height);
    stripRail.repaint();
}
