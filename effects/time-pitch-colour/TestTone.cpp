/*
 * Generates the test signal sample by sample from a phase that runs 0..1, with the waveform chosen
 * per block and the level gliding per sample. Square and saw edges are smoothed by blep(), and the
 * triangle is integrated from that same square. Oscillator, sweep, noise and filter states carry
 * over between blocks until reset() restarts them.
 */
#include "effects/time-pitch-colour/TestTone.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t noiseStart = 0x12345678u;

/** The polynomial correction that removes the step of a square or saw edge at phase 0 (band-limiting). */
double blep(double x, double dt) noexcept
{
    // x is the phase and dt its step per sample, so the correction reaches one sample to either
    // side of the edge. At dt = 0.01, x = 0.005 gives -0.25 and x = 0.995 gives 0.25. dt must stay
    // below 0.5 or the two zones overlap.
    if (x < dt)
    {
        const double u = x / dt;
        return 2.0 * u - u * u - 1.0;
    }
    if (x > 1.0 - dt)
    {
        const double u = (x - 1.0) / dt;
        return u * u + 2.0 * u + 1.0;
    }
    return 0.0;
}
} // namespace

void TestTone::prepare(double sampleRate_, int)
{
    rateHz = sampleRate_;
    sampleRate.store(sampleRate_);
    reset();
}

float TestTone::targetLevel() const noexcept
{
    const float db = getParam(level);
    return db <= -100.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

void TestTone::reset()
{
    phase = sweepPhase = triangle = 0.0;
    std::fill(std::begin(pink), std::end(pink), 0.0);
    noiseState = noiseStart;
    smoothedLevel = targetLevel();
}

float TestTone::whiteValue() noexcept
{
    // Unsigned arithmetic wraps at 32 bits; read as signed and divided by 2^31, the state covers
    // -1..1.
    noiseState = noiseState * 1664525u + 1013904223u;
    return (float) ((double) (int32_t) noiseState * (1.0 / 2147483648.0));
}

void TestTone::process(float* left, float* right, int numSamples)
{
    const int shape = (int) std::clamp(std::lround(getParam(wave)), 0L, 6L);
    const int sides = (int) std::clamp(std::lround(getParam(channels)), 0L, 2L);
    const bool add = getParam(mode) > 0.5f;
    const float target = targetLevel();
    const float k = 1.0f - std::exp(-1.0f / ((float) rateHz * 0.01f)); // 10 ms
    const double fixedFrequency = getParam(freq);
    const double sweepStep = 1.0 / (getParam(sweep) * rateHz);

    for (int i = 0; i < numSamples; ++i)
    {
        smoothedLevel += (target - smoothedLevel) * k;
        double f = fixedFrequency;
        if (shape == sweepWave)
        {
            // Equal times cover equal frequency ratios: a sweepPhase of 0.5 gives about 632 Hz.
            // The oscillator phase runs on when the sweep wraps, so the return to 20 Hz makes no
            // step in the wave.
            f = 20.0 * std::pow(1000.0, sweepPhase);
            sweepPhase += sweepStep;
            if (sweepPhase >= 1.0)
                sweepPhase -= 1.0;
        }
        // The cap keeps blep()'s zones apart: 20 kHz at a 32 kHz rate would be 0.625 and becomes
        // 0.49.
        const double dt = std::clamp(f / rateHz, 1e-5, 0.49);
        auto squareValue = [&]
        { return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(std::fmod(phase + 0.5, 1.0), dt); };

        double v = 0.0;
        switch (shape)
        {
            case squareWave:
                v = squareValue();
                break;
            // Over half a cycle, 0.5 / dt samples of 4 * dt add up to 2, the swing from -1 to 1;
            // the leak lets an offset die away.
            case triangleWave:
                // A leaky integral of the band-limited square.
                triangle = std::clamp((4.0 * dt * squareValue() + triangle) * 0.9995, -1.0, 1.0);
                v = triangle;
                break;
            case sawWave:
                v = 2.0 * phase - 1.0 - blep(phase, dt);
                break;
            case whiteNoise:
                v = whiteValue();
                break;
            case pinkNoise:
            {
                const double w = whiteValue();
                pink[0] = 0.99886 * pink[0] + 0.0555179 * w;
                pink[1] = 0.99332 * pink[1] + 0.0750759 * w;
                pink[2] = 0.969 * pink[2] + 0.153852 * w;
                pink[3] = 0.8665 * pink[3] + 0.3104856 * w;
                pink[4] = 0.55 * pink[4] + 0.5329522 * w;
                pink[5] = -0.7616 * pink[5] - 0.016898 * w;
                // pink[6] still holds the previous sample's share here, so it must be replaced
                // after the sum.
                v = (pink[0] + pink[1] + pink[2] + pink[3] + pink[4] + pink[5] + pink[6] + 0.5362 * w) * 0.11;
                pink[6] = 0.115926 * w;
                break;
            }
            default: // sine and sweep
                v = std::sin(6.283185307179586 * phase);
                break;
        }
        phase += dt;
        if (phase >= 1.0)
            phase -= 1.0;

        const float s = (float) v * smoothedLevel;
        // In Replace mode the unselected side becomes silent; in Add mode it keeps its input.
        const float outL = sides == 2 ? 0.0f : s, outR = sides == 1 ? 0.0f : s;
        left[i] = add ? left[i] + outL : outL;
        right[i] = add ? right[i] + outR : outR;
    }
    gainReductionDb.store(smoothedLevel > 0.0f ? std::max(-100.0f, 20.0f * std::log10(smoothedLevel))
                                               : -100.0f,
                          std::memory_order_relaxed);
}
