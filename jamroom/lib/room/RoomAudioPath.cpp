// The room's media path: the local mix framed, sealed and sent through the relay, and every member's
// frames opened and fed to their receive buffers.

#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/media/StreamResampler.h"
#include "remotehelp/lib/LittleEndian.h"
#include "jamroom/lib/room/RoomTransport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <poll.h>
#include <sys/socket.h>

namespace norvex::veyra
{

namespace
{

constexpr int blockFrames = 512;

/** What the relay carries of a media frame: the sender's clock when it sent it, then the frame sealed for
    the room. The clock lets the receiver measure how unevenly each member's frames arrive. */
struct Envelope : le::Fields<uint32_t>
{
    enum : size_t
    {
        sentAt
    };
    // The sealed frame starts right behind the clock field. sendFrame and onMedia both rely on
    // these two offsets, so a new field changes the format at both ends.
    static constexpr size_t sealedAt = size;
    static constexpr size_t overhead = sealedAt + MediaKeyRing::sealOverhead;
};

} // namespace

// Returns how many frames the ring took. A negative count is caught first, since the cast to
// unsigned would turn it into a huge one.
int RoomTransport::push(const float* interleaved, int frames)
{
    const uint32_t taken = frames > 0 ? ring.write(interleaved, static_cast<uint32_t>(frames)) : 0;
    wakeSender();
    return static_cast<int>(taken);
}

int RoomTransport::pushStereo(const float* left, const float* right, int frames)
{
    float block[2 * blockFrames];
    int taken = 0;
    while (taken < frames)
    {
        // Interleaves through a fixed stack block, so no memory is allocated: 1200 frames go in as
        // 512, 512 and 176.
        const int chunk = std::min(frames - taken, blockFrames);
        for (int i = 0; i < chunk; ++i)
        {
            block[2 * i] = left[taken + i];
            block[2 * i + 1] = right[taken + i];
        }
        const int n = static_cast<int>(ring.write(block, static_cast<uint32_t>(chunk)));
        taken += n;
        // Stopping at the first short write keeps the accepted frames an unbroken run from the
        // start, which is what the returned count stands for.
        if (n < chunk)
            break;
    }
    wakeSender();
    return taken;
}

void RoomTransport::installMediaKey(int epoch, const uint8_t secret[32], bool force)
{
    keys.installKey(epoch, secret, force);
}

// Takes the mix from the ring, brings it to 48 kHz, gathers it in the accumulator and cuts that
// into encoder frames for sendFrame.
void RoomTransport::sendLoop()
{
    pollfd wait{wakeReceive, POLLIN, 0};
    uint8_t wakeBytes[64];
    std::vector<float> block(2 * blockFrames), resampled(2 * 1024), accumulator;
    accumulator.reserve(2 * 4096);
    StreamResampler resampler(8192);
    int lastFrames = 0;
    double lastRate = 0.0;
    uint8_t frame[1416];
    while (running.load())
    {
        // There is no timeout, so ending the loop takes a cleared running flag and then a wake, in
        // that order.
        poll(&wait, 1, -1);
        // The wake bytes are drained before the ring is read. A push arriving during the read then
        // leaves its byte for the next poll; draining afterwards could swallow it and strand its
        // audio. The socket must be non-blocking, as the loop ends on a recv that finds nothing.
        while (recv(wakeReceive, wakeBytes, sizeof(wakeBytes), 0) > 0)
        {
        }
        for (;;)
        {
            const int n = static_cast<int>(ring.readInto(block.data(), blockFrames));
            if (n == 0)
                break;
            const double rate = deviceRate.load();
            {
                std::lock_guard<std::mutex> guard(peerLock);
                // The change is applied here, between blocks, so the encoder is never reconfigured
                // by this loop in the middle of a frame. The frame size is read afterwards because
                // the new codec may have another.
                if (codecChanged)
                {
                    codecChanged = false;
                    encoder->reconfigure(sendLimit.codec);
                }
            }
            const int f = encoder->frameSamples();
            // Samples gathered towards a frame of the old size are dropped, so the new size starts
            // on an empty accumulator.
            if (f != lastFrames)
            {
                accumulator.clear();
                lastFrames = f;
            }
            if (rate != lastRate)
            {
                resampler.reset();
                lastRate = rate;
            }
            if (std::fabs(rate - 48000.0) < 0.5)
                accumulator.insert(accumulator.end(), block.begin(), block.begin() + 2 * n);
            else
            {
                resampler.write(block.data(), n);
                for (;;)
                {
                    // The ratio is input frames per output frame, 0.91875 for a 44100 Hz device.
                    // Reading goes on until the resampler has nothing more to give for this block.
                    const int got = resampler.read(resampled.data(), 1024, rate / 48000.0);
                    if (got <= 0)
                        break;
                    accumulator.insert(accumulator.end(), resampled.begin(), resampled.begin() + 2 * got);
                }
            }
            size_t used = 0;
            // The accumulator holds interleaved stereo, so a frame of f samples takes 2 * f
            // floats. With f at 240 and 512 frames gathered, two frames are encoded and 32 remain
            // for the next block.
            while (accumulator.size() - used >= 2 * static_cast<size_t>(f))
            {
                const size_t length = encoder->encodeFrame(accumulator.data() + used, frame, sizeof(frame));
                used += 2 * static_cast<size_t>(f);
                // Encoding continues while nobody can be reached, but such frames count neither as
                // sent nor as failed. framesSent counts attempts, so it includes those in
                // framesFailed.
                if (length == 0 || !relay->isJoined() || !anyPeerReachable.load())
                    continue;
                framesSent.fetch_add(1);
                if (!sendFrame(nullptr, frame, length))
                    framesFailed.fetch_add(1);
            }
            accumulator.erase(accumulator.begin(), accumulator.begin() + static_cast<std::ptrdiff_t>(used));
        }
    }
}

bool RoomTransport::sendFrame(const Peer* target, const uint8_t* frame, size_t length)
{
    // This bound also protects the stack buffer below, which has to hold the clock, the seal's
    // overhead and the frame.
    if (length + Envelope::overhead > relay::packet::maxMedia)
        return false;
    uint8_t buffer[relay::packet::maxMedia];
    Envelope::put<Envelope::sentAt>(buffer, static_cast<uint32_t>(steadyMicros()));
    if (keys.sealFrame(localTag, frame, length, buffer + Envelope::sealedAt) == 0)
        return false;
    uint8_t type = relay::packet::mediaAll, byte9 = 0;
    if (target != nullptr)
    {
        // A member without an index cannot be addressed: cast to a byte, -1 would become 255.
        const int32_t index = target->memberIndex.load();
        if (index < 0)
            return false;
        type = relay::packet::mediaTo;
        byte9 = static_cast<uint8_t>(index);
    }
    return relay->sendMedia(type, byte9, 0, buffer, length + Envelope::overhead);
}

void RoomTransport::onMedia(uint8_t type, uint8_t byte9, uint8_t, const uint8_t* payload, size_t length)
{
    // An envelope holds at least one sealed byte.
    if (length <= Envelope::overhead)
        return;
    std::shared_ptr<Peer> peer;
    {
        // The lock covers only the lookup. The shared pointer keeps the member alive for the rest
        // of the call, even if it leaves the room meanwhile.
        std::lock_guard<std::mutex> guard(peerLock);
        for (auto& p : peers)
            if (p && p->memberIndex.load() == byte9)
                peer = p;
    }
    if (!peer)
        return;
    const int64_t now = steadyMicros();
    uint8_t plain[relay::packet::maxMedia];
    const uint8_t* sealed = payload + Envelope::sealedAt;
    // The frame is opened under the tag of the member whose index the packet carries. Only after
    // that succeeds do the member's times and arrival record change.
    const size_t m = keys.openFrame(peer->tag, sealed, length - Envelope::sealedAt, plain);
    if (m == 0)
    {
        noteUnopened(sealed, length - Envelope::sealedAt, now);
        return;
    }
    peer->lastPacketAt.store(now);
    // Frames sent to a single member, such as clock pongs, are left out because their irregular
    // timing would show up as gaps in the arrival record.
    if (type == relay::packet::mediaAll)
        peer->arrival.note(now, Envelope::get<Envelope::sentAt>(payload));
    const uint8_t kind = plain[0];
    if ((kind & 0xF0) != mediaframe::audio)
        return;
    switch (kind)
    {
        case mediaframe::audio:
            peer->lastAudioAt.store(now);
            peer->receiver->push(1, plain, m, now);
            break;
        case mediaframe::clockPing:
        {
            uint8_t pong[mediaframe::clockPongBytes];
            // The pong gets both the arrival time and a clock reading taken just before it is
            // built, so the time spent in between is not hidden. It goes back to the pinging
            // member alone.
            const size_t n = buildClockPong(plain, m, static_cast<uint64_t>(now),
                                            static_cast<uint64_t>(steadyMicros()), pong);
            if (n > 0)
                sendFrame(peer.get(), pong, n);
            break;
        }
        default:
            onLinkFrame(*peer, plain, m, now);
            break;
    }
}

// The two maxima are taken separately, so they may come from different members.
Transport::PullLoad RoomTransport::pullLoad(int seconds)
{
    PullLoad load;
    std::lock_guard<std::mutex> guard(peerLock);
    for (const auto& peer : peers)
        if (peer)
        {
            const ReceiveBuffer::Load l = peer->receiver->load(seconds);
            load.maxPullUs = std::max(load.maxPullUs, l.maxPullUs);
            load.maxWork = std::max(load.maxWork, l.maxWork);
        }
    return load;
}

void RoomTransport::setPeerSilenced(const std::string& id, int silenced)
{
    std::lock_guard<std::mutex> guard(peerLock);
    for (const auto& peer : peers)
        if (peer && peer->id == id)
            peer->receiver->setSilenced(silenced != 0);
}

// The member's own policy value wins over the policy's general target, and that over the fallback;
// values below 1 count as unset. At 48 samples per ms, 20 ms gives 960, and 200 ms is cut to 150
// and gives 7200. The fallback is already in samples and is not clamped here.
int32_t RoomTransport::playoutSamplesFor(const relay::Policy& p, int32_t memberIndex, int32_t fallback)
{
    if (memberIndex >= 0 && memberIndex < 16 && p.memberPlayoutMs[static_cast<size_t>(memberIndex)] >= 1)
        return std::clamp(p.memberPlayoutMs[static_cast<size_t>(memberIndex)], 2, 150) * 48;
    if (p.playoutTargetMs >= 1)
        return std::clamp(p.playoutTargetMs, 2, 150) * 48;
    return fallback;
}

float RoomTransport::playoutTargetMsOf(const Peer& peer) const
{
    const int32_t samples = playoutSamplesFor(policy, peer.memberIndex.load(), playoutDefault.load());
    // The floor matters for the fallback, which may be 0 samples; policy values are at least 2 ms
    // already.
    return std::max(2.0f, static_cast<float>(samples) / 48.0f);
}

void RoomTransport::applyPlayoutTargets()
{
    std::lock_guard<std::mutex> guard(peerLock);
    for (const auto& peer : peers)
        if (peer)
            peer->receiver->setPlayoutTargetMs(playoutTargetMsOf(*peer));
}

// The limit of 48000 samples is one second at 48 kHz. The value takes effect only for members the
// policy sets no target for.
void RoomTransport::setPlayoutTarget(int samples)
{
    playoutDefault.store(std::clamp(samples, 0, 48000));
    applyPlayoutTargets();
}

void RoomTransport::requestQuality(int kbps)
{
    json::Value request;
    request.set("type", "set");
    if (config.channel)
    {
        // With the service's channel the rate becomes a named step: 96 is still "standard", 97 to
        // 256 is "high", and anything above is "lossless". Otherwise the number itself is sent.
        request.set("quality", kbps <= 96 ? "standard" : kbps <= 256 ? "high" : "lossless");
        request.set("scope", "room");
    }
    else
        request.set("room", kbps);
    sendSignal(request);
}

void RoomTransport::requestMemberRate(const std::string& id, int kbps)
{
    // With the service's own channel the room's quality is the service's to set, per room or member.
    if (config.channel)
        return;
    json::Value per;
    per.set(id, kbps);
    json::Value request;
    request.set("type", "set");
    request.set("per", std::move(per));
    sendSignal(request);
}

} // namespace norvex::veyra
