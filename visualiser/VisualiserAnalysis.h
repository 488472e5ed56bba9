#pragma once

#include "engine/AudioEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class InsertEffect;

/** What the visualiser hears of the monitored channel: 64 level bands from 30 Hz to 16 kHz, the bass,
    mid and high groups, a beat pulse, and the beat clock the picture pulses on (tempo and the time of
    one beat). One tick every 33 ms reads the newest 2048 samples of the monitoring effect's capture
    ring; the published values are single atomics, so the render thread reads them without a lock.
*/
class VisualiserAnalysis
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int numBands = 64;
    static constexpr double lowestHz = 30.0;
    static constexpr double highestHz = 16000.0;

    /** All buffers are allocated here, once. Thread: message. */
    VisualiserAnalysis();

    /** 0 follows the mixer's tempo, 1 the monitored channel's own beat tracking. Thread: message. */
    void setTempoSource(int source) noexcept { tempoSource = source; }
    int getTempoSource() const noexcept { return tempoSource; }
    /** The monitored channel's beat-tracking snapshot; may be empty. Thread: message. */
    void setMonitorTempo(std::function<AudioEngine::MonitorTempo()> hook) { monitorTempo = std::move(hook); }

    /** One analysis tick. `hasEffectHook` false or a null effect means there is no input; `nowMs` is
        the high-resolution millisecond clock. Allocates nothing. Thread: message. */
    void tick(bool hasEffectHook, const InsertEffect* effect, double nowMs);

    /** A band's smoothed level, 0..1. Thread: message. */
    float band(int index) const noexcept { return bands[(size_t) index]; }
    /** The lower edge of a band in Hz; band i spans bandEdgeHz(i) to bandEdgeHz(i + 1). */
    static double bandEdgeHz(int index) noexcept;

    // Published for the render thread and the controls. Thread: any.
    std::atomic<float> bass{0.0f}, mid{0.0f}, high{0.0f}, pulse{0.0f};
    std::atomic<float> tempoBpm{120.0f};
    /** A time on the high-resolution millisecond clock at which a beat fell. */
    std::atomic<double> beatOriginMs{0.0};
    std::atomic<bool> locked{false};
    std::atomic<bool> hasInput{false};

private:
    void analyseSamples(double sampleRate);
    void updateTempo(double nowMs);

    juce::dsp::FFT fft{fftOrder};
    std::vector<float> window, samples, fftData;
    std::array<float, numBands> bands{};
    float pulseEnvelope = 0.0f, slowBass = 0.0f;
    int lastBeatCount = -1;
    double lastBeatPosition = -1.0;
    int tempoSource = 0;
    std::function<AudioEngine::MonitorTempo()> monitorTempo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VisualiserAnalysis)
};
