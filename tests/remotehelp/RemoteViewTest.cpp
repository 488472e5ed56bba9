#include "remotehelp/RemoteView.h"

#include <gtest/gtest.h>

TEST(RemoteView, MarkCoversTheComponentAndEverythingInsideButNotItsParent)
{
    juce::Component window, panel, button, sibling;
    window.addChildComponent(panel);
    window.addChildComponent(sibling);
    panel.addChildComponent(button);

    EXPECT_FALSE(RemoteView::isExcluded(&button));

    RemoteView::exclude(panel);
    EXPECT_TRUE(RemoteView::isExcluded(&panel));
    EXPECT_TRUE(RemoteView::isExcluded(&button));
    EXPECT_FALSE(RemoteView::isExcluded(&window));
    EXPECT_FALSE(RemoteView::isExcluded(&sibling));
    EXPECT_FALSE(RemoteView::isExcluded(nullptr));

    // A child moved out of the marked panel is seen again.
    window.addChildComponent(button);
    EXPECT_FALSE(RemoteView::isExcluded(&button));

    // Only a true mark counts.
    sibling.getProperties().set(RemoteView::noRemoteProperty, false);
    EXPECT_FALSE(RemoteView::isExcluded(&sibling));
}
