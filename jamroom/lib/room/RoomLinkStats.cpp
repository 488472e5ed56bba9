// The link figures the room transport gives out for each member in a slot.

#include "jamroom/lib/room/RoomTransport.h"

#include <cmath>

namespace norvex::veyra
{

LinkStats RoomTransport::peerById(const std::string& id)
{
    std::shared_ptr<Peer> peer;
    {
        // Only the pointer is copied under the lock. It must be released before linkFiguresOf,
        // which locks peerLock itself and would otherwise deadlock.
        std::lock_guard<std::mutex> guard(peerLock);
        const int slot = findSlot(id);
        if (slot >= 0)
            peer = peers[slot];
    }
    return peer ? linkFiguresOf(peer) : LinkStats{};
}

LinkStats RoomTransport::peerBySlot(int slot)
{
    std::shared_ptr<Peer> peer;
    // The range is checked before indexing; a slot out of range gives the same default figures as
    // a free one.
    if (slot >= 0 && slot < slotCount)
    {
        std::lock_guard<std::mutex> guard(peerLock);
        peer = peers[slot];
    }
    return peer ? linkFiguresOf(peer) : LinkStats{};
}

LinkStats RoomTransport::linkFiguresOf(const std::shared_ptr<Peer>& peer)
{
    LinkStats s;
    // The receiver's figures come from one snapshot, taken before peerLock is held, so the average
    // below divides a sum and a count that belong together.
    const ReceiveStats r = peer->receiver->statistics();
    s.jitterMs = r.jitterMs;
    s.concealedPercent = r.concealedPercent;
    s.levelMs = r.levelMs;
    s.targetMs = r.targetMs;
    s.hiccupsPerMinute = static_cast<int32_t>(r.hiccupsPerMinute);
    s.concealedMsPerMinute = r.concealedMsPerMinute;
    s.holdCount = static_cast<uint64_t>(r.baselineShiftsAndHolds);
    s.p95DelayMs = r.p95Ms;
    s.p98DelayMs = r.p98Ms;
    s.frameMs = r.frameMs;
    s.pullPeriodMs = r.pullPeriodMs;
    s.rateCorrectionPpm = r.rateCorrectionPpm;
    s.received = static_cast<uint64_t>(r.received);
    s.concealed = static_cast<uint64_t>(r.concealedFrames);
    s.recovered = static_cast<uint64_t>(r.recovered);
    s.late = static_cast<uint64_t>(r.late);
    s.duplicates = static_cast<uint64_t>(r.duplicates);
    s.underruns = static_cast<uint64_t>(r.underrunEvents);
    s.lost = static_cast<uint64_t>(r.lost);
    s.concealedSamples = static_cast<uint64_t>(r.concealedSamples);
    s.playedSamples = static_cast<uint64_t>(r.playedSamples);
    s.hiccupStarts = static_cast<uint64_t>(r.hiccupStarts);
    s.pulledFrames = static_cast<uint64_t>(r.pulledFrames);
    s.stretchedSamples = static_cast<uint64_t>(r.stretchedSamples);
    s.shrunkSamples = static_cast<uint64_t>(r.shrunkSamples);
    s.uselessRedundancy = static_cast<uint64_t>(r.uselessRedundancy);
    // Before the first pull there is nothing to average, and the check keeps 0 / 0 from giving a
    // NaN.
    s.averageLevelMs = r.pulledFrames > 0 ? r.levelMsSum / static_cast<double>(r.pulledFrames) : 0.0;
    // Rounded to the nearest sample at 48 per ms: 12.5 ms gives 600.
    s.targetSamples = static_cast<int32_t>(std::lround(s.targetMs * 48.0));
    // Being joined is not enough: the member also needs an index, without which sendFrame cannot
    // address it.
    s.relayed = relay->isJoined() && peer->memberIndex.load() >= 0;
    {
        // The codec and the local delay belong to the transport, so they read the same for each
        // member; any negative delay is given out as -1.
        std::lock_guard<std::mutex> guard(peerLock);
        s.state = peer->state;
        s.codec = baseCodec;
        s.localShownMs = localDelays[1] >= 0 ? localDelays[1] : -1.0;
    }
    s.redundancyOn = s.codec.redundancy != 0 ? 1 : 0;
    // A bitrate is given only for Opus; any other codec kind shows 0.
    s.sendKbps = s.codec.kind == CodecConfig::opus ? s.codec.bitrateKbps : 0;
    // From here on the figures describe the whole transport and its relay session, not this
    // member, so adding them up over members would count them repeatedly.
    s.framesSent = framesSent.load();
    s.framesFailed = framesFailed.load();
    s.relayDroppedSends = static_cast<uint64_t>(relay->droppedMediaSends());
    s.path = relay->currentPath();
    return s;
}

} // namespace norvex::veyra
