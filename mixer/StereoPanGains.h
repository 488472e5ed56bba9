#pragma once

/** The channel strip's pan law for one channel at pan (-100 full left .. +100 full right) under the law
    (dB, limited to -6..-3): left = cos(a)^e, right = sin(a)^e with a = (pan + 100) / 200 x pi / 2 and
    the exponent e that puts the centre at the law's level (about 1 for -3 dB, 2 for -6 dB). Writes both
    gains and returns the right one. Thread: any. */
float panLawGains(float pan, float lawDb, float& left, float& right) noexcept;

/** The 2 x 2 gains that place a stereo signal's left channel at leftPosition and its right channel at
    rightPosition (-100 hard left .. +100 hard right) under the pan law (dB, limited to -6..-3): out[0]
    left input to left output, out[1] right input to left output, out[2] left input to right output,
    out[3] right input to right output. A side fed equally by both inputs is lowered to the law's level.
    Thread: any. */
void stereoPanGains(float leftPosition, float rightPosition, float panLawDb, float out[4]) noexcept;
