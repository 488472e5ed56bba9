/*
 * Takes an update from a manifest address to a checked file on disk, and ends by showing the user
 * where that file lies. The manifest check runs on a one-off thread, while the download runs on
 * the object's own thread, which starts only from the answer to the offer dialog. Both post their
 * outcome to the message thread, where the dialogs and hooks are used. The release to download is
 * written before the thread starts, and a running thread bars a second start, so it stays
 * unchanged during a download. The open stream is shared under a lock, which lets the destructor
 * break off a waiting read.
 */
#include "app/OtaFlow.h"

#include "app/A11y.h"
#include "app/DialogUtil.h"
#include "app/HttpGet.h"
#include "app/Lang.h"
#include "app/OtaInstall.h"
#include "platform/VerifiedFile.h"

namespace
{
// Bytes asked for per read; the download looks at the stop flag and the size limit once per such
// block.
constexpr int readSize = 65536;

Ota::Release fetchRelease(const juce::String& address, const Ota::Settings& settings,
                          const juce::String& platform)
{
    // Starts at 0, and 0 is accepted below, so a stream for which no HTTP status is reported still
    // goes on to the signature check.
    int status = 0;
    auto stream = HttpGet::open(address, OtaFlow::manifestTimeoutMs, status);
    if (stream == nullptr || !(status == 0 || (status >= 200 && status <= 299)))
        return {};

    const auto bytes = HttpGet::readUpTo(*stream, OtaFlow::maxManifestBytes);
    return Ota::checkRelease(bytes.toString(), Ota::runningVersion, settings.releaseKeys, Ota::app, platform,
                             settings.updateServer);
}
} // namespace

OtaFlow::OtaFlow(Hooks h, Ota::Settings settings)
    : juce::Thread("Tessaro update"), hooks(std::move(h)), servers(std::move(settings))
{
}

OtaFlow::~OtaFlow()
{
    // The flag must be set before the lock is taken. A download registering its stream tests the
    // flag under the same lock, so either the stream is found and cancelled here or the download
    // sees the flag and cancels it itself.
    signalThreadShouldExit();
    {
        const std::lock_guard<std::mutex> hold(streamLock);
        if (readingStream != nullptr)
            readingStream->cancel();
    }
    // Waits without a time limit, because the thread uses members that are destroyed after this
    // body.
    stopThread(-1);
    masterReference.clear();
}

void OtaFlow::setPendingInstall(const juce::File& installer, bool relaunch)
{
    Ota::updatesFolder().getChildFile("previous").createDirectory();
    pending.installer = installer;
    pending.relaunch = relaunch;
    // From now on an offer starts no download; it only shows where this installer lies.
    pending.installAtQuit = true;
}

bool OtaFlow::Progress::step(int percent) noexcept
{
    // Integer division groups the percentages: after 0 was reported, 4 is dropped (0 and 0), 5
    // passes (1 against 0), and 7 is dropped. The test for last >= 0 is needed because -1 / 5 is
    // also 0, which would swallow a first percentage below 5.
    if (last >= 0 && percent / 5 == last / 5)
        return false;
    last = percent;
    return true;
}

void OtaFlow::check(std::function<void(Ota::Release)> done)
{
    if (servers.updateServer.isEmpty())
    {
        // Posted rather than called directly, so done never runs inside check, with or without a
        // server.
        juce::MessageManager::callAsync(
            [done = std::move(done)]
            {
                if (done)
                    done({});
            });
        return;
    }
    // The one-off thread gets copies and never touches this object, which may be destroyed before
    // the fetch ends. For the same reason done can still be called after the flow is gone and must
    // guard whatever it captures.
    auto settings = servers;
    auto address = Ota::manifestUrl(servers);
    auto platform = Ota::platform();
    juce::Thread::launch(
        [settings = std::move(settings), address = std::move(address), platform = std::move(platform),
         done = std::move(done)]() mutable
        {
            auto result = fetchRelease(address, settings, platform);
            juce::MessageManager::callAsync(
                [result = std::move(result), done = std::move(done)]
                {
                    if (done)
                        done(result);
                });
        });
}

bool OtaFlow::remoteControlled() const
{
    return hooks.isRemoteControlled && hooks.isRemoteControlled();
}

void OtaFlow::status(const juce::String& text) const
{
    if (hooks.onStatus)
        hooks.onStatus(text);
}

juce::MessageBoxOptions OtaFlow::dialogOptions(juce::MessageBoxIconType icon) const
{
    return juce::MessageBoxOptions()
        .withIconType(icon)
        .withTitle(Lang::tr("Software Update"))
        .withAssociatedComponent(hooks.owner);
}

void OtaFlow::offer(const Ota::Release& offered)
{
    if (!offered.ok || remoteControlled())
        return;
    if (isThreadRunning())
    {
        const auto text = Lang::tr("The update is already being downloaded.");
        status(text);
        if (hooks.owner != nullptr)
            A11y::announce(*hooks.owner, text, false);
        return;
    }
    // An installer already waits for the quit, so the user is told about that file instead of
    // being offered a download.
    if (pending.installAtQuit)
    {
        askWhen(pending.installer, offered.version);
        return;
    }
    auto message = Lang::tr("Version ") + offered.version + Lang::tr(" is available. You have version ") +
                   Ota::runningVersion + ". " + juce::File::descriptionOfSizeInBytes(offered.size) + ".";
    if (offered.required)
        message << "\n\n" << Lang::tr("This update is required.");
    if (offered.notes.isNotEmpty())
        message << "\n\n" << offered.notes;

    auto options = dialogOptions(juce::MessageBoxIconType::QuestionIcon)
                       .withMessage(message)
                       .withButton(Lang::tr("Download and Install"))
                       .withButton(Lang::tr("Cancel"));
    DialogUtil::showAsync(options,
                          [weak = self, offered](int result)
                          {
                              auto* flow = weak.get();
                              // The conditions are tested again because the dialog is answered
                              // later: by then the flow may be gone, another dialog may have
                              // started the download, or remote control may have begun.
                              if (result != 1 || flow == nullptr || flow->isThreadRunning() ||
                                  flow->remoteControlled())
                                  return;
                              // Must come before startThread, and only while no thread runs, since
                              // the download reads this member without a lock.
                              flow->release = offered;
                              flow->startThread();
                          });
}

void OtaFlow::run()
{
    // Reports a failure unless a stop was asked for; then the run ends silently, as the destructor
    // is waiting for it.
    const auto fail = [this](const juce::String& error)
    {
        if (!threadShouldExit())
            juce::MessageManager::callAsync(
                [weak = self, error]
                {
                    if (auto* flow = weak.get())
                        flow->finished(error, {}, {});
                });
    };
    // Kept untranslated here; finished translates the text on the message thread.
    const juce::String cannotWrite = "Cannot write the update folder.";
    const juce::String notAnnounced = "The downloaded file is not the announced one.";

    const auto folder = Ota::updatesFolder();
    if (!folder.createDirectory() || !VerifiedFile::makePrivate(folder))
        return fail(cannotWrite);

    // The version is part of the name: version 2.5.4 with file "setup.bin" becomes
    // "2.5.4-setup.bin", so releases that share a file name don't replace each other.
    const auto target = folder.getChildFile(release.version + "-" + release.fileName);
    // A file left by an earlier run that still has the announced size and digest skips the whole
    // download. The result also holds the file's identity, which is compared again after the move.
    auto verified = VerifiedFile::check(target, release.size, release.sha256);
    if (!verified)
    {
        // A partial file from an earlier run is deleted, not continued; each download begins at
        // the first byte.
        const auto part = folder.getChildFile(target.getFileName() + ".part");
        if (VerifiedFile::identityOf(part))
            part.deleteFile();

        int status = 0;
        auto input = HttpGet::open(release.url, downloadTimeoutMs, status);
        // Stricter than the manifest fetch, which takes 200 to 299: a 206, for instance, would
        // bring only part of the file.
        if (input == nullptr || !(status == 0 || status == 200))
            return fail("The update server could not be reached.");
        // Registers the stream for the destructor of the flow. It is declared after the stream and
        // so destroyed before it on every return, which keeps the shared pointer from outliving
        // the stream.
        struct Reading
        {
            Reading(OtaFlow& f, juce::InputStream& s) : flow(f)
            {
                const std::lock_guard<std::mutex> hold(flow.streamLock);
                // Null for any other kind of stream; a stop then takes effect only between two
                // reads.
                flow.readingStream = dynamic_cast<juce::WebInputStream*>(&s);
                if (flow.threadShouldExit() && flow.readingStream != nullptr)
                    flow.readingStream->cancel();
            }
            ~Reading()
            {
                const std::lock_guard<std::mutex> hold(flow.streamLock);
                flow.readingStream = nullptr;
            }
            OtaFlow& flow;
        } reading(*this, *input);

        {
            // A new file of our own: a link or file planted under the name is never written through.
            auto output = VerifiedFile::createExclusive(part);
            if (output == nullptr)
                return fail(cannotWrite);

            juce::HeapBlock<char> buffer(readSize);
            juce::int64 total = 0;
            Progress progress;
            for (;;)
            {
                if (threadShouldExit())
                    return fail("Cancelled.");
                const int n = input->read(buffer.get(), readSize);
                // Ends the loop at the end of the data as well as on a failed or cancelled read. A
                // file cut short this way is caught by the check of size and digest below.
                if (n <= 0)
                    break;
                total += n;
                // Tested before writing, so the partial file never grows beyond the announced
                // size.
                if (total > release.size)
                    return fail(notAnnounced);
                if (!output->write(buffer.get(), (size_t) n))
                    return fail(cannotWrite);
                // Multiplied in 64 bits: 12,500,000 of 50,000,000 bytes gives 25. The size can't
                // be 0 here, because at least one byte was read and the total does not exceed the
                // size.
                const int percent = (int) (total * 100 / release.size);
                if (progress.step(percent))
                    juce::MessageManager::callAsync(
                        [weak = self, percent]
                        {
                            if (auto* flow = weak.get())
                                flow->status(Lang::tr("Downloading update ") + juce::String(percent) + " %");
                        });
            }
            // The block ends after this so that the output is closed before the file is checked
            // and renamed.
            output->flush();
        }

        verified = VerifiedFile::check(part, release.size, release.sha256);
        if (!verified)
        {
            part.deleteFile();
            return fail(notAnnounced);
        }
        // An old file that failed the first check is removed only now, when its replacement has
        // been verified.
        if (VerifiedFile::identityOf(target))
            target.deleteFile();
        if (!part.moveFileTo(target))
            return fail(cannotWrite);
        // The name must still lead to the file that was just verified, not to one put in its place.
        if (VerifiedFile::identityOf(target) != verified)
            return fail(notAnnounced);
    }

    // Reached both after a download and when the file was already there.
    verifiedRelease = release;
    // A stop at this point leaves the verified file in place, and a later run for the same release
    // finds it at the first check.
    if (threadShouldExit())
        return;
    juce::MessageManager::callAsync(
        [weak = self, target, version = release.version]
        {
            if (auto* flow = weak.get())
                flow->finished({}, target, version);
        });
}

void OtaFlow::finished(const juce::String& error, const juce::File& ready, const juce::String& version)
{
    // An empty error means success; the file and version are filled in only then.
    if (error.isNotEmpty())
    {
        // Clears the last progress percentage, which would otherwise stay on show.
        status({});
        DialogUtil::showAsync(dialogOptions(juce::MessageBoxIconType::WarningIcon)
                                  .withMessage(Lang::tr(error))
                                  .withButton(Lang::tr("OK")),
                              nullptr);
        return;
    }
    const auto text = Lang::tr("Update ready: version ") + version;
    status(text);
    if (hooks.owner != nullptr)
        A11y::announce(*hooks.owner, text, false);
    askWhen(ready, version);
}

void OtaFlow::askWhen(const juce::File& installer, const juce::String& version)
{
    // Nothing downloaded runs here: the user learns where the verified file is kept.
    const auto message = Lang::tr("Version ") + version +
                         Lang::tr(" was downloaded and verified. It is kept in:") + "\n" +
                         installer.getFullPathName();
    auto options = dialogOptions(juce::MessageBoxIconType::InfoIcon)
                       .withMessage(message)
                       .withButton(Lang::tr("Show File"))
                       .withButton(Lang::tr("OK"));
    DialogUtil::showAsync(options,
                          [weak = self, installer](int result)
                          {
                              // The file is tested again because it may have been removed while
                              // the dialog was open.
                              if (result == 1 && weak.get() != nullptr && installer.existsAsFile())
                                  installer.revealToUser();
                          });
}
