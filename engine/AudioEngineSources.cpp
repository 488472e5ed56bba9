// The engine's own sources, rendered before any channel runs.

#include "engine/AudioEngine.h"

void AudioEngine::renderPadVoices(int numSamples) noexcept
{
    // Voices are rendered once the pad player plays samples; until then the pad bus is silence.
    padBuffer.clear(0, numSamples);
}

void AudioEngine::pullJamPeers(int numSamples) noexcept
{
    // No jam-room bridge delivers peers yet: the peer buses keep their silence.
    if (peersPulled)
    {
        jamPeers.clear(0, numSamples);
        peersPulled = false;
    }
}

void AudioEngine::renderPlayer(int numSamples) noexcept
{
    // Nothing is loaded into the player.
    if (!playerBufferClear)
    {
        playerBuffer.clear(0, numSamples);
        playerBufferClear = true;
    }
}

void AudioEngine::readAppCaptures(int numSamples) noexcept
{
    for (int slot = 0; slot < numCaptures; ++slot)
        if (captures[(size_t) slot].tag.load(std::memory_order_acquire) != 0)
            captures[(size_t) slot].read(captureBuffers.getWritePointer(2 * slot),
                                         captureBuffers.getWritePointer(2 * slot + 1), numSamples, sampleRate);
}
