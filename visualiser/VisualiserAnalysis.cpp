/*
 * Turns captured audio into smoothed band levels, a beat pulse and a beat clock. Each tick either
 * analyses a new block or lets the bands fade, then takes the group means, detects a bass onset,
 * updates the tempo and publishes the results. The bands, the envelope and the slow bass average
 * carry over between ticks, so the smoothing speeds depend on the tick rate. Each value is stored
 * on its own, so a reader may see values from two neighbouring ticks.
 */
#include "visualiser/VisualiserAnalysis.h"

#include "effects/framework/InsertEffect.h"
#include "engine/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float riseFactor = 0.7f;
constexpr float fallFactor = 0.18f;
constexpr float silentFall = 0.85f;
// Levels map from -72 dB as 0 to -6 dB as 1, so -39 dB reads 0.5.
constexpr float floorDb = -72.0f;
constexpr float spanDb = 66.0f;
constexpr float onsetMargin = 0.06f;
constexpr float pulseDecay = 0.88f;
constexpr float slowBassRate = 0.05f;

// Both ends are included, so bands 0 to 9 are divided by ten.
float meanOf(const std::array<float, VisualiserAnalysis::numBands>& bands, int first, int last)
{
    float sum = 0.0f;
    for (int i = first; i <= last; ++i)
        sum += bands[(size_t) i];
    return sum / (float) (last - first + 1);
}
} // namespace

VisualiserAnalysis::VisualiserAnalysis()
    : window((size_t) fftSize), samples((size_t) fftSize, 0.0f), fftData((size_t) fftSize * 2, 0.0f)
{
    for (int i = 0; i < fftSize; ++i)
        window[(size_t) i] =
            (float) (0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * i / (fftSize - 1)));
}

double VisualiserAnalysis::bandEdgeHz(int index) noexcept
{
    // The edges are spaced by a constant ratio, about 10 % per band: index 0 gives 30 Hz, 32 about
    // 693 Hz and 64 gives 16000 Hz.
    return lowestHz * std::pow(highestHz / lowestHz, index / (double) numBands);
}

void VisualiserAnalysis::tick(bool hasEffectHook, const InsertEffect* effect, double nowMs)
{
    hasInput.store(hasEffectHook && effect != nullptr);
    // A capture that cannot be read fades the bands as well, although hasInput stays true.
    if (hasEffectHook && effect != nullptr && effect->readCapture(samples.data(), fftSize))
        analyseSamples(effect->sampleRate.load(std::memory_order_relaxed));
    else
        for (auto& b : bands)
            b *= silentFall;

    const float bassNow = meanOf(bands, 0, 9);
    const float midNow = meanOf(bands, 18, 41);
    const float highNow = meanOf(bands, 46, 63);

    // The bass is compared with its slow average before that average takes in the new value;
    // otherwise a hit would raise the very level it is measured against.
    const float onset = bassNow > slowBass + onsetMargin ? 1.0f : 0.0f;
    pulseEnvelope = std::max(onset, pulseEnvelope * pulseDecay);
    slowBass += (bassNow - slowBass) * slowBassRate;
    pulse.store(pulseEnvelope);

    updateTempo(nowMs);

    bass.store(std::clamp(0.5f * pulseEnvelope + 0.5f * bassNow, 0.0f, 1.2f));
    mid.store(std::clamp(1.3f * midNow, 0.0f, 1.0f));
    high.store(std::clamp(1.6f * highNow, 0.0f, 1.0f));
}

void VisualiserAnalysis::analyseSamples(double sampleRate)
{
    std::fill(fftData.begin(), fftData.end(), 0.0f);
    for (int i = 0; i < fftSize; ++i)
        fftData[(size_t) i] = window[(size_t) i] * samples[(size_t) i];
    fft.performFrequencyOnlyForwardTransform(fftData.data());

    // The lower limit keeps a rate of zero from causing a division by zero below.
    const double rate = std::max(sampleRate, 8000.0);
    for (int i = 0; i < numBands; ++i)
    {
        const double lo = bandEdgeHz(i), hi = bandEdgeHz(i + 1);
        // Bin 0, the constant part, is skipped, and each band gets at least one bin. At 48 kHz
        // band 0 covers positions 1.28 to 1.41 and so reads bin 1 alone.
        const int first = std::clamp((int) std::floor(lo / rate * fftSize), 1, fftSize / 2 - 1);
        const int end = std::clamp((int) std::ceil(hi / rate * fftSize), first + 1, fftSize / 2);
        float peak = 0.0f;
        for (int j = first; j < end; ++j)
            peak = std::max(peak, fftData[(size_t) j]);
        // 4 / N undoes the Hann window's gain of a half and the transform's N / 2, so a full-scale
        // sine reads 0 dB.
        const float linear = 4.0f * peak / (float) fftSize;
        // The logarithm of zero is minus infinity, so silence is set to -100 dB, which lies below
        // the floor and reads 0.
        const float db = linear > 0.0f ? std::max(-100.0f, 20.0f * std::log10(linear)) : -100.0f;
        const float level = std::clamp((db - floorDb) / spanDb, 0.0f, 1.0f);
        auto& b = bands[(size_t) i];
        b += (level - b) * (level > b ? riseFactor : fallFactor);
    }
}

void VisualiserAnalysis::updateTempo(double nowMs)
{
    float bpm = std::clamp(BeatClock::bpm().load(std::memory_order_relaxed), 30.0f, 300.0f);
    double origin = beatOriginMs.load();
    if (tempoSource == 1 && monitorTempo)
    {
        const auto snapshot = monitorTempo();
        locked.store(snapshot.locked);
        if (snapshot.bpm > 1.0f)
            bpm = snapshot.bpm;
        // The onset count changes with a new onset, so the same beat does not pull the origin
        // again on later ticks.
        if (snapshot.onsetCount != lastBeatCount && snapshot.lastOnsetMs > 0.0)
        {
            lastBeatCount = snapshot.onsetCount;
            if (origin <= 0.0)
                origin = snapshot.lastOnsetMs;
            else
            {
                // A tracked beat close to the clock pulls the origin 35 % of the way towards it;
                // one far off is taken for a stray onset and left out.
                const double period = 60000.0 / bpm;
                // At 120 BPM an onset 1600 ms after the origin is 3.2 beats away. Dropping whole
                // beats leaves 0.2, so the origin moves 35 ms later.
                double offset = (snapshot.lastOnsetMs - origin) / period;
                offset -= std::round(offset);
                if (std::abs(offset) < 0.3)
                    origin += offset * period * 0.35;
            }
        }
    }
    else
    {
        locked.store(false);
        const double position = BeatClock::position().load(std::memory_order_relaxed);
        // An unchanged position keeps the old origin, so the beat phase runs on from it instead of
        // being held in place.
        if (std::isnan(position) || position != lastBeatPosition)
        {
            lastBeatPosition = position;
            // A broken position must not leave the origin undefined: it then counts as a beat now.
            const double phase = std::isfinite(position) ? position - std::floor(position) : 0.0;
            // Position 12.25 at 120 BPM puts the last beat 125 ms before now.
            origin = nowMs - phase * 60000.0 / bpm;
        }
    }
    tempoBpm.store(bpm);
    beatOriginMs.store(origin);
}
