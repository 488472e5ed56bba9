#include "engine/PlayerStream.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/BoundedFlacFormat.h"
#include "engine/EndTrackingInputStream.h"
#include "engine/SoundFileGuard.h"
#include "platform/MFReader.h"

#include <atomic>

namespace
{
constexpr int idleWaitMs = 5;
constexpr juce::int64 maxStreamLength = (juce::int64) 1 << 50;

bool extensionIn(const juce::File& file, const char* list)
{
    return juce::StringArray::fromTokens(list, ";", "")
        .contains(file.getFileExtension().trimCharactersAtStart("."), true);
}

/** The decoder of one stream as the producer holds it. */
struct OpenedReader
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    EndTrackingInputStream* tracker = nullptr; // set for uncompressed readers; owned by the reader
    int bytesPerFrame = 0;
};

OpenedReader openReader(const juce::File& file)
{
    // The program's basic formats (BoundedFlacFormat) without the MP3 decoder: that one keeps the encoder's
    // priming at the start, so MP3 goes to the media reader with the other compressed formats.
    juce::AudioFormatManager formats;
    formats.registerFormat(new juce::WavAudioFormat(), true);
    formats.registerFormat(new juce::AiffAudioFormat(), false);
    formats.registerFormat(new BoundedFlacFormat(), false);
    formats.registerFormat(new juce::OggVorbisAudioFormat(), false);

    OpenedReader opened;
    // A chunk claiming more than the file holds would have the framework's reader allocate its claim.
    if (!SoundFileGuard::chunksFit(file))
        return opened;
    auto uncompressed = [](juce::AudioFormat* f)
    {
        return dynamic_cast<juce::WavAudioFormat*>(f) != nullptr ||
               dynamic_cast<juce::AiffAudioFormat*>(f) != nullptr;
    };

    bool claimed = false;
    for (auto* format : formats)
    {
        if (!format->canHandleFile(file))
            continue;
        claimed = true;
        auto input = file.createInputStream();
        if (input == nullptr)
            continue;
        auto* tracker = new EndTrackingInputStream(std::move(input));
        if (auto* reader = format->createReaderFor(tracker, true))
        {
            opened.reader.reset(reader);
            if (uncompressed(format) && reader->bitsPerSample >= 8 && reader->numChannels > 0)
            {
                opened.tracker = tracker;
                opened.bytesPerFrame = (int) (reader->numChannels * (reader->bitsPerSample / 8));
            }
            break;
        }
    }

    if (opened.reader == nullptr && !claimed && extensionIn(file, "mp4;mov;m4v"))
    {
        if (auto input = file.createInputStream())
        {
            for (auto* format : formats)
            {
                input->setPosition(0);
                if (auto* reader = format->createReaderFor(input.get(), false))
                {
                    input.release(); // the reader owns it now
                    opened.reader.reset(reader);
                    break;
                }
            }
        }
    }

    if (opened.reader == nullptr && extensionIn(file, "mp3;mp4;mov;m4v;m4a;aac"))
        opened.reader = MFReader::open(file);

    if (opened.reader != nullptr)
    {
        // A header may claim far more than the file holds, or a rate no file has; the end of the data
        // decides the length.
        if (!SoundFileGuard::limitToFile(*opened.reader, file.getSize(), opened.bytesPerFrame) ||
            opened.reader->lengthInSamples <= 0)
            opened = {};
    }
    return opened;
}

juce::uint64 readBigEndian(juce::InputStream& in, int bytes)
{
    juce::uint64 value = 0;
    for (int i = 0; i < bytes; ++i)
    {
        juce::uint8 b = 0;
        if (in.read(&b, 1) != 1)
            return 0;
        value = (value << 8) | b;
    }
    return value;
}

/** Walks the boxes in [begin, end); calls `found` with the payload range of each box of the given type
    until it returns true. False when the walk met a malformed box or its limit first. */
template <typename Found>
bool walkBoxes(juce::InputStream& in, juce::int64 begin, juce::int64 end, const char* type, int limit,
               Found found)
{
    juce::int64 position = begin;
    for (int i = 0; i < limit && position + 8 <= end; ++i)
    {
        if (!in.setPosition(position))
            return false;
        juce::uint64 size = readBigEndian(in, 4);
        char name[4] = {};
        if (in.read(name, 4) != 4)
            return false;
        juce::int64 header = 8;
        if (size == 1)
        {
            size = readBigEndian(in, 8);
            header = 16;
        }
        else if (size == 0)
        {
            size = (juce::uint64)(end - position);
        }
        if (size < (juce::uint64) header || size > (juce::uint64)(end - position))
            return false;
        if (std::memcmp(name, type, 4) == 0)
            return found(position + header, position + (juce::int64) size);
        position += (juce::int64) size;
    }
    return false;
}
} // namespace

double mp4DurationSeconds(const juce::File& file)
{
    auto in = file.createInputStream();
    if (in == nullptr)
        return 0.0;
    const juce::int64 fileEnd = in->getTotalLength();
    double seconds = 0.0;
    walkBoxes(*in, 0, fileEnd, "moov", 4096,
              [&](juce::int64 moovBegin, juce::int64 moovEnd)
              {
                  return walkBoxes(*in, moovBegin, moovEnd, "mvhd", 4096,
                                   [&](juce::int64 payload, juce::int64)
                                   {
                                       in->setPosition(payload);
                                       const auto version = readBigEndian(*in, 1);
                                       readBigEndian(*in, 3);
                                       juce::uint64 timeScale = 0, duration = 0;
                                       if (version == 1)
                                       {
                                           readBigEndian(*in, 16);
                                           timeScale = readBigEndian(*in, 4);
                                           duration = readBigEndian(*in, 8);
                                       }
                                       else
                                       {
                                           readBigEndian(*in, 8);
                                           timeScale = readBigEndian(*in, 4);
                                           duration = readBigEndian(*in, 4);
                                       }
                                       if (timeScale > 0 && duration > 0)
                                           seconds = (double) duration / (double) timeScale;
                                       return true;
                                   });
              });
    return seconds;
}

PlayerStream::Producer::Producer(PlayerStream& owner) : juce::Thread("Tessaro player stream"), stream(owner)
{
}

void PlayerStream::Producer::run()
{
    auto& s = stream;
    const juce::File file(s.path);
    OpenedReader opened = openReader(file);
    auto* reader = opened.reader.get();
    const bool mono = reader != nullptr && reader->numChannels < 2;

    double rate = reader != nullptr ? reader->sampleRate : 0.0;
    juce::int64 length = reader != nullptr ? reader->lengthInSamples : 0;
    bool silent = false;
    if (reader == nullptr && extensionIn(file, "mp4;mov;m4v"))
    {
        // A video without readable sound still plays its picture against a running position.
        const double seconds = mp4DurationSeconds(file);
        if (seconds > 0.0)
        {
            silent = true;
            rate = silentRate;
            const double bound = (double) juce::jmin(juce::jmax<juce::int64>(0, file.getSize()) *
                                                         SoundFileGuard::maxFramesPerCompressedByte,
                                                     maxStreamLength);
            length = (juce::int64) juce::jmin(bound, std::floor(seconds * silentRate));
        }
    }

    if (threadShouldExit())
        return;
    if ((reader == nullptr && !silent) || length < 1)
    {
        s.failed.store(true);
        return;
    }
    s.sampleRate.store(rate, std::memory_order_release);
    s.length.store(length, std::memory_order_release);

    // The decoder writes here; the chunk then takes the frames sample by sample as atomics, so that a
    // read overlapping a rewrite is a rejected read and never a data race.
    std::vector<float> decodedLeft((size_t) chunkSamples, 0.0f), decodedRight((size_t) chunkSamples, 0.0f);

    while (!threadShouldExit())
    {
        length = s.length.load(std::memory_order_relaxed);
        const juce::int64 p =
            juce::jlimit<juce::int64>(0, length, s.wantedPosition.load(std::memory_order_relaxed));

        // Only this thread writes chunks, so it reads them without the sequence check.
        juce::int64 e = p;
        for (bool moved = true; moved;)
        {
            moved = false;
            for (auto& c : s.chunks)
            {
                const int count = c.count.load(std::memory_order_relaxed);
                const juce::int64 start = c.start.load(std::memory_order_relaxed);
                if (count > 0 && start <= e && e < start + count)
                {
                    e = start + count;
                    moved = true;
                }
            }
        }
        if (e >= length || e - p >= maxAhead)
        {
            wait(idleWaitMs);
            continue;
        }

        Chunk* target = nullptr;
        for (auto& c : s.chunks)
            if (c.count.load(std::memory_order_relaxed) < 1)
            {
                target = &c;
                break;
            }
        if (target == nullptr)
            for (auto& c : s.chunks)
            {
                const juce::int64 start = c.start.load(std::memory_order_relaxed);
                const int count = c.count.load(std::memory_order_relaxed);
                if (start + count + 2 < p || start > p + farAhead)
                {
                    target = &c;
                    break;
                }
            }
        if (target == nullptr)
        {
            wait(idleWaitMs);
            continue;
        }

        // Decoded before the chunk is marked, so the consumer keeps reading its old frames meanwhile.
        const int n = (int) juce::jmin<juce::int64>(length - e, chunkSamples);
        juce::int64 got = n;
        if (silent)
        {
            juce::FloatVectorOperations::clear(decodedLeft.data(), n);
            juce::FloatVectorOperations::clear(decodedRight.data(), n);
        }
        else
        {
            float* dest[2] = {decodedLeft.data(), decodedRight.data()};
            if (opened.tracker != nullptr)
                opened.tracker->hitEnd = false;
            reader->read(dest, mono ? 1 : 2, e, n);
            if (mono)
                juce::FloatVectorOperations::copy(decodedRight.data(), decodedLeft.data(), n);
            // A decoder that found the end early says so through its length; an uncompressed file
            // through the bytes its stream really delivered.
            got = juce::jmin<juce::int64>(got, reader->lengthInSamples - e);
            if (opened.tracker != nullptr && opened.tracker->hitEnd)
                got = juce::jmin<juce::int64>(got, opened.tracker->bytesSinceSeek / opened.bytesPerFrame);
        }
        got = juce::jlimit<juce::int64>(0, n, got);

        // Odd while the chunk changes. Every store after it releases, so a consumer that loads any new
        // value (acquire) also sees the odd sequence and rejects its read.
        auto& c = *target;
        const int sequence = c.sequence.load(std::memory_order_relaxed);
        c.sequence.store(sequence + 1, std::memory_order_relaxed);
        for (int i = 0; i < n; ++i)
        {
            std::atomic_ref<float>(c.left[(size_t) i])
                .store(decodedLeft[(size_t) i], std::memory_order_release);
            std::atomic_ref<float>(c.right[(size_t) i])
                .store(decodedRight[(size_t) i], std::memory_order_release);
        }
        c.start.store(e, std::memory_order_release);
        c.count.store((int) got, std::memory_order_release);
        c.sequence.store(sequence + 2, std::memory_order_release);

        if (got < n)
        {
            // A file that turns out to hold no frame at all fails as one that does not open, instead of
            // being read again and again for its first frame.
            if (e + got < 1)
            {
                s.failed.store(true);
                return;
            }
            length = e + got;
            s.length.store(length, std::memory_order_release);
        }
    }
}

PlayerStream::PlayerStream(const juce::String& filePath) : path(filePath), producer(*this)
{
    for (auto& c : chunks)
    {
        c.left.assign((size_t) chunkSamples, 0.0f);
        c.right.assign((size_t) chunkSamples, 0.0f);
    }
    if (!producer.startThread(juce::Thread::Priority::high))
        failed.store(true);
}

PlayerStream::~PlayerStream()
{
    stopProducing();
    producer.stopThread(-1);
}

void PlayerStream::stopProducing()
{
    producer.signalThreadShouldExit();
    producer.notify();
}

bool PlayerStream::sampleAt(juce::int64 position, float& left, float& right) noexcept
{
    for (int i = 0; i < numChunks; ++i)
    {
        const int index = (lastChunk + i) % numChunks;
        auto& c = chunks[index];
        const int sequence = c.sequence.load(std::memory_order_acquire);
        if ((sequence & 1) != 0)
            continue;
        // Acquire loads: a value from a rewrite under way brings its odd sequence with it (see the producer).
        const int count = c.count.load(std::memory_order_acquire);
        const juce::int64 start = c.start.load(std::memory_order_acquire);
        if (count <= 0 || position < start || position >= start + count)
            continue;
        const auto offset = (size_t) (position - start);
        const float l = std::atomic_ref<float>(c.left[offset]).load(std::memory_order_acquire);
        const float r = std::atomic_ref<float>(c.right[offset]).load(std::memory_order_acquire);
        if (c.sequence.load(std::memory_order_relaxed) != sequence)
            continue;
        left = l;
        right = r;
        lastChunk = index;
        return true;
    }
    return false;
}
