#pragma once

#include <array>
#include <cstdint>
#include <vector>

/** The process-wide Kaiser-windowed sinc kernel (beta 9, 12 zero crossings each side, cutoff 0.94 of
    Nyquist), tabulated at 256 points per crossing: one table for every Transposer, built once on first
    use and kept until exit. Thread: any. */
class SincKernelTable
{
public:
    static constexpr int pointsPerCrossing = 256;
    static constexpr int crossings = 12;
    /** The tabulated points and three zeros past the last crossing, so a lookup may read one ahead. */
    static constexpr int size = pointsPerCrossing * crossings + 3;

    /** The one table; the first call builds it. */
    static const SincKernelTable& get();

    /** The kernel at a distance x (in input samples), linearly interpolated; 0 from 12 on. */
    float at(float x) const noexcept;

private:
    SincKernelTable();

    std::array<float, size> entries{};
};

/** One band-limited interpolator for a playback ratio: 129 phases of up to 52 taps, the kernel stretched
    by the ratio when it is above 1 so a grain played faster is low-passed first. The Transposer keeps
    five and reads its grains through them. */
class PolyphaseFilter
{
public:
    static constexpr int phases = 128;
    static constexpr int maxTaps = 52;

    PolyphaseFilter();

    /** Fills the phases for a ratio (at most 2^(12.5 / 12) keeps the taps within 52).
        Thread: audio (no allocation). */
    void build(double ratio) noexcept;
    void clear() noexcept { ratio = -1.0; }

    /** Both rings read at the fractional position x with the same coefficients. */
    void readStereo(const float* left, const float* right, int64_t mask, double x, float& outLeft,
                    float& outRight) const noexcept;

    double ratio = -1.0;
    int halfTaps = 12;
    int taps = 24;
    /** (phases + 1) x maxTaps coefficients; phase p, tap k for the fractional offset p / 128. */
    std::vector<float> coefficients;
};
