// The main window's strip area with its columns, and the strips in their container.
#include "mainwindow/MainComponent.h"

#include "strip/ChannelStrip.h"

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
