#include "engine/PlayerOutputDelay.h"

#include "engine/AudioEngine.h"
#include "engine/RetroPlayer.h"

namespace PlayerOutputDelay
{
double seconds(AudioEngine& engine)
{
    // A paused or empty player shows a still picture: nothing to hold back.
    auto& player = engine.retroPlayer();
    const double rate = engine.getDeviceRate();
    if (!player.playing.load() || (player.take == nullptr && player.stream == nullptr) || rate <= 0.0)
        return 0.0;
    return (double) (engine.playerPathLatency() + engine.getPlayerOutputLatency()) / rate;
}
} // namespace PlayerOutputDelay
