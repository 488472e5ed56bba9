/*
 * Checks the relay code's policy, report and address helpers directly, then drives a relay client
 * against a fake relay. RelayRig ties the two together: its hooks copy what the client reports
 * into vectors, which the tests read under the rig's lock. A client test usually sets the fake's
 * behaviour, calls configure, waits for joinedOnce, provokes one situation and compares the
 * recorded results. Since reports come in while the test body runs, the tests poll for a condition
 * instead of assuming it. Several of them send one known good packet last, so that its arrival
 * marks the point where the earlier ones have been handled.
 */
#include "FakeRelay.h"
#include "Recorder.h"
#include "UdpForwarder.h"

#include "jamroom/lib/relay/RelayClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <random>
#include <set>

using namespace norvex::veyra;
using namespace std::chrono_literals;

namespace
{

// Gives a repeatable key per seed, with consecutive byte values from seed * 13, modulo 256. Seeds
// 1, 2 and 77, the ones used here, start at 13, 26 and 233 and so give three different keys.
std::array<uint8_t, 32> keyOf(uint8_t seed)
{
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(seed * 13 + i);
    return key;
}

// Consecutive bytes from the seed: tokenOf(9) runs from 9 to 69. The fake relay and credentials()
// both use seed 9, and the two have to stay equal for badTokenSeen to remain false.
std::array<uint8_t, 61> tokenOf(uint8_t seed)
{
    std::array<uint8_t, 61> token{};
    for (size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<uint8_t>(seed + i);
    return token;
}

/** A relay client with its hooks recorded, against a fake relay. */
struct RelayRig
{
    // The fake starts out with the key of seed 1, which is also the default of credentials(). A
    // test that configures another seed has to give the fake that key first, with addKey.
    FakeRelay fake{keyOf(1), tokenOf(9)};
    veyratest::Recorder recorder;
    // Guards the vectors below against the hooks that fill them. It is not recursive, so a test
    // must not call joinedOnce or mediaCount while it holds this lock. The recorder has a mutex of
    // its own.
    std::mutex lock;
    std::vector<std::vector<uint8_t>> media;
    std::vector<uint8_t> closes;
    std::vector<bool> links;
    std::vector<relay::Policy> policies;
    std::vector<std::vector<std::pair<uint8_t, uint32_t>>> maps;
    // Optional source of report entries. The sourceReports hook calls it with the lock held, so it
    // must not take the lock itself; left empty, it stands for no sources.
    std::function<std::vector<RelaySourceReport>()> reports;
    // Declared last so that it is destroyed first: the hooks capture this rig, and the vectors,
    // mutex and recorder they use have to outlive the client.
    std::unique_ptr<relay::Client> client;

    RelayRig()
    {
        relay::Hooks hooks;
        // Each entry is the type, byte9 and then the payload, so payload byte k sits at index k +
        // 2. The bytes are copied here, so the entry does not depend on the pointer after the hook
        // returns.
        hooks.onMedia = [this](uint8_t type, uint8_t byte9, uint8_t, const uint8_t* payload, size_t length)
        {
            std::vector<uint8_t> entry = {type, byte9};
            entry.insert(entry.end(), payload, payload + length);
            std::lock_guard guard(lock);
            media.push_back(entry);
        };
        hooks.onClose = [this](uint8_t code)
        {
            std::lock_guard guard(lock);
            closes.push_back(code);
        };
        hooks.onLinkUp = [this](bool up)
        {
            std::lock_guard guard(lock);
            links.push_back(up);
        };
        hooks.onPolicy = [this](const relay::Policy& p)
        {
            std::lock_guard guard(lock);
            policies.push_back(p);
        };
        hooks.onMemberMap = [this](const auto& map)
        {
            std::lock_guard guard(lock);
            maps.push_back(map);
        };
        hooks.sourceReports = [this]
        {
            std::lock_guard guard(lock);
            return reports ? reports() : std::vector<RelaySourceReport>{};
        };
        hooks.log = [this](const std::string& line) { recorder.line(line); };
        client = std::make_unique<relay::Client>(hooks);
    }

    relay::Credentials credentials(uint8_t keySeed = 1, bool withStream = true)
    {
        relay::Credentials c;
        c.relayAddress = fake.udpAddress();
        c.streamAddress = withStream ? fake.streamAddress() : "";
        c.token = tokenOf(9);
        c.relayKey = keyOf(keySeed);
        return c;
    }

    // Polls until the latest link report is up. Earlier reports do not count: after {true, false}
    // it waits for another true, which lets a test use it again after a lost link.
    bool joinedOnce()
    {
        return veyratest::eventually(
            [&]
            {
                std::lock_guard guard(lock);
                return !links.empty() && links.back();
            });
    }

    size_t mediaCount()
    {
        std::lock_guard guard(lock);
        return media.size();
    }
};

// Nine bytes: five fixed letters, then n with its lowest byte first, which is why callers pass 9
// as the length. For 5000 (0x1388) the last four are 0x88, 0x13, 0, 0. In a recorded media entry
// the lowest byte of n is at index 2 + 5.
std::vector<uint8_t> numbered(uint32_t n)
{
    std::vector<uint8_t> payload = {'m', 'e', 'd', 'i', 'a'};
    for (int i = 0; i < 4; ++i)
        payload.push_back(static_cast<uint8_t>(n >> (8 * i)));
    return payload;
}

} // namespace

TEST(RelayPolicy, EntriesAreReadByTypeAndLength)
{
    relay::Policy policy;
    // Each entry is a type, a length and that many value bytes, with numbers low byte first. So 1,
    // 2, 0x40, 0x01 is 0x0140 = 320, and 0xe8, 0x03 is 1000. The type-10 entry holds two groups of
    // an index and a 16-bit value: 2 with 30, and 20 with 40. The final entry announces two bytes
    // but only one follows.
    const std::vector<uint8_t> entries = {1,  2, 0x40, 0x01, 3, 1,  2,  6, 2, 0xe8, 0x03, 9, 2, 4, 7,
                                          10, 6, 2,    30,   0, 20, 40, 0, 3, 2,    9,    9, 7, 2, 0x10};
    relay::applyPolicyEntries(policy, entries.data(), entries.size());
    EXPECT_EQ(policy.bitrateCapKbps, 320);
    EXPECT_EQ(policy.redundancy, 2);
    EXPECT_EQ(policy.pingIntervalMs, 1000);
    EXPECT_EQ(policy.reasonCode, 4);
    EXPECT_EQ(policy.reasonMember, 7);
    EXPECT_EQ(policy.memberPlayoutMs[2], 30);
    EXPECT_EQ(policy.memberPlayoutMs[15], 0); // index 20 is ignored
    EXPECT_EQ(policy.playoutTargetMs, 0);     // a type-3 entry of length 2 is skipped
    EXPECT_EQ(policy.reportIntervalMs, 500);  // the last entry runs past the end
}

TEST(RelayReport, CarriesAtMostSixteenSourcesAndIsTwelveBytesWithNone)
{
    EXPECT_EQ(relay::buildReport(3, 1500.7, {}).size(), 12u);
    std::vector<RelaySourceReport> reports(20);
    // The fifth field grows with the index: 30 at index 15, 38 at index 19. The entries past the
    // sixteenth therefore hold larger values than those that may be sent.
    for (size_t i = 0; i < reports.size(); ++i)
        reports[i] = {static_cast<uint8_t>(i), 10, 2000, 30, static_cast<uint16_t>(i * 2), 7};
    const auto payload = relay::buildReport(3, 1500.7, reports);
    ASSERT_EQ(payload.size(), 12u + 14u * 16u);
    // Two bytes, low byte first. The fraction is cut off, not rounded: 1500.7 becomes 1500, not
    // 1501.
    EXPECT_EQ(payload[4] | payload[5] << 8, 1500);
    EXPECT_EQ(payload[8], 30); // the largest delay of the first sixteen
    EXPECT_EQ(payload[10], 16);
    // A second count, after sixteen records of 11 bytes that start at offset 11: 11 + 176 = 187.
    // Sixteen records of 3 bytes follow it, and 187 + 1 + 48 gives the 236 bytes checked above.
    // Without sources only the 11 leading bytes and this count remain, which makes 12.
    EXPECT_EQ(payload[11 + 11 * 16], 16);
}

TEST(RelayAddress, ResolvesBracketedIpv6AndRefusesATextWithoutPort)
{
    // Reused by all the calls, so each family check has to follow directly after the call it
    // belongs to.
    sockaddr_storage address{};
    socklen_t length = 0;
    EXPECT_TRUE(relay::resolveAddress("127.0.0.1:4000", SOCK_DGRAM, address, length));
    EXPECT_EQ(address.ss_family, AF_INET);
    EXPECT_TRUE(relay::resolveAddress("[::1]:4000", SOCK_DGRAM, address, length));
    EXPECT_EQ(address.ss_family, AF_INET6);
    EXPECT_FALSE(relay::resolveAddress("localhost", SOCK_DGRAM, address, length));
    EXPECT_FALSE(relay::resolveAddress("", SOCK_DGRAM, address, length));
}

TEST(RelayClient, JoinsOverUdpAndExchangesMediaThroughLossReorderingAndDuplicates)
{
    RelayRig rig;
    // The policy bytes are one entry of type 6 and length 2 with the value 100, the ping interval
    // expected below. They are set before configure so that the first WELCOME can already carry
    // them.
    rig.fake.setMember(3, 4, {6, 2, 100, 0});
    rig.client->configure(rig.credentials());
    ASSERT_TRUE(rig.joinedOnce());
    EXPECT_TRUE(rig.recorder.waitForLine("relay: joining (stream leg available)"));
    EXPECT_TRUE(rig.recorder.waitForLine("relay: welcome, member 3 of 4"));
    EXPECT_EQ(rig.client->memberIndex(), 3);
    EXPECT_EQ(rig.client->currentPath(), 1);
    EXPECT_FALSE(rig.fake.badTokenSeen());
    {
        std::lock_guard guard(rig.lock);
        ASSERT_FALSE(rig.policies.empty());
        EXPECT_EQ(rig.policies.back().pingIntervalMs, 100);
        EXPECT_EQ(rig.policies.back().version, 7u);
    }

    // The relay's packets back: 20 % lost, 5 % twice, up to 15 ms late, by a seeded trace.
    rig.fake.setFaults({.lossRate = 0.2, .duplicateRate = 0.05, .jitterMs = 15.0, .seed = 4242});
    rig.fake.setEchoMedia(true, 5);
    for (uint32_t n = 0; n < 300; ++n)
    {
        ASSERT_TRUE(rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(n).data(), 9));
        std::this_thread::sleep_for(1ms); // a stream's pace, so reordering stays within the replay window
    }
    // The trace is read only after the relay has counted all 300 packets; read earlier, it would
    // give too small an expected number.
    ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.count(relay::packet::mediaAll) == 300; }));
    size_t expected = 0, duplicated = 0;
    for (const auto& entry : rig.fake.trace())
        if (entry.type == relay::packet::mediaAll)
        {
            // A duplicated packet still adds one to expected, because the client has to deliver it
            // once. With 20 % loss, about 240 of the 300 remain.
            expected += entry.lost ? 0 : 1;
            duplicated += !entry.lost && entry.duplicated ? 1 : 0;
        }
    // Without at least one duplicate in the trace, the exact count below would say nothing about
    // the replay window.
    ASSERT_GT(duplicated, 0u);
    // A last packet without faults, behind everything still on its way: once it is in, all are.
    rig.fake.setFaults({});
    rig.fake.setEchoMedia(false);
    ASSERT_TRUE(veyratest::eventually([&] { return rig.fake.pending() == 0; }));
    rig.fake.send(relay::packet::mediaAll, 5, numbered(9999));
    // Waits for at least this many, not exactly: a surplus packet then fails the exact comparison
    // below at once instead of running into the time limit.
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() >= expected + 1; }));
    // Every packet that got through arrives once: duplicates are refused by the replay window.
    std::set<std::vector<uint8_t>> distinct;
    {
        std::lock_guard guard(rig.lock);
        EXPECT_EQ(rig.media.size(), expected + 1);
        // Takes off the closing packet 9999, which was sent after the fake had nothing pending.
        // What is left should be the echoes alone, each with byte9 5 and a payload of its own.
        rig.media.pop_back();
        for (const auto& m : rig.media)
        {
            EXPECT_EQ(m[0], relay::packet::mediaAll);
            EXPECT_EQ(m[1], 5);
            distinct.insert(m);
        }
    }
    EXPECT_EQ(distinct.size(), expected);
}

TEST(FakeRelay, TheSameSeedGivesTheSameArrivalTrace)
{
    std::vector<std::vector<FakeRelay::TraceEntry>> traces;
    for (int run = 0; run < 2; ++run)
    {
        RelayRig rig;
        rig.client->configure(rig.credentials());
        ASSERT_TRUE(rig.joinedOnce());
        rig.fake.setFaults({.lossRate = 0.3, .duplicateRate = 0.1, .jitterMs = 5.0, .seed = 77});
        rig.fake.setEchoMedia(true);
        for (uint32_t n = 0; n < 100; ++n)
            ASSERT_TRUE(rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(n).data(), 9));
        // No pacing or delivery to the client matters here: the comparison is of the fake's own
        // record of what it decided for each packet.
        ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.trace().size() == 100; }));
        traces.push_back(rig.fake.trace());
    }
    size_t lost = 0;
    for (size_t i = 0; i < 100; ++i)
    {
        EXPECT_EQ(traces[0][i].lost, traces[1][i].lost) << i;
        EXPECT_EQ(traces[0][i].duplicated, traces[1][i].duplicated) << i;
        EXPECT_EQ(traces[0][i].delayMs, traces[1][i].delayMs) << i;
        lost += traces[0][i].lost ? 1 : 0;
    }
    // Loss of 0.3 over 100 packets should take about 30. The bounds show that faults were really
    // applied, since two traces without any loss would also be equal.
    EXPECT_GT(lost, 10u);
    EXPECT_LT(lost, 50u);
}

TEST(RelayClient, ReplayedStrangeAndWrongKeyPacketsAreIgnored)
{
    RelayRig rig;
    rig.client->configure(rig.credentials());
    ASSERT_TRUE(rig.joinedOnce());
    // Keeps the sealed bytes so that the very same packet can be sent again. The wait after it
    // makes sure the original is accepted first and the copy is the one refused.
    const auto sealed = rig.fake.send(relay::packet::mediaAll, 2, numbered(1));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() == 1; }));
    rig.fake.replay(sealed);
    rig.fake.sendFromStranger(relay::packet::mediaAll, numbered(2));
    // Sealed under another relay key, cut short, or noise.
    const auto otherKeys = relay::derivePacketKeys(keyOf(77).data(), "r2c");
    // The 9-byte payload plus 27 bytes that the packet format adds around it. The packet is well
    // formed, so the key is what sets it apart from an acceptable one.
    std::vector<uint8_t> foreign(27 + 9);
    relay::buildDataPacket(otherKeys, foreign.data(), 0xC0FFEE01, 1000, relay::packet::mediaAll, 2, 0,
                           numbered(4).data(), 9);
    rig.fake.replay(foreign);
    rig.fake.replay(std::vector<uint8_t>(sealed.begin(), sealed.end() - 1));
    std::mt19937 random(5);
    // Few and short enough to fit the socket's receive buffer, so the packet after them is not dropped.
    for (int i = 0; i < 40; ++i)
    {
        // Lengths run from 0 to 599, so empty datagrams can occur, and the forty together stay
        // below 24,000 bytes.
        std::vector<uint8_t> noise(random() % 600);
        for (auto& b : noise)
            b = static_cast<uint8_t>(random());
        rig.fake.replay(noise);
    }
    // Sent behind all the bad packets. Exactly two media entries, the second with number 3, mean
    // that nothing in between was delivered and that the client still receives.
    rig.fake.send(relay::packet::mediaAll, 2, numbered(3));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() >= 2; }));
    std::lock_guard guard(rig.lock);
    ASSERT_EQ(rig.media.size(), 2u);
    EXPECT_EQ(rig.media[1][2 + 5], 3);
}

TEST(RelayClient, RenewalKeepsTheStreamAndTheOldKeysForLatePackets)
{
    RelayRig rig;
    rig.client->configure(rig.credentials(1));
    ASSERT_TRUE(rig.joinedOnce());
    // The relay keeps sealing with the first key until the renewed HELLO reaches it.
    rig.fake.addKey(keyOf(2));
    // Holding back the WELCOME keeps the client in the middle of its renewal, so that the media
    // below is sent in that state and not after it.
    rig.fake.setWelcome(false);
    rig.client->configure(rig.credentials(2));
    ASSERT_TRUE(rig.recorder.waitForLine("relay: renewing"));
    ASSERT_TRUE(rig.recorder.waitForLine("relay: no welcome for the renewed session yet"));
    // Media flows on during the renewal, sealed with the previous key, and late packets under the old key
    // still open.
    EXPECT_TRUE(rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(7).data(), 9));
    ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.count(relay::packet::mediaAll) == 1; }));
    rig.fake.setWelcome(true);
    // The first welcome line comes from the original join, so the renewal is complete at the
    // second.
    ASSERT_TRUE(veyratest::eventually([&] { return rig.recorder.linesWith("relay: welcome") >= 2; }));
    rig.fake.send(relay::packet::mediaAll, 1, numbered(8));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() == 1; }));
    EXPECT_TRUE(rig.client->isJoined());
    // The guard is declared after the rig and so is released before the rig is destroyed; hooks
    // that still run while the client shuts down can take the lock.
    std::lock_guard guard(rig.lock);
    EXPECT_EQ(rig.links, std::vector<bool>{true}); // the link never went down
}

TEST(RelayClient, FallsBackToTheStreamLegWhenUdpGetsNoAnswer)
{
    RelayRig rig;
    rig.fake.setIgnoreUdp(true);
    rig.client->configure(rig.credentials());
    ASSERT_TRUE(rig.recorder.waitForLine("relay: no answer over UDP, trying the stream leg"));
    ASSERT_TRUE(rig.joinedOnce());
    EXPECT_TRUE(rig.recorder.waitForLine("(stream leg)"));
    // Path 2 is the stream leg, where the join over UDP above gives 1.
    EXPECT_EQ(rig.client->currentPath(), 2);
    EXPECT_GE(rig.fake.hellosOverStream(), 1u);
    rig.fake.setEchoMedia(true, 1);
    ASSERT_TRUE(rig.client->sendMedia(relay::packet::mediaTo, 1, 0, numbered(5).data(), 9));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() == 1; }));
    // The echo has already come back, so the relay must have recorded the packet that caused it.
    // One record has to match in type, transport and destination together.
    const auto received = rig.fake.received();
    bool mediaOverStream = false;
    for (const auto& r : received)
        mediaOverStream =
            mediaOverStream || (r.type == relay::packet::mediaTo && r.overStream && r.byte9 == 1);
    EXPECT_TRUE(mediaOverStream);
}

TEST(RelayClient, CloseCodesStopTheSessionOrLeaveTheLinkUp)
{
    RelayRig rig;
    rig.client->configure(rig.credentials());
    ASSERT_TRUE(rig.joinedOnce());
    // The payload is the single code byte. Code 8 is passed to onClose but leaves the session
    // usable, while code 3 further down ends it.
    rig.fake.send(relay::packet::close, 0, {8});
    ASSERT_TRUE(veyratest::eventually(
        [&]
        {
            std::lock_guard guard(rig.lock);
            return rig.closes.size() == 1;
        }));
    EXPECT_TRUE(rig.client->isJoined());
    EXPECT_TRUE(rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(1).data(), 9));
    rig.fake.send(relay::packet::close, 0, {3});
    ASSERT_TRUE(veyratest::eventually(
        [&]
        {
            std::lock_guard guard(rig.lock);
            return rig.closes.size() == 2;
        }));
    // Read without another wait, so the test counts on the client having left the session by the
    // time onClose reports the code.
    EXPECT_FALSE(rig.client->isJoined());
    EXPECT_FALSE(rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(2).data(), 9));
    std::lock_guard guard(rig.lock);
    // One up and one down: code 8 caused no link report of its own.
    EXPECT_EQ(rig.links, (std::vector<bool>{true, false}));
}

TEST(RelayClient, ReportsReachTheRelayAndAWrongNonceWelcomeIsIgnored)
{
    RelayRig rig;
    // Set before configure, because the client may ask for reports as soon as it runs. Twenty
    // sources are offered, and the relay should see the sixteen that fit, 12 + 14 * 16 = 236
    // bytes.
    rig.reports = [] { return std::vector<RelaySourceReport>(20, RelaySourceReport{4, 1, 2, 3, 4, 5}); };
    rig.client->configure(rig.credentials());
    ASSERT_TRUE(rig.joinedOnce());
    ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.count(relay::packet::report) >= 1; }));
    for (const auto& r : rig.fake.received())
        if (r.type == relay::packet::report)
            EXPECT_EQ(r.payload.size(), 12u + 14u * 16u);
    ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.count(relay::packet::ping) >= 1; }));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.client->roundTripUs() > 0.0; }));

    // A WELCOME for another session is ignored even with a new number.
    rig.fake.sendWelcomeWithNonce(rig.fake.lastNonce() ^ 1);
    // The relay restarts its numbering while the client is asked to join again: old numbers are refused
    // until the WELCOME to this very session, which clears the window.
    rig.fake.setWelcome(false);
    rig.client->requestRejoin();
    ASSERT_TRUE(rig.recorder.waitForLine("relay: asked to join again"));
    // The nonce used below has to be the one of the rejoining session, so its HELLO must have
    // reached the relay before lastNonce is read.
    ASSERT_TRUE(rig.fake.waitFor([&] { return rig.fake.count(relay::packet::hello) >= 2; }));
    rig.fake.restartNumbering();
    // The order of these three sends is the test: number 1 comes before the matching WELCOME and
    // is refused, number 2 comes after it and is delivered.
    rig.fake.send(relay::packet::mediaAll, 1, numbered(1));
    rig.fake.sendWelcomeWithNonce(rig.fake.lastNonce());
    rig.fake.send(relay::packet::mediaAll, 1, numbered(2));
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() >= 1; }));
    // One line for the first join and one for the rejoin. Had the WELCOME with the altered nonce
    // been accepted, there would be a third.
    EXPECT_EQ(rig.recorder.linesWith("relay: welcome"), 2u);
    std::lock_guard guard(rig.lock);
    ASSERT_EQ(rig.media.size(), 1u);
    EXPECT_EQ(rig.media[0][2 + 5], 2);
}

TEST(RelayClient, UnansweredPingsMakeItJoinAgain)
{
    RelayRig rig;
    rig.client->configure(rig.credentials(1, false));
    ASSERT_TRUE(rig.joinedOnce());
    // Before the answers stop, so that no pause of this thread after it is counted as the client's wait.
    const auto start = std::chrono::steady_clock::now();
    rig.fake.setAnswerPings(false);
    // Other members' media keeps the link from falling silent; only the pings go unanswered.
    std::atomic<bool> done{false};
    std::thread media(
        [&]
        {
            for (uint32_t n = 0; !done.load(); ++n)
            {
                rig.fake.send(relay::packet::mediaAll, 1, numbered(n));
                std::this_thread::sleep_for(50ms);
            }
        });
    // The results are stored and asserted only after the thread is joined. A failing ASSERT
    // returns from the test, and destroying a std::thread that is still joinable ends the whole
    // program.
    const bool noticed = rig.recorder.waitForLine("relay: our pings are not answered, joining again");
    // The shortest correct wait is 2000 - 250 = 1750 ms, so the bound of 1700 ms leaves 50 ms to
    // spare.
    const auto waited = std::chrono::steady_clock::now() - start;
    const bool rejoined =
        veyratest::eventually([&] { return rig.recorder.linesWith("relay: welcome") >= 2; });
    done.store(true);
    media.join();
    ASSERT_TRUE(noticed);
    // The limit at the default 250 ms ping interval is 2 s from the last answer, which came at most one
    // interval before the start.
    EXPECT_GE(waited, 1700ms);
    EXPECT_TRUE(rejoined);
    EXPECT_TRUE(rig.client->isJoined());
}

// A real network between the client and its relay: datagrams lost both ways and late, then a link that
// dies for longer than the client's patience and comes back. The session keeps carrying media through
// the faults, notices the dead link and joins again once the relay can be heard.
TEST(RelayClient, ALossyLateLinkCarriesMediaAndADeadOneIsLeftAndJoinedAgain)
{
    RelayRig rig;
    const std::string relay = rig.fake.udpAddress();
    // The forwarder needs the relay's port alone, taken from behind the last colon. The client
    // gets the forwarder's near address instead of the relay's, and no stream address, so its
    // traffic has to cross this link.
    veyratest::UdpForwarder link(static_cast<uint16_t>(std::stoi(relay.substr(relay.rfind(':') + 1))));
    auto credentials = rig.credentials(1, false);
    credentials.relayAddress = link.nearAddress();
    rig.client->configure(credentials);
    ASSERT_TRUE(rig.joinedOnce());

    // Applied after the join, so the handshake itself is not exposed to loss. With a tenth lost
    // each way, 0.9 * 0.9 = 0.81 of the 200 echoes, about 162, should return; the 120 asked for
    // below leaves room for chance.
    link.setFaults({.lossRate = 0.1, .delayMs = 30, .seed = 99});
    rig.fake.setEchoMedia(true, 5);
    for (uint32_t n = 0; n < 200; ++n)
    {
        rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(n).data(), 9);
        std::this_thread::sleep_for(2ms);
    }
    // Lost one way or the other, about a fifth does not come back; the rest does.
    ASSERT_TRUE(veyratest::eventually([&] { return rig.mediaCount() >= 120; }));
    EXPECT_GT(link.lost(), 0u);
    EXPECT_TRUE(rig.client->isJoined()) << "a lossy, late link is not a lost one";

    link.setFaults({.dead = true});
    EXPECT_TRUE(veyratest::eventually(
        [&]
        {
            std::lock_guard guard(rig.lock);
            return !rig.links.empty() && !rig.links.back();
        },
        15000ms))
        << "the dead link was never noticed";
    EXPECT_FALSE(rig.client->isJoined());

    // Counted while the link is still dead, so that any welcome above this number belongs to the
    // new join.
    const size_t welcomes = rig.recorder.linesWith("relay: welcome");
    link.setFaults({});
    ASSERT_TRUE(
        veyratest::eventually([&] { return rig.recorder.linesWith("relay: welcome") > welcomes; }, 15000ms));
    ASSERT_TRUE(rig.joinedOnce());
    // Echoes from the lossy phase are already in the list, so the check is for growth from here.
    // Echoing is still switched on in the fake, and the packet has to make the full round trip.
    const size_t before = rig.mediaCount();
    rig.client->sendMedia(relay::packet::mediaAll, 0, 0, numbered(5000).data(), 9);
    EXPECT_TRUE(veyratest::eventually([&] { return rig.mediaCount() > before; }));
}
