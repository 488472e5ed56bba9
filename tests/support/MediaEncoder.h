/*
 * Encodes a buffer of float samples to a file in one call, using libavcodec for the codec and
 * libavformat for the container. Samples go in frame by frame, and the packets that come out are
 * written to the muxer at once. A final flush and the trailer complete the file. Each failure once
 * the container context exists leads to one shared cleanup at the end.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

/** Writes test media files with the system's own encoders (AAC in MPEG-4, MP3 through LAME), so the
    tests need no sample files and no command-line tool. The container follows the file's extension.
    Returns false when an encoder or muxer is missing. */
inline bool encodeMediaFile(const juce::File& file, const char* codecName,
                            const juce::AudioBuffer<float>& audio, int sampleRate, int bitRate = 192000)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    if (codec == nullptr)
        return false;

    AVFormatContext* format = nullptr;
    const auto path = file.getFullPathName().toStdString();
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0 || format == nullptr)
        return false;

    bool ok = false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    const int channels = audio.getNumChannels();

    /* Moves the packets that are ready from the encoder to the muxer. The loop ends when the
       encoder wants more input or is fully flushed, so getting no packet still counts as success. */
    auto drain = [&](AVStream* stream)
    {
        while (avcodec_receive_packet(context, packet) == 0)
        {
            /* Writing the header may change the stream's time base, so timestamps are converted
               here: 1024 ticks of 1/48000 s become 21 in a 1/1000 base. */
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return true;
    };

    /* Runs once; a break skips to the cleanup with `ok` still false. */
    do
    {
        /* Planar float keeps one plane per channel, as the audio buffer does, so each channel is
           copied whole. */
        context->sample_fmt = AV_SAMPLE_FMT_FLTP;
        context->sample_rate = sampleRate;
        context->bit_rate = bitRate;
        av_channel_layout_default(&context->ch_layout, channels);
        context->time_base = AVRational{1, sampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) < 0)
            break;

        AVStream* stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, context) < 0)
            break;
        stream->time_base = context->time_base;
        if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0)
            break;
        if (avformat_write_header(format, nullptr) < 0)
            break;

        /* A frame size of 0 means the encoder takes frames of varying length. */
        const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
        bool failed = false;
        for (int start = 0; start < audio.getNumSamples() && !failed; start += frameSize)
        {
            /* The last frame may be short: 48000 samples in frames of 1024 give 46 full ones and
               one of 896. */
            const int n = juce::jmin(frameSize, audio.getNumSamples() - start);
            frame->nb_samples = n;
            frame->format = context->sample_fmt;
            frame->sample_rate = sampleRate;
            av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0)
            {
                failed = true;
                break;
            }
            for (int ch = 0; ch < channels; ++ch)
                std::memcpy(frame->data[ch], audio.getReadPointer(ch, start), sizeof(float) * (size_t) n);
            /* The time base is one sample, so the start index is the timestamp. */
            frame->pts = start;
            failed = avcodec_send_frame(context, frame) < 0 || !drain(stream);
            av_frame_unref(frame);
        }
        /* A null frame ends the input and releases packets the encoder held back. */
        if (failed || avcodec_send_frame(context, nullptr) < 0 || !drain(stream))
            break;
        ok = av_write_trailer(format) == 0;
    } while (false);

    if (format->pb != nullptr)
        avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    avformat_free_context(format);
    return ok;
}
