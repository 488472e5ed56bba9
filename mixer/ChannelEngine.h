#pragma once

#include "engine/AudioEngineChannel.h"
#include "mixer/ChannelSettings.h"

/** The mixer's engine side: how a channel's settings record becomes the engine's record of the channel
    (`AudioEngine::Channel`): the running channel (`MixerChannel`), shown or held, hands it all it writes,
    and it keeps nothing. The engine glides to the new targets from its next block. Thread: message. */
namespace ChannelEngine
{
/** At or below this a fader is off. */
inline constexpr double faderOffDb = -95.99;
/** A send at its floor sends nothing. */
inline constexpr double sendFloorDb = -96.0;

/** What the VCA heads above a channel add to its fader. */
struct VcaOffset
{
    /** The sum of the heads' faders in dB. */
    double sumDb = 0.0;
    /** Whether a head that is not a folder is above: only then does the sum count. */
    bool contributing = false;
    /** Whether one of those heads' faders is off. */
    bool headOff = false;
    /** Whether a head above, folder or not, is muted or soloed: its switches reach down. */
    bool muted = false, soloed = false;
    bool operator==(const VcaOffset&) const = default;
};

/** A level in dB as a linear gain; -100 dB and below is silence. */
float gainOf(double db) noexcept;

/** The fader's gain with the heads above worked in: silent when the fader or a head is off or the sum
    reaches -100 dB. */
float faderGain(double faderDb, const VcaOffset& vca = {}) noexcept;

/** The channel's signal sources and destinations: input, outputs, extra inputs, captured applications
    and extra outputs, the application's mono switch and the polarity switch. */
void applyIo(const ChannelSettings& settings, AudioEngine::Channel& channel);

/** The levels of the record: input gain, the two filters' cutoffs, the sends (destination, level,
    pre/post, muted) and the fader with the heads above. */
void applyLevels(const ChannelSettings& settings, AudioEngine::Channel& channel, const VcaOffset& vca = {});

/** The channel's switches with the heads above worked in; the master's mono monitor alone where the
    channel is the master. */
void applySwitches(bool mute, bool solo, bool safe, bool monoMonitor, AudioEngine::Channel& channel,
                   const VcaOffset& vca = {});

/** Only the fader, as a drag or a model edit moves it between the strip's ticks. */
void applyFader(double faderDb, AudioEngine::Channel& channel, const VcaOffset& vca = {});
} // namespace ChannelEngine
