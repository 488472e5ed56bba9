#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The magnitudes of the spectrum of a block of real samples, for an analyser that shows one big
    transform 30 times a second. The block is taken as half as many complex values (even samples real,
    odd ones imaginary), transformed by an in-order radix-2 transform whose butterflies run four at a
    time over split real and imaginary arrays with every twiddle worked out once, and the two halves of
    the real spectrum are then taken apart. That is less than half the work of a complex transform of the
    whole block with zero imaginary parts, which is how the framework's own fallback takes a real input.
    Its magnitudes are those of the plain (unscaled) forward transform, as the framework's frequency-only
    transform gives them.
    Thread: any (one caller at a time; it keeps its work buffers)
*/
class RealFft
{
public:
    /** A transform of 2^order real samples; order 2 (4 samples) to 16. */
    explicit RealFft(int order);

    int size() const noexcept { return n; }

    /** |X[k]| for k = 0 .. size / 2 of the size samples at `samples`, written to magnitudes[0 .. size / 2].
        The two may be the same buffer: every sample is read before any magnitude is written. */
    void magnitudes(const float* samples, float* magnitudes) noexcept;

private:
    void transformHalf() noexcept;

    int n = 0, half = 0;
    // The half-size complex values, in place.
    std::vector<float> re, im;
    // Where each half-size value starts: the pair of samples at twice its bit-reversed index.
    std::vector<int> source;
    // For the stage of butterflies that spans 2h values, entries h .. 2h - 1: e^(-i pi j / h).
    std::vector<float> twiddleRe, twiddleIm;
    // For bin k of the real spectrum: cos and sin of 2 pi k / size.
    std::vector<float> splitCos, splitSin;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RealFft)
};
