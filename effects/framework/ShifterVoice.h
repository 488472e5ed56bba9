#pragma once

#include "effects/framework/SampleGuard.h"

#include "effects/framework/PitchShifter.h"

#include <cmath>
#include <cstdint>
#include <vector>

/** The stereo front end of the pitch shifter for effects with one shifted voice (the voice changer and
    the pitch corrector): the shifter, a dry delay of exactly the shifter's latency, and the run
    buffers of the mono input and the shifted output. */
class ShifterVoice
{
public:
    static constexpr int maxRun = 256;

    /** Sizes the shifter and the dry rings for the rate; range 1. Thread: message. */
    void prepare(double sampleRate);
    /** Restarts the shifter and empties the dry delay. */
    void reset();
    /** Selects a voice range and restarts; the latency changes with it. */
    void setVoiceRange(int range);
    int voiceRange() const noexcept { return range; }
    /** False until prepare sized the rings. */
    bool prepared() const noexcept { return !dryRingLeft.empty(); }

    /** Runs up to 256 samples through the shifter: their mono mix is tracked (onFrame(frame) after each
        analysed hop sets the frame's voice-0 shift), marks are placed and voice 0 is rendered one latency
        behind into `wet()`. Non-finite samples enter as silence, so one bad block cannot stop the
        tracker for good. Thread: audio (no locks, no allocation). */
    template <typename OnFrame>
    void renderRun(const float* left, const float* right, int n, const GrainSettings& settings,
                   OnFrame&& onFrame)
    {
        for (int j = 0; j < n; ++j)
            monoBlock[(size_t) j] = (finiteOrSilence(left[j]) + finiteOrSilence(right[j])) * 0.5f;
        shifter.gateDb = -50.0f;
        const int64_t w0 = shifter.samplesPushed();
        shifter.pushBlock(monoBlock.data(), n, onFrame);
        shifter.placeMarks();
        for (int v = 1; v < PitchShifter::numVoices; ++v)
            shifter.stopVoice(v);
        const int L = shifter.latency();
        if (!shifter.voiceActive(0))
            shifter.startVoice(0, w0 - L);
        const int64_t end = shifter.samplesPushed() - L;
        shifter.synthesise(0, end, settings);
        shifter.readVoice(0, end, wetBlock.data());
    }

    /** Sample j of the last run's shifted output. */
    float wet(int j) const noexcept { return wetBlock[(size_t) j]; }

    /** Writes one input frame into the dry rings and reads the frame one latency back. */
    void delayDry(float left, float right, float& dryLeft, float& dryRight) noexcept
    {
        const auto w = (size_t) (dryCount & dryMask);
        dryRingLeft[w] = finiteOrSilence(left);
        dryRingRight[w] = finiteOrSilence(right);
        const auto r = (size_t) ((dryCount - shifter.latency()) & dryMask);
        dryLeft = dryRingLeft[r];
        dryRight = dryRingRight[r];
        ++dryCount;
    }

    PitchShifter shifter;

private:
    int range = 1;
    double sampleRate = 48000.0;
    std::vector<float> dryRingLeft, dryRingRight;
    std::vector<float> monoBlock = std::vector<float>(maxRun), wetBlock = std::vector<float>(maxRun);
    int64_t dryMask = 1023;
    int64_t dryCount = 0;
};
