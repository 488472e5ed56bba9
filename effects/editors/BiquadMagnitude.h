#pragma once

/** The magnitude in dB of one second-order section (a0 = 1) at a frequency; numerator and denominator are
    kept at 1e-9 or above, so a section that is zero at the frequency reads finite. Thread: any. */
double biquadMagnitudeDb(double frequency, double sampleRate, double b0, double b1, double b2, double a1,
                         double a2) noexcept;
