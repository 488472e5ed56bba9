#include "meters/RealFft.h"

#include <cmath>
#include <cstring>

namespace
{
// Four floats handled as one value: the compiler keeps them in one vector register on every target
// that has one, and the butterflies below need nothing beyond plain arithmetic on them.
typedef float Lanes __attribute__((vector_size(16)));

Lanes load(const float* p) noexcept
{
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void store(float* p, Lanes v) noexcept
{
    std::memcpy(p, &v, sizeof v);
}
} // namespace

RealFft::RealFft(int order)
{
    jassert(order >= 2 && order <= 16);
    n = 1 << order;
    half = n / 2;
    const int bits = order - 1;
    re.assign((size_t) half, 0.0f);
    im.assign((size_t) half, 0.0f);
    source.resize((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((k >> b) & 1) << (bits - 1 - b);
        source[(size_t) k] = 2 * r;
    }
    // Worked out in double so that each twiddle is the nearest float to its true value, not the end of
    // a chain of rounded rotations.
    twiddleRe.assign((size_t) half, 0.0f);
    twiddleIm.assign((size_t) half, 0.0f);
    for (int h = 1; h < half; h *= 2)
        for (int j = 0; j < h; ++j)
        {
            const double angle = -juce::MathConstants<double>::pi * (double) j / (double) h;
            twiddleRe[(size_t) (h + j)] = (float) std::cos(angle);
            twiddleIm[(size_t) (h + j)] = (float) std::sin(angle);
        }
    splitCos.resize((size_t) half);
    splitSin.resize((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const double angle = 2.0 * juce::MathConstants<double>::pi * (double) k / (double) n;
        splitCos[(size_t) k] = (float) std::cos(angle);
        splitSin[(size_t) k] = (float) std::sin(angle);
    }
}

void RealFft::transformHalf() noexcept
{
    float* const r = re.data();
    float* const i = im.data();
    if (half == 2)
    {
        const float ar = r[0], ai = i[0];
        r[0] = ar + r[1];
        i[0] = ai + i[1];
        r[1] = ar - r[1];
        i[1] = ai - i[1];
        return;
    }
    // The first two stages at once, four values at a time: their twiddles are 1 and -i.
    for (int b = 0; b < half; b += 4)
    {
        const float s0r = r[b] + r[b + 1], s0i = i[b] + i[b + 1];
        const float d0r = r[b] - r[b + 1], d0i = i[b] - i[b + 1];
        const float s1r = r[b + 2] + r[b + 3], s1i = i[b + 2] + i[b + 3];
        const float d1r = r[b + 2] - r[b + 3], d1i = i[b + 2] - i[b + 3];
        r[b] = s0r + s1r;
        i[b] = s0i + s1i;
        r[b + 2] = s0r - s1r;
        i[b + 2] = s0i - s1i;
        // -i times (d1r + i d1i) is d1i - i d1r.
        r[b + 1] = d0r + d1i;
        i[b + 1] = d0i - d1r;
        r[b + 3] = d0r - d1i;
        i[b + 3] = d0i + d1r;
    }
    for (int h = 4; h < half; h *= 2)
    {
        const float* const wr = twiddleRe.data() + h;
        const float* const wi = twiddleIm.data() + h;
        for (int b = 0; b < half; b += 2 * h)
        {
            float* const ur = r + b;
            float* const ui = i + b;
            float* const lr = r + b + h;
            float* const li = i + b + h;
            for (int j = 0; j < h; j += 4)
            {
                const Lanes cr = load(wr + j), ci = load(wi + j);
                const Lanes xr = load(lr + j), xi = load(li + j);
                const Lanes tr = cr * xr - ci * xi, ti = cr * xi + ci * xr;
                const Lanes ar = load(ur + j), ai = load(ui + j);
                store(ur + j, ar + tr);
                store(ui + j, ai + ti);
                store(lr + j, ar - tr);
                store(li + j, ai - ti);
            }
        }
    }
}

void RealFft::magnitudes(const float* samples, float* out) noexcept
{
    for (int k = 0; k < half; ++k)
    {
        const int at = source[(size_t) k];
        re[(size_t) k] = samples[at];
        im[(size_t) k] = samples[at + 1];
    }
    transformHalf();
    // Z = E + iO, with E and O the transforms of the even and the odd samples: E[k] is half of
    // Z[k] + conj(Z[half - k]), O[k] half of (Z[k] - conj(Z[half - k])) / i, and X[k] = E[k] + W^k O[k]
    // with W = e^(-2 pi i / size).
    out[0] = std::abs(re[0] + im[0]);
    out[half] = std::abs(re[0] - im[0]);
    for (int k = 1; k < half; ++k)
    {
        const float zr = re[(size_t) k], zi = im[(size_t) k];
        const float mr = re[(size_t) (half - k)], mi = im[(size_t) (half - k)];
        const float er = 0.5f * (zr + mr), ei = 0.5f * (zi - mi);
        const float orr = 0.5f * (zi + mi), oi = 0.5f * (mr - zr);
        const float c = splitCos[(size_t) k], s = splitSin[(size_t) k];
        const float xr = er + c * orr + s * oi, xi = ei + c * oi - s * orr;
        out[k] = std::sqrt(xr * xr + xi * xi);
    }
}
