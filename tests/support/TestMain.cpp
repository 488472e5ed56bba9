// Test entry of the engine's tests: the framework's message loop runs for the whole run, so
// message-thread code and timers work inside tests. No display is opened; nothing here draws.
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/RunUserFolders.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const RunUserFolders userFolders;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    return result;
}
