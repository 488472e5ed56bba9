#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace helptest
{

/** A rendered picture of a small mixing console in BGRA: a shaded background, fader tracks with caps,
    anti-aliased knobs, meters whose height follows t, and fine label stripes. Moving t changes only the
    meters and one knob, as a live console does. */
inline std::vector<uint8_t> renderConsole(int width, int height, double t)
{
    std::vector<uint8_t> p(size_t(width) * size_t(height) * 4);
    const auto put = [&](int x, int y, double r, double g, double b, double a = 1.0)
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return;
        uint8_t* q = p.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        q[0] = uint8_t(std::clamp(q[0] * (1 - a) + b * a, 0.0, 255.0));
        q[1] = uint8_t(std::clamp(q[1] * (1 - a) + g * a, 0.0, 255.0));
        q[2] = uint8_t(std::clamp(q[2] * (1 - a) + r * a, 0.0, 255.0));
        q[3] = 255;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(x, y, 30 + 20.0 * y / height, 32 + 10.0 * x / width, 40 + 30.0 * y / height);
    const int strips = std::max(1, width / 70);
    for (int s = 0; s < strips; ++s)
    {
        const int x0 = 10 + s * 70;
        for (int y = 20; y < height - 20; ++y)
            for (int x = x0; x < x0 + 60; ++x)
                put(x, y, 52, 56, 64);
        // Label stripes: fine detail that a coarse rung blurs.
        for (int y = 26; y < 34; ++y)
            for (int x = x0 + 4; x < x0 + 56; ++x)
                if ((x + y + s) % 3 == 0)
                    put(x, y, 220, 220, 200);
        // Knob.
        const double cx = x0 + 30, cy = 70, radius = 18;
        const double angle = s == 0 ? t * 2.0 : s * 0.7;
        for (int y = int(cy - radius - 2); y <= int(cy + radius + 2); ++y)
            for (int x = int(cx - radius - 2); x <= int(cx + radius + 2); ++x)
            {
                const double d = std::hypot(x - cx, y - cy);
                const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
                if (cover > 0)
                    put(x, y, 90, 100, 120, cover);
                const double along = (x - cx) * std::cos(angle) + (y - cy) * std::sin(angle);
                const double across = -(x - cx) * std::sin(angle) + (y - cy) * std::cos(angle);
                if (along > 2 && along < radius - 2 && std::abs(across) < 1.5)
                    put(x, y, 250, 200, 60);
            }
        // Fader track and cap.
        for (int y = 110; y < height - 40; ++y)
            for (int x = x0 + 27; x < x0 + 33; ++x)
                put(x, y, 15, 15, 18);
        const int cap = 110 + (s * 37) % std::max(1, height - 170);
        for (int y = cap; y < cap + 24 && y < height - 20; ++y)
            for (int x = x0 + 14; x < x0 + 46; ++x)
                put(x, y, 180 + (y - cap) * 2, 180 + (y - cap) * 2, 190);
        // Meter, green to red, its level moving with t.
        const double level = 0.5 + 0.45 * std::sin(t * 3.0 + s);
        const int top = int((height - 40) - level * (height - 150));
        for (int y = std::max(top, 110); y < height - 40; ++y)
            for (int x = x0 + 50; x < x0 + 56; ++x)
            {
                const double f = double(height - 40 - y) / (height - 150);
                put(x, y, 255 * f, 255 * (1 - f * 0.6), 40);
            }
    }
    return p;
}

/** Mean absolute difference per colour byte (alpha ignored) of two BGRA pictures of the same size. */
inline double meanAbsError(const uint8_t* a, int aStride, const uint8_t* b, int bStride, int width,
                           int height)
{
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs(int(a[size_t(y) * size_t(aStride) + size_t(x) * 4 + size_t(c)]) -
                                int(b[size_t(y) * size_t(bStride) + size_t(x) * 4 + size_t(c)]));
    return sum / (double(width) * height * 3);
}

/** Peak signal-to-noise ratio in dB over the colour bytes. */
inline double psnr(const uint8_t* a, int aStride, const uint8_t* b, int bStride, int width, int height)
{
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const double d = int(a[size_t(y) * size_t(aStride) + size_t(x) * 4 + size_t(c)]) -
                                 int(b[size_t(y) * size_t(bStride) + size_t(x) * 4 + size_t(c)]);
                sum += d * d;
            }
    const double mse = sum / (double(width) * height * 3);
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace helptest
