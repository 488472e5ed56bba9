/*
 * Encodes a WAV file to MP3 through LAME or to AAC in an MP4-family container through FFmpeg.
 * encode() opens the source, picks an output rate and has RateSource deliver clamp-ready float
 * blocks at that rate, which writeMp3() or writeAac() pulls until the source is used up. The
 * result goes to a temporary file that is moved over the target only after the writer has reported
 * success, so a failed run leaves an earlier target as it was.
 */
#include "platform/MFEncoder.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "platform/FileReplace.h"

#include <lame/lame.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace MFEncoder
{
namespace
{
constexpr int blockFrames = 4096;
/** Input held back ahead of the interpolator's position, and zeros added after the last block. */
constexpr int lookAhead = 64;

bool encodeMp3File(const juce::String& source, const juce::String& target, int kbps)
{
    return encode(source, target, kbps, true);
}

bool encodeAacFile(const juce::String& source, const juce::String& target, int kbps)
{
    return encode(source, target, kbps, false);
}

/** The source read block by block and brought to the output rate: planar floats, one or two channels. */
class RateSource
{
public:
    // The ratio is input frames per output frame, 2.0 for 96000 to 48000. The reader is kept by
    // reference and must outlive this object.
    RateSource(juce::AudioFormatReader& r, int outChannels, int outRate)
        : reader(r), channels(outChannels), ratio(r.sampleRate / outRate),
          resampling(std::abs(r.sampleRate / outRate - 1.0) > 1.0e-9), block(outChannels, blockFrames),
          pending((size_t) outChannels), interpolators((size_t) outChannels)
    {
    }

    /** The next piece of output (F frames into `out`); false once the source is used up. */
    bool next(juce::AudioBuffer<float>& out, int& frames)
    {
        frames = 0;
        if (position >= reader.lengthInSamples)
            return false;
        // The last block is the short one: 10000 frames are read as 4096, 4096 and 1808.
        const int n = (int) juce::jmin((juce::int64) blockFrames, reader.lengthInSamples - position);
        block.clear();
        reader.read(&block, 0, n, position, true, channels > 1);
        position += n;
        const bool last = position >= reader.lengthInSamples;
        if (!resampling)
        {
            out.setSize(channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                out.copyFrom(ch, 0, block, ch, 0, n);
            frames = n;
            return true;
        }
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& in = pending[(size_t) ch];
            const float* p = block.getReadPointer(ch);
            in.insert(in.end(), p, p + n);
            if (last)
                in.insert(in.end(), lookAhead, 0.0f);
        }
        // Each channel is fed and drained by the same amounts, so the first one's count stands for
        // them all.
        const int held = (int) pending[0].size();
        // Only as much output is asked for as the held input covers with the look-ahead to spare.
        // At ratio 2.0 a first block of 4096 gives (4096 - 64) / 2 = 2016 frames, and about 64
        // input samples stay for the next call. The zeros added after the last block release that
        // remainder.
        const int f = held > lookAhead ? (int) std::floor((held - lookAhead) / ratio) : 0;
        // The buffer keeps at least one frame even when this piece is empty; `frames` is what
        // tells callers how much is valid.
        out.setSize(channels, juce::jmax(1, f), false, false, true);
        for (int ch = 0; ch < channels && f > 0; ++ch)
        {
            auto& in = pending[(size_t) ch];
            const int used = interpolators[(size_t) ch].process(ratio, in.data(), out.getWritePointer(ch), f);
            // Drops what the interpolator consumed, limited to what is there so the erase cannot
            // run past the end.
            in.erase(in.begin(), in.begin() + juce::jmin(used, (int) in.size()));
        }
        // May be 0 with a true return: the piece is empty but the source is not finished, so
        // callers must go on.
        frames = f;
        return true;
    }

private:
    juce::AudioFormatReader& reader;
    const int channels;
    const double ratio;
    const bool resampling;
    juce::AudioBuffer<float> block;
    // Input per channel that has been read but not yet consumed by its interpolator.
    std::vector<std::vector<float>> pending;
    // One per channel, since each carries its filter history and fractional position from block to
    // block.
    std::vector<juce::WindowedSincInterpolator> interpolators;
    juce::int64 position = 0;
};

// Float sources may exceed full scale, and interpolation can overshoot even where the source did
// not.
float clampSample(float v) noexcept
{
    return juce::jlimit(-1.0f, 1.0f, v);
}

bool writeMp3(RateSource& source, const juce::File& file, int channels, int rate, int kbps)
{
    lame_t lame = lame_init();
    if (lame == nullptr)
        return false;
    // Closes the encoder on each return from here on. The file handle below does the same for the
    // output.
    std::unique_ptr<lame_global_flags, int (*)(lame_t)> guard(lame, lame_close);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, kbps);
    lame_set_bWriteVbrTag(lame, 1); // the frame count and delays, so readers know the exact length
    if (lame_init_params(lame) < 0)
        return false;

    // Opened for reading as well as writing because the tag step at the end goes back into the
    // finished file.
    std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(file.getFullPathName().toRawUTF8(), "w+b"),
                                              std::fclose);
    if (out == nullptr)
        return false;
    juce::AudioBuffer<float> piece;
    std::vector<unsigned char> bytes;
    std::vector<float> left, right;
    int frames = 0;
    while (source.next(piece, frames))
    {
        if (frames < 1)
            continue;
        left.assign(piece.getReadPointer(0), piece.getReadPointer(0) + frames);
        // With one channel this index is 0, so the right side is a copy of the left and the
        // encoder call needs no mono case.
        right.assign(piece.getReadPointer(channels - 1), piece.getReadPointer(channels - 1) + frames);
        for (int k = 0; k < frames; ++k)
        {
            left[(size_t) k] = clampSample(left[(size_t) k]);
            right[(size_t) k] = clampSample(right[(size_t) k]);
        }
        // LAME's stated worst case of 1.25 bytes per frame plus 7200: 4096 frames get 12320 bytes.
        // Sized per piece, as upsampling makes pieces longer than the blocks read.
        bytes.resize((size_t) (frames + frames / 4 + 7200));
        const int made = lame_encode_buffer_ieee_float(lame, left.data(), right.data(), frames, bytes.data(),
                                                       (int) bytes.size());
        if (made < 0 || std::fwrite(bytes.data(), 1, (size_t) made, out.get()) != (size_t) made)
            return false;
    }
    bytes.resize(7200);
    // Collects the frames the encoder still holds back; without it the end of the sound would be
    // missing.
    const int tail = lame_encode_flush(lame, bytes.data(), (int) bytes.size());
    if (tail < 0 || std::fwrite(bytes.data(), 1, (size_t) tail, out.get()) != (size_t) tail)
        return false;
    // Fills in the tag frame at the start of the file, so it has to follow the flush, when the
    // totals are final.
    lame_mp3_tags_fid(lame, out.get());
    if (std::fflush(out.get()) != 0)
        return false;
    // Released from its guard so that it is closed once and a write error that shows only on
    // closing still counts as failure.
    return std::fclose(out.release()) == 0;
}

// Each stage runs only while `ok` holds, and all paths after the allocations reach the one
// clean-up at the end.
bool writeAac(RateSource& source, const juce::File& file, int channels, int rate, int kbps)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return false;
    AVFormatContext* format = nullptr;
    const auto path = file.getFullPathName().toStdString();
    if (avformat_alloc_output_context2(&format, nullptr, "ipod", path.c_str()) < 0 || format == nullptr)
        return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    bool ok = context != nullptr && frame != nullptr && packet != nullptr;
    bool opened = false;
    AVStream* stream = nullptr;

    // Moves the packets that are ready into the container. Running out is success, whether the
    // encoder wants more input (EAGAIN) or has been flushed (EOF); another code is a failure.
    auto drain = [&]
    {
        int r = 0;
        while ((r = avcodec_receive_packet(context, packet)) == 0)
        {
            // The encoder counts in samples, but the container may have chosen its own time base
            // when the header was written.
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
    };

    if (ok)
    {
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = rate;
        av_channel_layout_default(&context->ch_layout, channels);
        context->bit_rate = (int64_t) kbps * 1000;
        context->time_base = AVRational{1, rate};
        // Some containers keep the codec's setup data in their header instead of the stream. The
        // flag must be set before the encoder is opened.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(context, codec, nullptr) >= 0;
    }
    if (ok)
    {
        stream = avformat_new_stream(format, nullptr);
        ok = stream != nullptr && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    }
    if (ok)
    {
        stream->time_base = context->time_base;
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
        // Remembered apart from `ok`, so a later failure still closes the file.
        opened = ok;
    }
    if (ok)
        ok = avformat_write_header(format, nullptr) >= 0;
    if (ok)
    {
        // Falls back to 1024 when the encoder states no fixed size, which keeps the loop below
        // from asking for empty frames.
        const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
        frame->format = AV_SAMPLE_FMT_FLTP;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        // The encoder takes whole frames only; the input is gathered until one is full.
        std::vector<std::deque<float>> queued((size_t) channels);
        int64_t pts = 0;
        // Takes n samples from each queue, which must hold that many. Also used for the shorter
        // last frame.
        auto send = [&](int n)
        {
            frame->nb_samples = n;
            if (av_frame_get_buffer(frame, 0) < 0)
                return false;
            for (int ch = 0; ch < channels; ++ch)
            {
                auto* into = reinterpret_cast<float*>(frame->data[ch]);
                for (int k = 0; k < n; ++k)
                {
                    into[k] = clampSample(queued[(size_t) ch].front());
                    queued[(size_t) ch].pop_front();
                }
            }
            // Counted in samples, matching the 1/rate time base: full frames of 1024 are stamped
            // 0, 1024, 2048.
            frame->pts = pts;
            pts += n;
            const bool sent = avcodec_send_frame(context, frame) >= 0 && drain();
            // The encoder may still hold the samples, so the frame lets go of its buffer and gets
            // a new one next time. Unref also resets the format, rate and layout, which the next
            // allocation needs.
            av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = rate;
            av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
            return sent;
        };
        juce::AudioBuffer<float> piece;
        int frames = 0;
        while (ok && source.next(piece, frames))
        {
            for (int ch = 0; ch < channels; ++ch)
                queued[(size_t) ch].insert(queued[(size_t) ch].end(), piece.getReadPointer(ch),
                                           piece.getReadPointer(ch) + frames);
            // Whatever does not fill a frame waits for the next piece. Of 10000 samples, nine
            // frames of 1024 go out here and 784 are left for the send after the loop.
            while (ok && (int) queued[0].size() >= frameSize)
                ok = send(frameSize);
        }
        if (ok && !queued[0].empty())
            ok = send((int) queued[0].size());
        // A null frame tells the encoder that the input has ended, and the drain then writes its
        // delayed packets. This must come before the trailer.
        if (ok)
            ok = avcodec_send_frame(context, nullptr) >= 0 && drain();
        if (ok)
            ok = av_write_trailer(format) >= 0;
    }
    // The close comes first in the expression so that it runs even after a failure, and its own
    // error counts too.
    if (opened)
        ok = avio_closep(&format->pb) >= 0 && ok;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    avformat_free_context(format);
    return ok;
}
} // namespace

// Keeps a rate that the format takes as it is, and otherwise prefers the one in the same family:
// 88200 becomes 44100, 96000 becomes 48000. 32000 stays for MP3 but becomes 48000 for AAC; 22050
// is not a multiple of 44100 and also becomes 48000.
int outputRate(double sourceRate, bool mp3) noexcept
{
    const auto rate = (long) std::lround(sourceRate);
    if (rate == 44100 || rate == 48000 || (mp3 && rate == 32000))
        return (int) rate;
    return rate > 0 && rate % 44100 == 0 ? 44100 : 48000;
}

bool encode(const juce::String& source, const juce::String& target, int kbps, bool mp3)
{
    const juce::File sourceFile(source), targetFile(target);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto stream = sourceFile.createInputStream())
    {
        // On success the reader owns the stream, hence the release below. On failure the false
        // leaves it with the local pointer, which frees it.
        reader.reset(wav.createReaderFor(stream.get(), false));
        if (reader != nullptr)
            stream.release();
    }
    // Written as a negated comparison so that a NaN sample rate is refused as well.
    if (reader == nullptr || reader->lengthInSamples < 1 || !(reader->sampleRate > 0.0) ||
        reader->numChannels < 1 || targetFile.getFileName().isEmpty())
        return false;

    // Sources with more than two channels are encoded from their first two.
    const int channels = juce::jmin(2, (int) reader->numChannels);
    const int rate = outputRate(reader->sampleRate, mp3);
    // Written under a hidden name beside the target, which it replaces only once complete.
    const auto temporary = targetFile.getParentDirectory().getNonexistentChildFile(
        "." + targetFile.getFileNameWithoutExtension() + ".part", targetFile.getFileExtension(), false);
    RateSource blocks(*reader, channels, rate);
    bool ok = mp3 ? writeMp3(blocks, temporary, channels, rate, kbps)
                  : writeAac(blocks, temporary, channels, rate, kbps);
    // An empty result counts as failure and never reaches the target. After a successful move the
    // temporary name no longer exists, so it is deleted only on failure.
    ok = ok && temporary.getSize() > 0 && FileReplace::moveOver(temporary, targetFile).wasOk();
    if (!ok)
        temporary.deleteFile();
    return ok && targetFile.getSize() > 0;
}

Encoders buildEncoders() noexcept
{
    return {encodeMp3File, encodeAacFile};
}
} // namespace MFEncoder
