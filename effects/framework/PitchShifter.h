#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

/** One pitch analysis result; the tracker writes one per hop into a ring of 1024. */
struct PitchFrame
{
    /** inputCount / hop when analysed; -1 in an empty slot. */
    int64_t frameIndex = -1;
    /** Period in full-rate input samples; 0 when unvoiced. */
    float period = 0.0f;
    /** 1 - the normalised difference at the chosen lag; 0.3 in a held frame; 0 when unvoiced. */
    float confidence = 0.0f;
    /** MIDI note number of the period. */
    float note = 0.0f;
    /** RMS of the analysed decimated frame (linear). */
    float rms = 0.0f;
    bool voiced = false;
    /** Pitch shift of each output voice in semitones, written by the owning effect. */
    float voiceShift[4] = {};
};

/** An analysis pitch mark on the input. */
struct PitchMark
{
    int64_t position = 0;
    /** Distance to the previous mark in samples. */
    float spacing = 0.0f;
    bool voiced = false;
};

/** Synthesis state of one output voice: overlap-added grains and window weights by output position. */
struct GrainVoice
{
    std::vector<float> sum, weight;
    bool active = false;
    /** Output position of the next grain centre. */
    double synthPos = 0.0;
    /** Mark of the previous grain, where the next search starts. */
    int64_t markIndex = 0;
    /** First output position not yet read out; grains never add below it. */
    int64_t readPos = 0;
    float smoothedShift = 0.0f;
    bool prevVoiced = false;
};

/** What the owning effect asks of one render of a voice. */
struct GrainSettings
{
    /** Grains are read at the ratio 2^(formantShift / 12). */
    float formantShift = 0.0f;
    /** Time constant of the shift smoothing; at 0.5 ms or less the shift jumps. */
    float glideMs = 0.0f;
    /** Gain of grains taken at unvoiced marks (voiced grains have gain 1). */
    float unvoicedGain = 1.0f;
    /** True: the grain half-length is the source period; false: the longer of period and output spacing. */
    bool keepSourceGrain = true;
};

/** The pitch engine of the voice changer, the pitch corrector and the harmonizer.

    The tracking half keeps the mono input and a copy decimated to about 12 kHz, and once per hop
    (about 2.7 ms) estimates period, confidence, note and level with a YIN-style difference function,
    an optional note lock, parabolic and full-rate refinement, and guards against octave jumps and
    stray frames. The shifting half places pitch marks one period apart, aligned by cross-correlation,
    and renders up to four voices by pitch-synchronous overlap-add, each voice following the semitone
    shift its owner writes into every frame. The output runs exactly `latency()` samples behind the input.

    All buffers are sized in `prepare`; nothing else allocates.
*/
class PitchShifter
{
public:
    static constexpr int numVoices = 4;
    static constexpr int frameRingSize = 1024;
    static constexpr int markRingSize = 4096;
    static constexpr int decimatedRingSize = 4096;
    static constexpr int maxGrainsPerRender = 2000;

    /** Lowest detectable pitch of voice ranges 0..4. */
    static constexpr float lowestPitchHz[5] = {65.0f, 90.0f, 140.0f, 200.0f, 280.0f};

    /** The delay of the shifted output for a range at a rate: ceil(ceil(rate / lowest) x 2.8) + 32.
        Owners report it as their latency. Thread: any. */
    static int latencyFor(int voiceRange, double sampleRate) noexcept;

    PitchShifter();

    /** Sizes every ring for the rate, fills the window table, then selects range 1. Thread: message. */
    void prepare(double sampleRate);
    /** Clamps the range to 0..4, derives lag limits, latency and analysis sizes, then resets. */
    void setVoiceRange(int range);
    void reset();

    /** Appends mono samples; after each completed hop it analyses a frame and calls onFrame(frame),
        where the owner fills the frame's voiceShift. Thread: audio (no locks, no allocation). */
    template <typename OnFrame> void pushBlock(const float* mono, int n, OnFrame&& onFrame)
    {
        int i = 0;
        while (i < n)
        {
            const int run = std::min((int) (hop - inputCount % hop), n - i);
            for (int j = 0; j < run; ++j)
                pushSample(mono[i + j], inputCount + j);
            inputCount += run;
            i += run;
            if (inputCount % hop == 0)
                onFrame(trackPitch());
        }
    }

    /** Analyses the newest frame and returns the record of frame index inputCount / hop. */
    PitchFrame& trackPitch();
    /** Places all marks that the input now allows (at most 4096 per call). */
    void placeMarks();
    /** Adds grains to the voice until they cover every output position below end, no further mark is
        available, or 2000 grains were added. */
    void synthesise(int voice, int64_t end, const GrainSettings& settings);
    /** Starts a voice afresh at an output position (its buffers zeroed). */
    void startVoice(int voice, int64_t startPos);
    /** Reads the voice's positions readPos .. end - 1 into out, dividing by the weight (at least 0.3),
        and clears them. */
    void readVoice(int voice, int64_t end, float* out);
    void stopVoice(int voice) noexcept { voices[(size_t) voice].active = false; }
    bool voiceActive(int voice) const noexcept { return voices[(size_t) voice].active; }

    /** The frame of index k while the ring still holds it; null otherwise. */
    const PitchFrame* findFrame(int64_t k) const noexcept;
    /** The frame whose analysis window is centred nearest to an input position; null when gone. */
    const PitchFrame* frameForPosition(int64_t position, bool limitToNewest = false) const noexcept;
    /** Marks in order, oldest kept first; index i from markCount - 4096 .. markCount - 1. */
    const PitchMark& mark(int64_t index) const noexcept
    {
        return marks[(size_t) (index & (markRingSize - 1))];
    }
    int64_t numMarks() const noexcept { return markCount; }

    /** Level below which a frame is unvoiced; owners store theirs before every block. */
    float gateDb = -50.0f;

    double rate() const noexcept { return sampleRate; }
    int latency() const noexcept { return latencySamples; }
    int hopSize() const noexcept { return hop; }
    int decimationFactor() const noexcept { return decimation; }
    int range() const noexcept { return voiceRange; }
    int longestPeriod() const noexcept { return maxPeriod; }
    int shortestPeriod() const noexcept { return minPeriod; }
    int unvoicedPeriod() const noexcept { return defaultPeriod; }
    int analysisCentreDelay() const noexcept { return (int) analysisDelay; }
    int64_t samplesPushed() const noexcept { return inputCount; }

private:
    struct Section
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, z1 = 0.0, z2 = 0.0;
    };

    static void lowPassSection(Section& s, double cutoffHz, double sampleRate, double q) noexcept;
    void pushSample(float x, int64_t position) noexcept;
    /** Ends trackPitch with an unvoiced frame. */
    PitchFrame& unvoiced(PitchFrame& f) noexcept;
    /** A frame without a clear period: held from the last one while allowed, else unvoiced. */
    PitchFrame& holdOrUnvoiced(PitchFrame& f) noexcept;
    float fullRateRefinement(float period) const noexcept;
    float inputAt(int64_t position) const noexcept { return input[(size_t) (position & inputMask)]; }

    float candidateMargin = 0.25f;
    float candidateCeiling = 0.4f;
    double sampleRate = 48000.0;
    double decimatedRate = 12000.0;
    int decimation = 4;
    int hop = 128;
    int voiceRange = 1;
    int longestPeriod55 = 873;
    int maxPeriod = 534, minPeriod = 48, defaultPeriod = 288, latencySamples = 1400;
    int maxLag = 150, windowLength = 150, frameLength = 300;
    int64_t analysisDelay = 0;

    std::vector<float> input;
    int64_t inputMask = 0;
    std::vector<float> decimated, frame, diff;
    int64_t inputCount = 0, decimatedCount = 0;
    int decimatedValid = 0, decimationPhase = 0;
    Section antiAlias[2];
    std::vector<PitchFrame> frames;
    std::vector<PitchMark> marks;
    int64_t markCount = 0;

    bool voiced = false;
    int holdCount = 0, jumpCount = 0;
    float lockNote = 0.0f;
    bool locked = false;
    int lockMissCount = 0;
    float lastPeriod = 0.0f, lastNote = 0.0f;
    float periodLogHistory[5] = {};
    int historyWrite = 0, historyCount = 0, unvoicedCount = 0;

    std::array<GrainVoice, numVoices> voices;
    int64_t voiceMask = 0;
    float window[1025] = {};
};
