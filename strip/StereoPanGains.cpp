/*
 * Splits each input between the two outputs by a power of cosine and sine, then lowers an output
 * that both inputs feed.
 */
#include "strip/StereoPanGains.h"

#include <algorithm>
#include <cmath>

void stereoPanGains(float leftPosition, float rightPosition, float panLawDb, float out[4]) noexcept
{
    const float law = std::clamp(panLawDb, -6.0f, -3.0f);
    // The exponent that puts a centred channel at the law's level: cos(pi/4)^e == 10^(law/20).
    const float e = law * 2.3025851f / (10.0f * -0.6931472f);
    auto shares = [e](float position, float& toLeft, float& toRight)
    {
        const float angle = (std::clamp(position, -100.0f, 100.0f) + 100.0f) / 200.0f * 1.5707964f;
        // At +100 the float angle slightly exceeds pi/2 and the cosine turns negative, for which
        // pow with a fractional exponent gives NaN.
        toLeft = std::pow(std::max(std::cos(angle), 0.0f), e);
        toRight = std::pow(std::max(std::sin(angle), 0.0f), e);
    };
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    shares(leftPosition, a, b);
    shares(rightPosition, c, d);
    const float g = std::pow(10.0f, law / 20.0f);
    // Equal shares give a factor of g, a single source gives 1; the threshold avoids 0/0.
    const float m = a + c > 0.000001f ? 1.0f - 2.0f * (1.0f - g) * std::min(a, c) / (a + c) : 1.0f;
    const float o = b + d > 0.000001f ? 1.0f - 2.0f * (1.0f - g) * std::min(b, d) / (b + d) : 1.0f;
    out[0] = m * a;
    out[1] = m * c;
    out[2] = o * b;
    out[3] = o * d;
}
