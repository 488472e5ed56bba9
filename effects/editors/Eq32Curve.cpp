/*
 * Designs a peaking filter for each band in use and evaluates their combined magnitude on the unit
 * circle; setBands() must run before the response reflects new gains.
 */
#include "effects/editors/Eq32Curve.h"

#include "effects/dynamics-eq/Eq32Effect.h"

#include <cmath>
#include <complex>

void Eq32Curve::setBands(const float* gainsDb, float q, double sampleRate)
{
    rate = sampleRate;
    for (int k = 0; k < numBands; ++k)
    {
        used[(size_t) k] = std::abs(gainsDb[k]) >= 0.01f;
        if (used[(size_t) k])
            BiquadDesign::peaking(bands[(size_t) k], Eq32Effect::centreHz[k], gainsDb[k], q, rate);
    }
}

double Eq32Curve::responseDb(double hz) const
{
    const double w = 2.0 * juce::MathConstants<double>::pi * hz / rate;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    double db = 0.0;
    for (int k = 0; k < numBands; ++k)
    {
        if (!used[(size_t) k])
            continue;
        const auto& c = bands[(size_t) k];
        // The floor keeps the logarithm finite: a zero numerator over a denominator of 1 counts as
        // -180 dB. Summing dB equals multiplying the filters' magnitudes.
        const double num = std::max(std::abs(c.b0 + c.b1 * z1 + c.b2 * z2), 1.0e-9);
        const double den = std::max(std::abs(1.0 + c.a1 * z1 + c.a2 * z2), 1.0e-9);
        db += 20.0 * std::log10(num / den);
    }
    return db;
}
