/*
 * Checks that setTabbedTitle titles a tabbed panel and its button bar, "Port names" giving the bar
 * "Port names pages", and lets keyboard focus reach the tab buttons.
 */
#include "app/A11y.h"

#include "app/Lang.h"

#include <gtest/gtest.h>

TEST(A11yTabbedTitle, NamesPanelAndBarAndLetsTabReachEveryTab)
{
    juce::TabbedComponent tabs(juce::TabbedButtonBar::TabsAtTop);
    // The last argument hands the new component to the panel, which deletes it.
    tabs.addTab("Inputs", juce::Colours::black, new juce::Component(), true);
    tabs.addTab("Outputs", juce::Colours::black, new juce::Component(), true);

    A11y::setTabbedTitle(tabs, "Port names");
    EXPECT_EQ(tabs.getTitle(), "Port names");
    auto& bar = tabs.getTabbedButtonBar();
    EXPECT_EQ(bar.getTitle(), "Port names pages");
    EXPECT_FALSE(bar.isFocusContainer());
    for (int i = 0; i < bar.getNumTabs(); ++i)
    {
        EXPECT_TRUE(bar.getTabButton(i)->getWantsKeyboardFocus()) << i;
        EXPECT_FALSE(bar.getTabButton(i)->getMouseClickGrabsKeyboardFocus()) << i;
    }
}
