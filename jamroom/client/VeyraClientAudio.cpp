// The client's side of the audio bridge: push and pull on the audio thread, the per-person gains and
// mutes as slot gains, the meters' peaks and the periodic audio line of the jam-room log.

#include "engine/PeerAudioLink.h"
#include "jamroom/client/VeyraClient.h"
#include "jamroom/client/VeyraLog.h"

#include <cmath>
#include <cstring>

// Asks the library for up to 16 records and clamps the returned count to 0..16, so a negative
// answer or a null handle gives an empty list and a larger one never reads past the array.
std::vector<veyra_peer> VeyraClient::peers()
{
    veyra_peer records[16];
    std::memset(records, 0, sizeof records);
    const int count = handle != nullptr ? library.peers(handle, records, 16) : 0;
    return std::vector<veyra_peer>(records, records + juce::jlimit(0, 16, count));
}

void VeyraClient::refreshLinks()
{
    // The list is rebuilt from nothing each time, so a peer that has gone leaves no stale link
    // behind.
    model.links.clear();
    if (model.inRoom)
        for (const auto& p : peers())
        {
            VeyraModel::Link link;
            // strnlen stops at the field's size, so an id that fills the whole field without a
            // terminator is not read past its end.
            link.id = juce::String::fromUTF8(p.id, (int) strnlen(p.id, sizeof p.id));
            link.slot = p.slot;
            link.state = p.stats.state;
            link.delayMs = p.stats.oneway_ms;
            link.spikesMs = p.stats.rtt_peak_ms;
            link.hiccups = p.stats.hiccups_per_minute;
            link.filledMs = p.stats.concealed_ms_per_minute;
            link.networkMs = p.stats.network_ms;
            link.bufferMs = p.stats.target_ms;
            link.codecMs = p.stats.codec_ms;
            link.busy = p.stats.limited != 0;
            link.slowPath = p.stats.relay_path == 2;
            link.lateSkipped = (int64_t) p.stats.relay_dropped_sends;
            model.links.push_back(link);
        }
    // Runs outside a room too, where the empty list puts each slot back to a gain of 1.
    applyPersonGains();
}

float VeyraClient::personGain(const juce::String& personId)
{
    // find rather than operator[], so asking about a person who was never adjusted does not add an
    // entry; the answer is then 0 dB.
    const auto it = personAudio.find(personId);
    return it != personAudio.end() ? it->second.gainDb : 0.0f;
}

bool VeyraClient::isPersonMuted(const juce::String& personId)
{
    const auto it = personAudio.find(personId);
    return it != personAudio.end() && it->second.muted;
}

void VeyraClient::setPersonAudio(const juce::String& personId, float gainDb, bool muted)
{
    // Kept by person id and not by slot, so the setting follows a person who comes back in another
    // slot.
    personAudio[personId] = {gainDb, muted};
    applyPersonGains();
}

void VeyraClient::applyPersonGains()
{
    // The gains are worked out here first and stored once each, so the audio side never sees a
    // muted slot pass through 1 on the way. A slot without a link stays at 1.
    float gains[PeerAudioLink::numSlots];
    std::fill(std::begin(gains), std::end(gains), 1.0f);
    for (const auto& link : model.links)
    {
        if (link.slot < 0 || link.slot >= PeerAudioLink::numSlots)
            continue;
        const float db = personGain(link.id);
        // Decibels to a linear factor: -6 dB gives 10^(-0.3), about 0.5, and 0 dB gives 1. Muted,
        // or -100 dB and below, gives exactly 0.
        gains[link.slot] = isPersonMuted(link.id) ? 0.0f : db > -100.0f ? std::pow(10.0f, db * 0.05f) : 0.0f;
    }
    if (audioBridge == nullptr)
        return;
    for (int slot = 0; slot < PeerAudioLink::numSlots; ++slot)
        audioBridge->gains[(size_t) slot].store(gains[slot]);
}

float VeyraClient::takeLevel(int slot)
{
    if (audioBridge == nullptr)
        return 0.0f;
    // A negative slot asks for the send level. Reading swaps in 0, so a second reader of the same
    // meter would take peaks away from the first.
    if (slot < 0)
        return audioBridge->sendPeak.exchange(0.0f);
    if (slot < PeerAudioLink::numSlots)
        return audioBridge->peaks[(size_t) slot].exchange(0.0f);
    return 0.0f;
}

int VeyraClient::pushAudio(void* user, const float* interleaved, int frames, double sampleRate)
{
    auto* client = static_cast<VeyraClient*>(user);
    // Relaxed order is enough: these numbers only feed the log line in audioReport and guard no
    // other data.
    client->pushCalls.fetch_add(1, std::memory_order_relaxed);
    client->lastBlockFrames.store(frames, std::memory_order_relaxed);
    client->lastSampleRate.store((int) sampleRate, std::memory_order_relaxed);
    return client->library.pushAudio(client->handle, interleaved, frames, sampleRate);
}

bool VeyraClient::pullAudio(void* user, int slot, float* interleaved, int frames, double sampleRate)
{
    auto* client = static_cast<VeyraClient*>(user);
    const bool audio = client->library.pullAudio(client->handle, slot, interleaved, frames, sampleRate) != 0;
    if (audio)
        client->pullsWithAudio.fetch_add(1, std::memory_order_relaxed);
    return audio;
}

void VeyraClient::audioReport()
{
    const uint32_t now = juce::Time::getMillisecondCounter();
    // The unsigned difference stays right when the millisecond counter wraps: a last report at
    // 4294966296 and a now of 1000 give 2000.
    if (!model.inRoom || now - lastReportMs < 5000)
        return;
    lastReportMs = now;
    // Taking the count and zeroing it in one step loses no call that the audio thread counts
    // meanwhile.
    const auto p = pushCalls.exchange(0);
    const auto q = pullsWithAudio.exchange(0);
    VeyraLog::write("audio last ~5 s: push calls " + juce::String(p) + ", block " +
                    juce::String(lastBlockFrames.load()) + " frames @ " +
                    juce::String(lastSampleRate.load()) + " Hz, pulls with audio " + juce::String(q) +
                    ", peers " + juce::String((int) peers().size()));
}
