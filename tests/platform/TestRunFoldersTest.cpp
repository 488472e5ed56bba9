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

// A test process and what it starts read the desktop's settings (the network library's proxy lookup, the
// accessibility launcher): through the desktop's settings store each read made the store's folder in the
// runtime folder or, where the session names none, in the cache folder, and a program that read late made
// it again after the run's folder had gone.
TEST(TestRunFolders, ADesktopSettingsReadMakesNoFolderOfTheSettingsStore)
{
    const TempFolder folders;
    juce::ChildProcess reader;
    ASSERT_TRUE(reader.start(juce::StringArray{
        "/usr/bin/env", "-u", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME=" + folders.file("cache").getFullPathName(),
        "XDG_CONFIG_HOME=" + folders.file("config").getFullPathName(), "/usr/bin/python3", "-c",
        "from gi.repository import Gio\n"
        "print(Gio.Settings.new('org.gnome.system.proxy').get_string('mode'))\n"}));
    const auto said = reader.readAllProcessOutput();
    ASSERT_TRUE(reader.waitForProcessToFinish(20000));
    ASSERT_EQ(reader.getExitCode(), 0u) << said;
    EXPECT_EQ(said.trim(), "none") << "the setting's default, read";
    juce::StringArray made;
    for (const auto& entry :
         juce::RangedDirectoryIterator(folders.folder, true, "*", juce::File::findFilesAndDirectories))
        made.add(entry.getFile().getRelativePathFrom(folders.folder));
    EXPECT_TRUE(made.isEmpty()) << "made: " << made.joinIntoString(", ");
}
