/*
 * Tests the peer connection without a relay: two peers on one machine exchange messages, and
 * single peers are checked for what they report when no path exists. Callbacks arrive on other
 * threads, so the cases wait on recorded events before they look at results. One case destroys a
 * peer from within its own callback, and another replaces the offering side with a bare library
 * connection, so that it can open a channel the peer does not expect.
 */
#include "PeerRig.h"

#include <gtest/gtest.h>

#include <thread>

using namespace helptest;

namespace
{

// Makes test bytes that show misplaced data. i * 31 alone repeats every 256 bytes, so i >> 11 adds
// one more for each 2048: with seed 3, byte 0 is 3 and byte 2048 is 4. A block moved by 2048 bytes
// therefore no longer matches. Sums wrap at 256.
std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i * 31 + seed + (i >> 11));
    return v;
}

} // namespace

TEST(HelpPeer, HostCandidatesConnectAndBothChannelsCarryMessagesUpToTheLimit)
{
    PeerPair pair({}, true);
    ASSERT_TRUE(pair.waitOpen()) << pair.customerEvents.allLog() << pair.helperEvents.allLog();
    EXPECT_EQ(pair.customer->channelsOpen(), 2);
    EXPECT_EQ(pair.helper->channelsOpen(), 2);
    EXPECT_TRUE(pair.customerEvents.logHas("peer: local network only: host candidates, no servers"));

    const auto largest = pattern(Peer::maxMessageSize, 3);
    pair.customer->sendVideo(largest);
    // One byte over the limit is refused as a whole, not cut. The 10-byte message sent next must
    // then be the second one to arrive.
    EXPECT_FALSE(pair.customer->sendVideo(pattern(Peer::maxMessageSize + 1, 4)));
    pair.customer->sendVideo(pattern(10, 5));
    pair.helper->sendInput(pattern(Peer::maxMessageSize, 6));
    // The input channel carries data both ways, so each side sends a message of a different size
    // and seed on it.
    pair.customer->sendInput(pattern(41, 7));

    auto& h = pair.helperEvents;
    // Order holds within a channel but not between the two, so the wait asks for both the video
    // and the input messages.
    ASSERT_TRUE(h.waitFor([&] { return h.video.size() >= 2 && !h.input.empty(); }));
    EXPECT_EQ(h.video[0], largest);
    EXPECT_EQ(h.video[1], pattern(10, 5));
    EXPECT_EQ(h.input[0], pattern(41, 7));
    auto& c = pair.customerEvents;
    ASSERT_TRUE(c.waitFor([&] { return !c.input.empty(); }));
    EXPECT_EQ(c.input[0], pattern(Peer::maxMessageSize, 6));
    // Two channels opened, yet the open callback ran once: it reports the connection as a whole.
    EXPECT_EQ(c.opened, 1);
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        EXPECT_TRUE(c.failures.empty());
    }
    EXPECT_NE(pair.customer->statusLine().find("channels open 2 of 2, local network only"), std::string::npos)
        << pair.customer->statusLine();
}

TEST(HelpPeer, CandidateSummaryCountsByTextInTextOrder)
{
    // The host/udp lines come first in this description but host/tcp leads the summary, because
    // entries are sorted by their text. The IPv4 and IPv6 host lines share one count.
    const std::string sdp = "v=0\r\n"
                            "a=candidate:1 1 UDP 2015363327 192.0.2.2 46677 typ host\r\n"
                            "a=candidate:3 1 UDP 5 198.51.100.1 50000 typ relay raddr 0.0.0.0 rport 0\r\n"
                            "a=candidate:2 1 UDP 2015363583 fd00::2 33674 typ host\r\n"
                            "a=candidate:4 1 TCP 1 192.0.2.2 9 typ host tcptype active\r\n";
    EXPECT_EQ(Peer::candidateSummary(sdp), "1 host/tcp, 2 host/udp, 1 relay/udp");
    EXPECT_EQ(Peer::candidateSummary("v=0\r\ns=-\r\n"), "none");
    // Text that can't be parsed is told apart from a valid description without candidates, which
    // gives "none".
    EXPECT_EQ(Peer::candidateSummary("not a description"), "unreadable");
}

TEST(HelpPeer, StunOnlyServersRunRelayOnlyWithoutAServerAndStillDeliverTheDescription)
{
    PeerEvents events;
    // A STUN server can't relay, and names under .invalid never resolve. With local network mode
    // off, no method is left, which is why the status below reads "1 of 0".
    IceServer stun{{"stun:stun.invalid:3478"}, "", ""};
    Peer peer(true, {stun}, events.callbacks(), 0, 0, false);
    ASSERT_TRUE(events.waitFor([&] { return !events.descriptions.empty(); })) << events.allLog();
    EXPECT_TRUE(events.logHas("peer: local description complete, candidates: none"));
    EXPECT_FALSE(events.logHas("trying the next one"));
    EXPECT_FALSE(events.logHas("relay method 1"));
    const std::string status = peer.statusLine();
    // Compares only the end of the status line, so the text before it may change freely.
    EXPECT_EQ(status.substr(status.size() - std::string(", relay method 1 of 0").size()),
              ", relay method 1 of 0")
        << status;
    EXPECT_EQ(peer.offeredPath(), "relay 0, other 0");
    EXPECT_FALSE(peer.sendVideo({1, 2, 3})); // no channel is open
    EXPECT_EQ(peer.videoBuffered(), 0u);
}

TEST(HelpPeer, DestroyingThePeerInsideItsOwnCallbackDoesNotWaitForThatCallback)
{
    // Declared before the pair, so it outlives the callback that writes to it.
    std::atomic<bool> destroyed{false};
    PeerPair pair({}, true,
                  [&](PeerPair& p)
                  {
                      p.customerEvents.openHook = [&]
                      {
                          // The destructor runs on the thread that is still inside the callback.
                          // If it waited for running callbacks to finish, it would wait for itself
                          // and never return.
                          p.customer.reset(); // inside the customer Peer's own open callback
                          // Reached only when the reset has returned, so the flag proves that the
                          // destructor did not block.
                          destroyed = true;
                          p.customerEvents.add([] {});
                      };
                  });
    ASSERT_TRUE(pair.customerEvents.waitFor([&] { return destroyed.load(); }))
        << pair.customerEvents.allLog();
    // The helper learns that the other side went away.
    ASSERT_TRUE(pair.helperEvents.waitFor([&] { return !pair.helperEvents.failures.empty(); }));
}

TEST(HelpPeer, AChannelOfAnyOtherNameIsNeverKept)
{
    using namespace norvex::veyra::rtc;
    PeerEvents helperEvents;
    std::mutex m;
    std::condition_variable cv;
    std::string offer;
    auto pc = std::make_shared<PeerConnection>(Configuration{});
    pc->onGatheringStateChange(
        [&](PeerConnection::GatheringState s)
        {
            // The callback runs for every change of state. Only at complete does the description
            // hold all candidates, and no later candidates are passed on in this test.
            if (s != PeerConnection::GatheringState::complete)
                return;
            // The callback comes from the library's thread while the test waits for the offer on
            // its own.
            std::lock_guard<std::mutex> lock(m);
            offer = pc->localDescription()->generateSdp();
            cv.notify_all();
        });
    // The unexpected channel is created ahead of the two known ones, so a peer that simply took
    // the first channels offered would fail here.
    auto other = pc->createDataChannel("other");
    auto video = pc->createDataChannel("video");
    auto input = pc->createDataChannel("input");
    // Starts the gathering, so it comes after the callback is registered and the channels exist;
    // the offer then includes them.
    pc->setLocalDescription(Description::Type::offer);
    {
        std::unique_lock<std::mutex> lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(30), [&] { return !offer.empty(); }));
    }
    // The false makes this the answering side: it produces its description only after it gets the
    // offer, and the callback hands that answer straight back to the bare connection.
    Peer helper(
        false, {},
        helperEvents.callbacks([&](const std::string& answer)
                               { pc->setRemoteDescription(Description(answer, Description::Type::answer)); }),
        0, 0, true);
    helper.setRemote(offer);
    ASSERT_TRUE(helperEvents.waitFor([&] { return helperEvents.opened > 0; })) << helperEvents.allLog();
    // The offering side's channels open on its own thread, which tells the helper's events nothing: look
    // at them until they are open.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!(other->isOpen() && video->isOpen() && input->isOpen()) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(other->isOpen() && video->isOpen() && input->isOpen());
    const std::byte marker[3] = {std::byte{1}, std::byte{2}, std::byte{3}};
    // Each channel sends a different length, 3, 2 and 1 bytes, so the sizes checked below tell
    // which channel a message came from.
    other->send(marker, 3);
    video->send(marker, 2);
    ASSERT_TRUE(helperEvents.waitFor([&] { return !helperEvents.video.empty(); }));
    // Messages on one association arrive in order per stream only; give the other stream's message a
    // message of its own on "input" to wait for, sent after it.
    input->send(marker, 1);
    ASSERT_TRUE(helperEvents.waitFor([&] { return !helperEvents.input.empty(); }));
    EXPECT_EQ(helperEvents.video.size(), 1u);
    EXPECT_EQ(helperEvents.video[0].size(), 2u);
    EXPECT_EQ(helperEvents.input.size(), 1u);
    EXPECT_EQ(helperEvents.input[0].size(), 1u);
    EXPECT_EQ(helperEvents.opened, 1);
    // Three channels are open on the offering side but only two count here, as "other" was not
    // kept.
    EXPECT_EQ(helper.channelsOpen(), 2);
    pc->close();
}
