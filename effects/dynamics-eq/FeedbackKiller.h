#pragma once

#include "effects/framework/Biquad.h"
#include "effects/framework/BuiltInEffect.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>

/** Finds acoustic feedback and cuts it with up to twelve narrow notches.

    Every 1024 samples a 2048-point spectrum of the mono input is searched for narrow peaks that stand
    out from their neighbours and grow from look to look; a peak that behaves like feedback gets a notch
    at its interpolated frequency. A notch that is not confirmed for "Release" seconds goes, unless
    "Learn" or "Hold" keeps every notch. A notch that goes (released, cleared, or replaced as the oldest)
    fades out over 30 ms instead of stopping at once, which would click on the very tone it was cutting.

    Live values: `gainReductionDb` the number of notches, `liveMeters[1]` to `liveMeters[3]` the frequencies
   of the three newest (0 where there is none).
*/
class FeedbackKiller : public BuiltInEffect<FeedbackKiller>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::feedbackKiller);

    enum Param
    {
        sensitivity,
        maxNotches,
        depth,
        release,
        width,
        learn,
        hold,
        clearAll,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Sensitivity", .max = 2, .defaultValue = 1, .group = "DETECT", .step = 1, .choices = "Low|Medium|High"},
        {.name = "Max Notches", .min = 1, .max = 12, .defaultValue = 8, .group = "DETECT", .step = 1},
        {.name = "Depth", .min = 6, .max = 30, .defaultValue = 12, .unit = "dB", .group = "NOTCH"},
        {.name = "Release", .min = 2, .max = 60, .defaultValue = 20, .unit = "s", .group = "NOTCH"},
        {.name = "Width", .max = 2, .group = "NOTCH", .step = 1, .choices = "Narrow|Medium|Wide"},
        {.name = "Learn", .group = "MEMORY", .step = 1, .choices = "Off|On"},
        {.name = "Hold", .group = "MEMORY", .step = 1, .choices = "Off|On"},
        {.name = "Clear All", .group = "MEMORY", .step = 1, .choices = "-|Clear"},
    };
    // clang-format on

    static constexpr int fftSize = 2048;
    static constexpr int hop = 1024;
    static constexpr int numNotches = 12;
    static constexpr int numTrackers = 16;
    static constexpr double fadeSeconds = 0.03;

    FeedbackKiller();

    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

private:
    struct PeakTracker
    {
        int bin = 0, hits = 0, growth = 0;
        float lastDb = -200.0f, firstDb = -200.0f;
        bool seen = false;
    };

    struct Notch
    {
        bool active = false;
        float frequency = 0.0f;
        int64_t created = 0, confirmed = 0;
        BiquadCoefficients c;
        double state[2][2] = {};
        /** How much of the cut is applied: 1 while active, falling to 0 while a removed notch fades. */
        float amount = 0.0f;

        float processSample(int channel, float x) noexcept;
    };

    void analyse() noexcept;
    void placeNotch(int bin) noexcept;
    /** Takes a notch out of the active set; it keeps filtering, fading, until its cut is gone. */
    void removeNotch(Notch& notch) noexcept;
    void publish() noexcept;

    juce::dsp::FFT fft{11};
    juce::HeapBlock<float> window, work, ring, spectrumDb;
    double rate = 48000.0;
    int writeIndex = 0, hopCounter = 0;
    int64_t frameCount = 0;
    PeakTracker trackers[numTrackers];
    Notch notches[numNotches];
    Notch fading[numNotches];
    float fadeStep = 1.0f / 1440.0f;

    JUCE_LEAK_DETECTOR(FeedbackKiller)
};

/** A new Feedback Killer with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeFeedbackKiller();
