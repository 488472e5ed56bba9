/*
 * Feeds the incoming audio to the tempo tracker, which does the analysis, then turns the result
 * into a displayed tempo and, when permitted, a write to the shared beat clock. prepare() must run
 * first, since process() returns at once while the transform is null.
 */
#include "effects/time-pitch-colour/TempoDetect.h"

#include "engine/BeatClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int chunk = 256;
}

std::pair<float, float> TempoDetect::searchRange(float min, float max) noexcept
{
    // Min 120 and Max 100 give 95..125; 100 and 100 give 95..105.
    return {std::min(min, max - 5.0f), std::max(max, min + 5.0f)};
}

void TempoDetect::prepare(double sampleRate, int)
{
    tracker.prepare(sampleRate > 0.0 ? sampleRate : 48000.0);
    fft = std::make_unique<juce::dsp::FFT>(tracker.fftOrder());
    work.assign((size_t) (2 * tracker.getFrameLength()), 0.0f);
    lastWritten = -1.0f;
    appliedOnce = false;
}

void TempoDetect::reset()
{
    tracker.reset();
    lastWritten = -1.0f;
    appliedOnce = false;
}

void TempoDetect::process(float* left, float* right, int numSamples)
{
    if (fft == nullptr)
        return;
    // The switch clears itself after the reset. As lastWritten and appliedOnce are cleared too,
    // the next locked tempo is written again, even in Once mode.
    if (getParam(redetect) > 0.5f)
    {
        reset();
        setParam(redetect, 0.0f);
    }

    const float sens = getParam(sensitivity);
    const auto [lo, hi] = searchRange(getParam(minTempo), getParam(maxTempo));
    TempoTracker::Settings settings;
    // Higher sensitivity lowers both values: 50 gives a factor of 2.25 and a gate of -67.5 dB,
    // held as a power ratio.
    settings.onsetFactor = 3.5f - sens * 0.025f;
    settings.gateLevel = std::pow(10.0f, ((100.0f - sens) * 0.15f - 75.0f) / 10.0f);
    settings.minBpm = lo;
    settings.maxBpm = hi;
    settings.ownOctave = true;
    tracker.setSettings(settings);

    for (int at = 0; at < numSamples; at += chunk)
        tracker.processSamples(left + at, right + at, std::min(chunk, numSamples - at), *fft, work.data());

    float tempo = tracker.getReportedBpm();
    if (tempo > 1.0f)
    {
        const int octaveIndex = std::clamp((int) std::lround(getParam(octave)), 0, 2);
        if (octaveIndex == 0)
            tempo *= 0.5f;
        else if (octaveIndex == 2)
            tempo *= 2.0f;
        else
            tempo = TempoTracker::foldBpm(tempo);
        // Doubling can overshoot: 200 BPM becomes 400 and is held at 300.
        tempo = std::clamp(tempo, 30.0f, 300.0f);
    }
    else
        tempo = 0.0f;

    const bool locked = tracker.isLockedShown();
    gainReductionDb.store(tempo, std::memory_order_relaxed);
    liveMeters[1].store(tracker.getConfidence(), std::memory_order_relaxed);
    liveMeters[2].store((float) tracker.getOnsetCount(), std::memory_order_relaxed);
    liveMeters[3].store(locked ? 1.0f : 0.0f, std::memory_order_relaxed);

    if (getParam(apply) <= 0.5f || !locked || tempo <= 0.0f)
        return;
    if (BeatClock::tempoSource().load(std::memory_order_relaxed) == BeatClock::midiClockTempo)
        return;
    const bool once = getParam(mode) > 0.5f;
    if (once && appliedOnce)
        return;
    const float rounded = std::round(tempo * 10.0f) / 10.0f;
    // Compared with this effect's own last write, not with the clock, so a tempo set elsewhere
    // stays until the detection moves by 0.5 BPM. The negative start value lets the first write
    // through.
    if (lastWritten < 0.0f || std::abs(rounded - lastWritten) >= 0.5f)
    {
        BeatClock::bpm().exchange(rounded);
        BeatClock::tempoSource().exchange(BeatClock::detectedTempo);
        lastWritten = rounded;
        appliedOnce = appliedOnce || once;
    }
}

std::unique_ptr<InsertEffect> makeTempoDetect()
{
    return makeEffect<TempoDetect>();
}
