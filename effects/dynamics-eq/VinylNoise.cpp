/*
 * Synthesises record noise sample by sample and adds it to a delayed, filtered copy of the input.
 * Rumble, tick and hum are made once per sample and shared by both channels, while crackle and
 * hiss come from each side's own random state. The constructor seeds those states, prepare() sizes
 * the delay lines and calls reset(), and process() returns early until the lines exist. Phases,
 * filter states and smoothed levels persist between blocks, so the noise runs on without a seam.
 */
#include "effects/dynamics-eq/VinylNoise.h"

#include "effects/framework/Phasor.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>

namespace
{
// Counted for the process, so no two instances in it, in whatever session, crackle alike.
std::atomic<uint32_t> instanceCounter{1};

// Xorshift maps zero to zero and would stay there for good, so a zero seed is replaced.
uint32_t seeded(uint32_t value) noexcept
{
    return value != 0 ? value : 2654435769u;
}

/** xorshift32; the draw is the new state's top 24 bits in 0..1. */
float draw(uint32_t& x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // 24 bits fit a float exactly, so the result stops just short of 1.
    return (float) (x >> 8) * (1.0f / 16777216.0f);
}

float dbToGain(float db) noexcept
{
    // Knobs that start at -80 dB thus reach true silence at their lowest setting.
    return db <= -79.5f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

// Decaying states would otherwise sink into denormal numbers, which can be very slow to compute
// with.
float flushTiny(float v) noexcept
{
    return std::abs(v) < 1.0e-9f ? 0.0f : v;
}

constexpr double twoPi = 2.0 * std::numbers::pi;
} // namespace

VinylNoise::VinylNoise()
{
    // Each instance takes its own n, and 2n+1 and 2n+2 never meet those of another instance until
    // the counter wraps. Multiplying by an odd constant modulo 2^32 keeps different values
    // different.
    const uint32_t n = instanceCounter.fetch_add(1);
    sides[0].seed = seeded((2u * n + 1u) * 625341585u);
    sides[1].seed = seeded((2u * n + 2u) * 625341585u);
    rumbleSeed = seeded((n + 7u) * 1812433253u);
}

void VinylNoise::prepare(double newRate, int)
{
    rate = newRate;
    sampleRate.store(newRate);
    // 60 ms plus a margin. The longest wow delay, 1 % at 0.1 Hz, is 2 * 0.01 / (2 pi * 0.1) = 32
    // ms, so it fits.
    warpLength = (int) std::ceil(0.06 * newRate) + 8;
    for (auto& s : sides)
        s.warpLine.assign((size_t) warpLength, 0.0f);
    reset();
}

// Clears the signal and phase state but leaves the seeds alone, so the random sequences continue
// instead of repeating.
void VinylNoise::reset()
{
    for (auto& s : sides)
    {
        std::fill(s.warpLine.begin(), s.warpLine.end(), 0.0f);
        s.crackleImpulse = s.crackleTone = s.hissState = 0.0f;
        s.ageLowPass.reset();
        s.ageHighPass.reset();
    }
    writeIndex = 0;
    warpPhase = humPhase = turnPhase = 0.0;
    rumbleLow1 = rumbleLow2 = tickImpulse = tickTone = 0.0f;
    // A negative noiseGain tells process() to take mix, warp, noise and output straight from their
    // targets.
    noiseGain = mixNow = outGain = -1.0f;
    warpDepth = 0.0f;
}

void VinylNoise::process(float* left, float* right, int numSamples)
{
    if (sides[0].warpLine.empty())
        return;

    const float fs = (float) rate;
    const float crackleAmount = std::pow(getParam(crackle) / 100.0f, 1.5f) * 0.5f;
    // Chance per sample and side, growing exponentially from 0.5 to 150 events a second; a density
    // of 40 gives about 4.9.
    const float eventChance = std::pow(300.0f, getParam(density) / 100.0f) * 0.5f / fs;
    const float popChance = getParam(pop) / 100.0f * 0.2f;
    // Size sets the time constant of a click's decay, from 0.08 ms at 0 to 1.2 ms at 100.
    const float impulseDecay = std::exp(-1.0f / ((getParam(size) / 100.0f * 0.00112f + 0.00008f) * fs));
    const float toneCoef = (float) std::exp(-twoPi * getParam(tone) / rate);
    const float tickLevel = dbToGain(getParam(tick)), hissLevel = dbToGain(getParam(hiss));
    const float colourAmount = getParam(colour) / 100.0f;
    const float rumbleLevel = dbToGain(getParam(rumble)), humLevel = dbToGain(getParam(hum));
    const float harmonicsAmount = getParam(harmonics) / 100.0f;
    const double humHz = getParam(humFreq) > 0.5f ? 60.0 : 50.0;
    static constexpr double turnsPerMinute[3] = {33.333, 45.0, 78.0};
    const double turnsPerSecond = turnsPerMinute[std::clamp(std::lround(getParam(speed)), 0L, 2L)] / 60.0;
    const float noiseTarget = dbToGain(getParam(noise));
    const float outTarget = std::pow(10.0f, getParam(out) / 20.0f);
    const float mixTarget = getParam(mix) / 100.0f, warpTarget = getParam(warp) / 100.0f;
    const float warpHz = getParam(warpRate);
    const bool onlyNoise = getParam(noiseOnly) > 0.5f;
    if (noiseGain < 0.0f)
    {
        mixNow = mixTarget;
        warpDepth = warpTarget;
        noiseGain = noiseTarget;
        outGain = outTarget;
    }

    const float lowPassHz = getParam(ageLp), highPassHz = getParam(ageHp);
    // At the open end of its range a filter is skipped altogether, in the design here and in the
    // sample loop.
    const bool lowPassOn = lowPassHz<19999.0f, highPassOn = highPassHz> 20.5f;
    for (auto& s : sides)
    {
        if (lowPassOn)
            BiquadDesign::lowHighPass(s.ageLowPass, false, lowPassHz, rate, 0.7071);
        if (highPassOn)
            BiquadDesign::lowHighPass(s.ageHighPass, true, highPassHz, rate, 0.7071);
    }

    const float rumbleCoef = (float) (1.0 - std::exp(-twoPi * 38.0 / rate));
    const float p = (1.0f - rumbleCoef) * (1.0f - rumbleCoef);
    // RMS of unit-variance white noise after two equal one-pole low-passes. Dividing by it keeps
    // the rumble's loudness independent of the sample rate.
    const float rumbleNorm = std::sqrt(std::pow(rumbleCoef, 4.0f) * (1.0f + p) / std::pow(1.0f - p, 3.0f));
    const float tickToneCoef = (float) std::exp(-twoPi * 900.0 / rate);
    const float tickDecay = std::exp(-1.0f / (0.004f * fs));
    // The 0.18 one-pole in the hiss leaves 0.18 / 1.82 = 9/91 of white noise's variance; this
    // factor restores it.
    const float hissNorm = std::sqrt(91.0f / 9.0f);
    // Uniform noise in -1..1 has an RMS of 1/sqrt(3), so this brings it to 1 and lets the levels
    // read as RMS.
    const float sqrt3 = std::sqrt(3.0f);

    // The turn, the hum and the wow are rotating phasors, set from their phases at each block and
    // turned one sample's step at a time: sine and cosine without a sine call per sample.
    Phasor turn(turnPhase, turnsPerSecond / rate), humWave(humPhase, humHz / rate),
        warpWave(warpPhase, warpHz / rate);

    float* channel[2] = {left, right};
    for (int i = 0; i < numSamples; ++i)
    {
        noiseGain += (noiseTarget - noiseGain) * 0.002f;
        mixNow += (mixTarget - mixNow) * 0.002f;
        outGain += (outTarget - outGain) * 0.002f;
        warpDepth += (warpTarget - warpDepth) * 0.0005f;

        turnPhase += turnsPerSecond / rate;
        turn.turn();
        // One wrap is one turn of the record: at 33 rpm the tick is struck every 1.8 seconds.
        if (turnPhase >= 1.0)
        {
            turnPhase -= 1.0;
            tickImpulse = tickLevel;
        }
        // The tick is a 4 ms decay rounded off by a 900 Hz low-pass, so it has no hard edge.
        tickTone = flushTiny(tickTone + (tickImpulse - tickTone) * (1.0f - tickToneCoef));
        tickImpulse = flushTiny(tickImpulse * tickDecay);

        const float white = 2.0f * draw(rumbleSeed) - 1.0f;
        rumbleLow1 += (white - rumbleLow1) * rumbleCoef;
        rumbleLow2 += (rumbleLow1 - rumbleLow2) * rumbleCoef;
        const float rumbleNow =
            ((float) turn.s * 0.4f + 1.0f) * rumbleLow2 / rumbleNorm * rumbleLevel * sqrt3;

        float humNow = 0.0f;
        // The level is fixed for the block, so phase and phasor either both advance or both stand
        // still.
        if (humLevel > 0.0f)
        {
            humPhase += humHz / rate;
            if (humPhase >= 1.0)
                humPhase -= 1.0;
            humWave.turn();
            double s = humWave.s;
            if (harmonicsAmount > 0.0f)
            {
                // sin kw from the two below it: sin kw = 2 cos w sin (k-1)w - sin (k-2)w.
                const double twoCos = 2.0 * humWave.c;
                double below = 0.0, now = humWave.s;
                for (int k = 2; k <= 8; ++k)
                {
                    const double next = twoCos * now - below;
                    below = now;
                    now = next;
                    // Harmonics fall off as 1/k: at 30 % the second is added at 0.15 of the
                    // fundamental.
                    s += now * harmonicsAmount / k;
                }
            }
            humNow = humLevel * std::numbers::sqrt2_v<float> * (float) s;
        }

        // With 0.2 % at 0.5 Hz the delay swings between 0 and 1.27 ms, about 61 samples at 48 kHz.
        warpPhase += warpHz / rate;
        warpWave.turn();
        if (warpPhase >= 1.0)
            warpPhase -= 1.0;
        // Its rate of change gives a pitch deviation of +-warpDepth.
        const double warpDelay =
            std::min((warpWave.s + 1.0) * warpDepth / (twoPi * warpHz) * rate, (double) (warpLength - 4));

        const float shared = rumbleNow + tickTone + humNow;
        for (int ch = 0; ch < 2; ++ch)
        {
            auto& s = sides[ch];
            if (crackleAmount > 0.0f && draw(s.seed) < eventChance)
            {
                // Drawn before the pop test; squaring it makes small crackles far more common than
                // large ones. Pops have a floor of 0.05 and a ceiling of 0.9.
                const float u2 = draw(s.seed);
                float size;
                if (draw(s.seed) < popChance)
                    size = std::min((1.0f + 1.5f * draw(s.seed)) * crackleAmount + 0.05f, 0.9f);
                else
                    size = u2 * u2 * crackleAmount;
                s.crackleImpulse = draw(s.seed) < 0.5f ? -size : size;
            }
            s.crackleTone = flushTiny(s.crackleTone + (s.crackleImpulse - s.crackleTone) * (1.0f - toneCoef));
            s.crackleImpulse = flushTiny(s.crackleImpulse * impulseDecay);

            const float w = 2.0f * draw(s.seed) - 1.0f;
            // The low-passed state gives the dark hiss for negative colour, and white minus that
            // state the bright one for positive.
            s.hissState += (w - s.hissState) * 0.18f;
            float hissNow = w;
            if (colourAmount < 0.0f)
                hissNow = (1.0f + colourAmount) * w - colourAmount * hissNorm * s.hissState;
            else if (colourAmount > 0.0f)
                hissNow = colourAmount * (w - s.hissState) + (1.0f - colourAmount) * w;
            const float noiseNow = (s.crackleTone + hissLevel * sqrt3 * hissNow + shared) * noiseGain;

            const float input = channel[ch][i];
            // Written before the read, because a delay below one sample interpolates towards this
            // very entry. It also precedes the noise-only exit, so the line holds current input
            // when that switch goes off.
            s.warpLine[(size_t) writeIndex] = input;
            if (onlyNoise)
            {
                channel[ch][i] = noiseNow * outGain;
                continue;
            }
            // A negative position wraps to the line's end: index 10 with a delay of 61 in a line
            // of 2888 reads at 2837.
            double position = writeIndex - warpDelay;
            if (position < 0.0)
                position += warpLength;
            const int i0 = (int) position;
            const float frac = (float) (position - i0);
            const int i1 = i0 + 1 == warpLength ? 0 : i0 + 1;
            float worn = s.warpLine[(size_t) i0] + (s.warpLine[(size_t) i1] - s.warpLine[(size_t) i0]) * frac;
            if (highPassOn)
                worn = s.ageHighPass.processSample(worn);
            if (lowPassOn)
                worn = s.ageLowPass.processSample(worn);
            // Mix fades the noise together with the worn signal, so at 0 just the undelayed input
            // remains, scaled by the output gain.
            channel[ch][i] = (input + (worn + noiseNow - input) * mixNow) * outGain;
        }
        // Advances after both sides are done, since they share the index.
        if (++writeIndex == warpLength)
            writeIndex = 0;
    }
}

std::unique_ptr<InsertEffect> makeVinylNoise()
{
    return makeEffect<VinylNoise>();
}
