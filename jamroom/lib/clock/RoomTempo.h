#pragma once

#include "jamroom/lib/Timeline.h"
#include "jamroom/lib/clock/ClockSource.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace norvex::veyra
{

/** What the application reads of the room tempo: the timeline in force on the local clock and, while a
    change is scheduled, the one that follows it. */
struct TempoState
{
    bool known = false;
    /** 0 no timeline, 1 no clock for the timeline's owner, 2 good, 3 fair, 4 poor. */
    int32_t sync = 0;
    int32_t rev = 0;
    double bpm = 120.0;
    int32_t meter = 4;
    int32_t jamBars = 0;
    int64_t anchorBeat = 0;
    /** On the local clock. */
    int64_t anchorUs = 0;
    double uncertainty = 0.0;
    std::string clockOf;
    bool next = false;
    double nextBpm = 0.0;
    int32_t nextMeter = 0;
    int64_t nextAnchorBeat = 0;
    int64_t nextAnchorUs = 0;
    int64_t nextAnchorBar = 0;
};

/** The room's shared tempo as one member keeps it: the current and previous timelines, the tempo host,
    and when the host broadcasts. Only the tempo host changes the tempo; a timeline is taken only when it
    is valid and newer in revision, compared as 32-bit serial numbers so a wrap never freezes it.

    Its mutex is the room's tempo lock: the clock source and the change lead are called with it held, so
    they may take the member locks but never this one. Thread: any.
*/
class RoomTempo
{
public:
    struct Hooks
    {
        /** µs ahead of now a tempo change is placed at the earliest. */
        std::function<int64_t()> changeLead;
        std::function<void(const std::string&)> log;
    };

    RoomTempo(std::string localId, ClockSource& clocks, Hooks hooks);

    /** Valid: rev not 0, 40 to 208 BPM, meter 1 to 7, jam bars 0, 1, 2 or 4. */
    static bool isValid(const Timeline& timeline) noexcept;
    /** Whether revision candidate follows current in 32-bit serial order (everything follows 0). */
    static bool isNewer(uint32_t candidate, uint32_t current) noexcept;
    /** The revision after rev; 0 means none, so it is skipped. */
    static uint32_t nextRevision(uint32_t rev) noexcept;

    /** The room's timeline from the lobby; taken when valid and newer. */
    void setTimeline(const Timeline& timeline);
    /** The timeline the local member now publishes (taking over the host role), if any. */
    std::optional<Timeline> setTempoHost(const std::string& id);
    /** A tempo change asked for by the local member; false unless it is the tempo host and the change can
        be placed on the local clock without replacing one still pending. published receives the new
        timeline. */
    bool setTempo(double bpm, int meter, int64_t now, std::optional<Timeline>& published);
    /** A timeline the sender broadcast, with its owner's id already found; true when taken. */
    bool fromMember(const std::string& sender, const Timeline& timeline);
    /** Called on every monitor pass: the timeline to broadcast now, if any. */
    std::optional<Timeline> broadcastDue(int64_t now);
    /** A member joined: a tempo host sends its timeline on the next passes. */
    void memberJoined();

    TempoState state(int64_t now);
    Timeline timeline();
    Timeline previousTimeline();
    std::string tempoHost();

    RoomTempo(const RoomTempo&) = delete;
    RoomTempo& operator=(const RoomTempo&) = delete;

private:
    bool accept(const Timeline& candidate);
    bool isLocalHost() const { return !localId.empty() && tempoHostId == localId; }

    static constexpr int resendPasses = 3;

    const std::string localId;
    ClockSource& clocks;
    Hooks hooks;
    std::mutex lock;
    Timeline current, previous;
    std::string tempoHostId;
    int32_t resendCount = 0;
    int64_t nextBroadcastAt = 0;
};

} // namespace norvex::veyra
