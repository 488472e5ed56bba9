#include <gtest/gtest.h>

#include "meters/MeterScale.h"
#include "strip/ChannelStrip.h"

namespace
{
/** Swaps the process-wide hook for a test and puts it back afterwards. */
struct HookGuard
{
    explicit HookGuard(MeterScale::Hook replacement) : saved(MeterScale::hook)
    {
        MeterScale::hook = replacement;
    }
    ~HookGuard() { MeterScale::hook = saved; }
    MeterScale::Hook saved;
};
} // namespace

TEST(MeterScale, TheStripsInstallTheFaderScaleBeforeAnyWindow)
{
    EXPECT_EQ(MeterScale::hook, &ChannelStrip::faderMeterPosition);
    struct Case
    {
        float db, position;
    };
    const Case cases[] = {{0.0f, 1.0f},     {-3.0f, 0.875f}, {-12.0f, 0.575f}, {-20.0f, 0.375f},
                          {-40.0f, 0.125f}, {-96.0f, 0.0f},  {-150.0f, 0.0f},  {3.0f, 1.0f},
                          {6.0f, 1.0f},     {-6.0f, 0.75f}};
    for (const auto& c : cases)
        EXPECT_NEAR(MeterScale::position(c.db), c.position, 1e-6f) << c.db;
}

TEST(MeterScale, WithoutAHookMetersUseAPlainSixtyDecibelScale)
{
    HookGuard guard(nullptr);
    EXPECT_EQ(MeterScale::position(-60.0f), 0.0f);
    EXPECT_EQ(MeterScale::position(-90.0f), 0.0f);
    EXPECT_NEAR(MeterScale::position(-30.0f), 0.5f, 1e-6f);
    EXPECT_EQ(MeterScale::position(0.0f), 1.0f);
    EXPECT_EQ(MeterScale::position(6.0f), 1.0f);
}
