/*
 * Evaluates a biquad's transfer function on the unit circle, as numerator magnitude over
 * denominator magnitude, in dB.
 */
#include "effects/editors/BiquadMagnitude.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <complex>

double biquadMagnitudeDb(double frequency, double sampleRate, double b0, double b1, double b2, double a1,
                         double a2) noexcept
{
    const double w = 2.0 * juce::MathConstants<double>::pi * frequency / sampleRate;
    // One and two samples of delay at w, the angle per sample in radians.
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    const double n = std::abs(b0 + b1 * z1 + b2 * z2);
    const double d = std::abs(1.0 + a1 * z1 + a2 * z2);
    return 20.0 * std::log10(juce::jmax(n, 1.0e-9) / juce::jmax(d, 1.0e-9));
}
