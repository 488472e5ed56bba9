// What a test run leaves in the system's temporary folder once its tests and their homes are gone.
#include "platform/AppAudioCapture.h"

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
/** The folders the sound server's client library made in the temporary folder: "pulse-" and a random
    name, each one a runtime folder it made for a config folder it had not met. */
juce::StringArray soundRuntimeFoldersIn(const juce::File& temporary)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator(temporary, false, "pulse-*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    return names;
}
} // namespace

// Every test process, and every test home with its fresh config folder, asks the sound server once;
// a CI shell names no session runtime folder, and each of them left a runtime folder in /tmp.
TEST(TestRunFolders, ASoundServerClientInAFreshTestHomeLeavesNoFolderInTheTemporaryFolder)
{
    const TempFolder temporary;
    {
        const ScopedEnvironment tmp("TMPDIR", temporary.folder.getFullPathName().toRawUTF8());
        // Asked as a program that names no server asks: through the runtime folder.
        const ScopedEnvironment noServer("PULSE_SERVER", nullptr);
        for (int home = 0; home < 2; ++home)
        {
            const TempHome fresh;
            AppAudioCapture::SessionLister lister;
            lister.list(2000);
        }
    }
    const auto left = soundRuntimeFoldersIn(temporary.folder);
    EXPECT_TRUE(left.isEmpty()) << "left behind: " << left.joinIntoString(", ");
}
