// Test entry: the framework is initialised once for the whole run, so message-thread code,
// timers and components work inside tests (windows need a display; ctest runs under xvfb-run).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
