#pragma once

#include "effects/framework/BuiltInEffect.h"
#include "engine/TempoTracker.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

/** The Tempo Detector insert: finds the beat tempo of the audio passing through it, on the engine's
    onset and tempo analyser, and can set the mixer tempo from it. The sound passes untouched. "Auto"
    shows the tempo inside Min..Max at the octave of the loop's own beat; "Half" and "Double" show half
    or twice that.

    Published each block: `gainReductionDb` the tempo shown (30..300 BPM, 0 for none), `liveMeters[1]`
    the confidence, `liveMeters[2]` the onset count, `liveMeters[3]` 1 while locked. With "Apply" on, a
    locked tempo is written to the beat clock (source: detected) in steps of at least 0.5 BPM, once
    only in "Once" mode, and never while an external MIDI clock drives it.
*/
class TempoDetect : public BuiltInEffect<TempoDetect>
{
public:
    static constexpr EffectIdentity identity = EffectTypes::identityOf(EffectTypeId::tempoDetector);

    enum Param
    {
        apply,
        mode,
        minTempo,
        maxTempo,
        sensitivity,
        octave,
        redetect,
        paramCount
    };

    // clang-format off
    static constexpr ParamInfo paramTable[paramCount] = {
        {.name = "Apply", .defaultValue = 1, .group = "TEMPO", .step = 1, .choices = "Off|On"},
        {.name = "Mode", .group = "TEMPO", .step = 1, .choices = "Follow|Once"},
        {.name = "Min", .min = 60, .max = 200, .defaultValue = 60, .unit = "BPM", .group = "RANGE"},
        {.name = "Max", .min = 60, .max = 200, .defaultValue = 200, .unit = "BPM", .group = "RANGE"},
        {.name = "Sens", .max = 100, .defaultValue = 50, .unit = "%", .group = "RANGE"},
        {.name = "Octave", .max = 2, .defaultValue = 1, .group = "TEMPO", .step = 1, .choices = "Half|Auto|Double"},
        {.name = "Reset", .group = "TEMPO", .step = 1, .choices = "Off|On"},
    };
    // clang-format on

    /** Sizes the analyser and its transform for the rate. Thread: message. */
    void prepare(double sampleRate, int maxBlock) override;
    void reset() override;
    /** Thread: audio (no locks, no allocation). */
    void process(float* left, float* right, int numSamples) override;
    bool hasGainReduction() const override { return false; }

    /** The searched range for a Min and Max that may cross: always at least 5 BPM wide. */
    static std::pair<float, float> searchRange(float min, float max) noexcept;

private:
    TempoTracker tracker;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<float> work;
    float lastWritten = -1.0f;
    bool appliedOnce = false;

    JUCE_LEAK_DETECTOR(TempoDetect)
};

/** A new Tempo Detector with its defaults loaded. Thread: message. */
std::unique_ptr<InsertEffect> makeTempoDetect();
