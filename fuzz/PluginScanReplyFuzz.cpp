// libFuzzer entry for the plug-in scan child's reply: any bytes as the message the child sends arrive at
// the coordinator, are read as its list of found plug-ins or refused as a failed scan, and every plug-in
// read is sorted into its category by name as the plug-in menus sort it. Nothing may crash, hang or run
// past the message. The child's heartbeat ("HB") is no reply: the coordinator notes it and goes on
// waiting.
#include "plugins/OutOfProcessScanner.h"
#include "plugins/PluginCategories.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Superprocess child;
    child.handleMessageFromWorker(juce::MemoryBlock(data, size));
    if (child.takeHeartbeat())
    {
        if (child.getResponse().state != Superprocess::State::timeout)
            __builtin_trap();
        return 0;
    }
    auto answer = child.getResponse();
    if (answer.state != Superprocess::State::result)
        __builtin_trap();
    juce::OwnedArray<juce::PluginDescription> found;
    if (!OutOfProcessScanner::readReply(answer.xml.get(), answer.malformed, found) && found.size() != 0)
        __builtin_trap();
    for (const auto* d : found)
    {
        (void) PluginCategories::splitNameWords(d->name);
        (void) PluginCategories::automaticCategory(d->name, d->category, d->isInstrument,
                                                   d->manufacturerName);
    }
    return 0;
}
