#pragma once

#include <array>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/EngineRate.h"

/** Follows the tempo of a signal: an onset detector (spectral flux of log magnitudes with an adaptive
    threshold) feeding an autocorrelation tempo estimator that prefers tempos near 120 BPM, folds its
    result into 75..170 BPM and locks onto a stable tempo.

    The autocorrelation of the last 2048 onset values is spread over the analysis frames, 48 lags per
    frame, and a new analysis starts every half second; so the cost per block stays small. The caller
    owns the real-only FFT of order log2(frameLength) and its buffer of 2 x frameLength floats.
    prepare and reset allocate or clear; everything else runs on the audio thread.
*/
class TempoTracker
{
public:
    static constexpr int onsetLength = 2048;
    static constexpr int correlationLength = 802;
    static constexpr int lagsPerFrame = 48;
    static constexpr int historyLength = 8;
    static constexpr int outlierLength = 10;
    static constexpr float minFoldedBpm = 75.0f;
    static constexpr float maxFoldedBpm = 170.0f;
    /** Below this smoothed power (10^-7.05) the signal counts as silence. */
    static const float silenceLevel;

    /** What an analyser of its own may change: the onset threshold (standard deviations of the onset
        function over its mean), the mean-square level below which the signal counts as silence, and
        the tempo range of the autocorrelation. The defaults are the engine's monitor analysis. */
    struct Settings
    {
        float onsetFactor = 1.75f;
        float gateLevel = 0.0f; // 0: silenceLevel
        float minBpm = 70.0f, maxBpm = 180.0f;
        /** Off: every estimate is folded into 75..170 BPM. On: it stays inside minBpm..maxBpm and its
            octave is the fastest one whose off-beats carry onsets nearly as strong as its beats, so a
            loop reads its own tempo across the range (a kick on every beat is the beat, not the
            half-time snare pattern). */
        bool ownOctave = false;
    };

    TempoTracker();

    /** Thread: audio (no locks, no allocation); takes effect at the next frame. */
    void setSettings(const Settings& newSettings) noexcept;

    /** Sizes for a sample rate (hop 512 and frame 2048 at 88200 Hz and above, else 256 and 1024) and
        resets. Thread: message (or under the engine lock). */
    void prepare(double sampleRate);
    /** Clears the signal and onset history, the lock and every result. Thread: any, while not analysing. */
    void reset() noexcept;

    /** Feeds the mono sum of a stereo block; every hop one spectrum frame is analysed with the given FFT
        (of exactly frameLength points) in `fftBuffer` (2 x frameLength floats).
        Thread: audio (no locks, no allocation). */
    void processSamples(const float* left, const float* right, int numSamples, juce::dsp::FFT& fft,
                        float* fftBuffer) noexcept;

    /** Takes one analysis frame's onset value: the adaptive threshold, the onset count and the half-second
        analysis cadence. The signal level comes from processSamples. Thread: audio (no locks, no allocation).
     */
    void addOnset(float flux) noexcept;

    /** Starts an autocorrelation of the current onset function over the lags of minBpm..maxBpm. */
    void analyse(float minBpm, float maxBpm) noexcept;
    /** Computes the next 48 lags; when the range is done, picks the tempo. */
    void autocorrelate() noexcept;
    /** Chooses the tempo from the finished autocorrelation and updates the lock. */
    void pickTempo() noexcept;
    /** One tempo estimate with its confidence into the lock: below 0.2 confidence it is ignored. */
    void takeEstimate(float bpm, float estimateConfidence) noexcept;

    /** Doubles a tempo while below 75 and halves it while 170 or above; 0 for tempos not above 1. */
    static float foldBpm(float bpm) noexcept;
    /** The share of the onset strength between the beats of a tempo: the mean onset function half a beat
        after the strongest beat phase over its mean on that phase (0 when there are no onsets). */
    float offBeatShare(float bpm) const noexcept;

    double getSampleRate() const noexcept { return rate; }
    int getHop() const noexcept { return hop; }
    int getFrameLength() const noexcept { return frameLength; }
    float getFramesPerSecond() const noexcept { return framesPerSecond; }
    /** The smallest FFT order k with 2^k >= frameLength. */
    int fftOrder() const noexcept;

    float getReportedBpm() const noexcept { return reportedBpm; }
    float getConfidence() const noexcept { return confidence; }
    bool isLocked() const noexcept { return locked; }
    bool isLockedShown() const noexcept { return lockedShown; }
    float getStableBpm() const noexcept { return stableBpm; }
    int getOnsetCount() const noexcept { return onsetCount; }
    bool isBusy() const noexcept { return busy; }
    float getLevel() const noexcept { return level; }

private:
    void analyseFrame(juce::dsp::FFT& fft, float* fftBuffer) noexcept;
    /** The tempo's octave inside minBpm..maxBpm chosen by the off-beats (`Settings::ownOctave`). */
    float ownOctaveOf(float bpm) const noexcept;
    static float medianOf(const float* values, int count) noexcept;
    static void append(float* values, int& count, int capacity, float value) noexcept;

    Settings settings;
    double rate = EngineRate::fallback;
    int hop = 256;
    int frameLength = 1024;
    float framesPerSecond = 187.5f;
    std::vector<float> window, ring, windowed, lastLogMagnitudes;
    std::array<float, onsetLength> onsets{}, ordered{}, detrended{};
    std::array<float, correlationLength> correlation{};
    std::vector<float> scores;
    int ringIndex = 0, hopCounter = 0, onsetIndex = 0, halfSecondCounter = 0;
    bool busy = false;
    int lag = 0, minLag = 0, maxLag = 0, maxHarmonicLag = 0;
    float minBpm = 0.0f;
    double energy = 0.0;
    float history[historyLength] = {};
    int historyCount = 0;
    bool locked = false;
    float stableBpm = 0.0f;
    float outliers[outlierLength] = {};
    int outlierCount = 0;
    float reportedBpm = 0.0f, confidence = 0.0f;
    bool lockedShown = false;
    float onsetMean = 0.0f, onsetVariance = 0.0f;
    float level = 0.0f;
    int refractory = 0;
    int onsetCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TempoTracker)
};
