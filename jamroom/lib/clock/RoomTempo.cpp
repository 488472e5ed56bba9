/*
 * Keeps the room's tempo as a revisioned timeline whose anchor is a time on one member's clock.
 * Timelines from setTimeline, fromMember, setTempo and a host handover all pass through accept,
 * which turns down invalid or older ones and keeps the replaced one as previous. Only the tempo
 * host changes the tempo or gets something from broadcastDue, which has to be polled. state
 * converts the anchors to local time through the ClockSource. One mutex guards it all and is held
 * during clock lookups and changeLead, so neither may call back into this object.
 */
#include "jamroom/lib/clock/RoomTempo.h"

#include <algorithm>
#include <cmath>

namespace norvex::veyra
{

namespace
{

// At 120000 milli-BPM one beat lasts 6e10 / 120000 = 500000 µs.
constexpr double microsPerMinuteMilli = 6e10; // µs per minute × 1000, as bpm is in milli-BPM

} // namespace

RoomTempo::RoomTempo(std::string id, ClockSource& clockSource, Hooks tempoHooks)
    : localId(std::move(id)), clocks(clockSource), hooks(std::move(tempoHooks))
{
}

// The limits match the clamps in setTempo, so a tempo set there passes for bpm and meter.
bool RoomTempo::isValid(const Timeline& t) noexcept
{
    return t.rev != 0 && t.bpm >= 40000 && t.bpm <= 208000 && t.meter >= 1 && t.meter <= 7 &&
           (t.jamBars == 0 || t.jamBars == 1 || t.jamBars == 2 || t.jamBars == 4);
}

// An equal revision is not newer, so a repeated broadcast changes nothing. Going from 4294967295
// to 1 is a step of 2 and counts as newer.
bool RoomTempo::isNewer(uint32_t candidate, uint32_t current) noexcept
{
    // The unsigned difference read as signed: a revision up to 2^31 − 1 ahead is newer, across the wrap.
    return current == 0 || static_cast<int32_t>(candidate - current) > 0;
}

uint32_t RoomTempo::nextRevision(uint32_t rev) noexcept
{
    // Zero is skipped on the wrap, because revision 0 means that there is no timeline.
    const uint32_t next = rev + 1u;
    return next == 0 ? 1u : next;
}

// Takes no lock itself: the caller must hold it. The replaced timeline is kept because state still
// needs it until the new anchor is reached.
bool RoomTempo::accept(const Timeline& candidate)
{
    if (!isValid(candidate) || !isNewer(candidate.rev, current.rev))
        return false;
    previous = current;
    current = candidate;
    return true;
}

void RoomTempo::setTimeline(const Timeline& timeline)
{
    std::lock_guard<std::mutex> guard(lock);
    accept(timeline);
}

std::optional<Timeline> RoomTempo::setTempoHost(const std::string& id)
{
    std::optional<Timeline> published;
    std::string line;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Naming the same host again does nothing, so repeated room messages do not restart the
        // resends.
        if (id == tempoHostId)
            return std::nullopt;
        tempoHostId = id;
        if (!isLocalHost())
            return std::nullopt;
        // As the new host we rewrite the anchor from the old host's clock to our own, so that
        // members need only our clock to follow it. The music does not move; just the clock and
        // the revision change.
        if (current.rev != 0 && !current.clockOf.empty() && current.clockOf != localId)
        {
            const ClockConversion anchor =
                clocks.fromPeerClock(current.clockOf, current.anchorUs, nullptr, nullptr);
            if (anchor.valid)
            {
                Timeline t = current;
                t.anchorUs = anchor.time;
                t.clockOf = localId;
                t.rev = nextRevision(t.rev);
                if (accept(t))
                    published = t;
                resendCount = resendPasses;
                line = "room tempo: now written in our own clock (host handover)";
            }
            else
                line = "room tempo: no clock for the old host, the timeline is kept as it was";
        }
        else
            resendCount = resendPasses;
    }
    // Logged after the lock is released, so the hook may call back into this object.
    if (!line.empty() && hooks.log)
        hooks.log(line);
    return published;
}

// True with published empty means the tempo was already as asked; true with a value means a change
// to send out. False means we are not the host, an earlier change is still ahead, or the old
// anchor cannot be converted.
bool RoomTempo::setTempo(double bpm, int meter, int64_t now, std::optional<Timeline>& published)
{
    published.reset();
    // NaN and infinity become 120 BPM here, before the clamp and the rounding to an integer.
    const double wanted = std::isfinite(bpm) ? bpm * 1000.0 : 120000.0;
    const auto milli = static_cast<uint32_t>(std::llround(std::clamp(wanted, 40000.0, 208000.0)));
    const auto m = static_cast<uint8_t>(std::clamp(meter, 1, 7));
    Timeline t;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!isLocalHost())
            return false;
        if (current.rev == 0)
        {
            t.rev = 1;
            t.bpm = milli;
            t.meter = m;
            t.anchorUs = now;
            t.clockOf = localId;
        }
        else
        {
            if (milli == current.bpm && m == current.meter)
                return true;
            // An anchor ahead of now is a change that has not taken effect. Another one on top
            // would push the timeline still playing out of previous.
            if (current.anchorUs > now && current.clockOf == localId)
                return false;
            Timeline r = current;
            if (r.clockOf != localId)
            {
                const ClockConversion anchor = clocks.fromPeerClock(r.clockOf, r.anchorUs, nullptr, nullptr);
                if (!anchor.valid || anchor.time > now)
                    return false;
                r.anchorUs = anchor.time;
                r.clockOf = localId;
                // The move to our clock uses up a revision of its own: from 7, r becomes 8 and the
                // published change 9.
                r.rev = nextRevision(r.rev);
            }
            const int64_t lead = hooks.changeLead ? hooks.changeLead() : 600000;
            // The change lands on the first bar line of the old tempo at or after now + lead. At
            // 120 BPM in 4, a point 5 s past the anchor is beat 10, or 2.5 bars, so it rounds up
            // to 3 bars: 12 beats, 6 s after the anchor. The 1e-9 stops rounding noise on an exact
            // bar line from costing a whole extra bar.
            const double beats = static_cast<double>(now + lead - r.anchorUs) * r.bpm / microsPerMinuteMilli;
            const auto bars = static_cast<int64_t>(std::ceil(beats / r.meter - 1e-9));
            t = r;
            t.anchorBar = static_cast<uint32_t>(static_cast<int64_t>(r.anchorBar) + bars);
            t.anchorBeat = r.anchorBeat + bars * r.meter;
            t.anchorUs = r.anchorUs + std::llround(static_cast<double>(bars * r.meter) *
                                                   microsPerMinuteMilli / static_cast<double>(r.bpm));
            t.bpm = milli;
            t.meter = m;
            t.rev = nextRevision(r.rev);
        }
        if (!accept(t))
            return false;
        resendCount = resendPasses;
    }
    if (hooks.log)
        hooks.log("room tempo: " + std::to_string(t.bpm / 1000) + "." + std::to_string((t.bpm % 1000) / 100) +
                  " BPM, " + std::to_string(t.meter) + " beats, rev " + std::to_string(t.rev));
    published = t;
    return true;
}

bool RoomTempo::fromMember(const std::string& sender, const Timeline& timeline)
{
    std::lock_guard<std::mutex> guard(lock);
    // Timelines from anyone but the tempo host are refused, and so are all of them until a host is
    // known.
    if (tempoHostId.empty() || sender != tempoHostId)
        return false;
    return accept(timeline);
}

std::optional<Timeline> RoomTempo::broadcastDue(int64_t now)
{
    std::lock_guard<std::mutex> guard(lock);
    if (!isLocalHost() || current.rev == 0)
        return std::nullopt;
    // Pending resends go out on successive calls without waiting. After the last one the pace is
    // at most one per second.
    if (resendCount > 0)
        --resendCount;
    else if (now < nextBroadcastAt)
        return std::nullopt;
    nextBroadcastAt = now + 1000000;
    return current;
}

void RoomTempo::memberJoined()
{
    std::lock_guard<std::mutex> guard(lock);
    if (isLocalHost())
        resendCount = resendPasses;
}

TempoState RoomTempo::state(int64_t now)
{
    std::lock_guard<std::mutex> guard(lock);
    TempoState s;
    if (current.rev == 0)
        return s;
    s.rev = static_cast<int32_t>(current.rev);
    s.clockOf = current.clockOf;
    double u = 0.0, g = 0.0;
    const ClockConversion a = current.clockOf.empty()
                                  ? ClockConversion{}
                                  : clocks.fromPeerClock(current.clockOf, current.anchorUs, &u, &g);
    // Without a usable clock the tempo and meter can still be shown, but no anchor is given and
    // known is not set.
    if (!a.valid)
    {
        s.sync = 1;
        s.bpm = current.bpm / 1000.0;
        s.meter = current.meter;
        s.jamBars = current.jamBars;
        return s;
    }
    const Timeline* f = &current;
    int64_t anchor = a.time;
    // Until the new anchor arrives the previous timeline is still the one playing. At now = 5 s
    // with an anchor at 6 s, the main fields describe previous and the next fields the coming
    // change. If the previous anchor cannot be converted, the current timeline is reported with
    // its anchor in the future.
    if (previous.rev != 0 && now < a.time && !previous.clockOf.empty())
    {
        double pu = 0.0, pg = 0.0;
        const ClockConversion p = clocks.fromPeerClock(previous.clockOf, previous.anchorUs, &pu, &pg);
        if (p.valid)
        {
            f = &previous;
            anchor = p.time;
            // Both anchors are reported, so the worse uncertainty and age of the two are used.
            u = std::max(u, pu);
            g = std::max(g, pg);
            s.next = true;
        }
    }
    s.known = true;
    s.bpm = f->bpm / 1000.0;
    s.meter = f->meter;
    s.jamBars = f->jamBars;
    s.anchorBeat = f->anchorBeat;
    s.anchorUs = anchor;
    s.uncertainty = u;
    // An uncertainty of 6 ms with an age of 2 s gives 3; over 10 ms or 30 s gives 4.
    s.sync = u > 10000.0 || g > 3e7 ? 4 : (u > 5000.0 || g > 1e7 ? 3 : 2);
    if (s.next)
    {
        s.nextBpm = current.bpm / 1000.0;
        s.nextMeter = current.meter;
        s.nextAnchorBeat = current.anchorBeat;
        s.nextAnchorUs = a.time;
        s.nextAnchorBar = current.anchorBar;
    }
    return s;
}

Timeline RoomTempo::timeline()
{
    std::lock_guard<std::mutex> guard(lock);
    return current;
}

Timeline RoomTempo::previousTimeline()
{
    std::lock_guard<std::mutex> guard(lock);
    return previous;
}

std::string RoomTempo::tempoHost()
{
    std::lock_guard<std::mutex> guard(lock);
    return tempoHostId;
}

} // namespace norvex::veyra
