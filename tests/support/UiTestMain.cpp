// Test entry of the user interface's tests: the framework is initialised once for the whole run, so
// message-thread code, timers and components work inside tests. Windows open on a display of this
// process alone.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "remotehelp/HelpPeerProgram.h"
#include "support/PrivateDisplay.h"
#include "support/ScopedEnvironment.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // What the program keeps per user (a host's plug-in lists and preferences among it, for every host
    // a test makes over no folder of its own), and what the display's window manager and the desktop's
    // libraries cache, stays out of the user's own folders in a test run. The folder outlives the
    // display, whose window manager writes its log there until it ends.
    const juce::TemporaryFile userData;
    const auto root = userData.getFile();
    root.createDirectory();
    int result = 0;
    {
        const ScopedEnvironment config("XDG_CONFIG_HOME",
                                       root.getChildFile("config").getFullPathName().toRawUTF8());
        const ScopedEnvironment cache("XDG_CACHE_HOME",
                                      root.getChildFile("cache").getFullPathName().toRawUTF8());
        PrivateDisplay display;
        juce::ScopedJuceInitialiser_GUI framework;
        // The remote-help test starts this binary again as each of its two programs.
        if (argc > 1 && std::string(argv[1]) == HelpPeerProgram::flag)
            result = HelpPeerProgram::run(argc, argv);
        else
            result = RUN_ALL_TESTS();
    }
    root.deleteRecursively();
    return result;
}
