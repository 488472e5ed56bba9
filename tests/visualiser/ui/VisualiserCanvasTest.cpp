// The visualiser's drawing on a busy machine: its render thread gives way to the other threads.
#include "support/MessagePump.h"
#include "visualiser/ui/VisualiserCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
/** The niceness of this process's thread of that name, or nothing while there is none. */
std::optional<int> niceOfThread(const juce::String& name)
{
    for (const auto& task : juce::File("/proc/self/task").findChildFiles(juce::File::findDirectories, false))
    {
        if (task.getChildFile("comm").loadFileAsString().trim() != name)
            continue;
        // The fields after the command's closing bracket, from the state (field 3): niceness is field 19.
        const auto stat = task.getChildFile("stat").loadFileAsString();
        const auto fields =
            juce::StringArray::fromTokens(stat.fromLastOccurrenceOf(")", false, false).trim(), " ", "");
        if (fields.size() > 16)
            return fields[16].getIntValue();
    }
    return std::nullopt;
}
} // namespace

// Guards against the render thread set to a fixed niceness, which is no lower than the others in a
// program started at that niceness or below it.
TEST(VisualiserCanvas, ItsRenderThreadRunsBelowTheOthersPriority)
{
    const auto messageThread = juce::File("/proc/self/comm").loadFileAsString().trim();
    const auto before = niceOfThread(messageThread);
    ASSERT_TRUE(before.has_value());
    VisualiserUi::Canvas canvas({});
    std::optional<int> nice;
    ASSERT_TRUE(pumpMessagesUntil(
        [&]
        {
            nice = niceOfThread("Visualiser");
            return nice.has_value();
        },
        20000))
        << "no render thread named Visualiser";
    // However low the program was started: the lowest niceness there is, 19, is as far as it goes.
    EXPECT_EQ(*nice, std::min(*before + 10, 19)) << "started at " << *before;
    EXPECT_EQ(niceOfThread(messageThread), before) << "the message thread was lowered too";
}
