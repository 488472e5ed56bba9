/*
 * Checks the help session's text layer without a network: building and reading JSON messages,
 * tracking the session's time limit, turning end reasons into detail numbers and user texts, and
 * passing received text to a handler. Most cases call plain functions and compare exact results,
 * so the wording and member order of the messages are part of what is fixed here. The limit cases
 * apply several messages to one object, and each check builds on the state the earlier messages
 * left. The channel case uses a small subclass that lets the test play the receiving side.
 */
#include "remotehelp/lib/HelpChannel.h"
#include "remotehelp/lib/HelpMessages.h"

#include <gtest/gtest.h>

using namespace norvex::veyra;
using namespace norvex::veyra::help;

TEST(HelpMessages, OutgoingMessagesCarryTheirTypeAndTextMembers)
{
    EXPECT_EQ(message("helpOpen"), R"({"type":"helpOpen"})");
    // The inner blank survives and the newline goes. Members come out in alphabetical order, so
    // "code" stands before "type".
    EXPECT_EQ(message("helpJoin", {{"code", trim(" 123 456\n")}}), R"({"code":"123 456","type":"helpJoin"})");
    // No trimming happens inside message(): the blank and the tab stay, so a caller that wants
    // clean text has to trim it first.
    EXPECT_EQ(message("mirrorStart", {{"device", " dev\t"}}), R"({"device":" dev\t","type":"mirrorStart"})");
    EXPECT_EQ(message("helpEnd", {{"reason", "not_same_network"}}),
              R"({"reason":"not_same_network","type":"helpEnd"})");
    EXPECT_EQ(busyDecline(), R"({"busy":true,"type":"helpDecline"})");
    const auto sig = json::Value::parse(signal("offer", "v=0\r\na=x\r\n"));
    EXPECT_EQ(text(sig, "type"), "helpSig");
    EXPECT_EQ(text(sig.get("data"), "kind"), "offer");
    EXPECT_EQ(text(sig.get("data"), "sdp"), "v=0\r\na=x\r\n");
}

TEST(HelpMessages, TrimRemovesOnlyBlanksAtBothEnds)
{
    EXPECT_EQ(trim(" \t\r\n"), "");
    EXPECT_EQ(trim(""), "");
    EXPECT_EQ(trim(" a b\r\n"), "a b");
    // A vertical tab does not count as a blank here and stays at both ends.
    EXPECT_EQ(trim("\va\v"), "\va\v");
}

TEST(HelpMessages, TextReadsOnlyTextMembers)
{
    const auto v = json::Value::parse(R"({"a":"x","b":3,"c":null})");
    EXPECT_EQ(text(v, "a"), "x");
    EXPECT_EQ(text(v, "b"), "");
    EXPECT_EQ(text(v, "missing"), "");
    // An array has no members, yet reading one by name gives empty text rather than an error.
    EXPECT_EQ(text(json::Value::parse("[1]"), "a"), "");
}

TEST(HelpLimit, AcceptedWithoutLimitSetsZeroAndExtendedWithoutLimitKeepsItButClearsTheWarning)
{
    Limit l;
    // Fractions are cut, not rounded: 1800.9 becomes 1800.
    l.apply("accepted", json::Value::parse(R"({"limit":1800.9})"), 0);
    EXPECT_EQ(l.limit, 1800);
    EXPECT_EQ(l.apply("limit", json::Value::parse(R"({"limit":1900,"seconds":120})"), 5000),
              "help: the service says the session ends in 120 s");
    EXPECT_TRUE(l.warned);
    EXPECT_EQ(l.limit, 1900);
    EXPECT_EQ(l.warnSeconds, 120);
    EXPECT_EQ(l.warnedAt, 5000);
    // The clock is in milliseconds and the warning in seconds: 30500 ms after the warning, 89.5 of
    // 120 s remain, reported as 90.
    EXPECT_EQ(l.secondsLeft(5000 + 30500), 90);
    // Past the end the result stops at 0 and does not go negative.
    EXPECT_EQ(l.secondsLeft(5000 + 200000), 0);
    EXPECT_EQ(l.apply("extended", json::Value::parse(R"({})"), 6000), "help: the session was extended");
    EXPECT_FALSE(l.warned);
    EXPECT_EQ(l.limit, 1900);
    l.apply("accepted", json::Value::parse(R"({})"), 0);
    EXPECT_EQ(l.limit, 0);
}

TEST(HelpLimit, NumbersOutsideTheIntRangeReadAsMissing)
{
    // Regression: cutting 1e300 to int is undefined behaviour; it must read as 0.
    Limit l;
    l.apply("accepted", json::Value::parse(R"({"limit":1e300})"), 0);
    EXPECT_EQ(l.limit, 0);
    // A number written as text is not converted, so "60" reads as missing and gives 0.
    l.apply("limit", json::Value::parse(R"({"seconds":"60"})"), 0);
    EXPECT_EQ(l.warnSeconds, 0);
}

TEST(HelpEndDetail, EndedReasonsByside)
{
    struct Case
    {
        const char* reason;
        int customer;
        int helper;
    };
    // Only "busy" and "declined" differ by side, 2 for the customer and 3 for the helper. Unknown
    // and empty reasons fall back to 2 on both.
    const Case cases[] = {{"not_same_network", 13, 13},
                          {"local_network_blocked", 14, 14},
                          {"busy", 2, 3},
                          {"declined", 2, 3},
                          {"limit", 11, 11},
                          {"revoked", 12, 12},
                          {"whatever", 2, 2},
                          {"", 2, 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(endedDetail(c.reason, false), c.customer) << c.reason;
        EXPECT_EQ(endedDetail(c.reason, true), c.helper) << c.reason;
    }
    // The same word gives 11 through endedDetail, so the two functions are not interchangeable.
    EXPECT_EQ(reasonDetail("limit"), 0);
}

TEST(HelpEndDetail, LocalNetworkTexts)
{
    // rfind with position 0 can match only at the start, so a result of 0 means the text begins
    // with these words.
    EXPECT_EQ(
        localNetworkText(14, true, "Ann").rfind("Allow this app to find devices on your local network", 0),
        0u);
    EXPECT_EQ(localNetworkText(14, false, ""),
              "The other device could not use the local network. On that device, "
              "allow the app under Privacy & Security > Local Network.");
    // A given name takes the place of "The other device" in the sentence.
    EXPECT_EQ(localNetworkText(14, false, "Ann's Mac").rfind("Ann's Mac could not use", 0), 0u);
    EXPECT_EQ(localNetworkText(13, false, "").rfind("Mirror works between devices on the same network.", 0),
              0u);
    EXPECT_EQ(localNetworkText(9, true, "x"), "");
}

namespace
{
// Makes deliver callable from the test, so text can be handed in as if it had been received; send
// discards its text and reports success.
struct TestChannel : Channel
{
    bool send(const std::string&) override { return true; }
    using Channel::deliver;
};
} // namespace

TEST(HelpChannel, OneHandlerAtATimeAndAnEmptyOneDropsMessages)
{
    TestChannel channel;
    std::string first, second;
    // With no handler set the text is lost, not queued: the handler set next sees only "a".
    channel.deliver("dropped");
    channel.setHandler([&](const std::string& t) { first += t; });
    channel.deliver("a");
    channel.setHandler([&](const std::string& t) { second += t; });
    channel.deliver("b");
    channel.setHandler({});
    channel.deliver("c");
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "b");
}
