#include "remotehelp/lib/RtcLog.h"
#include "remotehelp/lib/TransportLog.h"

#include <gtest/gtest.h>

using namespace norvex::veyra;
using namespace norvex::veyra::help;

namespace
{

/** A forwarder on a clock the test moves, collecting what reaches the sink. */
struct Rig
{
    double now = 100.0;
    std::vector<std::string> out;
    TransportLog log{[this] { return now; }};

    Rig()
    {
        log.setSink([this](const std::string& l) { out.push_back(l); });
    }
};

} // namespace

TEST(TransportLogMasking, AddressesBecomeOneMarker)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"to 192.168.1.20:3478 now", "to <ip> now"},
        {"from [2001:db8::1]:5000 ok", "from <ip> ok"},
        {"version 1.2.3.4", "version <ip>"},
        {"fe80::1 stays", "fe80::1 stays"},
        {"2001:db8:0:1::5 goes", "<ip> goes"},
        {"no address", "no address"},
        // Where an address begins and ends: whole words of digit groups, the port only when it ends one.
        {"a1.2.3.4 b", "a1.2.3.4 b"},
        {"1.2.3.4:80x", "<ip>:80x"},
        {"1234.5.6.7.8", "1234.<ip>"},
        {"1.2.3.4567", "1.2.3.4567"},
        {"at 1.2.3.4:5:6:7 end", "at <ip>:6:7 end"},
        {"12345:1:2:3", "1<ip>"},
        {"[fe80::1%eth0]", "[fe80::1%eth0]"},
        {"::1:2:3", "<ip>"},
        {"a:b:c:d:e:f:0:1:2", "<ip>"},
        {"\u00e91.2.3.4", "\u00e9<ip>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(maskAddresses(c.in), c.out) << c.in;
}

TEST(TransportLogForwarder, RepeatsWithinFiveSecondsFoldIntoTheNextShownLine)
{
    Rig rig;
    rig.log.write(maskAddresses("rtc info: send to 10.0.0.1:1000"));
    rig.now += 1.0;
    rig.log.write(maskAddresses("rtc info: send to 10.0.0.2:2000"));
    EXPECT_EQ(rig.out.size(), 1u);
    rig.now += 5.0;
    rig.log.write(maskAddresses("rtc info: send to 10.0.0.3:3000"));
    ASSERT_EQ(rig.out.size(), 2u);
    EXPECT_EQ(rig.out[1], "rtc info: send to <ip> (1 more times since the last line)");
}

TEST(TransportLogForwarder, SixtyLinesPassPerWindowAndTheRestAreCounted)
{
    Rig rig;
    for (int i = 0; i < 61; ++i)
        rig.log.write("line " + std::to_string(i));
    EXPECT_EQ(rig.out.size(), 60u);
    // A held-back line was never shown, so it is not folded: within 5 s in a full window it is held again.
    rig.now += 1.0;
    rig.log.write("line 60");
    EXPECT_EQ(rig.out.size(), 60u);
    rig.now += 10.0;
    rig.log.write("after");
    ASSERT_EQ(rig.out.size(), 62u);
    EXPECT_EQ(rig.out[60], "log: 2 more lines held back (too many in a short time)");
    EXPECT_EQ(rig.out[61], "after");
}

TEST(TransportLogForwarder, FlushGivesRepeatNotesInTextOrderThenTheHeldBackNote)
{
    Rig rig;
    for (int i = 0; i < 60; ++i)
        rig.log.write("l" + std::to_string(i));
    rig.log.write("l5");
    rig.log.write("l1");
    rig.log.write("l1");
    rig.log.write("extra");
    rig.out.clear();
    rig.log.flush();
    ASSERT_EQ(rig.out.size(), 3u);
    EXPECT_EQ(rig.out[0], "l1 (2 more times)");
    EXPECT_EQ(rig.out[1], "l5 (1 more times)");
    EXPECT_EQ(rig.out[2], "log: 1 more lines held back (too many in a short time)");
    rig.out.clear();
    rig.log.flush();
    EXPECT_TRUE(rig.out.empty());
}

TEST(TransportLogForwarder, TheMapOfDistinctLinesIsEmptiedAt256)
{
    Rig rig;
    rig.log.write("repeat");
    rig.log.write("repeat");
    for (int i = 0; i < 255; ++i)
    {
        rig.now += 0.01;
        rig.log.write("d" + std::to_string(i));
    }
    rig.out.clear();
    rig.log.write("next"); // 256 texts held: their repeat notes come first
    ASSERT_FALSE(rig.out.empty());
    EXPECT_EQ(rig.out[0], "repeat (1 more times)");
}

TEST(TransportLogForwarder, AnEmptySinkDropsLinesButCountingGoesOn)
{
    Rig rig;
    rig.log.setSink({});
    rig.log.write("a");
    rig.log.write("a");
    rig.log.setSink([&](const std::string& l) { rig.out.push_back(l); });
    rig.log.flush();
    ASSERT_EQ(rig.out.size(), 1u);
    EXPECT_EQ(rig.out[0], "a (1 more times)");
}

// Regression: ending the newer of two sessions silenced the layer's log for the older one.
TEST(TransportLogging, LayerLinesArriveLabelledAndMaskedAtTheForwarderAttachedLast)
{
    std::vector<std::string> first, second;
    const auto a = std::make_shared<TransportLog>(), b = std::make_shared<TransportLog>();
    a->setSink([&](const std::string& l) { first.push_back(l); });
    b->setSink([&](const std::string& l) { second.push_back(l); });
    TransportLog::attach(a);
    rtc::log(rtc::LogLevel::warning, "no route to 172.16.0.9:443 first");
    rtc::log(rtc::LogLevel::debug, "never passed on");
    rtc::log(rtc::LogLevel::fatal, "fatal one");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0], "rtc warn: no route to <ip> first");
    EXPECT_EQ(first[1], "rtc error: fatal one");
    TransportLog::attach(b);
    rtc::log(rtc::LogLevel::info, "second");
    EXPECT_EQ(second, std::vector<std::string>{"rtc info: second"});
    EXPECT_EQ(first.size(), 2u);
    TransportLog::detach(b.get());
    rtc::log(rtc::LogLevel::info, "back to the first");
    EXPECT_EQ(first.back(), "rtc info: back to the first") << "the older session keeps its log";
    TransportLog::detach(a.get());
    rtc::log(rtc::LogLevel::info, "dropped");
    EXPECT_EQ(second.size(), 1u);
    EXPECT_EQ(first.size(), 3u);
}
