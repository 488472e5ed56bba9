/*
 * Formats each entry as a stamped single line and appends it to a file whose path is worked out
 * again for every write. write takes the lock itself, but only after the line is built; rotate
 * takes none, so its caller must hold it. Only rotate creates the folder, and fopen does not, so
 * until the folder exists entries are dropped.
 */
#include "jamroom/client/VeyraLog.h"

#include "platform/StandardFolders.h"

#include <cstdio>
#include <ctime>

namespace VeyraLog
{

juce::File folder()
{
    return StandardFolders::applicationData().getChildFile("TessaroNomi");
}

juce::File path()
{
    return folder().getChildFile("Veyra.log");
}

juce::CriticalSection& lock()
{
    static juce::CriticalSection section;
    return section;
}

// Other control characters become hexadecimal of at least two digits: a tab gives \x09, U+2028
// gives \x2028.
juce::String oneLine(const juce::String& text)
{
    juce::String out;
    out.preallocateBytes(text.getNumBytesAsUTF8());
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const juce::juce_wchar c = *p;
        if (c == '\n')
            out << "\\n";
        else if (c == '\r')
            out << "\\r";
        else if (c < 0x20 || c == 0x7f || c == 0x2028 || c == 0x2029 || c == 0x85)
            out << "\\x" << juce::String::toHexString((int) c).paddedLeft('0', 2);
        else
            out << juce::String::charToString(c);
    }
    return out;
}

void write(const juce::String& text)
{
    const juce::int64 nowMs = juce::Time::currentTimeMillis();
    const std::time_t seconds = (std::time_t)(nowMs / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[40];
    // strftime returns 20 here, not counting the terminator, so the milliseconds overwrite that
    // terminator and follow the dot directly.
    const size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S.", &local);
    std::snprintf(stamp + n, sizeof stamp - n, "%03d", (int) (nowMs % 1000));
    const juce::String line = juce::String(stamp) + "  " + oneLine(text.trimEnd()) + "\n";
    const auto bytes = line.toStdString();

    const juce::ScopedLock guard(lock());
    const auto file = path().getFullPathName().toStdString();
    if (std::FILE* f = std::fopen(file.c_str(), "ab"))
    {
        char buffer[16384];
        // The buffer must be set before the first write and outlive fclose, which flushes it.
        std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void rotate()
{
    const auto log = path();
    log.getParentDirectory().createDirectory();
    if (log.existsAsFile() && log.getSize() > rotateBytes)
    {
        const auto old = log.getSiblingFile("Veyra.old.log");
        old.deleteFile();
        log.moveFileTo(old);
    }
}

} // namespace VeyraLog
