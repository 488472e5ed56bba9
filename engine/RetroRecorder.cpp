/*
 * Keeps the recent sound of one source in a two-channel ring and turns parts of it into takes,
 * live reads and sound files. The block's `write` appends samples and then moves `writeCount`;
 * readers load that count first, copy the samples, and load it again to find out whether the
 * writer came too close. A change of device rate, source or enabled state goes through `rebuild`,
 * which makes a fresh ring and hands it to `publish`. That swaps the plain pointer the block loads
 * and the shared one other readers hold together, and passes the old ring on for delayed release.
 */
#include "engine/RetroRecorder.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/FloatWavWriter.h"
#include "platform/FileReplace.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <utility>

#include <juce_events/juce_events.h>

namespace
{
// The block and the readers touch the same samples; relaxed atomics keep that defined and cost
// nothing more than plain moves here.
void storeRelaxed(float* to, const float* from, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        std::atomic_ref<float>(to[i]).store(from[i], std::memory_order_relaxed);
}

void loadRelaxed(float* to, const float* from, int n) noexcept
{
    // `atomic_ref` needs a non-const object here, hence the cast; the source is only loaded, never
    // changed.
    for (int i = 0; i < n; ++i)
        to[i] = std::atomic_ref<float>(const_cast<float&>(from[i])).load(std::memory_order_relaxed);
}
} // namespace

RetroRecorder::~RetroRecorder()
{
    ring.store(nullptr);
}

int RetroRecorder::capacityFor(double rate) noexcept
{
    // Written as a negated comparison so that a NaN rate is refused too. At 48000 Hz the result is
    // 48000 x 304 = 14,592,000 samples per channel.
    if (!(rate > minSampleRate))
        return 0;
    const double samples = std::ceil(rate * ringSeconds);
    // A rate this high is no device's; an int ring cannot hold it.
    if (!(samples <= (double) std::numeric_limits<int>::max()))
        return 0;
    return (int) samples;
}

std::shared_ptr<RetroRecorder::Ring> RetroRecorder::makeRing(double rate)
{
    const int capacity = capacityFor(rate);
    // `rebuild` has already ruled out low rates, so from there this is reached when the rate is
    // too high for an int capacity. It is reported like a failed allocation, which lets `prepare`
    // handle both the same way.
    if (capacity <= 0)
        throw std::bad_alloc();
    auto made = std::make_shared<Ring>();
    made->sampleRate = rate;
    made->capacity = capacity;
    made->audio.setSize(2, capacity, false, false, false);
    // Every page is written here, before the block sees the ring: a fresh allocation of this size is
    // mapped lazily, and the block would otherwise take a page fault on each new page for five minutes.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::clear(made->audio.getWritePointer(ch), capacity);
    return made;
}

void RetroRecorder::publish(std::shared_ptr<Ring> fresh)
{
    std::shared_ptr<Ring> old;
    {
        // Both pointers change under one lock, so `shareRing` cannot copy `owned` while it is
        // being exchanged. The block takes no lock and sees the change through the release store.
        std::lock_guard<std::mutex> hold(ownedLock);
        ring.store(fresh.get(), std::memory_order_release);
        old = std::exchange(owned, std::move(fresh));
    }
    if (old != nullptr)
        retired.keep(std::move(old));
}

std::shared_ptr<const RetroRecorder::Ring> RetroRecorder::shareRing() const
{
    std::lock_guard<std::mutex> hold(ownedLock);
    return owned;
}

void RetroRecorder::rebuild()
{
    const double rate = sampleRate.load();
    std::shared_ptr<Ring> fresh;
    // The ring is built completely before `publish`, so an exception from `makeRing` leaves the
    // current one in place. When disabled, `fresh` stays null and publishing it ends recording.
    if (enabled.load() && rate > minSampleRate)
        fresh = makeRing(rate);
    publish(std::move(fresh));
}

bool RetroRecorder::prepare(double deviceSampleRate) noexcept
{
    // Stored first because `rebuild` reads the rate from this member.
    sampleRate.store(deviceSampleRate);
    try
    {
        rebuild();
        lastBuildFailed.store(false);
        return true;
    }
    catch (...)
    {
        // The old ring holds another rate's material; recording goes on without a ring.
        try
        {
            publish(nullptr);
        }
        catch (...)
        {
        }
        lastBuildFailed.store(true);
        return false;
    }
}

void RetroRecorder::setEnabled(bool on)
{
    if (enabled.load() == on)
        return;
    enabled.store(on);
    rebuild();
}

void RetroRecorder::setSource(int sourceId)
{
    // Setting the source already in use keeps the material, since the exchange then returns the
    // same id.
    if (source.exchange(sourceId) != sourceId)
        rebuild();
}

void RetroRecorder::resetSource()
{
    setSource(0);
}

void RetroRecorder::write(const float* left, const float* right, int numSamples) noexcept
{
    Ring* r = ring.load(std::memory_order_acquire);
    if (r == nullptr || left == nullptr || numSamples < 1)
        return;
    if (right == nullptr)
        right = left;

    // Relaxed is enough here: the block is the count's only writer and reads back its own value.
    const juce::int64 count = r->writeCount.load(std::memory_order_relaxed);
    const int capacity = r->capacity;
    int done = 0;
    // A block longer than the ring keeps only its newest samples.
    if (numSamples > capacity)
        done = numSamples - capacity;
    // Runs a second time when the block crosses the ring's end. With capacity 10, count 7 and 5
    // samples, it writes 3 at index 7, then 2 at index 0.
    while (done < numSamples)
    {
        const int at = (int) ((count + done) % capacity);
        const int n = juce::jmin(numSamples - done, capacity - at);
        storeRelaxed(r->audio.getWritePointer(0, at), left + done, n);
        storeRelaxed(r->audio.getWritePointer(1, at), right + done, n);
        done += n;
    }
    // The release store comes after the samples, so a reader that acquires this count also sees
    // them. The full `numSamples` is added even when the start of a long block was skipped, which
    // keeps the count in step with `at`.
    r->writeCount.store(count + numSamples, std::memory_order_release);
}

std::shared_ptr<const RetroRecorder::Take> RetroRecorder::takeNewest(juce::int64 maxSamples) const
{
    // The shared pointer keeps the ring alive through the copy, even if it is replaced and its
    // release delay runs out meanwhile.
    const auto held = shareRing();
    return held != nullptr ? copyNewest(*held, maxSamples) : nullptr;
}

std::shared_ptr<const RetroRecorder::Take> RetroRecorder::copyNewest(const Ring& r, juce::int64 maxSamples)
{
    const juce::int64 written = r.writeCount.load(std::memory_order_acquire);
    // A negative request counts as 0, and the capacity bound makes the cast to int fit.
    const int n = (int) std::min({juce::jmax<juce::int64>(0, maxSamples), written, (juce::int64) r.capacity});
    if (n <= 0)
        return nullptr;

    auto take = std::make_shared<Take>();
    take->sampleRate = r.sampleRate;
    take->audio.setSize(2, n);
    // With capacity 10, 12 written and n = 5, `end` is 2: `older` = 3 samples come from indexes 7
    // to 9, then `first` = 2 from 0 and 1.
    const int end = (int) (written % r.capacity);
    const int first = juce::jmin(n, end); // the newest, ending at the write position
    const int older = n - first;          // the rest, at the end of the buffer
    if (r.positionTakenHook)
        r.positionTakenHook();
    for (int ch = 0; ch < 2; ++ch)
    {
        if (older > 0)
            loadRelaxed(take->audio.getWritePointer(ch, 0), r.audio.getReadPointer(ch, r.capacity - older),
                        older);
        loadRelaxed(take->audio.getWritePointer(ch, older), r.audio.getReadPointer(ch, end - first), first);
    }

    // The block went on writing during the copy; what it may have lapped is not kept.
    std::atomic_thread_fence(std::memory_order_acquire);
    // Samples within half a second of being overwritten are given up. For a full ring at 48000 Hz,
    // n is 14,592,000 and the margin 14,568,000, so 24,000 samples go even if nothing was written
    // during the copy.
    const juce::int64 margin = (juce::int64) r.capacity - (juce::int64)(0.5 * r.sampleRate);
    const juce::int64 over = r.writeCount.load(std::memory_order_relaxed) - written + n - margin;
    if (over <= 0)
        return take;
    const int keep = (int) std::max<juce::int64>(0, n - over);
    if (keep == 0)
        return nullptr;
    auto kept = std::make_shared<Take>();
    kept->sampleRate = take->sampleRate;
    kept->audio.setSize(2, keep);
    // The oldest samples lie at the front, so the last `keep` are copied.
    for (int ch = 0; ch < 2; ++ch)
        kept->audio.copyFrom(ch, 0, take->audio, ch, n - keep, keep);
    return kept;
}

int RetroRecorder::read(juce::int64& position, juce::AudioBuffer<float>& buffer, bool& gap) const
{
    const Ring* r = ring.load(std::memory_order_acquire);
    if (r == nullptr || buffer.getNumChannels() < 2 || r->capacity < 1)
        return 0;
    const juce::int64 written = r->writeCount.load(std::memory_order_acquire);
    const juce::int64 capacity = r->capacity;
    // This happens when the ring was replaced and its count began again at 0; reading resumes from
    // the new ring's write position.
    if (position > written)
    {
        position = written;
        gap = true;
        return 0;
    }
    // Negative until the ring is nearly full, so a reader starting at 0 loses nothing early on.
    const juce::int64 oldest = written - capacity + (juce::int64)(r->sampleRate * 0.5);
    if (position < oldest)
    {
        position = oldest;
        gap = true;
    }
    const juce::int64 before = position;
    const int k = (int) juce::jmin(written - position, (juce::int64) buffer.getNumSamples());
    for (int done = 0; done < k;)
    {
        const int at = (int) ((position + done) % capacity);
        const int run = juce::jmin(k - done, (int) capacity - at);
        for (int ch = 0; ch < 2; ++ch)
            loadRelaxed(buffer.getWritePointer(ch, done), r->audio.getReadPointer(ch, at), run);
        done += run;
    }
    // The block may have lapped the frames while they were copied.
    std::atomic_thread_fence(std::memory_order_acquire);
    // A read that starts at `oldest` has half a second in hand; the gap is reported once less than
    // a quarter of a second is left, 12,000 samples at 48000 Hz. The frames are still returned.
    if (capacity - (juce::int64)(r->sampleRate * 0.25) <
        r->writeCount.load(std::memory_order_acquire) - before)
        gap = true;
    position += k;
    return k;
}

juce::String RetroRecorder::saveToFile(const Take& take, const juce::File& file, bool asFloat,
                                       juce::File* writtenAs)
{
    if (take.audio.getNumSamples() < 1 || !(take.sampleRate > 0.0))
        return "Nothing has been recorded yet.";
    auto target = file;
    const auto extension = target.getFileExtension().toLowerCase();
    if (extension != ".wav" && extension != ".aif" && extension != ".aiff")
        target = target.withFileExtension("wav");
    // Set before the file is opened, so the caller learns the name even when writing fails later.
    if (writtenAs != nullptr)
        *writtenAs = target;
    const bool aiff = target.hasFileExtension("aif;aiff");
    const int bits = asFloat && !aiff ? 32 : 24;
    // The result is not checked here; a folder that could not be made shows up when the stream
    // fails to open.
    target.getParentDirectory().createDirectory();
    // The old file is replaced only by a complete one.
    const auto temporary = target.getParentDirectory().getNonexistentChildFile(
        "." + target.getFileNameWithoutExtension() + ".part", target.getFileExtension(), false);
    auto stream = std::make_unique<juce::FileOutputStream>(temporary, 16384);
    if (!stream->openedOk())
        return "Cannot write \"" + target.getFullPathName() + "\".";
    const auto channels = (unsigned) juce::jmax(1, take.audio.getNumChannels());
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (bits == 32)
        // The float format's full header, which the framework's writer leaves out.
        writer = std::make_unique<FloatWavWriter>(std::move(stream), take.sampleRate, channels);
    else
    {
        std::unique_ptr<juce::AudioFormat> format;
        if (aiff)
            format = std::make_unique<juce::AiffAudioFormat>();
        else
            format = std::make_unique<juce::WavAudioFormat>();
        // The writer takes over the stream only on success. On failure `stream` still owns it and
        // must close it before the temporary file is deleted; on success `release` prevents a
        // double delete.
        writer.reset(format->createWriterFor(stream.get(), take.sampleRate, channels, bits, {}, 0));
        if (writer == nullptr)
        {
            stream.reset();
            temporary.deleteFile();
            return "The file format could not be created.";
        }
        stream.release();
    }
    const bool written = writer->writeFromAudioSampleBuffer(take.audio, 0, take.audio.getNumSamples());
    // Destroying the writer flushes and closes the file, which must happen before its size is read
    // and it is moved.
    writer.reset();
    // The writer's last flush reports no error: a file shorter than its samples ran out of disk.
    const auto sampleBytes =
        (juce::int64) take.audio.getNumSamples() * juce::jmax(1, take.audio.getNumChannels()) * (bits / 8);
    // The order matters: the move is tried only after the write and the size have passed. One
    // second of 24-bit stereo at 48000 Hz needs at least 48000 x 2 x 3 = 288,000 bytes.
    if (!written || temporary.getSize() < sampleBytes || !FileReplace::moveOver(temporary, target).wasOk())
    {
        temporary.deleteFile();
        return "Writing the file failed (disk full?).";
    }
    return {};
}
