/*
 * Reads the pictures of a video file one after another as BGRA pixels, using FFmpeg. Opening picks
 * the best video stream and prepares its decoder; each read then pulls packets until a picture
 * comes out, converts it and stamps it with seconds from the stream's start. Seeking moves the
 * container position and clears the decoder, so the next read starts afresh from there. All calls
 * share one decoder state, including the size and time of the last picture.
 */
#include "platform/VideoSourceReader.h"
#include "platform/linux/FfmpegOpen.h"

#include <cerrno>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace
{
// The containers a video song comes in; a file whose bytes claim anything else is refused.
constexpr const char* videoDemuxers = "mov,mp4,m4a,3gp,3g2,mj2";
} // namespace

// Holds every FFmpeg object of one open file together with the reading state.
struct VideoSourceReader::Decoder
{
    // The free functions accept objects that were never made, so open can return at any step and
    // leave the cleanup to this.
    ~Decoder()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Stamps count in time base units from the stream's own start: at 1/90000 with a start of
    // 9000, stamp 99000 is 1.0 s. A picture without any stamp takes the time of the one before.
    double secondsOf(const AVFrame& f) const
    {
        auto stamp = f.best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE)
            stamp = f.pts;
        if (stamp == AV_NOPTS_VALUE)
            return lastTime;
        const auto base = format->streams[stream]->time_base;
        const auto start = format->streams[stream]->start_time;
        return (double) (stamp - (start != AV_NOPTS_VALUE ? start : 0)) * av_q2d(base);
    }

    /** The next decoded picture, feeding packets as the decoder asks. */
    int decodeNext()
    {
        for (;;)
        {
            // Asks for a picture before reading on, since one packet may yield several, and some
            // pictures appear only after later packets.
            const int received = avcodec_receive_frame(codec, picture);
            if (received != AVERROR(EAGAIN))
                return received;
            // After the drain began there is nothing left to feed, so a decoder still asking for
            // input means the end; without this the loop would not stop.
            if (flushed)
                return AVERROR_EOF;
            const int read = av_read_frame(format, packet);
            // Any read failure, not just the end of the file, starts the drain.
            if (read < 0)
            {
                flushed = true;
                avcodec_send_packet(codec, nullptr); // drain the pictures the decoder still holds
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            // Each packet read holds a reference to its data, which must be dropped whether or not
            // it was sent.
            av_packet_unref(packet);
        }
    }

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    // Starts as the codec's size and then follows each picture, so that readFrame can notice a
    // change.
    int lastWidth = 0, lastHeight = 0;
    double duration = 0.0, lastTime = 0.0;
    bool flushed = false;
};

VideoSourceReader::VideoSourceReader(std::unique_ptr<Decoder> d) : decoder(std::move(d)) {}

VideoSourceReader::~VideoSourceReader() = default;

std::unique_ptr<VideoSourceReader> VideoSourceReader::open(const juce::File& file, OpenError& error)
{
    FfmpegOpen::quietenLibrary();
    error = OpenError::none;
    if (!file.existsAsFile())
    {
        error = OpenError::notFound;
        return nullptr;
    }
    auto d = std::make_unique<Decoder>();
    int code = 0;
    d->format = FfmpegOpen::openLocalFile(file, videoDemuxers, &code);
    if (d->format == nullptr)
    {
        // Only a missing file and denied access are told apart; every other code counts as an
        // unsupported format.
        error = code == AVERROR(ENOENT)   ? OpenError::notFound
                : code == AVERROR(EACCES) ? OpenError::accessDenied
                                          : OpenError::formatNotSupported;
        return nullptr;
    }
    if (avformat_find_stream_info(d->format, nullptr) < 0)
    {
        error = OpenError::formatNotSupported;
        return nullptr;
    }
    const AVCodec* codec = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    // A video stream without a usable decoder is reported apart from a file with no video stream
    // at all.
    if (d->stream == AVERROR_DECODER_NOT_FOUND)
    {
        error = OpenError::noDecoder;
        return nullptr;
    }
    if (d->stream < 0 || codec == nullptr)
    {
        error = OpenError::noPicture;
        return nullptr;
    }
    // Lets the demuxer drop sound and other streams early, instead of handing over packets that
    // decodeNext would throw away.
    for (unsigned i = 0; i < d->format->nb_streams; ++i)
        d->format->streams[i]->discard = (int) i == d->stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    d->codec = avcodec_alloc_context3(codec);
    d->packet = av_packet_alloc();
    d->picture = av_frame_alloc();
    if (d->codec == nullptr || d->packet == nullptr || d->picture == nullptr ||
        avcodec_parameters_to_context(d->codec, d->format->streams[d->stream]->codecpar) < 0 ||
        avcodec_open2(d->codec, codec, nullptr) < 0)
    {
        error = OpenError::noDecoder;
        return nullptr;
    }
    if (d->codec->width <= 0 || d->codec->height <= 0)
    {
        error = OpenError::formatNotSupported;
        return nullptr;
    }
    d->lastWidth = d->codec->width;
    d->lastHeight = d->codec->height;
    const auto* s = d->format->streams[d->stream];
    // The stream's length is preferred: 2700000 ticks at 1/90000 are 30 s. Otherwise the
    // container's is used, which counts in AV_TIME_BASE units. With neither, the duration stays 0.
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0)
        d->duration = (double) s->duration * av_q2d(s->time_base);
    else if (d->format->duration != AV_NOPTS_VALUE && d->format->duration > 0)
        d->duration = (double) d->format->duration / AV_TIME_BASE;
    return std::unique_ptr<VideoSourceReader>(new VideoSourceReader(std::move(d)));
}

int VideoSourceReader::width() const noexcept
{
    return decoder->lastWidth;
}

int VideoSourceReader::height() const noexcept
{
    return decoder->lastHeight;
}

double VideoSourceReader::duration() const noexcept
{
    return decoder->duration;
}

// Seeks to a key frame at or before the time, so the pictures that follow may be earlier than
// asked; a caller wanting an exact place reads on and compares Frame::time. Negative times count
// as 0.
bool VideoSourceReader::setPosition(double seconds)
{
    auto& d = *decoder;
    const auto* s = d.format->streams[d.stream];
    const auto start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    // The reverse of secondsOf: 2.0 s at 1/90000 with a start of 9000 gives 189000.
    const auto target = start + (juce::int64)(juce::jmax(0.0, seconds) / av_q2d(s->time_base));
    const bool moved = av_seek_frame(d.format, d.stream, target, AVSEEK_FLAG_BACKWARD) >= 0;
    // Drops pictures from the old position and also ends a drain; a drained decoder would
    // otherwise keep reporting the end. This happens even if the seek failed.
    avcodec_flush_buffers(d.codec);
    d.flushed = false;
    return moved;
}

VideoSourceReader::ReadResult VideoSourceReader::readFrame(Frame& into, bool& formatChanged)
{
    auto& d = *decoder;
    formatChanged = false;
    const int got = d.decodeNext();
    if (got == AVERROR_EOF)
        return ReadResult::ended;
    if (got < 0)
        return ReadResult::failed;
    auto* f = d.picture;
    if (f->width <= 0 || f->height <= 0)
    {
        av_frame_unref(f);
        return ReadResult::failed;
    }
    formatChanged = f->width != d.lastWidth || f->height != d.lastHeight;
    d.lastWidth = f->width;
    d.lastHeight = f->height;
    // Reuses the scaler while size and pixel format stay the same, and replaces it when they
    // change. Source and target sizes are equal, so only the pixel format is converted.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, (AVPixelFormat) f->format, f->width,
                                    f->height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (d.scaler == nullptr)
    {
        av_frame_unref(f);
        return ReadResult::failed;
    }
    into.width = f->width;
    into.height = f->height;
    // Rows are packed without padding: a width of 1920 gives 7680 bytes.
    into.stride = f->width * 4;
    into.pixels.resize((size_t) into.stride * (size_t) into.height);
    juce::uint8* rows[4] = {into.pixels.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {into.stride, 0, 0, 0};
    sws_scale(d.scaler, f->data, f->linesize, 0, f->height, rows, strides);
    // The fourth byte of each BGRA pixel is alpha; it is forced to fully opaque.
    for (size_t i = 3; i < into.pixels.size(); i += 4)
        into.pixels[i] = 0xff;
    // secondsOf reads the old lastTime as its fallback, so it must run before the assignment.
    into.time = d.lastTime = d.secondsOf(*f);
    av_frame_unref(f);
    return ReadResult::frame;
}
