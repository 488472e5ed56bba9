#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace norvex::veyra::help
{

/** Every IPv4 address (with its port) and every IPv6 address of three or more groups replaced by "<ip>".
    Thread: any. */
std::string maskAddresses(const std::string& text);

/** The forwarder of the peer connection layer's log into one session's log: repeats within a few seconds
    fold into a count and at most a few dozen lines pass per counting window, the rest counted in one note.
    Each peer connection owns one. The layer logs for the whole process, so its lines go to the forwarder
    attached last; when that one detaches, the one attached before it gets them again.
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

    /** Connects the layer's log (fatal to info, labelled and with the addresses masked) to this
        forwarder until it detaches. Thread: any. */
    static void attach(const std::shared_ptr<TransportLog>& log);
    /** Takes the forwarder off the layer's log; a line being written still finishes. Thread: any. */
    static void detach(const TransportLog* log);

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

} // namespace norvex::veyra::help
