// Test entry of the user interface's tests: the framework is initialised once for the whole run, so
// message-thread code, timers and components work inside tests. Windows open on a display of this
// process alone.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "remotehelp/HelpPeerProgram.h"
#include "support/PrivateDisplay.h"
#include "support/RunUserFolders.h"
#include "support/WaitScale.h"
#include "support/X11Support.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    handWaitScaleToChildren();
    // First: the display's window manager writes its log into them until it ends.
    const RunUserFolders userFolders;
    PrivateDisplay display;
    // The program's framework ignores X errors (a request about a window that went an instant before is
    // one), but installs its handler only for an application object, which this binary does not have:
    // every test runs as the program does, instead of ending the whole run in Xlib's exit.
    X11Support::tolerateXErrors();
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        // The remote-help test starts this binary again as each of its two programs.
        if (argc > 1 && std::string(argv[1]) == HelpPeerProgram::flag)
            result = HelpPeerProgram::run(argc, argv);
        else
            result = RUN_ALL_TESTS();
    }
    return result;
}
