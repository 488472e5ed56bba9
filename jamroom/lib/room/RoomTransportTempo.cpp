// How the room transport models its members' clocks and keeps the room tempo shared with them.

#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/relay/Base64.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <algorithm>
#include <cmath>

namespace norvex::veyra
{

namespace
{

/** A saved clock serves its member's timelines this long after the member left. */
constexpr int64_t savedClockUs = 60000000;

// Runs with the lock that guards the model already held by the caller, so the conversion and the
// fit come from the same state. Uncertainty and age are written only when the conversion succeeds;
// on failure the caller's values stay untouched.
ClockConversion convertFrom(const ClockModel& model, int64_t time, double* uncertainty, double* age)
{
    ClockConversion out;
    if (!model.fromMember(time, out.time))
        return out;
    out.valid = true;
    const int64_t now = steadyMicros();
    const ClockModel::Fit fit = model.fit(now, now);
    if (uncertainty != nullptr)
        *uncertainty = fit.uncertaintyUs;
    if (age != nullptr)
        *age = fit.ageUs;
    return out;
}

} // namespace

// Looks for the clock in order: the local member, whose time passes unchanged with zero error,
// then a present peer, then a saved clock. A present peer whose model cannot convert yet gives an
// invalid result, without falling back to a saved clock.
ClockConversion RoomTransport::Clocks::fromPeerClock(const std::string& id, int64_t time, double* uncertainty,
                                                     double* age)
{
    if (id == transport.config.localId)
    {
        if (uncertainty != nullptr)
            *uncertainty = 0.0;
        if (age != nullptr)
            *age = 0.0;
        return {time, true};
    }
    const std::shared_ptr<Peer> peer = transport.peerWithId(id);
    if (peer)
    {
        std::lock_guard<std::mutex> guard(peer->clock.mutex);
        return convertFrom(peer->clock.model, time, uncertainty, age);
    }
    std::lock_guard<std::mutex> guard(transport.clockLock);
    const auto saved = transport.savedClocks.find(id);
    if (saved == transport.savedClocks.end())
        return {};
    return convertFrom(saved->second.model, time, uncertainty, age);
}

// Unlike the other direction, this has no saved-clock fallback, so the result is invalid once the
// member has left.
ClockConversion RoomTransport::Clocks::toPeerClock(const std::string& id, int64_t time)
{
    if (id == transport.config.localId)
        return {time, true};
    const std::shared_ptr<Peer> peer = transport.peerWithId(id);
    if (!peer)
        return {};
    std::lock_guard<std::mutex> guard(peer->clock.mutex);
    ClockConversion out;
    out.valid = peer->clock.model.toMember(time, out.time);
    return out;
}

void RoomTransport::setLocalDelays(double reported, double shown)
{
    localReported.store(reported);
    localShown.store(shown);
}

void RoomTransport::setTempoHost(const std::string& id)
{
    publishTimeline(tempo.setTempoHost(id), true);
}

void RoomTransport::setTimeline(const Timeline& timeline)
{
    tempo.setTimeline(timeline);
}

bool RoomTransport::setTempo(double bpm, int meter)
{
    std::optional<Timeline> published;
    const bool done = tempo.setTempo(bpm, meter, steadyMicros(), published);
    publishTimeline(published, true);
    return done;
}

TempoState RoomTransport::tempoState(int64_t now)
{
    return tempo.state(now);
}

Timeline RoomTransport::timeline()
{
    return tempo.timeline();
}

void RoomTransport::publishTimeline(const std::optional<Timeline>& timeline, bool published)
{
    if (!timeline || listener == nullptr)
        return;
    // Held during the call to keep listener calls one at a time. The mutex is not recursive, so a
    // listener must not cause another publish on the same thread from inside onTimeline.
    std::lock_guard<std::mutex> guard(listenerLock);
    listener->onTimeline(*timeline, published);
}

int64_t RoomTransport::changeLead()
{
    // Shared pointers are copied under the lock so that the peers stay alive while their figures
    // are read after its release.
    std::vector<std::shared_ptr<Peer>> present;
    {
        std::lock_guard<std::mutex> guard(peerLock);
        for (auto& peer : peers)
            if (peer)
                present.push_back(peer);
    }
    double jitter = 0.0, half = 0.0;
    for (auto& peer : present)
    {
        const LinkStats s = linkStatsOf(*peer);
        jitter = std::max(jitter, s.rttJitterMs);
        half = std::max({half, s.rttMs * 0.5, s.rttPeakMs * 0.5});
    }
    // Milliseconds become microseconds, with a floor of 600000. Jitter 20 and half trip 50 give
    // 230000, raised to 600000; jitter 50 and half trip 200 give 800000, which stands.
    return std::max<int64_t>(std::llround((4.0 * jitter + 3.0 * half) * 1000.0), 600000);
}

void RoomTransport::onTempoFrame(Peer& sender, const Timeline& received, uint32_t clockTag)
{
    Timeline t = received;
    if (clockTag == localTag)
        t.clockOf = config.localId;
    else
    {
        {
            std::lock_guard<std::mutex> guard(peerLock);
            for (auto& peer : peers)
                if (peer && t.clockOf.empty() && peer->tag == clockTag)
                    t.clockOf = peer->id;
        }
        // A member who left may still own the timeline's clock, so saved clocks are searched next.
        // With no owner found the frame is dropped, since its anchor time could not be converted.
        if (t.clockOf.empty())
        {
            std::lock_guard<std::mutex> guard(clockLock);
            for (const auto& [id, saved] : savedClocks)
                if (t.clockOf.empty() && peerTag(id) == clockTag)
                    t.clockOf = id;
        }
        if (t.clockOf.empty())
            return;
    }
    if (tempo.fromMember(sender.id, t))
        publishTimeline(t, false);
}

void RoomTransport::broadcastTempo(int64_t now)
{
    if (const std::optional<Timeline> t = tempo.broadcastDue(now))
    {
        uint8_t frame[mediaframe::tempoBytes];
        const size_t n = buildTempo(*t, frame);
        sendFrame(nullptr, frame, n);
    }
    std::lock_guard<std::mutex> guard(clockLock);
    // Erasing returns the next iterator, which keeps the loop valid. An entry aged exactly
    // 60000000 µs stays; one microsecond more removes it.
    for (auto saved = savedClocks.begin(); saved != savedClocks.end();)
        saved = now - saved->second.leftAt > savedClockUs ? savedClocks.erase(saved) : std::next(saved);
}

void RoomTransport::saveClock(Peer& peer)
{
    ClockModel model;
    {
        std::lock_guard<std::mutex> guard(peer.clock.mutex);
        // A model without probes is not saved, so it cannot replace a useful clock from an earlier
        // stay.
        if (peer.clock.model.probeCount() == 0)
            return;
        model = peer.clock.model;
    }
    // Taken only after the peer's clock mutex is released, so the two are never held together
    // here. Saving again under the same id replaces the model and restarts its lifetime.
    std::lock_guard<std::mutex> guard(clockLock);
    savedClocks[peer.id] = {std::move(model), steadyMicros()};
}

} // namespace norvex::veyra
