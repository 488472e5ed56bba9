// The visualiser's drawing on a busy machine: its render thread gives way to the other threads.
#include "support/MessagePump.h"
#include "visualiser/ui/VisualiserCanvas.h"

#include <gtest/gtest.h>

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

TEST(VisualiserCanvas, ItsRenderThreadRunsBelowTheOthersPriority)
{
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
    EXPECT_GE(*nice, 10);
    EXPECT_EQ(niceOfThread(juce::File("/proc/self/comm").loadFileAsString().trim()).value_or(0), 0)
        << "the message thread was lowered too";
}
