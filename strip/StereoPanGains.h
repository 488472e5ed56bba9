#pragma once

/** The 2 x 2 gains that place a stereo signal's left channel at leftPosition and its right channel at
    rightPosition (-100 hard left .. +100 hard right) under the pan law (dB, limited to -6..-3): out[0]
    left input to left output, out[1] right input to left output, out[2] left input to right output,
    out[3] right input to right output. A side fed equally by both inputs is lowered to the law's level.
    Thread: any. */
void stereoPanGains(float leftPosition, float rightPosition, float panLawDb, float out[4]) noexcept;
