/*
 * Collects the times between marks as text and appends them to a log file as one dated record.
 */
#include "projects/LoadTiming.h"

#include "platform/StandardFolders.h"

LoadTiming::LoadTiming() : start(juce::Time::getMillisecondCounter()), last(start) {}

void LoadTiming::mark(const juce::String& label)
{
    const auto now = juce::Time::getMillisecondCounter();
    // Unsigned subtraction stays right when the millisecond counter wraps. Marks 40 and 100 ms
    // after the start give 40 and 60.
    text << label << ": " << (int) (now - last) << " ms\n";
    last = now;
    ++marks;
}

juce::File LoadTiming::logFile()
{
    return StandardFolders::state().getChildFile("TessaroNomi/load-timing.txt");
}

void LoadTiming::write() const
{
    if (marks == 0)
        return;
    const auto now = juce::Time::getCurrentTime();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour12 = now.getHours() % 12 == 0 ? 12 : now.getHours() % 12;
    juce::String record;
    record << now.getDayOfMonth() << " " << now.getMonthName(true) << " " << now.getYear() << " " << hour12
           << ":" << juce::String(now.getMinutes()).paddedLeft('0', 2) << ":"
           << juce::String(now.getSeconds()).paddedLeft('0', 2) << (now.getHours() < 12 ? "am" : "pm") << "\n"
           << text << "total: " << (int) (juce::Time::getMillisecondCounter() - start) << " ms\n\n";

    const auto file = logFile();
    if (!file.getParentDirectory().createDirectory())
        return;
    // With null line endings JUCE writes the text as it stands, so the CRLF is put in here.
    file.appendText(record.replace("\n", "\r\n"), false, false, nullptr);
}
