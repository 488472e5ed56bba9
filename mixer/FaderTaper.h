#pragma once

/** The fader's travel: where along it (0 bottom .. 1 top) a level in dB sits, on the curve the fader is
    drawn with, so that a learned controller or a key moves a channel the fader shows or not alike. */
namespace FaderTaper
{
/** The level at that proportion of the travel (limited to 0..1): -96 dB at the bottom, 0 dB at 0.8,
    +6 dB at the top. */
double levelAt(double proportion) noexcept;
/** The proportion of the travel where that level (limited to -96..+6 dB) sits. */
double proportionOf(double levelDb) noexcept;
} // namespace FaderTaper
