#pragma once

#include <juce_core/juce_core.h>

namespace PlayerLib
{
struct Library;
}
namespace Karaoke
{
class Engine;
}

namespace RecorderUi
{
/** Hands the songs of the library's "Karaoke" playlist, in its order, to the lyrics engine, which makes
    their lyrics; the Player folder is where the songs and the lyrics cache are. Thread: message */
void queueKaraoke(const PlayerLib::Library& library, const juce::File& playerFolder, Karaoke::Engine& lyrics);
} // namespace RecorderUi
