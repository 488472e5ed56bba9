/*
 * Runs peers against a local TURN relay and checks that they connect through it over UDP, TCP and
 * TLS, or end in a defined state when they can't. Each case starts its relay first, because the
 * relay's ports go into the server URLs, then creates the peers and waits on their recorded events
 * with a time limit. The path taken is judged from log lines and the offered path, and the payload
 * from bytes compared at the other end. The TLS cases also change the process environment for as
 * long as they run.
 */
#include "PeerRig.h"
#include "TurnRelay.h"
#include "jamroom/lib/UdpForwarder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace helptest;

namespace
{

// Pairs the given URLs with the user and password the test relay accepts; cases that need a
// refused login build their IceServer themselves.
IceServer relay(const TurnRelay& turn, std::vector<std::string> urls)
{
    return IceServer{std::move(urls), TurnRelay::user, TurnRelay::password};
}

} // namespace

TEST(HelpPeerRelay, RelayOnlyOffersOnlyRelayCandidatesAndCarriesTheLargestMessage)
{
    TurnRelay turn;
    // The false turns off the local network mode, which leaves the relay as the only path.
    PeerPair pair({relay(turn, {turn.url("turn", turn.port)})}, false);
    ASSERT_TRUE(pair.waitOpen(60)) << pair.customerEvents.allLog() << pair.helperEvents.allLog();
    EXPECT_EQ(pair.customer->offeredPath(), "relay only");
    EXPECT_EQ(pair.helper->offeredPath(), "relay only");
    EXPECT_TRUE(pair.customerEvents.logHas("peer: relay method 1 of 1: udp " + std::to_string(turn.port)));
    EXPECT_TRUE(pair.customerEvents.logHas("selected pair local relay/udp, remote relay/udp"))
        << pair.customerEvents.allLog();

    // A message of exactly the size limit must pass whole. The byte pattern changes from one
    // position to the next, so shifted or missing bytes would show in the comparison.
    std::vector<uint8_t> largest(norvex::veyra::help::Peer::maxMessageSize);
    for (size_t i = 0; i < largest.size(); ++i)
        largest[i] = uint8_t(i * 13);
    pair.customer->sendVideo(largest);
    auto& h = pair.helperEvents;
    ASSERT_TRUE(h.waitFor([&] { return !h.video.empty(); }, 60));
    EXPECT_EQ(h.video[0], largest);
}

TEST(HelpPeerRelay, ADeadFirstMethodMovesOnToTheNext)
{
    TurnRelay turn;
    const HeldPort dead; // nothing answers on it, and no relay can start on it meanwhile
    // The order of the servers matters: the dead port has to be method 1, so that reaching the
    // live relay proves the move to method 2.
    PeerPair pair(
        {relay(turn, {turn.url("turn", dead.number())}), relay(turn, {turn.url("turn", turn.port)})}, false);
    // The time allowed covers giving up on the first method as well as connecting through the
    // second.
    ASSERT_TRUE(pair.waitOpen(90)) << pair.customerEvents.allLog();
    auto& c = pair.customerEvents;
    EXPECT_TRUE(c.logHas("peer: no relayed candidate on this method, trying the next one"));
    EXPECT_TRUE(c.logHas("peer: relay method 2 of 2: udp " + std::to_string(turn.port)));
    const std::string status = pair.customer->statusLine();
    EXPECT_NE(status.find(", relay method 2 of 2"), std::string::npos) << status;
    EXPECT_EQ(pair.customer->offeredPath(), "relay only");
}

TEST(HelpPeerRelay, WrongCredentialsGatherNoRelayAndTheDescriptionStillComes)
{
    TurnRelay turn;
    PeerEvents events;
    // The relay is reachable but the password is wrong, so no relayed candidate can be gathered.
    // The description must be delivered all the same, or whoever waits for it would hang.
    norvex::veyra::help::Peer peer(true, {IceServer{{turn.url("turn", turn.port)}, TurnRelay::user, "wrong"}},
                                   events.callbacks(), 0, 0, false);
    ASSERT_TRUE(events.waitFor([&] { return !events.descriptions.empty(); }, 60)) << events.allLog();
    EXPECT_TRUE(events.logHas("peer: local description complete, candidates: none"));
    EXPECT_EQ(peer.offeredPath(), "relay 0, other 0");
}

namespace
{

/** Points the system's certificate store at the test authority while it lives, then puts back what was
    there. (The relay's TLS context keeps the anchors it loaded, which is why the authority is shared.) */
struct TrustTestCa
{
    // Empty means the variable was not set at all, which differs from being set to empty text and
    // is restored differently.
    std::optional<std::string> before;

    TrustTestCa()
    {
        // The value is copied before setenv runs, because the pointer from getenv may not stay
        // valid once the variable changes.
        if (const char* old = std::getenv("SSL_CERT_FILE"))
            before = old;
        ::setenv("SSL_CERT_FILE", TestCa::shared().caFile.c_str(), 1);
    }
    ~TrustTestCa()
    {
        if (before)
            ::setenv("SSL_CERT_FILE", before->c_str(), 1);
        else
            ::unsetenv("SSL_CERT_FILE");
    }
};

} // namespace

TEST(HelpPeerRelay, RelayOverTcpConnectsRelayOnly)
{
    TurnRelay turn;
    PeerPair pair({relay(turn, {turn.url("turn", turn.port, "transport=tcp")})}, false);
    ASSERT_TRUE(pair.waitOpen(60)) << pair.customerEvents.allLog() << pair.helperEvents.allLog();
    EXPECT_TRUE(pair.customerEvents.logHas("peer: relay method 1 of 1: tcp " + std::to_string(turn.port)));
    // The first side's line is shown; the same line of the second side within 5 s is folded.
    EXPECT_TRUE(pair.helperEvents.logHas("rtc info: Using TURN server <ip> (TCP)"));
    EXPECT_EQ(pair.customer->offeredPath(), "relay only");
    std::vector<uint8_t> largest(norvex::veyra::help::Peer::maxMessageSize, 0x5A);
    // This time the data goes from the helper to the customer, on the input channel.
    pair.helper->sendInput(largest);
    auto& c = pair.customerEvents;
    ASSERT_TRUE(c.waitFor([&] { return !c.input.empty(); }, 60));
    EXPECT_EQ(c.input[0], largest);
}

TEST(HelpPeerRelay, RelayOverTlsChecksTheAddressAgainstTheCertificate)
{
    // Declared first so that it is destroyed last: the certificate setting stays in place until
    // the pair and the relay are gone.
    TrustTestCa trust;
    TurnRelay turn;
    PeerPair pair({relay(turn, {turn.url("turns", turn.tlsPort)})}, false);
    ASSERT_TRUE(pair.waitOpen(60)) << pair.customerEvents.allLog() << pair.helperEvents.allLog();
    EXPECT_TRUE(pair.customerEvents.logHas("peer: relay method 1 of 1: tls " + std::to_string(turn.tlsPort)));
    EXPECT_TRUE(pair.helperEvents.logHas("rtc info: Using TURN server <ip> (TLS)"));
    EXPECT_EQ(pair.helper->offeredPath(), "relay only");
}

TEST(HelpPeerRelay, RelayOverTlsRefusesAWrongHostName)
{
    TrustTestCa trust;
    TurnRelay turn;
    PeerEvents events;
    // "localhost" reaches the relay, but its certificate names relay.test and 127.0.0.1 only.
    norvex::veyra::help::Peer peer(true, {relay(turn, {"turns:localhost:" + std::to_string(turn.tlsPort)})},
                                   events.callbacks(), 0, 0, false);
    // A refused certificate ends the gathering instead of blocking it, so a description still
    // arrives, without candidates.
    ASSERT_TRUE(events.waitFor([&] { return !events.descriptions.empty(); }, 60)) << events.allLog();
    EXPECT_TRUE(events.logHas("rtc warn: TURN server certificate rejected")) << events.allLog();
    EXPECT_TRUE(events.logHas("peer: local description complete, candidates: none"));
}

// The customer's side reaches the relay over a real network of its own: datagrams lost both ways and
// late still carry every message whole (the channels resend), and a link that dies ends the connection
// with a failure instead of leaving it hanging.
TEST(HelpPeerRelay, ALossyLateLinkStillCarriesEveryMessageAndADeadOneFails)
{
    TurnRelay turn;
    veyratest::UdpForwarder link(static_cast<uint16_t>(turn.port));
    // The address is the forwarder's near end while the login is the relay's, so traffic to the
    // relay passes through the link whose faults the test controls.
    const IceServer throughLink{{"turn:" + link.nearAddress()}, TurnRelay::user, TurnRelay::password};
    std::optional<PeerPair> pair;
    pair.emplace(std::vector<IceServer>{throughLink}, false);
    ASSERT_TRUE(pair->waitOpen(60)) << pair->customerEvents.allLog();

    // Faults start only once the channels are open, so setting up the connection is not subject to
    // them. The fixed seed belongs to the loss settings.
    link.setFaults({.lossRate = 0.03, .delayMs = 30, .seed = 5});
    std::vector<std::vector<uint8_t>> sent;
    for (int m = 0; m < 20; ++m)
    {
        // Sizes run from 3000 to 4900 bytes and the first byte equals the message number, so a
        // swapped, cut or repeated message can't pass for another.
        std::vector<uint8_t> message(3000 + m * 100);
        for (size_t i = 0; i < message.size(); ++i)
            message[i] = uint8_t(i * 7 + m);
        ASSERT_TRUE(pair->customer->sendVideo(message));
        // Moved only after sending, since the send still needs the bytes.
        sent.push_back(std::move(message));
    }
    auto& h = pair->helperEvents;
    ASSERT_TRUE(h.waitFor([&] { return h.video.size() >= sent.size(); }, 90)) << h.video.size();
    {
        // Messages are recorded from another thread, so the list is compared under its lock.
        std::lock_guard<std::mutex> lock(h.mutex);
        EXPECT_EQ(h.video, sent) << "each message whole and in order";
    }
    // Makes sure datagrams really were dropped; without loss the delivery check above would prove
    // nothing about resending.
    EXPECT_GT(link.lost(), 0u);

    // From here nothing gets through, and the customer has to report a failure by itself within
    // the time limit.
    link.setFaults({.dead = true});
    auto& c = pair->customerEvents;
    EXPECT_TRUE(c.waitFor([&] { return !c.failures.empty(); }, 120)) << c.allLog();
}
