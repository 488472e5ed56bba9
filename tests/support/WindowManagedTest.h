#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/MessagePump.h"
#include "support/WindowManager.h"
#include "support/X11Support.h"

/** A test suite whose tests open real top-level windows: a window manager frames them, and a test
    skips itself where the display has none. The manager stays for the rest of the process, so suites
    that follow one another do not wait for one to go and the next to come. */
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
    void SetUp() override
    {
        if (wm == nullptr || !wm->available())
            GTEST_SKIP() << "no display with a window manager";
    }
    void TearDown() override { pumpMessages(30); }

    inline static std::unique_ptr<ScopedWindowManager> wm;
};
