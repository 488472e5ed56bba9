#include "engine/BoundedFlacReader.h"

#include <FLAC/stream_decoder.h>

#include <array>
#include <climits>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace
{
constexpr int maxFlacChannels = 8;
/** Calls to the stream one step of front-to-back decoding may make: each read delivers bytes or ends
    the stream, so this only stands behind that. */
constexpr int stepCallBudget = 1 << 20;
constexpr juce::int64 unlimitedBytes = std::numeric_limits<juce::int64>::max();
/** Steps in a row that may end without a frame while the decoder still reads its stream header. */
constexpr int framelessStepLimit = 64;

juce::String flacFormatName()
{
    return juce::FlacAudioFormat().getFormatName();
}
} // namespace

/** The decoder with its callbacks, the frame it last decoded and the budget of the operation under way.
    Positions are counted in the order the stream holds its frames. */
struct BoundedFlacReader::Decoder
{
    Decoder(BoundedFlacReader& owner, juce::InputStream& source)
        : reader(owner), input(source), base(juce::jmax<juce::int64>(0, source.getPosition()))
    {
    }

    ~Decoder()
    {
        if (flac != nullptr)
            FLAC__stream_decoder_delete(flac);
    }

    /** Reads the stream header; false when there is no FLAC stream with a rate. */
    bool start()
    {
        flac = FLAC__stream_decoder_new();
        if (flac == nullptr)
            return false;
        if (FLAC__stream_decoder_init_stream(flac, readCallback, seekCallback, tellCallback, lengthCallback,
                                             eofCallback, writeCallback, metadataCallback, errorCallback,
                                             this) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
            return false;
        allow(stepCallBudget, unlimitedBytes);
        FLAC__stream_decoder_process_until_end_of_metadata(flac);
        if (!haveInfo || info.sample_rate == 0 || info.channels == 0 || info.channels > maxFlacChannels ||
            info.bits_per_sample == 0 || info.bits_per_sample > 32)
            return false;
        reader.sampleRate = info.sample_rate;
        reader.numChannels = info.channels;
        reader.bitsPerSample = info.bits_per_sample;
        reader.usesFloatingPointData = false;
        reader.lengthInSamples = (juce::int64) info.total_samples;
        try
        {
            for (unsigned int c = 0; c < info.channels; ++c)
                samples[c].resize(juce::jlimit(1u, 65535u, info.max_blocksize));
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        // A stream that does not store its length is decoded once to learn it, as the framework's reader
        // does: the players need it before they read.
        if (reader.lengthInSamples == 0)
        {
            counting = true;
            while (step())
            {
            }
            counting = false;
            reader.lengthInSamples = counted;
            if (!rewind())
                return false;
        }
        return true;
    }

    bool holds(juce::int64 position) const noexcept
    {
        return position >= frameStart && position < frameStart + frameLength;
    }

    /** Brings the frame that holds `position` in, by decoding on or by seeking. False when a seek failed;
        true otherwise, also when the stream ran dry before it (then no frame holds it). */
    bool reach(juce::int64 position)
    {
        if (holds(position))
            return true;
        if (broken)
            return false;
        if (dryAt >= 0 && position >= dryAt)
            return true;
        const bool behind = position < frameStart;
        const bool farAhead = position - (frameStart + frameLength) > decodeAheadFrames;
        if (behind || farAhead)
        {
            // The frames' own positions are trusted for a seek only while every frame has followed on
            // from the one before; else the stream is decoded again from its start, in its own order.
            if (followsOn && position > decodeAheadFrames)
                return seek(position);
            if (behind && !rewind())
                return false;
        }
        while (!holds(position))
            if (!step())
            {
                ranDry();
                return true;
            }
        return true;
    }

    int copy(int* const* destChannels, int numDestChannels, int offset, juce::int64 position, int count) const
    {
        const auto from = (size_t) (position - frameStart);
        const int n = (int) juce::jmin<juce::int64>(count, frameStart + frameLength - position);
        for (int c = 0; c < numDestChannels; ++c)
            if (destChannels[c] != nullptr)
                std::memcpy(destChannels[c] + offset, samples[(size_t) c].data() + from,
                            (size_t) n * sizeof(int));
        return n;
    }

private:
    /** Decodes the next frame in the stream; false when none came. */
    bool step()
    {
        for (int frameless = 0; frameless < framelessStepLimit; ++frameless)
        {
            if (broken || FLAC__stream_decoder_get_state(flac) >= FLAC__STREAM_DECODER_END_OF_STREAM)
                return false;
            wroteFrame = false;
            allow(stepCallBudget, unlimitedBytes);
            const bool ok = FLAC__stream_decoder_process_single(flac);
            if (wroteFrame)
                return true;
            if (!ok)
                return false;
        }
        return false;
    }

    bool seek(juce::int64 position)
    {
        allow(seekCallBudget, seekByteBudget);
        // A decoder at the end of its stream seeks back only from a cleared input.
        if (FLAC__stream_decoder_get_state(flac) == FLAC__STREAM_DECODER_END_OF_STREAM)
            FLAC__stream_decoder_flush(flac);
        wroteFrame = false;
        seeking = true;
        const bool ok = FLAC__stream_decoder_seek_absolute(flac, (FLAC__uint64) position);
        seeking = false;
        if (ok && wroteFrame && holds(position))
            return true;
        // Whatever state the seek left, the decoder is put back at the start.
        rewind();
        return false;
    }

    bool rewind()
    {
        frameStart = 0;
        frameLength = 0;
        allow(stepCallBudget, unlimitedBytes);
        if (!FLAC__stream_decoder_reset(flac))
        {
            broken = true;
            return false;
        }
        FLAC__stream_decoder_process_until_end_of_metadata(flac);
        return true;
    }

    void ranDry()
    {
        dryAt = frameStart + frameLength;
        reader.lengthInSamples = juce::jmin(reader.lengthInSamples, dryAt);
    }

    void allow(int calls, juce::int64 bytes) noexcept
    {
        callsLeft = calls;
        bytesLeft = bytes;
    }

    /** Counts one call to the stream; false once the operation's budget is spent. */
    bool spend() noexcept
    {
        if (callsLeft <= 0)
            return false;
        --callsLeft;
        return true;
    }

    static Decoder& of(void* client) noexcept { return *static_cast<Decoder*>(client); }

    static FLAC__StreamDecoderReadStatus readCallback(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                                      size_t* bytes, void* client)
    {
        auto& d = of(client);
        const auto wanted = (int) juce::jmin<juce::int64>((juce::int64) *bytes, d.bytesLeft, INT_MAX);
        *bytes = 0;
        if (!d.spend() || wanted <= 0)
            return FLAC__STREAM_DECODER_READ_STATUS_ABORT;
        const int got = d.input.read(buffer, wanted);
        if (got <= 0)
            return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
        *bytes = (size_t) got;
        d.bytesLeft -= got;
        return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
    }

    static FLAC__StreamDecoderSeekStatus seekCallback(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                                      void* client)
    {
        auto& d = of(client);
        if (!d.spend() || offset > (FLAC__uint64) (std::numeric_limits<juce::int64>::max() - d.base))
            return FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
        return d.input.setPosition(d.base + (juce::int64) offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
                                                                  : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
    }

    static FLAC__StreamDecoderTellStatus tellCallback(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                                      void* client)
    {
        auto& d = of(client);
        const auto position = d.input.getPosition() - d.base;
        if (!d.spend() || position < 0)
            return FLAC__STREAM_DECODER_TELL_STATUS_ERROR;
        *offset = (FLAC__uint64) position;
        return FLAC__STREAM_DECODER_TELL_STATUS_OK;
    }

    static FLAC__StreamDecoderLengthStatus lengthCallback(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                          void* client)
    {
        auto& d = of(client);
        if (!d.spend())
            return FLAC__STREAM_DECODER_LENGTH_STATUS_ERROR;
        const auto total = d.input.getTotalLength() - d.base;
        if (total < 0)
            return FLAC__STREAM_DECODER_LENGTH_STATUS_UNSUPPORTED;
        *length = (FLAC__uint64) total;
        return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
    }

    static FLAC__bool eofCallback(const FLAC__StreamDecoder*, void* client)
    {
        auto& d = of(client);
        return !d.spend() || d.input.isExhausted();
    }

    static FLAC__StreamDecoderWriteStatus writeCallback(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                                        const FLAC__int32* const buffer[], void* client)
    {
        return of(client).take(*frame, buffer);
    }

    static void metadataCallback(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                                 void* client)
    {
        auto& d = of(client);
        // The first stream header decides; a later one in a damaged file changes nothing.
        if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO && !d.haveInfo)
        {
            d.info = metadata->data.stream_info;
            d.haveInfo = true;
        }
    }

    static void errorCallback(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*)
    {
        // A lost sync or a damaged frame: the decoder looks for the next frame by itself.
    }

    FLAC__StreamDecoderWriteStatus take(const FLAC__Frame& frame, const FLAC__int32* const buffer[])
    {
        const int n = (int) frame.header.blocksize;
        const int frameChannels = (int) frame.header.channels;
        if (n <= 0 || frameChannels <= 0)
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        if (counting)
        {
            counted += n;
            wroteFrame = true;
            return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
        }
        const auto next = frameStart + frameLength;
        juce::int64 start = next;
        const bool numbered = frame.header.number_type == FLAC__FRAME_NUMBER_TYPE_SAMPLE_NUMBER;
        if (seeking && numbered)
            start = (juce::int64) frame.header.number.sample_number; // the seek's target, where it landed
        else if (!numbered || (juce::int64) frame.header.number.sample_number != next)
            followsOn = false;
        try
        {
            for (unsigned int c = 0; c < reader.numChannels; ++c)
                if (samples[c].size() < (size_t) n)
                    samples[c].resize((size_t) n);
        }
        catch (const std::bad_alloc&)
        {
            return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
        }
        // Shifted as unsigned, so a frame whose samples are wider than the stream header says wraps
        // instead of overflowing.
        const int shift = 32 - (int) reader.bitsPerSample;
        for (int c = 0; c < (int) reader.numChannels; ++c)
        {
            const FLAC__int32* source = buffer[juce::jmin(c, frameChannels - 1)];
            auto* dest = samples[(size_t) c].data();
            for (int i = 0; i < n; ++i)
                dest[i] = (int) ((juce::uint32) source[i] << shift);
        }
        frameStart = start;
        frameLength = n;
        wroteFrame = true;
        return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }

    BoundedFlacReader& reader;
    juce::InputStream& input;
    /** Where the FLAC stream begins in the input. */
    const juce::int64 base;
    FLAC__StreamDecoder* flac = nullptr;
    FLAC__StreamMetadata_StreamInfo info{};
    bool haveInfo = false;

    std::array<std::vector<int>, maxFlacChannels> samples;
    juce::int64 frameStart = 0;
    int frameLength = 0;
    /** Where the stream ran dry, once it has; -1 before. */
    juce::int64 dryAt = -1;
    /** Every frame so far has started where the one before it ended. */
    bool followsOn = true;
    bool broken = false;

    bool seeking = false;
    bool counting = false;
    juce::int64 counted = 0;
    bool wroteFrame = false;

    int callsLeft = 0;
    juce::int64 bytesLeft = 0;
};

BoundedFlacReader::BoundedFlacReader(juce::InputStream* source)
    : juce::AudioFormatReader(source, flacFormatName())
{
    lengthInSamples = 0;
    if (source != nullptr)
        decoder = std::make_unique<Decoder>(*this, *source);
}

BoundedFlacReader::~BoundedFlacReader()
{
    // The decoder goes before the stream it reads, which the base class deletes.
    decoder.reset();
}

std::unique_ptr<BoundedFlacReader> BoundedFlacReader::open(juce::InputStream* source,
                                                           bool deleteStreamIfOpeningFails)
{
    std::unique_ptr<BoundedFlacReader> reader(new BoundedFlacReader(source));
    if (reader->decoder != nullptr && reader->decoder->start())
        return reader;
    reader->decoder.reset();
    if (!deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return nullptr;
}

bool BoundedFlacReader::readSamples(int* const* destChannels, int numDestChannels,
                                    int startOffsetInDestBuffer, juce::int64 startSampleInFile,
                                    int numSamples)
{
    numDestChannels = juce::jmin(numDestChannels, (int) numChannels);
    int done = 0;
    bool ok = decoder != nullptr;
    while (ok && done < numSamples)
    {
        const auto position = startSampleInFile + done;
        if (position >= lengthInSamples)
            break;
        if (!decoder->reach(position))
        {
            ok = false;
            break;
        }
        if (!decoder->holds(position))
            break; // the stream ran dry before it
        const int wanted = (int) juce::jmin<juce::int64>(numSamples - done, lengthInSamples - position);
        done +=
            decoder->copy(destChannels, numDestChannels, startOffsetInDestBuffer + done, position, wanted);
    }
    for (int c = 0; c < numDestChannels; ++c)
        if (destChannels[c] != nullptr)
            std::memset(destChannels[c] + startOffsetInDestBuffer + done, 0,
                        (size_t) (numSamples - done) * sizeof(int));
    return ok;
}
