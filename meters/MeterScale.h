#pragma once

/** Where the level meters of the meter suite put a level: on the faders' scale, as every meter of the
    program does. */
namespace MeterScale
{
/** Level in dB to a position 0..1 on the fader taper, 0 dB at 1 and -96 dB at 0. Thread: message */
float position(float levelDb);
} // namespace MeterScale
