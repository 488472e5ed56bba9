#pragma once

/** Where the level meters of the meter suite put a level: one process-wide hook, written once at
    start-up and only read afterwards. */
namespace MeterScale
{
/** Level in dB to a position 0..1; null until the strips install their fader scale. */
using Hook = double (*)(double levelDb);
extern Hook hook;

/** The hook's position for the level, else a plain 60 dB scale. Thread: message */
float position(float levelDb);
} // namespace MeterScale
