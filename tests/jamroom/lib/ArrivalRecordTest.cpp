#include "jamroom/lib/room/ArrivalRecord.h"

#include <gtest/gtest.h>

using norvex::veyra::ArrivalRecord;

namespace
{

constexpr int64_t ms = 1000;

} // namespace

TEST(ArrivalRecord, LargestGapIsKeptUntilTheReportAndSaturates)
{
    ArrivalRecord r;
    const int64_t start = 10'000'000;
    r.note(start, 0);
    EXPECT_EQ(r.takeReport().largestGapMs, 0) << "one packet has no gap";
    r.note(start + 7 * ms, 0);
    r.note(start + 30 * ms + 999, 0);
    r.note(start + 40 * ms, 0);
    EXPECT_EQ(r.takeReport().largestGapMs, 23) << "whole milliseconds, the largest of the period";
    EXPECT_EQ(r.takeReport().largestGapMs, 0) << "the report starts the next period";
    r.note(start + 100'000 * ms, 0);
    EXPECT_EQ(r.takeReport().largestGapMs, 0xFFFF);
}

TEST(ArrivalRecord, ExtraDelayIsTheTransitAboveTheRecentSmallestAcrossTheSendersWrap)
{
    ArrivalRecord r;
    // The sender's clock runs far ahead of ours and its 32-bit stamp wraps during the run: only
    // differences between transits count.
    constexpr int64_t ahead = 0x70000000;
    int64_t now = 0x100000000LL - ahead - 20 * ms;
    const auto at = [&](int64_t slowerUs) { r.note(now, static_cast<uint32_t>(now + ahead - slowerUs)); };
    const struct
    {
        int64_t slowerUs;
        uint16_t extraMs;
    } steps[] = {
        {0, 0},            // the first packet sets the smallest transit
        {12 * ms, 12},     // 12 ms slower than the best
        {3 * ms + 999, 3}, // whole milliseconds
        {-2 * ms, 0},      // a new best: nothing above it
        {0, 2},            // the first packet's transit lies 2 ms above the new best
    };
    for (const auto& s : steps)
    {
        now += 10 * ms;
        at(s.slowerUs);
        EXPECT_EQ(r.takeReport().extraDelayMs, s.extraMs) << s.slowerUs;
    }
}

TEST(ArrivalRecord, MinimumOfThePreviousWindowHoldsOneWindowLonger)
{
    ArrivalRecord r;
    int64_t now = 1'000'000;
    // A transit of t ms: the stamp lies t ms before the arrival.
    const auto at = [&](int64_t transitMs) { r.note(now, static_cast<uint32_t>(now - transitMs * ms)); };
    at(20);
    now += 1000 * ms;
    at(40);
    EXPECT_EQ(r.takeReport().extraDelayMs, 20);
    now += 5000 * ms; // a new window: its minimum starts again, the old one still counts
    at(45);
    EXPECT_EQ(r.takeReport().extraDelayMs, 25);
    now += 5001 * ms; // and once more: the window of the 20 ms best has gone
    at(45);
    EXPECT_EQ(r.takeReport().extraDelayMs, 0);
    at(60);
    EXPECT_EQ(r.takeReport().extraDelayMs, 15);
}

TEST(ArrivalRecord, ExtraDelaySaturatesAt65535)
{
    ArrivalRecord r;
    r.note(1'000'000, static_cast<uint32_t>(1'000'000));
    r.note(1'010'000, static_cast<uint32_t>(1'010'000 - 70'000'000));
    EXPECT_EQ(r.takeReport().extraDelayMs, 0xFFFF);
}
