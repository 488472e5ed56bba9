#pragma once

#include "effects/framework/BuiltInEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <complex>
#include <memory>
#include <vector>

/** The spectral noise reducer for speech.

    Overlapping FFT frames of the stereo input feed a per-bin noise estimate (tracked all the time, or
    learned from two seconds of noise on request) and a Wiener-style gain with a decision-directed
    a-priori SNR; the gains are smoothed across frequency and time and applied with overlap-add (three
    latency modes), or in the "Zero" mode through a minimum-phase FIR redesigned every frame and
    crossfaded sample by sample. Both channels share one gain curve. A learned profile is kept as 258
    extra state values, so presets and scenes store it.
*/
class VoiceDenoise : public BuiltInEffect<VoiceDenoise>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::voiceDenoise);

    enum Param
    {
        amount,
        range,
        attack,
        release,
        learn,
        latencyMode,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Amount", .max = 100, .defaultValue = 70, .unit = "%", .centre = 50, .group = "DENOISE"},
        {.name = "Range", .max = 40, .defaultValue = 24, .unit = "dB", .centre = 24, .decimals = 1, .group = "DENOISE"},
        {.name = "Attack", .min = 1, .max = 200, .defaultValue = 10, .unit = "ms", .centre = 20, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Release", .min = 20, .max = 2000, .defaultValue = 250, .unit = "ms", .centre = 250, .decimals = 1, .group = "TIMING", .step = 0.1f},
        {.name = "Learn", .max = 1, .group = "LEARN", .step = 1, .choices = "Off|On"},
        {.name = "Latency", .max = 3, .group = "LATENCY", .step = 1, .choices = "Quality|Low|Ultra Low|Zero"},
    };
    // clang-format on

    /** Points of the stored noise profile, 93.75 Hz apart from 0 to 24 kHz. */
    static constexpr int profilePoints = 257;

    /** Makes the transforms and sizes every buffer for the largest frame of the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    /** The frame size in the FFT modes, 0 in "Zero" and before prepare. Thread: any. */
    int latencySamples() const override { return latency.load(std::memory_order_relaxed); }
    int extraStateSize() const override { return profilePoints + 1; }
    /** 0: whether a learned profile exists; 1..257: the profile. Thread: message. */
    double getExtraState(int index) const override;
    /** Written in index order; the profile is taken at index 257 and applied at the next block.
        Thread: message. */
    void setExtraState(int index, double value) override;
    float meterRangeDb() const override { return 40.0f; }

private:
    struct Channel
    {
        std::vector<float> inputRing, outputRing, overlapAdd, work;
        std::vector<float> firRing;
    };

    void setMode(int mode) noexcept;
    void analyseFrame() noexcept;
    void designFir() noexcept;
    void noiseToProfile(float* out) const noexcept;
    void profileToNoise(const float* in) noexcept;
    float firOutput(const Channel& c) const noexcept;

    double rate = 48000.0;
    int frameSize = 0, hop = 0, numBins = 0, baseSize = 0;
    int currentMode = -1;
    std::unique_ptr<juce::dsp::FFT> ffts[3];
    std::vector<float> windows[3];
    juce::dsp::FFT* currentFft = nullptr;
    const std::vector<float>* currentWindow = nullptr;
    Channel channels[2];
    int writeIndex = 0;
    std::vector<float> noisePower, smoothedPower, priorSnr, targetGain, gain, framePower, profileWork;
    std::atomic<float> profile[profilePoints];
    // Written by the audio thread when learning ends and by the message thread when state is loaded.
    std::atomic<bool> hasProfile{false};
    bool pendingHasProfile = false;
    std::atomic<bool> profilePending{false};
    bool smoothInit = false;
    /** Frames analysed since the last reset, counted up to a frame's worth of hops. */
    int framesSinceReset = 0;
    std::vector<double> learnAccum;
    bool noiseInit = false, learned = false;
    int learnFramesLeft = 0, learnFrameCount = 0;
    bool learnFinished = false;
    float lastLearn = 0.0f;
    float meterDb = 0.0f;
    std::atomic<int> latency{0};
    bool zeroMode = false;
    int firSize = 0, firLength = 0, firPos = 0, fadePos = 0;
    float fftScale = 1.0f;
    std::vector<std::complex<float>> cepstrum, spectrum;
    std::vector<float> tapsNew, tapsOld, tapsDesigned;

    JUCE_LEAK_DETECTOR(VoiceDenoise)
};

/** A new Voice Denoise with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeVoiceDenoise();
