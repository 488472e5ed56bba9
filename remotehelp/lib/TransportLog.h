#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace norvex::veyra::help
{

/** Every IPv4 address (with its port) and every IPv6 address of three or more groups replaced by "<ip>".
    Thread: any. */
std::string maskAddresses(const std::string& text);

/** The forwarder of the peer connection layer's log into the session log: repeats within a few seconds
    fold into a count and at most a few dozen lines pass per counting window, the rest counted in one note.
*/
class TransportLog
{
public:
    using Sink = std::function<void(const std::string&)>;

    static constexpr double repeatWindow = 5.0;
    static constexpr unsigned maxLines = 60;
    static constexpr double window = 10.0;
    static constexpr size_t maxEntries = 256;

    /** A forwarder of its own on the steady clock, or on the given clock (seconds) in tests. */
    explicit TransportLog(std::function<double()> clock = {});

    /** The one forwarder of the process, made on first use and never destroyed. Thread: any. */
    static TransportLog& instance();

    /** Replaces the sink; an empty one drops every line (counting and folding go on). Thread: any. */
    void setSink(Sink sink);
    /** Passes one line on, folds it or holds it back; the sink runs outside the lock. Thread: any. */
    void write(const std::string& line);
    /** Passes on the pending repeat notes, then the held-back note. Thread: any. */
    void flush();

private:
    struct Entry
    {
        double lastShown = 0.0;
        int timesShown = 0;
        unsigned repeats = 0;
    };

    void windowNote(std::vector<std::string>& out);
    void repeatNotes(std::vector<std::string>& out);

    std::mutex mutex;
    Sink sink;
    std::function<double()> clock;
    std::map<std::string, Entry> lines;
    double windowStart = -1000000000.0;
    unsigned shown = 0;
    unsigned heldBack = 0;
};

/** Connects the layer's log (fatal to info) to the process forwarder with this sink, and makes owner the
    log owner. Thread: any. */
void initTransportLogging(TransportLog::Sink sink, const void* owner);
/** When owner is still the log owner, clears it and silences the forwarder; a newer owner's sink stays. */
void releaseTransportLogging(const void* owner);

} // namespace norvex::veyra::help
