/*
 * Checks the mapping from decibels to a position between 0 and 1: 0 dB and above give 1, -96 dB
 * and below give 0.
 */
#include <gtest/gtest.h>

#include "meters/MeterScale.h"

TEST(MeterScale, MetersShareTheFaderScale)
{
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
