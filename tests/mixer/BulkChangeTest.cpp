/*
 * Checks that a bulk change stays active while at least one scope on it is open, however the scope
 * is left, and that each mixer model keeps a depth of its own.
 */
#include <gtest/gtest.h>

#include "mixer/BulkChange.h"
#include "mixer/MixerModel.h"

#include <stdexcept>

TEST(BulkChange, ScopeRaisesAndLowersTheDepthAlsoOnException)
{
    BulkChange change;
    EXPECT_FALSE(change.active());
    try
    {
        const BulkChange::Scope outer{change};
        {
            const BulkChange::Scope inner{change};
            EXPECT_TRUE(change.active());
        }
        // One scope of the two is still open here.
        EXPECT_TRUE(change.active());
        throw std::runtime_error("applying a scene failed");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_FALSE(change.active());
}

TEST(BulkChange, EachMixerModelHasADepthOfItsOwn)
{
    MixerModel busy, other;
    const BulkChange::Scope bulk{busy.bulkChange()};
    EXPECT_TRUE(busy.bulkChange().active());
    EXPECT_FALSE(other.bulkChange().active());
}
