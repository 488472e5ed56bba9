#include "strip/StripControls.h"

#include "mainwindow/MainComponent.h"

#include <gtest/gtest.h>

TEST(PanKnob, TheMainWindowHoldsTheModeHookWhileItExists)
{
    EXPECT_FALSE(PanKnob::modeChangedHook());
    auto main = std::make_unique<MainComponent>();
    ASSERT_TRUE(PanKnob::modeChangedHook());
    PanKnob::modeChangedHook()();
    main.reset();
    EXPECT_FALSE(PanKnob::modeChangedHook()) << "a late call finds nothing to call";
}
