// How the room transport measures each member's link, follows the relay's send policy, reports to the
// relay and the log, and opens its own signalling WebSocket when it was given no channel.

#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/room/RoomTransport.h"
#include "jamroom/lib/signal/SignallingClient.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace norvex::veyra
{

namespace
{

// Microseconds, like the rest of the times here. With monitor passes 150 ms apart, the 100 ms
// interval lets every pass ping and 450 ms about every third.
constexpr int64_t fastPingPeriodUs = 6000000, fastPingUs = 100000, slowPingUs = 450000;
constexpr int64_t feedbackUs = 150000, historyUs = 30000000, statsUs = 10000000;

} // namespace

// The callbacks lead to the same two entry points a channel uses, so the rest of the transport
// need not know which one is in use.
void RoomTransport::makeSignallingClient()
{
    signalling = std::make_unique<SignallingClient>(
        config, joinTag,
        [this](TransportListener::Signalling state, const std::string& detail)
        { onSignallingState(state, detail); },
        [this](const json::Value& message) { onSignallingMessage(message); });
}

// One monitor pass over the snapshot: each member is ticked, changes of state go to the listener,
// then key requests, tempo and statistics follow once for the room. Runs without peerLock, which
// the statistics take themselves.
void RoomTransport::linkPass(const std::vector<std::pair<int, std::shared_ptr<Peer>>>& present, int64_t now,
                             bool joined)
{
    for (const auto& [slot, peer] : present)
    {
        peerTick(*peer, now, joined);
        const auto state = static_cast<LinkState>(peer->link.state.load());
        if (state == peer->reported)
            continue;
        // reported starts as closed, a state peerTick does not produce, so the first pass over a
        // new member always tells the listener; later passes do so only on a change.
        peer->reported = state;
        if (listener != nullptr)
        {
            std::lock_guard<std::mutex> guard(listenerLock);
            listener->onPeerLinkState(peer->id, slot, state);
        }
    }
    mediaKeys.requestRoomKey(now);
    broadcastTempo(now);
    // The first pass only sets the deadline, so the first statistics come 10 s later, when there
    // is something to count.
    if (nextStatsAt == 0)
        nextStatsAt = now + statsUs;
    if (now >= nextStatsAt)
    {
        // Counted from now rather than from the old deadline, so a long pause is followed by one
        // report and not by a burst.
        nextStatsAt = now + statsUs;
        if (config.log)
            for (const auto& [slot, peer] : present)
            {
                const auto state = static_cast<LinkState>(peer->link.state.load());
                if (state == LinkState::connected || state == LinkState::degraded)
                    writePeerStats(*peer);
            }
    }
}

// Sends the pings and feedback that are due, updates the receive rate and the quality verdict, and
// derives the link state. Pings and feedback need both a joined relay and a member index; the rest
// runs for everyone.
void RoomTransport::peerTick(Peer& peer, int64_t now, bool relayJoined)
{
    PeerLink& link = peer.link;
    const bool pinging = relayJoined && peer.memberIndex.load() >= 0;
    if (pinging)
    {
        // Zero means this member was never pinged: it starts with 6 s of fast pings to give the
        // clock model probes quickly.
        if (link.fastPingsUntil == 0)
            link.fastPingsUntil = now + fastPingPeriodUs;
        int32_t routes = 0;
        {
            // The lock covers just this read, so it is not held while frames are sent.
            std::lock_guard<std::mutex> guard(peer.clock.mutex);
            routes = peer.clock.model.routeChanges();
        }
        if (routes != link.routeChangesSeen)
        {
            // After a change of route the older round trips describe another path, so fast pinging
            // begins again for 6 s.
            link.routeChangesSeen = routes;
            link.fastPingsUntil = now + fastPingPeriodUs;
        }
        if (now - link.lastPingAt >= (now < link.fastPingsUntil ? fastPingUs : slowPingUs))
        {
            link.lastPingAt = now;
            uint8_t ping[mediaframe::clockPingBytes];
            // The cast keeps the low 16 bits, so ids wrap from 65535 to 0.
            const uint16_t id = static_cast<uint16_t>(link.pingId.fetch_add(1) + 1);
            // The ping carries our send time, which comes back in the pong as pingSentUs; no table
            // of open pings is needed.
            sendFrame(&peer, ping, buildClockPing(id, static_cast<uint64_t>(now), ping));
        }
        if (now - link.lastFeedbackAt >= feedbackUs)
        {
            link.lastFeedbackAt = now;
            FeedbackValues values = peer.receiver->feedback();
            const double reported = localReported.load();
            // Sent in samples at 48 per millisecond, so 12.5 ms becomes 600. A negative delay
            // means none was reported and travels as -1.
            values.extra = reported < 0.0 ? -1 : static_cast<int>(std::lround(reported * 48.0));
            uint8_t frame[mediaframe::feedbackBytes];
            sendFrame(&peer, frame, buildFeedback(values, frame));
        }
    }

    const ReceiveStats s = peer.receiver->statistics();
    // Counts 28 bytes per packet on top of the packet bytes. Only the growth since the last pass
    // matters, hence the stored total.
    const int64_t volume = s.packets[1] * 28 + s.bytes[1];
    // Takes a pass as 0.15 s: 1800 new bytes give 1800 * 8 / 1000 / 0.15 = 96 kbps. Averaged half
    // and half with the previous value, a start from 0 shows 48, then 72 at the same rate.
    const double kbps = static_cast<double>(volume - link.receivedVolumeSeen) * 8.0 / 1000.0 / 0.15;
    link.receiveKbps.store(kbps * 0.5 + link.receiveKbps.load() * 0.5);
    link.receivedVolumeSeen = volume;
    link.verdict.update(s.concealedPeriods, s.concealedPercent, s.playing);

    const int64_t lastAudio = peer.lastAudioAt.load(), joined = peer.joinedAt;
    // Stays connecting until audio shows otherwise. A member that cannot be pinged becomes failed
    // after more than 25 s without audio, counted from its join if it never sent any.
    LinkState state = LinkState::connecting;
    if (pinging)
    {
        // The relay lists the member but no audio has come for over 2 s, so a rejoin is asked for,
        // with more than 3 s between requests for the same member.
        if (now - std::max(lastAudio, joined) > 2000000 && now - link.lastRejoinRequestAt > 3000000)
        {
            link.lastRejoinRequestAt = now;
            relay->requestRejoin();
        }
        // Needs audio at most 3 s old; the verdict then chooses between connected and degraded.
        // Older or no audio falls back to connecting.
        if (lastAudio > 0 && now - lastAudio <= 3000000)
            state = link.verdict.degraded() ? LinkState::degraded : LinkState::connected;
    }
    else if (now - std::max(joined, lastAudio > 0 ? lastAudio : joined) > 25000000)
        state = LinkState::failed;
    link.state.store(static_cast<int>(state));
}

// Handles a decrypted control frame from a member. The first byte is read unchecked, so length
// must be at least 1; unknown types and frames that fail to parse change nothing.
void RoomTransport::onLinkFrame(Peer& peer, const uint8_t* plain, size_t length, int64_t now)
{
    switch (plain[0])
    {
        case mediaframe::clockPong:
        {
            ClockPong pong;
            if (!parseClockPong(plain, length, pong))
                return;
            const auto t1 = static_cast<int64_t>(pong.pingSentUs);
            // Both times are from our own clock, so no offset enters: a ping sent at 1000000 and
            // answered at 1042000 gives 42 ms, including the time the member took to reply.
            const double rtt = static_cast<double>(now - t1) / 1000.0;
            // A negative round trip or one above 5 s is left out, so that a wrong timestamp cannot
            // disturb the clock model.
            if (rtt < 0.0 || rtt > 5000.0)
                return;
            // The monitor and the statistics callers read the model and the history under this
            // same mutex.
            std::lock_guard<std::mutex> guard(peer.clock.mutex);
            peer.clock.model.addProbe(t1, static_cast<int64_t>(pong.pingArrivedUs),
                                      static_cast<int64_t>(pong.pongSentUs), now);
            const double smoothed = peer.link.smoothedRttMs.load();
            // The first value is taken as it is; later ones move the average by a quarter of the
            // difference, so 40 followed by 60 gives 45.
            peer.link.smoothedRttMs.store(smoothed <= 0.0 ? rtt : smoothed + (rtt - smoothed) * 0.25);
            auto& history = peer.clock.history;
            history.push_back({now, rtt});
            // New entries go to the back, so dropping from the front keeps the last 30 s.
            while (!history.empty() && now - history.front().atUs > historyUs)
                history.pop_front();
            break;
        }
        case mediaframe::feedback:
        {
            // These values describe our stream as the member receives it, the opposite direction
            // to the receive buffer's own statistics.
            FeedbackValues values;
            if (!parseFeedback(plain, length, values))
                return;
            PeerLink& link = peer.link;
            link.lossPermille.store(values.lossPermille);
            // Capped because the field is signed: a larger unsigned value would turn negative.
            link.jitterUs.store(static_cast<int32_t>(std::min<uint32_t>(values.jitterUs, INT32_MAX)));
            link.latePermille.store(values.latePermille);
            link.reportedDelay.store(values.extra);
            link.feedbackAt.store(now);
            // Counts consecutive reports with 255 in this field; any other value starts again from
            // 0.
            link.silentRun.store(values.queueLoss[1] == 255 ? link.silentRun.load() + 1 : 0);
            // Integer average of six parts old and four parts new, with 5 added to round: 100
            // followed by 50 gives (600 + 200 + 5) / 10 = 80.
            link.smoothedLossPermille.store(
                (link.smoothedLossPermille.load() * 6 + values.lossPermille * 4 + 5) / 10);
            break;
        }
        case mediaframe::tempo:
        {
            Timeline t;
            uint32_t clockTag = 0;
            if (parseTempo(plain, length, t, clockTag))
                onTempoFrame(peer, t, clockTag);
            break;
        }
        default:
            break;
    }
}

// The first byte of a sealed frame is its key epoch. A missing epoch is passed on only if that key
// is not held; with the key present, asking for it again would not help.
void RoomTransport::noteUnopened(const uint8_t* sealed, size_t length, int64_t now)
{
    if (length > 0 && !keys.hasKey(sealed[0]))
        mediaKeys.onMissingEpoch(sealed[0], now);
}

void RoomTransport::onPolicy(const relay::Policy& relayPolicy)
{
    {
        // The policy is stored before the two calls that use it, and the lock is released first
        // because both take it themselves.
        std::lock_guard<std::mutex> guard(peerLock);
        policy = relayPolicy;
    }
    reevaluateSendCodec();
    applyPlayoutTargets();
}

// Derives the codec in force from the requested one, the room's settings and the relay's policy.
// Room settings apply only to opus and only when the configuration allows them. They replace the
// bitrate rather than cap it: with a base of 128 and a room value of 96, a member value of 64
// gives 64 and a member value of 0 gives 96. The policy is applied last.
void RoomTransport::reevaluateSendCodec()
{
    SendLimit limit;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        CodecConfig base = baseCodec;
        if (config.roomRateSettings && base.kind == CodecConfig::opus)
        {
            if (memberValue >= 1)
                base.bitrateKbps = memberValue;
            else if (roomValue >= 1)
                base.bitrateKbps = roomValue;
        }
        limit = SendLimit::evaluate(base, policy);
        // Compared before sendLimit is overwritten, since the old codec is gone afterwards.
        const bool same = limit.sameCodec(sendLimit.codec);
        const CodecConfig previous = sendLimit.codec;
        sendLimit = limit;
        if (same)
        {
            // The reason and the limiting member may have changed although the codec did not, so
            // the new limit is kept with the old codec, and the sender is not disturbed.
            sendLimit.codec = previous;
            return;
        }
        // Set under the same lock as the codec, so whoever holds it sees the flag and the codec
        // together.
        codecChanged = true;
    }
    // Logs from the local copy after unlocking, as the log callback belongs to the application and
    // could call back into the transport.
    log(limit.logLine());
    wakeSender();
}

// Lists the members the relay knows, then reads their statistics without peerLock. Each call moves
// the baselines forward, so a second caller would take counts away from the relay's report.
std::vector<RelaySourceReport> RoomTransport::sourceReports()
{
    std::vector<std::shared_ptr<Peer>> listed;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (auto& peer : peers)
            if (peer && peer->memberIndex.load() >= 0)
                listed.push_back(peer);
    }
    std::vector<RelaySourceReport> reports;
    for (auto& peer : listed)
    {
        const ReceiveStats s = peer->receiver->statistics();
        RelaySourceReport r;
        r.member = static_cast<uint8_t>(peer->memberIndex.load());
        // Percent to permille: 2.5 becomes 25. The clamp comes before the cast, which could not
        // represent a negative value.
        r.lossPermille = static_cast<uint16_t>(std::clamp(s.smoothedLossPercent * 10.0, 0.0, 1000.0));
        r.jitterUs = static_cast<uint32_t>(std::max(s.jitterMs * 1000.0, 0.0));
        const ArrivalRecord::Report arrival = peer->arrival.takeReport();
        r.maxGapMs = arrival.largestGapMs;
        r.delayMs = arrival.extraDelayMs;
        std::lock_guard<std::mutex> guard(peer->link.reportLock);
        // Late packets and underruns since the last report: with 10 and 4 now against 8 and 3
        // then, 14 - 11 = 3 are reported. Limited to the 16 bits of the field.
        const int64_t lost =
            (s.late + s.underrunEvents) - (peer->link.lateAtReport + peer->link.underrunsAtReport);
        r.lost = static_cast<uint16_t>(std::clamp<int64_t>(lost, 0, 0xFFFF));
        peer->link.lateAtReport = s.late;
        peer->link.underrunsAtReport = s.underrunEvents;
        reports.push_back(r);
    }
    return reports;
}

// The returned pointer keeps the Peer usable after the lock is released, even if the member leaves
// meanwhile.
std::shared_ptr<Peer> RoomTransport::peerWithId(const std::string& id)
{
    std::lock_guard<std::mutex> guard(peerLock);
    const int slot = findSlot(id);
    return slot >= 0 ? peers[slot] : nullptr;
}

LinkStats RoomTransport::peerById(const std::string& id)
{
    const std::shared_ptr<Peer> peer = peerWithId(id);
    return peer ? linkStatsOf(*peer) : LinkStats{};
}

LinkStats RoomTransport::peerBySlot(int slot)
{
    std::shared_ptr<Peer> peer;
    // An invalid slot is treated like an empty one: both return default statistics.
    if (slot >= 0 && slot < slotCount)
    {
        std::lock_guard<std::mutex> guard(peerLock);
        peer = peers[slot];
    }
    return peer ? linkStatsOf(*peer) : LinkStats{};
}

// Gathers one member's figures from the clock model, the link, the receive buffer and the send
// limit. It takes the clock mutex and peerLock one after the other, never together, so the caller
// must hold neither.
LinkStats RoomTransport::linkStatsOf(Peer& peer)
{
    const int64_t now = steadyMicros();
    LinkStats out;
    RoundTripSummary trips;
    {
        std::lock_guard<std::mutex> guard(peer.clock.mutex);
        const ClockModel& model = peer.clock.model;
        // Without a probe there is nothing to fit, so the clock fields keep their defaults.
        if (model.probeCount() > 0)
        {
            const ClockModel::Fit fit = model.fit(now, now);
            out.clockOffsetMs = fit.offsetUs / 1000.0;
            out.clockResidualMs = fit.residualUs / 1000.0;
            out.clockErrorMs = fit.uncertaintyUs / 1000.0;
            // Divides by 2000 to halve and convert to milliseconds at once: 30000 us gives 15 ms.
            out.halfShortestRttMs = fit.shortestRttUs / 2000.0;
            out.clockDriftPpm = fit.slope * 1e6;
            out.rttJitterMs = model.roundTripVariationUs() / 1000.0;
            out.shortestRttMs = fit.shortestRttUs / 1000.0;
            out.clockAgeMs = fit.ageUs / 1000.0;
            out.routeChanges = model.routeChanges();
            out.clockProbes = model.probeCount();
            out.clockWindows = fit.points;
        }
        out.clockReady = model.usable();
        trips = RoundTripSummary::of(peer.clock.history);
    }
    out.rttPeakMs = trips.peakMs;
    out.rttBaseMs = trips.baseMs;

    const PeerLink& link = peer.link;
    out.state = static_cast<LinkState>(link.state.load());
    out.relayed = relay->isJoined() && peer.memberIndex.load() >= 0;
    // Zero while the member is not reachable through the relay, which also turns off the latency
    // estimate below.
    out.rttMs = out.relayed ? link.smoothedRttMs.load() : 0.0;
    const ReceiveStats s = peer.receiver->statistics();
    out.jitterMs = s.jitterMs;
    out.concealedPercent = s.concealedPercent;
    out.receiveKbps = link.receiveKbps.load();
    out.levelMs = s.levelMs;
    out.targetMs = s.targetMs;
    out.hiccupsPerMinute = static_cast<int32_t>(s.hiccupsPerMinute);
    out.concealedMsPerMinute = s.concealedMsPerMinute;
    out.holdCount = static_cast<uint64_t>(s.baselineShiftsAndHolds);
    out.p95DelayMs = s.p95Ms;
    out.p98DelayMs = s.p98Ms;
    out.frameMs = s.frameMs;
    out.pullPeriodMs = s.pullPeriodMs;
    out.rateCorrectionPpm = s.rateCorrectionPpm;
    out.received = static_cast<uint64_t>(s.received);
    out.concealed = static_cast<uint64_t>(s.concealedFrames);
    out.recovered = static_cast<uint64_t>(s.recovered);
    out.late = static_cast<uint64_t>(s.late);
    out.duplicates = static_cast<uint64_t>(s.duplicates);
    out.underruns = static_cast<uint64_t>(s.underrunEvents);
    out.lost = static_cast<uint64_t>(s.lost);
    out.concealedSamples = static_cast<uint64_t>(s.concealedSamples);
    out.playedSamples = static_cast<uint64_t>(s.playedSamples);
    out.hiccupStarts = static_cast<uint64_t>(s.hiccupStarts);
    out.pulledFrames = static_cast<uint64_t>(s.pulledFrames);
    out.stretchedSamples = static_cast<uint64_t>(s.stretchedSamples);
    out.shrunkSamples = static_cast<uint64_t>(s.shrunkSamples);
    out.uselessRedundancy = static_cast<uint64_t>(s.uselessRedundancy);
    out.averageLevelMs = s.pulledFrames > 0 ? s.levelMsSum / static_cast<double>(s.pulledFrames) : 0.0;
    out.peerLossPermille = link.lossPermille.load();
    out.peerLossPermilleSmoothed = link.smoothedLossPermille.load();
    out.peerJitterMs = link.jitterUs.load() / 1000.0;
    out.peerLatePermille = link.latePermille.load();
    out.peerSilentRun = link.silentRun.load();
    const int64_t feedbackAt = link.feedbackAt.load();
    // -1 marks a member that has sent no feedback yet, as opposed to feedback that has just
    // arrived.
    out.feedbackAgeMs = feedbackAt > 0 ? static_cast<double>(now - feedbackAt) / 1000.0 : -1.0;

    int32_t memberIndex = peer.memberIndex.load();
    {
        std::lock_guard<std::mutex> guard(peerLock);
        out.codec = sendLimit.codec;
        out.limited = sendLimit.limited;
        out.limitReason = sendLimit.reason;
        // Under reason 3, a member value of 255 is reported as several members; any other value is
        // compared with this member's relay index.
        out.limitedByThis =
            sendLimit.reason == 3 && sendLimit.member != 255 && sendLimit.member == memberIndex;
        out.limitedBySeveral = sendLimit.reason == 3 && sendLimit.member == 255;
    }
    // Counts as on only if the codec asks for redundancy and its frames have room for it.
    out.redundancyOn = out.codec.redundancy != 0 && FrameEncoder::fitsRedundancy(out.codec) ? 1 : 0;
    out.sendKbps = out.codec.kind == CodecConfig::opus ? out.codec.bitrateKbps : 0;
    out.framesSent = framesSent.load();
    out.relayDroppedSends = static_cast<uint64_t>(relay->droppedMediaSends());
    out.framesFailed = framesFailed.load();
    out.path = relay->currentPath();

    // Estimates one-way latency, and only with both round trips known. A base of 40 ms, a target
    // of 50 ms and 5 ms opus frames give 20 + 50 + 8.4 = 78.4 ms. The frame length comes from the
    // received stream, or from our own codec while that is unknown.
    if (out.rttMs > 0.0 && out.rttBaseMs > 0.0)
    {
        const double frame = s.frameMs > 0.0 ? s.frameMs : out.codec.frameMs;
        out.codecMs = frame + (out.codec.kind == CodecConfig::opus ? 3.4 : 0.0);
        out.networkMs = out.rttBaseMs * 0.5;
        out.latencyMs = out.networkMs + out.targetMs + out.codecMs;
    }
    // At 48 samples per millisecond, 50 ms is 2400 samples.
    out.targetSamples = static_cast<int32_t>(std::lround(out.targetMs * 48.0));
    const int32_t delay = link.reportedDelay.load();
    out.peerDelayMs = delay >= 0 ? delay / 48.0 : -1.0;
    const double shown = localShown.load();
    out.localShownMs = shown >= 0.0 ? shown : -1.0;
    return out;
}

// Both lines come from one reading of the statistics, so their figures belong together. snprintf
// cuts a line that is too long instead of overrunning the buffer.
void RoomTransport::writePeerStats(Peer& peer)
{
    const LinkStats s = linkStatsOf(peer);
    const char* path = s.path == 1 ? "udp" : (s.path == 2 ? "tcp" : "");
    char line[641];
    std::snprintf(
        line, sizeof(line),
        "peer %.5s: relay %s, rtt %.0f ms (base %.0f, spike %.0f), hiccups/min %d, filled in %.0f ms/min, "
        "jitter %.1f ms, received %llu, concealed %llu, recovered %llu, late %llu, lost %llu, buffer "
        "%.0f/%.0f ms, drift %.0f ppm, loss %.1f%%, send %d kbps at %.1f ms%s, skipped %llu",
        peer.id.c_str(), path, s.rttMs, s.rttBaseMs, s.rttPeakMs, s.hiccupsPerMinute, s.concealedMsPerMinute,
        s.jitterMs, static_cast<unsigned long long>(s.received), static_cast<unsigned long long>(s.concealed),
        static_cast<unsigned long long>(s.recovered), static_cast<unsigned long long>(s.late),
        static_cast<unsigned long long>(s.lost), s.levelMs, s.targetMs, s.rateCorrectionPpm,
        s.concealedPercent, s.sendKbps, s.codec.frameMs, s.limited ? " (reduced)" : "",
        static_cast<unsigned long long>(s.framesFailed));
    log(line);
    // Before the first probe the clock line would show nothing but defaults.
    if (s.clockProbes <= 0)
        return;
    char clock[257];
    std::snprintf(
        clock, sizeof(clock),
        "peer %.5s: clock offset %+.2f ms, error %.2f ms, jitter %.2f ms, shortest rtt %.1f ms, skew "
        "%+.1f ppm, probes %ld%s",
        peer.id.c_str(), s.clockOffsetMs, s.clockErrorMs, s.rttJitterMs, s.shortestRttMs, s.clockDriftPpm,
        static_cast<long>(s.clockProbes), s.clockReady ? "" : " (not ready)");
    log(clock);
}

} // namespace norvex::veyra
