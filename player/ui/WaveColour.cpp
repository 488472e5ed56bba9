#include "player/ui/WaveColour.h"

namespace PlayerLib
{
// The framework's listener list links an iterator on the stack into the list while it calls and unlinks it
// in the iterator's destructor; once inlined here, GCC sees the link but not the unlink and warns of a
// dangling pointer that never dangles.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void WaveColour::setWaveColour(juce::Colour newColour)
{
    colour = newColour.withAlpha((juce::uint8) 0xff);
    ++generation;
    const auto now = colour;
    listeners.call([now](Listener& l) { l.waveColourChanged(now); });
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
} // namespace PlayerLib
