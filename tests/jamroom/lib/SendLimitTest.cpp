/*
 * Checks three pieces of arithmetic that decide how audio is sent and how a link is judged.
 * SendLimit::evaluate merges the user's codec settings with the relay's policy and words the
 * outcome as a log line. DegradedVerdict turns a series of concealment percentages into a steady
 * yes or no, with different thresholds for starting and ending. RoundTripSummary reduces a history
 * of round trips to a base and a peak. All of them work on plain values, so no socket or thread is
 * involved.
 */
#include "jamroom/lib/stats/PeerLink.h"
#include "jamroom/lib/stats/SendLimit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using norvex::veyra::CodecConfig;
using norvex::veyra::DegradedVerdict;
using norvex::veyra::RoundTrip;
using norvex::veyra::RoundTripSummary;
using norvex::veyra::SendLimit;
namespace relay = norvex::veyra::relay;

namespace
{

// Sets the cap and its reason and leaves the other policy fields at their defaults. Member 255
// stands for no single receiver: with reason 3 it gives "several receivers", while member 2 gives
// "receiver 2".
relay::Policy cap(int kbps, int reason, int member = 255)
{
    relay::Policy p;
    p.bitrateCapKbps = kbps;
    p.reasonCode = reason;
    p.reasonMember = member;
    return p;
}

const CodecConfig high{CodecConfig::opus, 192, 5.0, 0, 0};

} // namespace

TEST(SendLimit, TheRelaysCapLimitsTheSendCodecAndTheLogLineSaysWhy)
{
    struct Case
    {
        const char* what;
        CodecConfig base;
        relay::Policy policy;
        int kind, kbps;
        double frameMs;
        bool limited;
        std::string line;
    };
    const CodecConfig pcm24{CodecConfig::pcm24, 128, 2.5, 0, 0};
    // A cap takes effect only below the current rate: 200 leaves 192 alone and does not count as
    // limited. Lossless audio under a cap of 96 turns into opus at 96 and keeps its 2.5 ms frames.
    // Reason 4 lowers the rate without setting limited or explaining itself in the log line, and
    // an unknown reason is logged by its number.
    const std::vector<Case> cases = {
        {"cap with reason 2", high, cap(48, 2), CodecConfig::opus, 48, 5.0, true,
         "send: 48 kbps at 5.00 ms frames (the relay asked for less: our uplink is losing packets)"},
        {"cap above the rate", high, cap(200, 1), CodecConfig::opus, 192, 5.0, false,
         "send: 192 kbps at 5.00 ms frames"},
        {"cap while lossless", pcm24, cap(96, 0), CodecConfig::opus, 96, 2.5, true,
         "send: 96 kbps at 2.50 ms frames (the relay asked for less: our uplink is queueing)"},
        {"several receivers", high, cap(64, 3), CodecConfig::opus, 64, 5.0, true,
         "send: 64 kbps at 5.00 ms frames (the relay asked for less: several receivers lose our audio)"},
        {"one receiver", high, cap(64, 3, 2), CodecConfig::opus, 64, 5.0, true,
         "send: 64 kbps at 5.00 ms frames (the relay asked for less: receiver 2 lose our audio)"},
        {"silent cap", high, cap(64, 4), CodecConfig::opus, 64, 5.0, false,
         "send: 64 kbps at 5.00 ms frames"},
        {"other reason", high, cap(64, 9), CodecConfig::opus, 64, 5.0, true,
         "send: 64 kbps at 5.00 ms frames (the relay asked for less, reason 9)"},
        {"no cap", pcm24, relay::Policy{}, CodecConfig::pcm24, 128, 2.5, false,
         "send: lossless at 2.50 ms frames"},
    };
    for (const Case& c : cases)
    {
        const SendLimit limit = SendLimit::evaluate(c.base, c.policy);
        EXPECT_EQ(limit.codec.kind, c.kind) << c.what;
        // The bitrate has no meaning for lossless audio, so it is compared for opus alone.
        if (c.kind == CodecConfig::opus)
            EXPECT_EQ(limit.codec.bitrateKbps, c.kbps) << c.what;
        EXPECT_DOUBLE_EQ(limit.codec.frameMs, c.frameMs) << c.what;
        EXPECT_EQ(limit.limited, c.limited) << c.what;
        EXPECT_EQ(limit.logLine(), c.line) << c.what;
    }
}

TEST(SendLimit, TheRelayDictatesFrameDurationAndRedundancy)
{
    relay::Policy p;
    // The policy counts in microseconds and the codec in milliseconds: 10000 becomes 10.0. A
    // change of frame length or redundancy without a cap does not count as limited.
    p.frameUs = 10000;
    p.redundancy = 1;
    SendLimit limit = SendLimit::evaluate(high, p);
    EXPECT_DOUBLE_EQ(limit.codec.frameMs, 10.0);
    EXPECT_EQ(limit.codec.redundancy, 1);
    EXPECT_FALSE(limit.limited);
    // The duration is printed with three digits in all, hence 10.0 here but 5.00 and 2.50 in the
    // table above.
    EXPECT_EQ(limit.logLine(), "send: 192 kbps at 10.0 ms frames");
    // Zero is an order from the relay and not an unset field, so it overrides the redundancy of 1
    // in the base settings.
    p.redundancy = 0;
    EXPECT_EQ(SendLimit::evaluate(CodecConfig{CodecConfig::opus, 192, 5.0, 0, 1}, p).codec.redundancy, 0);
}

TEST(DegradedVerdict, FivePercentConcealedStartsItAndTwoCalmUpdatesInARowEndIt)
{
    DegradedVerdict verdict;
    // 6 starts the verdict and the first 1 is one calm update. 3 is too low to start it but not
    // calm either, so the count begins again, and the last two values end it.
    const double percents[] = {6, 1, 3, 1, 1};
    const bool expected[] = {true, true, true, true, false};
    for (int i = 0; i < 5; ++i)
    {
        verdict.update(i + 1, percents[i], true);
        EXPECT_EQ(verdict.degraded(), expected[i]) << "update " << i;
    }
    // The same period again is not a new look.
    verdict.update(6, 9, true);
    verdict.update(6, 0, true);
    EXPECT_TRUE(verdict.degraded());
    // A false last argument ends the verdict at once, without two calm updates and even within the
    // same period.
    verdict.update(6, 0, false);
    EXPECT_FALSE(verdict.degraded());
}

TEST(RoundTripSummary, TheBaseIsTheTenthPercentileOfTheLatest128AndThePeakOfAll)
{
    std::deque<RoundTrip> history;
    for (int i = 1; i <= 10; ++i)
        history.push_back({i * 1000, i * 10.0});
    // With ten values the index is floor(9 × 0.1) = 0, so the base is the smallest one, 10.
    RoundTripSummary s = RoundTripSummary::of(history);
    EXPECT_DOUBLE_EQ(s.baseMs, 10.0);
    EXPECT_DOUBLE_EQ(s.peakMs, 100.0);

    // 300 round trips: the first 172 (the largest ones) fall out of the ring of 128.
    history.clear();
    // The values fall from 300 to 1. The peak of 300 lies outside the latest 128 and must still be
    // found.
    for (int i = 0; i < 300; ++i)
        history.push_back({i * 1000, 300.0 - i});
    s = RoundTripSummary::of(history);
    EXPECT_DOUBLE_EQ(s.peakMs, 300.0);
    // Kept: 128 values 1..128; index floor(127 × 0.1) = 12 holds 13.
    EXPECT_DOUBLE_EQ(s.baseMs, 13.0);
    EXPECT_DOUBLE_EQ(RoundTripSummary::of({}).baseMs, 0.0);
}
