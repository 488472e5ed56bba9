/*
 * Finds a speech model on this computer and downloads one when there is none. `process` asks
 * `findModelFile` first and calls `downloadModel` on the engine's thread only when that comes back
 * empty. The download grows in a ".part" file and gets its real name only after size and digest
 * match, so `findModelFile` does not pick up a half-finished model. Failures end in the job's
 * status, except that a missing connection leaves the song waiting and raises `modelUnreachable`,
 * which makes `run` pause before the next try.
 */
#include "app/Lang.h"
#include "jamroom/client/auth/Sha256.h"
#include "karaoke/LyricsEngine.h"
#include "platform/StandardFolders.h"

namespace Karaoke
{
namespace
{
// In order of preference: with both the small and the base file in the folder, the small one is
// used.
constexpr const char* preferredModels[] = {"ggml-small.bin", "ggml-base.bin", "ggml-tiny.bin",
                                           "ggml-large-v3-turbo-q5_0.bin"};
// Has to be one of the preferred names as well, or `findModelFile` would not find the file after
// the download. It is also the last part of the address.
constexpr const char* downloadedModel = "ggml-base.bin";
constexpr int connectTimeoutMs = 20000, redirects = 6, downloadBlock = 262144;
// The recogniser of this system reads Debian's installed PocketSphinx model.
const juce::File installedModel("/usr/share/pocketsphinx/model/en-us");
} // namespace

// With a size of 0, `downloadModel` fails the song before sending any request, until the owner
// fills in `modelSource`.
Engine::ModelSource Engine::publicModels()
{
    // The recogniser of this system reads its installed model, so no file of the host is known to it:
    // size and digest stay unset, and nothing unchecked is kept.
    return {"https://huggingface.co/ggerganov/whisper.cpp/resolve/main/", 0, {}};
}

juce::File Engine::modelsFolder()
{
    return StandardFolders::applicationData().getChildFile("Application Support/Tessaro/Models");
}

juce::String Engine::findModelFile()
{
    // The check looks for the inner "en-us" folder, but the outer one is returned. The result can
    // therefore be a folder, which is why `process` tests it with `exists` and not as a file.
    if (installedModel.getChildFile("en-us").isDirectory())
        return installedModel.getFullPathName();
    for (const auto* name : preferredModels)
        if (const auto file = modelsFolder().getChildFile(name); file.existsAsFile())
            return file.getFullPathName();
    return {};
}

juce::String sha256OfFile(const juce::File& file)
{
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return {};
    // Models run to hundreds of megabytes: read in pieces, never whole.
    Sha256 sha;
    juce::HeapBlock<char> piece(1 << 16);
    for (int got; (got = in.read(piece.get(), 1 << 16)) > 0;)
        sha.update(piece.get(), (uint64_t) got);
    uint8_t digest[32];
    sha.finish(digest);
    // A group size of 0 puts no blanks between the bytes, which gives 64 characters in a row.
    return juce::String::toHexString(digest, 32, 0).toLowerCase();
}

juce::String Engine::downloadModel(const Job& job)
{
    const auto folder = modelsFolder();
    folder.createDirectory();
    const auto target = folder.getChildFile(downloadedModel);
    const auto partial = folder.getChildFile(juce::String(downloadedModel) + ".part");
    const auto source = modelSource();
    // Without a known size and a digest of 64 characters the result could not be checked, so
    // nothing is fetched.
    if (source.size <= 0 || source.sha256.length() != 64)
    {
        setStatus(job.key, failed, 0.0f,
                  Lang::tr("No speech model is installed, and none is set up for download."));
        return {};
    }

    int status = 0;
    auto stream =
        juce::URL(source.baseAddress + downloadedModel)
            .createInputStream(juce::URL::InputStreamOptions(juce::URL::ParameterHandling::inAddress)
                                   .withConnectionTimeoutMs(connectTimeoutMs)
                                   .withNumRedirectsToFollow(redirects)
                                   .withStatusCode(&status));
    // A server that answers with an error page is no connection to the model either.
    if (stream == nullptr || (status != 0 && status != 200))
    {
        // No stream at all counts as no connection: the song stays waiting and is tried again. An
        // error page fails the song instead. A status of 0 means that none was reported.
        modelUnreachable = stream == nullptr;
        setStatus(job.key, stream == nullptr ? waiting : failed, 0.0f,
                  Lang::tr("The speech model could not be downloaded (no connection?)."));
        return {};
    }

    // An output stream opened on an existing file goes on at its end, so a leftover part would
    // spoil the new download.
    partial.deleteFile();
    juce::int64 total = 0;
    {
        // The inner block closes the file before it is hashed and moved.
        juce::FileOutputStream out(partial, 16384);
        if (!out.openedOk())
        {
            setStatus(job.key, failed, 0.0f, Lang::tr("The speech model could not be saved."));
            return {};
        }
        juce::HeapBlock<char> block(downloadBlock);
        int lastPercent = -1;
        while (!threadShouldExit() && total < source.size)
        {
            // Never more than the published size: a longer answer is not the model.
            const int wanted = (int) std::min<juce::int64>(downloadBlock, source.size - total + 1);
            // May ask for one byte more than is missing: with 1000 bytes to go, up to 1001 can
            // arrive, and the total then no longer matches the size.
            const int got = stream->read(block.get(), wanted);
            if (got < 1)
                break;
            if (!out.write(block.get(), (size_t) got))
            {
                // Cannot equal the size, which is above 0, so a failed write ends in the
                // incomplete case below.
                total = -1;
                break;
            }
            total += got;
            const int percent =
                (int) std::min<juce::int64>(100, total * 100 / std::max<juce::int64>(1, source.size));
            // Reported only when the whole percent changes, so views are not made to refresh for
            // every block.
            if (percent != lastPercent)
            {
                lastPercent = percent;
                setStatus(job.key, making, 0.0f,
                          Lang::tr("Downloading the speech model ") + juce::String(percent) + " %");
            }
        }
        out.flush();
    }
    stream.reset();

    if (threadShouldExit() || total != source.size)
    {
        partial.deleteFile();
        setStatus(job.key, failed, 0.0f, Lang::tr("The speech model download was not complete."));
        return {};
    }
    // The comparison is exact and the computed digest is lowercase, so the one in `ModelSource`
    // must be lowercase too.
    if (sha256OfFile(partial) != source.sha256)
    {
        partial.deleteFile();
        setStatus(job.key, failed, 0.0f, Lang::tr("The speech model failed its check (SHA-256)."));
        return {};
    }
    target.deleteFile();
    if (partial.moveFileTo(target) && target.existsAsFile())
        return target.getFullPathName();
    setStatus(job.key, failed, 0.0f, Lang::tr("The speech model could not be saved."));
    return {};
}
} // namespace Karaoke
