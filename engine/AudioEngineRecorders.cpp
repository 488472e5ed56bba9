// What the block feeds after the masters: recorders, the jam-room send and the device outputs.

#include "engine/AudioEngine.h"

void AudioEngine::capturePadRecording(int) noexcept
{
    // No pad recording is armed.
}

void AudioEngine::writeRetroRing(int) noexcept
{
    // The retrospective recorder holds no ring.
}

void AudioEngine::writeMultitrackRings(int) noexcept
{
    // No multitrack take has installed rings.
}

void AudioEngine::pushJamSend(int) noexcept
{
    // No jam-room bridge takes the send.
}

void AudioEngine::renderDeviceOuts(int) noexcept
{
    // No shared output device is connected to the four device outputs.
}

void AudioEngine::prepareDeviceOuts(double rate)
{
    deviceOutRate = rate > 0.0 ? rate : 48000.0;
}
