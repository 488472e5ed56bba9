#pragma once

class AudioEngine;

/** How late the media player is heard: what a picture shown with its sound waits for. */
namespace PlayerOutputDelay
{
/** How much later than the player's position its sound reaches the speakers, in seconds: the player's
    path through the mixer and the device's block and output latency; 0 while the player is paused or
    holds nothing, and before a device started. Thread: message. */
double seconds(AudioEngine& engine);
} // namespace PlayerOutputDelay
