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
    PrivateDisplay display;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        // What the program keeps per user (a host's plug-in lists and preferences among it, for every
        // host a test makes over no folder of its own) stays out of the user's own folder in a test run.
        const juce::TemporaryFile userData;
        userData.getFile().createDirectory();
        const ScopedEnvironment config("XDG_CONFIG_HOME", userData.getFile().getFullPathName().toRawUTF8());
        // The remote-help test starts this binary again as each of its two programs.
        if (argc > 1 && std::string(argv[1]) == HelpPeerProgram::flag)
            result = HelpPeerProgram::run(argc, argv);
        else
            result = RUN_ALL_TESTS();
        userData.getFile().deleteRecursively();
    }
    return result;
}
