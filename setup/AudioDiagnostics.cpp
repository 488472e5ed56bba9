/*
 * Turns the engine's counters and block records into a plain text report and puts it on disk
 * without holding up the caller. buildReport writes the head and then one recordLine per record,
 * and write does the file work. LogWriter takes markDue, ready and handOver from one thread and
 * passes a single waiting text to its own thread, where run calls write. The waiting text, its
 * file and the state flags are shared under one mutex; the due and interval fields are not shared
 * and need no lock.
 */
#include "setup/AudioDiagnostics.h"

#include "app/Lang.h"
#include "effects/framework/EffectRegistry.h"
#include "platform/FileReplace.h"

namespace AudioDiagnostics
{
namespace
{
juce::String general(double value)
{
    // The shortest general form with at most six significant digits, as printf's %g writes it.
    char text[64];
    // 44100.0 comes out as 44100 and 87.5 as 87.5, but 1234567.0 as 1.23457e+06.
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

juce::String ms(float microseconds)
{
    // 2667 microseconds give 2.67.
    return juce::String((double) microseconds / 1000.0, 2);
}

juce::String typeName(int type)
{
    // The position is the type number, so the order must not change. Numbers outside 0 to 4 give
    // "?" instead of reading past the table.
    static const char* const names[] = {"Audio", "Instrument", "Aux", "Group", "Master"};
    return type >= 0 && type <= 4 ? juce::String(names[type]) : juce::String("?");
}

juce::String timeOfDay(double wallSeconds)
{
    // juce::Time counts milliseconds since 1970, and its getters answer in local time.
    const juce::Time time((juce::int64)(wallSeconds * 1000.0));
    return juce::String(time.getHours()) + ":" + juce::String(time.getMinutes()).paddedLeft('0', 2) + ":" +
           juce::String(time.getSeconds()).paddedLeft('0', 2);
}
} // namespace

juce::String recordLine(const BlockStats& r, const HostedEffects* plugins)
{
    juce::String line = timeOfDay(r.wallClockSeconds) + "  ";
    if (r.kind == BlockStats::overrun)
    {
        line << Lang::tr("OVERRUN  block ") << ms(r.blockUs) << " ms of " << ms(r.budgetUs) << " ms | gap "
             << ms(r.intervalUs) << " | pre " << ms(r.preChannelsUs) << " channels " << ms(r.channelsUs)
             << " master " << ms(r.postChannelsUs) << " | slowest: " << typeName(r.slowestType) << " "
             << r.slowestNumber << " " << ms(r.slowestUs) << " ms";
        // A negative id leaves the effect part out of the line.
        if (r.slowestInsertTypeId >= 0)
            line << " (effect " << effectTypeName(r.slowestInsertTypeId, plugins) << " "
                 << ms(r.slowestInsertUs) << " ms)";
        line << Lang::tr(" | helpers ") << r.poolWorkers << " | pool " << ms(r.forkedUs) << " stageB "
             << ms(r.finishUs) << " (slowest " << typeName(r.maxFinishType) << " " << r.maxFinishNumber << " "
             << ms(r.maxFinishUs) << ")";
    }
    else if (r.kind == BlockStats::skipped)
    {
        // A null pointer and an empty text both end as "?" in the line.
        const juce::String holder =
            r.text != nullptr ? juce::String(juce::CharPointer_UTF8(r.text)) : juce::String();
        line << Lang::tr("SKIPPED  engine lock held by: ") << (holder.isEmpty() ? juce::String("?") : holder);
    }
    else
        line << Lang::tr("LATE     callback came after ") << ms(r.intervalUs) << Lang::tr(" ms (buffer ")
             << ms(r.budgetUs) << " ms); our block took " << ms(r.blockUs) << " ms";
    return line;
}

juce::String buildReport(const Figures& f, const std::vector<BlockStats>& records)
{
    juce::String text = Lang::tr("Tessaro audio diagnostics\n");
    text << "device: " << (f.deviceOpen ? f.deviceName : juce::String("none")) << "  ";
    if (f.deviceOpen)
        text << general(f.sampleRate) << " Hz, " << f.bufferSize << Lang::tr(" samples");
    text << "\n";
    text << "multi-core helpers: " << f.helpers << "  processing: " << (f.processing64 ? "64-bit" : "32-bit")
         << "  live mode: " << (f.liveMode ? juce::String("on") : Lang::tr("off"))
         << "  PDC: " << (f.pdc ? juce::String("on") : Lang::tr("off"))
         << Lang::tr("  instrument safety buffer: ") << juce::roundToInt(f.safetyBufferMs)
         << " ms (instrument blocks not ready = silent: " << f.instrumentBlocksNotReady << ")\n";
    text << f.poolDescription << "\n";
    // The load is a fraction of the budget: 0.5 prints as 50%.
    text << "overruns: " << f.overruns << Lang::tr("  skipped blocks (lock): ") << f.skippedBlocks
         << Lang::tr("  worst block: ") << general((double) f.worstBlockLoad * 100.0) << "% of budget\n";
    text << "effects reset after NaN / Inf output: " << f.nanResets << "\n";
    text
        << "kinds: OVERRUN = our processing took longer than the buffer; SKIPPED = the audio thread could "
           "not "
           "take the engine lock (another thread was changing the mixer: the whole block is silent = a "
           "click); "
           "LATE = the callback itself arrived late (system / driver / other apps starving the audio thread) "
           "while our work was fine\n\n";
    for (const auto& record : records)
        text << recordLine(record, f.plugins) << "\n";
    return text;
}

bool write(const juce::String& text, const juce::File& file)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    // Expects bare "\n" line ends, since a "\r\n" already there would gain a second "\r". The size
    // passed on is in bytes, not characters.
    const auto bytes = text.replace("\n", "\r\n").toStdString();
    return FileReplace::write(file, bytes.data(), bytes.size()).wasOk();
}

// The thread starts here and uses the mutex, the conditions and the flags at once, so it must stay
// the last member declared.
LogWriter::LogWriter() : thread([this] { run(); }) {}

LogWriter::~LogWriter()
{
    {
        // Set under the lock, so that run cannot test the flag, miss the notification and then
        // sleep for good.
        const std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    thread.join();
}

bool LogWriter::ready() const
{
    // The first report need not wait. After a hand-over at 10.0 s, 10.6 is too early and 11.0 is
    // ready; the due stays set meanwhile.
    return due && (!anyHandedOver || clock() - lastHandOver >= minIntervalSeconds);
}

void LogWriter::handOver(const juce::String& text, const juce::File& file)
{
    due = false;
    ++handed;
    anyHandedOver = true;
    lastHandOver = clock();
    {
        const std::lock_guard<std::mutex> lock(mutex);
        pendingText = text;
        pendingFile = file;
        pending = true;
    }
    wake.notify_one();
}

void LogWriter::waitUntilWritten()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Both flags count: pending ends when run takes the text, and writing covers the disk work
    // after that.
    written.wait(lock, [this] { return !pending && !writing; });
}

void LogWriter::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;)
    {
        wake.wait(lock, [this] { return pending || stopping; });
        // Testing pending rather than stopping lets a text handed over just before the end still
        // be written.
        if (!pending)
            return; // stopping with nothing left to write
        const auto text = std::move(pendingText);
        const auto file = pendingFile;
        // Both flags change under one lock, so a waiter never finds them both false before the
        // file is done.
        pending = false;
        writing = true;
        // Unlocked during the disk work, so handOver does not wait for it. A text that arrives
        // meanwhile sets pending, and the next round takes it without sleeping.
        lock.unlock();
        write(text, file);
        lock.lock();
        ++done.count;
        done.lastThread = std::this_thread::get_id();
        writing = false;
        written.notify_all();
    }
}

LogWriter::Writes LogWriter::writes()
{
    const std::lock_guard<std::mutex> lock(mutex);
    return done;
}
} // namespace AudioDiagnostics
