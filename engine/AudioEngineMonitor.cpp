// The monitor channel's tempo analysis: the tracker fed from the monitor pair and its published result.

#include "engine/AudioEngineChannel.h"

#include "engine/MidiSyncReader.h"

namespace
{
constexpr int analysisChunk = 256;
}

// The caller stores the returned FFT. The published onset count, tempo and lock go back to zero
// here, while confidence and last onset time keep their values until analysis next stores them.
std::unique_ptr<juce::dsp::FFT> AudioEngine::makeMonitorAnalysis(double rate)
{
    // Must come first: the FFT order and frame length read below are the tracker's.
    monitorTempo.prepare(EngineRate::orFallback(rate));
    auto spectrum = std::make_unique<juce::dsp::FFT>(monitorTempo.fftOrder());
    // Two floats per frame sample, the room JUCE's in-place real transforms need.
    monitorSpectrumBuffer.assign((size_t) (2 * monitorTempo.getFrameLength()), 0.0f);
    publishedOnsetCount = 0;
    monitorTempoOnsets.store(0);
    monitorTempoBpm.store(0.0f);
    monitorTempoLocked.store(false);
    return spectrum;
}

void AudioEngine::prepareMonitorAnalysis(double rate)
{
    monitorSpectrum = makeMonitorAnalysis(rate);
}

// Takes no lock: each field is loaded on its own, so one result can mix values from two blocks.
AudioEngine::MonitorTempo AudioEngine::getMonitorTempo() const noexcept
{
    MonitorTempo tempo;
    tempo.bpm = monitorTempoBpm.load(std::memory_order_relaxed);
    tempo.confidence = monitorTempoConfidence.load(std::memory_order_relaxed);
    tempo.locked = monitorTempoLocked.load(std::memory_order_relaxed);
    tempo.onsetCount = monitorTempoOnsets.load(std::memory_order_relaxed);
    tempo.lastOnsetMs = monitorTempoLastOnsetMs.load(std::memory_order_relaxed);
    return tempo;
}

void AudioEngine::analyseMonitorTempo(const float* left, const float* right, int numSamples) noexcept
{
    // Without an FFT and buffer that fit the tracker's frame length nothing is analysed, and the
    // last published values stand.
    if (monitorSpectrum == nullptr ||
        (int) monitorSpectrumBuffer.size() < 2 * monitorTempo.getFrameLength() ||
        monitorSpectrum->getSize() != monitorTempo.getFrameLength())
        return;

    // The last chunk takes the remainder: 600 samples go in as 256, 256 and 88.
    for (int at = 0; at < numSamples; at += analysisChunk)
        monitorTempo.processSamples(left + at, right + at, juce::jmin(analysisChunk, numSamples - at),
                                    *monitorSpectrum, monitorSpectrumBuffer.data());

    monitorTempoBpm.store(TempoTracker::foldBpm(monitorTempo.getReportedBpm()), std::memory_order_relaxed);
    monitorTempoConfidence.store(monitorTempo.getConfidence(), std::memory_order_relaxed);
    monitorTempoLocked.store(monitorTempo.isLockedShown(), std::memory_order_relaxed);
    const int onsets = monitorTempo.getOnsetCount();
    // The time is stamped only when the count has moved, so several onsets within one call share a
    // single time, that of this check and not of their samples.
    if (onsets != publishedOnsetCount)
    {
        publishedOnsetCount = onsets;
        monitorTempoLastOnsetMs.store(MidiSyncReader::nowMs(), std::memory_order_relaxed);
        monitorTempoOnsets.store(onsets, std::memory_order_relaxed);
    }
}
