// libFuzzer entry for what the jam-room library reads from the relay and from other members: the input is
// a sequence of packets as the relay's stream leg frames them (two length bytes, low first, then the
// packet). Each packet is read as every member frame (audio, clock pong, feedback, tempo), as a relay
// policy, as a sealed relay packet and a sealed media frame, and is sealed and opened again; the audio
// frames play through a member's receive buffer. Nothing may crash, read out of bounds or hang, a frame
// that reads writes back to the same fields, and what is sealed opens to the same bytes.
#include "fuzz/FramedInput.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/media/ReceiveBuffer.h"
#include "jamroom/lib/relay/MediaKeyRing.h"
#include "jamroom/lib/relay/PacketProtection.h"
#include "jamroom/lib/relay/RelayClient.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace norvex::veyra;

namespace
{
const relay::PacketKeys& fixedKeys()
{
    static const relay::PacketKeys keys = []
    {
        uint8_t secret[32];
        for (int i = 0; i < 32; ++i)
            secret[i] = static_cast<uint8_t>(i * 7 + 1);
        return relay::derivePacketKeys(secret, "r2c");
    }();
    return keys;
}

MediaKeyRing& fixedRing()
{
    static MediaKeyRing ring;
    static const bool installed = []
    {
        uint8_t secret[32];
        for (int i = 0; i < 32; ++i)
            secret[i] = static_cast<uint8_t>(200 - i);
        return ring.installKey(3, secret, true);
    }();
    if (!installed)
        __builtin_trap();
    return ring;
}

bool sameAudio(const AudioFrame& a, const AudioFrame& b)
{
    return a.kind == b.kind && a.sequence == b.sequence && a.timestamp == b.timestamp &&
           a.frameSamples == b.frameSamples && a.channels == b.channels && a.lag == b.lag &&
           a.payloadLength == b.payloadLength && a.redundantLength == b.redundantLength &&
           std::memcmp(a.payload, b.payload, a.payloadLength) == 0 &&
           (a.redundantLength == 0 || std::memcmp(a.redundant, b.redundant, a.redundantLength) == 0);
}

void readAsMemberFrame(const uint8_t* p, size_t n)
{
    AudioFrame audio;
    if (parseAudioFrame(p, n, audio))
    {
        uint8_t again[mediaframe::maxAudioFrame];
        const size_t written = buildAudioFrame(audio, again, sizeof(again));
        AudioFrame reread;
        if (n <= mediaframe::maxAudioFrame &&
            (written == 0 || !parseAudioFrame(again, written, reread) || !sameAudio(audio, reread)))
            __builtin_trap();
    }
    ClockPong pong;
    (void) parseClockPong(p, n, pong);
    uint8_t answer[36];
    if (buildClockPong(p, n, 1, 2, answer) == 36 && !parseClockPong(answer, 36, pong))
        __builtin_trap();
    FeedbackValues feedback;
    if (parseFeedback(p, n, feedback))
    {
        uint8_t again[18];
        FeedbackValues reread;
        if (!parseFeedback(again, buildFeedback(feedback, again), reread) ||
            reread.lossPermille != feedback.lossPermille || reread.jitterUs != feedback.jitterUs ||
            reread.nextSeq != feedback.nextSeq)
            __builtin_trap();
    }
    Timeline timeline;
    uint32_t clockTag = 0;
    if (parseTempo(p, n, timeline, clockTag))
    {
        uint8_t again[36];
        Timeline reread;
        uint32_t tagAgain = 0;
        if (!parseTempo(again, buildTempo(timeline, again), reread, tagAgain) || reread.bpm != timeline.bpm ||
            reread.rev != timeline.rev || reread.anchorUs != timeline.anchorUs)
            __builtin_trap();
    }
}

void readAsRelayPacket(const uint8_t* p, size_t n)
{
    relay::Policy policy;
    applyPolicyEntries(policy, p, n);
    if (n >= 4)
        applyPolicyEntries(policy, p + 4, n - 4);

    std::vector<uint8_t> sealed(p, p + n);
    relay::DataPacket opened;
    (void) relay::parseDataPacket(fixedKeys(), sealed.data(), sealed.size(), opened);

    // What the relay client sends must open to what it carried.
    if (n >= 3 && n - 3 <= relay::packet::maxMedia)
    {
        std::vector<uint8_t> packet(27 + n - 3);
        const size_t length =
            relay::buildDataPacket(fixedKeys(), packet.data(), 42, 7, p[0], p[1], p[2], p + 3, n - 3);
        relay::DataPacket back;
        if (length != packet.size() || !relay::parseDataPacket(fixedKeys(), packet.data(), length, back) ||
            back.type != p[0] || back.byte9 != p[1] || back.byte10 != p[2] || back.length != n - 3 ||
            back.number != 7 || std::memcmp(back.payload, p + 3, n - 3) != 0)
            __builtin_trap();
    }

    std::vector<uint8_t> plain(n + 32);
    (void) fixedRing().openFrame(0x1234, p, n, plain.data());
    std::vector<uint8_t> frame(n + 25);
    const size_t sealedLength = fixedRing().sealFrame(0x1234, p, n, frame.data());
    if (sealedLength != n + 25 ||
        fixedRing().openFrame(0x1234, frame.data(), sealedLength, plain.data()) != n ||
        std::memcmp(plain.data(), p, n) != 0)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto receiver = std::make_unique<ReceiveBuffer>();
    receiver->setOutputRate(48000.0);
    std::array<float, 2 * 240> out{};
    int64_t arrival = 1'000'000;
    forEachFramed(data, size, 64,
                  [&](int index, const uint8_t* p, size_t length)
                  {
                      readAsMemberFrame(p, length);
                      readAsRelayPacket(p, length);
                      if (length > 0)
                          receiver->push(index % 3 == 2 ? 1 : 0, p, length, arrival);
                      arrival += 2500;
                      (void) receiver->pull(out.data(), 120);
                  });
    for (int i = 0; i < 8; ++i)
        (void) receiver->pull(out.data(), 240);
    (void) receiver->statistics();
    (void) receiver->feedback();
    return 0;
}
