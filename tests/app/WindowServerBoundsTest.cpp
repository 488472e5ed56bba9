// Where the display server has a window, asked over a connection of the asker's own.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowServerBounds.h"
#include "support/DisplayConnectionCounter.h"
#include "support/X11Support.h"

// Guards against a new display connection for every look, where an opening window is looked at many
// times a second: the looks share one connection, which is closed when asked and when its owner goes.
TEST(WindowServerBounds, ManyLooksShareOneConnectionThatItsOwnerCloses)
{
    ASSERT_TRUE(X11Support::hasDisplay());
    juce::Component window;
    window.setBounds(100, 120, 320, 240);
    window.addToDesktop(0);
    ASSERT_NE(window.getPeer(), nullptr);
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical(window.getBounds());
    auto* native = window.getPeer()->getNativeHandle();

    DisplayConnectionCounter connections;
    {
        WindowServerBounds server;
        for (int look = 0; look < 50; ++look)
        {
            int x = 0, y = 0, width = 0, height = 0;
            ASSERT_TRUE(server.get(native, x, y, width, height)) << look;
            EXPECT_EQ(width, physical.getWidth());
            EXPECT_EQ(height, physical.getHeight());
        }
        EXPECT_EQ(connections.opened(), 1);
        EXPECT_EQ(connections.stillOpen(), 1) << "kept for the next look";

        server.close();
        EXPECT_EQ(connections.stillOpen(), 0);
        int x = 0, y = 0, width = 0, height = 0;
        EXPECT_TRUE(server.get(native, x, y, width, height)) << "a look after the close opens another";
        EXPECT_EQ(connections.opened(), 2);
        EXPECT_FALSE(server.get(nullptr, x, y, width, height));
        EXPECT_EQ(connections.opened(), 2) << "no window, no connection";
    }
    EXPECT_EQ(connections.stillOpen(), 0) << "closed as its owner goes";
}
