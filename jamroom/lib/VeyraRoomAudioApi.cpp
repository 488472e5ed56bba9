// The C functions for the room's peers, the account's devices and the audio exchange with the room.

#include "jamroom/lib/VeyraHandle.h"
#include "jamroom/lib/veyra.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

static_assert(sizeof(veyra_link_stats) == 200);
static_assert(offsetof(veyra_link_stats, rtt_base_ms) == 16);
static_assert(offsetof(veyra_link_stats, clock_quality) == 72);
static_assert(offsetof(veyra_link_stats, target_ms) == 120);
static_assert(offsetof(veyra_link_stats, hiccups_per_minute) == 152);
static_assert(offsetof(veyra_link_stats, concealed_ms_per_minute) == 160);
static_assert(offsetof(veyra_link_stats, relay_path) == 172);
static_assert(offsetof(veyra_link_stats, relay_dropped_sends) == 184);
static_assert(offsetof(veyra_link_stats, frames_failed) == 192);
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
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

/** Takes note of the host's device rate; a change is handed to the housekeeping thread.
    Thread: audio (no locks, no allocation). */
void noteRate(veyra* h, double sampleRate)
{
    if (!(sampleRate > 0) || sampleRate == h->notedSampleRate)
        return;
    h->notedSampleRate = sampleRate;
    h->publishedSampleRate = sampleRate;
    h->housekeepingWake.notify_one();
}

} // namespace

extern "C"
{

    int veyra_peers(veyra* handle, veyra_peer* out, int max)
    {
        // Peers hold audio slots only through a room transport, which this library does not run yet: no
        // peer is listed, so the host shows the room without audio links.
        return 0;
    }

    int veyra_devices(veyra* handle, veyra_device* out, int max)
    {
        if (handle == nullptr)
            return 0;
        std::lock_guard<std::mutex> guard(handle->deviceMutex);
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
        std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
        if (handle == nullptr || slot < 0 || slot > 15)
            return 0;
        noteRate(handle, sample_rate);
        // Without a room transport no slot has received audio; the zeros stand.
        return 0;
    }

    int veyra_push_audio(veyra* handle, const float* in, int frames, double sample_rate)
    {
        if (handle == nullptr || in == nullptr || frames <= 0)
            return 0;
        noteRate(handle, sample_rate);
        if (handle->localSilenced.load(std::memory_order_relaxed))
            return frames;
        return 0; // no room transport takes the block
    }

} // extern "C"
