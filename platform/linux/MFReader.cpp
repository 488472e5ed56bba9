/*
 * Turns compressed audio files into 32-bit float samples at exact positions, with FFmpeg doing the
 * work behind a JUCE reader. Opening a file picks its best audio stream, measures length and
 * priming, and decodes one frame before a reader exists, so a file that yields no audio is refused
 * early. A read then walks through its range: for each position the decoder is brought to the
 * frame that covers it, and the overlap is copied out. That one decoded frame and the demuxer's
 * position are shared by successive reads, so each read changes state and sequential reads are the
 * cheap ones.
 */
#include "platform/MFReader.h"
#include "platform/linux/FfmpegOpen.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

// The FFmpeg headers declare plain C functions and add no linkage guard of their own; without this
// block the linker would look for C++ names.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

namespace
{
using FfmpegOpen::openLocalFile;
using FfmpegOpen::quietenLibrary;
// Demuxers for the extensions this reader is asked about; a file whose bytes claim anything else
// (a playlist that points elsewhere, an image sequence) is refused.
constexpr const char* allowedDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,mp3,aac";

// No real compressed stream yields more samples per byte than this; a header that claims more is
// clamped, so a crafted duration cannot make an endless stream.
constexpr juce::int64 maxSamplesPerFileByte = 1024;

// Decoding restarts this far before a jump target, so the decoder's overlap and the bit reservoir
// of MP3 are filled exactly as in a read from the start.
constexpr juce::int64 seekPreRoll = 8192;

// Jumps forward by less than this are decoded through rather than sought.
constexpr juce::int64 decodeThroughLimit = 65536;

// Containers whose tags are read for files that the framework's formats decode but do not describe.
constexpr const char* taggedDemuxers = "mov,mp4,m4a,3gp,3g2,mj2,mp3,aac,flac,ogg,wav,aiff";

void addMetadata(const AVDictionary* dictionary, juce::StringPairArray& into)
{
    const AVDictionaryEntry* entry = nullptr;
    // Handing the previous entry back makes the lookup go on from there; a null entry starts it. A
    // key that is already present keeps its value, so whatever is added first wins.
    while ((entry = av_dict_get(dictionary, "", entry, AV_DICT_IGNORE_SUFFIX)) != nullptr)
    {
        const auto key = juce::String::fromUTF8(entry->key);
        if (key.isNotEmpty() && !into.containsKey(key))
            into.set(key, juce::String::fromUTF8(entry->value));
    }
}

/** The container's tags, then those of its first audio stream (where Ogg keeps its comments). */
void addFileMetadata(const AVFormatContext* format, juce::StringPairArray& into)
{
    // The order sets the precedence: a title on the container hides a title on the stream.
    addMetadata(format->metadata, into);
    for (unsigned int i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
        {
            addMetadata(format->streams[i]->metadata, into);
            break;
        }
}

/** Where one packet of a stream without reliable time stamps starts, in bytes and in samples. */
struct PacketMark
{
    juce::int64 bytePosition = 0;
    juce::int64 rawSample = 0;
};
} // namespace

// Owns the FFmpeg objects for one file and counts on two scales. Raw samples start at the first
// packet and include the priming; output samples start at the first audible one, so output = raw -
// priming. Seeking and packet stamps use raw, while `pending` and callers use output.
struct MFReader::Decoder
{
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    // The input shape the resampler was built for, kept so that takeFrame can tell when a frame no
    // longer fits it.
    int resamplerChannels = 0;
    int resamplerFormat = -1;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;

    int streamIndex = -1;
    AVRational timeBase{1, 1};
    int rate = 0;
    int outChannels = 0;

    // MPEG-4 packets carry exact time stamps; MP3 and ADTS positions come from the scan's marks.
    bool timestampMode = false;
    // In ticks of the stream's time base. Subtracting it makes the first packet raw sample 0 even
    // when the stamps start elsewhere.
    juce::int64 firstDts = 0;
    // Sorted by byte position and by raw sample alike, which both binary searches depend on.
    std::vector<PacketMark> marks;
    // Where the next packet starts if it can't be placed by its own stamp or mark.
    juce::int64 nextRawSample = 0;

    juce::int64 priming = 0;
    juce::int64 length = 0;

    // The newest decoded frame, as output samples [pendingStart, pendingStart + pendingCount).
    std::vector<float> pending[2];
    juce::int64 pendingStart = 0;
    int pendingCount = 0;
    bool decoderDrained = false;
    bool flushSent = false;

    // Also runs after an openFile that failed halfway: these calls accept pointers that are still
    // null.
    ~Decoder()
    {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    juce::int64 pendingEnd() const noexcept { return pendingStart + pendingCount; }

    // Rounds to the nearest sample. With a time base of 1/1000 and a rate of 48000, 24 ticks
    // become 1152 samples.
    juce::int64 toSamples(juce::int64 ticks) const noexcept
    {
        return av_rescale_q(ticks, timeBase, AVRational{1, rate});
    }

    // The skip record is 10 bytes long with little-endian counts: offset 0 holds the samples to
    // drop at the start, offset 4 those at the end. A missing or short record counts as 0.
    static juce::int64 skipAt(const AVPacket& p, int offset)
    {
        size_t size = 0;
        const uint8_t* data = av_packet_get_side_data(&p, AV_PKT_DATA_SKIP_SAMPLES, &size);
        return data != nullptr && size >= 10 ? (juce::int64) AV_RL32(data + offset) : 0;
    }

    // The steps build on each other: the measuring below needs the stream, the rate, the opened
    // codec and the packet. After false the object is only fit to be destroyed.
    bool openFile(const juce::File& file)
    {
        format = openLocalFile(file, allowedDemuxers);
        if (format == nullptr)
            return false;

        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;

        streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (streamIndex < 0)
            return false;
        // Lets the demuxer drop the packets of other streams, such as cover art, instead of
        // delivering them.
        for (unsigned int i = 0; i < format->nb_streams; ++i)
            format->streams[i]->discard = (int) i == streamIndex ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

        AVStream* stream = format->streams[streamIndex];
        timeBase = stream->time_base;
        rate = stream->codecpar->sample_rate;
        if (rate <= 0 || timeBase.num <= 0 || timeBase.den <= 0)
            return false;

        const AVCodec* decoderCodec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (decoderCodec == nullptr)
            return false;
        codec = avcodec_alloc_context3(decoderCodec);
        if (codec == nullptr || avcodec_parameters_to_context(codec, stream->codecpar) < 0)
            return false;
        // Priming and padding are cut here, from positions of our own, so they stay right after jumps.
        codec->flags2 |= AV_CODEC_FLAG2_SKIP_MANUAL;
        // decodeFrame restamps packets in raw samples, so the codec is told that one tick is one
        // sample.
        codec->pkt_timebase = AVRational{1, rate};
        if (avcodec_open2(codec, decoderCodec, nullptr) < 0)
            return false;

        packet = av_packet_alloc();
        frame = av_frame_alloc();
        if (packet == nullptr || frame == nullptr)
            return false;

        // The MPEG-4 demuxer's name is a list that begins with "mov", hence a comparison of the
        // first three characters only.
        timestampMode = std::strncmp(format->iformat->name, "mov", 3) == 0;
        // A file of 1000 bytes can claim at most 1,024,000 samples.
        const juce::int64 bound = juce::jmax<juce::int64>(0, file.getSize()) * maxSamplesPerFileByte;
        if (timestampMode ? !measureFromContainer() : !scanPackets())
            return false;
        if (priming == 0 && stream->codecpar->initial_padding > 0) // a delay stated only in the codec record
        {
            priming = stream->codecpar->initial_padding;
            length -= priming;
        }
        // An unknown length of -1 becomes 0 here, and the next line then refuses the file.
        length = juce::jlimit<juce::int64>(0, bound, length);
        return length > 0 && decodeFirstFrame();
    }

    /** MPEG-4: the track's duration (its edit list already excludes the priming) against the extent
        of its sample table; the priming comes with the first packet. */
    bool measureFromContainer()
    {
        AVStream* stream = format->streams[streamIndex];
        // This packet is read only for its stamp and skip record; the seekToRaw(0) at the end
        // rewinds, so its audio isn't lost.
        if (!readAudioPacket())
            return false;
        firstDts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (firstDts == AV_NOPTS_VALUE)
            firstDts = 0;
        priming = skipAt(*packet, 0);
        av_packet_unref(packet);

        // Here and below, -1 stands for unknown. The last index entry gives only the start of a
        // packet, so one frame is added. At one tick per sample, a last stamp of 47104 with a
        // frame of 1024 and a priming of 1024 gives 47104.
        juce::int64 fromTable = -1;
        const int entries = avformat_index_get_entries_count(stream);
        if (entries > 0)
        {
            const AVIndexEntry* last = avformat_index_get_entry(stream, entries - 1);
            const juce::int64 frameSize = codec->frame_size > 0 ? codec->frame_size : 1024;
            if (last != nullptr && last->timestamp != AV_NOPTS_VALUE)
                fromTable = toSamples(last->timestamp - firstDts) + frameSize - priming;
        }
        juce::int64 fromDuration = -1;
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            fromDuration = toSamples(stream->duration); // av_rescale_q gives INT64_MIN on overflow

        // With both known, the shorter one wins, so the length never promises more than either
        // source. With one known, the maximum picks it over -1.
        if (fromDuration > 0 && fromTable > 0)
            length = juce::jmin(fromDuration, fromTable);
        else
            length = juce::jmax(fromDuration, fromTable);
        return seekToRaw(0);
    }

    /** MP3 and ADTS: one pass over the packets gives the exact sample count, the priming and padding
        from the demuxer's skip records, and the marks that make later jumps exact. */
    bool scanPackets()
    {
        // Jumps in this mode go to byte offsets, so a demuxer that can't seek by bytes is of no
        // use.
        if ((format->iformat->flags & AVFMT_NO_BYTE_SEEK) != 0)
            return false;
        juce::int64 raw = 0, endPadding = 0;
        bool first = true;
        while (readAudioPacket())
        {
            // Without a duration the count would be wrong from here on, and without a position no
            // mark could be set, so the whole file is given up.
            if (packet->duration <= 0 || packet->pos < 0)
            {
                av_packet_unref(packet);
                return false;
            }
            // Only a growing byte position adds a mark, which keeps the list sorted. Of packets
            // that share a position, the first one's raw start stays.
            if (marks.empty() || packet->pos > marks.back().bytePosition)
                marks.push_back({packet->pos, raw});
            if (first)
                priming = skipAt(*packet, 0);
            first = false;
            endPadding += skipAt(*packet, 4);
            raw += toSamples(packet->duration);
            av_packet_unref(packet);
        }
        // A count finished while the thread is being told to stop is discarded rather than used as
        // the length.
        if (juce::Thread::currentThreadShouldExit() || marks.empty())
            return false;
        // Three packets of 1152 samples with a priming of 1105 and an end padding of 500 give 3456
        // - 1105 - 500 = 1851.
        length = raw - priming - endPadding;
        return seekToRaw(0);
    }

    // Sets outChannels before decoding, because takeFrame builds its output layout from it.
    // Sources with more than two channels are mixed down to stereo.
    bool decodeFirstFrame()
    {
        outChannels = juce::jmin(2, codec->ch_layout.nb_channels);
        return outChannels > 0 && decodeFrame();
    }

    // On true, `packet` holds a reference that the caller must release with av_packet_unref. False
    // means the end of the file or a read error; the two aren't told apart.
    bool readAudioPacket()
    {
        while (av_read_frame(format, packet) >= 0)
        {
            if (packet->stream_index == streamIndex)
                return true;
            av_packet_unref(packet);
        }
        return false;
    }

    // Raw start of a packet. A mark counts only when its byte position matches exactly; otherwise
    // the running count carries on from the packet before.
    juce::int64 rawPositionOf(const AVPacket& p)
    {
        if (timestampMode)
        {
            const juce::int64 dts = p.dts != AV_NOPTS_VALUE ? p.dts : p.pts;
            return dts != AV_NOPTS_VALUE ? toSamples(dts - firstDts) : nextRawSample;
        }
        auto it = std::lower_bound(marks.begin(), marks.end(), p.pos,
                                   [](const PacketMark& m, juce::int64 pos) { return m.bytePosition < pos; });
        return it != marks.end() && it->bytePosition == p.pos ? it->rawSample : nextRawSample;
    }

    /** Decodes the next frame into `pending`, positioned in output samples. False at the end. */
    bool decodeFrame()
    {
        // Frames that are ready come out first, and a packet is fed only when the decoder asks for
        // input with EAGAIN. One packet needn't give one frame, so the loop runs until a frame is
        // taken or the stream ends.
        for (;;)
        {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
            {
                const bool ok = takeFrame();
                av_frame_unref(frame);
                if (ok)
                    return true;
                continue;
            }
            if (received == AVERROR_EOF || decoderDrained)
                return false;
            if (received != AVERROR(EAGAIN))
                return false;

            if (flushSent)
            {
                decoderDrained = true;
                return false;
            }
            if (readAudioPacket())
            {
                const juce::int64 raw = rawPositionOf(*packet);
                // Placing the packet by raw sample lets the decoder pass that position on to the
                // frame's pts. A packet at raw 2304 that lasts 1152 samples sets the next start to
                // 3456.
                nextRawSample = raw + toSamples(packet->duration);
                packet->pts = packet->dts = raw;
                packet->time_base = AVRational{1, rate};
                const int sent = avcodec_send_packet(codec, packet);
                av_packet_unref(packet);
                // Invalid data ends nothing: the damaged packet is dropped and the loop goes on
                // with the next one.
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
                    return false;
            }
            else
            {
                // A null packet tells the decoder that no input follows, so it gives out the
                // frames it still holds and then reports the end.
                flushSent = true;
                avcodec_send_packet(codec, nullptr);
            }
        }
    }

    // Converts `frame` to planar float in `pending` and places it on the output scale. False
    // leaves the frame unused, and decodeFrame moves on to the next.
    bool takeFrame()
    {
        const int n = frame->nb_samples;
        if (n <= 0)
            return false;
        const int inChannels = frame->ch_layout.nb_channels;
        if (inChannels <= 0)
            return false;
        // Channel count or sample format can change in mid-stream; a resampler set up for the old
        // shape would misread the new planes.
        if (resampler != nullptr && (inChannels != resamplerChannels || frame->format != resamplerFormat))
            swr_free(&resampler);

        // Input and output rates are the same, so this converts only format and channels, and n
        // samples in need room for just n out.
        if (resampler == nullptr)
        {
            resamplerChannels = inChannels;
            resamplerFormat = frame->format;
            AVChannelLayout inLayout{}, outLayout{};
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&inLayout, inChannels);
            else
                av_channel_layout_copy(&inLayout, &frame->ch_layout);
            av_channel_layout_default(&outLayout, outChannels);
            const int made =
                swr_alloc_set_opts2(&resampler, &outLayout, AV_SAMPLE_FMT_FLTP, frame->sample_rate, &inLayout,
                                    (AVSampleFormat) frame->format, frame->sample_rate, 0, nullptr);
            av_channel_layout_uninit(&inLayout);
            av_channel_layout_uninit(&outLayout);
            if (made < 0 || swr_init(resampler) < 0)
            {
                swr_free(&resampler);
                return false;
            }
        }

        // The buffers only grow, so their size says nothing about the valid samples; pendingCount
        // does.
        for (auto& side : pending)
            if ((int) side.size() < n)
                side.resize((size_t) n);
        uint8_t* out[2] = {reinterpret_cast<uint8_t*>(pending[0].data()),
                           reinterpret_cast<uint8_t*>(pending[1].data())};
        const int converted =
            swr_convert(resampler, out, n, const_cast<const uint8_t**>(frame->extended_data), n);
        if (converted <= 0)
            return false;
        // Mono fills both sides, so a reader that asks for two channels finds valid data in each.
        if (outChannels == 1)
            std::memcpy(pending[1].data(), pending[0].data(), sizeof(float) * (size_t) converted);

        const juce::int64 raw = frame->pts != AV_NOPTS_VALUE ? frame->pts : nextRawSample;
        // Can be negative: a first frame at raw 0 with a priming of 1105 starts at -1105, and of
        // its 1152 samples the last 47 are audible.
        pendingStart = raw - priming;
        pendingCount = converted;
        return true;
    }

    // Moves the demuxer to a packet at or before the target and empties the decoder. It doesn't
    // land on the exact sample; reach decodes forward from there.
    bool seekToRaw(juce::int64 rawTarget)
    {
        rawTarget = juce::jmax<juce::int64>(0, rawTarget);
        int result = -1;
        if (timestampMode)
        {
            const juce::int64 ts = firstDts + av_rescale_q(rawTarget, AVRational{1, rate}, timeBase);
            result = av_seek_frame(format, streamIndex, ts, AVSEEK_FLAG_BACKWARD);
            if (result < 0)
                result = av_seek_frame(format, streamIndex, firstDts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            nextRawSample = 0;
        }
        else
        {
            // Finds the first mark after the target and steps back one. With marks at 0, 1152 and
            // 2304, a target of 2000 finds 2304 and uses 1152.
            auto it =
                std::upper_bound(marks.begin(), marks.end(), rawTarget,
                                 [](juce::int64 raw, const PacketMark& m) { return raw < m.rawSample; });
            const PacketMark mark = it == marks.begin() ? marks.front() : *(it - 1);
            result = av_seek_frame(format, -1, mark.bytePosition, AVSEEK_FLAG_BYTE);
            nextRawSample = mark.rawSample;
        }
        // Drops what the codec still holds from the old place and lets a drained one take packets
        // again. The flags and `pending` must be reset with it, or reach could serve samples from
        // before the jump.
        avcodec_flush_buffers(codec);
        decoderDrained = flushSent = false;
        pendingCount = 0;
        pendingStart = 0;
        return result >= 0;
    }

    // The two failures are kept apart because readSamples treats an early end as a shorter file,
    // but a failed seek as a failed read.
    enum class Reached
    {
        yes,
        decodingEnded,
        seekFailed
    };

    /** Makes `pending` hold `sample`, or the first frame after it. */
    Reached reach(juce::int64 sample)
    {
        if (pendingCount > 0 && sample >= pendingStart && sample < pendingEnd())
            return Reached::yes;
        // With `pending` ending at 1024, sample 5000 is reached by decoding on. Sample 100000 is
        // 98976 away, so it seeks, as does any step backwards.
        const bool ahead =
            pendingCount > 0 && sample >= pendingEnd() && sample - pendingEnd() < decodeThroughLimit;
        // Priming is added to get from the output scale to the raw one. For sample 100000 and a
        // priming of 1024 the target is raw 92832; near the start it goes below zero and seekToRaw
        // clamps it.
        if (!ahead && !seekToRaw(sample + priming - seekPreRoll))
            return Reached::seekFailed;
        // Frames from the pre-roll are decoded and overwritten here until one ends past the
        // sample.
        while (pendingCount == 0 || pendingEnd() <= sample)
            if (!decodeFrame())
                return Reached::decodingEnded;
        return Reached::yes;
    }
};

// Takes over a decoder whose openFile succeeded. The base class gets no input stream, as FFmpeg
// reads the file itself.
MFReader::MFReader(std::unique_ptr<Decoder> d)
    : juce::AudioFormatReader(nullptr, "Media"), decoder(std::move(d))
{
    sampleRate = decoder->rate;
    numChannels = (unsigned int) decoder->outChannels;
    lengthInSamples = decoder->length;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    addFileMetadata(decoder->format, metadataValues);
}

// Defined here, where Decoder is a complete type, which unique_ptr needs to delete it.
MFReader::~MFReader() = default;

std::unique_ptr<juce::AudioFormatReader> MFReader::open(const juce::File& file)
{
    if (!file.existsAsFile())
        return nullptr;
    quietenLibrary();
    auto decoder = std::make_unique<Decoder>();
    // On failure the unique_ptr destroys the half-built decoder, which releases what was opened.
    if (!decoder->openFile(file))
        return nullptr;
    return std::unique_ptr<juce::AudioFormatReader>(new MFReader(std::move(decoder)));
}

juce::StringPairArray MFReader::readMetadata(const juce::File& file)
{
    // False makes keys case-sensitive, so "TITLE" and "title" are kept as two entries.
    juce::StringPairArray result(false);
    if (!file.existsAsFile())
        return result;
    quietenLibrary();
    AVFormatContext* format = openLocalFile(file, taggedDemuxers);
    if (format == nullptr)
        return result;
    addFileMetadata(format, result);
    avformat_close_input(&format);
    return result;
}

// The int pointers really carry floats, as usesFloatingPointData announces. Positions before the
// start or past the end read as silence, and null destination channels are skipped.
bool MFReader::readSamples(int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                           juce::int64 startSampleInFile, int numSamples)
{
    auto& d = *decoder;
    float* dest[2] = {nullptr, nullptr};
    for (int ch = 0; ch < juce::jmin(2, numDestChannels); ++ch)
        if (destChannels[ch] != nullptr)
            dest[ch] = reinterpret_cast<float*>(destChannels[ch]) + startOffsetInDestBuffer;

    // A null source stands for silence.
    auto fill = [&](int offset, int count, const float* left, const float* right)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (dest[ch] == nullptr || count <= 0)
                continue;
            const float* src = ch == 0 ? left : right;
            if (src != nullptr)
                std::memcpy(dest[ch] + offset, src, sizeof(float) * (size_t) count);
            else
                std::memset(dest[ch] + offset, 0, sizeof(float) * (size_t) count);
        }
    };

    int done = 0;
    while (done < numSamples)
    {
        const juce::int64 position = startSampleInFile + done;
        const int remaining = numSamples - done;
        if (position < 0)
        {
            // A read of 512 samples from -100 gets 100 silent ones first, then goes on at position
            // 0.
            const int n = (int) juce::jmin<juce::int64>(remaining, -position);
            fill(done, n, nullptr, nullptr);
            done += n;
            continue;
        }
        // Positions past the end never reach the decoder, so they cause no seek.
        const auto reached = position < lengthInSamples ? d.reach(position) : Decoder::Reached::decodingEnded;
        if (reached != Decoder::Reached::yes)
        {
            // Shortening the length spares later reads from seeking and decoding towards audio
            // that isn't there.
            if (reached == Decoder::Reached::decodingEnded && position < lengthInSamples)
                lengthInSamples = juce::jmax<juce::int64>(0, position); // the file ended early
            fill(done, remaining, nullptr, nullptr);
            return reached != Decoder::Reached::seekFailed;
        }
        if (position < d.pendingStart) // a gap in the time stamps reads as silence
        {
            const int n = (int) juce::jmin<juce::int64>(remaining, d.pendingStart - position);
            fill(done, n, nullptr, nullptr);
            done += n;
            continue;
        }
        const int offset = (int) (position - d.pendingStart);
        // The copy stops at whichever comes first: the request, the frame or the file's end. With
        // a frame of 1152 samples from -1105, position 0 has offset 1105 and 47 samples left, so a
        // request for 512 takes 47 and loops for the next frame.
        const int n = (int) std::min(
            {(juce::int64) remaining, (juce::int64)(d.pendingCount - offset), lengthInSamples - position});
        fill(done, n, d.pending[0].data() + offset, d.pending[1].data() + offset);
        done += n;
    }
    return true;
}
