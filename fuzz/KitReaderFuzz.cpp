// libFuzzer entry for the kit reader: any bytes as a kit's text are parsed, applied to a model and the
// result played, so every stored value the reader lets through is one the voices can use safely.
#include "tests/support/KitPlayback.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Out of the sample or out of range shows as a frame that is not a number or a level no kit can set.
    const float peak = KitPlayback::readAndPlay(juce::String::createStringFromData(data, (int) size));
    if (!(peak >= 0.0f && peak <= KitPlayback::loudestPossible))
        __builtin_trap();
    return 0;
}
