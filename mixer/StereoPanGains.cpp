/*
 * Turns pan positions into gains: one channel through a cosine and sine raised to the law's
 * exponent, and a stereo pair through two such calls plus a correction for each output side.
 */
#include "mixer/StereoPanGains.h"

#include <algorithm>
#include <cmath>

float panLawGains(float pan, float lawDb, float& left, float& right) noexcept
{
    const float law = std::clamp(lawDb, -6.0f, -3.0f);
    // The exponent that puts a centred channel at the law's level: cos(pi/4)^e == 10^(law/20).
    const float e = law * 2.3025851f / (10.0f * -0.6931472f);
    const float angle = (std::clamp(pan, -100.0f, 100.0f) + 100.0f) / 200.0f * 1.5707964f;
    // In float the cosine at full right can fall just below zero, and a negative base under a
    // fractional exponent gives NaN, hence the floor at 0.
    left = std::pow(std::max(std::cos(angle), 0.0f), e);
    right = std::pow(std::max(std::sin(angle), 0.0f), e);
    return right;
}

void stereoPanGains(float leftPosition, float rightPosition, float panLawDb, float out[4]) noexcept
{
    const float law = std::clamp(panLawDb, -6.0f, -3.0f);
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    panLawGains(leftPosition, law, a, b);
    panLawGains(rightPosition, law, c, d);
    const float g = std::pow(10.0f, law / 20.0f);
    // With both inputs centred at -6 dB, a, c and g are about 0.5, so m is 0.5 and equal inputs
    // sum to 0.5; hard left and right give min 0 and m 1.
    const float m = a + c > 0.000001f ? 1.0f - 2.0f * (1.0f - g) * std::min(a, c) / (a + c) : 1.0f;
    const float o = b + d > 0.000001f ? 1.0f - 2.0f * (1.0f - g) * std::min(b, d) / (b + d) : 1.0f;
    out[0] = m * a;
    out[1] = m * c;
    out[2] = o * b;
    out[3] = o * d;
}
