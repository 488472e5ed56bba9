// Getting samples onto pads: decoding files, trimming to the audible part, renaming files on disk and
// writing pad recordings.
#include "pads/SamplePads.h"

#include <filesystem>
#include <new>

#include "engine/EndTrackingInputStream.h"
#include "engine/IoRouting.h"
#include "engine/SoundFileGuard.h"
#include "platform/FileReplace.h"

namespace
{
/** -50 dBFS: quieter frames count as silence when trimming. */
const float silenceThreshold = std::pow(10.0f, -2.5f);

// Counted for the process, so a view's cache never takes one kit's sample for another kit's.
std::atomic<juce::uint64> nextSerial{1};

// One loud channel is enough, so a sound that sits wholly on one side is kept when trimming. The
// threshold works out at about 0.0032 of full scale. No index is checked here: callers keep frame
// inside both channels.
bool loud(const float* left, const float* right, int frame) noexcept
{
    return std::abs(left[frame]) >= silenceThreshold || std::abs(right[frame]) >= silenceThreshold;
}

/** The extension as the formats see it: from the last dot of the file name, else none. */
juce::String extensionOf(const juce::String& path)
{
    // Cutting the folders off first keeps a dot in a folder name out of it: "/kits.old/kick" has
    // no extension, while "/kits/kick.v2.wav" gives ".wav", dot included.
    const auto name = path.fromLastOccurrenceOf("/", false, false).fromLastOccurrenceOf("\\", false, false);
    return name.containsChar('.') ? name.fromLastOccurrenceOf(".", true, false) : juce::String();
}
} // namespace

// Judges by path, file type and extension alone; the content is not opened. decode asks this
// first, so a path turned down here fails there without a refusal text.
bool SamplePads::canLoadFile(const juce::String& path) const
{
    if (path.isEmpty() || !juce::File::isAbsolutePath(path))
        return false;
    // Regular files only: a device or a pipe named in a kit must never be opened.
    std::error_code code;
    // The overload with an error code reports a missing or unreachable file as false instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path.toStdString(), code))
        return false;
    const auto extension = extensionOf(path);
    if (extension.isEmpty())
        return false;
    // The comparison ignores case, so ".WAV" matches a format that lists ".wav".
    for (auto* format : formats)
        if (format->getFileExtensions().contains(extension, true))
            return true;
    return false;
}

// Returns a finished sample or null. A null with an empty refusal means canLoadFile said no; a
// null with a text means the file was looked at and turned down. loadSample and readSamples rely
// on that difference to decide whether the user is told. The pads themselves are not touched.
std::shared_ptr<const PadSample> SamplePads::decode(const juce::File& file, juce::String& refusal) const
{
    refusal.clear();
    if (!canLoadFile(file.getFullPathName()))
        return nullptr;
    // Done before any format reads the file, so no reader has to deal with a chunk size the file
    // cannot hold.
    if (!SoundFileGuard::chunksFit(file))
    {
        refusal = tr("a part of it claims more than the file holds");
        return nullptr;
    }

    // Each format that claims the extension is tried on a stream of its own, as the framework's manager
    // does; the stream tells where an uncompressed file's data really ends.
    std::unique_ptr<juce::AudioFormatReader> reader;
    EndTrackingInputStream* tracker = nullptr;
    for (auto* format : formats)
    {
        if (!format->canHandleFile(file))
            continue;
        auto input = file.createInputStream();
        if (input == nullptr)
            continue;
        auto* stream = new EndTrackingInputStream(std::move(input));
        // With true, the framework deletes the stream when no reader comes of it; otherwise the
        // reader owns it. The raw pointer is therefore kept as tracker only after success, and may
        // be used only while reader lives.
        reader.reset(format->createReaderFor(stream, true));
        if (reader != nullptr)
        {
            tracker = stream;
            break;
        }
    }
    if (reader == nullptr)
    {
        refusal = tr("it is not a sound file that can be read");
        return nullptr;
    }
    const int bytesPerFrame = SoundFileGuard::uncompressedBytesPerFrame(*reader);
    // The rate comes before the length because it is a factor in the frame limit worked out below.
    if (!SoundFileGuard::isRealRate(reader->sampleRate))
    {
        refusal = tr("its sample rate of ") + juce::String((juce::int64) reader->sampleRate) +
                  tr(" Hz is beyond what sound files use");
        return nullptr;
    }
    if (!SoundFileGuard::limitToFile(*reader, file.getSize(), bytesPerFrame))
    {
        refusal = tr("it has no channels");
        return nullptr;
    }

    if (reader->lengthInSamples <= 0)
    {
        refusal = tr("it holds no sound");
        return nullptr;
    }
    // The shortest of three limits wins: the file's own length, the longest time a pad may hold,
    // and the largest int, since the sample stores its length as an int.
    const auto wanted =
        juce::jmin(reader->lengthInSamples, (juce::int64)(reader->sampleRate * maxSampleSeconds),
                   (juce::int64) std::numeric_limits<int>::max());
    // Channels beyond the second are not read.
    const bool stereo = reader->numChannels >= 2;
    try
    {
        auto sample = std::make_shared<PadSample>();
        auto& left = sample->left;
        auto& right = sample->right;
        // An uncompressed file's length is bounded by its bytes and taken at once; a compressed one's
        // claim is believed no further than it decodes, block by block.
        if (bytesPerFrame > 0)
        {
            left.reserve((size_t) wanted);
            if (stereo)
                right.reserve((size_t) wanted);
        }
        constexpr juce::int64 blockFrames = 65536;
        juce::int64 done = 0;
        // Reads in blocks of 65536 frames: 100000 wanted frames take one full block and one of
        // 34464. The loop ends early at the first block that yields less than it asked for.
        while (done < wanted)
        {
            const auto n = juce::jmin(blockFrames, wanted - done);
            left.resize((size_t) (done + n));
            if (stereo)
                right.resize((size_t) (done + n));
            float* dest[2] = {left.data() + done, stereo ? right.data() + done : nullptr};
            // Cleared before each read, so that the flag tells about this block and not an earlier
            // one.
            tracker->hitEnd = false;
            if (!reader->read(dest, stereo ? 2 : 1, done, (int) n))
            {
                refusal = tr("it could not be decoded");
                return nullptr;
            }
            // A decoder that ran dry says so through its length.
            auto got = juce::jlimit<juce::int64>(0, n, reader->lengthInSamples - done);
            // For uncompressed data the bytes that came in decide: 40000 bytes at 4 bytes a frame
            // count as 10000 frames, and a partial frame at the end is dropped by the integer
            // division.
            if (bytesPerFrame > 0 && tracker->hitEnd)
                got = juce::jlimit<juce::int64>(0, got, tracker->bytesSinceSeek / bytesPerFrame);
            done += got;
            if (got < n)
                break;
        }
        if (done < 1)
        {
            refusal = tr("it holds no sound");
            return nullptr;
        }
        // Cuts off the tail of the last block, which was sized for n frames although fewer may
        // have arrived.
        left.resize((size_t) done);
        if (stereo)
            right.resize((size_t) done);
        // Gives memory back only when more than a block's worth is spare, because shrinking
        // usually means copying the whole channel.
        if (left.capacity() > left.size() + (size_t) blockFrames)
        {
            left.shrink_to_fit();
            right.shrink_to_fit();
        }

        sample->serial = nextSerial.fetch_add(1);
        sample->sampleRate = reader->sampleRate;
        sample->length = (int) done;
        const auto peakOf = [&](const std::vector<float>& channel)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax(channel.data(), (int) done);
            return juce::jmax(std::abs(range.getStart()), std::abs(range.getEnd()));
        };
        float peak = peakOf(left);
        if (stereo)
            peak = juce::jmax(peak, peakOf(right));
        // Brings the peak to normalisedPeak, with the gain capped at 100 so that faint noise is
        // not blown up without limit. A peak of 0.0001 or less leaves the gain at 1, which also
        // avoids dividing by zero.
        sample->normGain = peak > 0.0001f ? juce::jmin(normalisedPeak / peak, 100.0f) : 1.0f;
        // A mono sample gets a copy as its right channel, so code such as autoTrim can read both
        // without asking.
        if (!stereo)
            right = left;
        return sample;
    }
    catch (const std::bad_alloc&)
    {
        refusal = tr("there is not enough memory for it");
        return nullptr;
    }
}

// On failure the pad keeps the sample it had.
bool SamplePads::loadSample(int pad, const juce::File& file)
{
    if (pad < 0 || pad >= numPads)
        return false;
    juce::String refusal;
    auto sample = decode(file, refusal);
    if (sample == nullptr)
    {
        // A file that is there but cannot be a sample is named to the user; a missing one is not news.
        if (refusal.isNotEmpty())
            refusals.add(refusalText(file, refusal));
        return false;
    }
    placeSample(pad, std::move(sample), file);
    return true;
}

// Decodes without changing any pad; applySamples puts the result in place. Each file handled
// leaves an entry, with a null sample if it failed. After each one, step gets the share done
// (0.25, 0.5, 0.75, 1 for four files) and stops the reading by returning false.
SamplePads::SamplesRead SamplePads::readSamples(const std::vector<std::pair<int, juce::File>>& placements,
                                                const std::function<bool(float)>& step) const
{
    SamplesRead read;
    for (size_t i = 0; i < placements.size(); ++i)
    {
        const auto& [pad, file] = placements[i];
        juce::String refusal;
        auto sample = decode(file, refusal);
        if (sample == nullptr && refusal.isNotEmpty())
            read.refusals.add(refusalText(file, refusal));
        read.entries.push_back({pad, file, std::move(sample)});
        if (step != nullptr && !step((float) (i + 1) / (float) placements.size()))
        {
            read.stopped = true;
            break;
        }
    }
    return read;
}

// A stopped reading changes nothing, not even the list of refusals. The result is the number of
// pads filled.
int SamplePads::applySamples(const SamplesRead& read)
{
    if (read.stopped)
        return 0;
    // Many pads filled at once tell the views once.
    holdingChanges = true;
    int placed = 0;
    for (const auto& entry : read.entries)
        if (entry.pad >= 0 && entry.pad < numPads && entry.sample != nullptr)
        {
            placeSample(entry.pad, entry.sample, entry.file);
            ++placed;
        }
    // placeSample calls notify for each pad, so the flag must be down again before the one notify
    // that is meant to get through.
    holdingChanges = false;
    refusals.addArray(read.refusals);
    if (placed > 0)
        notify();
    return placed;
}

juce::String SamplePads::refusalText(const juce::File& file, const juce::String& refusal) const
{
    return tr("The sample ") + file.getFullPathName() + tr(" was not loaded: ") + refusal + ".";
}

// Swapping empties the list as it is handed over, so each refusal is told once.
juce::StringArray SamplePads::takeRefusals()
{
    juce::StringArray taken;
    taken.swapWith(refusals);
    return taken;
}

void SamplePads::placeSample(int pad, std::shared_ptr<const PadSample> sample, const juce::File& file)
{
    if (pad < 0 || pad >= numPads || sample == nullptr)
        return;
    auto& p = pads[(size_t) pad];
    p.name = file.getFileNameWithoutExtension();
    p.path = file.getFullPathName();
    // The trim belonged to the former sample. It is opened to the full length before the new one
    // goes in, so the new sample does not start out with the old cut.
    p.start.exchange(0.0f);
    p.end.exchange(1.0f);
    swapSample(pad, std::move(sample));
    notify();
}

// Sets the trim from 5 ms before the first loud frame to 30 ms after the last one, which spares
// the attack and the fading tail. The audio stays whole; setTrim gets just two fractions of the
// playable length.
void SamplePads::autoTrim(int pad)
{
    if (pad < 0 || pad >= numPads)
        return;
    const auto& s = pads[(size_t) pad].sampleRef;
    if (s == nullptr)
        return;
    const int n = playableFrames(*s);
    // The size check on the right channel keeps the scans below inside both channels.
    if (n < 64 || (int) s->right.size() < n)
        return;
    const float* l = s->left.data();
    const float* r = s->right.data();
    int first = 0;
    while (first < n - 1 && !loud(l, r, first))
        ++first;
    int last = n - 1;
    if (first < n - 1 || loud(l, r, first))
        while (last > first && !loud(l, r, last))
            --last;
    const int startFrame = juce::jmax(0, first - (int) (s->sampleRate * 0.005));
    // The end is exclusive, hence the + 1. With 48000 frames at 48 kHz, the first loud one at 4800
    // and the last at 24000, the trim runs from 4560 to 25441, or 0.095 to about 0.53.
    const int endFrame = juce::jmin(last + (int) (s->sampleRate * 0.03), n - 1) + 1;
    setTrim(pad, (float) startFrame / (float) n, (float) endFrame / (float) n);
}

// Renames the file in its own folder and keeps its extension. An unchanged name counts as success
// without touching the disk.
bool SamplePads::renameSampleFile(int pad, const juce::String& newName, juce::String& error)
{
    error.clear();
    if (pad < 0 || pad >= numPads)
        return false;
    const auto oldPath = pads[(size_t) pad].path;
    if (oldPath.isEmpty() || !juce::File::isAbsolutePath(oldPath) || !juce::File(oldPath).existsAsFile())
    {
        error = "The sample file no longer exists on disk.";
        return false;
    }
    const juce::File current(oldPath);
    // Characters a file name may not hold, path separators among them, are removed here, so the
    // name cannot lead out of the folder.
    const auto base = juce::File::createLegalFileName(newName.trim());
    if (base.isEmpty())
    {
        error = "Enter a file name.";
        return false;
    }
    const auto target = current.getSiblingFile(base + extensionOf(oldPath));
    // Compared exactly: "Kick" to "kick" is a rename, also where the file system ignores case.
    if (target.getFullPathName() == current.getFullPathName())
        return true;
    const bool caseOnly = target.getFullPathName().equalsIgnoreCase(current.getFullPathName());
    // On a file system that ignores case, "kick.wav" exists as soon as "Kick.wav" does. The
    // identifier tells whether both names mean one file or whether a second file would be
    // overwritten.
    const bool sameFile =
        caseOnly && target.exists() && target.getFileIdentifier() == current.getFileIdentifier();
    if (target.exists() && !sameFile)
    {
        error = tr("A file named \"") + target.getFileName() + tr("\" already exists in that folder.");
        return false;
    }
    // Where one file answers to both names, it goes through a name of its own on the way.
    const auto step = sameFile ? current.getNonexistentSibling(false).withFileExtension(".renaming") : target;
    bool moved = FileReplace::move(current, step).wasOk();
    if (moved && sameFile && FileReplace::move(step, target).failed())
    {
        // The second move failed, so the file goes back to its old name, the one the pads still
        // hold.
        FileReplace::move(step, current);
        moved = false;
    }
    if (!moved)
    {
        error = "Could not rename the file (check the folder permissions).";
        return false;
    }
    // Several pads may play the same file; all of them must follow, or their paths would point to
    // nothing.
    for (auto& p : pads)
        if (p.path == oldPath)
        {
            p.path = target.getFullPathName();
            p.name = target.getFileNameWithoutExtension();
        }
    notify();
    return true;
}

// Numbers run from 1 to recordingChannelsPerType - 1. Anything outside, or an unknown type, gives
// 0 before the cast to ChannelType.
int SamplePads::recordSourceIdOf(int channelType, int number) noexcept
{
    if (channelType < 0 || channelType > (int) ChannelType::master || number < 1 ||
        number >= IoRouting::recordingChannelsPerType)
        return 0;
    return IoRouting::recordingChannelId((ChannelType) channelType, number);
}

// Trims the captured take, writes it as a WAV file and loads that onto the pad. Returns the pad,
// or -1. With -1 an empty error means there was nothing to keep (no take captured, or under 64
// frames); a text means something failed.
int SamplePads::finishPadRecording(juce::String& error)
{
    error.clear();
    if (recordState.load() != recordCaptured)
        return -1;
    // The smallest of these bounds keeps all later reads inside both buffers.
    int n = juce::jmin(recordCapacity, recordPos.load(), (int) recordLeft.size(), (int) recordRight.size());
    const int pad = recordPad;
    // Each way out after this point goes through here. The state is set last, so whoever sees
    // recordIdle finds the buffers already emptied. The swap frees their memory, which clear()
    // would not do.
    const auto release = [this]
    {
        std::vector<float>().swap(recordLeft);
        std::vector<float>().swap(recordRight);
        recordCapacity = 0;
        recordState.store(recordIdle);
    };
    if (n < 64)
    {
        release();
        return -1;
    }

    // Silence trim: from 5 ms before the first loud frame to 30 ms after the last one.
    const float* l = recordLeft.data();
    const float* r = recordRight.data();
    int offset = 0;
    int first = 0;
    while (first < n && !loud(l, r, first))
        ++first;
    if (first < n)
    {
        int last = n - 1;
        while (last > first && !loud(l, r, last))
            --last;
        const double rate = getSampleRate();
        const int s = juce::jmax(0, first - (int) (rate * 0.005));
        // Here the end is inclusive, unlike in autoTrim. At 48 kHz with loud frames from 1000 to
        // 20000, s is 760, e is 21440 and n becomes 20681.
        const int e = juce::jmin(last + (int) (rate * 0.03), n - 1);
        if (e - s >= 64)
        {
            offset = s;
            n = e - s + 1;
        }
    }

    // A recording that cannot be written is given up at once: kept captured, every view tick would try
    // again and the pad could never record anew. The caller tells the user why.
    if (recordingFolder == juce::File() || !recordingFolder.createDirectory().wasOk())
    {
        release();
        error = tr("Could not create the recording folder ") + recordingFolder.getFullPathName();
        return -1;
    }
    const auto stem = "Rec_" + juce::Time::getCurrentTime().formatted("%Y%m%d_%H%M%S");
    auto file = recordingFolder.getChildFile(stem + ".wav");
    // The stamp is exact to the second, so a second take within the same second gets "_2", the
    // next "_3".
    for (int k = 2; file.exists(); ++k)
        file = recordingFolder.getChildFile(stem + "_" + juce::String(k) + ".wav");

    // The inner block closes writer and stream before the file is deleted or loaded; an open file
    // can resist deletion, and its last bytes may not be on disk yet.
    bool written = false;
    {
        auto stream = std::make_unique<juce::FileOutputStream>(file, 16384);
        if (stream->openedOk())
        {
            juce::WavAudioFormat wav;
            std::unique_ptr<juce::AudioFormatWriter> writer(
                wav.createWriterFor(stream.get(), getSampleRate(), 2, record32Float.load() ? 32 : 24, {}, 0));
            if (writer != nullptr)
            {
                stream.release(); // the writer owns it now
                const float* channels[] = {l + offset, r + offset};
                // The flush is part of the test, since data still in the buffer is not written
                // yet.
                written = writer->writeFromFloatArrays(channels, 2, n) && writer->flush();
            }
        }
    }
    if (!written)
    {
        file.deleteFile();
        release();
        error = tr("Could not write the recording ") + file.getFullPathName();
        return -1;
    }
    // Must come after the write, because l and r point into the buffers it frees.
    release();
    // The take is played from its file like any other sample. If loading fails, the file stays on
    // disk and the message names it.
    if (!loadSample(pad, file))
    {
        error = tr("The recording was written but could not be loaded: ") + file.getFullPathName();
        return -1;
    }
    return pad;
}
