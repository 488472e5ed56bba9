/*
 * Scans plug-in files in a child process and turns what the child does into success or failure for
 * each file. The scanning thread sends a request and then polls, while the connection thread
 * stores the reply or the loss of the connection under a mutex and wakes it. Heartbeats travel
 * apart from this, through an atomic flag. A child that answered well is kept for the next file;
 * after a failure it is dropped, and the next file starts a new one.
 */
#include "plugins/OutOfProcessScanner.h"

#include "engine/OutsideText.h"
#include "engine/OutsideXml.h"
#include "plugins/PluginHost.h"
#include "plugins/ScanWorker.h"

#include <chrono>

namespace
{
/** The child's reply as text. The names in it are what each plug-in calls itself, in any bytes at all:
    what is not well-formed UTF-8 is repaired before it becomes a string. */
juce::String replyText(const juce::MemoryBlock& message)
{
    return OutsideText::fromUtf8(message.getData(), message.getSize());
}
} // namespace

Superprocess::~Superprocess()
{
    // The child is ended here, while the mutex and the reply still exist, because the handlers on
    // the connection thread use them.
    killWorkerProcess();
}

bool Superprocess::start(const juce::File& program)
{
    return launchWorkerProcess(program, ScanWorker::identifier, 20000);
}

void Superprocess::handleMessageFromWorker(const juce::MemoryBlock& message)
{
    // A heartbeat does not wake `getResponse`; the scanning loop finds the flag on its next round.
    // Any other message is taken as the reply to the current request.
    if (message.getSize() == 2 && std::memcmp(message.getData(), "HB", 2) == 0)
    {
        heartbeat = true;
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    response = OutsideXml::parse(replyText(message));
    malformed = response == nullptr;
    gotResult = true;
    wake.notify_all();
}

void Superprocess::handleConnectionLost()
{
    std::lock_guard<std::mutex> guard(lock);
    connectionLost = true;
    wake.notify_all();
}

Superprocess::Response Superprocess::getResponse()
{
    std::unique_lock<std::mutex> guard(lock);
    Response answer;
    // The condition also covers a reply that came before the wait began, and it ignores spurious
    // wake-ups.
    if (!wake.wait_for(guard, std::chrono::milliseconds(50), [this] { return gotResult || connectionLost; }))
        return answer;
    // A lost connection wins over a reply that arrived in the same interval. Clearing the flags
    // below lets the next call wait for news of its own.
    answer.state = connectionLost ? State::lost : State::result;
    answer.xml = std::move(response);
    answer.malformed = malformed;
    gotResult = connectionLost = malformed = false;
    return answer;
}

OutOfProcessScanner::OutOfProcessScanner(const Settings& scanSettings) : settings(scanSettings) {}

OutOfProcessScanner::~OutOfProcessScanner() = default;

bool OutOfProcessScanner::readReply(const juce::XmlElement* xml, bool malformed,
                                    juce::OwnedArray<juce::PluginDescription>& out)
{
    // A reply that is not the child's list is no answer about the file: the scan failed.
    if (malformed || xml == nullptr || !xml->hasTagName("LIST"))
        return false;
    // An empty list is a success with no plug-ins, and an element that does not load as a
    // description is passed over.
    for (auto* e : xml->getChildIterator())
    {
        auto d = std::make_unique<juce::PluginDescription>();
        if (d->loadFromXml(*e))
            out.add(d.release());
    }
    return true;
}

bool OutOfProcessScanner::findPluginTypesFor(juce::AudioPluginFormat& format,
                                             juce::OwnedArray<juce::PluginDescription>& result,
                                             const juce::String& fileOrIdentifier)
{
    // Success with no results: the file is left out of the list without counting as a failed scan,
    // and no child is started for it.
    if (PluginHost::isAraPlugin(fileOrIdentifier))
        return true;
    if (child == nullptr)
    {
        auto program = settings.program;
        if (program == juce::File())
            program = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
        child = std::make_unique<Superprocess>();
        if (!child->start(program))
        {
            child.reset();
            return false;
        }
    }

    // The child has to read the two strings in this order, the format's name first.
    juce::MemoryOutputStream request;
    request.writeString(format.getName());
    request.writeString(fileOrIdentifier);
    if (!child->sendMessageToWorker(request.getMemoryBlock()))
    {
        child.reset();
        return false;
    }

    const auto now = [] { return juce::Time::getMillisecondCounterHiRes() * 0.001; };
    const double start = now();
    double lastBeat = start;
    // Drops a beat left from an earlier file. The silence is counted from `start`, so a child that
    // has not yet beaten gets the whole limit.
    child->takeHeartbeat();
    const auto& limit = settings.limits;
    for (;;)
    {
        // A cancelled scan reports success, so the file is not counted as one that failed.
        if (shouldExit())
            return true;
        if (child->takeHeartbeat())
            lastBeat = now();
        const double t = now();
        // With the default limits, a child whose last beat was seen at 100 s is ended just after
        // 130 s, and one that beats steadily just after 900 s. The wait of at most 50 ms below
        // sets the pace of these checks.
        if (t - lastBeat > limit.silenceSeconds || t - start > limit.totalSeconds)
        {
            child.reset();
            return false;
        }
        auto answer = child->getResponse();
        if (answer.state == Superprocess::State::timeout)
            continue;
        if (answer.state == Superprocess::State::lost)
        {
            child.reset();
            return false;
        }
        if (!readReply(answer.xml.get(), answer.malformed, result))
        {
            // A child that answers nonsense is not trusted with the next file either.
            child.reset();
            return false;
        }
        return true;
    }
}

void OutOfProcessScanner::scanFinished()
{
    child.reset();
}
