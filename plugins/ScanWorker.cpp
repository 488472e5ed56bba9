/*
 * Answers scan requests from the parent process and reports progress while a scan works. A request
 * is first tried on the thread that delivers it; if that yields nothing, it is queued and tried
 * again on the message thread, which replies even when the result is empty. One lock covers both
 * paths, so scans never overlap. A separate thread watches the running scan and sends "HB" while
 * it makes progress.
 */
#include "plugins/ScanWorker.h"
#include "plugins/Lv2Format.h"
#include "platform/ProcessTempFolder.h"
#include "platform/ThreadState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace
{
double processSeconds()
{
    const auto used = std::clock();
    // std::clock gives -1 when processor time is not available; the heartbeat loop then treats a
    // running scan as working.
    return used == (std::clock_t) -1 ? -1.0 : (double) used / CLOCKS_PER_SEC;
}
} // namespace

ScanWorker::ScanWorker()
{
    // The LV2 format unpacks its resources into a temporary folder it removes only when destroyed.
    ProcessTempFolder::use();
    Lv2Format::addFormatsTo(formatManager);
    heartbeat = std::thread([this] { heartbeatLoop(); });
}

ScanWorker::~ScanWorker()
{
    {
        std::lock_guard<std::mutex> guard(wakeLock);
        // Set under the lock so that the wake-up cannot fall between the loop's check and its
        // wait.
        stopping = true;
    }
    wake.notify_all();
    heartbeat.join();
    cancelPendingUpdate();
}

bool ScanWorker::startIfRequested(const juce::String& commandLine, std::unique_ptr<ScanWorker>& keeper)
{
    if (!commandLine.contains(identifier))
        return false; // no formats are loaded for an ordinary start
    auto worker = std::make_unique<ScanWorker>();
    // On failure the local worker is destroyed here, which also stops its heartbeat thread.
    if (!worker->initialiseFromCommandLine(commandLine, identifier))
        return false;
    keeper = std::move(worker);
    return true;
}

void ScanWorker::handleMessageFromCoordinator(const juce::MemoryBlock& message)
{
    if (message.isEmpty())
        return;
    std::lock_guard<std::mutex> guard(lock);
    const auto found = doScan(message);
    if (!found.isEmpty())
        sendResults(found);
    else
    {
        // Nothing found may mean that doScan declined this thread, so no reply goes out yet.
        pending.push_back(message);
        triggerAsyncUpdate();
    }
}

void ScanWorker::handleAsyncUpdate()
{
    // Several triggers can merge into one callback, so the whole queue is emptied. The lock is
    // released between requests.
    for (;;)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (pending.empty())
            return;
        sendResults(doScan(pending.front()));
        pending.pop_front();
    }
}

void ScanWorker::handleConnectionLost()
{
    // The parent is gone: nothing is left to answer, and a half-loaded plug-in may not unload safely.
    ProcessTempFolder::remove();
    // Ends the process without running destructors, which is why the temporary folder is removed
    // by hand first.
    std::_Exit(0);
}

juce::OwnedArray<juce::PluginDescription> ScanWorker::doScan(const juce::MemoryBlock& request)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::MemoryInputStream in(request, false);
    // A request is two strings in this order: the format's name, then the file or identifier to
    // scan.
    const auto formatName = in.readString();
    const auto fileOrIdentifier = in.readString();

    juce::AudioPluginFormat* format = nullptr;
    for (auto* f : formatManager.getFormats())
        if (f->getName() == formatName)
            format = f;
    if (format == nullptr)
        return found;

    juce::PluginDescription description;
    description.fileOrIdentifier = fileOrIdentifier;
    // Checked without creating a message manager, since creating one here would make this thread
    // the message thread.
    const bool onMessageThread = juce::MessageManager::getInstanceWithoutCreating() != nullptr &&
                                 juce::MessageManager::getInstance()->isThisTheMessageThread();
    // Off the message thread, only formats that need that thread free during creation are scanned;
    // the others wait for handleAsyncUpdate.
    if (!onMessageThread && !format->requiresUnblockedMessageThreadDuringCreation(description))
        return found;

    // The id is stored before the flag, so the heartbeat thread never sees a scan without its
    // thread.
    scanThread = ThreadState::currentId();
    scanning = true;
    format->findAllTypesForFile(found, fileOrIdentifier);
    scanning = false;
    return found;
}

juce::String ScanWorker::resultText(const juce::OwnedArray<juce::PluginDescription>& found)
{
    juce::XmlElement list("LIST");
    for (auto* d : found)
        list.addChildElement(d->createXml().release());
    return list.toString();
}

void ScanWorker::sendResults(const juce::OwnedArray<juce::PluginDescription>& found)
{
    const auto text = resultText(found).toStdString();
    sendMessageToCoordinator(juce::MemoryBlock(text.data(), text.size()));
}

void ScanWorker::heartbeatLoop()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto beat = std::chrono::milliseconds(500);
    constexpr auto look = std::chrono::milliseconds(50);
    double cpu = processSeconds();
    int looks = 0, readyLooks = 0;
    auto nextBeat = Clock::now() + beat;
    std::unique_lock<std::mutex> guard(wakeLock);
    while (!stopping)
    {
        // Wakes every 50 ms to look at the scan thread, or earlier if the beat is due or the
        // worker stops.
        wake.wait_until(guard, std::min(nextBeat, Clock::now() + look), [this] { return stopping.load(); });
        if (stopping)
            break;
        if (scanning)
        {
            ++looks;
            readyLooks += ThreadState::isReadyToRun(scanThread.load()) ? 1 : 0;
        }
        if (Clock::now() < nextBeat)
            continue;
        nextBeat = Clock::now() + beat;
        const double now = processSeconds();
        // A scan that waits without working (a blocked plug-in, a hidden dialog) sends nothing. One that
        // works uses the processor, or, on a machine loaded beyond its processors, is ready to run for
        // most of the half second and gets only its small share of it.
        const bool worked = now < 0 || now - cpu >= 0.025;
        // A full half second has about 10 looks, of which 5 ready ones are enough. Without the
        // check for looks above 0, no looks at all would count as ready. The other test, 0.025 s
        // of processor time, is 5 percent of the half second.
        const bool readyToWork = looks > 0 && readyLooks * 2 >= looks;
        if (scanning && (worked || readyToWork))
            sendMessageToCoordinator(juce::MemoryBlock("HB", 2));
        // Updated also when nothing was sent, so each beat is judged by its own half second alone.
        cpu = now;
        looks = readyLooks = 0;
    }
}
