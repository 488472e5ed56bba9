/*
 * Gives the process a temporary folder named after its id and points TMPDIR there. use() first
 * sweeps away folders whose process has ended; remove() deletes this one.
 */
#include "platform/ProcessTempFolder.h"
#include "platform/PrivateTempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace
{
constexpr const char* prefix = "tessaro-process-";

juce::File& made()
{
    static juce::File folder;
    return folder;
}

bool processIsGone(int pid)
{
    // Signal 0 only probes. EPERM means the process exists, so ESRCH alone counts as gone.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}
} // namespace

juce::File ProcessTempFolder::use()
{
    // PrivateTempFolder::get() may read TMPDIR, which is changed below, so a second pass could
    // nest a folder inside this one.
    if (made() != juce::File())
        return made();
    const auto root = PrivateTempFolder::get();
    if (root == juce::File())
        return {};
    for (const auto& entry :
         juce::RangedDirectoryIterator(root, false, juce::String(prefix) + "*", juce::File::findDirectories))
    {
        const auto pid = entry.getFile().getFileName().fromFirstOccurrenceOf(prefix, false, false);
        if (pid.containsOnly("0123456789") && processIsGone(pid.getIntValue()))
            entry.getFile().deleteRecursively();
    }
    const auto folder = root.getChildFile(prefix + juce::String((int) ::getpid()));
    if (!folder.createDirectory() || ::setenv("TMPDIR", folder.getFullPathName().toRawUTF8(), 1) != 0)
        return {};
    made() = folder;
    return folder;
}

void ProcessTempFolder::remove()
{
    if (made() != juce::File())
        made().deleteRecursively();
}
