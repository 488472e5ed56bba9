/*
 * Checks how the service's JSON becomes a list of IceServer entries, which relay methods are
 * picked from those entries and in what order, and how both are described in words. The tests feed
 * literal JSON through parse(), pass the entries to relayMethods() or serversForMethod(), and
 * mostly compare the short describeServer() text, such as "udp 3478". No connection is made, so
 * the host names need not exist.
 */
#include "remotehelp/lib/IceServers.h"

#include <gtest/gtest.h>

using namespace norvex::veyra;
using namespace norvex::veyra::help;
using Relay = rtc::IceServer::RelayType;

namespace
{
std::vector<IceServer> parse(const char* text)
{
    // Text that is not JSON takes this path too and has to come out as an empty list, not as an
    // exception.
    return parseIceServers(json::Value::parse(text));
}
} // namespace

TEST(IceServerList, ASingleObjectIsOneEntryWithOneUdpRelay)
{
    // Both short forms are used at once: iceServers is an object instead of an array, and urls is
    // a text instead of a list.
    const auto servers =
        parse(R"({"iceServers":{"urls":"turn:relay.example:3478","username":"u","credential":"c"}})");
    ASSERT_EQ(servers.size(), 1u);
    const auto methods = relayMethods(servers);
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].hostname, "relay.example");
    EXPECT_EQ(methods[0].port, 3478);
    // A turn: URL without a transport parameter counts as UDP.
    EXPECT_EQ(methods[0].relayType, Relay::turnUdp);
    EXPECT_EQ(methods[0].type, rtc::IceServer::Type::turn);
    EXPECT_EQ(methods[0].username, "u");
    EXPECT_EQ(methods[0].password, "c");
}

TEST(IceServerList, ABareArrayIsTheList)
{
    // Of the four elements the number and the bare text are skipped, which leaves 2 entries. An
    // object without iceServers gives none.
    EXPECT_EQ(parse(R"([{"urls":"turn:a"},{"urls":["turn:b"]},3,"x"])").size(), 2u);
    EXPECT_TRUE(parse(R"({"type":"help"})").empty());
    EXPECT_TRUE(parse("not json").empty());
}

TEST(IceServerList, UrlCountAndLengthLimits)
{
    // Makes one entry with n URLs of exactly the given length: "turn:" takes 5 bytes and the h's
    // fill the rest, so length must be at least 5.
    const auto urls = [](int n, size_t length)
    {
        std::string list;
        for (int i = 0; i < n; ++i)
            list += std::string(i ? "," : "") + "\"turn:" + std::string(length - 5, 'h') + "\"";
        return std::string(R"({"iceServers":[{"urls":[)") + list + "]}]}";
    };
    // 15 URLs are accepted; with 16 the entry disappears altogether instead of being cut to the
    // first 15.
    EXPECT_EQ(parse(urls(15, 20).c_str()).size(), 1u);
    EXPECT_TRUE(parse(urls(16, 20).c_str()).empty());
    // An array element of 300 bytes is skipped, one of 299 kept; a single text of 300 is taken.
    EXPECT_TRUE(parse(urls(1, 300).c_str()).empty());
    EXPECT_EQ(parse(urls(1, 299).c_str()).size(), 1u);
    // "turn:" and 295 h's make 300 bytes, the length that was refused as an array element above.
    const std::string single = R"({"iceServers":{"urls":"turn:)" + std::string(295, 'h') + "\"}}";
    EXPECT_EQ(parse(single.c_str()).size(), 1u);
    // Credentials that are not texts read empty; entries without URLs are dropped.
    const auto s =
        parse(R"({"iceServers":[{"urls":"turn:a","username":5,"credential":null},{"urls":7},{}]})");
    // Only the first of the three entries has a usable URL; 7 is not a text and {} has no urls at
    // all.
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].username, "");
}

TEST(RelayMethods, OneEntryGivesUdpFirstThenTlsPreferringPort443)
{
    const auto servers =
        parse(R"({"iceServers":[{"urls":["turn:r.example:3478","turn:r.example:3478?transport=tcp",
        "turns:r.example:5349","turns:r.example:443"],"username":"u","credential":"p"}]})");
    // Four URLs shrink to two methods. UDP leads, 443 beats 5349 although it is listed later, and
    // plain TCP is left out because TLS is there.
    const auto methods = relayMethods(servers);
    ASSERT_EQ(methods.size(), 2u);
    EXPECT_EQ(describeServer(methods[0]), "udp 3478");
    EXPECT_EQ(describeServer(methods[1]), "tls 443");
    // This description counts the URLs as parsed, not the methods chosen, so the unused TCP and
    // second TLS URL still appear.
    EXPECT_EQ(describeIceServers(servers), "0 stun, 1 turn udp, 1 turn tcp, 2 turns");
}

TEST(RelayMethods, TcpStandsInWhenThereIsNoTls)
{
    // Without a port in the URL, the default is 3478 for TCP and, in the case below, 5349 for TLS.
    const auto methods = relayMethods(parse(R"({"iceServers":[{"urls":["turn:r?transport=tcp"]}]})"));
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(describeServer(methods[0]), "tcp 3478");
    const auto tls = relayMethods(parse(R"({"iceServers":[{"urls":["turns:r","turn:r?transport=tls"]}]})"));
    ASSERT_EQ(tls.size(), 1u);
    EXPECT_EQ(describeServer(tls[0]), "tls 5349");
}

TEST(RelayMethods, EntriesFollowEachOtherAndTheIndexWraps)
{
    const auto servers = parse(R"({"iceServers":[{"urls":["turn:a:1000","turns:a:1001"]},
        {"urls":["turn:b:2000","turns:b:2001"]}]})");
    // Each entry gives its UDP and then its TLS method before the next entry's turn, so 2 entries
    // make 4 methods.
    EXPECT_EQ(relayMethodCount(servers), 4u);
    const char* expected[] = {"udp 1000", "tls 1001", "udp 2000", "tls 2001"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(describeServer(serversForMethod(servers, i).at(0)), expected[i]);
    const auto two = parse(R"({"iceServers":[{"urls":["turn:a:1000","turns:a:1001"]}]})");
    // Two methods and index 5 give 5 % 2 = 1, the TLS one. A caller can keep raising the index
    // with each attempt.
    EXPECT_EQ(describeServer(serversForMethod(two, 5).at(0)), "tls 1001");
}

TEST(RelayMethods, StunOnlyAndUnreadableUrlsGiveNoRelay)
{
    const auto stun = parse(R"({"iceServers":[{"urls":["stun:s:3478","stun:t"]}]})");
    EXPECT_TRUE(relayMethods(stun).empty());
    // With no methods there is nothing to wrap the index around, so the result must be an empty
    // list.
    EXPECT_TRUE(serversForMethod(stun, 0).empty());
    EXPECT_EQ(describeIceServers(stun), "2 stun, 0 turn udp, 0 turn tcp, 0 turns");
    // Regression: a list of STUN servers alone passed as "has servers", so a session built a relay-only
    // peer that could never connect instead of ending with "no peer".
    EXPECT_FALSE(stun.empty());
    EXPECT_FALSE(hasRelayMethod(stun));
    EXPECT_TRUE(hasRelayMethod(parse(R"({"iceServers":[{"urls":["stun:s","turn:t"]}]})")));
    // Rejected URLs are skipped while the others of the entry still count; the scheme is case-sensitive.
    const auto mixed = parse(R"({"iceServers":[{"urls":["turn:","turn:h:99999","turn:h?transport=sctp",
        "TURN:h","turn:[::1]:3478","turn:h h"]}]})");
    // The rejected ones have no host, a port above 65535, an unsupported transport, an upper-case
    // scheme and a blank in the host. The bracketed IPv6 address is left, and its brackets are
    // removed.
    const auto methods = relayMethods(mixed);
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].hostname, "::1");
}

TEST(RelayMethods, TheEntrysCredentialsReplaceThoseInTheUrl)
{
    // The entry has no credentials of its own, so both end up empty: x and y are dropped, not used
    // as a fallback, while host and port are still read correctly behind the @.
    const auto methods = relayMethods(parse(R"({"iceServers":[{"urls":"turn:x:y@h:3479"}]})"));
    ASSERT_EQ(methods.size(), 1u);
    EXPECT_EQ(methods[0].hostname, "h");
    EXPECT_EQ(methods[0].port, 3479);
    EXPECT_EQ(methods[0].username, "");
    EXPECT_EQ(methods[0].password, "");
}

TEST(RelayMethods, DescriptionsNeverNameHostsOrSecrets)
{
    const auto servers = parse(R"({"iceServers":[{"urls":["turns:secret-host:443"],"username":"alice",
        "credential":"hunter2"}]})");
    // Joining both descriptions lets one search cover them. at(0) throws if no relay was found, so
    // the test cannot pass on an empty description.
    const std::string all = describeIceServers(servers) + describeServer(relayMethods(servers).at(0));
    for (const char* word : {"secret-host", "alice", "hunter2"})
        EXPECT_EQ(all.find(word), std::string::npos) << word;
}
