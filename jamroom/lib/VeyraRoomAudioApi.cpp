// The C functions for the room's peers, the account's devices and the audio exchange with the room.

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

using norvex::veyra::CodecConfig;
using norvex::veyra::LinkState;
using norvex::veyra::LinkStats;
using norvex::veyra::PeerInfo;
using norvex::veyra::Transport;

// These structs cross a C interface to callers compiled on their own. A field that is moved,
// resized or padded differently would make them read wrong values, so the build stops instead.
static_assert(sizeof(veyra_link_stats) == 200);
static_assert(offsetof(veyra_link_stats, rtt_base_ms) == 16);
static_assert(offsetof(veyra_link_stats, clock_quality) == 72);
static_assert(offsetof(veyra_link_stats, target_ms) == 120);
static_assert(offsetof(veyra_link_stats, hiccups_per_minute) == 152);
static_assert(offsetof(veyra_link_stats, concealed_ms_per_minute) == 160);
static_assert(offsetof(veyra_link_stats, relay_path) == 172);
static_assert(offsetof(veyra_link_stats, relay_dropped_sends) == 184);
static_assert(offsetof(veyra_link_stats, frames_failed) == 192);
// The stats end the record: offset 128 plus 200 bytes is 328. A change in the size of
// veyra_link_stats therefore moves the end of veyra_peer too.
static_assert(sizeof(veyra_peer) == 328);
static_assert(offsetof(veyra_peer, id) == 16);
static_assert(offsetof(veyra_peer, name) == 64);
static_assert(offsetof(veyra_peer, stats) == 128);
static_assert(sizeof(veyra_device) == 148);
static_assert(offsetof(veyra_device, is_this) == 128);
static_assert(offsetof(veyra_device, same_network) == 144);

namespace
{

/** Copies a text into a fixed field, cut to leave room for the terminator. */
template <size_t N> void copyText(char (&field)[N], const std::string& text)
{
    // At most N - 1 bytes are copied: a field of 4 given "hello" holds "hel" and the terminator.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

/** Takes note of the host's device rate; a change is handed to the housekeeping thread, which looks for
    it at least every quarter second (waking it would be a system call on the audio thread).
    Thread: audio (no locks, no allocation). */
void noteRate(veyra* h, double sampleRate)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // rates.
    if (!(sampleRate > 0) || sampleRate == h->notedSampleRate)
        return;
    h->notedSampleRate = sampleRate;
    h->publishedSampleRate = sampleRate;
}

/** Writes zeros over frames interleaved stereo frames. Thread: audio (no locks, no allocation). */
void silence(float* out, int frames)
{
    // The count must not be negative, as the cast would make it huge. Both uses come after the
    // frames <= 0 test in veyra_pull_audio.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
}

} // namespace

veyra_link_stats veyra::linkStatsRecord(const LinkStats& s)
{
    veyra_link_stats r;
    // Clears the padding as well as the fields, which matters because reportLinkStats copies the
    // record out byte by byte.
    std::memset(&r, 0, sizeof(r));
    r.state = static_cast<int>(s.state);
    r.relayed = s.relayed ? 1 : 0;
    const bool live = s.state == LinkState::connected || s.state == LinkState::degraded;
    // The verdict stays 0 until the link is live and both times are measured. Then a latency of
    // 24.9 ms gives 1, 25 and 50 ms both give 2, and 50.1 ms gives 3.
    if (live && s.rttMs > 0 && s.latencyMs > 0)
        r.verdict = s.latencyMs < 25.0 ? 1 : s.latencyMs <= 50.0 ? 2 : 3;
    r.rtt_base_ms = s.rttBaseMs;
    r.jitter_ms = s.jitterMs;
    r.concealed_percent = s.concealedPercent;
    r.oneway_ms = s.latencyMs;
    r.buffer_ms = s.levelMs;
    r.send_kbps = s.sendKbpsMeasured;
    r.recv_kbps = s.receiveKbps;
    // Error and age are scaled from milliseconds to microseconds, and the worse of the two
    // decides. Above 10 ms or 30 s gives 4, above 5 ms or 10 s gives 3: an error of 1 ms with an
    // age of 12 s is 3. RoomTempo::state grades its sync by the same limits, so the two should
    // change together.
    if (!s.clockReady)
        r.clock_quality = 1;
    else if (s.clockErrorMs * 1000.0 > 10000.0 || s.clockAgeMs * 1000.0 > 30000000.0)
        r.clock_quality = 4;
    else if (s.clockErrorMs * 1000.0 > 5000.0 || s.clockAgeMs * 1000.0 > 10000000.0)
        r.clock_quality = 3;
    else
        r.clock_quality = 2;
    r.clock_offset_ms = s.clockOffsetMs;
    r.clock_error_ms = s.clockErrorMs;
    r.half_shortest_rtt_ms = s.halfShortestRttMs;
    r.clock_drift_ppm = s.clockDriftPpm;
    r.rtt_jitter_ms = s.rttJitterMs;
    r.target_ms = s.targetMs;
    r.network_ms = s.networkMs;
    r.codec_ms = s.codecMs;
    r.rtt_peak_ms = s.rttPeakMs;
    r.hiccups_per_minute = s.hiccupsPerMinute;
    r.limited = s.limited ? 1 : 0;
    r.concealed_ms_per_minute = s.concealedMsPerMinute;
    // Other codec kinds report 0, whatever their bitrateKbps holds.
    r.send_bitrate_kbps = s.codec.kind == CodecConfig::opus ? s.codec.bitrateKbps : 0;
    r.relay_path = s.path;
    r.frame_ms = s.codec.frameMs;
    r.relay_dropped_sends = s.relayDroppedSends;
    r.frames_failed = s.framesFailed;
    return r;
}

extern "C"
{

    // Returns the number of peers, not of records written: with 5 peers and max 3, three records
    // are filled and 5 is returned. A null out just counts. The number can change between two
    // calls, so a caller must not take the first answer as the size of the second.
    int veyra_peers(veyra* handle, veyra_peer* out, int max)
    {
        if (handle == nullptr)
            return 0;
        int count = 0;
        handle->transportHost->withTransport(
            [&](Transport* transport, bool)
            {
                if (transport == nullptr)
                    return;
                // Held over the whole loop, so names and rights come from one state of the member
                // list.
                std::lock_guard<std::mutex> guard(handle->lobbyMutex);
                for (const PeerInfo& peer : transport->peerList())
                {
                    if (out != nullptr && count < max)
                    {
                        veyra_peer& record = out[count];
                        std::memset(&record, 0, sizeof(record));
                        record.slot = peer.slot;
                        record.owner = peer.owner ? 1 : 0;
                        // A peer that the member list does not hold yet counts as allowed to speak
                        // and not muted.
                        record.may_speak = 1;
                        copyText(record.id, peer.id);
                        // The announced name is written first and a name from the member list
                        // replaces it below, unless that one is empty.
                        if (const auto named = handle->announcedNames.find(peer.id);
                            named != handle->announcedNames.end())
                            copyText(record.name, named->second);
                        for (const veyra::Member& m : handle->members)
                            if (m.id == peer.id)
                            {
                                record.muted = m.muted ? 1 : 0;
                                record.may_speak = m.maySpeak ? 1 : 0;
                                if (!m.name.empty())
                                    copyText(record.name, m.name);
                            }
                        record.stats = veyra::linkStatsRecord(transport->peerById(peer.id));
                    }
                    ++count;
                }
            });
        return count;
    }

    int veyra_devices(veyra* handle, veyra_device* out, int max)
    {
        if (handle == nullptr)
            return 0;
        std::lock_guard<std::mutex> guard(handle->deviceMutex);
        // As in veyra_peers, the full number is returned even if max is smaller. A negative max
        // writes nothing, as the loop does not start.
        const int count = static_cast<int>(handle->devices.size());
        if (out != nullptr)
        {
            for (int i = 0; i < std::min(count, max); ++i)
            {
                const auto& d = handle->devices[static_cast<size_t>(i)];
                veyra_device& record = out[i];
                std::memset(&record, 0, sizeof(record));
                copyText(record.id, d.id);
                copyText(record.name, d.name);
                record.is_this = d.isThis ? 1 : 0;
                record.online = d.online ? 1 : 0;
                record.can_control = d.canControl ? 1 : 0;
                record.controls_me = d.controlsMe ? 1 : 0;
                record.same_network = d.sameNetwork;
            }
        }
        return count;
    }

    int veyra_pull_audio(veyra* handle, int slot, float* out, int frames, double sample_rate)
    {
        if (out == nullptr || frames <= 0)
            return 0;
        // The out pointer is already checked, so a bad handle or slot still yields silence and not
        // old buffer contents. The slot limit also keeps the shift in the mask test below 32.
        if (handle == nullptr || slot < 0 || slot > 15)
        {
            silence(out, frames);
            return 0;
        }
        noteRate(handle, sample_rate);
        const bool received = handle->transportHost->pullAudio(slot, out, frames);
        // Pulled all the same, so a silenced member's buffer keeps moving and is in time when heard again.
        if ((handle->silencedMask.load(std::memory_order_relaxed) & (1u << slot)) != 0)
        {
            // Overwrites what was just pulled and returns 0, so a silenced slot looks to the
            // caller like one without audio.
            silence(out, frames);
            return 0;
        }
        return received ? 1 : 0;
    }

    int veyra_push_audio(veyra* handle, const float* in, int frames, double sample_rate)
    {
        if (handle == nullptr || in == nullptr || frames <= 0)
            return 0;
        noteRate(handle, sample_rate);
        // Claims all frames as taken though none is passed on, so the caller sees no shortfall
        // while silenced. The relaxed load is enough because no other data is read on the strength
        // of this flag.
        if (handle->localSilenced.load(std::memory_order_relaxed))
            return frames;
        return handle->transportHost->pushAudio(in, frames);
    }

} // extern "C"
