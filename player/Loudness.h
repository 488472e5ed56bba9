#pragma once

#include <vector>

/** Integrated loudness (K-weighted, gated over 400 ms blocks with 75 % overlap) and the interpolated
    peak of a song, fed one frame at a time by the waveform cache's detail pass.

    Thread: any (one meter belongs to one thread)
*/
namespace PlayerLib
{
/** Integrated loudness in LUFS of one or two channels, each with weight 1. */
class LoudnessMeter
{
public:
    /** `sampleRate` at or below 0 counts as 48000. */
    LoudnessMeter(double sampleRate, int numChannels);

    void addFrame(const float* samples) noexcept;
    /** The gated loudness so far; -100 when no block passes the gates. */
    double integratedLufs() const;

private:
    struct Biquad
    {
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double process(double x) noexcept
        {
            const double y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    int channels;
    int subBlockFrames;
    Biquad shelf[2], highPass[2];
    double subBlockSum = 0.0;
    int subBlockCount = 0;
    std::vector<double> subBlocks;
    std::vector<double> blocks;
};

/** The largest magnitude of the samples and of the curve through them at quarter steps, in single
    precision, per channel of one or two. */
class PeakMeter
{
public:
    explicit PeakMeter(int numChannels);

    void addFrame(const float* samples) noexcept;
    /** 20 log10 of the peak, at least -100; -100 for silence. */
    double peakDb() const;

private:
    int channels;
    float kept[2][3] = {};
    float peak = 0.0f;
};
} // namespace PlayerLib
