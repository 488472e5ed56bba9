/*
 * Turns a finished WAV into a compressed or AIFF file beside it and gives up the WAV only when the
 * result is in place. AIFF is written here through a temporary file, the other formats by the
 * encoder passed in; both paths then meet in one check of the target. A failure deletes the target
 * and returns an empty file.
 */
#include "player/TakeConversion.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include "platform/FileReplace.h"
#include "platform/Trash.h"

namespace PlayerLib
{
namespace
{
bool writeAiff(const juce::File& wav, const juce::File& target)
{
    juce::WavAudioFormat wavFormat;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto in = wav.createInputStream())
    {
        reader.reset(wavFormat.createReaderFor(in.get(), false));
        // The reader owns the stream only once it exists; with `false` above, a failed creation
        // leaves the stream to `in`.
        if (reader != nullptr)
            in.release();
    }
    if (reader == nullptr)
        return false;
    auto out = std::make_unique<juce::FileOutputStream>(target, 16384);
    if (!out->openedOk())
        return false;
    juce::AiffAudioFormat aiff;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        aiff.createWriterFor(out.get(), reader->sampleRate, juce::jmax(1u, reader->numChannels), 24, {}, 0));
    if (writer == nullptr)
        return false;
    // From here the writer owns the stream. It is destroyed on return, which finishes the file
    // before convertTake asks for its size and moves it.
    out.release();
    return writer->writeFromAudioReader(*reader, 0, reader->lengthInSamples);
}
} // namespace

juce::String takeExtension(int format)
{
    switch (format)
    {
        case takeAiff:
            return "aif";
        case takeM4a:
            return "m4a";
        case takeMp3:
            return "mp3";
        default:
            return {};
    }
}

juce::File convertTake(const juce::File& wav, int format, int kbps, MFEncoder::EncodeFunction encoder)
{
    const auto extension = takeExtension(format);
    if (extension.isEmpty() || !wav.existsAsFile() || (format != takeAiff && encoder == nullptr))
        return {};
    auto target = wav.withFileExtension(extension);
    // With "Take 1.mp3" already there the target becomes "Take 1 (2).mp3". As the chosen name is
    // unused, the clean-up after a failure cannot hit an earlier take.
    if (target.exists())
        target = target.getNonexistentSibling(true);

    bool ok = false;
    if (format == takeAiff)
    {
        // Complete under a hidden name first, so a failure never leaves a partial take behind.
        const auto temporary =
            target.getParentDirectory().getNonexistentChildFile("." + target.getFileName(), ".part", false);
        ok = writeAiff(wav, temporary) && temporary.getSize() > 0 &&
             FileReplace::moveOver(temporary, target).wasOk();
        // After a successful move nothing is left under this name; after a failure this removes
        // the partial file.
        temporary.deleteFile();
    }
    else
        ok = encoder(wav.getFullPathName(), target.getFullPathName(), kbps);

    // Success reported by the encoder is not enough: the target must be a file with at least one
    // byte.
    if (!ok || !target.existsAsFile() || target.getSize() < 1)
    {
        if (target.isDirectory())
            target.deleteRecursively();
        else
            target.deleteFile();
        return {};
    }
    Trash::moveToTrash(wav); // a WAV that cannot go to the trash stays where it is
    return target;
}
} // namespace PlayerLib
