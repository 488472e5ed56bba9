// Test entry of the user interface's tests: the framework is initialised once for the whole run, so
// message-thread code, timers and components work inside tests. Windows open on a display of this
// process alone.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/PrivateDisplay.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    PrivateDisplay display;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    return result;
}
