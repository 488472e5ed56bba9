/*
 * Puts synthetic sines, silence and steady values through the audio path and checks what comes
 * back: codec settings, encoding and decoding, concealment, Opus error correction, mono detection
 * and the byte layout of media frames. Results are judged by level, pitch or sample error, so the
 * helpers generate signals and measure them. Encoders, decoders and detectors carry state from
 * block to block, so tests feed them consecutive blocks in order. Signals are interleaved stereo
 * at 48 kHz, where 480 frames are 10 ms.
 */
#include "jamroom/lib/media/AudioCodec.h"
#include "jamroom/lib/media/FrameEncoder.h"
#include "jamroom/lib/media/MediaFrames.h"
#include "jamroom/lib/relay/Base64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <opus.h>
#include <random>
#include <vector>

using namespace norvex::veyra;

namespace
{

/** Interleaved stereo sine of the frequency, running on from the given frame. */
std::vector<float> sine(double hz, int frames, int start = 0, float amplitude = 0.5f, float rightGain = 1.0f)
{
    std::vector<float> out(static_cast<size_t>(2 * frames));
    for (int i = 0; i < frames; ++i)
    {
        // The phase follows from the absolute frame number, so blocks cut at start 0, 480, 960
        // join without a step. A jump there would upset the codec and the concealment.
        const float v = amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * (start + i) / 48000.0));
        out[2 * i] = v;
        // A gain of 1 makes both sides identical, 0 silences the right one and a negative gain
        // inverts it.
        out[2 * i + 1] = v * rightGain;
    }
    return out;
}

// from counts stereo frames, not floats, and channel picks the side. A range with no samples gives
// 0 rather than a division by zero.
double rms(const std::vector<float>& stereo, size_t from = 0, int channel = 0)
{
    double sum = 0.0;
    size_t n = 0;
    for (size_t i = 2 * from + channel; i < stereo.size(); i += 2, ++n)
        sum += static_cast<double>(stereo[i]) * stereo[i];
    return n == 0 ? 0.0 : std::sqrt(sum / n);
}

/** Frequency from the rising zero crossings of one channel. */
double frequency(const std::vector<float>& stereo, size_t from = 0)
{
    // Crossings bound whole periods, so n of them span n - 1: 11 crossings over 480 frames give 10
    // * 48000 / 480 = 1000 Hz. With fewer than two there is no period to measure, and the result
    // is 0.
    int first = -1, last = -1, crossings = 0;
    for (size_t i = from + 1; i < stereo.size() / 2; ++i)
        if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f)
        {
            if (first < 0)
                first = static_cast<int>(i);
            last = static_cast<int>(i);
            ++crossings;
        }
    return crossings < 2 ? 0.0 : (crossings - 1) * 48000.0 / (last - first);
}

/** Codes and decodes a signal frame by frame through the library's encoder and decoder. */
std::vector<float> roundTrip(const CodecConfig& config, const std::vector<float>& input,
                             std::vector<int>* sizes = nullptr)
{
    // One encoder and one decoder serve the whole signal, because both carry state from one frame
    // to the next.
    AudioEncoder encoder(config);
    AudioDecoder decoder;
    // Taken from the encoder and not from the requested config, whose frame length may have been
    // normalised.
    const int n = encoder.frameSamples();
    std::vector<float> out(input.size());
    std::vector<uint8_t> packet(4000);
    // Whole frames only. A shorter tail is not coded and stays at the zeros the output starts
    // with.
    for (size_t at = 0; at + 2 * n <= input.size(); at += 2 * n)
    {
        const int bytes =
            encoder.encode(input.data() + at, packet.data(), static_cast<int>(packet.size()), 2);
        EXPECT_GT(bytes, 0);
        if (sizes != nullptr)
            sizes->push_back(bytes);
        EXPECT_TRUE(decoder.decode(encoder.config().kind, packet.data(), bytes, n, out.data() + at, 2));
    }
    return out;
}

} // namespace

TEST(CodecConfig, NormalisesFrameLengthAndBitrate)
{
    struct Case
    {
        int kind;
        double frameMs;
        int kbps;
        double wantMs;
        int wantKbps;
        int wantSamples;
    };
    // Frame lengths go down to the next permitted one, 7 to 5 and 40 to 20, while 1 is lifted to
    // the smallest, 2.5. Opus bitrates are held within 16 and 510. PCM keeps its bitrate figure
    // but has shorter limits: 5 ms at 16 bits, 2.5 ms at 24. Samples are 48 per millisecond.
    const Case cases[] = {
        {CodecConfig::opus, 7.0, 64, 5.0, 64, 240},     {CodecConfig::opus, 15.0, 64, 10.0, 64, 480},
        {CodecConfig::opus, 40.0, 8, 20.0, 16, 960},    {CodecConfig::opus, 1.0, 600, 2.5, 510, 120},
        {CodecConfig::pcm16, 20.0, 192, 5.0, 192, 240}, {CodecConfig::pcm24, 10.0, 192, 2.5, 192, 120}};
    for (const auto& c : cases)
    {
        const CodecConfig n =
            normaliseCodecConfig({.kind = c.kind, .bitrateKbps = c.kbps, .frameMs = c.frameMs});
        // Exact comparison of doubles is sound here, since 2.5, 5, 10 and 20 have exact binary
        // forms.
        EXPECT_EQ(n.frameMs, c.wantMs) << c.frameMs;
        EXPECT_EQ(n.bitrateKbps, c.wantKbps);
        EXPECT_EQ(frameSamplesOf(n), c.wantSamples);
    }
}

TEST(AudioCodec, OpusCarriesASineAtItsLevelAndFrequency)
{
    const auto input = sine(997.0, 48000);
    const auto out = roundTrip({.kind = CodecConfig::opus, .bitrateKbps = 128, .frameMs = 10.0}, input);
    // Skip the codec's start-up; level within 1 dB and pitch within 0.5 %.
    const double inLevel = rms(input, 4800), outLevel = rms(out, 4800);
    // Level and pitch are compared instead of samples, because the codec delays the signal and
    // does not keep its waveform exactly.
    EXPECT_NEAR(20.0 * std::log10(outLevel / inLevel), 0.0, 1.0);
    EXPECT_NEAR(frequency(out, 4800), 997.0, 5.0);
}

TEST(AudioCodec, PcmKindsAreTransparentToTheirWordLength)
{
    // The right side is inverted and at half level, so swapped or mixed channels would show up as
    // a large error. 4800 frames are exactly 40 codec frames, which leaves no uncoded tail to
    // spoil the comparison.
    const auto input = sine(440.0, 4800, 0, 0.7f, -0.5f);
    for (const int kind : {CodecConfig::pcm16, CodecConfig::pcm24})
    {
        std::vector<int> sizes;
        const auto out = roundTrip({.kind = kind, .frameMs = 2.5}, input, &sizes);
        ASSERT_FALSE(sizes.empty());
        // 120 frames of two channels: 480 bytes at 16 bits, 720 at 24.
        EXPECT_EQ(sizes[0], 120 * 2 * (kind == CodecConfig::pcm16 ? 2 : 3));
        float worst = 0.0f;
        for (size_t i = 0; i < input.size(); ++i)
            worst = std::max(worst, std::abs(out[i] - input[i]));
        // Written at full scale minus one step, read back by the power of two: at most one and a half steps
        // off.
        EXPECT_LT(worst, 1.5f / (kind == CodecConfig::pcm16 ? 32768.0f : 8388608.0f)) << kind;
    }
}

TEST(AudioCodec, ShortPcmFrameIsConcealedAndTheNextGoodOneRisesOutOfTheConcealment)
{
    AudioEncoder encoder({.kind = CodecConfig::pcm16, .frameMs = 2.5});
    AudioDecoder decoder;
    std::vector<uint8_t> packet(1000);
    std::vector<float> out(240);
    // A steady 400 Hz, then two lost frames, then a good frame of a very different signal (DC 0.9).
    for (int f = 0; f < 8; ++f)
    {
        // One period of 400 Hz is 120 frames, so each block holds exactly one. The eight good
        // blocks are the history that the concealment draws on.
        const auto in = sine(400.0, 120, f * 120);
        const int bytes = encoder.encode(in.data(), packet.data(), 1000, 2);
        ASSERT_TRUE(decoder.decode(CodecConfig::pcm16, packet.data(), bytes, 120, out.data(), 2));
    }
    // One byte short of the 480 a whole frame needs. decode reports the failure but still fills
    // the output, so a caller gets usable sound either way.
    EXPECT_FALSE(decoder.decode(CodecConfig::pcm16, packet.data(), 479, 120, out.data(), 2));
    EXPECT_GT(rms(out), 0.2); // the history, read back, not silence
    // The second lost frame, this time with no packet at all.
    decoder.conceal(120, out.data());
    std::vector<float> dc(240, 0.9f);
    const int bytes = encoder.encode(dc.data(), packet.data(), 1000, 2);
    ASSERT_TRUE(decoder.decode(CodecConfig::pcm16, packet.data(), bytes, 120, out.data(), 2));
    // The blend is a raised cosine over 96 frames: nearly all concealment at first, all signal after.
    EXPECT_LT(std::abs(out[0]), 0.6f);
    // From frame 96, 2 ms in, the blend is over. The tolerance leaves room for 16-bit rounding,
    // about 0.00003.
    for (int i = 96; i < 120; ++i)
        EXPECT_NEAR(out[2 * i], 0.9f, 1e-4f);
}

TEST(AudioCodec, PcmConcealmentFadesOutOver10ms)
{
    AudioEncoder encoder({.kind = CodecConfig::pcm24, .frameMs = 2.5});
    AudioDecoder decoder;
    std::vector<uint8_t> packet(1000);
    std::vector<float> out(240);
    for (int f = 0; f < 8; ++f)
    {
        const auto in = sine(300.0, 120, f * 120);
        const int bytes = encoder.encode(in.data(), packet.data(), 1000, 2);
        decoder.decode(CodecConfig::pcm24, packet.data(), bytes, 120, out.data(), 2);
    }
    // Six lost frames in a row, 15 ms, so the end of the fade lies well inside the buffer.
    std::vector<float> concealed(2 * 720);
    for (int f = 0; f < 6; ++f)
        decoder.conceal(120, concealed.data() + 240 * f);
    // Positions are in floats, two per frame: the first 120 are 60 frames, and 960 is frame 480,
    // which is 10 ms.
    std::vector<float> firstPart(concealed.begin(), concealed.begin() + 120),
        afterFade(concealed.begin() + 960, concealed.end());
    EXPECT_GT(rms(firstPart), 0.2);
    // Exactly zero, not merely quiet: past the fade nothing of the history may be left.
    EXPECT_EQ(rms(afterFade), 0.0);
}

TEST(AudioCodec, OpusFecIsFoundInThePacketBitsAndRecoversTheLostFrame)
{
    // A speech-range coder at a low rate with loss expected: SILK packets that carry LBRR.
    int error = 0;
    // Opus is driven directly here, since the test needs settings that bring out packets with
    // error correction.
    OpusEncoder* raw = opus_encoder_create(48000, 2, OPUS_APPLICATION_VOIP, &error);
    ASSERT_EQ(error, OPUS_OK);
    opus_encoder_ctl(raw, OPUS_SET_BITRATE(24000));
    opus_encoder_ctl(raw, OPUS_SET_INBAND_FEC(1));
    // Opus adds the redundant copy only when it expects loss. With the default of 0 percent,
    // switching FEC on would have no effect.
    opus_encoder_ctl(raw, OPUS_SET_PACKET_LOSS_PERC(20));
    opus_encoder_ctl(raw, OPUS_SET_MAX_BANDWIDTH(OPUS_BANDWIDTH_WIDEBAND));
    std::vector<std::vector<uint8_t>> packets;
    int withFec = 0;
    AudioDecoder decoder;
    for (int f = 0; f < 100; ++f)
    {
        const auto in = sine(300.0, 960, f * 960);
        std::vector<uint8_t> packet(1500);
        const int bytes = opus_encode_float(raw, in.data(), 960, packet.data(), 1500);
        ASSERT_GT(bytes, 0);
        // Cut to the coded length, because the packet's size is later passed on as its byte count.
        packet.resize(static_cast<size_t>(bytes));
        withFec += decoder.hasFec(packet.data(), packet.size()) ? 1 : 0;
        packets.push_back(std::move(packet));
    }
    opus_encoder_destroy(raw);
    // Opus decides packet by packet whether to add the copy, so the test asks for a fair share and
    // not for all 100.
    EXPECT_GT(withFec, 20);
    // Lose a frame whose successor carries FEC; the successor brings it back at its level and pitch.
    size_t lost = 10;
    while (lost + 1 < packets.size() && !decoder.hasFec(packets[lost + 1].data(), packets[lost + 1].size()))
        ++lost;
    ASSERT_LT(lost + 1, packets.size());
    std::vector<float> out(1920), recovered(1920);
    // Decoding stops just before the lost frame. The decoder is then in the state a receiver would
    // have when the next packet arrives.
    for (size_t f = 0; f < lost; ++f)
        ASSERT_TRUE(
            decoder.decode(CodecConfig::opus, packets[f].data(), packets[f].size(), 960, out.data(), 2));
    // The data is the successor's packet, but the 960 frames that come out are those of the lost
    // one before it.
    ASSERT_TRUE(decoder.decodeFec(packets[lost + 1].data(), packets[lost + 1].size(), 960, recovered.data()));
    // One 20 ms frame holds just six periods of 300 Hz, and crossings are placed to whole frames,
    // so the pitch tolerance is wide.
    EXPECT_NEAR(frequency(recovered), 300.0, 10.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The recovered copy is
    // coded at a lower quality, hence 3 dB.
    EXPECT_NEAR(20.0 * std::log10(rms(recovered) / (0.5 / std::sqrt(2.0))), 0.0, 3.0);
    std::vector<uint8_t> packet(1500);

    // Restricted low delay is CELT only: never FEC.
    AudioEncoder celt({.kind = CodecConfig::opus, .bitrateKbps = 96, .frameMs = 2.5, .lowDelay = 1});
    const auto in = sine(300.0, 120);
    const int bytes = celt.encode(in.data(), packet.data(), 1500, 2);
    ASSERT_GT(bytes, 0);
    EXPECT_FALSE(decoder.hasFec(packet.data(), bytes));
    // Asking for recovery from such a packet must fail, so that the caller can turn to concealment
    // instead.
    EXPECT_FALSE(decoder.decodeFec(packet.data(), bytes, 120, out.data()));
}

TEST(MonoDetector, IdenticalChannelsTurnMonoAfterOneSecondAndOneDifferingBlockTurnsBack)
{
    MonoDetector detector;
    std::vector<float> mono(480);
    int block = 0;
    // Blocks 0 to 98 are refused although both sides match. The hundredth completes 100 * 10 ms =
    // 1 s and is the first to be mono.
    for (; block < 99; ++block)
        ASSERT_FALSE(detector.process(sine(500.0, 480, block * 480).data(), 480, mono.data())) << block;
    EXPECT_TRUE(detector.process(sine(500.0, 480, block * 480).data(), 480, mono.data()));
    // Mono sample 10 is the left sample of frame 10, which sits at index 20 of the interleaved
    // block.
    EXPECT_NEAR(mono[10], sine(500.0, 480, block * 480)[20], 1e-6f);
    // Going back takes no waiting time: a stereo source must not lose its sides for another
    // second.
    EXPECT_FALSE(detector.process(sine(500.0, 480, 0, 0.5f, 0.3f).data(), 480, mono.data()));
    EXPECT_FALSE(detector.mono);

    // One silent side counts as mono and sends the other side.
    MonoDetector oneSided;
    bool last = false;
    for (int b = 0; b < 100; ++b)
        last = oneSided.process(sine(500.0, 480, b * 480, 0.5f, 0.0f).data(), 480, mono.data());
    EXPECT_TRUE(last);
    // The live side arrives at its full level. Averaging the two sides would have halved it.
    EXPECT_NEAR(mono[7], sine(500.0, 480, 99 * 480)[14], 1e-6f);
}

TEST(MonoDetector, DigitalSilenceNeverStartsMono)
{
    MonoDetector detector;
    std::vector<float> silence(960, 0.0f), mono(480);
    // Three seconds of identical zeros, three times what a sounding signal needs. Silence does not
    // even advance the count.
    for (int b = 0; b < 300; ++b)
        EXPECT_FALSE(detector.process(silence.data(), 480, mono.data()));
    EXPECT_EQ(detector.count, 0);
}

TEST(FrameEncoder, MonoSourceRunsOpusAtSixtyPercentOfItsBitrate)
{
    // 64 * 0.6 is 38.4 and becomes 38. 20 * 0.6 is 12, below the Opus minimum used here, and
    // becomes 16.
    for (const auto& [kbps, monoKbps] : {std::pair{64, 38}, std::pair{20, 16}})
    {
        FrameEncoder encoder({.kind = CodecConfig::opus, .bitrateKbps = kbps, .frameMs = 10.0});
        std::vector<uint8_t> frame(1400);
        // 99 frames of 10 ms are one short of the detector's second, so these must still go out in
        // stereo at the full rate.
        for (int f = 0; f < 99; ++f)
            ASSERT_GT(encoder.encodeFrame(sine(440.0, 480, f * 480).data(), frame.data(), frame.size()), 0u);
        EXPECT_FALSE(encoder.sendsMono());
        // Kilobits per second times milliseconds gives bits: 64 * 10 / 8 = 80 bytes a frame.
        EXPECT_NEAR(static_cast<double>(encoder.lastPayloadSize()), kbps * 10.0 / 8.0, 2.0);
        for (int f = 99; f < 110; ++f)
            encoder.encodeFrame(sine(440.0, 480, f * 480).data(), frame.data(), frame.size());
        EXPECT_TRUE(encoder.sendsMono());
        AudioFrame parsed;
        // The frame is a 12-byte header followed by the payload. The buffer still holds the last
        // frame encoded by the loop above.
        ASSERT_TRUE(parseAudioFrame(frame.data(), 12 + encoder.lastPayloadSize(), parsed));
        EXPECT_EQ(parsed.channels, 1);
        EXPECT_NEAR(static_cast<double>(encoder.lastPayloadSize()), monoKbps * 10.0 / 8.0, 2.0) << kbps;
    }
}

TEST(FrameEncoder, EachFrameCarriesThePreviousPayloadAsRedundancy)
{
    FrameEncoder encoder({.kind = CodecConfig::pcm16, .frameMs = 2.5, .redundancy = 1});
    ASSERT_TRUE(encoder.redundancyEnabled());
    std::vector<uint8_t> first(1400), second(1400);
    // The quieter right side keeps the source in stereo. The first call has no earlier payload to
    // repeat, the second carries the first one's.
    const size_t a = encoder.encodeFrame(sine(440.0, 120, 0, 0.5f, 0.2f).data(), first.data(), first.size());
    const size_t b =
        encoder.encodeFrame(sine(440.0, 120, 120, 0.5f, 0.2f).data(), second.data(), second.size());
    AudioFrame f1, f2;
    ASSERT_TRUE(parseAudioFrame(first.data(), a, f1));
    ASSERT_TRUE(parseAudioFrame(second.data(), b, f2));
    EXPECT_EQ(f1.redundant, nullptr);
    EXPECT_EQ(f2.sequence, f1.sequence + 1);
    // Timestamps count sample frames, so a 2.5 ms frame moves them on by 120, while the sequence
    // goes up by 1.
    EXPECT_EQ(f2.timestamp, f1.timestamp + 120);
    EXPECT_EQ(f2.lag, 1);
    ASSERT_EQ(f2.redundantLength, f1.payloadLength);
    EXPECT_TRUE(std::equal(f1.payload, f1.payload + f1.payloadLength, f2.redundant));

    // Two payloads have to fit in one frame. PCM at 16 bits needs 2 * 480 bytes at 2.5 ms but 2 *
    // 960 at 5 ms. Opus needs 2 * 640 at 256 kbit/s and 20 ms, and 2 * 1275 at 510.
    EXPECT_TRUE(FrameEncoder::fitsRedundancy({.kind = CodecConfig::pcm16, .frameMs = 2.5}));
    EXPECT_FALSE(FrameEncoder::fitsRedundancy({.kind = CodecConfig::pcm16, .frameMs = 5.0}));
    EXPECT_FALSE(FrameEncoder::fitsRedundancy({.kind = CodecConfig::pcm24}));
    EXPECT_TRUE(
        FrameEncoder::fitsRedundancy({.kind = CodecConfig::opus, .bitrateKbps = 256, .frameMs = 20.0}));
    EXPECT_FALSE(
        FrameEncoder::fitsRedundancy({.kind = CodecConfig::opus, .bitrateKbps = 510, .frameMs = 20.0}));
}

TEST(MediaFrames, AudioFrameParserRefusesMalformedFrames)
{
    const uint8_t payload[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    AudioFrame f;
    f.kind = 0;
    f.sequence = 0xfffe;
    f.timestamp = 123456;
    f.frameSamples = 480;
    f.payload = payload;
    f.payloadLength = 5;
    f.redundant = payload + 5;
    f.redundantLength = 3;
    f.lag = 7; // clamped to 3
    uint8_t frame[64];
    const size_t length = buildAudioFrame(f, frame, sizeof(frame));
    // 12 bytes of header, 5 of payload, 3 of redundancy and 2 more that come with redundancy.
    ASSERT_EQ(length, 22u);
    AudioFrame parsed;
    ASSERT_TRUE(parseAudioFrame(frame, length, parsed));
    EXPECT_EQ(parsed.sequence, 0xfffe);
    EXPECT_EQ(parsed.timestamp, 123456u);
    EXPECT_EQ(parsed.lag, 3);
    EXPECT_EQ(parsed.payloadLength, 5u);
    EXPECT_EQ(parsed.redundantLength, 3u);
    // One byte too little room: the builder returns 0 instead of a shortened frame.
    EXPECT_EQ(buildAudioFrame(f, frame, 21), 0u);

    struct Fault
    {
        size_t at;
        uint8_t value;
    };
    for (const Fault fault :
         {Fault{11, 0}, Fault{11, 4}, Fault{0, 0x31}, Fault{1, 0x13}, Fault{10, 3}, Fault{10, 0}})
    {
        // A fresh copy for each fault, so a refusal is down to that one changed byte.
        uint8_t copy[64];
        std::copy(frame, frame + length, copy);
        copy[fault.at] = fault.value;
        EXPECT_FALSE(parseAudioFrame(copy, length, parsed)) << fault.at << " " << int(fault.value);
    }
    EXPECT_FALSE(parseAudioFrame(frame, 13, parsed));
    // Both ends are inclusive, 16 and 2880. The builder writes any sample count, and it is the
    // parser that refuses the ones outside.
    for (const auto& [samples, valid] :
         {std::pair{16, true}, std::pair{2880, true}, std::pair{15, false}, std::pair{2881, false}})
    {
        f.frameSamples = static_cast<uint16_t>(samples);
        ASSERT_EQ(buildAudioFrame(f, frame, sizeof(frame)), 22u);
        EXPECT_EQ(parseAudioFrame(frame, 22, parsed), valid) << samples;
    }
    // Without redundancy an empty payload is invalid.
    f.redundant = nullptr;
    f.redundantLength = 0;
    f.payloadLength = 0;
    // The builder accepts this and writes the bare header. Here too the check lies with the
    // parser.
    EXPECT_EQ(buildAudioFrame(f, frame, sizeof(frame)), 12u);
    EXPECT_FALSE(parseAudioFrame(frame, 12, parsed));
}

TEST(MediaFrames, ClockFeedbackAndTempoFramesRoundTrip)
{
    uint8_t ping[20], pong[36];
    buildClockPing(77, 1000001, ping);
    // The pong returns the ping's id and sending time and adds the arrival and departure times of
    // the answering side. The 8 us between those two can then be taken out of the round trip.
    ASSERT_EQ(buildClockPong(ping, 20, 2000002, 2000010, pong), 36u);
    ClockPong p;
    ASSERT_TRUE(parseClockPong(pong, 36, p));
    EXPECT_EQ(p.pingId, 77);
    EXPECT_EQ(p.pingSentUs, 1000001u);
    EXPECT_EQ(p.pingArrivedUs, 2000002u);
    EXPECT_EQ(p.pongSentUs, 2000010u);
    // A pong is not taken for a ping: the wrong frame gives length 0 and no answer.
    EXPECT_EQ(buildClockPong(pong, 36, 0, 0, ping), 0u);

    // Several values lie outside their range on purpose. The builder clamps them: 300 to 255, -4
    // to 0, 2000 to 1000 and the extra from 70000 to 0xFFFE. Jitter passes 70000 unchanged.
    FeedbackValues v;
    v.lossPermille = 12;
    v.jitterUs = 70000;
    v.nextSeq = 65000;
    v.queueLoss[0] = 300;
    v.queueLoss[1] = -4;
    v.latePermille = 2000;
    v.maxLateRun = 9;
    v.extra = 70000;
    uint8_t fb[18];
    buildFeedback(v, fb);
    FeedbackValues r;
    ASSERT_TRUE(parseFeedback(fb, 18, r));
    EXPECT_EQ(r.lossPermille, 12);
    EXPECT_EQ(r.jitterUs, 70000u);
    EXPECT_EQ(r.nextSeq, 65000);
    EXPECT_EQ(r.queueLoss[0], 255);
    EXPECT_EQ(r.queueLoss[1], 0);
    EXPECT_EQ(r.latePermille, 1000);
    EXPECT_EQ(r.maxLateRun, 9);
    EXPECT_EQ(r.extra, 0xFFFE);
    // The last two bytes are optional. A 16-byte frame is still valid, and its missing extra reads
    // as -1, which cannot be confused with a reported 0.
    ASSERT_TRUE(parseFeedback(fb, 16, r));
    EXPECT_EQ(r.extra, -1);
    EXPECT_FALSE(parseFeedback(fb, 15, r));

    Timeline t;
    t.rev = 5;
    t.bpm = 92500;
    t.meter = 3;
    t.jamBars = 4;
    t.anchorBar = 17;
    t.anchorBeat = -3;
    t.anchorUs = 123456789012;
    t.clockOf = "member-7";
    uint8_t tempo[36];
    buildTempo(t, tempo);
    Timeline back;
    uint32_t tag = 0;
    ASSERT_TRUE(parseTempo(tempo, 36, back, tag));
    EXPECT_EQ(back.bpm, 92500u);
    EXPECT_EQ(back.meter, 3);
    EXPECT_EQ(back.anchorBeat, -3);
    EXPECT_EQ(back.anchorUs, 123456789012);
    // The member's name does not travel, just a tag made from it. A receiver finds the clock's
    // owner by comparing the tag with peerTag of the names it knows.
    EXPECT_TRUE(back.clockOf.empty());
    EXPECT_EQ(tag, peerTag("member-7"));
    t.bpm = 39999;
    // The builder writes the value as it stands, and the parser turns the frame down.
    buildTempo(t, tempo);
    EXPECT_FALSE(parseTempo(tempo, 36, back, tag));
    t.bpm = 120000;
    // The tempo has left its refused value, and jamBars goes from the accepted 4 to 3, so this
    // refusal tests the bar count.
    t.jamBars = 3;
    buildTempo(t, tempo);
    EXPECT_FALSE(parseTempo(tempo, 36, back, tag));
}
