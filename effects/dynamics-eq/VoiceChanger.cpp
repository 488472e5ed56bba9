/*
 * Renders both channels through one pitch and formant shifter, adds whisper noise and colour to
 * its single wet signal, and mixes that against each channel's own delayed dry signal. process
 * reads the parameters once per block, adds the chosen character's offsets and works in place, in
 * runs of at most ShifterVoice::maxRun samples. The onFrame callback sets the pitch shift frame by
 * frame, while mix, gain, level and noise state carry on from sample to sample. prepare has to
 * come first: until the shifter is prepared, process leaves the audio untouched.
 */
#include "effects/dynamics-eq/VoiceChanger.h"

#include "effects/framework/BandPassFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
int rangeOf(float value) noexcept
{
    return std::clamp((int) std::lround(value), 0, 2);
}
} // namespace

// Works from the Range parameter, not the shifter's present state, so the figure already holds
// before process has switched the range.
int VoiceChanger::latencySamples() const
{
    return PitchShifter::latencyFor(rangeOf(getParam(range)), rate);
}

void VoiceChanger::prepare(double sampleRate, int)
{
    rate = sampleRate;
    shifter.prepare(sampleRate);
    shifter.setVoiceRange(rangeOf(getParam(range)));
    reset();
}

void VoiceChanger::reset()
{
    shifter.reset();
    inputLevel = 0.0f;
    smoothedMix = smoothedGain = -1.0f;
    noiseSeed = 12345u;
    for (auto& s : sections)
        s.reset();
    gainReductionDb.exchange(0.0f);
}

void VoiceChanger::process(float* left, float* right, int numSamples)
{
    if (!shifter.prepared())
        return;
    const int wantedRange = rangeOf(getParam(range));
    if (wantedRange != shifter.voiceRange())
        shifter.setVoiceRange(wantedRange);

    const auto& row = characterTable[std::clamp((int) std::lround(getParam(character)), 0, 7)];
    const float pitchSt = row.pitch + getParam(pitch);
    // Offset and knob add up in percent and stop at full: the Robot character's 100 plus a knob at
    // 50 makes 150, clamped to 1.0.
    const float robotAmount = std::clamp((row.robot + getParam(robot)) / 100.0f, 0.0f, 1.0f);
    const float whisperAmount = std::clamp((row.whisper + getParam(whisper)) / 100.0f, 0.0f, 1.0f);
    const float wetMix = getParam(mix) / 100.0f;
    const float outDb = getParam(output);
    const float gain = outDb <= -100.0f ? 0.0f : std::pow(10.0f, outDb / 20.0f);
    if (smoothedMix < 0.0f)
    {
        smoothedMix = wetMix;
        smoothedGain = gain;
    }
    GrainSettings settings;
    settings.formantShift = row.formant + getParam(formant);
    settings.glideMs = getParam(glide);
    settings.unvoicedGain = 0.6f;
    settings.keepSourceGrain = true;

    BandPassFilter::setup(sections[0], 3000.0f, 0.5f, rate);
    BandPassFilter::setup(sections[1], 3000.0f, 0.5f, rate);
    BiquadDesign::lowHighPass(sections[2], true, 400.0f, rate, BiquadDesign::butterworthQ);
    BiquadDesign::lowHighPass(sections[3], false, 3400.0f, rate, BiquadDesign::butterworthQ);
    const float e = 1.0f - std::exp(-1.0f / (float) (rate * 0.01));

    // The peak has to be taken before the runs below overwrite the input.
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
        peak = std::max({peak, std::abs(left[i]), std::abs(right[i])});
    gainReductionDb.store(std::clamp(peak, 0.0f, 1.0f), std::memory_order_relaxed);

    // A voiced frame moves toward note 48 + pitch as far as Robot asks, otherwise by the pitch alone.
    auto onFrame = [&](PitchFrame& f)
    {
        // With Pitch at 2, Robot at 50% and a voiced note of 60 this gives 0.5 * (2 + 48 - 60) +
        // 0.5 * 2 = -4 semitones.
        f.voiceShift[0] =
            f.voiced ? robotAmount * (pitchSt + 48.0f - f.note) + (1.0f - robotAmount) * pitchSt : 0.0f;
    };
    for (int start = 0; start < numSamples; start += ShifterVoice::maxRun)
    {
        const int n = std::min(ShifterVoice::maxRun, numSamples - start);
        float* l = left + start;
        float* r = right + start;
        shifter.renderRun(l, r, n, settings, onFrame);
        for (int j = 0; j < n; ++j)
        {
            float dl, dr;
            // Reads the input before the mix below writes over the same samples; the delay keeps
            // dry in step with wet.
            shifter.delayDry(l[j], r[j], dl, dr);
            float v = shifter.wet(j);
            smoothedMix += (wetMix - smoothedMix) * 0.002f;
            smoothedGain += (gain - smoothedGain) * 0.002f;
            inputLevel += ((std::abs(dl) + std::abs(dr)) * 0.5f - inputLevel) * e;
            if (whisperAmount > 0.0f)
            {
                noiseSeed = noiseSeed * 1664525u + 1013904223u;
                // The top 24 bits, 0 to 16777215, map to -1 up to just under 1.
                const float white = (float) (noiseSeed >> 8) * (1.0f / 8388608.0f) - 1.0f;
                const float breath = sections[0].processSample(white);
                // Scaling by the input level lets the breath die away with the voice; at full
                // Whisper none of the shifted voice remains.
                v = inputLevel * breath * 4.0f * whisperAmount + (1.0f - whisperAmount) * v;
            }
            if (row.colour == 1)
            {
                // Quiet signals gain 3 * 0.45 = 1.35, while loud ones level off at 0.45.
                v = std::tanh(3.0f * v) * 0.45f;
            }
            else if (row.colour == 2)
            {
                v = sections[3].processSample(sections[2].processSample(v));
                v = std::tanh(1.6f * v) * 0.8f;
            }
            l[j] = ((v - dl) * smoothedMix + dl) * smoothedGain;
            r[j] = ((v - dr) * smoothedMix + dr) * smoothedGain;
        }
    }
}

std::unique_ptr<InsertEffect> makeVoiceChanger()
{
    return makeEffect<VoiceChanger>();
}
