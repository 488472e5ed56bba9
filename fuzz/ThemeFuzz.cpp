// libFuzzer entry for theme files: any text is a theme map or refused with a reason, never a crash.
#include "app/Theme.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As a file or a download is read: UTF-8 when it is, else one character per byte.
    const auto text = juce::String::createStringFromData(data, (int) size);
    juce::String name, problem;
    (void) Theme::fromJson(text, &name, &problem);
    return 0;
}
