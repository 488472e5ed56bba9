#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/MessagePump.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"

/** A test suite whose tests open real top-level windows: a window manager frames them, and a test
    skips itself where the display has none. The manager goes with the suite: a suite that follows in
    the same process and opens its windows without one would otherwise find them framed, placed and
    handed the focus late, and its menus closed by the framework while none of its windows is focused. */
class WindowManagedTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (wm == nullptr && juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty())
        {
            X11Support::tolerateXErrors();
            wm = std::make_unique<ScopedWindowManager>();
        }
    }
    static void TearDownTestSuite() { wm.reset(); }
    void SetUp() override
    {
        if (wm == nullptr || !wm->available())
            GTEST_SKIP() << "no display with a window manager";
    }
    void TearDown() override { pumpMessages(30); }

    inline static std::unique_ptr<ScopedWindowManager> wm;
};
